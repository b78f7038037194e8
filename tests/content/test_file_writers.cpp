#include <gtest/gtest.h>

#include "BSpriteWriter.h"
#include "BbmWriter.h"
#include "ContentTestData.h"
#include "GlyphMapWriter.h"
#include "SoundWriter.h"
#include "TextPackWriter.h"

namespace {

SpriteLayout TinySprite(unsigned flags) {
    SpriteLayout s;
    s.flags = flags;
    s.modules = {{1, 2, 3, 4}};
    s.fmodules = {{291, 5, -6, 1}}; // module number above 255: its bits 8, 9 go to the flags byte
    s.frames = {{0, 1, -1, -2, 3, 4, {-1, 2, -3, 4}}};
    s.aframes = {{261, 3, -1, 2, 2}};
    s.anims = {{0, 1}};
    return s;
}

TEST(SpriteWriter, WritesEverySectionInOrder) {
    Bytes expect = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00,             // version, flags
                    0x01, 0x00, 0x00, 0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0x04, 0x00, // one module
                    0x01, 0x00, 0x23, 0x05, 0x00, 0xFA, 0xFF, 0x41,  // frame-module 291, (5, -6), mirror x
                    0x01, 0x00, 0x01, 0x00, 0x00, 0x00,              // one frame of one frame-module
                    0xFF, 0xFF, 0xFE, 0xFF, 0x03, 0x00, 0x04, 0x00,  // its rectangle
                    0x01, 0x00, 0x05, 0x03, 0xFF, 0x02, 0x42,        // animation frame 261, time 3
                    0x01, 0x00, 0x01, 0x00, 0x00, 0x00};             // one animation
    EXPECT_EQ(WriteBSprite(TinySprite(0)), expect);
}

TEST(SpriteWriter, FlagsChooseRectanglesAndCollisionBoxes) {
    Bytes plain = WriteBSprite(TinySprite(0));
    Bytes both = WriteBSprite(TinySprite(kBSpriteNoFrameRects | kBSpriteHasCollision));
    // 0x3000: no rectangles (8 bytes fewer), then four signed collision bytes.
    ASSERT_EQ(both.size(), plain.size() - 8 + 4);
    EXPECT_EQ(LeU32(both, 2), 0x3000u);
    Bytes coll(both.begin() + 31, both.begin() + 35);
    EXPECT_EQ(coll, (Bytes{0xFF, 0x02, 0xFD, 0x04}));
    // Without frames neither block is written, whatever the flags say.
    SpriteLayout none = TinySprite(kBSpriteHasCollision);
    none.frames.clear();
    none.aframes.clear();
    none.anims.clear();
    EXPECT_EQ(WriteBSprite(none).size(), 6u + 2 + 9 + 2 + 6 + 2 + 2 + 2);
}

TEST(TextureWriter, ConvertsOnePixelToEveryFormat) {
    Image img(1, 1);
    img.Set(0, 0, Rgba{0xFF, 0x80, 0x00, 0x40});
    struct Case {
        BbmFormat fmt;
        Bytes pixel;
    } cases[] = {
        {BBM_RGBA4444, {0x04, 0xF8}}, // red in the top bits, alpha in the low 4
        {BBM_RGBA5551, {0x00, 0xFC}}, // alpha below half: bit 0 clear
        {BBM_RGB565, {0x00, 0xFC}},
        {BBM_RGBA8888, {0xFF, 0x80, 0x00, 0x40}},
        {BBM_ALPHA, {0x40}},
    };
    for (const Case& c : cases) {
        Bytes expect = {uint8_t(c.fmt), 0x01, 0x00, 0x01, 0x00};
        expect.insert(expect.end(), c.pixel.begin(), c.pixel.end());
        EXPECT_EQ(WriteBbm(img, c.fmt), expect) << int(c.fmt);
    }
}

TEST(TextureWriter, RowsRunFromTheTopWithoutPadding) {
    Image img(3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) img.Set(x, y, Rgba{0, 0, 0, uint8_t(10 * (3 * y + x))});
    EXPECT_EQ(WriteBbm(img, BBM_ALPHA), (Bytes{32, 3, 0, 2, 0, 0, 10, 20, 30, 40, 50}));
}

