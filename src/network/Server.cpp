/*
 * Runs the host's side of a game: accepts connections, gives them seats, and passes their messages
 * to the handler that fits the current state. update() drives this once a frame, and a seat's type
 * in _player_slot decides whether its socket is read or the computer plays it. Handlers learn the
 * sender from clientID, set just before ServerProcessMsg, and sendmsg leaves its last result in
 * closeClient. A lost seat becomes free while the room is open and a computer's seat after that.
 */
#include "Server.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Bluetooth/BTCommonSocket.h"
#include "CCard.h"
#include "CCardList.h"
#include "CCardManager.h"
#include "CGameStateMatch.h"
#include "CPlayer.h"
#include "CRandom.h"
#include "GameMessages.h"
#include "NetLog.h"
#include "PDL.h"
#include "RoomDiscovery.h"

Server* Server::pServer = nullptr;
int Server::miServerCardID = 0;
int Server::miServerTurn = 0;
int Server::miLastServerTurn = 0;
// One buffer receives for all the seats, so a message has to be handled before the next is read.
Message Server::msgRecv(true);

namespace {
// -1 means that no seed was fixed; the wide type holds every 32-bit seed besides.
long long gMatchSeed = -1;
unsigned int gSetUps = 0;

// The bound is fixed at 32, so dst must have at least that many bytes; longer names are cut to 31
// characters.
void CopyName(char* dst, const char* src) { snprintf(dst, 32, "%s", src ? src : ""); }
}  // namespace

// ---- Life cycle --------------------------------------------------------------------

Server::Server() : Server(nullptr) {}

Server::Server(const char* name)
    : closeClient(0), _name(), clientID(0), serverPunishNum(0), meServerDirection(eClockwise),
      meServerState(eServerCreateRoom), miServerCardType(0), miServerCardColor(0), miWhoOpenIGM(-1),
      miIGMCounter(0), mbGameRules(), mbPlayedSkip(false), mbPlayedDrawTwo(false), mbPlayedDrawFour(false),
      miServerMode(-1), miServerDifficulty(2), _player_slot(), mbReconnect(), miPlayerNum(0), mbCanCatchZAX(false),
      miSbNotCallZAX(-1), mbIsWifiRecoverServer(false), mbCanJumpIn(false), mbDoJump(false), mbJumpOver(false),
      mbLastCardIsJump(false), mbGameOver(false), mbServerClose(false), meGameMode(CGame::eNone), mpMatch(nullptr),
      mpServerCardManager(nullptr), _broadcast_socket(nullptr), _server_socket(nullptr), _online_socket(nullptr),
      roomHost(-1), mbComputerMove(false), miKeptDrawSeat(-1), mbListenLan(false), mbListenBluetooth(false), mbListening(false) {
    // Has to come before ResetServer, which empties this manager's hands and piles.
    CreateCardManager();
    RenewPauseAllowances();
    if (!name) {
        // The online adapter's bare server: it resets and fills in the rest itself.
        return;
    }
    InitSlots();
    snprintf(_name, sizeof(_name), "%s", name);
    // The mode is still eNone here, so SetGameMode may have to open the listener again once the
    // real mode is known.
    OpenListener();
    ResetServer();
}

Server::~Server() {
    delete mpServerCardManager;
    mpServerCardManager = nullptr;
    delete _broadcast_socket;
    _broadcast_socket = nullptr;
    delete _server_socket;
    _server_socket = nullptr;
    for (int i = 0; i < SLOT_COUNT; i++)
        ReleaseConnection(i);
    // These sockets are held in a list of their own, which the release by seat above does not
    // reach.
    for (const KickedConnection& k : mvKicked)
        delete k.socket;
    if (pServer == this)
        pServer = nullptr;
}

// A negative seed goes back to seeding from the clock.
void Server::SetMatchSeed(long long seed) { gMatchSeed = seed; }

bool Server::SetMatchSeedFromText(const char* text) {
    // strtoull itself would skip blanks and accept a sign, turning "-1" into a huge number, so the
    // text must begin with a digit.
    if (!text || *text < '0' || *text > '9')
        return false;
    // strtoull reports overflow through errno but never clears it, so an earlier error would look
    // like a failure here.
    errno = 0;
    char* end = nullptr;
    unsigned long long value = strtoull(text, &end, 10);
    // "12a" is refused because parsing stops at the a; 4294967295 is the largest seed accepted.
    if (errno != 0 || *end != '\0' || value > 0xFFFFFFFFull)
        return false;
    gMatchSeed = (long long)value;
    return true;
}

