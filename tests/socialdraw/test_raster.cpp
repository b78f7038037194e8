// The software rasteriser as pure pixel functions: channel blends at their
// end weights, keys, brightness, the blitters' walks, fills, lines, spans
// and the span generator behind the base class's triangle fill.
#include "CVQLiveImage.h"
#include "CVQLiveRaster.h"
#include "SocialDrawKit.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vqlive;

namespace {

// Pitch and steps are in bytes, not pixels, so a 16-bit target moves by 2 per pixel. Steps are
// signed, which lets a blit run backwards. Opacity 256 is full weight. Key, palette and brightness
// start at zero.
BlitParam Param(int w, int h, int srcPitch, int xStep, int yStep) {
    BlitParam p = {};
    p.width = uint16_t(w);
    p.height = uint16_t(h);
    p.srcPitch = int16_t(srcPitch);
    p.dstXStep = int16_t(xStep);
    p.dstYStep = int16_t(yStep);
    p.opacity = 256;
    return p;
}

// The weight runs to 256 and not to 255, so that both ends are exact. The 12- and 24-bit blends
// clear the unused top bits even at weight 0, where 0xF123 becomes 0x0123, so the expected values
// are masked.
TEST(SocialRaster, BlendsGiveTheDestinationAtWeightZeroAndTheSourceAt256) {
    const struct {
        const char* format;
        uint32_t d, s, clearMask;
        uint32_t (*blend)(uint32_t, uint32_t, int);
    } cases[] = {
        {"12", 0xF123, 0xFABC, 0x0FFF,
         [](uint32_t d, uint32_t s, int w) -> uint32_t { return Blend12(uint16_t(d), uint16_t(s), w); }},
        {"16", 0x1234, 0xFEDC, 0xFFFF,
         [](uint32_t d, uint32_t s, int w) -> uint32_t { return Blend16(uint16_t(d), uint16_t(s), w); }},
        {"24", 0xFF102030, 0xAAF0E0D0, 0x00FFFFFF,
         [](uint32_t d, uint32_t s, int w) -> uint32_t { return Blend24(d, s, w); }},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.blend(c.d, c.s, 0), c.d & c.clearMask) << c.format;
        EXPECT_EQ(c.blend(c.d, c.s, 256), c.s & c.clearMask) << c.format;
    }
    // Half way, each channel on its own: 24-bit (0x10 + 0xF0) / 2 and so on.
    EXPECT_EQ(Blend24(0x00102030, 0x00F0E0D0, 128), 0x00808080u);
    // Halves round down in each channel: 31 / 2 gives 15 and the 6-bit green 63 / 2 gives 31.
    EXPECT_EQ(Blend16(0x0000, 0xFFFF, 128), uint16_t(15 << 11 | 31 << 5 | 15));
    // A channel going down rounds toward minus infinity.
    EXPECT_EQ(Blend24(0x00000010, 0x00000000, 1), 0x0000000Fu);
}

TEST(SocialRaster, OpacityBlittersAtWeightZeroAndFullWeight) {
    const uint16_t src[2] = {0xF800, 0x07E0};
    const uint16_t palette[2] = {0x001F, 0xFFFF};
    const uint8_t indices[2] = {0, 1};
    for (int opacity : {0, 256}) {
        uint16_t dst[2] = {0x1234, 0x4321};
        BlitParam p = Param(2, 1, 4, 2, 4);
        p.opacity = uint16_t(opacity);
        BlitD16S16O(dst, const_cast<uint16_t*>(src), &p);
        EXPECT_EQ(dst[0], opacity ? 0xF800 : 0x1234);
        EXPECT_EQ(dst[1], opacity ? 0x07E0 : 0x4321);
        uint16_t pal[2] = {0x1111, 0x2222};
        p.palette = palette;
        // The source is now one byte per pixel, so its pitch drops from 4 to 2 bytes while the
        // target's steps stay the same.
        p.srcPitch = 2;
        BlitD16S8PO(pal, const_cast<uint8_t*>(indices), &p);
        EXPECT_EQ(pal[0], opacity ? 0x001F : 0x1111);
        EXPECT_EQ(pal[1], opacity ? 0xFFFF : 0x2222);
        // 24 and 12 destinations come out with their top bits clear.
        uint32_t d24 = 0xFF000000, s24 = 0xFF123456;
        BlitParam p24 = Param(1, 1, 4, 4, 4);
        p24.opacity = uint16_t(opacity);
        BlitD24S24O(&d24, &s24, &p24);
        // The target starts with its top byte set, so the 0 at opacity 0 shows that even a blend
        // of no weight rewrites the pixel.
        EXPECT_EQ(d24, opacity ? 0x00123456u : 0u);
        uint16_t d12 = 0xF000, s12 = 0xFABC;
        BlitParam p12 = Param(1, 1, 2, 2, 2);
        p12.opacity = uint16_t(opacity);
        BlitD12S12O(&d12, &s12, &p12);
        EXPECT_EQ(d12, opacity ? 0x0ABC : 0x0000);
    }
}

