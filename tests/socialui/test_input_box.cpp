// The on-screen keyboard: layouts by language, key geometry, what a touch
// does on each key, and the domain key.
#include "NEW_STYLE_Game/VQLiveInputBox.h"
#include "SocialUiKit.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Top edge of the first row in nearly every test here. Rows follow every 40 pixels, so the second
// starts at 202 and the third at 242, and the touch points below are picked from that.
const int kTop = 162;

// The keys of the current page as "<char>@x,y" for the first key of each
// row, and the row lengths.
std::string Rows(const VQLiveInputBox& box) {
    // The text is built in one walk over the layout. A row is recognised by a change of y in the
    // key rectangles, not by the bar, so the result shows where the box really puts its keys.
    std::string out;
    int row = 0;
    int prevY = -1;
    const char* layout = box.GetLayout();
    int key = 0;
    for (const char* k = layout; *k; ++k) {
        // A bar is followed by a digit that is no key. It gives the row's indent in steps of 20
        // pixels: '1' puts the row at 3 + 20 = 23, '3' at 63. The extra step skips the digit;
        // without it the digit would count as a key and shift the later indices.
        if (*k == '|') {
            ++k;
            continue;
        }
        // Key indices run on across the rows and count characters only, so in the English layout
        // 'a' is key 10.
        const vqlive::_TouchRect& r = box.GetKeyRect(key++);
        if (r.y != prevY) {
            // A row's length is known only when the next row begins. The first row has none before
            // it, and the last length is added after the loop.
            if (prevY >= 0)
                out += std::to_string(row) + " ";
            out += std::string(1, *k) + "@" + std::to_string(r.x) + "," + std::to_string(r.y) + ":";
            prevY = r.y;
            row = 0;
        }
        ++row;
    }
    return out + std::to_string(row);
}

// A whole tap at one point. Only the result of the release is returned; what the press reported is
// dropped, so tests that care about it send the two touches themselves.
int Release(VQLiveInputBox& box, int x, int y) {
    box.updateInputBox(Touch(vqlive::TOUCH_DOWN, x, y));
    return box.updateInputBox(Touch(vqlive::TOUCH_UP, x, y));
}

TEST(InputBox, LetterLayoutFollowsTheLanguage) {
    const struct {
        int language;
        const char* lower;
        const char* upper;
        const char* rows;
    } cases[] = {
        {2, "qwertzuiop|1asdfghjkl|3yxcvbnm", "QWERTZUIOP|1ASDFGHJKL|3YXCVBNM", "q@3,162:10 a@23,202:9 y@63,242:7"},
        {3, "azertyuiop|0qsdfghjklm|4wxcvbn", "AZERTYUIOP|0QSDFGHJKLM|4WXCVBN", "a@3,162:10 q@3,202:10 w@83,242:6"},
        {0, "qwertyuiop|1asdfghjkl|3zxcvbnm", "QWERTYUIOP|1ASDFGHJKL|3ZXCVBNM", "q@3,162:10 a@23,202:9 z@63,242:7"},
        {5, "qwertyuiop|1asdfghjkl|3zxcvbnm", "QWERTYUIOP|1ASDFGHJKL|3ZXCVBNM", "q@3,162:10 a@23,202:9 z@63,242:7"},
        {-1, "qwertyuiop|1asdfghjkl|3zxcvbnm", "QWERTYUIOP|1ASDFGHJKL|3ZXCVBNM", "q@3,162:10 a@23,202:9 z@63,242:7"},
    };
    // Each case gets a box of its own, because the shift at the end would leave the next one in
    // capitals.
    for (const auto& c : cases) {
        VQLiveInputBox box(0, kTop, nullptr, c.language);
        EXPECT_STREQ(c.lower, box.GetLayout()) << c.language;
        EXPECT_EQ(c.rows, Rows(box)) << c.language;
        EXPECT_EQ(36, box.GetKeyRect(0).width);
        EXPECT_EQ(36, box.GetKeyRect(0).height);
        // The second key starts 40 pixels after the first, at 3 + 40 = 43. With a width of 36 that
        // leaves a gap of 4 pixels between letter keys.
        EXPECT_EQ(43, box.GetKeyRect(1).x);
        // x 10 lies left of the third row in every layout, even the German and English ones that
        // start at 63, so the tap can only reach shift.
        EXPECT_EQ(VQLiveInputBox::kUsed, Release(box, 10, 255));  // shift
        EXPECT_STREQ(c.upper, box.GetLayout()) << c.language;
    }
}

