// Bitmap-font text: decoding, Latin glyph translation, measuring, anchoring,
// Latin line breaking and pages, colour runs, turned text.
#include "FontKit.h"

#include "Graphics.h"
#include "Utf8Text.h"
#include "fontManager.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// ---- decoding ----

TEST(TextDecode, NextCharValuesAndIndex) {
    // GetNextChar takes the index by reference. On success it moves to the last byte it used, so a
    // caller must step past it for the next character. On failure it returns -1 and leaves the
    // index at the start. Traced for E2 84 A2 from index 1: 2 << 12, plus 4 << 6, plus 0x22, gives
    // 0x2122, and the index ends on 3.
    struct {
        const char* text;
        int start;
        int value;
        int end; // index left on the character's last byte
    } cases[] = {
        {"A", 0, 'A', 0},
        {"\xC3\xA9", 0, 233, 1},
        {"x\xE2\x84\xA2", 1, 0x2122, 3},
        {"\xE3\x81\x82", 0, 0x3042, 2},
        {"\xF0\x9F\x98\x80", 0, 0x1F600, 3},
        {"\xFF", 0, -1, 0},
        {"\xFE", 0, -1, 0},
        {"\xA9", 0, 0xA9, 0},      // a stray continuation byte is a character
        {"\xC3", 0, -1, 0},        // cut short by the terminator
        {"a\xE3\x81", 1, -1, 1},   // likewise, never read past it
        {"\xF0\x9F\x98", 0, -1, 0},
    };
    // The index goes in as a copy, because the call changes it and the table row is const.
    for (const auto& c : cases) {
        int i = c.start;
        EXPECT_EQ(ASprite::GetNextChar(c.text, i), c.value) << c.text;
        EXPECT_EQ(i, c.end) << c.text;
    }
}

// The length counts characters, not bytes. A lead byte cut short by the terminator still counts as
// one, although GetNextChar answers -1 for it, and stray continuation bytes count one each.
TEST(TextDecode, Utf8Length) {
    EXPECT_EQ(utf8_strlen("D\xC3\xAD" "a"), 3);
    EXPECT_EQ(utf8_strlen(""), 0);
    EXPECT_EQ(utf8_strlen("\xE3\x81\x82\xE3\x81\x84"), 2);
    EXPECT_EQ(utf8_strlen("ab\xE3"), 3); // a cut sequence ends at the terminator
    EXPECT_EQ(utf8_strlen("\x80\x80"), 2);
}

// A split character is a place where a line may end, a break character one where it must. The bar
// and the space each belong to one set only.
TEST(TextDecode, SplitAndBreakCharacters) {
    for (char c : std::string(" !,."))
        EXPECT_TRUE(ASprite::isSplitChar(c)) << c;
    EXPECT_FALSE(ASprite::isSplitChar('a'));
    EXPECT_FALSE(ASprite::isSplitChar('|'));
    EXPECT_TRUE(ASprite::isLineBreak('|'));
    EXPECT_TRUE(ASprite::isLineBreak('\n'));
    EXPECT_FALSE(ASprite::isLineBreak(' '));
}

// ---- Latin glyphs ----

class LatinTextTest : public FontTest {};

