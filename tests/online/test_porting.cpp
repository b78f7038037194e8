// The porting layer: field readers, numbers, files, trace lines.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "Online/Common/ZNApi.h"

using namespace vqlive;

TEST(FieldReaders, ReadFieldsAndOffsets) {
    struct Case {
        const char* text;
        char sep;
        int n;
        const char* field;
        int offset;
    };
    const Case cases[] = {
        {"abc|def|ghi", '|', 0, "abc", 0},
        {"abc|def|ghi", '|', 2, "ghi", 8},
        {"abc|def|ghi", '|', 3, "", -1},
        {"x://h/p", '/', 0, "x:", 0},
        {"x://h/p", '/', 1, "", -1},
        {"x://h/p", '/', 2, "h", 4},
        {"x://h/p", '/', 3, "p", 6},
        {"a||c|", '|', 2, "c", 3},
        {"", '|', 0, "", -1},
    };
    for (const Case& c : cases) {
        char out[16];
        // The filler shows that a missing field still writes an empty string instead of leaving
        // the old contents.
        memset(out, 'Z', sizeof(out));
        EXPECT_EQ(ZN_API_PARSE_DATA(c.text, out, sizeof(out), c.n, c.sep), c.offset) << c.text << c.n;
        EXPECT_STREQ(out, c.field);
        memset(out, 'Z', sizeof(out));
        // Unlike the other two readers, getValue returns 0 whether or not the field was found, so
        // only the text tells.
        EXPECT_EQ(getValue(c.text, out, sizeof(out), c.n, c.sep), 0);
        EXPECT_STREQ(out, c.field);
        // A string is allocated even for a missing field, and the caller frees it with delete[].
        char* copy = nullptr;
        EXPECT_EQ(ZN_API_PARSE_DATA_NEW(c.text, &copy, c.n, c.sep), c.offset);
        EXPECT_STREQ(copy, c.field);
        delete[] copy;
    }
}

TEST(FieldReaders, LongFieldsAreCutToTheDestination) {
    char out[6];
    memset(out, 'Z', sizeof(out));
    // Guard bytes behind a 4-byte destination show any write past it.
    EXPECT_EQ(ZN_API_PARSE_DATA("x|abcdefgh|y", out, 4, 1, '|'), 2);
    EXPECT_STREQ(out, "abc");
    EXPECT_EQ(out[4], 'Z');
    EXPECT_EQ(out[5], 'Z');
    // A destination of one byte has room for the terminator only, so the 'b' of the earlier "abc"
    // must still be there.
    EXPECT_EQ(getValue("abcdefgh", out, 1, 0, '|'), 0);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(out[1], 'b');
    char* copy = nullptr;
    ZN_API_PARSE_DATA_NEW("a|bc", &copy, 1, '|');
    EXPECT_STREQ(copy, "bc");
    delete[] copy;
}

TEST(PortingStrings, TrimCompareAndNumbers) {
    char text[] = "  a b  ";
    EXPECT_STREQ(ZN_API_STRTRIM(text), "a b  ");
    // The limit 2 compares just "AB" with "ab"; -1 means no limit, so the third letters count.
    EXPECT_EQ(ZN_API_STRICMP("ABC", "abd", 2), 0);
    EXPECT_NE(ZN_API_STRICMP("ABC", "abd", -1), 0);
    EXPECT_EQ(ZN_API_STRICMP(nullptr, "a", 1), -1);
    char buf[40];
    EXPECT_STREQ(ZN_API_ITOA(-255, buf, 16), "-FF");
    EXPECT_STREQ(ZN_API_ITOA(0, buf, 10), "0");
    // The smallest int has no positive counterpart, so a conversion that simply negates would fail
    // here. It is spelled as a subtraction because 2147483648 does not fit an int literal.
    EXPECT_STREQ(ZN_API_ITOA(-2147483647 - 1, buf, 10), "-2147483648");
    EXPECT_STREQ(ZN_API_FTOA(-1.5f, buf, 2), "-1.500000");
    // The first number of the dotted text sits in the lowest byte and the last one in the highest.
    uint32_t address = 192u | 168u << 8 | 0u << 16 | 1u << 24;
    EXPECT_STREQ(ZN_API_IP_INT2STR(address, buf), "192.168.0.1");
    EXPECT_EQ(ZN_API_IP_STR2INT("192.168.0.1"), address);
    const char* dotted = "a.b.c";
    // The result points behind the n-th separator: the second dot is at 3, so it is dotted + 4.
    // With 0 it is the start of the text, and with more than there are it is null.
    EXPECT_EQ(ZN_API_STRCHRFIND(dotted, '.', 2), dotted + 4);
    EXPECT_EQ(ZN_API_STRCHRFIND(dotted, '.', 0), dotted);
    EXPECT_EQ(ZN_API_STRCHRFIND(dotted, '.', 3), nullptr);
}

