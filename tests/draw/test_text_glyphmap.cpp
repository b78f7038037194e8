// Japanese and Korean text: glyph-map fonts and their page layouts.
#include "FontKit.h"

#include "fontManager.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Frames of the test maps.
const int A = 1, I = 2, U = 3;           // あ い う
const int GA = 1, NA = 2, DA = 3, RA = 4; // 가 나 다 라
const int SP = 0;                         // the space, frame 0 of the Korean map

class GlyphMapTest : public FontTest {
protected:
    ASprite* Japanese() {
        g_LanguageInternalId = 1;
        // Frame 0 is the ideographic space; glyphs 10 wide.
        return MapFont(37, {0x3000, 0x3042, 0x3044, 0x3046, 'A'}, 10, 10);
    }
    ASprite* Korean() {
        g_LanguageInternalId = 6;
        return MapFont(38, {' ', 0xAC00, 0xB098, 0xB2E4, 0xB77C}, 10, 5);
    }
    struct PageCase {
        const char* what;
        std::string text;
        int width;
        std::vector<int> layout; // frames drawn, -1 where a line ends
        int lines;
    };

    // Each page is drawn as laid out, and counted with as many lines, in the
    // current language.
    void ExpectPages(ASprite* font, const std::vector<PageCase>& cases) {
        for (const PageCase& c : cases) {
            GlRecorder::Clear();
            font->DrawPage(c.text.c_str(), 100, 100, c.width, -1, 0);
            EXPECT_EQ(Layout(), c.layout) << c.what;
            int lines = 0;
            font->GetPageLine(c.text.c_str(), c.width, &lines);
            EXPECT_EQ(lines, c.lines) << c.what;
            EXPECT_EQ(font->GetPageLineJap(c.text.c_str(), c.width), c.lines) << c.what;
        }
    }

    // Frames drawn, with -1 where a line ended (the pen went down a line).
    std::vector<int> Layout() const {
        std::vector<int> out;
        float y = -1e9f;
        for (const DrawnGlyph& g : Glyphs()) {
            if (y > -1e9f && g.y != y)
                out.push_back(-1);
            y = g.y;
            out.push_back(g.frame);
        }
        return out;
    }
};

const char* const kA = "\xE3\x81\x82";  // あ
const char* const kI = "\xE3\x81\x84";  // い
const char* const kU = "\xE3\x81\x86";  // う
const char* const kGa = "\xEA\xB0\x80"; // 가
const char* const kNa = "\xEB\x82\x98"; // 나
const char* const kDa = "\xEB\x8B\xA4"; // 다
const char* const kRa = "\xEB\x9D\xBC"; // 라

std::string cat(std::initializer_list<const char*> parts) {
    std::string s;
    for (const char* p : parts)
        s += p;
    return s;
}

TEST_F(GlyphMapTest, CharactersAreDecodedAndLookedUpInTheMap) {
    ASprite* font = Japanese();
    EXPECT_EQ(font->SearchFrame(0x3044), I);
    EXPECT_EQ(font->SearchFrame(0x13044), I); // only the low 16 bits are compared
    EXPECT_EQ(font->SearchFrame(0x4E00), 0);  // not in the map
    EXPECT_EQ(font->SearchFrame(-1), 0);
    font->DrawStringPart(cat({kA, "A", kU, "\xFF"}).c_str(), 10, 20, -1);
    EXPECT_EQ(GlyphFrames(), (std::vector<int>{A, 4, U, 0}));
    EXPECT_FLOAT_EQ(Glyphs()[3].x, 40);
    EXPECT_EQ(font->GetStringWidth(cat({kA, kI}).c_str(), -1), 20 * 65536);
    EXPECT_EQ(font->GetStringWidth(cat({kA, kI}).c_str(), 3), 10 * 65536);
}

TEST_F(GlyphMapTest, JapaneseBarAllowsABreakAndTildeForcesOne) {
    ASprite* font = Japanese();
    ExpectPages(font, {
        {"bar never drawn", cat({kA, "|", kI}), 100, {A, I}, 1},
        {"tilde breaks", cat({kA, "~", kI}), 100, {A, -1, I}, 2},
        {"break at the earlier bar", cat({kA, kI, "|", kU, kA, "|", kI}), 25, {A, I, -1, U, A, -1, I}, 3},
        {"over-long without a chance", cat({kA, kI, kU, "|", kA}), 25, {A, I, U, -1, A}, 2},
        {"no break needed", cat({kA, "|", kI, "|", kU}), 35, {A, I, U}, 1},
    });
}

