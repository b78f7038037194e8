/*
 * Encodes and decodes one game message in a fixed buffer with a single cursor, m_offset. While
 * sending, m_len is the capacity and the setters push the cursor on, so it doubles as the length
 * so far, which setHeader stores in byte 0. While receiving, m_len is the number of bytes that
 * arrived. Fields carry no tags, so the getters must run in the order the setters did.
 */
#include "Message.h"

#include <cassert>
#include <cstring>

#include "NetLog.h"

// A sender starts at offset 1 because byte 0 is kept for the length. A receiver starts with m_len
// 0, so getByte, getShort and getInt are refused until data is loaded.
Message::Message(bool send)
    : m_send(send), m_len(send ? CAPACITY : 0), m_offset(send ? 1 : 0), m_buffer(), m_fromID(-1), _next(nullptr),
      m_readFailed(false) {}

void Message::resetRead() {
    m_offset = 1;
    m_readFailed = false;
}

void Message::setHeader() {
    assert(m_send && "m_send");
    // The cursor never passes CAPACITY, so the cast loses nothing: a message holding one setInt
    // stores 5.
    m_buffer[0] = (unsigned char)m_offset;
}

bool Message::setMessageBody(const char* body, int len) {
    if (!body || len < 0 || len > CAPACITY - 1)
        return false;
    memcpy(m_buffer + 1, body, len);
    // Both end behind the body (10 bytes give 11), so resetRead has to run before the fields can
    // be read.
    m_offset = m_len = len + 1;
    return true;
}

bool Message::setData(const char* image, int len) {
    if (!image || len < 0 || len > CAPACITY)
        return false;
    memcpy(m_buffer, image, len);
    // The cursor stands on the length byte itself; resetRead moves it to the first field.
    m_offset = 0;
    m_len = len;
    return true;
}

void Message::setReceived(int len) {
    assert(len >= 0 && len <= CAPACITY);
    // The getters assert receive mode, and this message may have been built for sending.
    m_send = false;
    m_len = len;
    resetRead();
}

void Message::setByte(unsigned char value) {
    assert(m_send && "m_send");
    if (!fits(1)) {
        GS_ERR("[ERROR] in setByte, offset %d, len %d", m_offset, m_len);
        return;
    }
    m_buffer[m_offset++] = value;
}

void Message::setShort(unsigned short value) {
    assert(m_send && "m_send");
    if (!fits(2)) {
        GS_ERR("[ERROR] in setShort, offset %d, len %d", m_offset, m_len);
        return;
    }
    m_buffer[m_offset++] = (unsigned char)value;
    m_buffer[m_offset++] = (unsigned char)(value >> 8);
}

void Message::setInt(unsigned int value) {
    assert(m_send && "m_send");
    if (!fits(4)) {
        GS_ERR("[ERROR] in setInt, offset %d, len %d", m_offset, m_len);
        return;
    }
    for (int i = 0; i < 4; i++)
        m_buffer[m_offset++] = (unsigned char)(value >> (8 * i));
}

// The string test is one byte stricter than the fixed-width ones, as the peers
// expect: after a string a message is at most 254 bytes long.
void Message::setString(const char* text, int len) {
    assert(m_send && "m_send");
    if (!text)
        text = "";
    if (len == -1)
        len = (int)strnlen(text, CAPACITY);
    // In a new message the right side is 255 - 1 - 1 = 253, so the longest first string has 252
    // bytes and ends at offset 254.
    if (len < 0 || !(len < m_len - m_offset - 1)) {
        GS_ERR("[ERROR] in setString, length of string %d over than buffer %d", len, m_len - m_offset - 1);
        return;
    }
    setByte((unsigned char)len);
    // A bounded copy: a text shorter than len is padded with zero bytes.
    int n = (int)strnlen(text, len);
    memcpy(m_buffer + m_offset, text, n);
    memset(m_buffer + m_offset + n, 0, len - n);
    m_offset += len;
}

bool Message::refuseRead(const char* what) {
    GS_ERR("[ERROR] in %s, offset %d, len %d", what, m_offset, m_len);
    // The cursor stays put, so a narrower read may still succeed afterwards; only this flag
    // records the refusal.
    m_readFailed = true;
    return false;
}

unsigned char Message::getByte() {
    assert(!m_send && "!m_send");
    if (!fits(1))
        return refuseRead("getByte");
    return m_buffer[m_offset++];
}

unsigned short Message::getShort() {
    assert(!m_send && "!m_send");
    if (!fits(2))
        return refuseRead("getShort");
    unsigned short v = (unsigned short)(m_buffer[m_offset] | m_buffer[m_offset + 1] << 8);
    m_offset += 2;
    return v;
}

unsigned int Message::getInt() {
    assert(!m_send && "!m_send");
    if (!fits(4))
        return refuseRead("getInt");
    unsigned int v = 0;
    // Widened before the shift, because a byte of 0x80 or more shifted by 24 would overflow a
    // signed int.
    for (int i = 0; i < 4; i++)
        v |= (unsigned int)m_buffer[m_offset + i] << (8 * i);
    m_offset += 4;
    return v;
}

// A text is refused when the buffer cannot hold it with its terminator or
// when its declared length runs past the received bytes; nothing beyond the
// message is ever copied.
char* Message::getString(char* buf, int& size) {
    assert(!m_send && "!m_send");
    if (!buf) {
        GS_ERR("[ERROR] in getString, the buffer is NULL");
        m_readFailed = true;
        return nullptr;
    }
    int n = getByte();
    if (!(size > n)) {
        GS_ERR("[ERROR] in getString, the length of buffer %d is shorter than the string %d", size, n);
        m_readFailed = true;
        return nullptr;
    }
    if (!fits(n)) {
        refuseRead("getString");
        return nullptr;
    }
    memcpy(buf, m_buffer + m_offset, n);
    buf[n] = '\0';
    m_offset += n;
    return buf;
}
