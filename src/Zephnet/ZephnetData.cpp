/*
 * Runs this device's side of an online session: login, rooms, match start and the relay of match
 * messages. Request methods change the local state, note one pending request code and send;
 * update, called once a frame, finishes a login whose socket the worker opened, pumps the
 * connection and dispatches what arrived. The worker shares only the file-wide job variables with
 * the main thread. Messages meant for this device's own match server or client skip the network
 * and go through the hooks.
 */
#include "ZephnetData.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "API/DataPacket.h"
#include "API/HttpThread.h"
#include "CResFile.h"
#include "Client.h"
#include "FrameClock.h"
#include "OnlineClient.h"
#include "OnlineServer.h"
#include "PDL.h"
#include "Server.h"
#include "ZephnetFriends.h"

namespace {

// The last web login, for the remember-me save; never logged.
char s_username[64];
char s_password[64];

// The login job's hand-back: the worker only opens the socket.
std::string s_jobAddress;
// Neither this nor the address is atomic: login writes both only while the job slot is empty,
// before it sets the job that reads them.
int s_jobPort = 0;
std::atomic<int> s_jobSocket{Connection::INVALID_SOCKET};
std::atomic<bool> s_jobDone{false};

// Runs on the worker thread. The socket is stored before the done flag, because the main thread
// looks at the flag first and then takes the socket.
void updateLoginFun() {
    s_jobSocket.store(Connection::OpenLink(s_jobAddress.c_str(), s_jobPort));
    s_jobDone.store(true);
}

// A socket the worker opened for a data block that no longer waits for it.
void DropHandedSocket() {
    // Exchanging the flag claims the result once, so a descriptor is either closed here or adopted
    // by FinishLoginJob, not both.
    if (s_jobDone.exchange(false)) {
        int fd = s_jobSocket.exchange(Connection::INVALID_SOCKET);
        if (fd != Connection::INVALID_SOCKET)
            close(fd);
    }
}

// strncpy writes no terminator when the source fills the space, hence the last line. It also pads
// with zeros, so nothing of a longer earlier name or password remains.
void CopyCut(char* dst, const char* src, size_t size) {
    strncpy(dst, src ? src : "", size - 1);
    dst[size - 1] = '\0';
}

// The longest relayed message that fits one frame with its five header bytes.
const int RELAY_MESSAGE_MAX = Connection::MAX_BODY - 5;

} // namespace

const char* ZephnetWebLoginName() { return s_username; }
const char* ZephnetWebLoginPassword() { return s_password; }

void ReleaseMatch() {
    Server::ReleaseServerInstance();
    Client::ReleaseClientInstance(-1);
    OnlineServer::ClearInbox();
    OnlineClient::ClearInbox();
}

TZephnetData::TZephnetData(const char* host, const char* phpPath, int port)
    : m_connection(host, phpPath, port), msDefaultHost(host ? host : "") {
    // Without this the first update could adopt a socket opened for an earlier data block.
    DropHandedSocket();
    Init();
}

void TZephnetData::Init() {
    m_loginState = LOGIN_NONE;
    miTotalLeaderBoardCount = 0;
    Reset();
}

// Clears the connection, session and request state but does not close the socket, and it leaves
// the login state, the names and mbServiceLost as they are.
void TZephnetData::Reset() {
    mbIsConnected = false;
    mbIsLoggedIn = false;
    mbJoinedSession = false;
    mbSessionStarted = false;
    miRoomCount = 0;
    miPendingRequest = 0;
    m_gameState = GAME_T_NONE;
    m_timeOutCount = 0;
    m_roomPage = 0;
    m_httpResult = ZN_RESULT_NONE;
}

void TZephnetData::DisconnectAndReset() {
    // Said with the frame and the clock, so that how soon the screens tell
    // the player can be measured from the program's output.
    if (mbIsConnected) {
        // Has to be decided before Reset, which clears mbIsConnected.
        mbServiceLost = true;
        printf("\nonline: service lost, frame %u, %u ms\n", g_dwCurrentFrm, GetMicroseconds());
    }
    m_connection.Disconnect();
    Reset();
    miRoomCount = 0;
    m_loginState = LOGIN_FAILE;
}

