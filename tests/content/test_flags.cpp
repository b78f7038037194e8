// Country flags: every country the online service knows has a design under
// its own code, and the pictures the content tool paints from them show each
// flag's colours where they lie, with no letters over them.
#include <gtest/gtest.h>

#include <cstdlib>

#include "ContentBuilder.h"
#include "ContentTestData.h"
#include "CountryCodes.h"
#include "FlagPainter.h"

namespace {

// Parses the design list for the tests that need it. A function that returns a value cannot use
// ASSERT, so a file that fails to open or parse is only recorded as a failure, and the caller goes
// on with whatever designs were read.
FlagDesigns ReadDesigns() {
    Bytes text;
    EXPECT_TRUE(ReadWholeFile(SourceFile("tools/content/flags.txt"), &text));
    FlagDesigns designs;
    std::string err;
    EXPECT_TRUE(ParseFlags(std::string(text.begin(), text.end()), &designs, &err)) << err;
    return designs;
}

// The limit holds for each channel on its own and leaves alpha out: 0xFF against 0xDA differs by
// 37 and passes, a difference of 40 does not. The slack allows for blended edges and shading.
bool Close(Rgba a, Rgba b) { return std::abs(a.r - b.r) < 40 && std::abs(a.g - b.g) < 40 && std::abs(a.b - b.b) < 40; }
// Unpacks a 0xRRGGBB number; the casts drop the higher bits, so 0xBC002D becomes 188, 0, 45.
bool Near(Rgba got, uint32_t rgb) { return Close(got, Rgba{uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), 255}); }

TEST(Flags, EveryCountryHasADesignUnderItsCode) {
    const FlagDesigns designs = ReadDesigns();
    EXPECT_EQ(int(designs.size()), COUNTRY_COUNT);
    // Country numbers start at 1 while k_country starts at 0, hence the i - 1. Together with the
    // equal size checked above, finding each number also proves that the list has no design under
    // a number outside the range.
    for (int i = 1; i <= COUNTRY_COUNT; ++i) {
        auto it = designs.find(i);
        ASSERT_NE(it, designs.end()) << "country " << i << " (" << k_country[i - 1] << ") has no flag";
        EXPECT_EQ(it->second.code, k_country[i - 1]) << "country " << i;
    }
}

// The content is loaded once for the suite and shared through a static pointer, so the tests must
// not change the builder.
class FlagPictures : public testing::Test {
protected:
    static void SetUpTestSuite() {
        builder = new ContentBuilder;
        std::string err;
        ASSERT_TRUE(builder->Load(SourceFile("tools/content"), &err)) << err;
    }
    static void TearDownTestSuite() {
        delete builder;
        builder = nullptr;
    }
    // The flag frame of a country as the content tool paints it.
    static Image Flag(int country) {
        // The country goes in as a number from 1, or 0 for the unknown country. All tests here ask
        // for the same 78 by 53 size, which lets their pictures be compared pixel by pixel.
        PictureSpec spec;
        spec.kind = "flag", spec.value = country, spec.w = 78, spec.h = 53;
        Image img;
        EXPECT_TRUE(builder->GetArtist().Paint(spec, &img));
        return img;
    }
    static ContentBuilder* builder;
};
ContentBuilder* FlagPictures::builder = nullptr;

TEST_F(FlagPictures, ShowTheirColoursWhereTheyLie) {
    const struct {
        const char* code;
        int x, y; // hundredths of the width and height
        uint32_t rgb;
    } cases[] = {
        {"JP", 50, 50, 0xBC002D}, {"JP", 10, 10, 0xFFFFFF}, {"DE", 50, 15, 0x000000}, {"DE", 50, 50, 0xDD0000},
        {"DE", 50, 85, 0xFFCE00}, {"FR", 15, 50, 0x002654}, {"FR", 85, 50, 0xED2939}, {"NL", 50, 15, 0xAE1C28},
        {"NL", 50, 85, 0x21468B}, {"CH", 50, 50, 0xFFFFFF}, {"CH", 10, 10, 0xDA291C}, {"GB", 50, 50, 0xC8102E},
        {"GB", 30, 15, 0x012169}, {"SE", 37, 50, 0xFECC00}, {"SE", 80, 20, 0x006AA7}, {"US", 80, 4, 0xB22234},
        {"US", 20, 30, 0x3C3B6E}, {"BR", 50, 62, 0x002776}, {"BR", 50, 20, 0xFFDF00}, {"BR", 5, 5, 0x009C3B},
    };
    for (const auto& c : cases) {
        const Image img = Flag(CountryToIndex(c.code));
        // Turns hundredths into pixels: at 78 by 53, the point 50, 50 is pixel 39, 26. Values must
        // stay below 100, or the pixel would lie outside the picture.
        const Rgba got = img.At(c.x * img.Width() / 100, c.y * img.Height() / 100);
        EXPECT_TRUE(Near(got, c.rgb)) << c.code << " at " << c.x << "," << c.y << ": " << int(got.r) << " "
                                      << int(got.g) << " " << int(got.b);
    }
    // The unknown country: a grey flag.
    EXPECT_TRUE(Near(Flag(0).At(5, 5), 0x787882));
}

