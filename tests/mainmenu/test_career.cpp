// The career's screens in the main menu: the first road from the mode menu
// through the welcome, the objective and the difficulty to the brief and its
// Start, the reborn menu of a finished career, the statistics' progress and
// scroll, the order of the cups, and the confirm dialog's answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CGameProfile.h"
#include "CGameStateScoreBoard.h"
#include "CMenu.h"
#include "MenuFixture.h"
#include "cString.h"
#include "ASprite.h"
#include "Languages.h"
#include "fontManager.h"

using S = CGameState;

namespace {
// A reference into the shared store, so a test's edits are what the menu reads. Slot 0 is also the
// current user that SetUp() selects.
sUserProfile& User0() { return CGameProfile::getInstance()->msProfile.msUserData[0]; }
}  // namespace

// Gives each test a user "Ann" as the current one. Tests set the fields of her record first, then
// enter the menu, either at the title or straight at a sub-state such as the brief, and go on by
// button numbers.
class Career : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        if (IsSkipped())
            return;
        AddUser("Ann");
        CGameProfile::getInstance()->msProfile.miCurUser = 0;
    }

    // The main menu with the English texts (the first screen drops them).
    CGameStateMainMenu* EnterWithTexts(int sub = -1) {
        CGameStateMainMenu* m = Enter(sub);
        // Has to follow Enter(), which runs the first screen and so would lose a pack set earlier.
        game->SetMenuTextPack(new cString(langTextFilename[0]));
        return m;
    }

    // A tap, then frames until the menu's flash is over.
    void TapAndSettle(int button) {
        Tap(button);
        Settle();
    }

    // Update steps (no state change) until a new state is asked for.
    bool UntilStateAsked(int limit = 20) {
        // Runs Update() alone: the request stays pending, so the target state and its round can be
        // read before anything acts on them.
        for (int i = 0; i < limit && !game->mbNeedChangeState; i++)
            game->Update(0);
        return game->mbNeedChangeState;
    }
};

TEST_F(Career, FirstRoadGoesThroughWelcomeObjectiveAndDifficultyAndStartAsksForTheRound) {
    CGameStateMainMenu* m = EnterWithTexts();
    Frame();
    // Collects the state after each tap, so a wrong turn shows the whole road in one failure
    // message.
    std::vector<int> road;
    TapAndSettle(68);  // single player
    road.push_back(m->meMenuCtrlState);
    TapAndSettle(91);  // career
    road.push_back(m->meMenuCtrlState);
    TapAndSettle(0);
    road.push_back(m->meMenuCtrlState);
    TapAndSettle(0);
    road.push_back(m->meMenuCtrlState);
    TapAndSettle(80);  // easy
    road.push_back(m->meMenuCtrlState);
    // In order: the mode menu, the welcome, the objective, the difficulty and the brief.
    EXPECT_EQ(road, (std::vector<int>{5, 6, 7, 9, 10}));
    EXPECT_EQ(User0().miMatchDifficultyCareer, S::eEasy);

    // A round other than the one a new career begins with, to prove that Start takes it from the
    // user's record.
    User0().meRound = S::eRound_5;
    // The steps of Tap() by hand, without its ExecuteChangeGameState(), which would carry out the
    // change to the match before the request could be checked.
    ReleaseOver(103);
    game->Update(0);
    ClearRelease(103);
    ASSERT_TRUE(UntilStateAsked());
    EXPECT_EQ(game->meTarState, S::GameStateMatch);
    EXPECT_EQ(game->miBakLoadRnd, S::eRound_5);
    EXPECT_EQ(game->meGameMode, CGame::eMatchMode);
}

TEST_F(Career, LaterEntriesGoStraightToTheBriefOrToTheDifficultyOnceChosen) {
    // A stored difficulty is what makes career skip the welcome, the objective and the choice of
    // level.
    User0().miMatchDifficultyCareer = S::eNormal;
    CGameStateMainMenu* m = EnterWithTexts();
    Frame();
    TapAndSettle(68);
    TapAndSettle(91);
    EXPECT_EQ(m->meMenuCtrlState, S::eMainMenu_Brief);
    TapAndSettle(1);  // Back: the mode menu, no level chosen here
    EXPECT_EQ(m->meMenuCtrlState, S::eMainMenu_Mode);
    // With this flag set, career opens at the difficulty although one is stored, and Back from the
    // brief leads there too instead of to the mode menu.
    m->mbReturnDiff = true;
    TapAndSettle(91);
    EXPECT_EQ(m->meMenuCtrlState, S::eMainMenu_ChooseHardEsay);
    TapAndSettle(80);  // easy
    TapAndSettle(1);
    EXPECT_EQ(m->meMenuCtrlState, S::eMainMenu_ChooseHardEsay);
}