TEST(PortingStrings, RandomAddsTheSeedTextsBytes) {
    // Both draws reseed from the clock's second; compare them within one.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const time_t before = time(nullptr);
        const int plain = ZN_API_GET_RANDOM(nullptr);
        const int seeded = ZN_API_GET_RANDOM("a\xFF");
        if (time(nullptr) != before)
            continue;
        // The byte FF must count as 255 and not as -1, so the sum is 97 + 255 = 352. Unsigned
        // subtraction keeps the difference right even if the seeded sum wraps.
        EXPECT_EQ(unsigned(seeded) - unsigned(plain), unsigned('a' + 0xFF));
        return;
    }
    ADD_FAILURE() << "the clock moved on during every attempt";
}

TEST(PortingStrings, Utf8OfSixteenBitUnits) {
    // Units with the low byte first: 0041, 00E9, 20AC and a zero unit as the end. They take 1 + 2
    // + 3 = 6 bytes in UTF-8. The call without a destination counts the terminator too and gives
    // 7, while the writing call gives 6.
    const unsigned char units[] = {0x41, 0, 0xE9, 0, 0xAC, 0x20, 0, 0};
    EXPECT_EQ(ConvertUnicodeToUTF8(nullptr, units), 7);
    char out[8];
    EXPECT_EQ(ConvertUnicodeToUTF8(out, units), 6);
    EXPECT_STREQ(out, "A\xC3\xA9\xE2\x82\xAC");
}

TEST(PortingFiles, EightSlotsAndTheLowestFreeIsReused) {
    std::string path = testing::TempDir() + "zn_files.bin";
    int handles[9];
    for (int i = 0; i < 8; i++) {
        handles[i] = ZN_API_FILE_OPEN(path.c_str(), "wb");
        EXPECT_EQ(handles[i], i + 1);
    }
    // Handles run from 1 to 8, so 0 is free to mean failure, here because all the slots are taken.
    EXPECT_EQ(ZN_API_FILE_OPEN(path.c_str(), "wb"), 0);
    EXPECT_EQ(ZN_API_FILE_CLOSE(3), 0);
    handles[2] = ZN_API_FILE_OPEN(path.c_str(), "wb");
    EXPECT_EQ(handles[2], 3);
    // Opening with "wb" empties the file, so the write comes after the last open.
    EXPECT_EQ(ZN_API_FILE_WRITE("abcde", 1, 5, handles[2]), 5);
    for (int i = 0; i < 8; i++)
        ZN_API_FILE_CLOSE(handles[i]);
    int h = ZN_API_FILE_OPEN(path.c_str(), "rb");
    EXPECT_EQ(ZN_API_FILE_GET_LENGTH(h), 5);
    char buf[8] = {};
    // Asking for more than the file holds gives the count really read; the zeroed buffer supplies
    // the terminator.
    EXPECT_EQ(ZN_API_FILE_READ(buf, 1, 8, h), 5);
    EXPECT_STREQ(buf, "abcde");
    ZN_API_FILE_CLOSE(h);
    EXPECT_EQ(ZN_API_FILE_OPEN((path + "/missing").c_str(), "rb"), 0);
    EXPECT_EQ(ZN_API_FILE_READ(buf, 1, 1, 9), 0);
}

TEST(PortingTrace, FormatSubsetOnly) {
    struct Case {
        const char* expected;
        void (*trace)();
    };
    // Only plain conversions are carried out: "%%" prints nothing, "%5d" comes out as the text
    // "5d" without its argument, and a null string prints as empty.
    const Case cases[] = {
        {"n=-7 s=x\n", [] { ZN_DEBUG_OUT("n=%d s=%s%%\n", -7, "x"); }},
        {"5d|", [] { ZN_DEBUG_OUT("%5d|", 3); }},
        {"[]", [] { ZN_DEBUG_OUT("[%s]", static_cast<const char*>(nullptr)); }},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        c.trace();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.expected);
    }
    std::string longText(2000, 'a');
    testing::internal::CaptureStdout();
    ZN_DEBUG_OUT("%s", longText.c_str());
    // One trace is cut after 1023 characters.
    EXPECT_EQ(testing::internal::GetCapturedStdout().size(), 1023u);
}
