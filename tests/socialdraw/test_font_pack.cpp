// The font pack the build makes for the social layer, loaded as the
// application object loads it: fonts font1 to font14 drawing from one
// texture, covering ASCII and the letters of the fonts' map.
#include "CVQLiveFont.h"
#include "CVQLiveGraphicsGL.h"
#include "SocialDrawKit.h"
#include "VQLiveCharMap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

namespace {

// The image cache of the application object, as far as fonts need it.
class Cache : public CVQLiveImageCache {
public:
    vqlive::CVQLiveImage* GetImageByName(const char* name) override {
        // Uses find, not operator[], because operator[] would insert a null entry for an unknown
        // name and so change images.size(), which FourteenFontsShareOneTexture counts.
        auto it = images.find(name);
        return it == images.end() ? nullptr : it->second;
    }
    // Keeps only the raw pointer and owns nothing. Registering the same name again replaces the
    // entry, so the map counts distinct names, not calls.
    void RegisterImage(const char* name, vqlive::CVQLiveImage* image) override { images[name] = image; }
    std::map<std::string, vqlive::CVQLiveImage*> images;
};

class SocialFontPack : public SocialPackTest {
protected:
    const char* PackName() const override { return "vql_font.pak"; }
    void Load() override {
        for (int i = 0; i < 14; ++i) {
            fonts[i].reset(new CVQLiveFont());
            // The array index is one less than the number in the font's name: fonts[0] is font1
            // and fonts[13] is font14. The result is stored instead of asserted here so that a
            // test can report which font failed.
            loaded[i] = fonts[i]->Load(("font" + std::to_string(i + 1)).c_str(), "font", &cache);
        }
    }
    // The first font owns the shared texture: the others go first.
    void Unload() override {
        for (int i = 13; i >= 0; --i)
            fonts[i].reset();
    }

    Cache cache;
    std::unique_ptr<CVQLiveFont> fonts[14];
    bool loaded[14] = {};
};

TEST_F(SocialFontPack, FourteenFontsShareOneTexture) {
    for (int i = 0; i < 14; ++i) {
        ASSERT_TRUE(loaded[i]) << "font" << i + 1;
        // Compares pointers, so a second image with equal pixels would fail.
        EXPECT_EQ(fonts[i]->GetImage(), fonts[0]->GetImage());
        EXPECT_EQ(fonts[i]->GetSprite()->GetFModules(0), vqlive::kGlyphCount);
    }
    EXPECT_EQ(cache.images.size(), 1u);
    ASSERT_NE(fonts[0]->GetImage(), nullptr);
    EXPECT_FALSE(static_cast<vqlive::CGLImage*>(fonts[0]->GetImage())->IsNull());
    // Bigger sizes measure wider: font8 is the largest, font13 the smallest.
    fonts[7]->UpdateStringSizeEN("Social");
    // GetStringSize returns what the last UpdateStringSizeEN on that same font measured, so each
    // font must measure the text before it is asked.
    const int big = fonts[7]->GetStringSize();
    fonts[12]->UpdateStringSizeEN("Social");
    EXPECT_GT(big, fonts[12]->GetStringSize());
}

TEST_F(SocialFontPack, EveryFontDrawsAsciiAndTheMappedLetters) {
    for (int i = 0; i < 14; ++i) {
        ASSERT_TRUE(loaded[i]);
        const CVQLiveASprite* s = fonts[i]->GetSprite();
        EXPECT_GT(s->GetModuleWidth(0), 0) << "space of font" << i + 1;
        EXPECT_GT(s->GetModuleHeight(0), 8) << "line of font" << i + 1;
        // Glyph numbers are the ASCII code less 32, so 1 to 94 are the codes 33 to 126. Glyph 0,
        // the space, is checked above through its module width.
        for (int glyph = 1; glyph < 95; ++glyph)
            EXPECT_GT(s->GetFrameModuleWidth(0, glyph), 0) << "font" << i + 1 << " glyph " << glyph;
        for (const vqlive::CodeGlyph& p : vqlive::kLatinGlyphs)
            EXPECT_GT(s->GetFrameModuleWidth(0, p.glyph), 0) << "font" << i + 1 << " code " << p.code;
        for (int glyph : {int(vqlive::kGlyphUnknown), int(vqlive::kGlyphEuro), int(vqlive::kGlyphTrademark),
                          int(vqlive::kGlyphBullet)})
            EXPECT_GT(s->GetFrameModuleWidth(0, glyph), 0) << "font" << i + 1 << " glyph " << glyph;
    }
    // The position goes in as a variable because GetChar takes it along with the text. C3 BF is
    // the UTF-8 form of U+00FF.
    int i = 0;
    EXPECT_EQ(fonts[0]->GetChar("\xC3\xBF", i), vqlive::kGlyphYDiaeresis);  // the pack has it
}

TEST_F(SocialFontPack, TextDrawnWithAFontLightsPixelsInItsBox) {
    ASSERT_TRUE(loaded[0]);
    std::unique_ptr<vqlive::CVQLiveGraphicsGL> g(new vqlive::CVQLiveGraphicsGL());
    Gl().Clear(0xFF000000u);
    g->BeginDraw2D(320, 400);
    g->ResetClip();
    fonts[0]->SetFontColor(0xFFFFFF00u);
    // Mixes one-, two- and three-byte UTF-8: C3 A9 is an accented e and E2 82 AC the euro sign.
    const char* text = "Caf\xC3\xA9 12 \xE2\x82\xAC";
    fonts[0]->DrawString(g.get(), text, 20, 40, 0);
    g->EndDraw2D();
    fonts[0]->UpdateStringSizeEN(text);
    const int w = fonts[0]->GetStringSize(), h = fonts[0]->GetStringHeight();
    const LogicalScreen s = {Gl().ReadLogicalScreen()};
    int inside = 0, outside = 0;
    for (int y = 0; y < 320; ++y) {
        for (int x = 0; x < 400; ++x) {
            // The text is yellow on black, so red and green tell whether a pixel was touched.
            // Alpha is masked out because the cleared screen is opaque.
            const bool lit = (s.At(x, y) & 0x00FFFF00u) != 0;
            // The box allows one column more than the measured width: x from 20 to 20 + w
            // inclusive, y from 40 to 40 + h - 1. A lit pixel beyond that counts as outside and
            // fails the test.
            if (x >= 20 && x < 20 + w + 1 && y >= 40 && y < 40 + h)
                inside += lit;
            else
                outside += lit;
        }
    }
    EXPECT_GT(inside, 100);
    EXPECT_EQ(outside, 0);
    // Column 19 is the one just left of the box, so this names the place directly if text starts
    // too early.
    EXPECT_EQ(s.At(19, 45) & 0x00FFFFFFu, 0u);
}

}  // namespace
