// The online packet: binary bodies, reply text fields and their bounds.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "API/DataPacket.h"

namespace {

// The length is passed along with the bytes, so a body may contain zero bytes.
std::unique_ptr<DataPacket> Holding(const std::string& bytes) {
    std::unique_ptr<DataPacket> p(new DataPacket);
    p->setMessageBody(reinterpret_cast<const uint8_t*>(bytes.data()), int(bytes.size()));
    return p;
}

std::vector<uint8_t> Body(const DataPacket& p) {
    return std::vector<uint8_t>(p.getMessageBody(), p.getMessageBody() + p.getMessageLen());
}

} // namespace

TEST(DataPacketText, ReplyReadAsByteNumberByteByte) {
    auto p = Holding("f|15|r|s|");
    uint8_t b = 0;
    int n = -1;
    EXPECT_TRUE(p->getByte(b));
    EXPECT_EQ(b, 'f');
    EXPECT_TRUE(p->getIntFromString(n));
    EXPECT_EQ(n, 15);
    EXPECT_TRUE(p->getByte(b));
    EXPECT_EQ(b, 'r');
    EXPECT_TRUE(p->getByte(b));
    EXPECT_EQ(b, 's');
    // Past the last field both getters return false and also set their output to 0, so the old
    // value does not survive.
    EXPECT_FALSE(p->getByte(b));
    EXPECT_EQ(b, 0);
    EXPECT_FALSE(p->getIntFromString(n));
    EXPECT_EQ(n, 0);
}

TEST(DataPacketText, EmptyLongAndCutFields) {
    auto p = Holding("a||1234567890123|name|tail");
    char out[8];
    int n = -1;
    EXPECT_TRUE(p->getString(out, sizeof(out)));
    EXPECT_STREQ(out, "a");
    // An empty field still counts as a field: the read succeeds with 0 and moves on to the next
    // one.
    EXPECT_TRUE(p->getIntFromString(n));
    EXPECT_EQ(n, 0);
    EXPECT_TRUE(p->getIntFromString(n)); // counted by its first nine digits
    EXPECT_EQ(n, 123456789);
    memset(out, 'Z', sizeof(out));
    // Room for two characters and the terminator. The rest of "name" is skipped with its field,
    // which is why the next read gives "tail" and not "me".
    EXPECT_TRUE(p->getString(out, 3));
    EXPECT_STREQ(out, "na");
    // The fill byte behind the three allowed ones shows that nothing was written past the given
    // size.
    EXPECT_EQ(out[3], 'Z');
    EXPECT_TRUE(p->getString(out, sizeof(out)));
    EXPECT_STREQ(out, "tail");
    strcpy(out, "kept");
    // Unlike the number and byte getters, a failed text read leaves the output as it was.
    EXPECT_FALSE(p->getString(out, sizeof(out)));
    EXPECT_STREQ(out, "kept");
}

TEST(DataPacketBinary, JoinBodyAndIntegers) {
    DataPacket p;
    p.addByte('g');
    p.addByte('r');
    p.addByte('j');
    p.addString(reinterpret_cast<const uint8_t*>("abcde"), 5);
    p.addInt(0x01020304);
    p.packMessage();
    // The text goes out behind a single length byte and without a terminator; the integer goes out
    // with its highest byte first.
    EXPECT_EQ(Body(p), (std::vector<uint8_t>{0x67, 0x72, 0x6A, 0x05, 0x61, 0x62, 0x63, 0x64, 0x65, 1, 2, 3, 4}));
    // The getters share one read position, so the three letters must be taken off before the text
    // can be read.
    uint8_t b;
    p.getByte(b);
    p.getByte(b);
    p.getByte(b);
    uint8_t len = 0;
    const uint8_t* s = nullptr;
    ASSERT_TRUE(p.getString(s, len));
    // The returned copy is zero-terminated although the body holds no terminator. The caller owns
    // it and frees it with delete[].
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(s)), "abcde");
    delete[] s;
    int value = 0;
    EXPECT_TRUE(p.getInt(value));
    EXPECT_EQ(value, 0x01020304);
    auto q = Holding(std::string("\x01\x02\x03\x04", 4));
    // Reads the same four bytes with the lowest first, the reverse of getInt.
    EXPECT_TRUE(q->getClientHackedInt(value));
    EXPECT_EQ(value, 0x04030201);
}