// The bytes C3 xx select code xx + 0x40, so C3 AD gives 0xED. The bytes C2 xx select xx itself,
// except BA, which goes to 0xA4. The three trademark bytes become 0xFE, and an E2 that does not
// start that sequence is drawn as a code of its own. A code without a glyph is drawn as the space.
TEST_F(LatinTextTest, TwoByteLettersAndTheTrademarkSign) {
    ASprite* font = LatinFont();
    struct {
        const char* what;
        const char* text;
        std::vector<int> codes;
    } cases[] = {
        {"Dia", "D\xC3\xAD" "a", {'D', 0xED, 'a'}},
        {"trademark", "A\xE2\x84\xA2" "B", {'A', 0xFE, 'B'}},
        {"E2 alone", "\xE2x", {0xE2, 'x'}},
        {"E2 84 then other", "\xE2\x84" "A", {0xE2, 0x84, 'A'}},
        {"masculine ordinal", "1\xC2\xBA", {'1', 0xA4}},
        {"copyright", "\xC2\xA9", {0xA9}},
        {"inverted marks", "\xC2\xA1\xC2\xBF", {0xA1, 0xBF}},
        {"capital and sharp s", "\xC3\x9C\xC3\x9F\xC3\x80", {0xDC, 0xDF, 0xC0}},
        {"missing code", "#", {' '}},
        {"second hyphen never chosen", "-", {'-'}},
    };
    // The recorder adds up draws until it is cleared, so without this each row would also see the
    // glyphs of the rows before it.
    for (const auto& c : cases) {
        GlRecorder::Clear();
        font->DrawStringPart(c.text, 10, 20, -1);
        std::vector<int> want;
        for (int code : c.codes)
            want.push_back(FrameOf(code));
        EXPECT_EQ(GlyphFrames(), want) << c.what;
    }
    // The hyphen row above takes its expected frame from FrameOf, so it would agree with whichever
    // hyphen FrameOf finds. This fixes the frame number itself.
    EXPECT_EQ(FrameOf('-'), 10);
}

// The count is in bytes and the text may go on behind it. With a count of 2 the third byte must
// not be looked at, so the first two are drawn as single codes.
TEST_F(LatinTextTest, TrademarkNeedsItsBytesInsideTheCount) {
    ASprite* font = LatinFont();
    font->DrawStringPart("\xE2\x84\xA2", 0, 0, 2);
    EXPECT_EQ(GlyphFrames(), (std::vector<int>{FrameOf(0xE2), FrameOf(0x84)}));
}

// A C3 at the end of a call draws nothing and is remembered. The next call joins its first byte to
// it: A9 + 0x40 = 0xE9. The two calls must therefore follow each other directly.
TEST_F(LatinTextTest, LetterSplitBetweenTwoCallsIsOneGlyph) {
    ASprite* font = LatinFont();
    font->DrawStringPart("a\xC3", 0, 0, -1);
    font->DrawStringPart("\xA9" "b", 20, 0, -1);
    EXPECT_EQ(GlyphFrames(), (std::vector<int>{FrameOf('a'), FrameOf(0xE9), FrameOf('b')}));
}

TEST_F(LatinTextTest, PenAdvancesByScaledWidthTruncatedAfterTheSum) {
    // The glyph is 5 wide, so at scale 1.5 it advances the pen by 7.5. The test compares
    // differences of x, because scaling about the centre moves each of these equal glyphs by the
    // same amount.
    ASprite* font = LatinFont({{'a', 5}});
    font->scale(1.5f, 1.5f);
    font->DrawStringPart("aaa", 10, 20, -1);
    const std::vector<DrawnGlyph> g = Glyphs();
    ASSERT_EQ(g.size(), 3u);
    // Pen 10, 17 (17.5), 24 (24.5); each glyph scales about its centre.
    EXPECT_FLOAT_EQ(g[1].x - g[0].x, 7);
    EXPECT_FLOAT_EQ(g[2].x - g[1].x, 7);
}

// Widths come back in 16.16 fixed point, hence the factor 65536. Measuring does not join bytes as
// drawing does, so an accented letter is measured as two glyphs though it is drawn as one.
TEST_F(LatinTextTest, WidthCountsEveryByteAsItStands) {
    ASprite* font = LatinFont({{'W', 30}});
    // D 6, C3 as the space 3, AD (no glyph) as the space 3, a 6.
    EXPECT_EQ(font->GetStringWidth("D\xC3\xAD" "a", -1), 18 * 65536);
    EXPECT_EQ(font->GetStringWidth("D\xC3\xAD" "a", 2), 9 * 65536);
    EXPECT_EQ(font->GetStringWidth("W", -1), 30 * 65536);
    // Only the horizontal scale enters the width: two letters of 6 at one half make 6.
    font->scale(0.5f, 1.0f);
    EXPECT_EQ(font->GetStringWidth("aa", -1), 6 * 65536);
}

