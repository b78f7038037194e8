// The dispatch of every packet the update takes from the connection:
// connection packets, relayed match messages, request replies, the pushes
// about the joined room and the web replies of the login.
#include <cstring>
#include <strings.h>

#include "API/DataPacket.h"
#include "ZephnetData.h"
#include "ZephnetEvents.h"
#include "ZephnetFriends.h"
#include "ZephnetAvatars.h"

namespace {

// The relay body: "g", "g", recipient, sender seat, length, message.
const int RELAY_HEADER = 5;
// One byte more than the longest text, for the terminator.
const int TITLE_FIELD = ZN_TITLE_MAX + 1;
const int NAME_FIELD = ZN_NAME_MAX + 1;

// One login error code with its result; erase tells whether the stored login is dropped as well.
struct LoginError {
    int code;
    ZN_RESULT result;
    bool erase;
};

const LoginError kLoginErrors[] = {
    {46, ZN_RESULT_ERROR_NO_USERNAME, true},
    {47, ZN_RESULT_ERROR_NO_PASSWORD, true},
    {49, ZN_RESULT_ERROR_INVALID_USERNAMEORPASSWORD, true},
    {60, ZN_RESULT_ERROR_LOGINED, false},
    {61, ZN_RESULT_ERROR_STATE_UNKNOWN, false},
    {67, ZN_RESULT_ERROR_USERNAME_NOTEXISTS, true},
};

} // namespace

// Writes erase on every path. Code 49, for instance, gives the invalid name or password result and
// sets erase, while an unlisted code gives the general error and keeps the stored login.
ZN_RESULT HttpLoginErrorResult(int code, bool& erase) {
    for (const LoginError& e : kLoginErrors)
        if (e.code == code) {
            erase = e.erase;
            return e.result;
        }
    erase = false;
    return ZN_RESULT_ERROR;
}

// The first byte picks the handler, and each handler reads on from where the last one stopped, so
// reads must keep the packet's order. An empty packet counts as a network error; an unknown kind
// is ignored.
void TZephnetData::ProcessPacket(DataPacket* packet) {
    uint8_t kind = 0;
    if (!packet->getByte(kind)) {
        m_httpResult = ZN_RESULT_NET_ERROR;
        return;
    }
    if (kind == 'g')
        ProcessGamePacket(packet);
    else if (kind == 's')
        ProcessConnectionPacket(packet);
    else if (kind == 'f')
        ProcessFunctionPacket(packet);
}

void TZephnetData::ProcessConnectionPacket(DataPacket* packet) {
    uint8_t kind = 0;
    if (!packet->getByte(kind))
        return;
    if (kind == 's') {
        mbIsConnected = true;
        mbServiceLost = false;
    } else if (kind == 'e' || kind == 'x') {
        DisconnectAndReset();
    }
}

void TZephnetData::ProcessGamePacket(DataPacket* packet) {
    uint8_t kind = 0;
    if (!packet->getByte(kind))
        return;
    if (kind == 'g')
        ProcessRelayPacket(packet);
    else if (kind == 'p')
        ProcessPushPacket(packet);
    else if (kind == 'r')
        ProcessRequestPacket(packet);
}

// Read from the raw body: the recipient and sender bytes may be anything, a
// separator too. Any room member chooses them, so a relay is taken only from
// the seats that may send it: down-relays from the host, up-relays from the
// other human seats.
void TZephnetData::ProcessRelayPacket(DataPacket* packet) {
    const uint8_t* body = packet->getMessageBody();
    int len = packet->getMessageLen();
    // Makes sure that bytes 2 to 4 exist before they are indexed.
    if (len < RELAY_HEADER)
        return;
    uint8_t recipient = body[2], sender = body[3], size = body[4];
    // The announced length must fit into what arrived: a size of 10 needs at least 15 bytes. The
    // sender is bounded here because it is used as a seat number below.
    if (sender >= MAX_PLAYER_COUNT || size == 0 || RELAY_HEADER + size > len)
        return;
    bool host = m_selfID == m_severID;
    if (recipient == 0) {
        // Both hooks get the message from the sender byte on: sender, length, then the message
        // itself, hence body + 3 and 2 + size.
        if (host && sender != m_selfID && moJoinedRoom.GetPlayerType(sender) == PLAYER_HUMAN && mHooks.toOnlineServer)
            mHooks.toOnlineServer(body + 3, 2 + size);
        return;
    }
    // A recipient other than 0 is a bit mask of seats: 6, binary 110, addresses seats 1 and 2. The
    // range check keeps the shift valid when the own seat is negative or too large.
    bool mine = m_selfID >= 0 && m_selfID < MAX_PLAYER_COUNT && (recipient & (1 << m_selfID));
    if (mine && !host && sender == m_severID && mHooks.toOnlineClient)
        mHooks.toOnlineClient(body + 3, 2 + size);
}

