// Request blobs: packing six bits to a symbol and back.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Online/Common/BlobAlphabet.h"
#include "Online/Common/SSEncDec.h"

using namespace vqlive;

namespace {

// Turns the symbols back into their six-bit values, so the expected tables can be written as
// numbers and do not depend on the order of the alphabet.
std::vector<int> Values(const char* blob) {
    std::vector<int> values;
    for (const char* s = blob; *s != '\0'; s++)
        values.push_back(SSEncDec_GetKeyFromChar(*s));
    return values;
}

std::vector<unsigned char> Unpacked(const char* blob) {
    unsigned char* bytes = nullptr;
    int size = SSEncDec_Blob2ByteArray(&bytes, blob);
    // The returned size includes a closing zero byte, so the data is one byte shorter; that zero
    // is checked separately.
    std::vector<unsigned char> out(bytes, bytes + size - 1);
    EXPECT_EQ(bytes[size - 1], 0);
    delete[] bytes;
    return out;
}

} // namespace

TEST(Blob, AlphabetIsSixtyFourDistinctUrlSafeSymbols) {
    std::set<char> seen;
    for (int v = 0; v < 64; v++) {
        char c = VQLive_SSEncDec_GetCharFromKeyByIndex(v);
        EXPECT_TRUE(isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') << c;
        EXPECT_EQ(SSEncDec_GetKeyFromChar(c), v);
        seen.insert(c);
    }
    EXPECT_EQ(seen.size(), 64u);
}

TEST(Blob, PacksAndUnpacksTheTable) {
    struct Case {
        std::vector<unsigned char> bytes;
        std::vector<int> values;
    };
    // Bits are packed lowest first. For 'a', 'b' (0x61, 0x62) the low six bits of 0x61 give 33,
    // its top bit pair 1 plus the low four bits of 0x62 shifted by two give 1 + 8 = 9, and the
    // rest of 0x62 gives 6.
    const Case cases[] = {
        {{}, {}},
        {{0xC5}, {5, 3}}, // unsigned: the top bits of 0xC5 are 1 and 1
        {{0x01, 0x02, 0x03}, {1, 8, 48, 0}},
        {{0xFF, 0xFF, 0xFF, 0xFF}, {63, 63, 63, 63, 63, 3}},
        {{'a', 'b'}, {33, 9, 6}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<char[]> blob(SSEncDec_ByteArray2Blob(c.bytes.data(), int(c.bytes.size())));
        ASSERT_NE(blob, nullptr);
        EXPECT_EQ(Values(blob.get()), c.values);
        EXPECT_EQ(blob[c.values.size()], '\0');
        // A blob ends in two zero bytes, not one.
        EXPECT_EQ(blob[c.values.size() + 1], '\0');
        EXPECT_EQ(Unpacked(blob.get()), c.bytes);
    }
}

TEST(Blob, EveryByteValueAndLengthRoundTrips) {
    std::vector<unsigned char> bytes;
    for (int i = 0; i < 300; i++) {
        // 37 is odd, so the first 256 steps visit every byte value exactly once.
        bytes.push_back(static_cast<unsigned char>(i * 37 + 11));
        std::unique_ptr<char[]> blob(SSEncDec_ByteArray2Blob(bytes.data(), int(bytes.size())));
        // The bit count divided by six, rounded up: one byte needs 13 / 6 = 2 symbols, three bytes
        // need 29 / 6 = 4.
        ASSERT_EQ(strlen(blob.get()), (bytes.size() * 8 + 5) / 6);
        ASSERT_EQ(Unpacked(blob.get()), bytes);
    }
}

TEST(Blob, TextsPackUpToTheirTerminator) {
    std::unique_ptr<char[]> blob(SSEncDec_String2Blob("f|15|r|\xC3\xA9|"));
    std::unique_ptr<char[]> text(SSEncDec_Blob2String(blob.get()));
    EXPECT_STREQ(text.get(), "f|15|r|\xC3\xA9|");
}

TEST(Blob, ShortOrForeignBlobsStayInsideTheirBuffer) {
    EXPECT_TRUE(Unpacked("").empty());
    // One symbol carries six bits, too few for a byte.
    EXPECT_TRUE(Unpacked("Q").empty());
    // Five symbols (never produced by packing) hold three whole bytes.
    EXPECT_EQ(Unpacked("!!!!!").size(), 3u);
    EXPECT_EQ(Unpacked("!!!!!"), std::vector<unsigned char>(3, 0));
}
