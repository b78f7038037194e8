// The touch-button table driven through the touch tracker the way the frame
// loop drives it: clicks, double clicks, group drags and their settling, the
// layout and the orientation switch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "CMenu.h"
#include "CTouchScreen.h"
#include "FrameLoop.h"
#include "PDL.h"
#include "ShellFixture.h"
#include "support/TouchSupport.h"

// Sends touches at fixed points of the screen and checks what the global gBn arrays and the game's
// button queries make of them. A touch takes effect through a tracked frame, in which the tracker
// updates first and the game second, so the tests alternate touches with frames and compare whole
// sequences of answers. Trace splits that frame open to ask a question between the game's update
// and its state change. A recording state stands in as the match screen, so no real screen acts on
// the taps and the calls made to it can be counted in log.
class Buttons : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        // A skip inside the base SetUp only returns from that function, so it has to be tested
        // here before the game is touched.
        if (IsSkipped())
            return;
        CTouchScreen::GetInstance()->ClearTouchData();
        InstallRecordingState(game, CGameState::GameStateMatch, &log);
        TrackedFrames(3);
    }
    void Down(int bx, int by) { SendTouch(eTestTouchBegin, bx, by); }
    void Move(int bx, int by) { SendTouch(eTestTouchMove, bx, by); }
    void Up(int bx, int by) { SendTouch(eTestTouchEnd, bx, by); }
    // A pass of the frame loop: the tracker first, then the game.
    void TrackedFrame() {
        CTouchScreen::GetInstance()->Update();
        Frame();
    }
    void TrackedFrames(int n) {
        for (int i = 0; i < n; i++)
            TrackedFrame();
    }
    // Runs frames, asking `query` after each game update; one character per frame.
    template <class Query>
    std::string Trace(int frames, Query query) {
        std::string out;
        for (int i = 0; i < frames; i++) {
            CTouchScreen::GetInstance()->Update();
            // The answer is taken after the update and before paint; a click lasts a single frame,
            // so asking between whole frames would be a different check. The rest of the pass
            // matches TrackedFrame.
            game->Update(0);
            out += query() ? '1' : '0';
            game->ExecuteChangeGameState();
            game->Paint();
        }
        return out;
    }
    std::vector<std::string> log;
};

TEST_F(Buttons, ClickIsReportedInExactlyTheFrameAfterTheRelease) {
    Down(360, 300);
    EXPECT_EQ(Trace(2, [&] { return game->IsBnClick(49); }), "00");
    EXPECT_TRUE(game->IsBnActive(49));
    Up(360, 300);
    // Four frames are traced to show both that the click comes in the first one and that it does
    // not linger or repeat.
    EXPECT_EQ(Trace(4, [&] { return game->IsBnClick(49); }), "1000");
    EXPECT_FALSE(game->IsBnActive(49));
}

TEST_F(Buttons, ActiveFromTheFrameAfterTheDownUntilTheReleaseIsConsumed) {
    Down(360, 300);
    std::string held = Trace(3, [&] { return game->IsBnActive(49); });
    Up(360, 300);
    held += Trace(3, [&] { return game->IsBnActive(49); });
    // Three held frames give 111. The frame that handles the release still answers 1, the same
    // frame that reports the click, and the next two answer 0.
    EXPECT_EQ(held, "111100");
}

TEST_F(Buttons, SixPixelDragCancelsTheClickOfAGroupedRowOnly) {
    struct Case {
        int button, x, y;
        bool clicked;
    };
    const Case cases[] = {
        {140, 100, 80, false},  // list row of group 1
        {1, 10, 290, true},     // Back button, group 0
    };
    // Both cases make the same vertical move of 6, so only the group decides: the row of group 1
    // loses its click to the drag, the button of group 0 keeps it.
    for (const Case& c : cases) {
        Down(c.x, c.y);
        TrackedFrames(2);
        Move(c.x, c.y + 6);
        TrackedFrames(2);
        Up(c.x, c.y + 6);
        EXPECT_EQ(Trace(2, [&] { return game->IsBnClick(c.button); }), c.clicked ? "10" : "00") << c.button;
        // The drag left group 1 displaced, so these frames let it settle before the next case
        // starts.
        TrackedFrames(10);
    }
}

TEST_F(Buttons, FiveInEachAxisStillClicksAGroupedRow) {
    Down(100, 80);
    TrackedFrames(2);
    // Moves 5 along x and 5 along y, about 7.1 in a straight line. That is farther than the 6 that
    // cancels a click above, so the limit must be applied to each axis separately.
    Move(105, 85);
    TrackedFrames(2);
    Up(105, 85);
    EXPECT_EQ(Trace(2, [&] { return game->IsBnClick(140); }), "10");
}

