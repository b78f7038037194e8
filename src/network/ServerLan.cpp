// The LAN side of the rules server: the room broadcast, kicked connections
// held until their peers close them, and the seats coming back to a server
// rebuilt after the host was lost.
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>

#include "Bluetooth/BTCommonSocket.h"
#include "CGameStateMatch.h"
#include "CPlayer.h"
#include "GameMessages.h"
#include "NetLog.h"
#include "PDL.h"
#include "Server.h"

// ---- Bluetooth links -----------------------------------------------------------------

// Per seat: the link was still connecting in the previous frame.
bool is_BTconnecting[Server::SLOT_COUNT] = {};

void Server::UpdateBluetoothLinks() {
    if (meGameMode != CGame::eMultiPlayer_Bluetooth)
        return;
    for (int seat = 0; seat < SLOT_COUNT; seat++) {
        PLAYER_SLOT& s = _player_slot[seat];
        if (s._player_type != CPlayer::eHumanPlayer || !s._socket)
            continue;
        const bool connecting = s._socket->is_connecting();
        if (is_BTconnecting[seat] && !connecting && s._socket->is_connected()) {
            Message yours(true);
            MSG_BuildYourSeat(yours, seat);
            sendmsg(yours, seat);
        }
        is_BTconnecting[seat] = connecting;
    }
}

// ---- Room broadcast ------------------------------------------------------------------

// Tells the local network about the room: its name and occupied seats.
void Server::broadcast() {
    if (!_broadcast_socket)
        OpenBroadcast();
    tRoomBroadcastMsg room = {};
    for (const PLAYER_SLOT& s : _player_slot)
        room.seats += s.IsDealt() ? 1 : 0;
    // The readers take at most 31 bytes of name.
    size_t n = strnlen(_name, sizeof(room.name) - 1);
    memcpy(room.name, _name, n);
    room.name[n] = '\0';
    Message m(true);
    MSG_BuildRoomBroadcast(m, room);
    _broadcast_socket->sendto_msg(m);
}

void Server::OpenBroadcast() {
    _broadcast_socket = NewGameSocket(false, IsBluetoothMode());
    PDL_SetFirewallPortStatus(0, true);
    EndPoint at((unsigned long)INADDR_ANY, 0);
    if (_broadcast_socket->Bind(at) < 0)
        GS_ERR("Server::Server() can not bind address on %s. error:%d", at.GetString(), errno);
    PDL_SetFirewallPortStatus(NET_GetRoomPort(), true);
    _broadcast_socket->set_peer(EndPoint(NET_GetRoomBroadcastAddress(), NET_GetRoomPort()));
}

// ---- Kicks -----------------------------------------------------------------------------

// The kicked connection leaves the seat at once but is held until the peer
// has read the kick and the seat's news and closed its side, or a short
// time-out: what it still sends is never read as the seat's.
void Server::KickPlayer(int slotID) {
    if (slotID < 0 || slotID >= SLOT_COUNT)
        return;
    PLAYER_SLOT& s = _player_slot[slotID];
    Message kick(true);
    MSG_BuildKick(kick, slotID);
    sendmsg(kick, -1);
    CommonSocket* kicked = HoldKickedConnection(slotID);
    s._player_type = CPlayer::eNonePlayer;
    s._player_icon = -1;
    Message type(true);
    MSG_BuildSeatTypeIcon(type, {slotID, CPlayer::eNonePlayer, -1});
    sendmsg(type, -1);
    if (kicked)
        kicked->send_msg(type);
    GS_ERR("Kick one player %d", slotID);
}

// The seat's connection leaves the seat but is held until its peer closes it
// (or a short time has passed): closed at once with the peer's messages
// unread, it would be reset and the peer could lose its kick unread.
CommonSocket* Server::HoldKickedConnection(int seat) {
    PLAYER_SLOT& s = _player_slot[seat];
    BanSeatAddress(seat);
    CommonSocket* kicked = s._socket;
    s._socket = nullptr;
    if (kicked)
        mvKicked.push_back({kicked, NET_CurrentFrame()});
    return kicked;
}

// A kicked guest's device may not sit down again at once under the same
// address; the host's own seat is never barred.
void Server::BanSeatAddress(int seat) {
    const PLAYER_SLOT& s = _player_slot[seat];
    if (s._player_type != CPlayer::eHumanPlayer || s.mbIsServer || s.net_addr == 0 || IsBanned(s.net_addr))
        return;
    if (mvBanned.size() >= (size_t)BANNED_ADDRESSES)
        mvBanned.erase(mvBanned.begin());
    mvBanned.push_back(s.net_addr);
}

bool Server::IsBanned(in_addr_t addr) const {
    for (in_addr_t banned : mvBanned)
        if (banned == addr)
            return true;
    return false;
}

