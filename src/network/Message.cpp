#include "Message.h"

#include <cassert>

Message::Message(bool send) : m_send(send), m_len(send ? CAPACITY : 0), m_offset(send ? 1 : 0) {}

void Message::setByte(unsigned char v) {
    assert(m_send && "m_send");
    if (m_offset + 1 > m_len)
        return;
    m_buffer[m_offset++] = v;
}

void Message::setInt(unsigned int v) {
    assert(m_send && "m_send");
    if (m_offset + 4 > m_len)
        return;
    for (int i = 0; i < 4; i++)
        m_buffer[m_offset++] = (unsigned char)(v >> (8 * i));
}
