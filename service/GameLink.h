// One game's link to the service's game server: frames of a length byte and a
// body, the connect handshake ("s w" and "s r" with the same number, answered
// by "s s"), the login by user id ("g r i") and the keep-alive echo ("g a").
// Once logged in, a link bound to the room board hands it its room requests
// and relays.
#pragma once

#include <string>

#include "ServiceStore.h"
#include "RoomBoard.h"

class GameLink {
public:
    // Takes bytes read from the game; the frames to send back are appended to
    // out. False when the link must be closed (after sending out).
    bool Receive(const unsigned char* data, size_t len, ServiceStore& store, std::string& out);
    // Frames of a kind the service knows, taken so far: what keeps a link
    // alive (an empty or unknown frame does not).
    unsigned FramesHeard() const { return muHeard; }

    // Room requests and relays go to board as the link with this id; an
    // unbound link refuses them.
    void Bind(RoomBoard* board, int id) {
        mpBoard = board;
        miId = id;
    }

    bool IsEstablished() const { return mbEstablished; }
    bool IsLoggedIn() const { return !msNickname.empty(); }
    // The account a logged-in link plays for.
    const std::string& Uid() const { return msUid; }

private:
    bool HandleFrame(const unsigned char* body, int len, ServiceStore& store, std::string& out);
    bool HandleConnection(const unsigned char* body, int len, std::string& out);
    void HandleRequest(const unsigned char* body, int len, ServiceStore& store, std::string& out);

    unsigned char mBuffer[256] = {};
    int miBuffered = 0;
    int miChallenge = 0;
    bool mbEstablished = false;
    std::string msNickname;
    std::string msUid;
    RoomBoard* mpBoard = nullptr;
    int miId = -1;
    unsigned muHeard = 0;
};

// Appends one frame (length byte and body, at most 255 bytes) to out.
void AppendFrame(std::string& out, const std::string& body);
