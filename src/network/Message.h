// Placeholder game message: a length byte, then little-endian fields. Only the
// writers the shell uses; the full message comes with the match engine.
#pragma once

class Message {
public:
    static constexpr int CAPACITY = 255;

    explicit Message(bool send);

    void setByte(unsigned char v);
    void setInt(unsigned int v);
    void setHeader() { m_buffer[0] = (unsigned char)m_offset; }
    const unsigned char* data() const { return m_buffer; }
    int length() const { return m_send ? m_offset : m_len; }

private:
    bool m_send;
    int m_len;
    int m_offset;
    unsigned char m_buffer[CAPACITY] = {};
};