TEST_F(Buttons, GroupDraggedDown25SettlesInTensThenAligns) {
    Down(100, 130);
    TrackedFrames(2);
    Move(100, 155);
    TrackedFrames(3);
    ASSERT_EQ(gBnGroupOffY[1], 25);
    Up(100, 155);
    std::vector<int> offsets;
    for (int i = 0; i < 4; i++) {
        TrackedFrame();
        offsets.push_back(gBnGroupOffY[1]);
    }
    // After the release the offset shrinks by at most 10 a frame: 25, 15, 5, then 0. A pull down
    // at the top of the list scrolls nothing, so row 141 is back at 64 + 53 = 117.
    EXPECT_EQ(offsets, (std::vector<int>{15, 5, 0, 0}));
    EXPECT_EQ(gBnY[140], 64);  // the rows keep their places
    EXPECT_EQ(game->GetBnY(141), 117);
}

TEST_F(Buttons, GroupDraggedUp60ScrollsByExactlyOneRow) {
    Down(100, 200);
    TrackedFrames(2);
    Move(100, 140);
    TrackedFrames(3);
    ASSERT_EQ(gBnGroupOffY[1], -60);
    Up(100, 140);
    TrackedFrame();
    // Rows are 53 high, so a drag of -60 is 7 past one whole row. The first frame takes back those
    // 7; the second moves the -53 into the rows' own positions and clears the offset, giving 64 -
    // 53 = 11 for row 140.
    EXPECT_EQ(gBnGroupOffY[1], -53);
    TrackedFrame();
    EXPECT_EQ(gBnGroupOffY[1], 0);
    for (int i = 0; i < 8; i++)
        EXPECT_EQ(gBnY[140 + i], 11 + 53 * i) << i;
    // Further frames must not apply the same scroll again.
    TrackedFrames(3);
    EXPECT_EQ(gBnY[140], 11);
}

TEST_F(Buttons, CarouselDragsSidewaysAndFollowsTheFinger) {
    Down(200, 200);
    TrackedFrames(2);
    Move(230, 200);
    TrackedFrames(3);
    // The drag shows only in the group offset, which GetBnX adds to the button's own place: 145 +
    // 30 = 175. The finger never moves along y, so the vertical offsets stay 0.
    EXPECT_EQ(gBnGroupOffX[3], 30);
    EXPECT_EQ(gBnGroupOffY[3], 0);
    EXPECT_EQ(game->GetBnX(51), 145 + 30);
    EXPECT_EQ(gBnGroupOffY[1], 0);  // other groups stay
}

TEST_F(Buttons, TwoTapsTwentyFramesApartAreADoubleClickThirtyOneAreNot) {
    for (int gap : {20, 31}) {
        // Idle frames keep the taps of the previous gap from pairing with the first tap of this
        // one.
        TrackedFrames(40);
        std::string seen;
        auto query = [&] { return game->IsBnDClick(49); };
        Down(360, 300);
        seen += Trace(1, query);
        Up(360, 300);
        // The gap counts the frames between the first release and the second press. One more frame
        // passes before the second release, so the releases lie 21 and 32 frames apart.
        seen += Trace(gap, query);
        Down(360, 300);
        seen += Trace(1, query);
        Up(360, 300);
        seen += Trace(3, query);
        EXPECT_EQ(seen.find('1') != std::string::npos, gap == 20) << gap << " " << seen;
    }
}

TEST_F(Buttons, OutOfRangeIdsAreNeverClickedNorActive) {
    for (int id : {-1, 512, 100000}) {
        EXPECT_FALSE(game->IsBnClick(id));
        EXPECT_FALSE(game->IsBnActive(id));
    }
    // Nothing is expected of these two calls except that they return; ids just outside either end
    // must not stop the test.
    game->SetBnRect(512, RECT_BUTTON, 1, 1, 1, 1, 0);
    game->SetBnRect(-1, RECT_BUTTON, 1, 1, 1, 1, 0);
}

TEST_F(Buttons, QueriesMarkTheButtonAndItsFrameButNotFrames) {
    // Marks left by the frames of SetUp are wiped first, so the ones found below come from the
    // query just made.
    memset(gBnShowDebug, 0, sizeof(gBnShowDebug));
    // One query sets two marks: its own button, 141, and 232 along with it. Button 165, asked
    // about below, gets none.
    game->IsBnClick(141);
    EXPECT_TRUE(gBnShowDebug[141]);
    EXPECT_TRUE(gBnShowDebug[232]);
    memset(gBnShowDebug, 0, sizeof(gBnShowDebug));
    game->IsBnActive(165);
    EXPECT_FALSE(gBnShowDebug[165]);
    game->IsBnActive(114);
    EXPECT_TRUE(gBnShowDebug[114]);
    // Every update starts with no marks.
    game->Update(0);
    EXPECT_FALSE(gBnShowDebug[114]);
}

