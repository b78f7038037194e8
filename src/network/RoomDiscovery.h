// The list of LAN rooms a browsing client has heard: rooms are listed by the
// address of the host that broadcasts them and dropped once a host has been
// silent too long, the rooms behind moving up.
#pragma once

#include <cstdint>

// One discovered LAN room.
struct RoomList {
    int32_t RoomID;  // host address, host byte order; -1 marks a free slot
    char RoomName[32];
    int ConnectTime;  // frame the room was last heard
    int PlayerCount;
};

// Slots in the table; the first three take rooms.
const int ROOM_TABLE_SIZE = 4;
const int ROOM_LISTED = 3;
// A client reads the broadcasts every this many frames.
const int ROOM_LISTEN_FRAMES = 7;
// A room not heard for this many frames is dropped.
const int ROOM_EXPIRY_FRAMES = 60;

void ROOM_Clear(RoomList& room, int now);
// A broadcast from address: a known host's time is refreshed (its name and
// count are kept); a new one takes the first free listed slot, if any.
void ROOM_Heard(RoomList rooms[ROOM_TABLE_SIZE], int32_t address, const char* name, int count, int now);
// Drops the rooms not heard for ROOM_EXPIRY_FRAMES; the slot a room moved
// into is looked at again only on the next call.
void ROOM_Expire(RoomList rooms[ROOM_TABLE_SIZE], int now);
