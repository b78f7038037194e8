// Social fonts: decoding, measuring, cutting with "..", line breaking with
// its mends, pages, the marquee and numbers with the language's separator.
#include "CVQLiveFont.h"
#include "SocialDrawKit.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

namespace {

// Builds a font over the box glyphs and turns what it draws back into text. Each module has its
// own corner in the sheet, so the source corner of a recorded region is enough to name the glyph.
class SocialFont : public ::testing::Test {
public:
    void SetUp() override { Make(GlyphFont::kGlyphs); }
    void Make(int glyphs) {
        const Bytes layout = WriteSocialSprite(GlyphFont::Layout(glyphs));
        sprite.reset(new CVQLiveASprite(layout.data(), static_cast<int>(layout.size()), 0));
        font.reset(new CVQLiveFont());
        font->InitFont(sprite.get(), nullptr);
        const SocialSpriteLayout l = GlyphFont::Layout(glyphs);
        // Make can run twice in a test, the second time with fewer glyphs; old corners must not
        // remain.
        glyphAt.clear();
        for (int glyph = 0; glyph < glyphs; ++glyph)
            glyphAt[{l.modules[glyph].x, l.modules[glyph].y}] = glyph;
    }
    // The text that the recorded regions spell, in drawing order.
    std::string Drawn(const RecordingGraphics& g) const {
        std::string s;
        for (const RecordedRegion& r : g.regions) {
            // at() throws for a corner that no module has, so a region cut out of the middle of a
            // glyph fails the test instead of being misread.
            const int glyph = glyphAt.at({r.sx, r.sy});
            s += glyph < 96 ? static_cast<char>(glyph + 32) : '?';
        }
        return s;
    }
    // The measure is kept in the font, so each call replaces the result of the one before. It
    // includes the character spacing, so set that first.
    int Width(const char* text) {
        font->UpdateStringSizeEN(text);
        return font->GetStringSize();
    }
    // GetChar moves the index to the last byte of the character, not past it: the two bytes of
    // \xC3\xA9 leave 1 in last.
    int Glyph(const char* bytes, int* last = nullptr) {
        int i = 0;
        const int g = font->GetChar(bytes, i);
        if (last)
            *last = i;
        return g;
    }