void Server::UpdateKicked() {
    for (size_t i = 0; i < mvKicked.size();) {
        CommonSocket* c = mvKicked[i].socket;
        c->flush_send();
        int r = 0;
        Message ignored(false);
        for (int n = 0; n < CFloodGuard::MESSAGES_PER_FRAME && (r = c->recv_msg(&ignored)) == 1; n++)
            ;
        if (r >= 0 && NET_CurrentFrame() - mvKicked[i].since <= (uint32_t)KICK_RELEASE_FRAMES) {
            i++;
            continue;
        }
        delete c;
        mvKicked.erase(mvKicked.begin() + (long)i);
    }
}

// ---- Seats coming back to a rebuilt server ------------------------------------------

// A caller takes back the seat of its address; the host's own client, over
// loopback, the host's seat. Seats nobody comes back to count as back.
int Server::TakeReturningCaller(int fd, const EndPoint& from) {
    int seat = -1;
    for (int i = 0; i < SLOT_COUNT; i++) {
        if (_player_slot[i].net_addr == (in_addr_t)from.GetIP())
            seat = i;
        if (_player_slot[i]._player_type != CPlayer::eHumanPlayer)
            mbReconnect[i] = true;
    }
    if (seat < 0)
        return -1;
    if (ntohl((uint32_t)from.GetIP()) == INADDR_LOOPBACK)
        seat = OwnSeat(seat);
    PLAYER_SLOT& s = _player_slot[seat];
    s.net_addr = (in_addr_t)from.GetIP();
    s._player_type = CPlayer::eHumanPlayer;
    ReleaseConnection(seat);
    s._socket = new CommonSocket(fd);
    s._socket->set_peer(from);
    s.msFlood.Reset();
    if (roomHost == -1)
        roomHost = seat;
    mbReconnect[seat] = true;
    for (bool back : mbReconnect)
        if (!back)
            return seat;
    ResumeRecoveredMatch(seat);
    return seat;
}

// While the seats come back, the returned ones are read and kept alive, for
// their devices count a silent host lost. Once the wait is over, every seat
// still away is the computer's and the match goes on without it.
void Server::UpdateReturningSeats() {
    for (int seat = SLOT_COUNT - 1; seat >= 0; seat--)
        if (_player_slot[seat]._player_type == CPlayer::eHumanPlayer && _player_slot[seat]._socket)
            UpdateHumanSeat(seat);
    if (mbIsWifiRecoverServer && NET_CurrentFrame() - miReturnSince > (uint32_t)RETURN_WAIT_FRAMES)
        GiveUpAbsentSeats();
}

// The seat types go out with the resumption; each absent player's leaving
// is told after it.
void Server::GiveUpAbsentSeats() {
    bool absent[SLOT_COUNT] = {};
    for (int k = 0; k < SLOT_COUNT; k++) {
        PLAYER_SLOT& s = _player_slot[k];
        absent[k] = s._player_type == CPlayer::eHumanPlayer && !mbReconnect[k];
        if (absent[k]) {
            GS_ERR("Server: seat %d did not come back, the computer plays it", k);
            s._player_type = CPlayer::eNPCPlayer;
        }
    }
    ResumeRecoveredMatch(-1);
    for (int k = 0; k < SLOT_COUNT; k++) {
        if (!absent[k])
            continue;
        Message leave(true);
        MSG_BuildLeave(leave, miServerCardID, _player_slot[k]._player_name);
        sendmsg(leave, -1);
    }
}

int Server::OwnSeat(int otherwise) const {
    for (int i = 0; i < SLOT_COUNT; i++)
        if (_player_slot[i].mbIsServer)
            return i;
    return otherwise;
}

// Every seat is back, or the wait for them is over: the match goes on, each
// device learns the seats and who left, and the turn is named again. The
// seat that came back last (-1 none) is told its seat.
void Server::ResumeRecoveredMatch(int lastSeat) {
    meServerState = eServerPlay;
    SetRecoverServer(false);
    if (lastSeat >= 0) {
        Message yours(true);
        MSG_BuildYourSeat(yours, lastSeat);
        sendmsg(yours, lastSeat);
    }
    for (int k = 0; k < SLOT_COUNT; k++) {
        PLAYER_SLOT& s = _player_slot[k];
        Message type(true);
        MSG_BuildSeatTypeIcon(type, {k, s._player_type, s._player_icon});
        sendmsg(type, -1);
        if (s.mpBindPlayer)
            s.mpBindPlayer->mePlayerType = (CPlayer::EPlayerType)s._player_type;
    }
    Message resumed(true);
    MSG_BuildResumed(resumed, {miServerCardID, 0});
    sendmsg(resumed, -1);
    miWhoOpenIGM = -1;
    Message leave(true);
    MSG_BuildLeave(leave, miServerCardID, mpMatch->mcLeaveName);
    sendmsg(leave, -1);
    NameTurnAgain();
}
