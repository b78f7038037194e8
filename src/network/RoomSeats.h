// A room's seat records and the seats of the room message (1207): the
// server's record, the client's and the message's fields are listed once,
// side by side, so a field added to the room reaches both ends the same way.
#pragma once

#include "GameMessages.h"

struct PLAYER_SLOT;
struct PlayerInfo;

// The server's seat record into the message.
void FillRoomSeat(tRoomSeatsMsg::Seat& out, const PLAYER_SLOT& slot);
// A seat read from the message into the client's table.
void ApplyRoomSeat(PlayerInfo& info, const tRoomSeatsMsg::Seat& in);