TEST(SocialRaster, AlphaSourcesBlendByTheirOwnAlpha) {
    const uint32_t src[2] = {0x00FFFFFF, 0xFF0000FF};
    uint16_t dst[2] = {0x1234, 0x0000};
    BlitParam p = Param(2, 1, 8, 2, 4);
    BlitD16S32A(dst, const_cast<uint32_t*>(src), &p);
    EXPECT_EQ(dst[0], 0x1234);  // alpha 0 leaves it
    EXPECT_EQ(dst[1], 0x001E);  // blue 31 at weight 255 from 0: 30
    uint16_t again[2] = {0x1234, 0x0000};
    p.opacity = 0;
    BlitD16S32AO(again, const_cast<uint32_t*>(src), &p);
    // The source pixel has full alpha, yet opacity 0 keeps it from changing the target: the two
    // weights act together.
    EXPECT_EQ(again[1], 0x0000);
}

TEST(SocialRaster, KeysCompareThePaletteColourOrTheIndex) {
    const uint16_t palette16[3] = {0xF81F, 0x07E0, 0xF81F};
    const uint8_t indices[3] = {0, 1, 2};
    uint16_t dst[3] = {1, 2, 3};
    BlitParam p = Param(3, 1, 3, 2, 6);
    p.palette = palette16;
    p.colorKey = 0xF81F;
    // The key is compared with the colour looked up in the palette, so indices 0 and 2 are both
    // transparent.
    BlitD16S8PK(dst, const_cast<uint8_t*>(indices), &p);
    EXPECT_EQ(dst[0], 1);  // both entries of the key colour are skipped
    EXPECT_EQ(dst[1], 0x07E0);
    EXPECT_EQ(dst[2], 3);
    const uint32_t palette32[3] = {0x00FF00FF, 0x0000FF00, 0x00FF00FF};
    uint32_t dst24[3] = {1, 2, 3};
    BlitParam q = Param(3, 1, 3, 4, 12);
    q.palette = palette32;
    q.colorKey = 2;  // an index, not a colour
    // This blitter compares the index itself. Index 0 has the same colour as index 2 and is still
    // drawn.
    BlitD24S8PK(dst24, const_cast<uint8_t*>(indices), &q);
    EXPECT_EQ(dst24[0], 0x00FF00FFu);
    EXPECT_EQ(dst24[1], 0x0000FF00u);
    EXPECT_EQ(dst24[2], 3u);
}

TEST(SocialRaster, BrightnessRunsFromBlackToWhite) {
    for (uint16_t c : {uint16_t(0x0000), uint16_t(0x1234), uint16_t(0xF81F), uint16_t(0xFFFF)}) {
        // Brightness 16 turns any of these colours white and -16 black, while 0 must give back the
        // same bits.
        EXPECT_EQ(Brighten565(c, 16), 0xFFFF) << c;
        EXPECT_EQ(Brighten565(c, -16), 0x0000) << c;
        EXPECT_EQ(Brighten565(c, 0), c) << c;
    }
    // A keyed blit with brightness goes through the brightened form.
    const uint16_t palette[2] = {0x1234, 0xF81F};
    const uint8_t indices[2] = {0, 1};
    uint16_t dst[2] = {7, 7};
    BlitParam p = Param(2, 1, 2, 2, 4);
    p.palette = palette;
    p.colorKey = 0xF81F;
    p.brightness = 16;
    BlitD16S8PK(dst, const_cast<uint8_t*>(indices), &p);
    EXPECT_EQ(dst[0], 0xFFFF);
    // The key is compared before brightening. Brightened first, the key colour would be 0xFFFF, no
    // longer match, and be drawn.
    EXPECT_EQ(dst[1], 7);
}