// The clock in nanoseconds, and a count of set-ups so that two in the same
// tick still differ.
unsigned int Server::MatchSeed() {
    if (gMatchSeed >= 0)
        return (unsigned int)gMatchSeed;
    auto now = std::chrono::system_clock::now().time_since_epoch();
    unsigned long long ns = (unsigned long long)std::chrono::duration_cast<std::chrono::nanoseconds>(now).count();
    // The clock's upper half is folded into the lower 32 bits, the only ones the cast keeps.
    return (unsigned int)(ns ^ (ns >> 32)) + 0x9E3779B9u * ++gSetUps;
}

Server* Server::CreateServerInstance(const char* name, int mode) {
    ReleaseServerInstance();
    CRandom::GetInstance()->Seed(MatchSeed());
    // A null name would select the bare server, with no slots prepared and no listener, so it
    // becomes an empty string.
    pServer = new Server(name ? name : "");
    pServer->SetGameMode(mode);
    return pServer;
}

void Server::ReleaseServerInstance() {
    Server* s = pServer;
    // Cleared before the delete, so that nothing running during destruction finds a half-destroyed
    // server through pServer.
    pServer = nullptr;
    delete s;
}

void Server::InitSlots() {
    for (PLAYER_SLOT& s : _player_slot) {
        // Replaces the whole record, socket pointer included, so the seats must hold no connection
        // at this point.
        s = PLAYER_SLOT();
        s._player_type = CPlayer::eNonePlayer;
        s._player_icon = -1;
    }
}

void Server::CreateCardManager() {
    mpServerCardManager = new (POOL_DYNAMIC) CCardManager(POOL_DYNAMIC);
    mpServerCardManager->UpdateLeanMode(CARD_GetLeanMode());
}

bool Server::IsLanMode() const { return CGame::IsLanMode(meGameMode); }

bool Server::IsBluetoothMode() const { return meGameMode == CGame::eMultiPlayer_Bluetooth; }

// Loopback only, unless this device hosts a LAN room: then every interface
// and an open firewall port. The Bluetooth mode listens on its own socket.
void Server::OpenListener() {
    delete _server_socket;
    _server_socket = NewGameSocket(true, IsBluetoothMode());
    // These two flags record what the listener was opened for; SetGameMode compares them with the
    // new mode to decide whether to reopen it.
    mbListenLan = IsLanMode();
    mbListenBluetooth = IsBluetoothMode();
    mbListening = false;
    // Port 0 lets the system choose. Once it has done so, later listeners ask for a fresh choice
    // instead of the stored number.
    int port = mbPortPicked ? 0 : NET_GetGamePort();
    if (mbListenLan)
        PDL_SetFirewallPortStatus(port, true);
    EndPoint at(mbListenLan ? INADDR_ANY : INADDR_LOOPBACK, port);
    if (_server_socket->do_listen(at, LISTEN_BACKLOG) < 0) {
        GS_ERR("Server::Server() can not listen on %s", at.GetString());
        return;
    }
    mbListening = true;
    if (port == 0) {
        mbPortPicked = true;
        // Only the bound socket knows which port the system chose, so it is read back and stored
        // in host byte order.
        sockaddr_in bound = {};
        Socket::Sockname(_server_socket->Handle(), reinterpret_cast<sockaddr*>(&bound));
        NET_SetGamePort(ntohs(bound.sin_port));
    }
}

void Server::SetGameMode(int mode) {
    meGameMode = (CGame::EGameMode)mode;
    // A bare server has no listener, so a change of mode opens none for it.
    if (_server_socket && (IsLanMode() != mbListenLan || IsBluetoothMode() != mbListenBluetooth))
        OpenListener();
}

void Server::SetPlayerInfo(int i, int playerType, const char* playerName, int playerIcon, bool isServer,
                           unsigned addr) {
    if (i < 0 || i >= SLOT_COUNT)
        return;
    PLAYER_SLOT& s = _player_slot[i];
    s._player_type = playerType;
    CopyName(s._player_name, playerName);
    s._player_icon = playerIcon;
    s.mbIsServer = isServer;
    s.net_addr = addr;
}

// Restarts the wait for returning seats from the current frame. While the flag is set, update()
// stops after UpdateReturningSeats and does not reach the seat loop.
void Server::SetRecoverServer(bool isRecoverServer) {
    mbIsWifiRecoverServer = isRecoverServer;
    miReturnSince = NET_CurrentFrame();
    for (bool& r : mbReconnect)
        r = false;
}

