/*
 * Writes and reads the fields of one packet body through a single cursor. While a packet is built
 * the cursor counts the bytes written; packMessage turns that count into the length and rewinds,
 * and setMessageBody leaves a received body in the same state. The readers then move the cursor
 * forward and test it against the length, so packing must come between adding and reading. Binary
 * readers take fixed sizes or a length byte, while text readers look for the end of the field.
 */
#include "DataPacket.h"

#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <cstring>

DataPacket::DataPacket() : messagebody{} {}

// Copies only the valid bytes, so the source must be packed first; an unpacked one gives an empty
// copy. The cursor and next link take their defaults, which makes the copy readable from the start
// and part of no list.
DataPacket::DataPacket(const DataPacket& other)
    : messagebody{}, messagelen(other.messagelen), mbIsCritical(other.mbIsCritical), miID(other.miID) {
    memcpy(messagebody, other.messagebody, size_t(messagelen));
}

// Call it once per build: a second call would take the rewound cursor as the length and leave 0.
void DataPacket::packMessage() {
    messagelen = currentpos;
    currentpos = 0;
}

void DataPacket::setMessageBody(const uint8_t* bytes, int len) {
    // Only the asserts check the range, so the caller must bring a length from 0 to BODY_SIZE.
    assert(len >= 0 && "body_len <= sizeof(messagebody)");
    assert(len <= int(sizeof(messagebody)) && "body_len <= sizeof(messagebody)");
    memcpy(messagebody, bytes, size_t(len));
    messagelen = len;
    currentpos = 0;
}

void DataPacket::setMessageBody(const uint8_t* framed) {
    if (framed != nullptr)
        setMessageBody(framed + 1, framed[0]);
}

bool DataPacket::addByte(uint8_t value) {
    assert(currentpos < BODY_SIZE && "Exceeded packet size");
    messagebody[currentpos++] = value;
    return true;
}

bool DataPacket::addInt(int value) {
    // Either all four bytes fit or none is written. 1000 is stored as 0, 0, 3, 232.
    if (currentpos > BODY_SIZE - 4)
        return false;
    uint32_t bits = uint32_t(value);
    for (int shift = 24; shift >= 0; shift -= 8)
        messagebody[currentpos++] = uint8_t(bits >> shift);
    return true;
}

bool DataPacket::addString(const uint8_t* bytes, uint8_t len) {
    // The field takes len + 1 bytes, so the last possible start is BODY_SIZE - len - 1.
    if (bytes == nullptr || len == 0 || currentpos >= BODY_SIZE - len)
        return false;
    messagebody[currentpos++] = len;
    memcpy(messagebody + currentpos, bytes, len);
    currentpos += len;
    return true;
}

bool DataPacket::addIntToString(int value) {
    // Room for the longest int, "-2147483648", with its terminator.
    char text[12];
    int len = snprintf(text, sizeof(text), "%d", value);
    return addString(reinterpret_cast<const uint8_t*>(text), uint8_t(len));
}

bool DataPacket::getByte(uint8_t& out) {
    out = 0;
    if (currentpos >= messagelen)
        return false;
    out = messagebody[currentpos++];
    // In "f|11|r|t|" this reads 'f' and leaves the cursor on "11".
    if (currentpos < messagelen && messagebody[currentpos] == SEPARATOR)
        currentpos++;
    return true;
}

bool DataPacket::getInt(int& out) {
    return readInt(out, true);
}

// Takes the lowest byte first: 232, 3, 0, 0 gives 1000.
bool DataPacket::getClientHackedInt(int& out) {
    return readInt(out, false);
}

bool DataPacket::readInt(int& out, bool bigEndian) {
    out = 0;
    if (currentpos >= messagelen - 3)
        return false;
    uint32_t bits = 0;
    for (int i = 0; i < 4; i++)
        bits |= uint32_t(messagebody[currentpos++]) << (bigEndian ? 24 - 8 * i : 8 * i);
    out = int(bits);
    return true;
}

bool DataPacket::getString(const uint8_t*& out, uint8_t& len) {
    out = nullptr;
    if (currentpos >= messagelen - len)
        return false;
    uint8_t n = messagebody[currentpos];
    // The string must lie inside the valid bytes; a cut one is not read.
    if (n > messagelen - currentpos - 1) {
        len = 0;
        return false;
    }
    currentpos++;
    len = n;
    // An empty string returns false too, but its length byte has been consumed and the next field
    // can be read.
    if (n == 0)
        return false;
    uint8_t* copy = new uint8_t[n + 1];
    memcpy(copy, messagebody + currentpos, n);
    copy[n] = 0;
    currentpos += n;
    out = copy;
    return true;
}

bool DataPacket::getStringNoAlloc(char* buf, uint8_t bufLen) {
    if (bufLen > 0)
        buf[0] = '\0';
    if (currentpos >= messagelen)
        return false;
    uint8_t n = messagebody[currentpos];
    // n equal to bufLen is refused because the terminator needs a byte: a buffer of 16 takes at
    // most 15. A bufLen of 0 refuses everything.
    if (n >= bufLen || n > messagelen - currentpos - 1)
        return false;
    currentpos++;
    if (n == 0)
        return false;
    memcpy(buf, messagebody + currentpos, n);
    buf[n] = '\0';
    currentpos += n;
    return true;
}

int DataPacket::fieldEnd() const {
    int end = currentpos;
    while (end < messagelen && messagebody[end] != SEPARATOR && messagebody[end] != 0)
        end++;
    return end;
}

bool DataPacket::getString(char* out, int outSize) {
    if (currentpos >= messagelen)
        return false;
    int end = fieldEnd();
    // A null out skips the field. A field too long for out is cut, yet consumed whole.
    if (out != nullptr && outSize > 0) {
        int copied = end - currentpos < outSize - 1 ? end - currentpos : outSize - 1;
        memcpy(out, messagebody + currentpos, size_t(copied));
        out[copied] = '\0';
    }
    currentpos = end < messagelen ? end + 1 : end;
    return true;
}

bool DataPacket::getIntFromString(int& out) {
    out = 0;
    if (currentpos >= messagelen)
        return false;
    int end = fieldEnd();
    // An empty field therefore reads as 0, and nine digits at most keep atoi within the range of
    // int.
    char digits[10] = "0";
    int len = end - currentpos < 9 ? end - currentpos : 9;
    if (len > 0) {
        memcpy(digits, messagebody + currentpos, size_t(len));
        digits[len] = '\0';
    }
    out = atoi(digits);
    // Unlike getString, this steps over a separator only; a zero byte stays under the cursor.
    currentpos = end < messagelen && messagebody[end] == SEPARATOR ? end + 1 : end;
    return true;
}

bool DataPacket::isDoubleX() const {
    // Fewer than two bytes left also counts as the end mark, so a loop that tests this stops at
    // the end of the body.
    if (currentpos >= messagelen - 1)
        return true;
    return messagebody[currentpos] == SEPARATOR && messagebody[currentpos + 1] == SEPARATOR;
}