TEST(InputBox, SymbolPageHasASinglePercentKeyAndWiderKeys) {
    VQLiveInputBox box(0, 20, nullptr, 0);
    EXPECT_EQ(VQLiveInputBox::kUsed, Release(box, 20, 300));  // page
    EXPECT_FALSE(box.IsLetterPage());
    EXPECT_STREQ("1234567890|0!@$%^&*()_|3.,?:;+-", box.GetLayout());
    EXPECT_EQ("1@3,20:10 !@3,60:10 .@63,100:7", Rows(box));
    // Symbol keys are 44 wide at the same 40-pixel step, so neighbours share a strip of 4 pixels
    // instead of leaving a gap.
    EXPECT_EQ(44, box.GetKeyRect(0).width);
    // The fixed keys stay put whatever the top.
    EXPECT_EQ(VQLiveInputBox::kBackspace, Release(box, 380, 260));
}

TEST(InputBox, LetterIsHighlightedWhileDownAndTypedOnRelease) {
    VQLiveInputBox box(0, kTop, nullptr, 0);
    EXPECT_EQ(VQLiveInputBox::kUsed, box.updateInputBox(Touch(vqlive::TOUCH_DOWN, 50, 170)));  // 'w'
    EXPECT_EQ(VQLiveInputBox::kCharKey, box.GetHighlight());
    EXPECT_EQ(1, box.GetHighlightIndex());
    // Sliding from 'w' (x from 43) to 'e' (x from 83) moves the highlight along. The release then
    // types the key under the finger, not the one first pressed.
    EXPECT_EQ(VQLiveInputBox::kUsed, box.updateInputBox(Touch(vqlive::TOUCH_HELD, 90, 170)));  // 'e'
    EXPECT_EQ(2, box.GetHighlightIndex());
    EXPECT_STREQ("", box.getInputBoxString());
    EXPECT_EQ(VQLiveInputBox::kTextAdded, box.updateInputBox(Touch(vqlive::TOUCH_UP, 90, 170)));
    EXPECT_EQ(VQLiveInputBox::kNone, box.GetHighlight());
    EXPECT_EQ(-1, box.GetHighlightIndex());
    EXPECT_STREQ("e", box.getInputBoxString());
    EXPECT_EQ(VQLiveInputBox::kNotUsed, box.updateInputBox(Touch(vqlive::TOUCH_NONE, 90, 170)));
    // A release on no key types nothing.
    EXPECT_EQ(VQLiveInputBox::kNotUsed, Release(box, 200, 20));
    EXPECT_EQ(VQLiveInputBox::kTextAdded, Release(box, 200, 300));  // space
    EXPECT_STREQ("e ", box.getInputBoxString());
    EXPECT_EQ(2, box.getInputBoxLength());
}

// Where two rectangles cover a point, the order of the search decides. Symbol '1' spans x 3 to 46
// and '2' starts at 43, so 45 lies in both and goes to '1', while 47 is in '2' alone.
TEST(InputBox, OverlapsGoToTheCharacterKeyAndToTheLeftKey) {
    const struct {
        bool symbols;
        int x, y;
        const char* typed;
    } cases[] = {
        {false, 65, 250, "z"},   // first key of the third row over shift
        {true, 344, 250, "-"},   // last symbol key over backspace
        {true, 45, 170, "1"},    // the 4-pixel strip shared by '1' and '2'
        {true, 47, 170, "2"},
    };
    for (const auto& c : cases) {
        VQLiveInputBox box(0, kTop, nullptr, 0);
        if (c.symbols)
            Release(box, 20, 300);
        EXPECT_EQ(VQLiveInputBox::kTextAdded, Release(box, c.x, c.y)) << c.x;
        EXPECT_STREQ(c.typed, box.getInputBoxString()) << c.x;
    }
}

TEST(InputBox, ShiftOnlyOnTheLetterPageAndThePageKeyKeepsTheCase) {
    VQLiveInputBox box(0, kTop, nullptr, 0);
    Release(box, 10, 255);  // shift: capitals
    EXPECT_FALSE(box.IsLowerCase());
    Release(box, 20, 300);  // page: symbols
    // The place where shift sits on the letter page. On the symbol page the tap must be refused
    // and must not flip the case unseen.
    EXPECT_EQ(VQLiveInputBox::kNotUsed, Release(box, 10, 275));  // shift hidden
    EXPECT_FALSE(box.IsLowerCase());
    Release(box, 20, 300);  // page: letters, still capitals
    EXPECT_TRUE(box.IsLetterPage());
    EXPECT_EQ('Q', box.GetLayout()[0]);
}