// The colour is packed as alpha, red, green, blue, and each channel is divided by 256, not 255:
// green 0xF6 becomes 246/256.
TEST_F(LatinTextTest, GlyphsTakeTheTextTransformAndTint) {
    ASprite* font = LatinFont();
    font->setColor(static_cast<int>(0xFF00F6FF));
    font->lean(0.25f);
    font->DrawStringPart("ab", 100, 100, -1);
    ASSERT_EQ(Glyphs().size(), 2u);
    for (const DrawnGlyph& g : Glyphs()) {
        EXPECT_FLOAT_EQ(g.color[0], 0);
        EXPECT_FLOAT_EQ(g.color[1], 246.0f / 256);
    }
    // Lean about the glyph's centre (3, 5): the top edge moves right by 1.25.
    EXPECT_FLOAT_EQ(Glyphs()[0].x, 101.25f);
    // The shared transform and the string flag must be back at rest once the string is drawn.
    EXPECT_EQ(g2DCommRI.transform, 0);
    EXPECT_FALSE(font->mbIsDrawString);
}

// ---- one line ----

TEST_F(LatinTextTest, AnchorsShiftTheLine) {
    ASprite* font = LatinFont();
    struct {
        EStringRotType rot;
        int anchor;
        float x, y; // first glyph
    } cases[] = {
        {eStringRot0, 0, 100, 50},          {eStringRot0, 16, 100, 50},
        {eStringRot0, 32, 91, 50},          {eStringRot0, 64, 82, 50},
        {eStringRot0, 512, 100, 45},        {eStringRot0, 544, 91, 45},
        {eStringRot0, 1024, 100, 50},       {eStringRot90, 32, 100, 59},
        {eStringRot90, 64, 100, 68},        {eStringRot90, 512, 95, 50},
        {eStringRot180, 544, 100, 50},
    };
    for (const auto& c : cases) {
        GlRecorder::Clear();
        ASprite::SetRotType(c.rot);
        font->DrawStringDirect("abc", 100, 50, c.anchor, -1); // 18 wide
        ASSERT_FALSE(Glyphs().empty());
        EXPECT_FLOAT_EQ(Glyphs()[0].x, c.x) << "rot " << c.rot << " anchor " << c.anchor;
        EXPECT_FLOAT_EQ(Glyphs()[0].y, c.y) << "rot " << c.rot << " anchor " << c.anchor;
    }
}

// The pen advance comes from the glyph's width of 6, so the second letter starts at 200 - 6 = 194.
// The drawn module is only 1 wide, so its far edge is at 199.
TEST_F(LatinTextTest, TurnedTextRunsUpAndTurnsEachGlyph) {
    ASprite* font = LatinFont();
    ASprite::SetRotType(eStringRot90);
    font->DrawStringDirect("ab", 100, 200, 0, -1);
    const std::vector<RecordedDraw>& d = Draws();
    ASSERT_EQ(d.size(), 2u);
    EXPECT_FLOAT_EQ(d[0].x[0], 100);
    EXPECT_FLOAT_EQ(d[0].y[0], 200);
    EXPECT_FLOAT_EQ(d[1].y[0], 194);
    // The module's right edge turns upwards about the drawing position.
    EXPECT_FLOAT_EQ(d[0].x[2], 100);
    EXPECT_FLOAT_EQ(d[0].y[2], 199);
    // The turn is static state shared by all sprites. It stays in force until the next SetRotType.
    ASprite::SetRotType(eStringRot270);
    GlRecorder::Clear();
    font->DrawStringDirect("ab", 100, 200, 0, -1);
    ASSERT_EQ(Draws().size(), 2u);
    EXPECT_FLOAT_EQ(Draws()[1].x[0], Draws()[0].x[0]); // no pen advance
}