TEST_F(Career, StartOfAFinishedCareerOpensTheResultsAtTheRebornMenu) {
    User0().miMatchDifficultyCareer = S::eHard;
    User0().mbSaveFinishGame = true;
    CGameStateMainMenu* m = EnterWithTexts(S::eMainMenu_Brief);
    Frame();
    ASSERT_EQ(m->meMenuCtrlState, S::eMainMenu_Brief);
    Tap(103);
    CGameState* s = nullptr;
    // The state object is replaced when the state changes, so the pointer is read again after each
    // frame. Being current is not enough: the score board must also have finished its
    // initialisation, which takes several frames at most 300.
    for (int i = 0; i < 300 && !(s && s->mbIsInit && game->GetCrtGameState() == S::GameStateScoreBoard); i++) {
        Frame();
        s = game->GetCtrGameStatePointer();
    }
    ASSERT_EQ(game->GetCrtGameState(), S::GameStateScoreBoard);
    ASSERT_TRUE(s && s->mbIsInit);
    // The cast holds because the current state was asserted to be the score board just above.
    EXPECT_EQ(static_cast<CGameStateScoreBoard*>(s)->meScoreState, CGameStateScoreBoard::eScoreReborn);
    EXPECT_TRUE(game->mbReturnFromScoreBoardToMM);
}

TEST_F(Career, BriefStatisticsAndCupsOpenAndReturn) {
    User0().miMatchDifficultyCareer = S::eEasy;
    CGameStateMainMenu* m = EnterWithTexts(S::eMainMenu_Brief);
    Frame();
    // Each button of the brief with the screen it must open; Back, button 1, has to lead to the
    // brief again before the next pair is tried.
    const struct {
        int button, screen;
    } subs[] = {{100, S::eMainMenu_Statics}, {101, S::eMainMenu_RewardCups}};
    for (const auto& s : subs) {
        TapAndSettle(s.button);
        EXPECT_EQ(m->meMenuCtrlState, s.screen) << s.button;
        TapAndSettle(1);
        EXPECT_EQ(m->meMenuCtrlState, S::eMainMenu_Brief) << s.button;
    }
}

TEST_F(Career, AnEmptyNameTakesTheDefaultPlayerNameWhenTheBriefIsPainted) {
    User0().Name[0] = '\0';
    EnterWithTexts(S::eMainMenu_Brief);
    Frame();
    EXPECT_STREQ(User0().Name, S::MenuText(336));
    // Without this check, a missing text 336 would let the comparison above pass with two empty
    // strings.
    EXPECT_STRNE(User0().Name, "");
}

