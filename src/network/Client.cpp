/*
 * Runs the player's side of a networked match: it browses rooms announced on the local network,
 * connects to a host or to the rules server in this process, and passes received messages on to
 * the game. update drives it once a frame: it first advances a pending connect, then acts by
 * _join_state. A connect is spread over frames: StartConnect records the target state and the time
 * allowed, UpdateConnecting settles the outcome and ConnectMade enters the state. The receive
 * buffer and the seat bindings are static, so all client instances share them.
 */
#include "Client.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "Bluetooth/BTCommonSocket.h"
#include "CGame.h"
#include "CGameProfile.h"
#include "CGameStateMainMenu.h"
#include "CGameStateMatch.h"
#include "CPlayer.h"
#include "GameMessages.h"
#include "NetLog.h"
#include "PDL.h"
#include "Server.h"

Client* Client::pClient[Client::SLOT_COUNT] = {};
Message* Client::msgToServer = nullptr;
int Client::miBindPlayerID[Client::SLOT_COUNT] = {};
int Client::miBindSlotID[Client::SLOT_COUNT] = {};
int Client::miClientCardID = 0;
// One buffer for both match messages and room datagrams; a message must be dealt with before the
// next receive overwrites it.
Message Client::msgRecv(false);
// Optional observer, called after each received message has been processed.
void (*Client::mpfnMessageApplied)(const Client&) = nullptr;

int Client::GameMode() { return gp_GameApp ? gp_GameApp->meGameMode : CGame::eNone; }

bool Client::InLanRoom() { return CGame::IsLanMode(GameMode()); }

CommonSocket* Client::NewSocket(bool tcp) {
    return NewGameSocket(tcp, GameMode() == CGame::eMultiPlayer_Bluetooth);
}

// ---- Instances ---------------------------------------------------------------------

Client::Client()
    : _join_state(JS_SEARCH_GAME), mbClientInGame(true), mbHaveBindPlayer(false), miServerTurnBakInClient(0),
      mbServerPlaySkipBak(false), mbServerPlayDrawTwoBak(false), mbServerPlayDrawFourBak(false),
      mbServerDoJumpBak(false), miServerPunishBak(0), mbServerJumpInBak(false), serverIP(0), serverPort(0),
      miReconnectTime(0), miReconnectFrame(30), mbGetSlotID(false), mpMatch(nullptr), _client_socket(nullptr),
      _broadcast_socket(nullptr), currentRooms(), player_Info(), miSlotID(-1), serverID(0), mbGameStart(false),
      miClientID(0) {}

// Nothing pending on the server, as at a deal.
void Client::ForgetServerPending() {
    mbServerPlaySkipBak = mbServerPlayDrawTwoBak = mbServerPlayDrawFourBak = mbServerDoJumpBak = false;
    miServerPunishBak = 0;
    mbServerJumpInBak = false;
}

// A client starts in the local join state (the server runs here) or browsing
// LAN rooms; any other start leaves it waiting in that state.
Client::Client(int join_state) : Client() {
    _client_socket = NewSocket(true);
    msgToServer = nullptr;
    msgRecv = Message(false);
    Init(join_state);
    // Runs the first frame at once, so a client made in the local state already starts its connect
    // inside the constructor.
    update();
}

Client::~Client() {
    delete _client_socket;
    delete _broadcast_socket;
}

Client* Client::CreateClientInstance(int join_state, int clientID) {
    if (clientID < 0 || clientID >= SLOT_COUNT)
        return nullptr;
    // The old client in this place goes first, so its sockets are closed before the new one opens
    // its own.
    ReleaseClientInstance(clientID);
    // While the constructor runs, the table entry is still null and miClientID is still 0.
    pClient[clientID] = new Client(join_state);
    pClient[clientID]->miClientID = clientID;
    return pClient[clientID];
}

Client* Client::GetClientInstance(int clientID) {
    return clientID >= 0 && clientID < SLOT_COUNT ? pClient[clientID] : nullptr;
}

// Releases one client, or every client for -1; any other number outside the table matches nothing.
void Client::ReleaseClientInstance(int clientID) {
    for (int i = 0; i < SLOT_COUNT; i++) {
        if (clientID != -1 && clientID != i)
            continue;
        Client* c = pClient[i];
        // The entry is cleared before the delete, so GetClientInstance cannot return a client that
        // is being destroyed.
        pClient[i] = nullptr;
        delete c;
    }
}