TEST_F(LatinTextTest, MenuFontIsNeverDrawnAboveNineTenths) {
    ASprite* menu = LatinFont({}, 36);
    menu->scale(1.2f, 1.2f);
    menu->DrawStringDirect("a", 100, 100, 0, -1);
    EXPECT_EQ(menu->m_scaleX, 58982);
    EXPECT_EQ(menu->m_scaleY, 58982);
    ASSERT_EQ(Draws().size(), 1u);
    EXPECT_NEAR(Draws()[0].Width(), 0.9f, 1e-4);

    // Sprite 35 has no cap, so the same scale of 1.2 reaches the screen unchanged.
    ASprite* other = LatinFont({}, 35);
    other->scale(1.2f, 1.2f);
    GlRecorder::Clear();
    other->DrawStringDirect("a", 100, 100, 0, -1);
    EXPECT_NEAR(Draws()[0].Width(), 1.2f, 1e-4);

    GlRecorder::Clear();
    other->DrawStringDirect("a", 100, 100, 0, -1, true); // the clipped form draws nothing
    EXPECT_TRUE(Draws().empty());
}

// ---- Latin line breaking ----

struct BreakCase {
    const char* what;
    const char* text;
    int width;
    // Byte offsets where the lines start, followed by the end of the text, so there is one entry
    // more than there are lines. Line i runs from off[i] up to but not including off[i + 1], with
    // its break character counted in.
    std::vector<int> off;
};

TEST_F(LatinTextTest, LineBreaking) {
    // Letters 6 wide, the space 3, W 30 (counted as 0: wider than 20).
    ASprite* font = LatinFont({{'W', 30}});
    // A line must stay narrower than the width: "ab" is 12 wide and breaks at 12 but fits at 13.
    // In "ab abcdefgh" at 20, "ab " takes 15 and the next letter would make 21, so the line ends
    // after the space at 3. The long word is then cut every three letters (18), at 6 and 9. A line
    // takes at least one glyph even if that is too wide, or the loop would not advance. A closing
    // bar leaves an empty last line, and empty text is one empty line.
    const BreakCase cases[] = {
        {"two letters exactly the width", "ab", 12, {0, 1, 2}},
        {"fits", "ab", 13, {0, 2}},
        {"after comma and space", "ab, cd", 25, {0, 4, 6}},
        {"last split character kept", "abc.", 20, {0, 4}},
        {"bar", "abc|", 100, {0, 4, 4}},
        {"newline", "ab\ncd", 100, {0, 3, 5}},
        {"bar after a split point", "ab |cd", 100, {0, 4, 6}},
        {"wide glyphs count nothing", "aWWWb", 13, {0, 5}},
        {"word wider than the line", "abcdefghij", 20, {0, 3, 6, 9, 10}},
        {"over-wide word after a space", "ab abcdefgh", 20, {0, 3, 6, 9, 11}},
        {"glyph wider than the line", "ab", 4, {0, 1, 2}},
        {"empty", "", 10, {0, 0}},
    };
    for (const BreakCase& c : cases) {
        int off[ASprite::kMaxPageLines + 1];
        // Starts at a value no real count has, so a call that leaves the count unwritten shows up.
        int lines = -1;
        font->updatePage(c.text, static_cast<int>(strlen(c.text)), c.width, off, &lines);
        EXPECT_EQ(std::vector<int>(off, off + lines + 1), c.off) << c.what;
        int counted = -1;
        // GetPageLine gives only the count, and it must agree with the full split for the same
        // text and width.
        font->GetPageLine(c.text, c.width, &counted);
        EXPECT_EQ(counted, lines) << c.what;
    }
}

TEST_F(LatinTextTest, PageHoldsAtMostTwentyFourLines) {
    ASprite* font = LatinFont();
    std::string text;
    for (int i = 0; i < 30; ++i)
        text += "a|";
    // The array is larger than a page needs and filled with a marker, so a write beyond entry 24
    // can be seen in entry 25 without leaving the array.
    int off[40];
    for (int& o : off)
        o = -7;
    int lines = 0;
    font->updatePage(text.c_str(), static_cast<int>(text.size()), 100, off, &lines);
    EXPECT_EQ(lines, 24);
    EXPECT_EQ(off[24], 48); // the 24th line ends where the 25th would start
    EXPECT_EQ(off[25], -7);
    // A long word with nowhere to break ends too.
    const std::string word(400, 'x');
    // At width 30 four letters fit on a line (24; a fifth makes 30), so 400 letters would need 100
    // lines. The split has to stop at 24.
    font->updatePage(word.c_str(), static_cast<int>(word.size()), 30, off, &lines);
    EXPECT_EQ(lines, 24);
    EXPECT_EQ(off[25], -7);
}

