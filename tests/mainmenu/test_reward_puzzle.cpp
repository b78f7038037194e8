// The reward puzzle screen, opened from the career brief: the entry rules,
// the message states and their OK, a picture completed by finger drags and
// taps through the touch tracker, the unlock with its save, and the way back.
#include <gtest/gtest.h>

#include "CGameProfile.h"
#include "MenuFixture.h"
#include "RewardGridsData.h"
#include "support/CanvasLog.h"
#include "support/TouchSupport.h"

namespace {
const int kBnScreen = 0, kBnBack = 1, kBnOk = 2, kBnBriefPuzzle = 102;

int CellX(int i) { return 52 + 59 * (i % 3); }
int CellY(int i) { return 94 + 59 * (i / 3); }
int SlotX(int i) { return 253 + 58 * (i % 3); }
int SlotY(int i) { return 96 + 63 * (i / 3); }

class RewardPuzzle : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        if (IsSkipped())
            return;
        AddUser("ANNA");
        CGameProfile::getInstance()->msProfile.miCurUser = 0;
        m = Enter(CGameState::eMainMenu_Brief);
        Frame();
    }
    void TearDown() override {
        CMatchCanvas::SetRecorder(nullptr, true);
        MenuFixture::TearDown();
    }
    sUserProfile& U() { return CGameProfile::getInstance()->msProfile.msUserData[0]; }
    // Tile t waits in slot `slot`, turned by `angle`.
    void Wait(int slot, int t, int angle) {
        U().miListGrids[slot] = t;
        U().miListGridsAngle[slot] = angle;
    }
    // One pass of the frame loop: the tracker, then the game.
    void TouchFrame() {
        CTouchScreen::GetInstance()->Update();
        Frame();
    }
    void Touch(int kind, int x, int y) {
        SendTouch(kind, x, y);
        TouchFrame();
    }
    void FingerTap(int x, int y) {
        Touch(eTestTouchBegin, x, y);
        Touch(eTestTouchEnd, x, y);
        TouchFrame();
    }
    void FingerTapButton(int button) {
        int x, y;
        ButtonPoint(button, x, y);
        FingerTap(x, y);
    }
    void FingerDrag(int sx, int sy, int ex, int ey) {
        Touch(eTestTouchBegin, sx, sy);
        for (int k = 1; k <= 4; k++)
            Touch(eTestTouchMove, sx + (ex - sx) * k / 4, sy + (ey - sy) * k / 4);
        Touch(eTestTouchEnd, ex, ey);
        TouchFrame();
    }
    // The brief's puzzle row by a tap or a finger: the row's flash, then the
    // puzzle (at most the flash's frames while the brief stays).
    void OpenPuzzle(bool finger = false) {
        if (finger)
            FingerTapButton(kBnBriefPuzzle);
        else
            Tap(kBnBriefPuzzle);
        for (int i = 0; i < 15 && m->meMenuCtrlState == CGameState::eMainMenu_Brief; i++)
            Frame();
    }
    // Frames until no piece slides or turns.
    void Rest() {
        for (int i = 0; i < 100 && m->m_rewardData->isChanging(); i++)
            TouchFrame();
        ASSERT_FALSE(m->m_rewardData->isChanging());
    }
    CGameStateMainMenu* m = nullptr;
};
}  // namespace

TEST_F(RewardPuzzle, EntryPicksPictureAndMessageState) {
    struct Case {
        const char* what;
        bool pieces;
        int visitsBefore, finished;
        CGameStateMainMenu::ERewardGrids state;
        int visitsAfter, picture;
    };
    const Case cases[] = {
        {"no piece: not a visit", false, 0, 0, CGameStateMainMenu::NoGrids, 0, 89},
        {"first visit with pieces", true, 0, 0, CGameStateMainMenu::FirstPlayPuzzle, 1, 89},
        {"later visit", true, 3, 1, CGameStateMainMenu::GridsMove, 4, 90},
        {"third picture", true, 1, 2, CGameStateMainMenu::GridsMove, 2, 91},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m->meMenuCtrlState = CGameState::eMainMenu_Brief;
        m->InitializeTableState();
        U().ResetUserProfile();
        U().EnterRewardTableTime = c.visitsBefore;
        U().UnlockRewardGrids = c.finished;
        if (c.pieces)
            Wait(4, 6, 0);
        OpenPuzzle();
        EXPECT_EQ(m->meMenuCtrlState, CGameState::eMainMenu_RewardGrids);
        EXPECT_EQ(m->meRewardGridsState, c.state);
        EXPECT_EQ(U().EnterRewardTableTime, c.visitsAfter);
        EXPECT_EQ(m->miCurRewardGrid, c.picture);
        ASSERT_NE(m->m_rewardData, nullptr);
        EXPECT_EQ(m->m_rewardData->m_units[13].index, c.pieces ? 6 : -1);
    }
}

