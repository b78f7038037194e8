// Base64 of RFC 4648 with caller-owned arrays.
#include <gtest/gtest.h>

#include <string>

#include "Online/Common/Base64.h"

using namespace vqlive;

namespace {

// The encoder allocates the array and reports its length through references; the caller owns the
// array and frees it with delete[]. The terminator sits at out[len] and is not counted in len.
std::string Encode(const std::string& in) {
    char* out = nullptr;
    int len = 0;
    base64_encode(in.data(), int(in.size()), out, len);
    EXPECT_GE(len, 0);
    EXPECT_EQ(out[len], '\0');
    std::string text(out, size_t(len));
    delete[] out;
    return text;
}

std::string Decode(const std::string& in) {
    char* out = nullptr;
    // Starts at a value that is neither a length nor the -1 reported for null input, so a call
    // that leaves it unset fails the check below.
    int len = -2;
    base64_decode(in.data(), int(in.size()), out, len);
    EXPECT_GE(len, 0) << in;
    std::string bytes(out, size_t(len));
    delete[] out;
    return bytes;
}

} // namespace

TEST(Base64, RfcVectorsBothWays) {
    const std::pair<std::string, std::string> vectors[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
        {"\xFB\xFF\xBF", "+/+/"}, // bytes above 0x7F are unsigned
    };
    for (const auto& v : vectors) {
        EXPECT_EQ(Encode(v.first), v.second);
        EXPECT_EQ(Decode(v.second), v.first);
    }
}

TEST(Base64, IncompleteGroupsAreDroppedNeverNegative) {
    const std::pair<std::string, std::string> cases[] = {
        {"=", ""}, {"==", ""}, {"Zg=", ""}, {"Zm9vY", "foo"}, {"Zm9vYmE", "foo"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Decode(c.first), c.second) << c.first;
}

TEST(Base64, ForeignCharactersCountAsZero) {
    // All four symbols count as 0, which gives 24 zero bits, or three zero bytes.
    EXPECT_EQ(Decode("A!AA"), std::string(3, '\0'));
    // The symbols stand for 25, 38, 0 and 47. 25 and the top two bits of 38 give 0x66, the low
    // four bits of 38 give 0x60, and 47 gives 0x2F.
    EXPECT_EQ(Decode(std::string("Zm\0v", 4)), "f\x60\x2F"); // the zero byte counts as 0 too
}

TEST(Base64, NullAndEmptyInputsReleaseTheOldBuffer) {
    for (auto code : {base64_encode, base64_decode}) {
        char* out = new char[8];
        int len = 5;
        code(nullptr, 3, out, len);
        EXPECT_EQ(out, nullptr);
        EXPECT_EQ(len, -1);
        code("", 0, out, len);
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(out[0], '\0');
        EXPECT_EQ(len, 0);
        code("Zm9v", 4, out, len);
        // The encoder sees four raw bytes, which need two groups of four symbols; the decoder sees
        // one group, which holds three bytes.
        EXPECT_EQ(len, code == base64_encode ? 8 : 3);
        delete[] out;
    }
}
