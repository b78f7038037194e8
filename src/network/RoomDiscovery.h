// The list of LAN rooms a browsing client has heard: rooms are listed by the
// address of the host that broadcasts them, one room an address, and dropped
// once a host has been silent too long, the rooms behind moving up. Anyone on
// the network can announce rooms, so the list takes every distinct room up
// to a bound far beyond any real network's, and a listed room is never
// pushed out by another: announcements, forged or flooding, can only fill
// free slots, and their rooms age out once they stop.
#pragma once

#include <cstdint>

// One discovered LAN room.
struct RoomList {
    int32_t RoomID;  // host address, host byte order; -1 marks a free slot
    char RoomName[32];
    int ConnectTime;  // frame the room was last heard
    int PlayerCount;
};

// Rooms the table holds.
const int ROOM_TABLE_SIZE = 32;
// Rooms a page of the room list shows.
const int ROOM_PAGE_ROWS = 4;
// Datagrams a client reads in one look at the room port: a flood waits in
// the socket (and is dropped there) rather than hold the frame.
const int ROOM_DATAGRAMS_PER_READ = 64;
// A client reads the broadcasts every this many frames.
const int ROOM_LISTEN_FRAMES = 7;
// A room not heard for this many frames is dropped.
const int ROOM_EXPIRY_FRAMES = 60;

void ROOM_Clear(RoomList& room, int now);
// A broadcast from address: a known host's time is refreshed (its name and
// count are kept); a new one takes the first free slot, if any.
void ROOM_Heard(RoomList rooms[ROOM_TABLE_SIZE], int32_t address, const char* name, int count, int now);
// Drops the rooms not heard for ROOM_EXPIRY_FRAMES; the slot a room moved
// into is looked at again only on the next call.
void ROOM_Expire(RoomList rooms[ROOM_TABLE_SIZE], int now);
