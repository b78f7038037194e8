// The main menu's help pages: turning with the 700 ms lock on a driven clock,
// the ends of the book, the idle scroll and the way back to the opener.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "CGameProfile.h"
#include "CLoadingScreen.h"
#include "CMenu.h"
#include "CResFile.h"
#include "MenuFixture.h"
#include "cString.h"

using S = CGameState;

namespace {
const int BN_BACK = 1, BN_SINGLE_PLAY = 68, BN_MODE_HELP = 72, BN_NEXT = 290, BN_PREVIOUS = 291;
unsigned gNow = 0;
unsigned Now() { return gNow; }
}  // namespace

class Help : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        if (IsSkipped())
            return;
        AddUser("ANNA");
        gNow = 100000;
        SetMicrosecondsSource(&Now);
    }
    void TearDown() override {
        SetMicrosecondsSource(nullptr);
        MenuFixture::TearDown();
    }
    // The help opened from the single-play mode menu.
    CGameStateMainMenu* OpenHelp() {
        CGameStateMainMenu* m = Enter();
        Frame();
        Tap(BN_SINGLE_PLAY);
        Settle();
        EXPECT_EQ(m->meMenuCtrlState, S::eMainMenu_Mode);
        Tap(BN_MODE_HELP);
        EXPECT_EQ(m->meMenuCtrlState, S::eMainMenu_Help);
        return m;
    }
    // A tap on an arrow and the frames until the turn has ended.
    void Turn(int button) {
        Tap(button);
        Frames(4);
    }
};

// The tap's frame moves the pages once; the counter changes when they stop.
TEST_F(Help, ATurnTakesFourFramesOf86Pixels) {
    CGameStateMainMenu* m = OpenHelp();
    Tap(BN_NEXT);
    std::string trace = std::to_string(m->miHelpDeltaX);
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(m->selectHelpHint, 0);
        Frame();
        trace += " " + std::to_string(m->miHelpDeltaX);
    }
    EXPECT_EQ(trace, "-86 -172 -258 0");
    EXPECT_EQ(m->selectHelpHint, 1);
    EXPECT_EQ(m->miHelpCenterX[1], 200);
    EXPECT_FALSE(m->mbMoveHelp);
}

TEST_F(Help, TurnsAreLockedFor700Milliseconds) {
    struct Case {
        unsigned after;
        int page;
    } cases[] = {{1, 1}, {699, 1}, {700, 2}};
    for (const Case& c : cases) {
        CGameStateMainMenu* m = OpenHelp();
        Turn(BN_NEXT);
        ASSERT_EQ(m->selectHelpHint, 1);
        gNow += c.after;
        Turn(BN_NEXT);
        EXPECT_EQ(m->selectHelpHint, c.page) << c.after;
        gNow += 1000;
        Tap(BN_BACK);
    }
}

TEST_F(Help, TheArrowsStopAtTheFirstAndTheLastPage) {
    CGameStateMainMenu* m = OpenHelp();
    Turn(BN_PREVIOUS);
    EXPECT_EQ(m->selectHelpHint, 0);
    EXPECT_FALSE(m->mbMoveHelp);
    for (int i = 0; i < 25; i++) {
        gNow += 700;
        Turn(BN_NEXT);
    }
    EXPECT_EQ(m->selectHelpHint, 21);
    EXPECT_EQ(m->miHelpCenterX[21], 200);
    gNow += 700;
    Turn(BN_PREVIOUS);
    EXPECT_EQ(m->selectHelpHint, 20);
}

TEST_F(Help, BackReturnsToTheOpenerAndTheHelpOpensAgainOnPageOne) {
    CGameStateMainMenu* m = OpenHelp();
    Turn(BN_NEXT);
    gNow += 700;
    Turn(BN_NEXT);
    ASSERT_EQ(m->selectHelpHint, 2);
    Tap(BN_BACK);
    EXPECT_EQ(m->meMenuCtrlState, S::eMainMenu_Mode);
    EXPECT_EQ(m->mpMenu, m->mpMenuMode);
    Tap(BN_MODE_HELP);
    EXPECT_EQ(m->meMenuCtrlState, S::eMainMenu_Help);
    EXPECT_EQ(m->selectHelpHint, 0);
    EXPECT_EQ(m->miHelpCenterX[0], 200);
    EXPECT_EQ(m->miHelpCenterX[2], 904);
}

// Untouched, a text stands 61 frames, creeps up a pixel a frame and starts
// again from below once it has passed its height and 140 more.
TEST_F(Help, AnIdleTextCreepsUpAndStartsAgainFromBelow) {
    CGameStateMainMenu* m = OpenHelp();
    ASSERT_EQ(m->selectHelpHint, 0);
    HelpScrollH[0] = 10;
    Frames(60);
    EXPECT_EQ(HelpScrollY, 0);
    Frame();
    EXPECT_EQ(HelpScrollY, -1);
    Frames(149);
    EXPECT_EQ(HelpScrollY, -150);
    Frame();
    EXPECT_EQ(HelpScrollY, 140);
    HelpScrollH[0] = 0;
}

// A scrolling text starts again from below only once its last line has gone
// under the title band: a one-line text vanished with its line half shown.
// The pages that always scroll, in English, each watched until its text
// wraps; the frame before the wrap shows no more ink under the band than
// one where the text is out of sight below.
TEST_F(Help, AScrollingTextWrapsOnlyOnceItsLastLineIsUnderTheBand) {
    CGameStateMainMenu* m = OpenHelp();
    game->SetMenuTextPack(new cString(langTextFilename[0]));
    // Near-white ink in the panel between the top band and the bottom band,
    // clear of the turning arrows' pulse at its sides.
    auto ink = [&](int band) {
        const std::vector<uint32_t> screen = gl->ReadLogicalScreen();
        int n = 0;
        for (int y = band; y < 250; y++)
            for (int x = 40; x < 350; x++) {
                const uint32_t p = screen[size_t(y) * 400 + x];
                n += std::min({(p >> 16) & 0xff, (p >> 8) & 0xff, p & 0xff}) >= 0xC8;
            }
        return n;
    };
    for (int page = 1; page <= 21; page++) {
        gNow += 700;
        Turn(BN_NEXT);
        ASSERT_EQ(m->selectHelpHint, page);
        if (page != 9 && page < 15)
            continue;
        const int band = page >= 16 ? 120 : 90;
        memset(HelpScrollH, 0, sizeof(HelpScrollH));
        HelpScrollY = HelpWaitFrames = 0;
        Frame();  // the page's height is measured as it is painted
        EXPECT_GT(ink(band), 100) << "page " << page + 1 << " shows no text";
        HelpScrollY = HelpWaitFrames = 0;
        // Updates alone up to the wrap, counted; then again from the start,
        // painted on the update before the wrap and on the wrap.
        int steps = 0;
        for (int y = HelpScrollY; steps < 2000 && HelpScrollY <= y; steps++) {
            y = HelpScrollY;
            game->Update(0);
        }
        ASSERT_LT(steps, 2000) << "page " << page + 1 << " never wrapped";
        HelpScrollY = HelpWaitFrames = 0;
        for (int i = 0; i < steps - 1; i++)
            game->Update(0);
        game->Paint();
        const int before = ink(band), top = HelpScrollY;
        Frame();
        ASSERT_GT(HelpScrollY, top) << "page " << page + 1;
        EXPECT_LE(before, ink(band) + 10) << "page " << page + 1 << " wrapped with a line showing";
    }
    memset(HelpScrollH, 0, sizeof(HelpScrollH));
}
