// The social layer's byte streams over memory and files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CVQLiveStream.h"
#include "SocialFixture.h"

using namespace vqlive;

namespace {

// The reads share one signature returning int, so an unsigned 32-bit value with its top bit set is
// expected as the negative int with the same bits.
struct ReadCase {
    std::vector<unsigned char> bytes;
    int (CVQLiveStream::*read)();
    int want;
};

TEST(SocialStream, NumericReadsTakeTheirByteOrderAndSign) {
    // Worked case: FF FE read big-endian is 0xFFFE, or 65534, and as a signed short 65534 - 65536
    // = -2. Little-endian it is 0xFEFF, or 65279, and signed -257.
    const ReadCase cases[] = {
        {{0xFF, 0xFE}, &CVQLiveStream::ReadShortBE, -2},
        {{0xFF, 0xFE}, &CVQLiveStream::ReadUShortBE, 0xFFFE},
        {{0xFF, 0xFE}, &CVQLiveStream::ReadShortLE, -257},
        {{0xFF, 0xFE}, &CVQLiveStream::ReadUShortLE, 0xFEFF},
        {{0x80, 0, 0, 0}, &CVQLiveStream::ReadIntLE, 128},
        {{0x80, 0, 0, 0}, &CVQLiveStream::ReadUIntLE, 128},
        {{0x80, 0, 0, 0}, &CVQLiveStream::ReadIntBE, (int)0x80000000u},
        {{0x80, 0, 0, 0}, &CVQLiveStream::ReadUIntBE, (int)0x80000000u},
        {{0x80}, &CVQLiveStream::ReadByte, -128},
        {{0x80}, &CVQLiveStream::ReadUByte, 128},
    };
    for (const ReadCase& c : cases) {
        // The cases are const, so the copy gives the stream writable bytes. It is declared before
        // the stream and so outlives it.
        std::vector<unsigned char> b = c.bytes;
        CVQLiveMemoryStream s(b.data(), (int)b.size());
        EXPECT_EQ((s.*c.read)(), c.want) << b.size() << " bytes, first " << (int)b[0];
        // A read must move the position by exactly its own width, here the whole input.
        EXPECT_EQ(s.GetPosition(), (int)b.size());
    }
}

TEST(SocialStream, WritesAndReadsBackInBothOrders) {
    CVQLiveMemoryStream s(8);
    s.WriteIntBE(0x01020304);
    EXPECT_EQ(s.GetPosition(), 4);
    EXPECT_EQ(s.GetBuffer()[0], 1);
    EXPECT_EQ(s.GetBuffer()[3], 4);
    s.WriteShortLE(0x0506);
    EXPECT_EQ(s.GetBuffer()[4], 6);
    s.SetPosition(0);
    // The big-endian write left 01 02 03 04, which read little-endian is 0x04030201: the order
    // belongs to the call, not to the stream.
    EXPECT_EQ(s.ReadIntLE(), 0x04030201);
    EXPECT_EQ(s.GetPosition(), 4);
    EXPECT_EQ(s.Skip(-2), 1);
    EXPECT_EQ(s.GetPosition(), 2);
}

TEST(SocialStream, MemoryStreamStaysInsideItsBuffer) {
    unsigned char b[3] = {1, 2, 3};
    CVQLiveMemoryStream s(b, 3);
    unsigned char out[8] = {};
    // Three of the eight bytes asked for exist. The read stops at the end, where the next read
    // then starts.
    EXPECT_EQ(s.Read(out, 8), 3);
    EXPECT_EQ(s.ReadIntLE(), 0);  // past the end reads zeros
    s.SetPosition(1);
    // From position 1 only two of the three bytes are left, so the write of 8 is cut to 2.
    EXPECT_EQ(s.Write(out, 8), 2);
    // Positions are clamped at both ends: -5 becomes 0, and skipping 100 stops at the length, 3.
    s.SetPosition(-5);
    EXPECT_EQ(s.GetPosition(), 0);
    s.Skip(100);
    EXPECT_EQ(s.GetPosition(), 3);
}

TEST(SocialStream, CloseLeavesTheCallersBuffer) {
    std::vector<unsigned char> b = {9, 8};
    {
        // The inner scope runs the destructor after Close as well, so neither may release the
        // vector's memory.
        CVQLiveMemoryStream s(b.data(), 2);
        s.Close();
        EXPECT_EQ(s.GetBuffer(), nullptr);
    }
    EXPECT_EQ(b[0], 9);
}

class SocialFileStream : public SocialFolderTest {};

TEST_F(SocialFileStream, ModesPickTheStdioMode) {
    dir.Write("f.bin", std::string("abcd"));
    CVQLiveFileStream s;
    ASSERT_TRUE(s.Open("f.bin", 1));
    EXPECT_TRUE(s.IsReadOnly());
    EXPECT_EQ(s.GetLength(), 4);
    EXPECT_EQ(s.ReadUByte(), 'a');
    EXPECT_EQ(s.GetLength(), 4);
    EXPECT_EQ(s.GetPosition(), 1);  // measuring keeps the position
    s.Close();
    EXPECT_EQ(s.GetLength(), 0);

    ASSERT_TRUE(s.Open("f.bin", 8));  // append
    EXPECT_FALSE(s.IsReadOnly());
    s.WriteByte('e');
    s.Close();
    EXPECT_EQ(dir.Read("f.bin"), "abcde");

    // 12 is 4 | 8. Reading back just "AB" shows that the five earlier bytes were truncated, not
    // appended to.
    ASSERT_TRUE(s.Open("f.bin", 12));  // the write bit wins over append
    s.WriteShortBE(0x4142);
    s.Close();
    EXPECT_EQ(dir.Read("f.bin"), "AB");

    ASSERT_TRUE(s.Open("f.bin", 0));  // no bit: read
    EXPECT_EQ(s.ReadUShortLE(), 0x4241);
}

TEST_F(SocialFileStream, SeekWithAnUnknownOriginFails) {
    dir.Write("f.bin", std::string("abcd"));
    CVQLiveRawFile f;
    ASSERT_TRUE(f.Open("f.bin", 1));
    ASSERT_TRUE(f.Seek(2, 0));
    // Origin 3 is refused, and the failed call must leave the position at 2.
    EXPECT_FALSE(f.Seek(1, 3));
    EXPECT_EQ(f.GetPosition(), 2);
}

TEST_F(SocialFileStream, OverLongPathsAreRefused) {
    std::string name(300, 'a');
    CVQLiveRawFile f;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(f.Open(name.c_str(), 6));
    EXPECT_FALSE(f.OpenMacOtherPath(std::string(600, 'a').c_str(), 6));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("too long"), std::string::npos);
}

TEST_F(SocialFileStream, NameFoundNowhereGivesAnEmptyStream) {
    CVQLiveMemoryStream s("missing.bin");
    EXPECT_EQ(s.GetLength(), 0);
    dir.Write("here.bin", std::string("xyz"));
    CVQLiveMemoryStream t("here.bin");
    ASSERT_EQ(t.GetLength(), 3);
    EXPECT_EQ(t.GetBuffer()[2], 'z');
}

}  // namespace