TEST_F(RewardPuzzle, BriefIgnoresThePuzzleOnceAllPicturesAreDone) {
    U().UnlockRewardGrids = 3;
    Wait(0, 1, 0);
    OpenPuzzle();
    EXPECT_EQ(m->meMenuCtrlState, CGameState::eMainMenu_Brief);
    EXPECT_EQ(m->m_rewardData, nullptr);
}

TEST_F(RewardPuzzle, MessagesWaitForOkAndHaveNoBack) {
    for (bool pieces : {false, true}) {
        SCOPED_TRACE(pieces ? "first visit" : "no pieces");
        m->meMenuCtrlState = CGameState::eMainMenu_Brief;
        U().ResetUserProfile();
        if (pieces)
            Wait(0, 3, 0);
        OpenPuzzle();
        const auto shown = m->meRewardGridsState;
        Tap(kBnBack);
        EXPECT_EQ(m->meMenuCtrlState, CGameState::eMainMenu_RewardGrids);
        EXPECT_EQ(m->meRewardGridsState, shown);
        Tap(kBnOk);
        EXPECT_EQ(m->meRewardGridsState, CGameStateMainMenu::GridsMove);
        Tap(kBnBack);
        EXPECT_EQ(m->meMenuCtrlState, CGameState::eMainMenu_Brief);
    }
}

// The headless run of the whole screen: every tile waits turned in a slot
// not its own; the finger drags each to its cell and taps it upright.
// The first-visit text starts inside the band the messages show in
// (y 198 to 270), whatever the font's line height.
TEST_F(RewardPuzzle, FirstVisitTextStartsInsideItsBand) {
    Wait(0, 3, 0);
    OpenPuzzle();
    ASSERT_EQ(m->meRewardGridsState, CGameStateMainMenu::FirstPlayPuzzle);
    CanvasLog log;
    CMatchCanvas::SetRecorder(&log, true);
    m->eMainMenu_RewardGrids_paint();
    const auto pages = log.Find(CMatchCanvas::ePage);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_GE(pages[0].y, 198);
    EXPECT_LT(pages[0].y, 230);
    EXPECT_LE(pages[0].w, 360);
}

// The messages wrap clear of the text box's rounded ends (the box spans the
// whole 400 wide screen), so that a long language's lines stay off its edges.
TEST_F(RewardPuzzle, TheNoPiecesMessageWrapsInsideItsBox) {
    OpenPuzzle();
    ASSERT_EQ(m->meRewardGridsState, CGameStateMainMenu::NoGrids);
    CanvasLog log;
    CMatchCanvas::SetRecorder(&log, true);
    m->eMainMenu_RewardGrids_paint();
    const auto pages = log.Find(CMatchCanvas::ePage);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].x, 200);
    EXPECT_LE(pages[0].w, 360);
}

