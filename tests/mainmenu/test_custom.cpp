// The custom match settings reached from the title by taps: rows stepped by
// touches on the scrolling list, the game's rules and the match record kept
// equal, the save files written on OK only, Back, the scroll marks and the
// start of the match.
#include <gtest/gtest.h>

#include <string>

#include "CGameProfile.h"
#include "CMatchCanvas.h"
#include "CMenu.h"
#include "MenuFixture.h"
#include "SaveFile.h"
#include "support/CanvasLog.h"
#include "support/TouchSupport.h"

using S = CGameState;

namespace {
const int kSinglePlay = 68, kCustomItem = 92;
const int kFirstRow = 140, kWindow = 232, kHiddenRow = 148;
const int kBack = 1, kOk = 49;
const int kMenuSprite = 52;
}  // namespace

class CustomMatch : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        if (IsSkipped())
            return;
        AddUser("Ann");
        CGameProfile::getInstance()->msProfile.miCurUser = 0;
        CMatchCanvas::SetRecorder(&canvas, true);
    }
    void TearDown() override {
        CMatchCanvas::SetRecorder(nullptr, true);
        MenuFixture::TearDown();
    }

    sMatch& Record() { return CGameProfile::getInstance()->msProfile.msMatchSave[0]; }

    CGameStateMainMenu* OpenCustom() {
        CGameStateMainMenu* m = Enter();
        Frame();
        Tap(kSinglePlay);
        Settle();
        Tap(kCustomItem);
        Settle();
        EXPECT_EQ(m->meMenuCtrlState, S::eMainMenu_Custom);
        return m;
    }
    // A frame of the frame loop: the touch tracker's step, then the game's.
    void TrackedFrames(int n) {
        for (int i = 0; i < n; i++) {
            CTouchScreen::GetInstance()->Update();
            Frame();
        }
    }
    // A finger put down and lifted at (x, y), as the tracker sees it.
    void Touch(int x, int y) {
        SendTouch(eTestTouchBegin, x, y);
        TrackedFrames(1);
        SendTouch(eTestTouchEnd, x, y);
        TrackedFrames(2);
    }
    void TouchRow(int row) {
        int x = 0, y = 0;
        ButtonPoint(kFirstRow + row, x, y);
        Touch(x, y);
    }
    // The finger drags the list up by dy inside the window, then the list settles.
    void DragListUp(int dy) {
        const int x = 200, y0 = 275, steps = 6;
        SendTouch(eTestTouchBegin, x, y0);
        TrackedFrames(1);
        for (int i = 1; i <= steps; i++) {
            SendTouch(eTestTouchMove, x, y0 - dy * i / steps);
            TrackedFrames(1);
        }
        SendTouch(eTestTouchEnd, x, y0 - dy);
        TrackedFrames(40);
    }
    // The scroll marks painted in one frame: animation slots of the menu sprite.
    std::pair<bool, bool> Marks() {
        canvas.Clear();
        game->Paint();
        bool upper = false, lower = false;
        for (const auto& op : canvas.Find(CMatchCanvas::eAnim, kMenuSprite)) {
            upper |= op.frame == 1;
            lower |= op.frame == 0;
        }
        return {upper, lower};
    }

    CanvasLog canvas;
};

// Each row's options in the order a tap steps them; rows 4 to 7 are reached
// after the list has been scrolled to its end.
TEST_F(CustomMatch, TapsStepEachRowWithWrapAndKeepRulesAndRecordEqual) {
    Record().miCustomRule[8] = 7;
    Record().miCustomRule[9] = 9;
    CGameStateMainMenu* m = OpenCustom();
    const int options[8] = {3, 2, 5, 2, 2, 2, 2, 2};
    for (int row = 0; row < 8; row++) {
        if (row == 4)
            DragListUp(210);
        ASSERT_EQ(m->FirstVisibleRule(), row < 4 ? 0 : 4);
        for (int tap = 1; tap <= options[row]; tap++) {
            TouchRow(row);
            int want = tap % options[row];
            EXPECT_EQ(m->mpRuleMenu->miItemSubSelect[row], want) << "row " << row << " tap " << tap;
            EXPECT_EQ(game->miRule[row], want) << "row " << row << " tap " << tap;
            EXPECT_EQ(Record().miCustomRule[row], want) << "row " << row << " tap " << tap;
        }
    }
    EXPECT_EQ(Record().miCustomRule[8], 7);
    EXPECT_EQ(Record().miCustomRule[9], 9);
}

TEST_F(CustomMatch, TargetScoreStepsUpToItsLastAndWrapsToTheFirst) {
    CGameStateMainMenu* m = OpenCustom();
    std::string last = m->mpRuleMenu->mpItemSubString[2][4];
    for (int tap = 0; tap < 4; tap++)
        TouchRow(2);
    EXPECT_EQ(game->miRule[2], 4);
    EXPECT_EQ(last, S::MenuText(410));
    TouchRow(2);
    EXPECT_EQ(game->miRule[2], 0);
}