void TZephnetData::ProcessRequestPacket(DataPacket* packet) {
    uint8_t request = 0, status = 0;
    // Only a reply to the request in progress counts. Once the pending letter is cleared below, a
    // duplicate of the same reply no longer matches unless that request was made again.
    if (!packet->getByte(request) || !packet->getByte(status) || request != miPendingRequest)
        return;
    if (status != 'e' && status != 's')
        return;
    // Cleared before the handlers run, because some of them start the next request, as 'j' and 't'
    // do; clearing afterwards could wipe out what that request has set up.
    SetPendingRequest(0);
    m_connection.cleanRetryData();
    if (status == 's') {
        ProcessRequestSuccessPacket(packet, request);
        NotifyResult(RequestEvent(request), NETWORK_RESULT_SUCCESS);
    } else {
        ProcessRequestErrorPacket(packet, request);
    }
}

void TZephnetData::ProcessRequestSuccessPacket(DataPacket* packet, unsigned char request) {
    switch (request) {
    case 'c':
        // The creator takes seat 0, and the room is named after them.
        mbJoinedSession = true;
        moJoinedRoom.SetName(msLocalNickName);
        moJoinedRoom.SetPlayerName(0, msLocalNickName);
        moJoinedRoom.OnPlayerConnect(0);
        break;
    case 'd':
        ProcessDetailsPacket(packet);
        break;
    case 'i':
        m_loginState = LOGIN_OK;
        mbIsLoggedIn = true;
        break;
    case 'j':
        mbJoinedSession = true;
        // The join reply itself is not read for seats; the room's details are requested into the
        // joined room instead.
        GetRoomDetails(&moJoinedRoom);
        break;
    case 'k':
        // The name comes from msPendingKickName, as nothing more is read from the reply. Gaps are
        // closed only before the match, because relays address players by seat number while it
        // runs.
        moJoinedRoom.OnPlayerDisconnect(msPendingKickName, false);
        if (!mbSessionStarted)
            moJoinedRoom.RemoveGaps();
        break;
    case 'l':
        ProcessListPacket(packet);
        break;
    case 't':
        ProcessBannedListPacket(packet);
        break;
    default:
        break; // start, finish, leave and the requests never sent: nothing more
    }
}

void TZephnetData::ProcessRequestErrorPacket(DataPacket* packet, unsigned char request) {
    uint8_t reason = 0;
    // The read is not checked, so an error reply without a reason still undoes the request's state
    // below.
    packet->getByte(reason);
    NotifyResult(RequestEvent(request), ErrorResult(reason));
    char name[256];
    switch (request) {
    case 'c':
        mbJoinedSession = false;
        break;
    case 'd':
        if (mpDetailsRoom)
            QueueSeatAvatars(*mpDetailsRoom, 1);
        break;
    case 'i':
        m_loginState = LOGIN_FAILE;
        if (reason == 'n')
            packet->getStringNoAlloc(name, sizeof name - 1);
        break;
    case 'j':
        mbJoinedSession = false;
        if (reason == 'j')
            mbIsRoomFull = true;
        break;
    case 'l':
        // Only this reason empties the list; after any other one the previous room count stays.
        if (reason == 'l')
            miRoomCount = 0;
        break;
    case 's':
        m_gameState = GAME_T_ERROR;
        break;
    default:
        break;
    }
}