void TZephnetData::update() {
    FinishLoginJob();
    m_connection.HttpUpdate();
    if (m_connection.is_connected() && !m_connection.TestAndReceiveData())
        DisconnectAndReset();
    DataPacket* packet = m_connection.getNextIncomingPacket();
    if (m_connection.is_connected()) {
        if (packet) {
            m_timeOutCount = 0;
        } else if (++m_timeOutCount > ZN_SILENCE_LIMIT) {
            // The count restarts with every update that finds a packet; the 600th quiet update in
            // a row is still accepted and the 601st ends the link.
            DisconnectAndReset();
            return;
        }
    } else {
        m_timeOutCount = 0;
        // The link went although the login had succeeded. DisconnectAndReset sets LOGIN_FAILE, so
        // this happens once for each loss.
        if (m_loginState == LOGIN_OK)
            DisconnectAndReset();
    }
    // Packets are handled even when the link has just gone, so replies that arrived before the
    // loss still count. Each packet taken from the connection is deleted here.
    while (packet) {
        ProcessPacket(packet);
        delete packet;
        packet = m_connection.getNextIncomingPacket();
    }
    if (m_connection.is_connected())
        m_connection.keepConnectionAlive();
}

void TZephnetData::SetNickName(const char* name) {
    CopyCut(msLocalNickName, name, sizeof msLocalNickName);
    ZephnetSetOwnName(msLocalNickName);
}

int TZephnetData::HttpLogin(const char* name, const char* pwd) {
    CopyCut(s_username, name, sizeof s_username);
    CopyCut(s_password, pwd, sizeof s_password);
    m_httpResult = ZN_RESULT_DOING;
    SetNickName(name);
    SetPendingRequest(ZN_REQ_HTTP_LOGIN);
    m_connection.sendHttpLoginPackage(name ? name : "", pwd ? pwd : "");
    return ZN_RESULT_DOING;
}

// Answers at once; the outcome shows later in m_loginState. With a link up the login package goes
// out directly, otherwise the worker opens a socket first and FinishLoginJob sends the same
// package.
int TZephnetData::login(const char* name) {
    SetNickName(name);
    m_loginState = LOGIN_DOING;
    if (m_connection.is_connected()) {
        SetPendingRequest('i');
        m_connection.sendLoginPackage(msLocalNickName, msUid);
        return ZN_RESULT_DOING;
    }
    if (!HttpThread::JobSlotEmpty())
        return ZN_RESULT_DOING; // the running job reads the address: it answers this login too
    const char* address = m_connection.GetServerAddress();
    s_jobAddress = address ? address : "";
    s_jobPort = m_connection.GetServerPort();
    // The device firewall is told here, on the main thread, before the
    // worker connects.
    PDL_SetFirewallPortStatus(s_jobPort, true);
    // Clears an unclaimed result of an earlier job, which the next update would take for this
    // login's.
    DropHandedSocket();
    HttpThread::SetJob(updateLoginFun);
    return ZN_RESULT_DOING;
}

bool TZephnetData::FinishLoginJob() {
    if (!s_jobDone.exchange(false))
        return false;
    int fd = s_jobSocket.exchange(Connection::INVALID_SOCKET);
    // Both a connection that could not be opened and a socket that is not adopted end the login as
    // failed; true then means that the job is finished, not that it succeeded.
    if (fd == Connection::INVALID_SOCKET || !m_connection.AdoptSocket(fd)) {
        m_loginState = LOGIN_FAILE;
        return true;
    }
    m_connection.set_connected(true);
    SetPendingRequest('i');
    m_connection.sendLoginPackage(msLocalNickName, msUid);
    return true;
}

int TZephnetData::ServerConfig() {
    m_httpResult = ZN_RESULT_DOING;
    SetPendingRequest(ZN_REQ_CONFIG);
    m_connection.sendServerConfigPackage();
    return ZN_RESULT_DOING;
}

void ZephnetSaveLogin(const ZephnetHooks& hooks) {
    if (hooks.saveLogin && hooks.rememberMe && hooks.rememberMe())
        hooks.saveLogin(true, s_username, s_password);
}

void TZephnetData::SaveLogin() { ZephnetSaveLogin(mHooks); }

void TZephnetData::EraseLogin() {
    if (mHooks.saveLogin)
        mHooks.saveLogin(false, "", "");
}

// Checks against the 100 slots, not miRoomCount, so an index past the current list still returns
// that slot's contents. The empty room is static so that the returned reference stays valid.
const GameRoom& TZephnetData::GetRoom(int index) const {
    static const GameRoom empty;
    return index >= 0 && index < ZN_ROOM_SLOTS ? maoGameRooms[index] : empty;
}