    // The font works on this sprite through a plain pointer. Declared first, the sprite is
    // destroyed after the font.
    std::unique_ptr<CVQLiveASprite> sprite;
    std::unique_ptr<CVQLiveFont> font;
    std::map<std::pair<int, int>, int> glyphAt;
};

TEST_F(SocialFont, GetCharDecodesUtf8OntoGlyphs) {
    // Glyph 160 stands for whatever cannot be shown. A lone \xA9 or a cut-off \xC3 uses up one
    // byte, so the terminator is not stepped over, but a complete character without a glyph, such
    // as \xE2\x80\x94, uses up all three of its bytes. Plain ASCII comes back as its own code, and
    // its module in the sheet is that code less 32.
    const struct {
        const char* bytes;
        int glyph, last;
    } cases[] = {
        {"A", 'A', 0},
        {"\xC3\xA9", 190, 1},
        {"\xE2\x82\xAC", 213, 2},
        {"\xE2\x84\xA2", 216, 2},
        {"\xE2\x80\xA2", 217, 2},
        {"\xE2\x80\x94", 160, 2},
        {"\xA9", 160, 0},
        {"\xC3\x9F", 207, 1},
        {"\xC2\xA1", 212, 1},
        {"\xC3\xB1", 206, 1},
        {"\xC3\xBD", CVQLiveFont::kGlyphYAcute, 1},
        {"\xC3\xBE", CVQLiveFont::kGlyphThorn, 1},
        {"\xC3\xBF", CVQLiveFont::kGlyphYDiaeresis, 1},
        {"\xC3", 160, 0},
    };
    for (const auto& c : cases) {
        int last = -1;
        EXPECT_EQ(Glyph(c.bytes, &last), c.glyph) << c.bytes;
        EXPECT_EQ(last, c.last) << c.bytes;
    }
}

TEST_F(SocialFont, LettersPastTheOldTableShowTheUnknownGlyphWhenTheFontLacksThem) {
    // The modules now end just before this letter, so it and the two after it fall back, while 190
    // is still there.
    Make(CVQLiveFont::kGlyphYAcute);
    EXPECT_EQ(Glyph("\xC3\xBD"), 160);
    EXPECT_EQ(Glyph("\xC3\xBE"), 160);
    EXPECT_EQ(Glyph("\xC3\xBF"), 160);
    EXPECT_EQ(Glyph("\xC3\xA9"), 190);
}

TEST_F(SocialFont, MeasuresTheWidestLineAndEveryLine) {
    font->SetCharSpacing(1);
    const int a = 1 + GlyphFont::GlyphWidth('a' - 32), b = 1 + GlyphFont::GlyphWidth('b' - 32);
    const int space = 1 + GlyphFont::GlyphWidth(0);
    font->UpdateStringSizeEN("ab a\nbbb");
    // With the spacing, a is 3 wide, b 4 and the space 5: 'ab a' makes 15 and 'bbb' 12, so the
    // first line counts.
    EXPECT_EQ(font->GetStringSize(), 3 * b > 2 * a + b + space ? 3 * b : 2 * a + b + space);
    // Each line after the first adds a gap of 4 and its own 10.
    EXPECT_EQ(font->GetStringHeight(), 10 + (4 + 10));
    // The end is exclusive: only character 1, the first b, is measured.
    font->SetSubString(1, 2);
    font->UpdateStringSizeEN("ab a\nbbb");
    EXPECT_EQ(font->GetStringSize(), b);
    font->SetSubString(-1, -1);
}

// The cut candidates in the order they must be tried: the first that fits
// maxWidth is the one shown, and the last is shown when none fits.
void ExpectCutOrder(SocialFont* t, const char* text, const std::vector<std::string>& order, bool atEnd) {
    const int full = t->Width(text);
    // Runs from no room at all to one pixel more than the text needs, so the switch from cut to
    // uncut is covered too.
    for (int max = 0; max <= full + 1; ++max) {
        std::string want = text;
        if (t->Width(text) > max) {
            want = order.back();
            // The order decides, not the length: where '..' fits, 'a.' fits as well and wins, as
            // it comes earlier and a (2) is narrower than a dot (6).
            for (const std::string& c : order) {
                if (t->Width(c.c_str()) <= max) {
                    want = c;
                    break;
                }
            }
        }
        EXPECT_EQ(atEnd ? t->font->CutEnd(text, max) : t->font->CutStart(text, max), want) << "max " << max;
    }
}

TEST_F(SocialFont, CuttingAtTheEndTriesShorterTextsInOrder) {
    ExpectCutOrder(this, "abcdef", {"abcd..", "abc..", "ab..", "a..", "a.", "..", "."}, true);
    EXPECT_EQ(font->CutEnd("abcdef", 0), ".");
    EXPECT_EQ(font->CutEnd("x", 0), ".");
    // A text that fits as 'ab ..' is shown 'ab...'.
    ASSERT_GT(Width("ab cdeee"), Width("ab .."));
    // The fit is judged with the space still in place and the space becomes a dot afterwards. A
    // space is 4 wide and a dot 6, so 'ab...' itself would not pass the test for this width.
    EXPECT_EQ(font->CutEnd("ab cdeee", Width("ab ..")), "ab...");
}

TEST_F(SocialFont, CuttingAtTheStartTriesShorterTextsInOrder) {
    ExpectCutOrder(this, "abcdef", {"..def", "..ef", "..f", ".f", "..", "."}, false);
    EXPECT_EQ(font->CutStart("ab", 0), ".");
}

TEST_F(SocialFont, CutTextIsDrawnAndANullTextIsNot) {
    RecordingGraphics g;
    g.SetClip(0, 0, 400, 320);
    font->DrawString(&g, "abcdef", 0, 0, 0, Width("ab.."));
    EXPECT_EQ(Drawn(g), "ab..");
    // Emptied so that the check below sees only the two null calls.
    g.regions.clear();
    font->DrawString(&g, nullptr, 0, 0, 0, 100);
    font->DrawStringEx(&g, nullptr, 0, 0, 0, 100);
    EXPECT_TRUE(g.regions.empty());
    EXPECT_FALSE(g.IsTextureBlend());
}

TEST_F(SocialFont, DrawStringAnchorsAndAdvancesThePen) {
    RecordingGraphics g;
    g.SetClip(0, 0, 400, 320);
    font->SetCharSpacing(2);
    font->DrawString(&g, "ab\nb", 100, 50, vqlive::kAnchorRight | vqlive::kAnchorBottom);
    ASSERT_EQ(g.regions.size(), 3u);
    const int wa = GlyphFont::GlyphWidth('a' - 32), wb = GlyphFont::GlyphWidth('b' - 32);
    // Here 9 by 24, so the block starts at x 92 and y 26.
    const int width = 2 + wa + 2 + wb, height = 10 + 4 + 10;
    EXPECT_EQ(g.regions[0].x, 100 - width + 1);
    EXPECT_EQ(g.regions[0].y, 50 - height);
    EXPECT_EQ(g.regions[1].x, 100 - width + 1 + 2 + wa);
    // The anchor moves the block as a whole: the short second line starts at the same 92, not
    // flush right.
    EXPECT_EQ(g.regions[2].x, 100 - width + 1);
    EXPECT_EQ(g.regions[2].y, 50 - height + 14);
}

TEST_F(SocialFont, InitPageBreaksAtSpacesOrBeforeTheCharacterThatDoesNotFit) {
    font->SetCharSpacing(1);
    const char* text = "aaa bbb";
    ASSERT_GT(Width(text), Width("aaa b"));
    EXPECT_EQ(font->InitPage(text, Width("aaa b")), 2);
    // A line's end is the index of its last byte, with the space, newline or terminator that
    // closed it counted in; the next line starts one further. Hence 7, the terminator, for the
    // second line, and 2, the c itself, where a word is split below.
    EXPECT_EQ(font->GetLineEnd(0), 3);  // the space
    EXPECT_EQ(font->GetLineEnd(1), 7);
    // One word wider than the line is split before the first misfit.
    EXPECT_EQ(font->InitPage("abcabc", Width("abc")), 2);
    EXPECT_EQ(font->GetLineEnd(0), 2);
    EXPECT_EQ(font->GetLineEnd(1), 6);
    EXPECT_EQ(font->InitPage("ab\ncd", 400), 2);
    EXPECT_EQ(font->GetLineEnd(0), 2);
}

TEST_F(SocialFont, ACharacterWiderThanTheLineStandsOnItsOwnLine) {
    font->SetCharSpacing(1);
    // Each letter is forced onto a line although it does not fit, or the breaking would never
    // advance. The terminator then takes a third line, which is empty.
    EXPECT_EQ(font->InitPage("ab", 1), 3);
    EXPECT_EQ(font->GetLineEnd(0), 0);
    EXPECT_EQ(font->GetLineEnd(1), 1);
    EXPECT_EQ(font->GetLineEnd(2), 2);
    EXPECT_EQ(font->InitPage("\xC3\xA9x", 1), 3);
    EXPECT_EQ(font->GetLineEnd(0), 1);  // both bytes of the letter
}

TEST_F(SocialFont, PastAThousandLinesTheRestIsCut) {
    std::string text;
    for (int i = 0; i < 1500; ++i)
        text += "a\n";
    EXPECT_EQ(font->InitPage(text.c_str(), 400), CVQLiveFont::kMaxLines);
    // Line k holds the a at 2k and the newline at 2k + 1, so the last line kept has its own end
    // and does not swallow the rest.
    EXPECT_EQ(font->GetLineEnd(CVQLiveFont::kMaxLines - 1), 2 * CVQLiveFont::kMaxLines - 1);
    // The limit also holds for lines made by splitting a word.
    const std::string wide(3000, 'w');
    EXPECT_EQ(font->InitPage(wide.c_str(), 1), CVQLiveFont::kMaxLines);
}

TEST_F(SocialFont, LinkPositionsFollowTheLines) {
    font->SetCharSpacing(1);
    int out[4] = {-1, -1, -1, -1};
    // Characters 3 to 5 are 'cd', the whole second line. The result is start x, start y, end x,
    // end y, with the end x behind the last letter.
    font->InitLinkPosition("ab\ncd", 10, 20, 400, 3, 5, out);
    EXPECT_EQ(out[0], 10);
    EXPECT_EQ(out[1], 20 + 14);
    EXPECT_EQ(out[2], 10 + Width("cd"));
    EXPECT_EQ(out[3], 20 + 14);
    int same[4] = {-1, -1, -1, -1};
    font->InitLinkPosition("ab\ncd", 10, 20, 400, 1, 1, same);
    EXPECT_EQ(same[0], 10 + Width("a"));
    EXPECT_EQ(same[1], 20);
    EXPECT_EQ(same[2], -1);  // only the start when both ends agree
}

TEST_F(SocialFont, DrawPageHoldsLinesBackWithDots) {
    const char* text = "a\nb\nc\nd\ne";
    // DrawPage is given no width, so it depends on the breaks found here; InitPage has to run
    // first on the same text.
    ASSERT_EQ(font->InitPage(text, 400), 5);
    // A limit of 3 shows two lines of text and puts the dots in the third row. A limit that covers
    // all five lines, or 0, holds nothing back.
    for (const auto& c : std::vector<std::pair<int, std::string>>{{3, "ab..."}, {5, "abcde"}, {0, "abcde"}}) {
        RecordingGraphics g;
        g.SetClip(0, 0, 400, 320);
        font->DrawPage(&g, text, 10, 10, 0, c.first);
        EXPECT_EQ(Drawn(g), c.second) << c.first;
    }
    // Lines outside the clip are skipped.
    RecordingGraphics g;
    // The lines start at 10, 24 and 38. The second is drawn although it reaches past 30; the third
    // starts below the clip.
    g.SetClip(0, 0, 400, 30);
    font->DrawPage(&g, text, 10, 10, 0, 0);
    EXPECT_EQ(Drawn(g), "ab");
}

TEST_F(SocialFont, MarqueeRunsAcrossTheBoxAndStartsAgain) {
    RecordingGraphics g;
    g.SetClip(0, 0, 400, 320);
    font->UpdateStringSizeEN("abc");
    const int measured = font->GetStringSize();
    // The text starts at the box's middle (120) less the offset; while its
    // first glyph is still inside the box, that glyph tells the offset.
    std::vector<int> firstX;
    // The offset grows by one before each drawing, so call k shows offset k + 1. These calls cover
    // one full round and the first two positions of the next.
    for (int call = 0; call < measured + 22; ++call) {
        g.regions.clear();
        font->DrawScrollString(&g, "abc", 100, 50, 40);
        firstX.push_back(g.regions.empty() ? -1 : g.regions[0].x);
    }
    // At k = 19 the glyph stands at 100, the left edge of the box; after that the first region
    // need not be the first glyph.
    for (int k = 0; k < 20; ++k)
        EXPECT_EQ(firstX[k], 120 - (k + 1)) << k;
    EXPECT_EQ(firstX[measured + 20], 120);  // past width + 20 it starts again
    EXPECT_EQ(firstX[measured + 21], 119);
    EXPECT_EQ(g.ClipRight(), 400);  // the box clip is taken back
}

TEST_F(SocialFont, NumbersGetTheLanguagesSeparator) {
    // The grouping depends on the language as well as the sign used: 3 leaves 1234 whole and
    // splits only 12345, while 4 already splits 1234. The minus is not a digit and gets no
    // separator behind it.
    const struct {
        int language, n;
        const char* drawn;
    } cases[] = {
        {0, 123456, "123,456"}, {1, 1234567, "1,234,567"}, {0, 999, "999"},     {2, -1234, "-1.234"},
        {3, 1234, "1234"},      {3, 12345, "12 345"},      {4, 1234, "1 234"},  {5, 1234, "1234"},
        {6, 1234567, "1234567"}, {0, 0, "0"},              {0, -5, "-5"},
    };
    for (const auto& c : cases) {
        font->SetLanguage(c.language);
        RecordingGraphics g;
        g.SetClip(0, 0, 400, 320);
        font->DrawNumber(&g, c.n, 200, 100, 0);
        std::string drawn = Drawn(g);
        drawn.assign(drawn.rbegin(), drawn.rend());  // drawn right to left
        EXPECT_EQ(drawn, c.drawn) << c.language << " " << c.n;
    }
}

TEST_F(SocialFont, NumberWidthCountsItsSeparatorsButNotTheMinus) {
    font->SetLanguage(0);
    font->SetCharSpacing(1);
    font->UpdateStringSize(123456);
    EXPECT_EQ(font->GetStringSize(), Width("123,456"));
    font->UpdateStringSize(-12);
    EXPECT_EQ(font->GetStringSize(), Width("-12"));
    // This language leaves four digits whole, so there is no separator to count.
    font->SetLanguage(3);
    font->UpdateStringSize(1234);
    EXPECT_EQ(font->GetStringSize(), Width("1234"));
    // Right-anchored numbers end at the point.
    RecordingGraphics g;
    g.SetClip(0, 0, 400, 320);
    font->SetLanguage(0);
    font->DrawNumber(&g, 1234, 200, 100, vqlive::kAnchorRight);
    ASSERT_FALSE(g.regions.empty());
    // Digits are drawn from the right, so region 0 is the final 4, which is 2 wide: 197 + 2 + 1 =
    // 200.
    EXPECT_EQ(g.regions[0].x + g.regions[0].w + 1, 200);
}

}  // namespace