// Flags without white have no white pixel: no lettering over them.
TEST_F(FlagPictures, CarryNoLetters) {
    for (const char* code : {"DE", "BE", "LT", "CO", "GN", "ML", "MU"}) {
        const Image img = Flag(CountryToIndex(code));
        int white = 0;
        // The outermost pixels are skipped, so only the inside of the flag is searched. A pixel
        // counts as white when red, green and blue are all above 215.
        for (int y = 1; y < img.Height() - 1; ++y)
            for (int x = 1; x < img.Width() - 1; ++x) white += Near(img.At(x, y), 0xFFFFFF);
        EXPECT_EQ(white, 0) << code;
    }
}

// Some differ by an emblem alone (the Netherlands and Paraguay).
TEST_F(FlagPictures, AreAllDifferent) {
    std::vector<Image> flags;
    for (int i = 1; i <= COUNTRY_COUNT; ++i) flags.push_back(Flag(i));
    // flags[0] is country 1, the same shift as in k_country, so one index serves both. Starting b
    // at a + 1 compares each pair once and no flag with itself.
    for (int a = 0; a < COUNTRY_COUNT; ++a)
        for (int b = a + 1; b < COUNTRY_COUNT; ++b) {
            int differ = 0;
            for (int y = 0; y < flags[a].Height(); ++y)
                for (int x = 0; x < flags[a].Width(); ++x) differ += !Close(flags[a].At(x, y), flags[b].At(x, y));
            // Of the 4134 pixels of a flag, at least 51 must differ clearly, so a few stray edge
            // pixels do not count as a difference.
            EXPECT_GT(differ, 50) << k_country[a] << " and " << k_country[b] << " look alike";
        }
}

TEST(FlagSource, RejectsMalformedLines) {
    const struct {
        const char* text;
        const char* why;
    } bad[] = {
        {"1 US rect 0 0 10 FFFFFF", "a number missing"},
        {"1 US rect 0 0 10 10 FFFFFF 3", "a number too many"},
        {"1 US blob 1 2 FFFFFF", "an unknown shape"},
        {"1 US h XYZXYZ", "a bad colour"},
        {"1 US h FFFFFF:0", "a band of no weight"},
        {"x US h FFFFFF", "no country number"},
        {"0 US h FFFFFF", "country 0"},
        {"1 US", "no shape"},
        {"1 US h FFFFFF\n1 UK h FFFFFF", "two codes for one country"},
        {"1 US poly FFFFFF 0 0 1 1", "a polygon of two corners"},
        {"1 US poly FFFFFF 0 0 1 1 2", "half a corner"},
        {"1 US disc 1 2 1e9 FFFFFF", "a size out of bounds"},
    };
    // Each text gets a fresh design map, so no case can fail because of what an earlier one left
    // behind. The message must also name the line, which whoever edits the flag list needs to find
    // the mistake.
    for (const auto& c : bad) {
        FlagDesigns d;
        std::string err;
        EXPECT_FALSE(ParseFlags(c.text, &d, &err)) << c.why;
        EXPECT_NE(err.find("line "), std::string::npos) << c.why;
    }
    FlagDesigns d;
    std::string err;
    // The counterpart that must pass: comments and blank lines are skipped, and a band may go with
    // or without a weight. Two lines with the same number and code add to one design, the three
    // bands counting as one shape and the star as the second.
    ASSERT_TRUE(ParseFlags("# a comment\n\n2 AR h 74ACDF:1 FFFFFF 74ACDF\n2 AR star 50 50 13 F6B40E 16 0.6\n", &d, &err))
        << err;
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[2].code, "AR");
    EXPECT_EQ(d[2].shapes.size(), 2u);
}

} // namespace
