// Message framing and field encodings at their boundaries.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Message.h"

namespace {
// A send-mode message with n bytes built (length byte included).
Message Built(int n) {
    Message m(true);
    // The length byte counts from the start, so Built(251) adds 250 fillers. n must be a length
    // setByte can reach, as nothing else ends the loop.
    while (m.length() < n)
        m.setByte(0xAB);
    return m;
}

// The bytes of a sent message, read back as a receiver would.
Message Received(Message sent) {
    // sent is a copy, so writing the length into its first byte leaves the caller's message as it
    // was.
    sent.setHeader();
    Message in(false);
    EXPECT_TRUE(in.setData(reinterpret_cast<const char*>(sent.data()), sent.length()));
    in.resetRead();
    return in;
}
}  // namespace

TEST(Message, CodeOnlyMessageIsFiveBytes) {
    Message m(true);
    m.setInt(2109);
    m.setHeader();
    EXPECT_EQ(m.length(), 5);
    EXPECT_EQ(m.data()[0], 5);
    Message in = Received(m);
    EXPECT_EQ(in.getInt(), 2109u);
}

TEST(Message, WritesAtTheEndOfTheBuffer) {
    struct Case {
        int built;
        const char* op;  // "int", "str1" (one-character string), "byte2"
        int lengthAfter;
    };
    // Ints and single bytes may fill the message up to 255: 251 + 4 passes, 252 + 4 does not. A
    // one-character string takes two bytes, its length and the letter, yet must end by 254: 252 +
    // 2 passes, 253 + 2 is refused.
    const Case cases[] = {
        {251, "int", 255}, {252, "int", 252},  {253, "str1", 253},
        {252, "str1", 254}, {253, "byte2", 255}, {254, "str1", 254},
    };
    for (const Case& c : cases) {
        Message m = Built(c.built);
        unsigned char before[Message::CAPACITY];
        memcpy(before, m.data(), sizeof(before));
        if (!strcmp(c.op, "int"))
            m.setInt(0x01020304);
        else if (!strcmp(c.op, "str1"))
            m.setString("x");
        else {
            m.setByte(1);
            m.setByte(2);
        }
        EXPECT_EQ(m.length(), c.lengthAfter) << c.built << " " << c.op;
        // An unchanged length marks a refused write. The whole buffer is compared because a
        // string's length byte written at 254 without its letter could spoil the content and still
        // leave the length alone.
        if (c.lengthAfter == c.built) {
            EXPECT_EQ(memcmp(before, m.data(), sizeof(before)), 0) << "a refused write changed the content";
        }
    }
}

TEST(Message, StringsAndNamesRoundTrip) {
    // 31 letters and the terminator just fill the 32-byte buffer; 32 letters are one too many.
    const std::string name31(31, 'n'), name32(32, 'm');
    Message m(true);
    m.setString("");
    m.setString(name31.c_str());
    m.setString(name32.c_str());
    m.setByte(0x5A);
    Message in = Received(m);
    char buf[32];
    int size = 1;
    char tiny[1] = {'?'};
    ASSERT_NE(in.getString(tiny, size), nullptr);
    EXPECT_EQ(tiny[0], '\0');
    size = 32;
    ASSERT_NE(in.getString(buf, size), nullptr);
    EXPECT_EQ(std::string(buf), name31);
    memset(buf, '#', sizeof(buf));
    EXPECT_EQ(in.getString(buf, size), nullptr);
    EXPECT_EQ(buf[0], '#') << "a refused string must leave the buffer alone";
    // The length byte is consumed, the text is not: the next byte is its first letter.
    EXPECT_EQ(in.getByte(), 'm');
    EXPECT_TRUE(in.readFailed());
}

TEST(Message, NegativeIntsTravelAsTwosComplement) {
    Message m(true);
    m.setInt((unsigned)-1);
    Message in = Received(m);
    unsigned int raw = in.getInt();
    EXPECT_EQ(raw, 0xFFFFFFFFu);
    EXPECT_EQ((int)raw, -1);
}