void Server::clearBindPlayer() {
    for (PLAYER_SLOT& s : _player_slot)
        s.mpBindPlayer = nullptr;
}

// Empties the table and goes back to the open room, but leaves the seats, their sockets and
// roomHost alone, so connected players stay for the next match.
void Server::ResetServer() {
    miServerCardID = 0;
    meServerState = eServerCreateRoom;
    meServerDirection = eClockwise;
    mbPlayedSkip = mbPlayedDrawTwo = mbPlayedDrawFour = false;
    serverPunishNum = 0;
    CCardManager* cm = mpServerCardManager;
    for (CCardList* hand : cm->mpPlayerCards)
        hand->RemoveAll();
    cm->mpDiscardPile->RemoveAll();
    cm->mpDrawPile->RemoveAll();
    cm->mpCardLastGet = nullptr;
    mbCanCatchZAX = false;
    miSbNotCallZAX = -1;
    miKeptDrawSeat = -1;
    miServerCardType = miServerCardColor = 0;
    mbCanJumpIn = mbDoJump = mbGameOver = mbIsWifiRecoverServer = mbLastCardIsJump = mbServerClose = false;
    miPlayerNum = 0;
    miWhoOpenIGM = -1;
    miIGMCounter = 0;
    RenewPauseAllowances();
}

// Harmless on a seat without a socket. The seat's type is not changed, so the caller must decide
// what the seat becomes.
void Server::ReleaseConnection(int seat) {
    PLAYER_SLOT& s = _player_slot[seat];
    delete s._socket;
    s._socket = nullptr;
}

// ---- Per frame ---------------------------------------------------------------------
// The LAN room broadcast, the silent-seat drop, the pause allowance and the
// recovery after a lost host belong to LAN play and plug in at the marked
// steps; the computer seats' countdowns and turns plug in at theirs.

void Server::update() {
    if (mbServerClose)
        return;
    accept_connection();
    UpdateBluetoothLinks();
    UpdateKicked();
    UpdatePauseAllowance();
    if (meGameMode == CGame::eMultiPlayer_Online)
        return;
    if (mbIsWifiRecoverServer) {
        UpdateReturningSeats();
        return;
    }
    if (IsLanMode() && NET_CurrentFrame() % 90 == 0) {
        Message alive(true);
        MSG_BuildServerKeepAlive(alive, nullptr);
        sendmsg(alive, -1);
    }
    UpdateAICountdowns();
    UpdateTurnLimit();
    bool seatFree = false;
    for (int seat = SLOT_COUNT - 1; seat >= 0; seat--) {
        int type = _player_slot[seat]._player_type;
        if (type == CPlayer::eHumanPlayer && _player_slot[seat]._socket)
            UpdateHumanSeat(seat);
        else if (type == CPlayer::eNPCPlayer && meServerState == eServerPlay && !mbGameOver)
            updateAI(seat);
        // The type is read again because UpdateHumanSeat may just have freed the seat.
        seatFree = seatFree || _player_slot[seat]._player_type == CPlayer::eNonePlayer;
    }
    // A room is announced every 7 frames and dropped by listeners after 60 silent ones, so several
    // announcements can go missing unnoticed.
    if (IsLanMode() && meServerState == eServerCreateRoom && seatFree && NET_CurrentFrame() % ROOM_LISTEN_FRAMES == 0)
        broadcast();
}

void Server::UpdateHumanSeat(int seat) {
    PLAYER_SLOT& s = _player_slot[seat];
    // Every client speaks each frame; a LAN seat silent this long is gone.
    if (IsLanMode() && NET_CurrentFrame() - s._socket->timeout_ > (uint32_t)SILENT_SEAT_FRAMES) {
        GS_ERR("Server::update() client %d from %s timed out,will be disconnected!", seat,
               s._socket->get_endpoint()->GetString());
        // Only the socket goes here. The steps below cope with a null one, and the last check then
        // calls SeatLost.
        ReleaseConnection(seat);
    }
    // sendmsg writes this only when it really sends, so a failure left by another seat has to be
    // wiped first.
    closeClient = 0;
    Message alive(true);
    MSG_BuildServerKeepAlive(alive, s._player_name);
    sendmsg(alive, seat);
    // Seat 0 included: a connection that cannot take its messages is gone.
    if (closeClient < 0) {
        printf("\ncierra al cliente %d \n", seat);
        ReleaseConnection(seat);
    }
    int r = 0;
    s.msFlood.StartFrame();
    // The socket is tested before each read because a handler may release it. Reading ends at the
    // first result other than 1 or when the flood limit is reached.
    while (s._socket && s.msFlood.MayRead() && (r = s._socket->recv_msg(&msgRecv)) == 1) {
        s.msFlood.Count();
        s._socket->timeout_ = NET_CurrentFrame();
        // The handlers get no seat argument; this is how they know who is speaking.
        clientID = seat;
        ServerProcessMsg(&msgRecv);
    }
    bool flood = s._socket && s.msFlood.EndFrame();
    if (flood)
        GS_ERR("Server::update() slot %d floods, disconnect!", seat);
    // A handler may have emptied or kicked the seat meanwhile.
    if (s._player_type == CPlayer::eHumanPlayer && (!s._socket || r < 0 || s._socket->need_disconnect || flood))
        SeatLost(seat);
}