TEST_F(CustomMatch, ARowBelowTheWindowTakesNoTap) {
    CGameStateMainMenu* m = OpenCustom();
    int x = 0, y = 0;
    ButtonPoint(kFirstRow + 4, x, y);
    ASSERT_GT(y, game->GetBnBottom(kWindow));
    Touch(x, y);
    EXPECT_EQ(m->mpRuleMenu->miItemSubSelect[4], 0);
}

TEST_F(CustomMatch, ValuesReachTheSaveFilesOnlyWhenOkStartsTheMatch) {
    OpenCustom();
    const std::string before = saves.Read(SAVE_MATCH_FILE);
    TouchRow(0);
    TouchRow(0);  // hard
    TouchRow(1);  // one opponent
    TouchRow(3);  // no stacking
    EXPECT_EQ(saves.Read(SAVE_MATCH_FILE), before);
    game->mbCustomOver = true;
    game->miScoreSum[2] = 300;
    Frame();
    EXPECT_FALSE(game->mbCustomOver);
    EXPECT_EQ(game->miScoreSum[2], 0);

    Tap(kOk);
    EXPECT_EQ(CGameProfile::getInstance()->msProfile.msUserData[0].miMatchDifficultyCustom, 3);
    CGameProfile read;
    std::string match = saves.Read(SAVE_MATCH_FILE), setting = saves.Read(SAVE_SETTING_FILE);
    ASSERT_EQ(match.size(), (size_t)SAVE_MATCH_FILE_SIZE);
    read.ReadSettingImage(setting.data(), setting.size());
    read.ReadMatchImage(match.data(), match.size());
    const int want[8] = {2, 1, 0, 1, 0, 0, 0, 0};
    for (int i = 0; i < 8; i++)
        EXPECT_EQ(read.msProfile.msMatchSave[0].miCustomRule[i], want[i]) << i;
    EXPECT_EQ(read.msProfile.msUserData[0].miMatchDifficultyCustom, 3);
    EXPECT_EQ(game->GetCrtGameState(), S::GameStateMatch);
    EXPECT_EQ(game->meGameMode, CGame::eCustomMode);
}

TEST_F(CustomMatch, BackKeepsTheValuesForTheNextVisit) {
    CGameStateMainMenu* m = OpenCustom();
    TouchRow(1);
    TouchRow(2);
    Tap(kBack);
    EXPECT_EQ(m->meMenuCtrlState, S::eMainMenu_Mode);
    Tap(kCustomItem);
    Settle();
    ASSERT_EQ(m->meMenuCtrlState, S::eMainMenu_Custom);
    EXPECT_EQ(m->mpRuleMenu->miItemSubSelect[1], 1);
    EXPECT_EQ(m->mpRuleMenu->miItemSubSelect[2], 1);
    EXPECT_EQ(game->miRule[2], 1);

    // A new visit of the main menu builds its rows from the match record.
    game->SetGameState(S::GameStateMainMenu);
    game->ExecuteChangeGameState();
    ASSERT_TRUE(RunUntilReady(S::GameStateMainMenu));
    EXPECT_EQ(Menu()->mpRuleMenu->miItemSubSelect[1], 1);
    EXPECT_EQ(Menu()->mpRuleMenu->miItemSubSelect[2], 1);
}

// The marks say where more rows lie; the ninth row stays out of the window
// whatever the scroll.
TEST_F(CustomMatch, ScrollMarksFollowTheListAndTheNinthRowNeverShows) {
    CGameStateMainMenu* m = OpenCustom();
    const int windowTop = game->GetBnY(kWindow), windowBottom = game->GetBnBottom(kWindow);
    struct Case {
        int drag, first;
        bool upper, lower;
    };
    for (const Case& c : {Case{0, 0, false, true}, Case{106, 2, true, true}, Case{106, 4, true, false},
                          Case{106, 4, true, false}}) {
        if (c.drag)
            DragListUp(c.drag);
        EXPECT_EQ(m->FirstVisibleRule(), c.first) << c.drag;
        EXPECT_EQ(Marks(), std::make_pair(c.upper, c.lower)) << "first row " << c.first;
        int y = m->mpRuleMenu->miItemPosY[8];
        EXPECT_TRUE(y < windowTop || y > windowBottom) << y;
        EXPECT_EQ(y, game->GetBnCenterY(kHiddenRow));
        for (int row = 0; row < 8; row++)
            EXPECT_EQ(m->mpRuleMenu->miItemPosY[row], game->GetBnCenterY(kFirstRow + row)) << row;
    }
}
