// String tables of the social layer and its fixed-point math.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "CFMath.h"
#include "SocialFixture.h"
#include "StringManager.h"
#include "StringTableWriter.h"
#include "VqlPackWriter.h"

using namespace vqlive;

namespace {

class SocialStrings : public SocialFolderTest {
protected:
    // Writes <code>.off and <code>.bin for the texts as plain files.
    void WriteTable(const std::string& code, const std::vector<std::string>& texts) {
        Bytes off, bin;
        std::string err;
        // A failed ASSERT returns from this helper only; the calling test carries on.
        ASSERT_TRUE(WriteStringTable(texts, &off, &bin, &err)) << err;
        dir.Write(code + ".off", off);
        dir.Write(code + ".bin", bin);
    }
    static std::vector<std::string> Numbered(const std::string& prefix, int count) {
        std::vector<std::string> t;
        for (int i = 0; i < count; ++i)
            t.push_back(prefix + std::to_string(i));
        return t;
    }
    StringManager strings;
};

TEST_F(SocialStrings, IdsResolveInTheirSlotAndOthersGiveAQuestionMark) {
    // 245 texts make 244 the last valid id and 245 the first one past the end. The prefix tells
    // which table answered.
    std::vector<std::string> en = Numbered("en", 245), de = Numbered("de", 245);
    // The bar in the source text comes back from getString as a line break.
    en[7] = "two|lines";
    WriteTable("EN", en);
    WriteTable("DE", de);
    EXPECT_EQ(strings.load(), 0);
    // Slots 0 and 1 both give the EN texts and slot 2 the DE ones. A slot without a table, or
    // outside the range, gives "?" and not a null pointer.
    struct Case { int id, slot; const char* want; } cases[] = {
        {0, 0, "en0"},  {1, 0, "en1"},     {244, 0, "en244"}, {245, 0, "?"}, {-1, 0, "?"},
        {0, 2, "de0"},  {1, 2, "de1"},     {244, 2, "de244"}, {244, 1, "en244"},
        {7, 1, "two\nlines"}, {0, 3, "?"},  // no French table
        {5, 6, "?"},    {5, -2, "?"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(strings.getString(c.id, c.slot), c.want) << c.id << " in " << c.slot;
    // Slot -1 stands for the current language, unlike -2 above, but the id is still checked
    // against the table.
    strings.SetCurrentLanguage(2);
    EXPECT_STREQ(strings.getString(3, -1), "de3");
    EXPECT_STREQ(strings.getString(245, -1), "?");
    EXPECT_STREQ(strings.getString(-1, -1), "?");
}

TEST_F(SocialStrings, TablesComeFromThePackBeforePlainFiles) {
    Bytes off, bin;
    std::string err;
    ASSERT_TRUE(WriteStringTable({"packed", "second"}, &off, &bin, &err)) << err;
    VqlPackWriter w;
    ASSERT_TRUE(w.Add("EN.off", off, &err));
    ASSERT_TRUE(w.Add("EN.bin", bin, &err));
    dir.Write("vql_str.pak", w.Build(VqlPackWriter::ZLIB));
    // The plain table differs in text and holds one entry, so both "packed" and an answer for id 1
    // can come only from the pack.
    WriteTable("EN", {"plain"});
    CVQLiveResFile pack;
    ASSERT_EQ(pack.Open("vql_str.pak"), 1);
    manager.AddResFile(&pack);
    strings.load();
    // The manager was given the address of a local, so the pack is taken out before it goes out of
    // scope. The lookups below show that loaded texts no longer need it registered.
    manager.RemoveResFile(&pack);
    SetStringManager(&strings);
    EXPECT_STREQ(GetString(0, 0), "packed");
    EXPECT_STREQ(GetString(1, -1), "second");
    EXPECT_STREQ(GetString(2, -1), "?");  // beyond the table's count
    SetStringManager(nullptr);
    EXPECT_STREQ(GetString(0, 0), "?");
}

TEST_F(SocialStrings, OffsetsOutsideTheBlockGiveAQuestionMark) {
    // Count 3 with offsets 2, 500 and 4 over a block of 6 bytes.
    dir.Write("EN.off", Bytes{3, 0, 2, 0, 0xF4, 0x01, 4, 0});
    // Offsets are 16-bit little-endian: F4 01 is 500, outside the block, so id 2 gives "?". The
    // first text has no entry and starts at 0, so offset 2 belongs to id 1, offset 4 to id 3, and
    // a count of 3 allows ids 0 to 3. The explicit length keeps the embedded zeros.
    dir.Write("EN.bin", std::string("a\0b\0c\0", 6));
    // Count 100 with only one offset present.
    dir.Write("DE.off", Bytes{100, 0, 2, 0});
    dir.Write("DE.bin", std::string("x\0y", 3));  // last text unterminated
    testing::internal::CaptureStdout();
    strings.load();
    testing::internal::GetCapturedStdout();
    EXPECT_STREQ(strings.getString(0, 0), "a");
    EXPECT_STREQ(strings.getString(1, 0), "b");
    EXPECT_STREQ(strings.getString(2, 0), "?");
    EXPECT_STREQ(strings.getString(3, 0), "c");
    EXPECT_STREQ(strings.getString(4, 0), "?");
    EXPECT_STREQ(strings.getString(1, 2), "y");
    // The count claims 100 entries, but the only offset present serves id 1, so id 2 must not be
    // read from beyond the file.
    EXPECT_STREQ(strings.getString(2, 2), "?");
}

TEST(SocialMath, SineTableIsTheQuarterWave) {
    // A full turn is 4096 steps and 4096 also stands for 1.0. Entry 512 is 45 degrees: 4096 *
    // 0.7071 = 2896.3, kept as 2896.
    for (int i = 0; i <= 1024; ++i)
        ASSERT_EQ(CFMath::m_sinTable[i], i == 1024 ? 4096 : (int)std::floor(4096 * std::sin(i * M_PI / 2048)))
            << i;
    // The other quarters mirror or negate the table: 2560 is 2048 + 512 and gives -2896, where
    // flooring the true sine would give -2897.
    struct Case { int angle, sin; } cases[] = {{0, 0},     {1024, 4096}, {2048, 0},   {3072, -4096},
                                               {4096, 0},  {-1024, -4096}, {512, 2896}, {2560, -2896}};
    for (const Case& c : cases)
        EXPECT_EQ(CFMath::Sin(c.angle), c.sin) << c.angle;
    EXPECT_EQ(CFMath::Cos(0), 4096);
}

TEST(SocialMath, RotateAndDivide) {
    CFMath::Point2D out = {}, p = {100, 0}, o = {0, 0};
    CFMath::Rotate(out, p, o, 1024);
    EXPECT_EQ(out.x, 0);
    EXPECT_EQ(out.y, 100);
    CFMath::Rotate(out, p, o, 2048);
    EXPECT_EQ(out.x, -100);
    EXPECT_EQ(out.y, 0);
    // The quotient rounds down and the remainder takes the divisor's sign: -7 = -4 * 2 + 1, where
    // the C++ operators would give -3 and -1.
    struct Div { int a, b, q, r; } divs[] = {{-7, 2, -4, 1}, {-6, 2, -3, 0}, {7, 2, 3, 1}, {0, 5, 0, 0}};
    for (const Div& d : divs) {
        // Starting from 99, an output that is never written fails the check.
        int q = 99, r = 99;
        CFMath::FloorDivMod(d.a, d.b, q, r);
        EXPECT_EQ(q, d.q) << d.a << "/" << d.b;
        EXPECT_EQ(r, d.r) << d.a << "/" << d.b;
    }
    std::unique_ptr<CFMath> m(new CFMath());
    // FastDiv rounds toward zero like the built-in division, so -7 / 2 is -3 here and not the -4
    // of FloorDivMod.
    struct Fast { int a, b, want; } fasts[] = {{4095, 4096, 0}, {4096, 4096, 1}, {-7, 2, -3}, {1000, 3, 333}};
    for (const Fast& f : fasts)
        EXPECT_EQ(m->FastDiv(f.a, f.b), f.want) << f.a << "/" << f.b;
    // Divisors are sampled every 37 from 1 to 4071. b - 1 and b sit on either side of the step
    // from 0 to 1, where a rounding error would show first.
    for (int b = 1; b <= 4096; b += 37)
        for (int a : {0, 1, b - 1, b, 65535, 1000003, -1000003, 2147483647})
            ASSERT_EQ(m->FastDiv(a, b), a / b) << a << "/" << b;
}

TEST(SocialMath, RandomGeneratorFollowsTheSeed) {
    std::unique_ptr<CFMath> m(new CFMath());
    m->SetRandomSeed(0);
    EXPECT_EQ(m->GetRandomState(), 0x5DEECE66DULL);
    // The step is that of java.util.Random: state times multiplier plus 0xB, cut to 48 bits.
    // Wrapping at 64 bits does no harm, since only the low 48 are kept.
    uint64_t next = (0x5DEECE66DULL * 0x5DEECE66DULL + 0xB) & ((1ULL << 48) - 1);
    // NextRandom(n) returns the top n bits of the state: a shift of 48 - 32 = 16 here, and of 47
    // for the single bit below.
    EXPECT_EQ((uint32_t)m->NextRandom(32), (uint32_t)(next >> 16));
    uint64_t after = (next * 0x5DEECE66DULL + 0xB) & ((1ULL << 48) - 1);
    EXPECT_EQ(m->NextRandom(1), (int)(after >> 47));
    EXPECT_EQ(Math::Random(5, 5), 5);
    for (int i = 0; i < 50; ++i) {
        // The bounds may come in either order and both are allowed results.
        int v = Math::Random(7, 3);
        EXPECT_GE(v, 3);
        EXPECT_LE(v, 7);
    }
}

}  // namespace