TEST(SocialRaster, WalksFollowTheStepsToMirrorOrTurnARow) {
    const uint8_t src[6] = {1, 2, 3, 4, 5, 6};  // 3 x 2, pitch 3
    uint8_t mirrored[6] = {};
    BlitParam p = Param(3, 2, 3, -1, 3);
    // The target pointer starts at the last pixel of the first row and moves back by 1, so 1, 2, 3
    // land on cells 2, 1, 0. The row step counts from where the row started, so the second row
    // begins at cell 5.
    BlitD8S8(mirrored + 2, const_cast<uint8_t*>(src), &p);
    EXPECT_EQ(std::vector<uint8_t>(mirrored, mirrored + 6), (std::vector<uint8_t>{3, 2, 1, 6, 5, 4}));
    uint8_t turned[6] = {};  // each source row down a column of a 2-wide target
    BlitParam t = Param(3, 2, 3, 2, 1);
    // The two steps trade roles: a source pixel moves the target by a whole row of 2, and a source
    // row by 1. The row 1, 2, 3 lands on cells 0, 2, 4 and the row 4, 5, 6 on cells 1, 3, 5.
    BlitD8S8(turned, const_cast<uint8_t*>(src), &t);
    EXPECT_EQ(std::vector<uint8_t>(turned, turned + 6), (std::vector<uint8_t>{1, 4, 2, 5, 3, 6}));
    uint8_t keyed[3] = {9, 9, 9};
    BlitParam k = Param(3, 1, 3, 1, 3);
    k.colorKey = 2;
    BlitD8S8K(keyed, const_cast<uint8_t*>(src), &k);
    EXPECT_EQ(std::vector<uint8_t>(keyed, keyed + 3), (std::vector<uint8_t>{1, 9, 3}));
}

TEST(SocialRaster, SixteenBitCopiesForwardsBackwardsOrInWords) {
    const uint16_t src[3] = {10, 20, 30};
    uint16_t back[3] = {};
    BlitParam p = Param(3, 1, 6, -2, 6);
    // A step of -2 bytes is one 16-bit pixel back, so the pointer has to start at the row's last
    // pixel.
    BlitD16S16(back + 2, const_cast<uint16_t*>(src), &p);
    EXPECT_EQ(std::vector<uint16_t>(back, back + 3), (std::vector<uint16_t>{30, 20, 10}));
    uint16_t none[3] = {};
    // With a step of 0 this copy writes nothing at all.
    p.dstXStep = 0;
    BlitD16S16In2Byte(none, const_cast<uint16_t*>(src), &p);
    EXPECT_EQ(none[0], 0);
    uint16_t words[3] = {};
    BlitParam w = Param(3, 1, 6, 2, 6);
    BlitD16S16In4Byte(words, const_cast<uint16_t*>(src), &w);
    // This form copies two pixels at a time and only whole pairs. Of a width of 3 the third pixel
    // is left unwritten, so the width has to be even for a complete copy.
    EXPECT_EQ(std::vector<uint16_t>(words, words + 3), (std::vector<uint16_t>{10, 20, 0}));
}

TEST(SocialRaster, FourBitAlphaBlendsInFifteenths) {
    // Source RGBA 4:4:4:4: full red at alpha 15 and at alpha 0.
    const uint16_t src[2] = {0xF00F, 0xF000};
    uint16_t dst[2] = {0x001F, 0x001F};
    BlitParam p = Param(2, 1, 4, 2, 4);
    BlitD16S16A(dst, const_cast<uint16_t*>(src), &p);
    // Alpha 15 of 15 is full weight, so nothing of the blue target remains.
    EXPECT_EQ(dst[0], 30 << 11);  // red 15 widened to 30, blue gone
    EXPECT_EQ(dst[1], 0x001F);
}

