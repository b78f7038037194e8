/*
 * Keeps the room table packed at the front by scanning it in order and shifting entries down.
 */
#include "RoomDiscovery.h"

#include <cstdio>

void ROOM_Clear(RoomList& room, int now) { room = {-1, {}, now, 0}; }

void ROOM_Heard(RoomList rooms[ROOM_TABLE_SIZE], int32_t address, const char* name, int count, int now) {
    for (int i = 0; i < ROOM_TABLE_SIZE; i++) {
        if (rooms[i].RoomID == address) {
            rooms[i].ConnectTime = now;
            return;
        }
    }
    // Reached only when the address is not listed, so a host never takes a second slot.
    for (int i = 0; i < ROOM_TABLE_SIZE; i++) {
        if (rooms[i].RoomID != -1)
            continue;
        rooms[i].RoomID = address;
        snprintf(rooms[i].RoomName, sizeof(rooms[i].RoomName), "%s", name);
        rooms[i].ConnectTime = now;
        rooms[i].PlayerCount = count;
        return;
    }
}

void ROOM_Expire(RoomList rooms[ROOM_TABLE_SIZE], int now) {
    for (int i = 0; i < ROOM_TABLE_SIZE; i++) {
        // Unsigned, so that a wrapped frame counter still counts forward.
        if (rooms[i].RoomID == -1 || (unsigned)(now - rooms[i].ConnectTime) < (unsigned)ROOM_EXPIRY_FRAMES)
            continue;
        for (int k = i; k + 1 < ROOM_TABLE_SIZE; k++)
            rooms[k] = rooms[k + 1];
        // The shift leaves the last two slots equal, so the last is cleared.
        ROOM_Clear(rooms[ROOM_TABLE_SIZE - 1], now);
    }
}