// Career 60, tables 10, icons 10, cups 11, puzzle pictures 9.
TEST(CareerProgress, CountsEachPartOfTheCareer) {
    struct Case {
        const char* who;
        // The lambdas capture nothing, so they convert to a plain function pointer.
        void (*set)(sUserProfile&);
        int progress, tables, icons;
    };
    // One table counts as unlocked from the start and adds nothing to the progress: a new user has
    // 1 table and 0 percent, two picture flags give 3 tables, and all seven give 8. Icons count
    // from none, so the flags for icons 3 to 15 give 13.
    const Case cases[] = {
        {"new user", [](sUserProfile&) {}, 0, 1, 0},
        {"round 7 reached", [](sUserProfile& u) { u.meRound = 7; }, 28, 1, 0},
        {"three tables, icon 13", [](sUserProfile& u) { u.mbUnLockPic1 = u.mbUnLockPic2 = u.mbUnLockIcon13 = true; },
         2 + 3, 3, 1},
        {"everything",
         [](sUserProfile& u) {
             u.mbSaveFinishGame = true;
             bool* flags[] = {&u.mbUnLockPic1,         &u.mbUnLockPic2,        &u.mbUnLockPic3,
                              &u.mbUnLockPic4,         &u.mbUnLockPic5,        &u.mbUnLockPic6,
                              &u.mbUnLockPic7,         &u.mbUnLockIcon3,       &u.mbUnLockIcon4,
                              &u.mbUnLockIcon5,        &u.mbUnLockIcon6,       &u.mbUnLockIcon7,
                              &u.mbUnLockIcon8,        &u.mbUnLockIcon9,       &u.mbUnLockIcon10,
                              &u.mbUnLockIcon11,       &u.mbUnLockIcon12,      &u.mbUnLockIcon13,
                              &u.mbUnLockIcon14,       &u.mbUnLockIcon15,      &u.mbSaveFirstWin,
                              &u.mbSaveWin10Times,     &u.mbSaveProcess10Times, &u.mbSaveWinNoDraw,
                              &u.mbSaveFirstZAX,       &u.mbSaveFirstCatchZAX, &u.mbSaveFirstDoubtWDF,
                              &u.mbSaveWild4Times,     &u.mbSaveWDF10Times,    &u.mbHave5000Cups};
             for (bool* f : flags)
                 *f = true;
         },
         100, 8, 13},
    };
    for (const Case& c : cases) {
        sUserProfile u;
        u.ResetUserProfile();
        c.set(u);
        // Works on the record passed in and writes its results there, so this test needs neither
        // the game nor the fixture.
        CGameStateMainMenu::ComputeProgress(u);
        EXPECT_EQ(u.StatisticsProgress, c.progress) << c.who;
        EXPECT_EQ(u.StatisticsUnlockBG, c.tables) << c.who;
        EXPECT_EQ(u.StatisticsUnlockIcon, c.icons) << c.who;
    }
}

TEST_F(Career, StatisticsShowTheProgressAndHandsLostAndScrollAfterAPause) {
    User0().miMatchDifficultyCareer = S::eEasy;
    User0().meRound = 7;
    User0().miSaveProcess10Times = 12;
    User0().miSaveWinCount = 5;
    User0().Score = 12345;
    CGameStateMainMenu* m = EnterWithTexts(S::eMainMenu_Brief);
    Frame();
    TapAndSettle(100);
    ASSERT_EQ(m->meMenuCtrlState, S::eMainMenu_Statics);
    char** lines = CGameStateMainMenu::_staticsStrings;
    EXPECT_STREQ(lines[0], "12,345");
    EXPECT_STREQ(lines[2], "28%");
    EXPECT_STREQ(lines[4], "5");
    EXPECT_STREQ(lines[5], "7");
    // A null pointer ends the list after its eighteen figures, 0 to 17.
    EXPECT_EQ(lines[18], nullptr);
    EXPECT_EQ(User0().StatisticsProgress, 28);

    // Fresh from the brief: 61 frames still, then a pixel a frame.
    CGameStateMainMenu::_staticsOffsetY = 10;
    CGameStateMainMenu::staticWaitFrame = 0;
    for (int i = 0; i < 61; i++)
        m->updateStatics();
    EXPECT_EQ(CGameStateMainMenu::_staticsOffsetY, 10);
    m->updateStatics();
    m->updateStatics();
    EXPECT_EQ(CGameStateMainMenu::_staticsOffsetY, 8);
    // Out of range either way, the list wraps at the next paint.
    const int wraps[][2] = {{-501, 176}, {-500, -500}, {220, 220}, {221, -500}};
    for (const auto& w : wraps) {
        CGameStateMainMenu::_staticsOffsetY = w[0];
        m->paintStatics();
        EXPECT_EQ(CGameStateMainMenu::_staticsOffsetY, w[1]) << w[0];
    }
}

