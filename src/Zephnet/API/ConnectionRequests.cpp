// The requests of the game-server link: opcode letters, then big-endian
// integers, single bytes and length-prefixed strings. A request whose body
// would not fit one frame (255 bytes) is refused, never sent cut.
#include <cstring>

#include "Connection.h"
#include "DataPacket.h"
#include "CResFile.h"

namespace {

// A string field: a length byte and 1 to 255 bytes.
bool AddBytes(DataPacket& packet, const unsigned char* bytes, int n) {
    // The range is tested on the int, before the cast to the length byte, because a length of 256
    // would become 0 there.
    if (!bytes || n <= 0 || n > Connection::MAX_BODY)
        return false;
    return packet.addString(bytes, (unsigned char)n);
}

bool AddText(DataPacket& packet, const char* text) {
    // Null text counts as length 0, which AddBytes refuses like an empty string. The upper limit
    // is compared as size_t first, so a huge length never reaches the narrowing to int.
    size_t n = text ? strlen(text) : 0;
    return n <= size_t(Connection::MAX_BODY) && AddBytes(packet, reinterpret_cast<const unsigned char*>(text), int(n));
}

void AddLetters(DataPacket& packet, const char* letters) {
    // The letters go in bare, with neither a length byte nor a terminator.
    for (const char* p = letters; *p; ++p)
        packet.addByte((unsigned char)*p);
}

// A packet that starts with the letters; the caller adds the fields.
DataPacket* NewRequest(const char* letters) {
    // The packet belongs to the caller until it goes to SendRequest; a caller that gives up
    // earlier must delete it.
    DataPacket* packet = new DataPacket();
    AddLetters(*packet, letters);
    return packet;
}

}  // namespace

// Frames the packet's body; with retry set it also becomes the retry copy.
bool Connection::SendRequest(DataPacket* packet, bool retry) {
    // Packing comes first because the add methods move only the cursor: until then getMessageLen()
    // would still give 0 and the size test would pass anything.
    packet->packMessage();
    // Fields that are each short enough can still be too long together: "grc" with a 200-byte name
    // and 100 bytes of data makes 3 + 201 + 101 = 305 bytes. The refused packet is deleted here,
    // so callers must not touch a packet after this call, whatever it returns.
    if (packet->getMessageLen() > MAX_BODY) {
        delete packet;
        return false;
    }
    if (retry)
        saveRetryData(packet);
    addOutgoingPacket(packet);
    return true;
}

bool Connection::SendLetters(const char* letters, bool retry) { return SendRequest(NewRequest(letters), retry); }

// Opcode plus one name, kept for retry. With three letters and the length byte, the longest name
// that passes is 251 bytes; 252 to 255 pass AddText but are refused by SendRequest.
bool Connection::SendNamed(const char* letters, const char* name) {
    DataPacket* packet = NewRequest(letters);
    if (!AddText(*packet, name)) {
        delete packet;
        return false;
    }
    return SendRequest(packet, true);
}

bool Connection::sendEstablishConnectionPackage() {
    // Drawn once, because both packets must carry the same number.
    int r = GetSystemRandom(9999, 1000);
    DataPacket* first = NewRequest("sw");
    first->addInt(r);
    DataPacket* second = NewRequest("sr");
    second->addInt(r);
    bool sent = SendRequest(first, false);
    // SendRequest stands left of && so that the second packet is always handed over; the other way
    // round, a refused first packet would skip the call and leave the second one without an owner.
    sent = SendRequest(second, false) && sent;
    time_of_last_request = int(GetMicroseconds());
    return sent;
}

bool Connection::sendFinishConnectionPackage() { return SendLetters("sx", false); }

// The user id is the login's credential; the nickname is not sent.
bool Connection::sendLoginPackage(const char* nickname, const char* uid) {
    DataPacket* packet = NewRequest("gri");
    // The letters, length byte and trailing integer take 8 bytes, which leaves at most 247 for the
    // uid.
    if (!AddText(*packet, uid)) {
        delete packet;
        return false;
    }
    packet->addInt(0);
    return SendRequest(packet, true);
}

bool Connection::sendCreateSessionPackage(const char* name, const unsigned char* data, int size) {
    static const unsigned char blank[] = {' '};
    DataPacket* packet = NewRequest("grc");
    // Null data is replaced by one blank because AddBytes refuses an empty field. Data that is
    // given with a size of 0 is still refused, as is a null or empty name.
    bool ok = AddText(*packet, name) && (data ? AddBytes(*packet, data, size) : AddBytes(*packet, blank, 1));
    if (!ok) {
        delete packet;
        return false;
    }
    return SendRequest(packet, true);
}

bool Connection::sendJoinSessionPackage(const char* name) { return SendNamed("grj", name); }

bool Connection::sendListSessionsPackage(unsigned char count, int index) {
    DataPacket* packet = NewRequest("grl");
    // Fixed-size fields need no check: 3 letters, 1 byte and 4 integer bytes make 8, far below the
    // frame limit.
    packet->addByte(count);
    packet->addInt(index);
    return SendRequest(packet, true);
}

bool Connection::sendGetSessionDetailsPackage(const char* name) { return SendNamed("grd", name); }
bool Connection::sendLeaveSessionPackage() { return SendLetters("grq", true); }
bool Connection::sendStartGamePackage() { return SendLetters("grs", true); }
bool Connection::sendFinishGamePackage() { return SendLetters("grf", true); }
bool Connection::sendKickOutPlayerPackage(const char* name) { return SendNamed("grk", name); }

bool Connection::sendListBlocksPackage(int start, int count) {
    DataPacket* packet = NewRequest("grt");
    packet->addInt(start);
    packet->addInt(count);
    return SendRequest(packet, true);
}

bool Connection::sendUpdateSessionPackage(int AIs, const unsigned char* data, int size) {
    DataPacket* packet = NewRequest("grU");
    // One AI gives 3 and four give 0. AIs has to lie between 0 and 4, since the cast to a byte
    // would turn 5 into 255.
    packet->addByte((unsigned char)(4 - AIs));
    if (!AddBytes(*packet, data, size)) {
        delete packet;
        return false;
    }
    return SendRequest(packet, true);
}

bool Connection::sendPostScorePackage(int score) {
    DataPacket* packet = NewRequest("grp");
    packet->addInt(score);
    return SendRequest(packet, true);
}

bool Connection::sendGetRankingPackage(int start, int count) {
    DataPacket* packet = NewRequest("grr");
    packet->addInt(start);
    packet->addInt(count);
    return SendRequest(packet, true);
}

bool Connection::sendGetScoreAndRanking() { return SendLetters("gro", true); }
bool Connection::sendGetQuickGame() { return SendLetters("gru", true); }
bool Connection::sendGetPlayerInfoPackage(const char* name) { return SendNamed("grw", name); }

bool Connection::sendBlockPlayerPackage(unsigned char state, const char* nickname) {
    DataPacket* packet = NewRequest("grb");
    // The state byte goes before the name, so its position does not depend on the name's length.
    packet->addByte(state);
    if (!AddText(*packet, nickname)) {
        delete packet;
        return false;
    }
    return SendRequest(packet, true);
}