void TZephnetData::CreateGame(const GameInfo* info) {
    if (!LoggedIn() || !info)
        return;
    // The room is set up as joined before the server answers, with the player in seat 0 and the
    // room named after the player.
    mbJoinedSession = true;
    mbSessionStarted = false;
    mbIsRoomFull = false;
    moJoinedRoom.Clear();
    moJoinedRoom.SetGameInfo(info);
    moJoinedRoom.SetName(msLocalNickName);
    moJoinedRoom.SetPlayerName(0, msLocalNickName);
    SetPendingRequest('c');
    m_connection.sendCreateSessionPackage(msLocalNickName, reinterpret_cast<const unsigned char*>(info),
                                          int(sizeof(GameInfo)));
}

void TZephnetData::JoinRoom(const char* roomName) {
    if (!LoggedIn() || !roomName)
        return;
    // The old session is left first, so its finish or leave message goes out before the join.
    if (mbJoinedSession)
        ExitRoom(false);
    moJoinedRoom.Clear();
    moJoinedRoom.SetTitle(roomName);
    BeginJoin();
}

// Expects moJoinedRoom to be filled already, because the name sent comes from it. Only one request
// code is kept, so 'j' replaces the 'q' or 'f' that leaving a previous session may have set.
void TZephnetData::BeginJoin() {
    mbSessionStarted = false;
    mbIsRoomFull = false;
    mbJoinedSession = true;
    SetPendingRequest('j');
    m_connection.sendJoinSessionPackage(moJoinedRoom.GetName());
}

void TZephnetData::JoinRoom(int roomIndex) {
    if (!LoggedIn() || roomIndex < 0 || roomIndex >= ZN_ROOM_SLOTS)
        return;
    if (mbJoinedSession)
        ExitRoom(false);
    moJoinedRoom.SetRoom(maoGameRooms[roomIndex]);
    BeginJoin();
}

void TZephnetData::RequestRoomList(int startIndex) {
    if (!mbIsConnected)
        return;
    SetPendingRequest('l');
    m_connection.sendListSessionsPackage(ROOMS_PER_REQUEST, startIndex);
}

void TZephnetData::GetRoomDetails(GameRoom* room) {
    if (!mbIsConnected)
        return;
    SetPendingRequest('d');
    // Only the pointer is kept, so the room must outlive the request; LeaveSession clears it.
    mpDetailsRoom = room;
    m_connection.sendGetSessionDetailsPackage(moJoinedRoom.GetName());
}

void TZephnetData::KickOutPlayer(int seat) {
    if (!LoggedIn() || miPendingRequest != 0 || seat < 0 || seat >= moJoinedRoom.GetPlayerCount())
        return;
    CopyCut(msPendingKickName, moJoinedRoom.GetPlayerName(seat), sizeof msPendingKickName);
    SetPendingRequest('k');
    m_connection.sendKickOutPlayerPackage(msPendingKickName);
}

void TZephnetData::StartGame() {
    if (miPendingRequest != 0)
        return;
    // A failed start is put back to none so that the player can try again; a start under way or a
    // running match still blocks a second one.
    if (m_gameState == GAME_T_ERROR)
        m_gameState = GAME_T_NONE;
    if (m_gameState != GAME_T_NONE || !LoggedIn())
        return;
    m_gameState = GAME_T_STARTTGING;
    SetPendingRequest('s');
    m_connection.sendStartGamePackage();
}

void TZephnetData::RequestBannedList() {
    SetPendingRequest('t');
    m_connection.sendListBlocksPackage(miBannedIndex, 2);
}

void TZephnetData::LeaveSession() {
    mbJoinedSession = false;
    mbSessionStarted = false;
    m_gameState = GAME_T_NONE;
    mpDetailsRoom = nullptr;
}

// Without keepMatch the match objects are released and the server is told whenever connected. With
// keepMatch it is told only if the match had started. The host of a started match sends finish
// ('f'), other cases send leave ('q').
void TZephnetData::ExitRoom(bool keepMatch) {
    if (!keepMatch)
        ReleaseMatch();
    bool finishOrLeave = mbIsConnected && (!keepMatch || m_gameState == GAME_T_STARTTED);
    if (finishOrLeave) {
        if (m_gameState == GAME_T_STARTTED && mHooks.isHost && mHooks.isHost()) {
            SetPendingRequest('f');
            m_connection.sendFinishGamePackage();
        } else {
            SetPendingRequest('q');
            m_connection.sendLeaveSessionPackage();
        }
    }
    // Comes after the choice above, which reads m_gameState, and before GAME_END is set, since
    // LeaveSession puts the state back to none.
    LeaveSession();
    if (keepMatch)
        m_gameState = GAME_END;
}