TEST(InputBox, BackspaceRemovesOneCharacterAndIsReportedOnAnEmptyText) {
    VQLiveInputBox box(0, kTop, nullptr, 0);
    box.setInputBoxString("ab");
    EXPECT_EQ(VQLiveInputBox::kBackspace, Release(box, 380, 260));
    EXPECT_STREQ("a", box.getInputBoxString());
    // This removes the last character. The next release finds the text empty and still reports
    // backspace, so the result does not tell whether anything was deleted.
    EXPECT_EQ(VQLiveInputBox::kBackspace, Release(box, 380, 260));
    EXPECT_EQ(VQLiveInputBox::kBackspace, Release(box, 380, 260));
    EXPECT_STREQ("", box.getInputBoxString());
    EXPECT_EQ(0, box.getInputBoxLength());
}

TEST(InputBox, DomainKeyAppendsTheWholeDomain) {
    // The domain is static and shared by all boxes. It is copied here and put back at the end; the
    // checks between are EXPECTs, which do not leave the test early, so the restore is reached
    // even when one fails.
    const std::string saved = VQLiveInputBox::GetMailDomain();
    VQLiveInputBox::SetMailDomain("mail.example");
    VQLiveInputBox box(0, kTop, nullptr, 0);
    box.setInputBoxString("me");
    // Both '@' and the domain key '^' are on the symbol page only. '^' is the fifth key of its
    // row, from x 3 + 4 * 40 = 163.
    Release(box, 20, 300);
    EXPECT_EQ(VQLiveInputBox::kTextAdded, Release(box, 65, 210));  // '@'
    EXPECT_EQ(VQLiveInputBox::kTextAdded, Release(box, 180, 210));  // '^'
    EXPECT_STREQ("me@mail.example", box.getInputBoxString());
    // 2 for "me", 1 for '@' and 12 for the domain: the one tap on '^' added twelve characters.
    EXPECT_EQ(15, box.getInputBoxLength());
    VQLiveInputBox::SetMailDomain(saved.c_str());
}

TEST(InputBox, OkReportsOneToTheObserverAndNothingWithoutOne) {
    VQLiveInputBox lone(0, kTop, nullptr, 0);
    EXPECT_EQ(VQLiveInputBox::kUsed, lone.updateInputBox(Touch(vqlive::TOUCH_DOWN, 350, 300)));
    EXPECT_EQ(VQLiveInputBox::kOkKey, lone.GetHighlight());
    // Without an observer the key still lights on the press, but its release counts as not used.
    EXPECT_EQ(VQLiveInputBox::kNotUsed, lone.updateInputBox(Touch(vqlive::TOUCH_UP, 350, 300)));
    // Declared before the box that is given its address, so it is destroyed after it.
    ClickLog log;
    VQLiveInputBox box(0, kTop, &log, 0);
    EXPECT_EQ(VQLiveInputBox::kUsed, Release(box, 350, 300));
    EXPECT_EQ(std::vector<int>{1}, log.clicks);
}

TEST(InputBox, SetStringCopiesAndEmptyMeansNoText) {
    VQLiveInputBox box(0, kTop, nullptr, 0);
    char text[] = "abc";
    box.setInputBoxString(text);
    text[0] = 'x';
    EXPECT_STREQ("abc", box.getInputBoxString());
    box.setInputBoxString("");
    EXPECT_STREQ("", box.getInputBoxString());
    box.setInputBoxString("q");
    box.deleteTextInTextBox();
    EXPECT_EQ(0, box.getInputBoxLength());
}

}  // namespace

namespace {

class InputBoxPaint : public SocialUiTest {};

// A key's picture is drawn at its rectangle, lit only while pressed; the
// shift key is lit on the symbol page.
TEST_F(InputBoxPaint, PressedKeyIsDrawnLit) {
    Start();
    VQLiveInputBox box(0, kTop, nullptr, 0);
    PaintPass([&] { box.showTextBox(app); });
    // Two pixels right of and three below the key's corner at (43, 162). The 'e' check further
    // down uses the same offset from (83, 162), so the two colours can be compared.
    const uint32_t keyUp = Gl().ReadLogicalPixel(45, 165);  // 'w', away from its letter
    const uint32_t shiftUp = Gl().ReadLogicalPixel(6, 245);
    EXPECT_NE(0xFF000000u, keyUp);
    EXPECT_EQ(0xFF000000u, Gl().ReadLogicalPixel(41, 165));  // the gap between 'q' and 'w'
    // Pressed and not released, so the key is still lit when the next pass paints it.
    box.updateInputBox(Touch(vqlive::TOUCH_DOWN, 50, 170));
    PaintPass([&] { box.showTextBox(app); });
    EXPECT_NE(keyUp, Gl().ReadLogicalPixel(45, 165));
    EXPECT_EQ(Gl().ReadLogicalPixel(85, 165), keyUp);  // 'e' stays unlit
    Release(box, 20, 300);
    PaintPass([&] { box.showTextBox(app); });
    EXPECT_NE(shiftUp, Gl().ReadLogicalPixel(6, 245));
}

}  // namespace