TEST_F(Career, EarnedCupsComeFirstInTableOrderThenTheOthers) {
    CGameStateMainMenu* m = EnterWithTexts();
    Frame();
    const int order[10] = {5, 6, 7, 8, 9, 17, 20, 21, 22, 23};
    // Fills the parallel arrays of frames, unlock marks and texts from the current user's flags,
    // so it must be called again after a flag changes.
    m->CalCups();
    for (int i = 0; i < 10; i++) {
        EXPECT_EQ(m->miCupFrame[i], order[i]) << i;
        EXPECT_FALSE(m->miCupUnLock[i]) << i;
    }
    // The eleventh entry sits after the ten ordered ones and has its own frame and text.
    EXPECT_EQ(m->miCupFrame[10], 18);
    EXPECT_STREQ(m->miStrCupText[10], S::MenuText(367));

    User0().mbSaveFirstWin = User0().mbHave5000Cups = true;
    m->CalCups();
    // The two earned cups, frames 17 and 20, move to the front in the order they had in the table;
    // the remaining eight close up behind them without changing places.
    const int earnedFirst[10] = {17, 20, 5, 6, 7, 8, 9, 21, 22, 23};
    for (int i = 0; i < 10; i++) {
        EXPECT_EQ(m->miCupFrame[i], earnedFirst[i]) << i;
        EXPECT_EQ(m->miCupUnLock[i], i < 2) << i;
    }
    // The texts must move together with their frames, or a cup would carry another cup's
    // description.
    EXPECT_STREQ(m->miStrCupText[0], S::MenuText(366));
    EXPECT_STREQ(m->miStrCupText[1], S::MenuText(363));
}

TEST_F(Career, ConfirmDialogNoReturnsToTheTitleAndYesLeavesTheGame) {
    CGameStateMainMenu* m = EnterWithTexts();
    Frame();
    for (auto kind : {CGameStateMainMenu::MainMenuConfirm, CGameStateMainMenu::EraseProfileConfirm}) {
        // The dialog is put up by setting the state and its kind directly, so both kinds meet the
        // same No button. Both fields are set anew on each pass because No has left the dialog.
        m->meMenuCtrlState = S::eMainMenu_ConfirmDia;
        m->meMenuConfirmDia = kind;
        TapAndSettle(228);
        EXPECT_EQ(m->meMenuCtrlState, S::eMainMenu_MM) << kind;
    }
    EXPECT_FALSE(game->mbRequestExit);
    m->meMenuCtrlState = S::eMainMenu_ConfirmDia;
    m->meMenuConfirmDia = CGameStateMainMenu::MainMenuConfirm;
    Tap(229);
    // The exit is asked for some updates after the tap, so up to 20 are run; the loop stops as
    // soon as the flag is up.
    for (int i = 0; i < 20 && !game->mbRequestExit; i++)
        game->Update(0);
    EXPECT_TRUE(game->mbRequestExit);
}

// A tap on the locked hard level says what unlocks it, under the levels, for
// a while; the level stays unchosen.
TEST_F(Career, LockedHardSaysWhatUnlocksIt) {
    CGameStateMainMenu* m = EnterWithTexts();
    Frame();
    for (int button : {68, 91, 0, 0})  // single player, career, welcome, objective
        TapAndSettle(button);
    ASSERT_EQ(m->meMenuCtrlState, S::eMainMenu_ChooseHardEsay);
    // The test means something only while the hard level is still locked for this user.
    ASSERT_FALSE(User0().mbUnLockDiffculty2);
    // Near-white ink in the band under the three levels.
    auto notice = [&] {
        // Paints a fresh frame first, so each call measures the screen as it is now and also moves
        // the notice's time on by one frame.
        Frame();
        const std::vector<uint32_t> screen = gl->ReadLogicalScreen();
        int ink = 0;
        for (int y = 245; y < 280; y++)
            for (int x = 100; x < 360; x++) {
                // The logical screen is 400 pixels wide and stored row by row: x 100 in row 245 is
                // entry 98100.
                const uint32_t p = screen[size_t(y) * 400 + x];
                // The darkest of the three channels must reach 0xC8. White counts, while pure
                // yellow, 0xFFFF00, has a darkest channel of 0 and does not.
                ink += std::min({(p >> 16) & 0xff, (p >> 8) & 0xff, p & 0xff}) >= 0xC8;
            }
        return ink;
    };
    // The same band is measured before the tap, so the ink found afterwards can only come from the
    // notice. The limit of 20 leaves room for a few bright pixels of the background.
    EXPECT_LT(notice(), 20);
    Tap(82);
    EXPECT_GT(notice(), 200);
    EXPECT_EQ(m->meMenuCtrlState, S::eMainMenu_ChooseHardEsay);
    Frames(90);
    EXPECT_LT(notice(), 20);
}