TEST_F(Buttons, LayoutSpotChecks) {
    struct Case {
        int id;
        BnType type;
        int x, y, w, h, group;
    };
    // Letter ids count from 'A' in both keyboards: 'Q' is 10 + 16 = 26 in the first, 'M' is 300 +
    // 12 = 312 in the second. List row 147 is seven rows below 140, at 64 + 7 * 53 = 435.
    const Case cases[] = {
        {0, RECT_BUTTON, 0, 0, 400, 320, 0},
        {8, RECT_BUTTON, 316, 10, 25, 25, 0},
        {10 + ('Q' - 'A'), RECT_BUTTON, 11, 165, 30, 29, 0},
        {10 + ('M' - 'A'), RECT_BUTTON, 301, 243, 30, 29, 0},
        {36, RECT_BUTTON, 357, 126, 30, 29, 0},   // digit 0 is last in its row
        {37, RECT_BUTTON, 11, 126, 30, 29, 0},    // digit 1 is first
        {60, RECT_BUTTON, 1585, 167, 110, 77, 3},
        {66, CIRCLE_BUTTON, 336, 131, 41, 41, 0},
        {70, RECT_BUTTON, 85, 227, 233, 55, 0},   // staircase row 3
        {82, RECT_BUTTON, 102, 170, 233, 55, 0},  // third row of its family
        {102, RECT_BUTTON, 85, 227, 233, 55, 0},
        {121, RECT_BUTTON, 119, 113, 203, 55, 0},
        {147, RECT_BUTTON, 23, 435, 354, 53, 1},
        {266, RECT_BUTTON, 21, 58, 358, 204, 5},
        {300 + ('M' - 'A'), RECT_BUTTON, 361, 204, 30, 29, 0},
        {300 + ('N' - 'A'), RECT_BUTTON, 282, 243, 30, 29, 0},
        {337, RECT_BUTTON, 213, 96, 172, 40, 0},
        {338, RECT_BUTTON, 17, 96, 172, 40, 0},
        {341, RECT_BUTTON, 114, 204, 172, 40, 0},
        {389, RECT_BUTTON, 398, 232, 40, 40, 0},
        {403, RECT_BUTTON, -9, 224, 44, 44, 0},
        {413, RECT_BUTTON, 79, 203, 242, 41, 0},
        {421, CIRCLE_BUTTON, 370, 30, 28, 28, 0},
        {500, RECT_BUTTON, 0, 0, 0, 0, 0},         // never defined
    };
    // The id is printed with each check, so a failure names the table entry that moved.
    for (const Case& c : cases) {
        EXPECT_EQ(gBnType[c.id], c.type) << c.id;
        EXPECT_EQ(gBnX[c.id], c.x) << c.id;
        EXPECT_EQ(gBnY[c.id], c.y) << c.id;
        EXPECT_EQ(gBnW[c.id], c.w) << c.id;
        EXPECT_EQ(gBnH[c.id], c.h) << c.id;
        EXPECT_EQ(gBnG[c.id], c.group) << c.id;
    }
}

TEST_F(Buttons, CircleButtonIsHitOnItsRimAndNotBeyond) {
    // Button 72: circle of radius 28 at (371, 291).
    Down(371 - 28, 291);
    // The rim point x = 343 counts as inside, while 342 does not. The finger stays down
    // throughout, so the active flag has to follow it out of the circle.
    TrackedFrame();
    EXPECT_TRUE(gBnActive[72]);
    Move(371 - 29, 291);
    TrackedFrame();
    EXPECT_FALSE(gBnActive[72]);
}

TEST_F(Buttons, LeanModeMovesTheMatchButtonsAtTheNextUpdate) {
    game->SetLeanMode(CGame::eLean90);
    // SetLeanMode alone leaves the table as it was; the positions are rewritten by the next
    // update. Code that reads them straight after the switch still sees the old layout.
    EXPECT_EQ(gBnX[240], 75);
    TrackedFrame();
    EXPECT_EQ(gBnX[240], 307);
    EXPECT_EQ(gBnY[240], 268);
    EXPECT_EQ(gBnW[240], 125);
    EXPECT_EQ(gBnH[240], 24);
    // Button 249 stands nine heights of 24 above 240, at 268 - 216 = 52.
    EXPECT_EQ(gBnY[249], 268 - 24 * 9);
    EXPECT_EQ(gBnY[251], 207 - 240);
    EXPECT_EQ(gBnY[114], 320);
    EXPECT_EQ(gBnX[200], 128);  // the colour choices turn one place
    EXPECT_EQ(gBnX[235], 310);
    EXPECT_EQ(gBnX[419], 22);   // unchanged by the orientation
    game->SetLeanMode(CGame::eLeanNormal);
    TrackedFrame();
    EXPECT_EQ(gBnX[240], 75);
    EXPECT_EQ(gBnY[114], 0);
}

