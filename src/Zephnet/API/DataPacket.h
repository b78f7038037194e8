// The online service's packet: a fixed body with a cursor and a length.
// Game-server bodies are opcode letters, big-endian integers and
// length-prefixed strings; web replies are "|"-separated text fields. Every
// reader stays inside the valid bytes and inside the caller's destination.
#pragma once

#include <cstdint>

class DataPacket {
public:
    static const int BODY_SIZE = 25600;
    static const uint8_t SEPARATOR = '|';

    DataPacket();
    DataPacket(const DataPacket& other);
    DataPacket& operator=(const DataPacket&) = delete;

    // Building: the length becomes the cursor, the cursor goes back to 0.
    void packMessage();
    int getMessageLen() const { return messagelen; }
    const uint8_t* getMessageBody() const { return messagebody; }
    void setMessageBody(const uint8_t* bytes, int len);
    // A block whose first byte is the count of bytes behind it.
    void setMessageBody(const uint8_t* framed);
    DataPacket* getNextPacket() const { return nextPacket; }
    void setNextPacket(DataPacket* next) { nextPacket = next; }
    bool IsCritical() const { return mbIsCritical; }
    uint32_t GetID() const { return miID; }

    bool addByte(uint8_t value);
    bool addInt(int value);
    // A string of 1..255 bytes, written after its length byte.
    bool addString(const uint8_t* bytes, uint8_t len);
    bool addIntToString(int value);

    // Binary fields. getByte also skips a separator right behind the byte.
    bool getByte(uint8_t& out);
    bool getInt(int& out);
    bool getClientHackedInt(int& out);
    // len takes part in the bounds test on entry (callers set it to 0). On
    // success out is a new terminated copy (released with delete[]).
    bool getString(const uint8_t*& out, uint8_t& len);
    // Refuses, reading nothing, a string that does not fit bufLen bytes with
    // its terminator.
    bool getStringNoAlloc(char* buf, uint8_t bufLen);

    // Text fields of a web reply. The field and its separator are consumed;
    // out gets at most outSize - 1 bytes of it and a terminator.
    bool getString(char* out, int outSize);
    // A longer field than 9 characters counts by its first 9.
    bool getIntFromString(int& out);
    bool isDoubleX() const;
    void seekDoubleX() { currentpos++; }

private:
    bool readInt(int& out, bool bigEndian);
    // End of the text field that starts at the cursor.
    int fieldEnd() const;

    uint8_t messagebody[BODY_SIZE];
    int currentpos = 0;
    int messagelen = 0;
    DataPacket* nextPacket = nullptr;
    bool mbIsCritical = false;
    uint32_t miID = 0;
};