// The cup list's arrows scroll it a row at a time, and no further than its
// last row at the window's bottom or its first at the top.
TEST_F(Career, TheCupArrowsScrollARowAtATime) {
    // Two arrow buttons, the button of the first cup row, and that row's top while the list is
    // unscrolled. Rows are 68 apart.
    const int kUp = 488, kDown = 489, kFirstRow = 255, kTop = 58;
    User0().miMatchDifficultyCareer = S::eEasy;
    CGameStateMainMenu* m = EnterWithTexts(S::eMainMenu_Brief);
    Frame();
    TapAndSettle(101);
    ASSERT_EQ(m->meMenuCtrlState, S::eMainMenu_RewardCups);
    // Taps add up from step to step. After two downs the list is at 58 - 136 = -78; nine more
    // would make eleven rows, but it stops at seven, 58 - 476 = -418. Two ups give -282, and nine
    // further ups stop at 58.
    const struct {
        int key, taps, firstTop;
    } steps[] = {{kDown, 1, kTop - 68}, {kDown, 1, kTop - 136}, {kDown, 9, kTop - 7 * 68}, {kUp, 2, kTop - 5 * 68},
                 {kUp, 9, kTop}};
    for (const auto& s : steps) {
        for (int i = 0; i < s.taps; i++)
            TapAndSettle(s.key);
        // Scrolling moves the rows' own entries in the button table, so touches follow what is
        // painted.
        EXPECT_EQ(gBnY[kFirstRow], s.firstTop) << s.key << " x" << s.taps;
        // The tenth row keeps its distance of 612 from the first, so the rows move as one block.
        EXPECT_EQ(gBnY[kFirstRow + 9] - gBnY[kFirstRow], 9 * 68);
    }
    EXPECT_EQ(m->meMenuCtrlState, S::eMainMenu_RewardCups);
}

// No statistics label runs into its figure in any Latin-script language:
// beside the widest figures, each label wraps short of the figure, and none
// holds a word too long to wrap there.
TEST_F(Career, StatisticsLabelsStayClearOfTheirFigures) {
    // Labels start at kWinX and figures end at kFigureX; the gap between them shrinks as a figure
    // gets wider.
    const int kWinX = 70, kFigureX = 360, kLabels = 18;
    EnterWithTexts(S::eMainMenu_Brief);
    Frame();
    const int before = g_LanguageInternalId;
    for (int lang : {LANG_EN, LANG_DE, LANG_FR, LANG_IT, LANG_SP}) {
        g_LanguageInternalId = lang;
        // Fonts go with the language, so they are dropped after each switch and the pointer is
        // obtained again before it is used.
        fontManager::getInstance()->reset();
        ASprite* font = fontManager::getInstance()->obtain(fontManager::fontMiddle);
        ASSERT_NE(font, nullptr) << lang;
        // A transform left by earlier painting would distort the widths measured below.
        font->resetTransform();
        // A pack of the test's own, read beside the one the game is using.
        cString texts(langTextFilename[lang]);
        for (const char* figure : {"9999:59:59", "12,345,678", "100%"}) {
            // Widths come as 16.16 fixed point, and the shift leaves whole pixels. A figure 100
            // pixels wide starts at 360 - 100 = 260, so a label has to end before 260.
            const int figureLeft = kFigureX - (font->GetStringWidth(figure, -1) >> 16);
            const int width = CGameStateMainMenu::StaticsLabelWidth(font, figure);
            EXPECT_LT(kWinX + width, figureLeft) << lang << " " << figure;
            for (int i = 0; i < kLabels; i++) {
                std::string label = texts.GetString(383 + i), word;
                // Runs one place past the last character, so the end of the label closes the last
                // word as a space would. The length is tested first, so that place is not read as
                // a letter.
                for (size_t at = 0; at <= label.size(); at++) {
                    if (at < label.size() && label[at] != ' ') {
                        word += label[at];
                        continue;
                    }
                    // Wrapping breaks at spaces, so a single word wider than the label's column
                    // could not be kept clear of the figure.
                    EXPECT_LE(font->GetStringWidth(word.c_str(), -1) >> 16, width) << lang << " " << label;
                    word.clear();
                }
            }
        }
    }
    // The id and the fonts outlive this test, so the language found at the start is put back and
    // its fonts are loaded anew when next asked for.
    g_LanguageInternalId = before;
    fontManager::getInstance()->reset();
}