TEST_F(Buttons, SeatsAnglesAndButtonsFollowTheLeanMode) {
    struct Case {
        CGame::ELeanMode mode;
        int pos0, pos1;
        float angle;
        int menuButton;
    };
    const Case cases[] = {{CGame::eLeanNormal, 0, 1, 0.0f, 72}, {CGame::eLean90, 3, 0, 90.0f, 73}};
    for (const Case& c : cases) {
        // No frame runs between the switch and the queries: unlike the table, these answers follow
        // the mode at once.
        game->SetLeanMode(c.mode);
        EXPECT_EQ(game->SwitchDisPos(0), c.pos0);
        EXPECT_EQ(game->SwitchDisPos(1), c.pos1);
        EXPECT_EQ(game->AppendLeanAngle(), c.angle);
        EXPECT_EQ(game->SwitchBN(72), c.menuButton);
        EXPECT_EQ(game->SwitchBN(228), 228);
    }
}

TEST_F(Buttons, TurnedFramesInPortrait) {
    struct Case {
        int sprite, frame, turned;
    };
    // Where a frame has a turned twin, the result is its number, as 8 becomes 60 for sprite 15.
    // Pairs with equal numbers, such as 52 for sprite 15 or 108 for sprite 63, must pass through
    // unchanged.
    const Case cases[] = {
        {15, 5, 5}, {15, 8, 60}, {15, 48, 100}, {15, 52, 52}, {0, 42, 43}, {0, 44, 44}, {12, 8, 17},
        {13, 4, 9}, {14, 0, 1}, {14, 10, 21}, {18, 9, 20}, {19, 8, 17}, {20, 7, 16}, {21, 0, 4},
        {24, 0, 1}, {29, 3, 7}, {17, 17, 35}, {33, 20, 21}, {44, 9, 19}, {57, 10, 22}, {63, 99, 108},
        {63, 108, 108}, {110, 1, 2}, {124, 3, 4}, {112, 2, 2},
    };
    game->SetLeanMode(CGame::eLean90);
    for (const Case& c : cases)
        EXPECT_EQ(game->SwitchFrameAnim(c.sprite, c.frame), c.turned) << c.sprite << "/" << c.frame;
    game->SetLeanMode(CGame::eLeanNormal);
    EXPECT_EQ(game->SwitchFrameAnim(15, 8), 8);
    EXPECT_EQ(game->SwitchFrameAnim(99, 3), 3);  // no table lookup in landscape
}

TEST(ButtonsDeath, UnknownSpriteInPortraitStopsTheProgram) {
    // The game object built below may replace the global pointer, so its value is kept and put
    // back afterwards.
    CGame* saved = gp_GameApp;
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // The block runs in a child process, which must end abnormally with "SwitchFrameAnim" in its
    // error output. Sprite 99 is harmless in landscape, as the test above shows, so the portrait
    // mode has to be set first.
    EXPECT_DEATH(
        {
            CGame g;
            g.SetLeanMode(CGame::eLean90);
            g.SwitchFrameAnim(99, 3);
        },
        "SwitchFrameAnim");
    gp_GameApp = saved;
}

TEST_F(Buttons, OrientationChoiceTurnsTheDeviceToPortraitOnTheMatchScreen) {
    PDL_ResetRecord();
    game->mpMenuHVChange->ResetSelectTo(1);
    // The shine needs nine updates before the menu counts as activated, hence nine frames in the
    // loop.
    game->mpMenuHVChange->TriggerShine(4);
    for (int i = 0; i < 9; i++) {
        TrackedFrame();
        FollowLeanMode();
    }
    EXPECT_EQ(PDL_GetRecord().orientation, PDL_ORIENTATION_0);
    // FollowLeanMode ran nine times but the device was turned once, so it acts on a change and not
    // on each call.
    EXPECT_EQ(PDL_GetRecord().orientationCalls, 1);
    EXPECT_EQ(gBnX[240], 307);
    EXPECT_EQ(std::count(log.begin(), log.end(), "UpdateLeanMode 1"), 1);
    // Back on another screen the device is landscape again.
    game->SetGameState(CGameState::GameStateMainMenu);
    TrackedFrame();
    FollowLeanMode();
    EXPECT_EQ(PDL_GetRecord().orientation, PDL_ORIENTATION_270);
}