TEST(SocialRaster, AlphaFillsAddTheColoursShare) {
    uint16_t d16[2] = {0x1234, 0x0000};
    FillRectARGB16(d16, 1, 1, 2, 0x00FFFFFF);
    EXPECT_EQ(d16[0], 0x1234);  // alpha 0
    FillRectARGB16(d16 + 1, 1, 1, 2, 0xFFFFFFFF);
    EXPECT_EQ(d16[1], 0xFFFF);
    uint32_t d24 = 0xFF000000;
    FillRectARGB24(&d24, 1, 1, 4, 0xFF808080);
    // The 8-bit alpha is applied as a weight out of 256, so even alpha 255 falls just short: 128 *
    // 255 / 256 is 127, or 0x7F. The target's top byte is cleared as well.
    EXPECT_EQ(d24, 0x007F7F7Fu);
    uint16_t d12 = 0x0000;
    FillRectARGB12(&d12, 1, 1, 2, 0xFFFFFFFF);
    EXPECT_EQ(d12, 0x0FFF);
    uint16_t rect[6] = {};  // 2 x 2 inside a 3-wide buffer
    // The pitch of 6 bytes is a row of three 16-bit pixels, so the third column is skipped and
    // must stay 0.
    FillRect16(rect, 2, 2, 6, 0xABCD);
    EXPECT_EQ(std::vector<uint16_t>(rect, rect + 6), (std::vector<uint16_t>{0xABCD, 0xABCD, 0, 0xABCD, 0xABCD, 0}));
    // Three words are enough for a buffer 2 wide, since only the first column of the second row is
    // touched, at word 2.
    uint32_t wide[3] = {};  // 1 x 2 inside a 2-wide buffer, the word as given
    FillRect24(wide, 1, 2, 8, 0xFF123456);
    EXPECT_EQ(std::vector<uint32_t>(wide, wide + 3), (std::vector<uint32_t>{0xFF123456, 0, 0xFF123456}));
}