// Reads a player count, that many names in seat order, then the settings. An unreadable name ends
// the loop and skips the settings, but the seats read so far stay and their avatars are still
// requested.
void TZephnetData::ProcessDetailsPacket(DataPacket* packet) {
    GameRoom* room = mpDetailsRoom;
    uint8_t count = 0;
    // Checked before Clear, so a reply without a count leaves the room as it was.
    if (!room || !packet->getByte(count))
        return;
    room->Clear();
    bool allNames = true;
    for (int i = 0; i < count && allNames; i++) {
        char name[NAME_FIELD];
        allNames = packet->getStringNoAlloc(name, sizeof name);
        if (allNames) {
            room->SetPlayerName(i, name);
            room->OnPlayerConnect(i);
        }
    }
    QueueSeatAvatars(*room, 0);
    const uint8_t* settings = nullptr;
    uint8_t len = 0;
    if (!allNames || !packet->getString(settings, len))
        return;
    GameInfo info;
    ReadGameInfo(info, settings, len);
    // The buffer belongs to this method after a successful read, so it is released as soon as
    // ReadGameInfo has decoded it.
    delete[] settings;
    room->SetGameInfo(&info);
    // Bit i of ruleFlag is rule i: 5, binary 101, turns rules 0 and 2 on and the other three off.
    // Without the hook the loop does not run.
    for (int i = 0; i < 5 && mHooks.setOnlineRule; i++)
        mHooks.setOnlineRule(i, (info.ruleFlag >> i) & 1);
}

void TZephnetData::QueueSeatAvatars(const GameRoom& room, int keepSeat) {
    for (int i = 0; i < MAX_PLAYER_COUNT; i++) {
        const char* name = room.GetPlayerName(i);
        // The flag is false for the kept seat and for the own name, compared without regard to
        // case. The requests are applied together after the loop.
        addAvatarRequest(name, i != keepSeat && strcasecmp(name, msLocalNickName) != 0);
    }
    applyAvatarRequest();
}

// The packet holds two runs in the same order: first each room's title and player count, then each
// room's settings. The second loop therefore covers just the rooms whose titles were read.
void TZephnetData::ProcessListPacket(DataPacket* packet) {
    int start = 0;
    if (!packet->getByte(miRoomCount) || !packet->getInt(start))
        return;
    miRoomStartingIndex = start;
    int read = 0;
    for (; read < miRoomCount; read++) {
        char title[TITLE_FIELD];
        uint8_t players = 0;
        if (!packet->getStringNoAlloc(title, sizeof title) || !packet->getByte(players))
            break;
        addAvatarRequest(title, true);
        // Widened so that a start near the int limit cannot overflow. With start 10 the third room
        // goes to slot 12. A room outside the slots is not stored, but its fields have been read,
        // so the next entry still lines up.
        long long index = (long long)start + read;
        if (index < 0 || index >= ZN_ROOM_SLOTS)
            continue;
        maoGameRooms[index].Clear();
        maoGameRooms[index].SetTitle(title);
        maoGameRooms[index].SetPlayerCount(players);
    }
    applyAvatarRequest();
    for (int i = 0; i < read; i++) {
        const uint8_t* settings = nullptr;
        uint8_t len = 0;
        if (!packet->getString(settings, len))
            return;
        long long index = (long long)start + i;
        if (index >= 0 && index < ZN_ROOM_SLOTS) {
            GameInfo info;
            ReadGameInfo(info, settings, len);
            maoGameRooms[index].SetGameInfo(&info);
        }
        delete[] settings;
    }
}

// Counts bytes, with both 3 and 10 accepted; null counts as length 0 and fails.
bool IsNicknameValid(const char* name) {
    const size_t len = name ? strlen(name) : 0;
    return len >= 3 && len <= 10;
}

void TZephnetData::ProcessBannedListPacket(DataPacket* packet) {
    int count = 0;
    if (!packet->getInt(count))
        return;
    // The names are read and not kept; only how many there were matters.
    int names = 0;
    for (; names < count; names++) {
        char name[256];
        if (!packet->getStringNoAlloc(name, sizeof name - 1))
            break;
    }
    // Two names count as a full page, so the index moves on by two and the next page is requested.
    // Any other number ends the paging.
    if (names == 2) {
        miBannedIndex += 2;
        RequestBannedList();
    }
}

void TZephnetData::ProcessPushPacket(DataPacket* packet) {
    uint8_t kind = 0;
    if (!packet->getByte(kind))
        return;
    switch (kind) {
    case 'f':
    case 'l':
        ProcessPlayerLeftPush(packet);
        break;
    case 'j':
        ProcessJoinPush(packet);
        break;
    case 'k':
        ProcessKickPush();
        break;
    case 's':
        ProcessStartPush(packet);
        break;
    default:
        break;
    }
}

