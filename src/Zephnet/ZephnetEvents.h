// What a game-server reply handler reports once it has applied a reply, and
// the debug traces of relayed and local match messages.
#pragma once

#include <cstdint>

enum NetworkEvent {
    NETWORK_EVENT_CONNECTION = 0,
    NETWORK_EVENT_DISCONNECT = 1,
    NETWORK_EVENT_GAME_STARTED = 2,
    NETWORK_EVENT_PLAYER_JOINED = 3,
    NETWORK_EVENT_CREATE_GAME = 4,
    NETWORK_EVENT_JOIN_GAME = 5,
    NETWORK_EVENT_LOGIN = 6,
    NETWORK_EVENT_REGISTER = 7,
    NETWORK_EVENT_LIST_SESSIONS = 8,
    NETWORK_EVENT_LEADERBOARD = 9,
    NETWORK_EVENT_PLAYER_STATS = 10,
    NETWORK_EVENT_SESSION_DETAILS = 11,
    NETWORK_EVENT_PLAYER_LEFT = 12,
    NETWORK_EVENT_HOST_LEFT = 13,
    NETWORK_EVENT_KICKED_BY_HOST = 14,
    NETWORK_EVENT_PLAYER_KICKED = 15,
    NETWORK_EVENT_PLAYER_BANNED = 16,
    NETWORK_EVENT_PLAYER_UNBANNED = 17,
    NETWORK_EVENT_POST_SCORE = 18,
    NETWORK_EVENT_LIST_BANNED = 19,
    NETWORK_EVENT_PLAYER_INFO = 20,
    NETWORK_EVENT_QUICKGAME = 21,
};

enum NetworkResult {
    NETWORK_RESULT_SUCCESS = 0,
    NETWORK_RESULT_FAILED = 1,
    NETWORK_RESULT_NOT_REGISTERED = 2,
    NETWORK_RESULT_NICK_TAKEN = 3,
    NETWORK_RESULT_NICK_INVALID = 4,
    NETWORK_RESULT_ROOM_NONEXISTENT = 5,
    NETWORK_RESULT_ROOM_CLOSED = 6,
    NETWORK_RESULT_ROOM_FULL = 7,
    NETWORK_RESULT_ROOM_BLOCKED = 8,
    NETWORK_RESULT_BAN_LIST_COMPLETE = 9,
};

// The event of a reply to the request with that operation letter.
NetworkEvent RequestEvent(unsigned char request);
// The result of an error reply with that reason byte.
NetworkResult ErrorResult(unsigned char reason);
// Nothing listens yet: the menus poll the data block instead.
void NotifyResult(NetworkEvent event, NetworkResult result);

// Traces of a relayed and of a local match message: one line break for every
// 32 bytes, never the bytes themselves.
void PrintPacket(const uint8_t* body, int len);
void PrintPacketLocal(const uint8_t* body, int len);