// The line is given by its start and the offset to its end, and both ends are drawn, so the longer
// offset plus 1 pixels light up. An offset of 4 by 2 climbs half a pixel per step. The tie at the
// first step goes to the next row, and it does so in each of the three directions shown.
TEST(SocialRaster, BresenhamLinesStepAlongTheLongerAxis) {
    const struct {
        int x, y, dx, dy;
        std::vector<std::pair<int, int>> pixels;
    } cases[] = {
        {0, 0, 4, 2, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
        {0, 4, 4, -2, {{0, 4}, {1, 3}, {2, 3}, {3, 2}, {4, 2}}},
        {4, 0, -4, 2, {{4, 0}, {3, 1}, {2, 1}, {1, 2}, {0, 2}}},
        {1, 0, 0, 3, {{1, 0}, {1, 1}, {1, 2}, {1, 3}}},
    };
    for (const auto& c : cases) {
        uint16_t buf[8 * 8] = {};
        // The pointer addresses the starting pixel, and the pitch of 16 bytes is one row of the
        // 8-pixel buffer. Negative offsets need the start far enough inside, as the table
        // arranges.
        DrawLine16(buf + c.y * 8 + c.x, c.dx, c.dy, 16, 0xFFFF);
        int lit = 0;
        for (uint16_t v : buf)
            lit += v != 0;
        // Counting the lit pixels catches extra ones that the check of the listed pixels would
        // miss.
        EXPECT_EQ(lit, int(c.pixels.size())) << c.dx << "," << c.dy;
        for (const auto& px : c.pixels)
            EXPECT_EQ(buf[px.second * 8 + px.first], 0xFFFF) << c.dx << "," << c.dy << " at " << px.first << ","
                                                             << px.second;
    }
}

TEST(SocialRaster, TexturedSpansStepThroughTheSource) {
    CVQLiveMutableImage source(4, 2, 32);
    uint32_t* px = reinterpret_cast<uint32_t*>(source.GetPixelData());
    for (int i = 0; i < 8; ++i)
        px[i] = 0xFF000000u | uint32_t(i * 8) << 16;  // red 8i
    uint16_t row[4] = {};
    // From source (0, 1), two pixels a step: source pixels 4 and 6.
    FillHLineTD16S32A(0, 2 << 12, 1 << 12, 0, &source, row, 1, 2);
    EXPECT_EQ(row[0], 0);
    // Texture positions have 12 fraction bits, so 1 << 12 is row 1 and 2 << 12 a step of two
    // pixels. Source pixel 4 has red 32, which is 31 at weight 255 and 3 in five bits. Pixel 6 has
    // red 48, which gives 47 and then 5.
    EXPECT_EQ(row[1], uint16_t(((32 * 255) >> 8) >> 3 << 11));
    EXPECT_EQ(row[2], uint16_t(((48 * 255) >> 8) >> 3 << 11));
    EXPECT_EQ(row[3], 0);
}

TEST(SocialRaster, SpanGeneratorHoldsAtMost319Rows) {
    CVQLiveGraphics::CSpanGenerator spans;
    // 320 rows are refused even though the clip would admit them all. The end row isn't counted,
    // so 0 to 319 is 319 rows and just fits, and 5 to 5 is empty.
    EXPECT_FALSE(spans.Prepare(0, 320, 0, 320));
    EXPECT_TRUE(spans.Prepare(0, 319, 0, 320));
    EXPECT_FALSE(spans.Prepare(5, 5, 0, 320));
    EXPECT_TRUE(spans.Prepare(-50, 100, 10, 320));
    // The range is cut to the clip, which starts at 10, leaving rows 10 to 99.
    EXPECT_EQ(spans.miFirst, 10);
    EXPECT_EQ(spans.miEnd, 100);
}

TEST(SocialRaster, TrianglesFillRowsUpToTheCeilingOfTheirEdges) {
    RecordingGraphics g;
    g.SetClip(0, 0, 400, 320);
    g.FillTriangle(0, 0, 10, 0, 0, 10);
    ASSERT_EQ(g.fills.size(), 10u);
    for (int y = 0; y < 10; ++y)
        EXPECT_EQ(g.fills[y], (std::vector<int>{0, y, 10 - y, 1})) << y;
    EXPECT_EQ(g.lines.size(), 3u);
    // A slope of -3/7: each row ends at the ceiling of 3 - 3y/7.
    RecordingGraphics steep;
    steep.SetClip(0, 0, 400, 320);
    steep.FillTriangle(0, 0, 3, 0, 0, 7);
    // Row 2 ends at 3 - 6/7 = 2.14 and so gets 3 pixels, while row 3 ends at 1.71 and gets 2.
    // Rounding down would leave row 6, which ends at 0.43, without a pixel.
    const int widths[7] = {3, 3, 3, 2, 2, 1, 1};
    ASSERT_EQ(steep.fills.size(), 7u);
    for (int y = 0; y < 7; ++y)
        EXPECT_EQ(steep.fills[y], (std::vector<int>{0, y, widths[y], 1})) << y;
    RecordingGraphics flat;
    flat.SetClip(0, 0, 400, 320);
    // All corners are on one row, so there are no rows to fill, and the outline is left out as
    // well.
    flat.FillTriangle(0, 5, 10, 5, 20, 5);
    EXPECT_TRUE(flat.fills.empty());
    EXPECT_TRUE(flat.lines.empty());
}

}  // namespace

// F12 numbers have 12 fraction bits, so 4096 is 1. Conversion back rounds toward minus infinity:
// -1, just below zero, becomes -1, where an integer division by 4096 would give 0. For positive
// values the fraction is dropped, so 2 + 4095/4096 is still 2.
TEST(SocialRaster, FixedPointRoundTripsAndFloorsFractions) {
    struct {
        int f12, whole;
    } cases[] = {{IntToF12(5), 5}, {IntToF12(-3), -3}, {IntToF12(2) + 4095, 2}, {-1, -1}, {IntToF12(-2) + 1, -2}};
    for (const auto& c : cases)
        EXPECT_EQ(F12ToInt(c.f12), c.whole) << c.f12;
}