// Resets the client to the given join state. The match socket is left alone; the room listener is
// closed and opens again at the next listen_broadcast.
void Client::Init(int join_state) {
    _join_state = join_state;
    mbClientInGame = true;
    delete _broadcast_socket;
    _broadcast_socket = nullptr;
    for (RoomList& r : currentRooms)
        ROOM_Clear(r, (int)NET_CurrentFrame());
    for (PlayerInfo& p : player_Info) {
        p.playerType = 2;  // CPlayer::eNonePlayer
        p.playerready = false;
        p.playerName[0] = '\0';
        p.playerIcon = -1;
    }
    mbGameStart = mbGetSlotID = false;
    serverIP = 0;
    miReconnectTime = 0;
    miReconnectFrame = 30;
    miServerTurnBakInClient = 0;
    ForgetServerPending();
    // These tables are static, so this wipes the bindings for every client instance.
    memset(miBindPlayerID, 0, sizeof(miBindPlayerID));
    memset(miBindSlotID, 0, sizeof(miBindSlotID));
    clearBindPlayer();
    mbHaveBindPlayer = false;
}

// ---- Connection ----------------------------------------------------------------------

// Only a LAN guest opens the firewall port; the loopback needs none. A local
// client connects only to the rules server of this process, and tells it the
// local end of the connection so that the server knows it for its own.
int Client::connect(bool local, int room) {
    if (!_client_socket || _client_socket->is_connected())
        return 0;
    Server* own = local ? Server::GetServerInstance() : nullptr;
    if (local && (!own || !own->IsListening()))
        return 0;
    int port = NET_GetGamePort();
    EndPoint to(local ? (unsigned long)INADDR_LOOPBACK : 0ul, port);
    if (!local) {
        if (room < 0 || room >= ROOM_SLOTS)
            return 0;
        // RoomID holds the host's IPv4 address in host byte order as a signed number. An address
        // with its top bit set is negative, and the step through uint32_t keeps it from being
        // sign-extended in a 64-bit unsigned long.
        to = EndPoint((unsigned long)(uint32_t)currentRooms[room].RoomID, port);
        PDL_SetFirewallPortStatus(port, true);
    }
    if (!StartConnect(to, JS_JOINED_GAME, CONNECT_WAIT_FRAMES, local))
        return 0;
    // The local end exists only once the connect has started, and the server must know it before
    // UpdateConnecting can complete the connect and send the room info.
    if (own)
        own->AdmitLocalCaller(EndPoint::LocalOf(_client_socket->Handle()));
    // A loopback connect is often made at once.
    UpdateConnecting();
    return 1;
}

bool Client::StartConnect(EndPoint& to, int joinState, int frames, bool local) {
    // Each attempt gets a fresh socket, so nothing of an earlier failed or closed one carries
    // over.
    delete _client_socket;
    _client_socket = NewSocket(true);
    if (_client_socket->start_connect(to) < 0) {
        GS_ERR("connect failed to %s!", to.GetString());
        // A negative value means no connect is pending, which makes UpdateConnecting return early.
        miConnectJoinState = -1;
        return false;
    }
    miConnectJoinState = joinState;
    mbConnectLocal = local;
    miConnectSince = NET_CurrentFrame();
    miConnectFrames = frames;
    return true;
}

void Client::UpdateConnecting() {
    if (miConnectJoinState < 0 || !_client_socket)
        return;
    // The result is 1 for made and 0 for still waiting; other values are a failure. With 100
    // frames allowed, a connect begun at frame 500 is waited for through frame 599 and given up at
    // 600.
    int r = _client_socket->check_connect();
    if (r == 0 && NET_CurrentFrame() - miConnectSince < (uint32_t)miConnectFrames)
        return;
    if (r == 1) {
        ConnectMade();
        return;
    }
    if (r == 0)
        _client_socket->give_up_connect();
    // _join_state stays as it was, so a local client finds no connect pending in the same update
    // and tries again through ConnectLocal.
    miConnectJoinState = -1;
    GS_ERR("connect failed: %s", r == 0 ? "no answer in time" : "refused or unreachable");
}

void Client::ConnectMade() {
    _join_state = miConnectJoinState;
    miConnectJoinState = -1;
    // Counts as a sign of life from the server, renewed by each message received.
    _client_socket->timeout_ = NET_CurrentFrame();
    msFlood.Reset();
    GS_ERR("connect sucessful to %s!", _client_socket->get_endpoint()->GetString());
    // A joined client no longer browses rooms, so the listener is closed.
    if (_join_state == JS_JOINED_GAME) {
        delete _broadcast_socket;
        _broadcast_socket = nullptr;
    }
    // Only the client of this device's own server describes the room; a guest sends nothing here.
    if (mbConnectLocal)
        SendLocalRoomInfo();
}