void TZephnetData::ProcessPlayerLeftPush(DataPacket* packet) {
    char name[NAME_FIELD];
    if (!mbJoinedSession || !packet->getStringNoAlloc(name, sizeof name))
        return;
    int seat = moJoinedRoom.FindPlayerId(name);
    if (seat < 0)
        return;
    // Applies before the match too; what follows is for a running match only.
    OnPlayerDisconnect(uint8_t(seat), false);
    if (m_gameState != GAME_T_STARTTED)
        return;
    // Seat 0 is the host's, as ProcessStartPush sets m_severID to 0. When the host leaves, the
    // other seats except the own one are disconnected as well before RecreateServer runs.
    if (seat == 0)
        for (int i = 1; i < moJoinedRoom.GetPlayerCount(); i++)
            if (i != m_selfID)
                OnPlayerDisconnect(uint8_t(i), false);
    RecreateServer();
}

void TZephnetData::ProcessJoinPush(DataPacket* packet) {
    uint8_t unused = 0;
    char name[NAME_FIELD];
    if (!packet->getByte(unused) || !packet->getStringNoAlloc(name, sizeof name))
        return;
    // The avatar is requested even if no seat turns out to be free.
    addAvatarRequest(name, true);
    applyAvatarRequest();
    int seat = moJoinedRoom.FindEmptyPlayerId();
    if (seat < 0)
        return;
    moJoinedRoom.SetPlayerName(seat, name);
    moJoinedRoom.OnPlayerConnect(seat);
}

void TZephnetData::ProcessKickPush() {
    if (!mbJoinedSession)
        return;
    // Before the match a kick simply leaves the session. In a running match the other seats are
    // disconnected instead and RecreateServer is called, so the session is not left here.
    if (m_gameState != GAME_T_STARTTED) {
        LeaveSession();
        return;
    }
    for (int i = 0; i < moJoinedRoom.GetPlayerCount(); i++)
        if (i != m_selfID)
            OnPlayerDisconnect(uint8_t(i), false);
    RecreateServer();
}

void TZephnetData::ProcessStartPush(DataPacket* packet) {
    if (!mbJoinedSession) {
        // Set before sending, so that ProcessRequestPacket accepts the reply to this leave
        // request.
        SetPendingRequest('q');
        m_connection.sendLeaveSessionPackage();
        return;
    }
    uint8_t count = 0;
    packet->getByte(count);
    // The seats are rebuilt from the push, where a name's position is its seat: the third name
    // gets seat 2. An unreadable name ends the list.
    moJoinedRoom.Clear();
    for (int i = 0; i < count; i++) {
        char name[NAME_FIELD];
        if (!packet->getStringNoAlloc(name, sizeof name))
            break;
        moJoinedRoom.SetPlayerName(i, name);
        moJoinedRoom.OnPlayerConnect(i);
    }
    int self = moJoinedRoom.FindPlayerId(msLocalNickName);
    if (self < 0) {
        // Without an own seat the match cannot run: the start failed.
        ExitRoom(false);
        return;
    }
    // Seat 0 acts as host, so the player whose name comes first finds m_selfID equal to m_severID
    // and takes up-relays.
    m_selfID = self;
    m_severID = 0;
    mbSessionStarted = true;
    // A repeated start push refreshes the seats and stops here, so the start hook and
    // BeginAddScore run once for a match.
    if (m_gameState == GAME_T_STARTTED)
        return;
    m_gameState = GAME_T_STARTTED;
    if (mHooks.initOnlineStart)
        mHooks.initOnlineStart();
    BeginAddScore();
}

// True means only that the 'r' and a status byte were read, whatever the status is; callers must
// still test it.
bool TZephnetData::ReadWebStatus(DataPacket* packet, uint8_t& status) {
    uint8_t r = 0;
    return packet->getByte(r) && r == 'r' && packet->getByte(status);
}

// Returns true only for 's', with the packet standing at the reply's data. With errorKeepsPending
// an 'e' sets the result but leaves the pending request and its retry data alone; a 't' clears the
// pending request either way.
bool TZephnetData::ReadWebSuccess(DataPacket* packet, bool errorKeepsPending) {
    uint8_t status = 0;
    if (!ReadWebStatus(packet, status))
        return false;
    if (status == 't')
        WebNetError();
    else if (status == 'e' && errorKeepsPending)
        m_httpResult = ZN_RESULT_ERROR;
    else if (status == 'e')
        WebError();
    return status == 's';
}

// Leaves the retry data in place, unlike WebError.
void TZephnetData::WebNetError() {
    SetPendingRequest(0);
    m_httpResult = ZN_RESULT_NET_ERROR;
}