TEST_F(RewardPuzzle, DragsAndTapsCompleteThePictureAndUnlockItsIcon) {
    for (int t = 0; t < 9; t++)
        Wait(8 - t, t, 90 * (t % 4));
    U().GetGridsNUM = 9;
    OpenPuzzle(true);
    ASSERT_EQ(m->meRewardGridsState, CGameStateMainMenu::FirstPlayPuzzle);
    FingerTapButton(kBnOk);
    ASSERT_EQ(m->meRewardGridsState, CGameStateMainMenu::GridsMove);
    for (int t = 0; t < 9; t++) {
        FingerDrag(SlotX(8 - t), SlotY(8 - t), CellX(t), CellY(t));
        Rest();
        EXPECT_EQ(U().miGrids[t], t);
        EXPECT_EQ(U().miListGrids[8 - t], -1);
        for (int turn = t % 4; turn != 0 && turn < 4; turn++) {
            FingerTap(CellX(t), CellY(t));
            Rest();
        }
        EXPECT_EQ(U().miGridsAngle[t], 0) << "tile " << t;
    }
    TouchFrame();
    ASSERT_EQ(m->meRewardGridsState, CGameStateMainMenu::GridsSuccess);
    // The OK is not there while the picture pulses.
    Tap(kBnOk);
    EXPECT_EQ(m->meRewardGridsState, CGameStateMainMenu::GridsSuccess);
    for (int i = 0; i < 60; i++)
        TouchFrame();
    ASSERT_TRUE(m->mbResponseOK);
    FingerTapButton(kBnOk);
    EXPECT_EQ(m->meRewardGridsState, CGameStateMainMenu::GridsAnim);
    EXPECT_TRUE(U().IconUnlocked(13));
    EXPECT_EQ(U().UnlockRewardGrids, 1);
    EXPECT_EQ(U().GetGridsNUM, 0);
    for (int i = 0; i < 9; i++)
        EXPECT_TRUE(U().miGrids[i] == -1 && U().miListGrids[i] == -1) << i;
    // The unlock is in the save file at once.
    CGameProfile reader;
    ASSERT_TRUE(reader.LoadSettingFile());
    EXPECT_EQ(reader.msProfile.msUserData[0].UnlockRewardGrids, 1);
    EXPECT_TRUE(reader.msProfile.msUserData[0].IconUnlocked(13));
    // A touch anywhere ends the animation; the next visit finds no pieces.
    for (int i = 0; i < 5; i++)
        TouchFrame();
    FingerTapButton(kBnScreen);
    EXPECT_EQ(m->meMenuCtrlState, CGameState::eMainMenu_Brief);
    OpenPuzzle();
    EXPECT_EQ(m->meRewardGridsState, CGameStateMainMenu::NoGrids);
    EXPECT_EQ(m->miCurRewardGrid, 90);
}

TEST_F(RewardPuzzle, BackKeepsMovedPiecesInTheRecord) {
    Wait(0, 5, 0);
    U().EnterRewardTableTime = 2;
    OpenPuzzle(true);
    ASSERT_EQ(m->meRewardGridsState, CGameStateMainMenu::GridsMove);
    FingerDrag(SlotX(0), SlotY(0), CellX(7), CellY(7));
    Rest();
    FingerTapButton(kBnBack);
    EXPECT_EQ(m->meMenuCtrlState, CGameState::eMainMenu_Brief);
    EXPECT_EQ(U().miGrids[7], 5);
    EXPECT_EQ(U().miListGrids[0], -1);
}

// What the screen draws: the board frame under the pieces, the finished
// picture pulsing (alpha |cos| of a 20-frame half wave) before its message
// and OK, and the unlock animation with the picture's icon.
TEST_F(RewardPuzzle, PaintsBoardPulseAndUnlock) {
    for (int t = 0; t < 9; t++)
        U().miGrids[t] = t;
    U().EnterRewardTableTime = 1;
    OpenPuzzle();
    Frame();
    // A complete board is found at the puzzle's first step.
    ASSERT_EQ(m->meRewardGridsState, CGameStateMainMenu::GridsSuccess);
    m->meRewardGridsState = CGameStateMainMenu::GridsMove;
    CanvasLog log;
    CMatchCanvas::SetRecorder(&log, true);
    m->eMainMenu_RewardGrids_paint();
    ASSERT_TRUE(log.Has(CMatchCanvas::eFrame, 88, 0));
    EXPECT_EQ(log.Find(CMatchCanvas::eFrame, 88, 0)[0].y, 20);
    EXPECT_EQ(log.Count(CMatchCanvas::eSpecialFrame, 89, -1), 9);
    m->meRewardGridsState = CGameStateMainMenu::GridsSuccess;
    const int pulse[][2] = {{0, 255}, {10, 0}, {20, 255}, {50, 0}};
    for (const auto& p : pulse) {
        log.Clear();
        m->miShineTime = p[0];
        m->eMainMenu_RewardGrids_paint();
        const auto cells = log.Find(CMatchCanvas::eSpecialFrame, 89, -1);
        ASSERT_EQ(cells.size(), 9u) << p[0];
        EXPECT_NEAR(cells[4].alpha, p[1], 1) << p[0];
        EXPECT_FALSE(m->mbResponseOK);
    }
    log.Clear();
    m->miShineTime = 60;
    m->eMainMenu_RewardGrids_paint();
    EXPECT_TRUE(log.HasText(CGameState::MenuText(440)));
    EXPECT_TRUE(m->mbResponseOK);
    m->meRewardGridsState = CGameStateMainMenu::GridsAnim;
    for (int i = 0; i < 40; i++)
        m->eMainMenu_RewardGrids_paint();
    EXPECT_TRUE(log.Has(CMatchCanvas::eSpecialFrame, 94, 0));
    EXPECT_TRUE(log.Has(CMatchCanvas::eSpecialFrame, 68, 13));
}