void Client::disconnect() {
    miConnectJoinState = -1;
    if (_client_socket && _client_socket->do_disconnect() < 0)
        GS_ERR("Client::disconnect() failed to disconnect from server");
    delete _client_socket;
    // connect refuses to run without a socket, so an unconnected one is put in place for the next
    // attempt.
    _client_socket = NewSocket(true);
    _join_state = JS_SEARCH_GAME;
    printf("\n[Client] client disconnected");
}

bool Client::SendMsg(Message& msg) {
    if (!_client_socket || !_client_socket->is_connected())
        return false;
    return _client_socket->send_msg(msg) >= 0;
}

// Ends the network side of a running match with an error screen state; without a match nothing
// changes, so browsing and joining go on.
void Client::CloseClientNet() {
    if (!mpMatch)
        return;
    _join_state = JS_NO_NET;
    mpMatch->meCrtState = CGameStateMatch::eOnlineError;
}

// 0 is idle or no socket, 1 connecting, 2 connected and 3 failed.
int Client::GetConnectionState() const {
    if (!_client_socket)
        return 0;
    if (_client_socket->is_connected())
        return 2;
    if (_client_socket->is_connectFailed())
        return 3;
    return _client_socket->is_connecting() ? 1 : 0;
}

RoomList Client::GetCurrentRoomList(int RoomNumber) const {
    if (RoomNumber < 0 || RoomNumber >= ROOM_SLOTS)
        return RoomList{-1, {}, 0, 0};
    return currentRooms[RoomNumber];
}

// ---- Room discovery ----------------------------------------------------------------

bool Client::OpenRoomListener() {
    _broadcast_socket = NewSocket(false);
    int port = NET_GetRoomPort();
    PDL_SetFirewallPortStatus(port, true);
    EndPoint at((unsigned long)INADDR_ANY, port);
    if (_broadcast_socket->Bind(at) < 0) {
        GS_ERR("Client::listen_broadcast() bind failed to %s ,error %d", at.GetString(), errno);
        return false;
    }
    // With port 0 the system picks a free port at the bind, so the real number is read back and
    // stored.
    if (port == 0)
        NET_SetRoomPort(EndPoint::LocalOf(_broadcast_socket->Handle()).GetPort());
    return true;
}

int Client::listen_broadcast() {
    if (!_broadcast_socket)
        OpenRoomListener();
    int r = 1;
    // The limit keeps a busy network from holding up the frame; datagrams that cannot be read as a
    // room count towards it too. What is left waits for the next call.
    for (int n = 0; n < ROOM_DATAGRAMS_PER_READ && (r = _broadcast_socket->recvfrom_msg(&msgRecv)) == 1; n++) {
        tRoomBroadcastMsg room;
        if (!MSG_ReadRoomBroadcast(msgRecv, room))
            continue;
        // The room is known by the sender's address taken from the datagram itself, not by
        // anything in its text.
        int32_t host = (int32_t)ntohl((uint32_t)_broadcast_socket->get_endpoint()->GetIP());
        ROOM_Heard(currentRooms, host, room.name, room.seats, (int)NET_CurrentFrame());
    }
    return r;
}

// ---- Per frame -------------------------------------------------------------------------

void Client::update() {
    // In a LAN game, losing Wi-Fi or being down to one human seat closes the match; the state set
    // by CloseClientNet then falls to the default case below.
    if (InLanRoom() && (!isWifiEnabled(true) || HumanSeats() <= 1))
        CloseClientNet();
    // Comes before the switch, so a connect made in this frame is already served in its new state.
    UpdateConnecting();
    switch (_join_state) {
    case JS_LOCAL_GAME:
        if (miConnectJoinState < 0)
            ConnectLocal();
        break;
    case JS_SEARCH_GAME:
        if (NET_CurrentFrame() % ROOM_LISTEN_FRAMES == 0)
            listen_broadcast();
        ROOM_Expire(currentRooms, (int)NET_CurrentFrame());
        break;
    case JS_JOINED_GAME:
        UpdateConnected();
        break;
    case JS_RECONNECT_GAME:
        UpdateReconnect();
        break;
    case JS_RECOVER_GAME:
        UpdateRecovered();
        break;
    default:
        break;
    }
}

// The room info goes out once the connect is made.
void Client::ConnectLocal() {
    Server* own = Server::GetServerInstance();
    if (!own || !own->IsListening()) {
        LocalServerMissing();
        return;
    }
    connect(true, -1);
}

// The set-up of a match on this device ends here: without its own server
// listening, the port belongs to another program, which must not deal.
void Client::LocalServerMissing() {
    printf("\nThe game's port %d is taken by another program: the match cannot start.\n", NET_GetGamePort());
    fflush(stdout);
    _join_state = JS_NO_NET;
    HostLost();
}

