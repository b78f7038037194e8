// A browsing client's reader of room broadcasts: any datagram goes through
// the room reader and, when it reads, into a table of rooms.
#include <cstdint>
#include <cstring>

#include "GameMessages.h"
#include "RoomDiscovery.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (size_t)Message::CAPACITY)
        return 0;
    Message in(false);
    in.setData(reinterpret_cast<const char*>(data), (int)size);
    in.setReceived((int)size);
    tRoomBroadcastMsg room = {};
    static RoomList rooms[ROOM_TABLE_SIZE];
    static int now = 0;
    if (MSG_ReadRoomBroadcast(in, room))
        ROOM_Heard(rooms, (int32_t)size, room.name, room.seats, now);
    ROOM_Expire(rooms, now += 7);
    return 0;
}
