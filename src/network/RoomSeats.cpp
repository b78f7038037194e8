/*
 * Copies seats between the server's record, the room message and the client's record through one
 * field list. RoomSeatFields hands a visitor three member pointers per field; FillRoomSeat uses
 * the first two, ApplyRoomSeat the first and third.
 */
#include "RoomSeats.h"

#include <cstdio>

#include "Client.h"
#include "Server.h"

namespace {
// Each seat field once: the message's member, the server's, the client's.
template <class Visit>
void RoomSeatFields(Visit&& visit) {
    using Seat = tRoomSeatsMsg::Seat;
    visit(&Seat::ready, &PLAYER_SLOT::_player_state_ready, &PlayerInfo::playerready);
    visit(&Seat::name, &PLAYER_SLOT::_player_name, &PlayerInfo::playerName);
    visit(&Seat::icon, &PLAYER_SLOT::_player_icon, &PlayerInfo::playerIcon);
    visit(&Seat::type, &PLAYER_SLOT::_player_type, &PlayerInfo::playerType);
    visit(&Seat::addr, &PLAYER_SLOT::net_addr, &PlayerInfo::net_addr);
    visit(&Seat::isServer, &PLAYER_SLOT::mbIsServer, &PlayerInfo::mbIsServer);
}

// Serves plain values; char arrays, which cannot be assigned, pick the more specialised overload
// below.
template <class To, class From>
void CopyField(To& to, const From& from) {
    to = from;
}

// Names are cut to the receiving field and always end.
template <size_t N, size_t M>
void CopyField(char (&to)[N], const char (&from)[M]) {
    snprintf(to, N, "%s", from);
}
}  // namespace

void FillRoomSeat(tRoomSeatsMsg::Seat& out, const PLAYER_SLOT& slot) {
    // Applying the member pointer yields the field with its real type, so CopyField still sees an
    // array's size.
    RoomSeatFields([&](auto seat, auto server, auto) { CopyField(out.*seat, slot.*server); });
}

void ApplyRoomSeat(PlayerInfo& info, const tRoomSeatsMsg::Seat& in) {
    RoomSeatFields([&](auto seat, auto, auto client) { CopyField(info.*client, in.*seat); });
}
