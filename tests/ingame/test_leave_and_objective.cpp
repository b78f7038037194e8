// Leaving a match from the in-game menu (the time played goes into the
// statistics) and the objective card's texts by game mode.
#include "StateFixture.h"

#include "CGameProfile.h"
#include "CLoadingScreen.h"
#include "CMenu.h"
#include "CareerBrief.h"
#include "CareerRounds.h"
#include "MatchPaintKit.h"

#include <algorithm>

namespace {

// Calls the menu handlers directly on a match that runs no frames, so each test first writes the
// fields a handler reads.
class LeaveTest : public StateTest {
protected:
    // The leave question answered yes, `played` milliseconds into the match.
    void LeaveAfter(unsigned played) {
        match->mpIGM = match->mpIGM_Main;
        match->mpIGM_Main->miConfirmItem = CGameStateMatch::eIGM_Main_Menu;
        match->mpIGM_Main->mbPaintConfirm = true;
        // The clock is fixed far above the longest time played in these tests, so the unsigned
        // subtraction cannot go below zero: 50000000 - 90000 still leaves 49910000.
        game->miMilliTime = 50000000u;
        match->beginTime = game->miMilliTime - played;
        match->HandleIGM_MainConfirm();
    }
};

TEST_F(LeaveTest, TimePlayedIsAddedToTheStatisticsWithoutWrapping) {
    struct Case {
        CGame::EGameMode mode;
        int h, m, s;
        unsigned played;
        int wantH, wantM, wantS;
    };
    // The first row carries twice: 59:59 plus 1.5 s gives 1:00:00 and half a second over. In the
    // third, 1193 h 2 min 47 s is 4294967000 ms, only 296 short of 2^32, so one more second would
    // wrap a total kept in unsigned 32-bit milliseconds.
    const Case cases[] = {
        {CGame::eQuickPlay, 0, 59, 59, 1500, 1, 0, 0},  // the half second is dropped
        {CGame::eMatchMode, 2, 10, 5, 61000, 2, 11, 6},
        // Past the hours that 32-bit milliseconds could hold.
        {CGame::eQuickPlay, 1193, 2, 47, 1000, 1193, 2, 48},
        {CGame::eMatchMode, 5000, 0, 0, 500, 5000, 0, 0},
        // Only quick play and the career count.
        {CGame::eCustomMode, 0, 1, 0, 90000, 0, 1, 0},
        {CGame::eMultiPlayerMode, 0, 1, 0, 90000, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.h);
        // Each case gets a new match, but the profile outlives it, so the three statistics are
        // written again before every leave.
        Make(c.mode);
        User().StatisticsHours = c.h;
        User().StatisticsMinutes = c.m;
        User().StatisticsSeconds = c.s;
        LeaveAfter(c.played);
        EXPECT_EQ(User().StatisticsHours, c.wantH);
        EXPECT_EQ(User().StatisticsMinutes, c.wantM);
        EXPECT_EQ(User().StatisticsSeconds, c.wantS);
        // The end time is stamped in every mode, also in those whose time is not added.
        EXPECT_EQ(match->endTime, game->miMilliTime);
        // Leaving only requests the change of state. No frame runs here to carry it out, so the
        // match is still there for the checks below.
        EXPECT_TRUE(game->mbNeedChangeState);
        EXPECT_EQ(game->meTarState, CGameState::GameStateMainMenu);
        EXPECT_EQ(game->miTarSubState, CGameState::eMainMenu_MM);
        EXPECT_FALSE(match->mpIGM_Main->mbPaintConfirm);
        EXPECT_EQ(match->mpIGM_Main->miConfirmItem, -1);
        // Without this the next case would find the request of this one and pass even if its own
        // leave asked for nothing.
        game->mbNeedChangeState = false;
    }
}

// The stored opponents are those of the mode left; the others stay.
TEST_F(LeaveTest, LeavingClearsOnlyTheStoredOpponentsOfItsMode) {
    Make(CGame::eCustomMode);
    sUserProfile& u = User();
    // Values other than zero on both sides: the custom ones show the clearing, the quick play ones
    // show that it stops at the mode left.
    u.OppCustomIconID1 = 5;
    u.OppCustomIconScore2 = 80;
    u.QuickUserScore = 30;
    u.OppQuickIconScore1 = 70;
    LeaveAfter(1000);
    EXPECT_EQ(u.OppCustomIconID1, 0);
    EXPECT_EQ(u.OppCustomIconScore2, 0);
    EXPECT_EQ(u.QuickUserScore, 30);
    EXPECT_EQ(u.OppQuickIconScore1, 70);
}

// Choosing restart or leave only asks; the draw flag and the scores change
// after a yes (the leave: see above; the restart: a new hand).
TEST_F(LeaveTest, ChoosingRestartOrLeaveOnlyOpensTheQuestion) {
    struct Case {
        int entry, text;
    };
    // Each entry has its own question text, so a mix-up of the two fails on the message as well as
    // on miConfirmItem.
    for (const Case& c : {Case{CGameStateMatch::eIGM_Main_Restart, 337}, Case{CGameStateMatch::eIGM_Main_Menu, 429}}) {
        Make(CGame::eQuickPlay);
        sUserProfile& u = User();
        u.mbSaveHaveDraw = true;
        u.QuickUserScore = 30;
        u.OppQuickIconID3 = 9;
        // Set beforehand so that the check below proves the handler clears an earlier "no".
        match->mbConfirmNO = true;
        match->miMenuSelect = c.entry;
        match->HandleIGMMainSelect();
        CMenu* menu = match->mpIGM_Main;
        EXPECT_TRUE(menu->mbPaintConfirm);
        EXPECT_TRUE(menu->mbConfirmChoose);
        EXPECT_EQ(menu->miConfirmItem, c.entry);
        EXPECT_STREQ(menu->mpConfirmMsg, CGameState::MenuText(c.text));
        EXPECT_FALSE(match->mbConfirmNO);
        EXPECT_TRUE(u.mbSaveHaveDraw);
        EXPECT_EQ(u.QuickUserScore, 30);
        EXPECT_EQ(u.OppQuickIconID3, 9);
    }
}

TEST_F(LeaveTest, ConfirmedRestartStartsAnUndrawnHandWhateverTheRewards) {
    // Runs with mbSaveWinNoDraw off and on, because the draw flag has to be cleared in both cases.
    for (bool earned : {false, true}) {
        Make(CGame::eQuickPlay);
        sUserProfile& u = User();
        u.mbSaveWinNoDraw = earned;
        u.mbSaveHaveDraw = true;
        match->mpIGM = match->mpIGM_Main;
        match->mpIGM_Main->miConfirmItem = CGameStateMatch::eIGM_Main_Restart;
        // Any value but zero would do; it makes the reset by the restart visible.
        match->miColorSelectCtrl = 16;
        match->HandleIGM_MainConfirm();
        EXPECT_FALSE(u.mbSaveHaveDraw) << earned;  // a new hand starts undrawn
        EXPECT_EQ(match->meCrtState, CGameStateMatch::eDealCards);
        EXPECT_EQ(match->miColorSelectCtrl, 0);
    }
}

class ObjectiveTest : public StateTest {
protected:
    // Paints the objective and joins the texts logged as pages. ops and texts run in parallel, so
    // the same index gives an operation and its words. Other kinds are passed over, which keeps
    // the blinking prompt out of the result; with no page painted the result is empty.
    std::string Shown() {
        log.Clear();
        match->paintObjective();
        std::string out;
        for (size_t i = 0; i < log.ops.size(); i++)
            if (log.ops[i].kind == CMatchCanvas::ePage)
                out += log.texts[i];
        return out;
    }
};

TEST_F(ObjectiveTest, TextByModeAndRules) {
    Make(CGame::eQuickPlay);
    // Levels 1 to 3 take texts 441 to 443.
    for (int level = 1; level <= 3; level++) {
        User().miMatchDifficultyQuick = level;
        EXPECT_EQ(Shown(), CGameState::MenuText(440 + level));
    }
    // A level outside 1 to 3 paints no page and must not run on into text 447, which belongs to
    // the custom rules.
    User().miMatchDifficultyQuick = 7;
    EXPECT_EQ(Shown(), "");
    Make(CGame::eMultiPlayerMode);
    EXPECT_EQ(Shown(), CGameState::MenuText(444));
    Make(CGame::eCustomMode);
    sMatch& rec = CGameProfile::mpActiveProfile->msProfile.msMatchSave[0];
    const int rules[10] = {0, 0, 2, 0, 0, 1, 1, 0, 0, 0};  // stacking and jump-in on
    std::copy(rules, rules + 10, rec.miCustomRule);
    EXPECT_EQ(Shown(), std::string(CGameState::MenuText(447)) + "|" + CGameState::MenuText(450) + "|" +
                           CGameState::MenuText(453));
    Make(CGame::eMultiPlayer_Wifi);
    // Room rules are plain switches. The order is part of the expectation: with entries 1 and 4
    // on, text 452 comes before 451, and a bar is expected after the second as well.
    const bool room[5] = {false, true, false, false, true};
    std::copy(room, room + 5, game->roomRules);
    EXPECT_EQ(Shown(), std::string(CGameState::MenuText(452)) + "|" + CGameState::MenuText(451) + "|");
}

// A career round's objective is its brief, drawn without the highlight
// marker; the brief names as many computer players and the house rules as the
// round seats and switches on.
TEST_F(ObjectiveTest, CareerRoundsShowBriefsThatMatchTheirSeatsAndRules) {
    Make(CGame::eMatchMode);
    static const char* const kComputers[] = {"", "one computer player", "two computer players",
                                             "three computer players"};
    for (int round = 0; round < CAREER_ROUNDS; round++) {
        SCOPED_TRACE(round);
        User().meRound = round;
        std::string brief = CGameState::MenuText(CareerBriefTextId(round));
        // Exactly one marker is required. It is then taken out of the expected text, since the
        // painted page must not show it.
        ASSERT_EQ(std::count(brief.begin(), brief.end(), '{'), 1);
        brief.erase(std::remove(brief.begin(), brief.end(), '{'), brief.end());
        EXPECT_EQ(Shown(), brief);
        const tCareerRound* rule = CareerRound(round);
        // Stops the test for a round without a record before the pointer is read below.
        ASSERT_NE(rule, nullptr);
        // Counts the seats besides the player: 1 for two players, 2 for three, and 3 for any other
        // layout. The count is the index into kComputers, whose empty first entry only makes the
        // numbers line up.
        const int computers = rule->layout == CGameStateMatch::eTWO_PLAYER     ? 1
                              : rule->layout == CGameStateMatch::eTHIRD_PLAYER ? 2
                                                                                : 3;
        EXPECT_NE(brief.find(kComputers[computers]), std::string::npos) << brief;
        const bool all = std::all_of(rule->rules, rule->rules + 5, [](bool on) { return on; });
        const auto says = [&](const char* words) { return brief.find(words) != std::string::npos; };
        EXPECT_EQ(says("all house rules"), all) << brief;
        // A brief that says all rules are on need not name them one by one, so the checks below
        // are for partial sets.
        if (all)
            continue;
        // The five switches share three phrases: 0 and 1, 2 and 3, and 4 alone. The comparison
        // works both ways, so a brief also fails for naming a rule that is off: with only switch 1
        // on it must say "stacking" and must not say "jump".
        EXPECT_EQ(says("stacking"), rule->rules[0] || rule->rules[1]) << brief;
        EXPECT_EQ(says("seven and zero"), rule->rules[2] || rule->rules[3]) << brief;
        EXPECT_EQ(says("jump"), rule->rules[4]) << brief;
    }
}

// The marker is taken out and highlights the rest of its sentence.
TEST(CareerBrief, MarkerIsTakenOutAndHighlightsItsSentence) {
    // start and end index the text without markers, and end is one past the last highlighted
    // character. In the first row 12 characters precede the marker and "two players." has 12 more,
    // giving 12 to 24. A closing "." or "?" belongs to the span, a line break does not. Of two
    // markers the first decides, and one with nothing after it gives -1 for both.
    struct Row {
        const char* text;
        const char* shown;
        int start, end;
    } rows[] = {
        {"Win against {two players. Good luck.", "Win against two players. Good luck.", 12, 24},
        {"{All rules on", "All rules on", 0, 12},
        {"Ask {why? Then go", "Ask why? Then go", 4, 8},
        {"Up to {the break\nthen more", "Up to the break\nthen more", 6, 15},
        {"No marker.", "No marker.", -1, -1},
        {"Ends with a marker{", "Ends with a marker", -1, -1},
        {"{One. {Two.", "One. Two.", 0, 4},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        char out[64];
        const BriefSpan span = StripBriefMarkers(r.text, out, sizeof(out));
        EXPECT_STREQ(out, r.shown);
        EXPECT_EQ(span.start, r.start);
        EXPECT_EQ(span.end, r.end);
    }
    // Six bytes hold five characters and the terminator; the marker that was taken out uses up
    // none of them.
    char small[6];
    StripBriefMarkers("{Longer than six", small, sizeof(small));
    EXPECT_STREQ(small, "Longe");
}

TEST_F(ObjectiveTest, TapPromptBlinksTenFramesInThirty) {
    Make(CGame::eQuickPlay);
    User().miMatchDifficultyQuick = 1;
    int shown = 0;
    for (int f = 0; f < 30; f++) {
        match->miFrameCounter = f;
        // Called for its painting only; the prompt is logged as text, not as a page, so it is
        // looked up in the log. The thirty counter values cover one whole cycle, and the sum does
        // not depend on which ten of them show it.
        Shown();
        for (size_t i = 0; i < log.ops.size(); i++)
            shown += log.ops[i].kind == CMatchCanvas::eText && log.texts[i] == CGameState::MenuText(0);
    }
    EXPECT_EQ(shown, 10);
}

}  // namespace