void Server::SeatLost(int seat) {
    // Released first, so the messages below skip this seat: sendmsg needs a socket.
    ReleaseConnection(seat);
    GS_ERR("Server::update() slot %d disconnected! no msg received", seat);
    printf("\naki lo desconecta por k len < 0 slot: %d \n", seat);
    if (meServerState != eServerCreateRoom) {
        SeatToComputer(seat);
        return;
    }
    _player_slot[seat]._player_type = CPlayer::eNonePlayer;
    Message lost(true);
    MSG_BuildSeatLost(lost, {seat, CPlayer::eNonePlayer});
    sendmsg(lost, -1);
}

// Everyone is told the seat's player left; the computer plays the seat on.
void Server::SeatToComputer(int seat) {
    PLAYER_SLOT& s = _player_slot[seat];
    Message leave(true);
    MSG_BuildLeave(leave, miServerCardID, s._player_name);
    // Sent while the seat still counts as human, so a player who is still connected hears it too;
    // the second message, after the type has changed, passes that seat by.
    sendmsg(leave, -1);
    s._player_type = CPlayer::eNPCPlayer;
    Message lost(true);
    MSG_BuildSeatLost(lost, {seat, CPlayer::eNPCPlayer});
    sendmsg(lost, -1);
}

void Server::accept_connection() {
    // The bound keeps a rush of callers from holding up the frame; the rest wait for the next one.
    for (int i = 0; i < ACCEPTS_PER_FRAME; i++) {
        if (!_server_socket || CommonSocket::readable(_server_socket) <= 0)
            return;
        EndPoint from;
        int fd = _server_socket->Accept(from);
        if (fd < 0)
            return;
        GS_ERR("Server::update() accept a connection from %s, addr 0x%x", from.GetString(), (unsigned)from.GetIP());
        // A negative result means that no seat took over the descriptor, so it is closed here.
        if (TakeCaller(fd, from) < 0) {
            GS_ERR("Server::update() no empty slot, disconnect!");
            ff_close(fd);
        }
    }
}

// Must be called before the connection is accepted, or TakeCaller refuses it outside a LAN room.
// The list holds SLOT_COUNT entries at most, and the oldest gives way.
void Server::AdmitLocalCaller(const EndPoint& local) {
    if (mvOwnCallers.size() >= (size_t)SLOT_COUNT)
        mvOwnCallers.erase(mvOwnCallers.begin());
    mvOwnCallers.push_back(local);
}

// A caller the game's own clients announced; each announcement seats once.
bool Server::TakeOwnCaller(const EndPoint& from) {
    for (size_t i = 0; i < mvOwnCallers.size(); i++) {
        if (mvOwnCallers[i].SameAs(from) && from.IsLoopback()) {
            mvOwnCallers.erase(mvOwnCallers.begin() + (long)i);
            return true;
        }
    }
    return false;
}