TEST(TextureWriter, PalettedImageHasPaletteThenIndexes) {
    Image img(2, 2);
    Rgba a{1, 2, 3, 4}, b{200, 100, 50, 255};
    img.Set(0, 0, a);
    img.Set(1, 0, b);
    img.Set(0, 1, b);
    img.Set(1, 1, a);
    Bytes f = WriteBbm(img, BBM_PALETTE8_RGBA8);
    ASSERT_EQ(f.size(), 5u + 1024 + 4);
    EXPECT_EQ(f[0], 17);
    auto entry = [&](int i) { return Rgba{f[5 + 4 * i], f[6 + 4 * i], f[7 + 4 * i], f[8 + 4 * i]}; };
    for (int t = 0; t < 4; ++t) EXPECT_TRUE(entry(f[1029 + t]) == img.At(t % 2, t / 2)) << t;
}

TEST(TextureWriter, RefusesPicturesTheFormatCannotHold) {
    Image manyColours(32, 16);
    for (int i = 0; i < 512; ++i) manyColours.Set(i % 32, i / 32, Rgba{uint8_t(i), uint8_t(i >> 8), 0, 255});
    EXPECT_TRUE(WriteBbm(Image(3, 2), BBM_PALETTE8_RGBA8).empty()); // sides not powers of two
    EXPECT_TRUE(WriteBbm(manyColours, BBM_PALETTE8_RGBA8).empty()); // 512 colours
    EXPECT_TRUE(WriteBbm(Image(2049, 1), BBM_RGBA4444).empty());
    EXPECT_FALSE(WriteBbm(manyColours, BBM_RGBA4444).empty());
}

TEST(TextPackWriter, CountSpareWordThenLengthPrefixedTexts) {
    Bytes expect = {0x03, 0x00, 0xFF, 0x7F, 0x01, 0x00, 'A', 0x00, 0x00, 0x02, 0x00, 0xC3, 0xA9};
    EXPECT_EQ(WriteTextPack({"A", "", "\xC3\xA9"}), expect);
    EXPECT_TRUE(WriteTextPack({}).empty());
    EXPECT_TRUE(WriteTextPack({std::string(0x8000, 'x')}).empty());
}

TEST(TextPackWriter, ReadsAsAPackWhoseTableCannotFit) {
    // The first word, taken as a pack's record count, needs a table far
    // larger than the file, so a pack reader finds nothing in it.
    Bytes b = WriteTextPack(std::vector<std::string>(600, "some text"));
    int64_t count = int32_t(LeU32(b, 0));
    EXPECT_GT(4 + (count + 1) * 8, int64_t(b.size()));
    EXPECT_FALSE(ReadPackBytes(b).ok);
}

TEST(GlyphMapWriter, ByteOrderMarkThenOneCodeUnitPerFrame) {
    EXPECT_EQ(WriteGlyphMap({u' ', u'\u3042', u'\uAC00'}), (Bytes{0xFF, 0xFE, 0x20, 0x00, 0x42, 0x30, 0x00, 0xAC}));
}

TEST(SoundWriter, WavHeaderDescribesMono16BitPcm) {
    Bytes w = WriteWav({1, -2, 3}, 22050);
    ASSERT_EQ(w.size(), 44u + 6);
    EXPECT_EQ(std::string(w.begin(), w.begin() + 4), "RIFF");
    EXPECT_EQ(LeU32(w, 4), 36u + 6);
    EXPECT_EQ(std::string(w.begin() + 8, w.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(LeU16(w, 20), 1u);     // PCM
    EXPECT_EQ(LeU16(w, 22), 1u);     // mono
    EXPECT_EQ(LeU32(w, 24), 22050u); // rate
    EXPECT_EQ(LeU16(w, 34), 16u);    // bits
    EXPECT_EQ(LeU32(w, 40), 6u);
    EXPECT_EQ(w[46], 0xFE); // -2, little-endian
    EXPECT_EQ(w[47], 0xFF);
}

} // namespace
