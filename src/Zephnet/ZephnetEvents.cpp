/*
 * Translates the operation letter of a request reply into an event and the reason byte of an error
 * reply into a result, which the reply handlers pass to NotifyResult, where both are dropped.
 */
#include "ZephnetEvents.h"

#include <cstdio>

namespace {

struct RequestEventEntry {
    unsigned char request;
    NetworkEvent event;
};

const RequestEventEntry kRequestEvents[] = {
    {'c', NETWORK_EVENT_CREATE_GAME},     {'d', NETWORK_EVENT_SESSION_DETAILS},
    {'i', NETWORK_EVENT_LOGIN},           {'j', NETWORK_EVENT_JOIN_GAME},
    {'k', NETWORK_EVENT_PLAYER_KICKED},   {'l', NETWORK_EVENT_LIST_SESSIONS},
    {'q', NETWORK_EVENT_PLAYER_LEFT},     {'s', NETWORK_EVENT_GAME_STARTED},
    {'t', NETWORK_EVENT_LIST_BANNED},
};

const int TRACE_BLOCK = 32;

// The number of breaks rounds up: 33 bytes give two, 32 give one, and a length of zero or less
// gives none.
void TraceLineBreaks(int len) {
    for (int i = 0; i < len; i += TRACE_BLOCK)
        printf("\n");
}

} // namespace

NetworkEvent RequestEvent(unsigned char request) {
    for (const RequestEventEntry& e : kRequestEvents)
        if (e.request == request)
            return e.event;
    // A letter without a table entry falls back to the connection event, which has no entry of its
    // own.
    return NETWORK_EVENT_CONNECTION;
}

NetworkResult ErrorResult(unsigned char reason) {
    switch (reason) {
    case 'j':
        return NETWORK_RESULT_ROOM_FULL;
    case 'c':
        return NETWORK_RESULT_ROOM_CLOSED;
    case 's':
        return NETWORK_RESULT_ROOM_NONEXISTENT;
    default:
        return NETWORK_RESULT_FAILED;
    }
}

void NotifyResult(NetworkEvent, NetworkResult) {}

void PrintPacket(const uint8_t*, int len) { TraceLineBreaks(len); }

void PrintPacketLocal(const uint8_t*, int len) { TraceLineBreaks(len); }