int Client::HumanSeats() const {
    int humans = 0;
    for (const PlayerInfo& p : player_Info)
        humans += p.playerType == 0 ? 1 : 0;
    return humans;
}

void Client::SendLocalRoomInfo() {
    tRoomInfoMsg info = {};
    bool lan = InLanRoom();
    if (sUserProfile* u = gp_GameApp ? gp_GameApp->CurrentUser() : nullptr) {
        snprintf(info.name, sizeof(info.name), "%s", u->Name);
        info.icon = u->IconID;
    }
    // Rule 3 is on in every mode and the others only in a LAN room, so a match outside one sends
    // off, off, off, on, off.
    const bool rules[MSG_RULES] = {lan, lan, lan, true, lan};
    memcpy(info.rules, rules, sizeof(rules));
    Message m(true);
    MSG_BuildRoomInfo(m, info);
    SendMsg(m);
}

void Client::UpdateConnected() {
    if (!_client_socket || !_client_socket->is_connected())
        return;
    // The next receive finds the connection closed and the host lost.
    if (HostTimedOut()) {
        _client_socket->Shutdown(SHUT_RD);
        printf("\nClient::update() JS_JOINED_GAME server timed out, will be disconnected!");
        fflush(stdout);
    }
    // A failed send drops the socket; ReceiveWaiting then returns -1 and the host is treated as
    // lost in this same frame.
    SendKeepAlive();
    if (ReceiveWaiting() < 0)
        HostLost();
}

int Client::ReceiveWaiting() {
    // Stays -1 when there is no socket to read, which the caller takes as a lost host.
    int r = -1;
    msFlood.StartFrame();
    // The socket is tested on every pass because processing a message may replace or drop it.
    // Reading stops when nothing more is waiting, on an error, or when the flood limit for the
    // frame is reached.
    while (_client_socket && msFlood.MayRead() && (r = _client_socket->recv_msg(&msgRecv)) == 1) {
        msFlood.Count();
        _client_socket->timeout_ = NET_CurrentFrame();
        ClientProcessMsg(&msgRecv);
        SayTable();
        if (mpfnMessageApplied)
            mpfnMessageApplied(*this);
    }
    bool flood = _client_socket && msFlood.EndFrame();
    if (flood)
        GS_ERR("Client::update() the server floods, disconnect!");
    // A flood is reported like a closed connection, whatever the last read returned.
    return flood ? -1 : r;
}

void Client::SendKeepAlive() {
    Message alive(true);
    MSG_Begin(alive, eCMsgKeepAlive);
    if (NET_CurrentFrame() % KEEP_ALIVE_FRAMES == 0)
        SendMsg(alive);
    Message again(true);
    MSG_Begin(again, eCMsgKeepAlive);
    if (!SendMsg(again) && _client_socket) {
        if (!Server::GetServerInstance())
            fprintf(stderr, "close conecction < 0 \n");
        delete _client_socket;
        _client_socket = nullptr;
    }
}

// ---- Seats and bindings ------------------------------------------------------------------

void Client::SetSlotID(int slot) {
    miSlotID = slot;
    // Init clears this flag but not miSlotID, so the flag is what tells whether the number belongs
    // to the current session.
    mbGetSlotID = true;
}

PlayerInfo Client::GetPlayerInfo(int seat) const {
    if (seat < 0 || seat >= SLOT_COUNT) {
        // Outside the table the caller gets the same blank seat that Init writes: no player and no
        // icon.
        PlayerInfo none = {};
        none.playerType = 2;
        none.playerIcon = -1;
        return none;
    }
    return player_Info[seat];
}

// Reading the start signal uses it up: the first call after it was set returns true, the next one
// false.
bool Client::GameStartNow() {
    bool start = mbGameStart;
    mbGameStart = false;
    return start;
}

// The first match wins. After Init both tables hold zeros, so looking up 0 gives 0 and any other
// number gives -1.
int Client::GetSlotViaPlayerID(int playerID) {
    for (int i = 0; i < SLOT_COUNT; i++)
        if (miBindPlayerID[i] == playerID)
            return miBindSlotID[i];
    return -1;
}

int Client::GetPlayerViaSlotID(int slotID) {
    for (int i = 0; i < SLOT_COUNT; i++)
        if (miBindSlotID[i] == slotID)
            return miBindPlayerID[i];
    return -1;
}

// Only forgets the pointers; the players themselves are not deleted.
void Client::clearBindPlayer() {
    for (PlayerInfo& p : player_Info)
        p.mpBindPlayer = nullptr;
}
