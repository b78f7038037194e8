/*
 * Checks how pictures are packed into one texture, and what the content builder makes from the
 * sources in tools/content. The packing tests compare the returned places with the picture sizes.
 * The builder tests each load a builder of their own first, then ask it for texts, glyph
 * characters or sprites. A built sprite comes as layout bytes and texture bytes: the layout is
 * decoded here by hand into frame rectangles to check heights and centres, while the textures are
 * compared whole between languages.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Atlas.h"
#include "ContentBuilder.h"
#include "ContentTestData.h"

namespace {

struct Rect {
    int x, y, w, h;
};

// Edges that merely touch do not count as overlap: with a at x 0, 10 wide, and b at x 10, the test
// 10 < 0 + 10 fails. Pictures may therefore be packed side by side without a gap.
bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

TEST(Atlas, PicturesLieInsideTheTextureWithoutOverlapping) {
    for (bool pow2 : {false, true}) {
        std::vector<Image> pics;
        // The remainders spread the sizes without randomness, so a failure repeats: widths stay
        // within 7 to 126 and heights within 5 to 74. Picture 1, for example, is 44 x 58. The one
        // large picture comes last in the list.
        for (int i = 0; i < 60; ++i) pics.push_back(Image(7 + (i * 37) % 120, 5 + (i * 53) % 70));
        pics.push_back(Image(400, 320));
        std::vector<AtlasPlace> places;
        Image tex;
        ASSERT_TRUE(PackAtlas(pics, pow2, &places, &tex));
        std::vector<Rect> r;
        for (size_t i = 0; i < pics.size(); ++i) {
            // places[i] belongs to pics[i], so the packer must report places in the order of its
            // input, whatever order it packs in.
            r.push_back(Rect{places[i].x, places[i].y, pics[i].Width(), pics[i].Height()});
            EXPECT_LE(r[i].x + r[i].w, tex.Width()) << i;
            EXPECT_LE(r[i].y + r[i].h, tex.Height()) << i;
        }
        for (size_t i = 0; i < r.size(); ++i)
            for (size_t j = i + 1; j < r.size(); ++j) EXPECT_FALSE(Overlap(r[i], r[j])) << i << " and " << j;
        if (pow2) {
            // A power of two has a single bit set, so clearing its lowest bit leaves 0: 512 & 511
            // is 0, while 600 & 599 is 592.
            EXPECT_EQ(tex.Width() & (tex.Width() - 1), 0);
            EXPECT_EQ(tex.Height() & (tex.Height() - 1), 0);
        }
    }
}

TEST(Atlas, RefusesPicturesBeyondTheLargestTexture) {
    std::vector<AtlasPlace> places;
    Image tex;
    EXPECT_FALSE(PackAtlas({Image(2049, 4)}, false, &places, &tex));
    // Here the total is too much: 40 pictures make 40,000,000 pixels, and even a 2048 x 2048
    // texture has just 4,194,304.
    EXPECT_FALSE(PackAtlas(std::vector<Image>(40, Image(1000, 1000)), false, &places, &tex));
}

// Frame rectangles (relative to the frame's origin) of a built sprite, read
// from its layout bytes.
std::vector<Rect> FrameRects(const Bytes& bs) {
    // Three tables follow the first 6 bytes, each a 16-bit count and then records of 9, 6 and 4
    // bytes. With 2, 3 and 1 records, at goes from 6 to 26, 46 and 52, where the 8-byte rectangles
    // start. Reads are not bounds-checked, so bs must be a complete layout.
    size_t at = 6;
    size_t nModules = LeU16(bs, at);
    at += 2 + 9 * nModules;
    size_t nFModules = LeU16(bs, at);
    at += 2 + 6 * nFModules;
    size_t nFrames = LeU16(bs, at);
    at += 2 + 4 * nFrames;
    std::vector<Rect> r;
    for (size_t f = 0; f < nFrames; ++f) {
        size_t p = at + 8 * f;
        // LeU16 gives 0 to 65535; the cast restores the sign, so 65504 becomes -32 for a frame
        // that starts left of or above its origin.
        r.push_back(Rect{int16_t(LeU16(bs, p)), int16_t(LeU16(bs, p + 2)), int16_t(LeU16(bs, p + 4)),
                         int16_t(LeU16(bs, p + 6))});
    }
    return r;
}

std::vector<int> FrameHeights(const Bytes& bs) {
    std::vector<int> h;
    for (const Rect& r : FrameRects(bs)) h.push_back(r.h);
    return h;
}

TEST(ContentBuilder, EveryGlyphOfAFontIsOneLineHigh) {
    ContentBuilder b;
    std::string err;
    ASSERT_TRUE(b.Load(SourceFile("tools/content"), &err)) << err;
    // Text layout takes frame 0's height as the line height.
    for (int id : {34, 35, 36, 37, 38, 39, 40}) {
        Bytes bs, bbm;
        ASSERT_TRUE(b.BuildSprite(id, "EN", &bs, &bbm, &err)) << err;
        std::vector<int> h = FrameHeights(bs);
        ASSERT_FALSE(h.empty());
        // Without a lower limit, a font whose frames were all 0 high would pass the equality check
        // below.
        EXPECT_GE(h[0], 10) << id;
        for (size_t f = 1; f < h.size(); ++f) EXPECT_EQ(h[f], h[0]) << "sprite " << id << " frame " << f;
    }
}

// The card painter draws a card's frames 42, 62 pixels up and left of the
// card's place, and so does the draw pile's glow; the action symbols and their
// glow are drawn on the place itself.
TEST(ContentBuilder, CardPicturesAreCentredWhereTheCardPainterPutsTheirPlace) {
    ContentBuilder b;
    std::string err;
    ASSERT_TRUE(b.Load(SourceFile("tools/content"), &err)) << err;
    // Halves are cut to whole pixels, so a frame at x 10 has its centre at 42 whether it is 64 or
    // 65 wide.
    auto centreOf = [](const Rect& r) { return std::make_pair(r.x + r.w / 2, r.y + r.h / 2); };
    const std::pair<int, int> cardPlace{42, 62}, symbolPlace{0, 0};
    for (int id : {5, 6, 7, 8, 9, 11, 10}) {
        Bytes bs, bbm;
        ASSERT_TRUE(b.BuildSprite(id, "EN", &bs, &bbm, &err)) << err;
        std::vector<Rect> frames = FrameRects(bs);
        ASSERT_FALSE(frames.empty());
        for (size_t f = 0; f < frames.size(); ++f) {
            // Sprite 10 mixes both kinds: its frame 35 must be centred on the card's place, its
            // other frames on 0, 0.
            bool card = id != 10 || f == 35;
            EXPECT_EQ(centreOf(frames[f]), card ? cardPlace : symbolPlace) << "sprite " << id << " frame " << f;
        }
    }
}

TEST(ContentBuilder, LanguagePacksCarryTheirOwnTexts) {
    ContentBuilder b;
    std::string err;
    ASSERT_TRUE(b.Load(SourceFile("tools/content"), &err)) << err;
    EXPECT_EQ(b.Texts("EN")[5], "Quick play");
    EXPECT_NE(b.Texts("DE")[5], b.Texts("EN")[5]);
    EXPECT_EQ(b.Texts("DE")[306], b.Texts("EN")[306]); // not translated: the English text
    std::vector<char16_t> jp = b.GlyphMapChars("JP");
    EXPECT_EQ(jp[0], u' ');
    EXPECT_NE(std::find(jp.begin(), jp.end(), u'\u30D7'), jp.end()); // a katakana of a Japanese text
    for (char16_t c : {u'0', u'9', u'A', u'z'}) // names and numbers the game builds
        EXPECT_NE(std::find(jp.begin(), jp.end(), c), jp.end()) << char(c);
}

} // namespace

namespace {

// Pictures with words are painted in each language's own words: the texture
// of every language differs from the English one.
TEST(ContentBuilder, WordPicturesDifferByLanguage) {
    ContentBuilder b;
    std::string err;
    ASSERT_TRUE(b.Load(SourceFile("tools/content"), &err)) << err;
    const struct {
        int sprite;
        const char* what;
    } pictures[] = {{21, "skipped banner"}, {24, "jump-in banner"},         {25, "go banner"},
                    {30, "copyright"},      {96, "captions"},               {97, "career rounds"},
                    {125, "win title"},     {126, "lose plates"},           {44, "answer and catch buttons"},
                    {45, "reward banner"},  {46, "rewards"}};
    for (const auto& p : pictures) {
        Bytes enSprite, enTexture;
        ASSERT_TRUE(b.BuildSprite(p.sprite, "EN", &enSprite, &enTexture, &err)) << err;
        // The languages come from the manifest, so one added there is checked as well. English is
        // skipped because it would be compared with itself.
        for (const std::string& lang : b.GetManifest().languages) {
            if (lang == "EN") continue;
            Bytes sprite, texture;
            ASSERT_TRUE(b.BuildSprite(p.sprite, lang, &sprite, &texture, &err)) << err;
            EXPECT_NE(texture, enTexture) << p.what << " in " << lang;
        }
    }
}

} // namespace
