#include "GameLink.h"

#include <cassert>

namespace {

// The game draws its handshake number from 1000 to 9998.
const int CHALLENGE_MIN = 1000;
const int CHALLENGE_MAX = 9998;

int ReadInt(const unsigned char* p) {
    return int((unsigned(p[0]) << 24) | (unsigned(p[1]) << 16) | (unsigned(p[2]) << 8) | unsigned(p[3]));
}

}  // namespace

void AppendFrame(std::string& out, const std::string& body) {
    assert(body.size() <= 255);
    out += char(body.size());
    out += body;
}

bool GameLink::Receive(const unsigned char* data, size_t len, ServiceStore& store, std::string& out) {
    for (size_t i = 0; i < len; ++i) {
        mBuffer[miBuffered++] = data[i];
        if (miBuffered < 1 + int(mBuffer[0]))
            continue;
        int bodyLen = mBuffer[0];
        miBuffered = 0;
        if (!HandleFrame(mBuffer + 1, bodyLen, store, out))
            return false;
    }
    return true;
}

bool GameLink::HandleFrame(const unsigned char* body, int len, ServiceStore& store, std::string& out) {
    if (len >= 1 && body[0] == 's') {
        ++muHeard;
        return HandleConnection(body, len, out);
    }
    if (len < 2 || body[0] != 'g')
        return true;  // nothing the service knows: ignored
    ++muHeard;
    if (!mbEstablished) {
        AppendFrame(out, "se");
        return false;
    }
    if (body[1] == 'a')
        AppendFrame(out, "ga");
    else if (body[1] == 'g' && mpBoard && IsLoggedIn())
        mpBoard->Relay(miId, body, len);
    else if (body[1] == 'r' && len >= 3)
        HandleRequest(body, len, store, out);
    return true;
}

// "s w" names the number, "s r" repeats it; anything else ends the link.
bool GameLink::HandleConnection(const unsigned char* body, int len, std::string& out) {
    int value = len == 6 ? ReadInt(body + 2) : 0;
    bool inRange = value >= CHALLENGE_MIN && value <= CHALLENGE_MAX;
    if (len == 6 && body[1] == 'w' && inRange && !mbEstablished) {
        miChallenge = value;
        return true;
    }
    if (len == 6 && body[1] == 'r' && inRange && value == miChallenge && !mbEstablished) {
        mbEstablished = true;
        AppendFrame(out, "ss");
        return true;
    }
    AppendFrame(out, len >= 2 && body[1] == 'x' ? "sx" : "se");
    return false;
}

// The login ("g r i", the user id as a string, then an integer), for an
// account with a live web session; the room requests of a logged-in link go
// to the board, all else is refused.
void GameLink::HandleRequest(const unsigned char* body, int len, ServiceStore& store, std::string& out) {
    std::string reply = "gr";
    reply += char(body[2]);
    if (body[2] != 'i' && mpBoard && IsLoggedIn()) {
        mpBoard->Request(miId, msNickname, body, len);
        return;
    }
    if (body[2] != 'i') {
        AppendFrame(out, reply + "eu");
        return;
    }
    int idLen = len >= 4 ? body[3] : 0;
    std::string nickname, uid;
    if (idLen > 0 && 4 + idLen + 4 <= len)
        uid.assign(reinterpret_cast<const char*>(body + 4), size_t(idLen));
    if (!uid.empty() && store.NicknameOf(uid, nickname) && store.ActInSession(uid)) {
        msNickname = nickname;
        msUid = uid;
        AppendFrame(out, reply + "s");
    } else {
        AppendFrame(out, reply + "eu");
    }
}