// The first empty seat takes a caller while the room is open. Outside a LAN
// room only this device's own clients may sit down.
int Server::TakeCaller(int fd, const EndPoint& from) {
    // During recovery with a match at hand, callers take this path instead and skip the room
    // checks below.
    if (mbIsWifiRecoverServer && mpMatch)
        return TakeReturningCaller(fd, from);
    if (meServerState != eServerCreateRoom || (!IsLanMode() && !TakeOwnCaller(from)))
        return -1;
    if (IsBanned((in_addr_t)from.GetIP())) {
        GS_ERR("Server: %s was kicked out of this room", from.GetString());
        return -1;
    }
    int seat = -1;
    bool hostMarked = false;
    // Counting down leaves the lowest free seat: with 1 and 3 free, 3 is stored first and then
    // replaced by 1.
    for (int i = SLOT_COUNT - 1; i >= 0; i--) {
        if (_player_slot[i]._player_type == CPlayer::eNonePlayer)
            seat = i;
        hostMarked = hostMarked || _player_slot[i].mbIsServer;
    }
    if (seat < 0)
        return -1;
    PLAYER_SLOT& s = _player_slot[seat];
    // Only one seat is marked, the first to come from this device. The address is in network order
    // and INADDR_LOOPBACK in host order, hence ntohl.
    if (!hostMarked && ntohl((uint32_t)from.GetIP()) == INADDR_LOOPBACK)
        s.mbIsServer = true;
    s.net_addr = (in_addr_t)from.GetIP();
    s._player_type = CPlayer::eHumanPlayer;
    s._player_name[0] = '\0';
    // Any socket still on the seat is deleted before its pointer is overwritten.
    ReleaseConnection(seat);
    s._socket = new CommonSocket(fd);
    s._socket->set_peer(from);
    s.msFlood.Reset();
    GS_ERR("Server::update() assign connection to slot %d", seat);
    // The first caller becomes the room's host, and later ones do not replace it. Type and socket
    // are already set, since sendmsg would otherwise skip the new seat.
    if (roomHost == -1) {
        roomHost = seat;
        Message host(true);
        MSG_BuildRoomHost(host, roomHost);
        sendmsg(host, -1);
    }
    Message yours(true);
    MSG_BuildYourSeat(yours, seat);
    sendmsg(yours, seat);
    GS_ERR("server send slot id %d", seat);
    return seat;
}

// A receiver of -1 means every connected human seat. closeClient then keeps only the last seat's
// result, so it is meaningful just for a single receiver.
void Server::sendmsg(Message& msg, int receiver) {
    for (int seat = 0; seat < SLOT_COUNT; seat++) {
        if (receiver != -1 && receiver != seat)
            continue;
        PLAYER_SLOT& s = _player_slot[seat];
        if (s._player_type == CPlayer::eHumanPlayer && s._socket)
            closeClient = s._socket->send_msg(msg);
    }
}

// ---- Dispatch ----------------------------------------------------------------------

void Server::ServerProcessMsg(Message* msg) {
    if (!msg)
        return;
    int code = MSG_ReadCode(*msg);
    // Nothing more to do: UpdateHumanSeat has already renewed the seat's timeout.
    if (code == eCMsgKeepAlive)
        return;
    GS_ERR("Server::ServerProcessMsg() recv message %d from client %d.", code, clientID);
    // A code counts only in its own state; a start request during play, for example, falls through
    // to the report at the end.
    switch (meServerState) {
    case eServerCreateRoom:
        if (code == eCMsgStartGame)
            return ServerProcessMsgStartGame(msg);
        if (code == eCMsgPlayerType)
            return ServerProcessMsgPlayerType(msg);
        if (code == eCMsgRoomInfo)
            return ServerProcessMsgRoomInfo(msg);
        break;
    case eServerLoadRes:
        if (code == eCMsgLoadResReady)
            return ServerProcessMsgLoadResReady(msg);
        break;
    case eServerPlay:
    case eServerIGM:
        return ProcessPlayMsg(code, msg);
    default:
        break;
    }
    GS_ERR("Server not Process %d from client %d in state %d.", code, clientID, meServerState);
}

// A pause whose seat has stopped being human ends for everyone first.
void Server::ProcessPlayMsg(int code, Message* msg) {
    // The range test guards the index, as -1 stands for nobody. The message that led here is
    // dropped, and the next one is handled in eServerPlay.
    if (meServerState == eServerIGM && miWhoOpenIGM >= 0 && miWhoOpenIGM < SLOT_COUNT &&
        _player_slot[miWhoOpenIGM]._player_type != CPlayer::eHumanPlayer) {
        Message resumed(true);
        MSG_BuildResumed(resumed, {miServerCardID, 0});
        sendmsg(resumed, -1);
        miWhoOpenIGM = -1;
        meServerState = eServerPlay;
        return;
    }
    if (code == eCMsgRestartGame)
        return ServerProcessMsgRestartGame(msg);
    // True means that the message was taken as a move; anything else is reported below.
    if (ProcessMoveMsg(code, msg))
        return;
    GS_ERR("Server not Process %d from client %d in state %d.", code, clientID, meServerState);
}

void Server::ServerProcessMsgRestartGame(Message*) {
    // A request from any other seat is ignored without a reply.
    if (clientID == roomHost)
        ResetServer();
}
