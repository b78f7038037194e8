// The UTF-8 helper: counting, cutting after N characters, decoding and
// shortening names, on well-formed, cut short and malformed byte strings.
#include "Utf8Text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

TEST(Utf8Text, CountsCutsAndDecodesByteStrings) {
    struct {
        const char* what;
        const char* text;
        int chars;        // utf8_strlen
        int cutAt;        // characters kept by UTF8_PrefixBytes
        int cutBytes;     // bytes they take
        int code, bytes;  // UTF8_Decode of the first character
    } cases[] = {
        {"ASCII", "Zax", 3, 2, 2, 'Z', 1},
        {"empty", "", 0, 5, 0, 0, 1},
        {"two-byte letters", "\xC3\xA9t\xC3\xA9", 3, 2, 3, 0xE9, 2},
        {"three-byte letters", "\xE3\x81\x82\xE3\x81\x84", 2, 1, 3, 0x3042, 3},
        {"four-byte sign", "\xF0\x9F\x98\x80!", 2, 1, 4, 0x1F600, 4},
        {"fewer characters than the cut", "D\xC3\xAD" "a", 3, 5, 4, 'D', 1},
        {"cut short by the terminator", "\xE3\x81", 1, 1, 2, -1, 1},
        {"cut short after ASCII", "ab\xF0\x9F", 3, 3, 4, 'a', 1},
        {"stray continuation bytes", "\xA9\xA9", 2, 1, 1, 0xA9, 1},
        // Continuation bytes are taken as they come: 3 * 64 + (0x41 - 0x80).
        {"lead byte before ASCII", "\xC3" "A", 1, 1, 2, 129, 2},
        {"byte FF", "\xFF" "abcdefgh", 2, 1, 8, -1, 1},
        // Counted as five bytes, decoded from its first four: ((8 * 64 + 8) * 64) * 64.
        {"five-byte lead", "\xF8\x88\x80\x80\x80", 1, 1, 5, 2129920, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(utf8_strlen(c.text), c.chars);
        EXPECT_EQ(UTF8_PrefixBytes(c.text, 64, c.cutAt), c.cutBytes);
        int bytes = -5;
        EXPECT_EQ(UTF8_Decode(c.text, bytes), c.code);
        EXPECT_EQ(bytes, c.bytes);
    }
}

// A field without its terminator is read to its end and no further; a
// character cut by the end of the field ends there.
TEST(Utf8Text, FieldBoundStopsTheCut) {
    const char emoji[] = "\xF0\x9F\x98\x80\xF0\x9F\x98\x80";
    std::unique_ptr<char[]> field(new char[8]);
    memcpy(field.get(), emoji, 8);
    EXPECT_EQ(UTF8_PrefixBytes(field.get(), 8, 5), 8);
    EXPECT_EQ(UTF8_PrefixBytes(field.get(), 6, 5), 6);
    EXPECT_EQ(UTF8_PrefixBytes(field.get(), 0, 5), 0);
    EXPECT_EQ(UTF8_CharSpan(field.get(), 3), 3);
}

TEST(Utf8Text, ShortensNamesWithinTheirFields) {
    const char* hiragana6 = "\xE3\x81\x82\xE3\x81\x84\xE3\x81\x86\xE3\x81\x88\xE3\x81\x8A\xE3\x81\x8B";
    struct {
        const char* text;
        int bound, keep;
        bool dot;
        const char* shown;
    } cases[] = {
        {"Alexander", 32, 5, true, "Alexa."},
        {"Fiver", 32, 5, true, "Fiver"},
        {"Sixsix", 32, 5, true, "Sixsi."},
        {"Alexander", 32, 2, false, "Al"},
        {"", 32, 5, true, ""},
        {"Jos\xC3\xA9phine", 32, 5, true, "Jos\xC3\xA9p."},
        {"Jos\xC3\xA9phine", 32, 4, true, "Jos\xC3\xA9."},
        {hiragana6, 32, 5, true, "\xE3\x81\x82\xE3\x81\x84\xE3\x81\x86\xE3\x81\x88\xE3\x81\x8A."},
        {"Alexander", 4, 5, true, "Alex"},  // the field ends: nothing more follows
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        char out[40];
        UTF8_Shorten(c.text, c.bound, c.keep, c.dot, out, sizeof(out));
        EXPECT_STREQ(out, c.shown);
    }
}

// A full 32-byte name field without a terminator, in memory of its own so
// that a read past it is caught.
TEST(Utf8Text, ShortensAFieldWithoutItsTerminator) {
    std::unique_ptr<char[]> field(new char[32]);
    char out[40];
    memset(field.get(), 'x', 32);
    UTF8_Shorten(field.get(), 32, 5, true, out, sizeof(out));
    EXPECT_STREQ(out, "xxxxx.");
    // Four eight-byte characters fill the field: all of it, and no point.
    memset(field.get(), 0xFF, 32);
    UTF8_Shorten(field.get(), 32, 5, true, out, sizeof(out));
    EXPECT_EQ(std::string(out), std::string(32, '\xFF'));
    // An output smaller than the cut is still terminated.
    char small[4];
    UTF8_Shorten("Alexander", 32, 5, true, small, sizeof(small));
    EXPECT_STREQ(small, "Ale");
}

}  // namespace