TEST_F(LatinTextTest, PageDrawsLinesWithoutTheirBreaksAndLeadingSpace) {
    ASprite* font = LatinFont();
    // The second line starts at the space, which is skipped along with the bars. Four glyphs
    // remain, and "c" stands at x 10 and not 13, one line height of 10 further down.
    font->DrawPage("ab| cd|", 10, 50, 100, -1, 0);
    const std::vector<DrawnGlyph> g = Glyphs();
    ASSERT_EQ(g.size(), 4u);
    EXPECT_EQ(g[0].frame, FrameOf('a'));
    EXPECT_EQ(g[2].frame, FrameOf('c'));
    EXPECT_FLOAT_EQ(g[2].x, 10);
    EXPECT_FLOAT_EQ(g[2].y, 60);
}

// Two lines, each 10 high. Anchor 512 takes off 5 for the page and 5 for each line: 50 - 10 = 40.
// Anchor 1024 takes off the whole 10 for the page and nothing per line, which also gives 40.
// Anchor 32 centres 12 and 18 wide lines on x 10, so they start at 4 and 1. At 90 degrees the
// lines stack along x, and 512 moves them that way.
TEST_F(LatinTextTest, PageAnchoring) {
    ASprite* font = LatinFont();
    struct {
        EStringRotType rot;
        int anchor;
        float x0, y0, x2, y2; // first glyphs of lines 1 and 2
    } cases[] = {
        {eStringRot0, 0, 10, 50, 10, 60},
        // Half of all lines but one, then each line half a glyph.
        {eStringRot0, 512, 10, 40, 10, 50},
        {eStringRot0, 1024, 10, 40, 10, 50},
        {eStringRot0, 32, 4, 50, 1, 60},      // each line centred on its own
        {eStringRot90, 512, 0, 50, 10, 50},
    };
    for (const auto& c : cases) {
        GlRecorder::Clear();
        ASprite::SetRotType(c.rot);
        font->DrawPage("ab|cde", 10, 50, 100, -1, c.anchor);
        const std::vector<DrawnGlyph> g = Glyphs();
        ASSERT_EQ(g.size(), 5u);
        EXPECT_FLOAT_EQ(g[0].x, c.x0) << "anchor " << c.anchor;
        EXPECT_FLOAT_EQ(g[0].y, c.y0) << "anchor " << c.anchor;
        EXPECT_FLOAT_EQ(g[2].x, c.x2) << "anchor " << c.anchor;
        EXPECT_FLOAT_EQ(g[2].y, c.y2) << "anchor " << c.anchor;
    }
}

// ---- colour runs ----

const int kHighlight = static_cast<int>(0xFF00F6FF);

// Exact comparison works here because a whole number over 256 has an exact float value.
bool isHighlight(const DrawnGlyph& g) {
    return g.color[0] == 0 && g.color[1] == 246.0f / 256;
}

bool isWhite(const DrawnGlyph& g) {
    return g.color[0] == 255.0f / 256 && g.color[1] == 255.0f / 256 && g.color[3] == 255.0f / 256;
}

// Each pair holds the offset where a run ends, exclusive, and its colour; the run starts where the
// previous one ended. A colour other than the highlight is drawn white, and so are the letters
// behind the last pair. The page colour passed to DrawPage does not show either.
TEST_F(LatinTextTest, ColourRunsAreHighlightOrWhite) {
    ASprite* font = LatinFont();
    font->ResetColorString();
    font->SetUseColorString(true);
    font->SetColorString(2, kHighlight);
    font->SetColorString(4, static_cast<int>(0xFF123456));
    font->DrawPage("abcdef", 10, 50, 100, static_cast<int>(0xFF0000FF), 0);
    const std::vector<DrawnGlyph> g = Glyphs();
    ASSERT_EQ(g.size(), 6u);
    EXPECT_TRUE(isHighlight(g[0]) && isHighlight(g[1]));
    for (int i = 2; i < 6; ++i)
        EXPECT_TRUE(isWhite(g[i])) << i;
    for (int i = 1; i < 6; ++i)
        EXPECT_FLOAT_EQ(g[i].x, 10 + 6 * i);
    // The page clears its colour state after drawing.
    EXPECT_FALSE(font->mbUseColorString);
    // An offset of -1 marks an unused entry, so this finds the table empty from its first pair on.
    EXPECT_EQ(font->miPageColorIndex[0], -1);
}