void TZephnetData::OnPlayerConnect(unsigned char seat) { moJoinedRoom.OnPlayerConnect(seat); }

// In a started match the seat stays and passes to the computer, so the other seats keep their
// numbers; before the start the player is removed from the room.
void TZephnetData::OnPlayerDisconnect(unsigned char seat, bool timedOut) {
    if (m_gameState == GAME_T_STARTTED)
        moJoinedRoom.SetPlayerType(seat, PLAYER_AI);
    else
        moJoinedRoom.OnPlayerDisconnect(seat, timedOut);
}

// Moves the match server to this device if it holds the first human seat; other devices return
// without a change. A client that is not bound cannot carry on, so it leaves the session.
void TZephnetData::RecreateServer() {
    Client* client = Client::GetClientInstance(0);
    if (!client || !client->GetClientInGame())
        return;
    if (!client->GetHaveBind()) {
        LeaveSession();
        return;
    }
    if (moJoinedRoom.FindFirstHumanId() != m_selfID)
        return;
    if (m_selfID != m_severID) {
        // Set before the hooks run: from here on SendToServer delivers this device's messages
        // locally instead of relaying them.
        m_severID = m_selfID;
        if (mHooks.createOnlineServer)
            mHooks.createOnlineServer();
        // The take-over starts the new server only: the client plays on.
        if (mHooks.reCreateStart && !mHooks.reCreateStart()) {
            LeaveSession();
            return;
        }
    }
    // Also runs when this device was the server already, so seats that turned to PLAYER_AI since
    // then are handed to the computer.
    for (int seat = 0; seat < moJoinedRoom.GetPlayerCount(); seat++)
        if (moJoinedRoom.GetPlayerType(seat) == PLAYER_AI && mHooks.playerToAI)
            mHooks.playerToAI(seat);
}

// Builds the same sender id and message fields that end a relay packet, so local and relayed
// messages share one layout. The packet is gone on return, so a hook must use or copy the body
// during the call.
void TZephnetData::DeliverLocal(bool toServer, const char* buffer, int length) {
    DataPacket local;
    local.addByte(uint8_t(m_selfID));
    local.addString(reinterpret_cast<const uint8_t*>(buffer), uint8_t(length));
    local.packMessage();
    auto deliver = toServer ? mHooks.toOnlineServer : mHooks.toOnlineClient;
    if (deliver)
        deliver(local.getMessageBody(), local.getMessageLen());
}

// The five header bytes are 'g', 'g', the recipient, the sender and the message's length byte.
// Recipient 0 means the server; clients are given as a bit mask. Nothing is sent unless logged in.
void TZephnetData::SendRelay(uint8_t recipient, const char* buffer, int length) {
    if (!LoggedIn())
        return;
    DataPacket* relay = new DataPacket;
    relay->addByte('g');
    relay->addByte('g');
    relay->addByte(recipient);
    relay->addByte(uint8_t(m_selfID));
    relay->addString(reinterpret_cast<const uint8_t*>(buffer), uint8_t(length));
    relay->packMessage();
    m_connection.addOutgoingPacket(relay);
}

void TZephnetData::SendToServer(const char* buffer, int length) {
    if (!buffer || length < 1 || length > RELAY_MESSAGE_MAX)
        return;
    if (m_selfID == m_severID)
        DeliverLocal(true, buffer, length);
    else
        SendRelay(0, buffer, length);
}

void TZephnetData::SendToClient(int receiver, const char* buffer, int length) {
    if (!buffer || length < 1 || length > RELAY_MESSAGE_MAX || receiver < -1 || receiver >= MAX_PLAYER_COUNT)
        return;
    // For -1 this device's own client gets its copy here and the relay below serves the others; a
    // message only for this device stops here.
    if (receiver == -1 || receiver == m_selfID) {
        DeliverLocal(false, buffer, length);
        if (receiver == m_selfID)
            return;
    }
    // Seat 3 becomes 1 << 3 = 8, and -1 becomes 0x7F, the bits of seats 0 to 6. A single seat's
    // mask is at least 1, so it cannot be mistaken for the server's 0.
    SendRelay(receiver == -1 ? 0x7F : uint8_t(1 << receiver), buffer, length);
}