void TZephnetData::WebError() {
    m_httpResult = ZN_RESULT_ERROR;
    SetPendingRequest(0);
    m_connection.cleanRetryData();
}

// The function number arrives as text and selects the handler; unknown numbers are ignored.
void TZephnetData::ProcessFunctionPacket(DataPacket* packet) {
    int function = 0;
    if (!packet->getIntFromString(function))
        return;
    switch (function) {
    case 0:
        ProcessPostScorePacket(packet);
        break;
    case 1:
        ProcessConfigPacket(packet);
        break;
    case 11:
        ProcessLoginPacket(packet);
        break;
    case ZN_REQ_RANKING:
        PorcessRequestScore(packet);
        break;
    case ZN_REQ_HTTP_LOGIN:
        ProcessHttpLoginPacket(packet);
        break;
    case 53:
        ProcessGetCountryPacket(packet);
        break;
    case 54:
        ProcessSetCountryPacket(packet);
        break;
    case 61:
        ProcessFriendListPacket(packet);
        break;
    case 64:
        ProcessGetUserStatePacket(packet);
        break;
    case 70:
        ProcessGetUserAvatarPacket(packet);
        break;
    default:
        break;
    }
}

void TZephnetData::ProcessHttpLoginPacket(DataPacket* packet) {
    uint8_t status = 0;
    if (!ReadWebStatus(packet, status))
        return;
    if (status == 's') {
        // Saved before the user id is read, so the login is kept even if the rest of the reply is
        // malformed.
        SaveLogin();
        uint8_t marker = 0;
        if (!packet->getByte(marker) || marker != 'u' || !packet->getString(msUid, sizeof msUid)) {
            m_httpResult = ZN_RESULT_ERROR;
            return;
        }
        // The kept points are looked up under the login name, through the load and save hooks.
        mKeptPoints.Begin(ZephnetWebLoginName(), mHooks.keptPoints);
        // Continues the login: ProcessFriendListPacket handles the friend list and then requests
        // the score.
        m_connection.sendGetFriendPackage(msUid);
    } else if (status == 't') {
        WebNetError();
    } else if (status == 'e') {
        // Sets the general error first; a readable code then replaces it with a more exact result,
        // and without one the general error stands.
        WebError();
        int code = 0;
        if (!packet->getIntFromString(code))
            return;
        bool erase = false;
        m_httpResult = HttpLoginErrorResult(code, erase);
        if (erase)
            EraseLogin();
    }
}

void TZephnetData::ProcessLoginPacket(DataPacket* packet) {
    uint8_t status = 0;
    if (!ReadWebStatus(packet, status))
        return;
    if (status == 't') {
        WebNetError();
    } else if (status == 's') {
        SaveLogin();
        // Without the ownFlag hook the country is sent as 0.
        m_connection.sendSetUserCountry(msUid, mHooks.ownFlag ? mHooks.ownFlag() : 0);
    } else if (status == 'e') {
        WebError();
        int code = 0;
        // Code 5 is the one singled out here; other codes keep the general error from WebError.
        if (packet->getIntFromString(code) && code == 5)
            m_httpResult = ZN_RESULT_NICK_TAKEN;
    }
}

void TZephnetData::ProcessConfigPacket(DataPacket* packet) {
    if (!ReadWebSuccess(packet))
        return;
    char field[256];
    // Steps over three leading fields whose contents are not used.
    for (int i = 0; i < 3; i++)
        packet->getString(field, sizeof field);
    // From here on names and values alternate, with the names expected in this order. A value is
    // read only to step past it: the settings applied are msDefaultHost and the constants below,
    // not what the reply carries.
    if (packet->getString(field, sizeof field) && strcmp(field, "ZephnetURL") == 0 &&
        packet->getString(field, sizeof field))
        m_connection.SetServerAddress(msDefaultHost.c_str());
    if (packet->getString(field, sizeof field) && strcmp(field, "ZNPHPVerNo") == 0 &&
        packet->getString(field, sizeof field))
        m_connection.SetServerPort(5710);
    if (packet->getString(field, sizeof field) && strcmp(field, "ChatServer") == 0 &&
        packet->getString(field, sizeof field))
        m_connection.SetPhpAddress("/ope/GenericZephnet_v1.php");
    m_httpResult = ZN_RESULT_OK;
}