TEST(Message, ShortReadsLeaveThePositionAndReadZero) {
    Message m(true);
    m.setByte(7);
    m.setByte(8);
    m.setByte(9);
    Message in = Received(m);
    // Three bytes are left and an int needs four, so it reads 0 and consumes nothing. The short
    // then still finds 7 and 8, low byte first.
    EXPECT_EQ(in.getInt(), 0u);
    EXPECT_EQ(in.getShort(), 0x0807);
    EXPECT_EQ(in.getByte(), 9);
    EXPECT_EQ(in.getByte(), 0);
    char buf[8] = "old";
    int size = 8;
    // Past the end the length reads 0: an empty text.
    ASSERT_NE(in.getString(buf, size), nullptr);
    EXPECT_STREQ(buf, "");
}

// A declared text length that runs past the received bytes is refused: no
// byte from behind the message reaches the caller.
TEST(Message, StringRunningPastTheReceivedLengthIsRefused) {
    unsigned char image[Message::CAPACITY];
    memset(image, 'S', sizeof(image));  // stale bytes behind the message
    image[0] = 8;
    image[1] = image[2] = image[3] = image[4] = 0;
    image[5] = 20;  // the text claims 20 bytes, 2 arrived
    image[6] = 'a';
    image[7] = 'b';
    Message in(false);
    ASSERT_TRUE(in.setData(reinterpret_cast<const char*>(image), sizeof(image)));
    // The 8 received bytes are the length byte, four for the int, the text's length and two
    // letters; the text would need 6 + 20 = 26. buf could hold 20 letters, so the refusal must
    // come from the received length.
    in.setReceived(8);
    in.getInt();
    char buf[64];
    memset(buf, 0, sizeof(buf));
    int size = sizeof(buf);
    EXPECT_EQ(in.getString(buf, size), nullptr);
    EXPECT_EQ(buf[0], 0);
    EXPECT_TRUE(in.readFailed());
}

TEST(Message, RawCopiesRefuseOversizeInput) {
    char big[400];
    memset(big, 1, sizeof(big));
    struct Case {
        bool body;
        int len;
        bool accepted;
    };
    // A whole message may have 255 bytes. A body gets the length byte added in front, so it may
    // have 254; a refused copy leaves the message empty.
    const Case cases[] = {{true, 254, true}, {true, 255, false}, {true, -1, false},
                          {false, 255, true}, {false, 256, false}, {false, -3, false}};
    for (const Case& c : cases) {
        Message m(false);
        bool ok = c.body ? m.setMessageBody(big, c.len) : m.setData(big, c.len);
        EXPECT_EQ(ok, c.accepted) << c.body << " " << c.len;
        if (ok)
            EXPECT_EQ(m.length(), c.body ? c.len + 1 : c.len);
        else
            EXPECT_EQ(m.length(), 0);
    }
}

TEST(Message, BodyWithoutLengthByteReadsFromTheFirstField) {
    const char body[] = {0x34, 0x08, 0, 0, 3};
    Message m(false);
    ASSERT_TRUE(m.setMessageBody(body, sizeof(body)));
    m.resetRead();
    // The low byte comes first: 0x34 + 0x08 * 256 = 52 + 2048 = 2100.
    EXPECT_EQ(m.getInt(), 2100u);
    EXPECT_EQ(m.getByte(), 3);
    EXPECT_EQ(m.getByte(), 0);
}

// EXPECT_DEATH runs the call in a child process and matches its error output, so a death that does
// not mention m_send fails the test too.
TEST(MessageDeathTest, WrongModeIsAProgrammingError) {
    Message sending(true);
    EXPECT_DEATH(sending.getByte(), "m_send");
    Message receiving(false);
    EXPECT_DEATH(receiving.setInt(1), "m_send");
    EXPECT_DEATH(receiving.setHeader(), "m_send");
}