// Run offsets count bytes of the whole page text, the bar included. The second line starts at 3,
// so the run ending at 4 covers one letter there.
TEST_F(LatinTextTest, ColourRunsFollowTheLinesOfAPage) {
    ASprite* font = LatinFont();
    font->ResetColorString();
    font->SetUseColorString(true);
    font->SetColorString(1, kHighlight); // "a"
    font->SetColorString(4, -1);         // "b|c"
    font->SetColorString(5, kHighlight); // "d"
    font->DrawPage("ab|cd", 10, 50, 100, -1, 0);
    const std::vector<DrawnGlyph> g = Glyphs();
    ASSERT_EQ(g.size(), 4u);
    EXPECT_TRUE(isHighlight(g[0]));
    EXPECT_TRUE(isWhite(g[1]));
    EXPECT_TRUE(isWhite(g[2]));
    EXPECT_TRUE(isHighlight(g[3]));
}

// A highlighted run that a line break cuts goes on at the next line's start
// and keeps its colour to the first line's end.
TEST_F(LatinTextTest, HighlightRunCarriesAcrossALineBreak) {
    ASprite* font = LatinFont();
    font->ResetColorString();
    font->SetUseColorString(true);
    font->SetColorString(1, -1);         // "a"
    font->SetColorString(4, kHighlight); // "b|c"
    font->DrawPage("ab|cd", 10, 50, 100, -1, 0);
    const std::vector<DrawnGlyph> g = Glyphs();
    ASSERT_EQ(g.size(), 4u);
    EXPECT_TRUE(isWhite(g[0]));
    EXPECT_TRUE(isHighlight(g[1]));
    EXPECT_TRUE(isHighlight(g[2]));
    EXPECT_TRUE(isWhite(g[3]));
}

// The pair ending at 4 does not get past 5 either, so it is skipped like the one before it. The
// last letter at 10 + 5 * 6 = 40 shows that the pen was not moved back or advanced twice.
TEST_F(LatinTextTest, ColourPairsOutOfOrderStayInsideTheLine) {
    ASprite* font = LatinFont();
    font->ResetColorString();
    font->SetUseColorString(true);
    font->SetColorString(5, kHighlight);
    font->SetColorString(2, -1); // runs backwards: skipped
    font->SetColorString(4, kHighlight);
    font->DrawPage("abcdef", 10, 50, 100, -1, 0);
    const std::vector<DrawnGlyph> g = Glyphs();
    ASSERT_EQ(g.size(), 6u);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(isHighlight(g[i])) << i;
    EXPECT_TRUE(isWhite(g[5]));
    EXPECT_FLOAT_EQ(g[5].x, 40);
}

TEST_F(LatinTextTest, ColourTablesAreBounded) {
    ASprite* font = LatinFont();
    font->ResetColorString();
    font->SetUseColorString(true);
    for (int i = 1; i <= 11; ++i)
        font->SetColorString(i, kHighlight);
    EXPECT_EQ(font->miPageColorIndex[9], 10); // the 11th was not recorded
    // Ten changes inside one line: nine fit beside the end pair.
    font->GetLineColor(0, 20);
    for (int k = 0; k < 9; ++k)
        EXPECT_EQ(font->miLineColorIndex[k], k + 1);
    EXPECT_EQ(font->miLineColorIndex[9], 20);
    EXPECT_EQ(font->miLineColor[9], -1);
    // Pairs before the line are skipped, offsets become line-relative.
    font->GetLineColor(5, 8);
    EXPECT_EQ(font->miLineColorIndex[0], 0);
    EXPECT_EQ(font->miLineColorIndex[3], 3);
    EXPECT_EQ(font->miLineColorIndex[4], 3); // end pair
    EXPECT_EQ(font->miLineColorIndex[5], -1);
}