TEST(DataPacketBinary, ShortReadsFailWithoutMoving) {
    auto p = Holding("\x01\x02\x03");
    int value = 7;
    // Three bytes are too few for an integer. The output becomes 0 but the read position stays, so
    // the next getByte still returns the first byte.
    EXPECT_FALSE(p->getInt(value));
    EXPECT_EQ(value, 0);
    uint8_t b;
    EXPECT_TRUE(p->getByte(b));
    EXPECT_EQ(b, 1);
    // A string whose length byte claims more than the body holds is not read.
    auto cut = Holding("\x05" "abc");
    uint8_t len = 0;
    const uint8_t* s = nullptr;
    EXPECT_FALSE(cut->getString(s, len));
    EXPECT_EQ(s, nullptr);
    char buf[16];
    EXPECT_FALSE(cut->getStringNoAlloc(buf, sizeof(buf)));
    // The explicit size is needed because the literal starts with a zero byte and would otherwise
    // give an empty string.
    auto empty = Holding(std::string("\x00z", 2));
    EXPECT_FALSE(empty->getString(s, len));
    EXPECT_EQ(s, nullptr);
    EXPECT_TRUE(empty->getByte(b)); // the length byte was consumed
    EXPECT_EQ(b, 'z');
}

TEST(DataPacketBinary, StringNoAllocKeepsToItsBuffer) {
    // The literals are split because 'a' to 'd' are hex digits and would be taken into the \x04
    // escape.
    auto p = Holding("\x04" "abcd" "\x03" "xyz");
    char buf[5];
    memset(buf, 'Z', sizeof(buf));
    EXPECT_FALSE(p->getStringNoAlloc(buf, 4)); // needs 5 with the terminator
    // The refused read clears the buffer but does not move, so the next call can still fetch
    // "abcd".
    EXPECT_STREQ(buf, "");
    EXPECT_TRUE(p->getStringNoAlloc(buf, 5));
    EXPECT_STREQ(buf, "abcd");
    EXPECT_TRUE(p->getStringNoAlloc(buf, 5));
    EXPECT_STREQ(buf, "xyz");
}

TEST(DataPacketBinary, SeparatorBehindAByteIsSkipped) {
    std::string body = "g";
    // 124 is the code of '|'. Here it is meant as a length byte, but getByte drops it as the
    // separator behind 'g'. The next byte, 'x' (120), is then taken as the length, and the 123
    // bytes left are enough for it.
    body += char(124);
    body += std::string(124, 'x');
    auto p = Holding(body);
    uint8_t b;
    p->getByte(b);
    uint8_t len = 0;
    const uint8_t* s = nullptr;
    EXPECT_TRUE(p->getString(s, len));
    EXPECT_EQ(len, 'x'); // the length byte went with the opcode
    delete[] s;
}

TEST(DataPacketBinary, WritesStopAtTheCapacity) {
    const int size = DataPacket::BODY_SIZE;
    std::unique_ptr<DataPacket> p(new DataPacket);
    // Leaves exactly four bytes, so the integer fills the body to its last byte.
    for (int i = 0; i < size - 4; i++)
        p->addByte(0);
    EXPECT_TRUE(p->addInt(-1));
    p->packMessage();
    EXPECT_EQ(p->getMessageLen(), size);

    const uint8_t text[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    std::unique_ptr<DataPacket> q(new DataPacket);
    for (int i = 0; i < size - 10; i++)
        q->addByte(0);
    EXPECT_FALSE(q->addString(text, 10)); // needs 11 bytes, 10 are left
    EXPECT_FALSE(q->addString(text, 0));
    std::unique_ptr<DataPacket> r(new DataPacket);
    // Eleven bytes are left: one for the length and ten for the text.
    for (int i = 0; i < size - 11; i++)
        r->addByte(0);
    EXPECT_TRUE(r->addString(text, 10));
    std::unique_ptr<DataPacket> s(new DataPacket);
    for (int i = 0; i < size - 3; i++)
        s->addByte(0);
    EXPECT_FALSE(s->addInt(1));
}

TEST(DataPacketBinary, CopyTakesBodyLengthAndFlags) {
    auto p = Holding("abc");
    DataPacket* next = new DataPacket;
    p->setNextPacket(next);
    std::unique_ptr<DataPacket> copy(new DataPacket(*p));
    EXPECT_EQ(Body(*copy), Body(*p));
    EXPECT_EQ(copy->getNextPacket(), nullptr);
    // Linking gives the packet no ownership of its successor, so the test frees it.
    delete next;
}