TEST_F(GlyphMapTest, KoreanSpacesAreDrawnAndBarForcesABreak) {
    ASprite* font = Korean();
    ExpectPages(font, {
        {"space drawn", cat({kGa, " ", kNa}), 100, {GA, SP, NA}, 1},
        {"bar breaks", cat({kGa, "|", kNa}), 100, {GA, -1, NA}, 2},
        {"break at the earlier space", cat({kGa, " ", kNa, kDa, " ", kRa}), 25, {GA, -1, NA, DA, -1, RA}, 3},
        {"space ending an over-long line", cat({kGa, kNa, kDa, " ", kRa}), 25, {GA, NA, DA, -1, RA}, 2},
    });
    // The Korean counter, also reached through the Japanese one in Korean.
    EXPECT_EQ(font->GetPageLineKr(cat({kGa, "|", kNa}).c_str(), 100), 2);
}

TEST_F(GlyphMapTest, PagePositionsAndAnchors) {
    ASprite* font = Japanese();
    const std::string text = cat({kA, kI, "~", kU});
    struct {
        int anchor;
        float x0, y0, x1, y1; // first glyphs of the two lines
    } cases[] = {
        {0, 100, 92, 100, 102},   // drawn 8 pixels higher
        {512, 100, 82, 100, 92},  // raised by half of all lines
        {1024, 100, 72, 100, 82},
        {32, 90, 92, 95, 102},    // each line centred on its own width
        {64, 80, 92, 90, 102},
    };
    for (const auto& c : cases) {
        GlRecorder::Clear();
        font->DrawPage(text.c_str(), 100, 100, 100, -1, c.anchor);
        const std::vector<DrawnGlyph> g = Glyphs();
        ASSERT_EQ(g.size(), 3u);
        EXPECT_FLOAT_EQ(g[0].x, c.x0) << c.anchor;
        EXPECT_FLOAT_EQ(g[0].y, c.y0) << c.anchor;
        EXPECT_FLOAT_EQ(g[2].x, c.x1) << c.anchor;
        EXPECT_FLOAT_EQ(g[2].y, c.y1) << c.anchor;
    }
}

TEST_F(GlyphMapTest, LayoutIgnoresTextRotationAndColourRuns) {
    ASprite* font = Japanese();
    ASprite::SetRotType(eStringRot90);
    font->ResetColorString();
    font->SetUseColorString(true);
    font->SetColorString(3, static_cast<int>(0xFF00F6FF));
    font->DrawPage(cat({kA, kI}).c_str(), 100, 100, 100, static_cast<int>(0xFF0000FF), 0);
    const std::vector<DrawnGlyph> g = Glyphs();
    ASSERT_EQ(g.size(), 2u);
    EXPECT_FLOAT_EQ(g[1].x, 110); // along x, turned or not
    EXPECT_FLOAT_EQ(g[1].y, 92);
    EXPECT_FLOAT_EQ(g[1].color[2], 255.0f / 256); // the page colour
    EXPECT_FLOAT_EQ(g[1].color[0], 0);
}

TEST_F(GlyphMapTest, PageHoldsAtMost255Entries) {
    ASprite* font = Japanese();
    std::string text;
    for (int i = 0; i < 300; ++i)
        text += kA;
    font->DrawPage(text.c_str(), 0, 100, 1000, -1, 0);
    EXPECT_EQ(Glyphs().size(), 255u);
    text.clear();
    for (int i = 0; i < 300; ++i)
        text += "~";
    EXPECT_EQ(font->GetPageLineJap(text.c_str(), 100), 256);
}

TEST_F(GlyphMapTest, LaidOutListTakesFramesAndLineMarks) {
    ASprite* font = Japanese();
    const unsigned int entries[] = {A, 0xFFFFFFFFu, I, U, 0x0001FFFFu, A};
    font->DrawStringLine_Japan(entries, 50, 60, 0, 6);
    EXPECT_EQ(Layout(), (std::vector<int>{A, -1, I, U, -1, A}));
    ASSERT_EQ(Glyphs().size(), 4u);
    EXPECT_FLOAT_EQ(Glyphs()[2].x, 60);
    EXPECT_FLOAT_EQ(Glyphs()[3].x, 50);
    EXPECT_FLOAT_EQ(Glyphs()[3].y, 80);
}

} // namespace