// A short highlighted run ("ZAX" in a sentence, a lone figure) starts where
// the text before it ends, in every language and turn: moved back, it would
// cover the end of the word before it.
TEST_F(LatinTextTest, ShortRunsStayInPlaceInEveryLanguage) {
    ASprite* font = LatinFont();
    struct {
        int lang;
        EStringRotType rot;
        float dx, dy; // move of the second run
    } cases[] = {
        {5, eStringRot0, 0, 0}, {2, eStringRot0, 0, 0},  {4, eStringRot0, 0, 0},
        {0, eStringRot0, 0, 0}, {5, eStringRot90, 0, 0}, {2, eStringRot90, 0, 0},
    };
    for (const auto& c : cases) {
        g_LanguageInternalId = c.lang;
        ASprite::SetRotType(c.rot);
        GlRecorder::Clear();
        // The colour tables are filled anew for each row, so that no row depends on what the draw
        // before it left there.
        font->ResetColorString();
        font->SetUseColorString(true);
        font->SetColorString(2, -1);         // "ab"
        font->SetColorString(5, kHighlight); // "cde": three bytes
        // This test draws the line directly instead of through DrawPage, so it prepares the line's
        // colour table itself, before the draw.
        font->GetLineColor(0, 5);
        font->DrawStringDirect("abcde", 100, 200, 0, 5);
        const std::vector<DrawnGlyph> g = Glyphs();
        ASSERT_EQ(g.size(), 5u);
        // "ab" is 12 wide, so the second run starts at 100 + 12 = 112, or turned by 90 degrees at
        // 200 - 12 = 188.
        const float plainX = c.rot == eStringRot0 ? 112 : 100;
        const float plainY = c.rot == eStringRot0 ? 200 : 188;
        EXPECT_FLOAT_EQ(g[2].x, plainX + c.dx) << "language " << c.lang;
        EXPECT_FLOAT_EQ(g[2].y, plainY + c.dy) << "language " << c.lang;
    }
}

// ---- the font cache ----

TEST_F(LatinTextTest, FontManagerHandsOutTheSpriteOfEachKind) {
    ASprite* fonts[7];
    for (int id = 34; id <= 40; ++id)
        fonts[id - 34] = LatinFont({}, id);
    fontManager* fm = fontManager::getInstance();
    // The empty answer must not stay in the cache: the same kind is asked for again below and has
    // to give sprite 36.
    EXPECT_EQ(fm->obtain(fontManager::fontMenu), nullptr); // not loaded yet
    for (int id = 34; id <= 40; ++id)
        ASprite::gSprite[id] = fonts[id - 34];
    const int want[] = {36, 35, 34, 39, 40};
    for (int kind = 0; kind < 5; ++kind)
        EXPECT_EQ(fm->obtain(kind), ASprite::gSprite[want[kind]]) << kind;
    // A kind outside the five falls back to sprite 34.
    EXPECT_EQ(fm->obtain(7), ASprite::gSprite[34]);
    // Languages 1 and 6 replace what a slot already holds, with sprite 37 or 38 for the kinds
    // asked here. Language 0 reuses a filled slot, so going back to it needs a reset first.
    g_LanguageInternalId = 1;
    for (int kind = 0; kind < 5; ++kind)
        EXPECT_EQ(fm->obtain(kind), ASprite::gSprite[37]);
    g_LanguageInternalId = 6;
    EXPECT_EQ(fm->obtain(fontManager::fontSmall), ASprite::gSprite[38]);
    g_LanguageInternalId = 0;
    // The slot keeps what the last language put there until reset.
    EXPECT_EQ(fm->obtain(fontManager::fontSmall), ASprite::gSprite[38]);
    fm->reset();
    EXPECT_EQ(fm->obtain(fontManager::fontSmall), ASprite::gSprite[40]);
    // The sprite table is global, so its entries are cleared before the next test can find them.
    for (int id = 34; id <= 40; ++id)
        ASprite::gSprite[id] = nullptr;
}

} // namespace
