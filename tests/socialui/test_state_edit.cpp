// The text entry screen on the application object: what Go, OK and Back do
// with the caller's buffer, the length limit, and the shown text.
#include "NEW_STYLE_Game/VQLiveInputBox.h"
#include "NEW_STYLE_Game/VQLiveStateEdit.h"
#include "SocialUiKit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Logical positions of keys on the English letter page and of the buttons.
const int kA[] = {40, 220};
const int kB[] = {240, 260};
const int kBackspace[] = {380, 260};
const int kPage[] = {20, 300};
// This key and the domain key are on the other page, so kPage has to be tapped before them and
// again before returning to the letters.
const int kAt[] = {65, 210};
const int kDomain[] = {180, 210};
const int kOk[] = {350, 300};
const int kGo[] = {360, 110};
const int kBack[] = {30, 110};

class TextEntry : public SocialUiTest {
protected:
    // The target belongs to the fixture and must outlive the screen, which writes its result there
    // when Go or OK is used.
    VQLiveStateEdit* Open(const char* start, bool password, unsigned maxLength) {
        screen = Start();
        snprintf(target, sizeof target, "%s", start);
        edit = new VQLiveStateEdit(app, "Name", target, password, maxLength, false);
        EXPECT_TRUE(app->PushVQLiveState(edit));
        return edit;
    }
    void TapAt(const int (&p)[2]) { Tap(p[0], p[1]); }
    // Returns what is drawn, not the stored text: a password appears as stars, and a visible
    // cursor adds a '-' at the end.
    std::string Shown() const {
        char shown[VQLiveStateEdit::kShownBytes];
        edit->ShownText(shown);
        return shown;
    }

    PlainScreen* screen = nullptr;
    VQLiveStateEdit* edit = nullptr;
    char target[300] = "";
};

TEST_F(TextEntry, GoAndOkCopyTheTextAndBackLeavesTheTarget) {
    const struct {
        const int* button;
        int framesAfter;  // the menu clicks in the 7th frame after the press
        const char* target;
    } cases[] = {{kGo, 6, "xab"}, {kOk, 0, "xab"}, {kBack, 6, "x"}};
    for (const auto& c : cases) {
        Open("x", false, 15);
        TapAt(kA);
        TapAt(kB);
        EXPECT_STREQ("xab", edit->GetText());
        // Typing changes the screen's own copy, so Back can drop the edit without having to
        // restore the target.
        EXPECT_STREQ("x", target);
        Tap(c.button[0], c.button[1]);
        Frames(c.framesAfter);
        EXPECT_EQ(screen, app->GetCurState()) << c.target;
        EXPECT_EQ(1, screen->switches);
        EXPECT_STREQ(c.target, target);
        app->Update();  // the popped screen goes
        delete app;
        app = nullptr;
    }
}

TEST_F(TextEntry, GoButtonClicksInTheSeventhFrameAfterThePress) {
    Open("", false, 15);
    Tap(kGo[0], kGo[1]);
    Frames(5);
    EXPECT_EQ(edit, app->GetCurState());
    Frames(1);
    EXPECT_EQ(screen, app->GetCurState());
    EXPECT_STREQ("", target);
}

TEST_F(TextEntry, APressPastTheLimitIsUndoneWhole) {
    // The mail domain is shared by all input boxes. It is copied here and put back at the end so
    // that other tests do not see the changed value.
    const std::string saved = VQLiveInputBox::GetMailDomain();
    VQLiveInputBox::SetMailDomain("mail.example");
    Open("abcdefghij", false, 15);
    TapAt(kPage);
    TapAt(kDomain);  // 22 characters: refused
    EXPECT_STREQ("abcdefghij", edit->GetText());
    // The keyboard holds a text of its own, which must be rolled back together with the screen's,
    // or the next key would build on the refused text.
    EXPECT_STREQ("abcdefghij", edit->GetKeyboard()->getInputBoxString());
    TapAt(kAt);
    EXPECT_STREQ("abcdefghij@", edit->GetText());
    TapAt(kPage);
    for (int i = 0; i < 4; ++i)
        TapAt(kA);
    // Ten letters, the '@' and four more letters make exactly 15, so the limit itself is still
    // allowed.
    EXPECT_STREQ("abcdefghij@aaaa", edit->GetText());
    TapAt(kA);  // the sixteenth
    EXPECT_STREQ("abcdefghij@aaaa", edit->GetText());
    EXPECT_EQ(15, edit->GetKeyboard()->getInputBoxLength());
    TapAt(kBackspace);
    EXPECT_STREQ("abcdefghij@aaa", edit->GetText());
    VQLiveInputBox::SetMailDomain(saved.c_str());
}

TEST_F(TextEntry, PasswordShowsItsLastCharacterFor21Frames) {
    Open("abc", true, 15);
    EXPECT_EQ("**c-", Shown());
    // Twenty frames leave the last letter readable although the cursor has already gone; the next
    // frame turns it into a star.
    Frames(20);
    EXPECT_EQ("**c", Shown());  // the cursor is off from frame 15 to 29
    Frames(1);
    EXPECT_EQ("***", Shown());
    TapAt(kB);  // accepted: shown again from frame 0
    EXPECT_EQ("***b-", Shown());
    Frames(20);
    EXPECT_EQ("***b", Shown());
    Frames(1);
    EXPECT_EQ("****", Shown());
    // The missing '-' shows that backspace does not restart the blinking either, unlike the
    // accepted letter above.
    TapAt(kBackspace);  // no reveal for backspace
    EXPECT_EQ("***", Shown());
    EXPECT_STREQ("abc", target);
}

TEST_F(TextEntry, CursorBlinksEveryFifteenFrames) {
    Open("ab", false, 15);
    // The frame counts add up to 14, 15, 29 and 30, the edges of the phases: on through frame 14,
    // off from 15 to 29, and on again at 30.
    const struct {
        int frames;
        const char* shown;
    } steps[] = {{14, "ab-"}, {1, "ab"}, {14, "ab"}, {1, "ab-"}};
    for (const auto& s : steps) {
        Frames(s.frames);
        EXPECT_EQ(s.shown, Shown()) << VQLiveState::FrameCount();
    }
}

TEST_F(TextEntry, StartingTextLongerThanTheLimitIsCut) {
    Open("abcdefghijklmnopq", false, 15);
    // Seventeen letters become the first fifteen, in the keyboard as well as in the screen.
    EXPECT_STREQ("abcdefghijklmno", edit->GetText());
    EXPECT_STREQ("abcdefghijklmno", edit->GetKeyboard()->getInputBoxString());
}

TEST_F(TextEntry, PaintsWithoutDisturbingTheText) {
    Open("abc", false, 15);
    // Fills the surface with a marker colour first, so a pixel near the corner that still has it
    // would mean the background was not drawn there.
    Gl().Clear(0xFFFF00FFu);
    Frames(1);
    // The background frame covers the whole screen.
    EXPECT_NE(0xFFFF00FFu, Gl().ReadLogicalPixel(5, 5));
    EXPECT_STREQ("abc", edit->GetText());
}

}  // namespace
