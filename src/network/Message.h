// A game message: at most 255 bytes on the wire, a length byte (this byte
// included) and then little-endian fields without padding. Built field by
// field in send mode and read back by the same sequence of reads in receive
// mode. Writes that do not fit and reads past the received length are refused
// and leave the message as it was.
#pragma once

class Message {
public:
    static constexpr int CAPACITY = 255;

    explicit Message(bool send);

    void setSend(bool send) { m_send = send; }
    bool isSend() const { return m_send; }
    void resetRead();
    unsigned char* data() { return m_buffer; }
    const unsigned char* data() const { return m_buffer; }
    int length() const { return m_send ? m_offset : m_len; }
    // Writes the length byte; the socket layer calls it before every send.
    void setHeader();
    // A body received without its length byte (len bytes), or a whole wire
    // image with its length byte. Oversize or negative lengths are refused.
    bool setMessageBody(const char* body, int len);
    bool setData(const char* image, int len);
    // A wire image of len bytes now fills the buffer: ready to be read from
    // the first field on.
    void setReceived(int len);

    void setNextPacket(Message* next) { _next = next; }
    Message* getNextPacket() const { return _next; }
    void SetFromID(int id) { m_fromID = id; }
    int GetFromID() const { return m_fromID; }

    // Writers: send mode only.
    void setByte(unsigned char value);
    void setShort(unsigned short value);
    void setInt(unsigned int value);
    // len -1 takes the length of the zero-terminated text.
    void setString(const char* text, int len = -1);

    // Readers: receive mode only; 0 (or null) past the received length.
    unsigned char getByte();
    unsigned short getShort();
    unsigned int getInt();
    // size is the capacity of buf; the text comes back zero-terminated.
    char* getString(char* buf, int& size);

    // Some read since the last resetRead was refused: the message is shorter
    // than its reader expected, or a text did not fit.
    bool readFailed() const { return m_readFailed; }
    // Bytes left behind the read position.
    int remaining() const { return m_len - m_offset; }

private:
    bool fits(int width) const { return m_offset + width <= m_len; }
    bool refuseRead(const char* what);

    bool m_send;
    int m_len;
    int m_offset;
    unsigned char m_buffer[CAPACITY];
    int m_fromID;
    Message* _next;
    bool m_readFailed;
};
