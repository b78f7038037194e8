// The career in the results state: the round advance, the hand limit with
// the retry and give-up questions, the completed career's pages and the
// reborn menu with its new-career question.
#include "CMenu.h"
#include "ResultsFixture.h"

namespace {
using S = CGameStateScoreBoard;
// Button numbers, used by TapButton as indexes into the gBn tables.
const int kNo = 228;
const int kYes = 229;
const int kBack = 1;
const int kNewCareer = 330;
const int kContinue = 331;
}  // namespace

class Career : public ResultsTest {
protected:
    // A career hand: the winner, the totals after it (seat 0 and the three
    // opponents), the round and the unwon hands so far.
    void CareerHand(int winner, int gain, int score, int o1, int o2, int o3, int round = 3, int losses = 0) {
        Hand(CGame::eMatchMode, winner, {0, 0, 0, 0});
        // Only the winner's seat gets points for the hand. The winner is used as an index, so it
        // must be 0 to 3 here, never -1 for no winner.
        game->miLastScore[winner] = gain;
        sUserProfile& u = User();
        u.Score = score;
        u.OppIconScore1 = o1, u.OppIconScore2 = o2, u.OppIconScore3 = o3;
        // Nonzero markers: a won round sets the opponents' icons and colours back to 0, and a test
        // can tell that from a round left alone.
        u.OppIconID1 = u.OppIconID2 = u.OppIconID3 = 9;
        u.OppIconColor1 = u.OppIconColor2 = u.OppIconColor3 = 1;
        u.meRound = round;
        u.miLoseCount = losses;
        u.miMatchDifficultyCareer = 2;
        u.meFinshAllRound = 0;
        // The puzzle is finished, so a won hand hands out no tile.
        u.UnlockRewardGrids = 3;
        // Rounds 0 to 3 have been played before: their unlocks are taken.
        u.mbUnLockIcon3 = u.mbUnLockPic1 = u.mbUnLockIcon4 = u.mbUnLockIcon5 = true;
    }
    // Counts the board up and taps past it.
    void PastTheBoard() {
        // The first tap ends the count-up and the second leaves the board. The results of the taps
        // are dropped, so on return the state may be on another page or may already have asked to
        // leave; tests check whichever they expect.
        Open();
        Frames(2);
        Tap();
        Tap();
    }
    // Needed between hands in one test, because Open overwrites the pointer. Setting it to null
    // keeps TearDown from deleting the board a second time.
    void Close() {
        delete board;
        board = nullptr;
    }
};

TEST_F(Career, ARoundIsWonOnlyAheadOfEveryOpponent) {
    const struct {
        int winner, score, o1, o2, o3, round;
        bool finishedBefore;
        int roundAfter, allDone;
        bool won;
    } cases[] = {
        {0, 300, 100, 200, 299, 3, false, 4, 0, true},
        {0, 300, 100, 300, 50, 3, false, 3, 0, false},   // level with one
        {0, 0, -5, -5, -5, 3, false, 3, 0, false},        // nothing scored
        {1, 300, 310, 0, 0, 3, false, 3, 0, false},       // an opponent's hand
        {0, 900, 10, 10, 10, 14, false, 14, 1, true},     // the last round
        {0, 900, 10, 10, 10, 14, true, 14, 0, false},     // finished before
    };
    // The cases share one profile, so CareerHand has to rewrite the totals and the round for each.
    // In the first, 300 beats 100, 200 and 299, and round 3 becomes 4; in the second, 300 against
    // 300 is only level and the round stays 3. Round 14 has no successor: winning it leaves the
    // number at 14 and sets meFinshAllRound instead.
    for (const auto& c : cases) {
        CareerHand(c.winner, 40, c.score, c.o1, c.o2, c.o3, c.round);
        User().mbSaveFinishGame = c.finishedBefore;
        User().mbUnLockPic6 = true;
        Open();
        // No tap is needed: the round is decided by the time the board has run two frames, while
        // the points are still counting up.
        Frames(2);
        const sUserProfile& u = User();
        EXPECT_EQ(u.meRound, c.roundAfter) << "score " << c.score << " round " << c.round;
        EXPECT_EQ(u.meFinshAllRound, c.allDone) << "score " << c.score << " round " << c.round;
        EXPECT_EQ(game->miRound, c.roundAfter);
        // After a won round the opponents are lifted to the player's total, so the next round
        // starts level: 100 and 299 both become 300. Their icons are cleared as well.
        if (c.won) {
            EXPECT_EQ(u.OppIconScore1, c.score);
            EXPECT_EQ(u.OppIconScore3, c.score);
            EXPECT_EQ(u.OppIconID2, 0);
            EXPECT_EQ(u.OppIconColor1, 0);
        } else {
            EXPECT_EQ(u.OppIconScore1, c.o1);
            EXPECT_EQ(u.OppIconID2, 9);
        }
        Close();
    }
}

TEST_F(Career, ALostHandBelowTheLimitGoesStraightOnAndTheFifthAsksToRetry) {
    // Four unwon hands are still below the limit, so the board leads straight to the next match;
    // the second half hands over 5, which brings up the question.
    CareerHand(2, 60, 100, 50, 500, 50, 5, 4);
    PastTheBoard();
    EXPECT_TRUE(LeavesFor(CGameState::GameStateMatch));
    EXPECT_EQ(game->miBakLoadRnd, 5);
    Close();
    // Nothing carries out the state change in this test, so the request has to be cleared by hand.
    // Left set, it would make the next Frame report a leave at once.
    game->mbNeedChangeState = false;

    CareerHand(2, 60, 150, 90, 560, 70, 5, 5);
    // The totals at the start of the round, which a retry puts back. Here the player goes from 150
    // to 100 and the second opponent from 560 to 80; the other two already stand at 90 and 70.
    User().miRoundScore[0] = 100, User().miRoundScore[1] = 90;
    User().miRoundScore[2] = 80, User().miRoundScore[3] = 70;
    PastTheBoard();
    EXPECT_EQ(board->meScoreState, S::eScoreAsk);
    Frames(40);
    EXPECT_FALSE(game->mbNeedChangeState);  // the question waits
    EXPECT_TRUE(canvas.Has(CMatchCanvas::eFrame, 96, 24));
    // False means the state asked to leave in the same frame as the tap, so the answer takes
    // effect without a delay.
    EXPECT_FALSE(TapButton(kYes));
    EXPECT_TRUE(LeavesFor(CGameState::GameStateMatch));
    const sUserProfile& u = User();
    EXPECT_EQ(u.Score, 100);
    EXPECT_EQ(u.OppIconScore1, 90);
    EXPECT_EQ(u.OppIconScore2, 80);
    EXPECT_EQ(u.OppIconScore3, 70);
    EXPECT_EQ(u.miLoseCount, 0);
    EXPECT_EQ(u.meRound, 5);
}

TEST_F(Career, NoThenBackKeepsTheQuestionAndGivingUpStartsTheCareerAgain) {
    CareerHand(1, 60, 150, 560, 80, 70, 9, 6);
    User().miRoundScore[0] = 100;
    // Giving up clears this to 0, unlike a new career chosen from the reborn menu, which keeps it.
    User().miBGID = 4;
    User().meFinshAllRound = 0;
    PastTheBoard();
    ASSERT_EQ(board->meScoreState, S::eScoreAsk);
    TapButton(kNo);
    EXPECT_EQ(board->meScoreState, S::eScoreCareerReChoose);
    TapButton(kBack);
    EXPECT_EQ(board->meScoreState, S::eScoreAsk);
    TapButton(kNo);
    ASSERT_EQ(board->meScoreState, S::eScoreCareerReChoose);
    // Noted before the answer, because this way to the main menu must not pick another random
    // background.
    const int background = game->msRandBG.miRandBGID;
    EXPECT_FALSE(TapButton(kYes));
    EXPECT_TRUE(LeavesFor(CGameState::GameStateMainMenu));
    EXPECT_EQ(TargetSubState(), CGameState::eMainMenu_ChooseHardEsay);
    EXPECT_EQ(game->msRandBG.miRandBGID, background);
    const sUserProfile& u = User();
    EXPECT_EQ(u.meRound, 0);
    EXPECT_EQ(u.Score, 0);
    EXPECT_EQ(u.OppIconScore2, 0);
    EXPECT_EQ(u.miRoundScore[0], 0);
    EXPECT_EQ(u.miLoseCount, 0);
    EXPECT_EQ(u.miMatchDifficultyCareer, 0);
    EXPECT_EQ(u.miBGID, 0);
    EXPECT_EQ(game->miBakLoadRnd, 0);
}

TEST_F(Career, TheTapThatClosesAnUnlockPageIsNotAnAnswer) {
    // A won hand that leaves the round undecided, after five unwon hands, in
    // a round whose icon is still locked.
    CareerHand(0, 60, 150, 560, 80, 70, 6, 5);
    // The hand is won but 150 is behind 560, so the round stays undecided. With the count at 5 the
    // question is due, but the unlock page comes first.
    PastTheBoard();
    // The picture page, with no picture, hands on to the icon page at once.
    ASSERT_EQ(board->meScoreState, S::eScoreUNLockIcon);
    EXPECT_EQ(board->miUnlockIcon, 8);
    Frames(3);
    // The tap falls where the yes button sits on the question, yet it only closes the icon page:
    // the state moves to the question and does not ask to leave. The same tap must not be read
    // again as an answer.
    EXPECT_TRUE(TapButton(kYes));
    EXPECT_EQ(board->meScoreState, S::eScoreAsk);
    Frames(3);
    EXPECT_FALSE(game->mbNeedChangeState);
    EXPECT_TRUE(board->mbDrawDebugRect);
    // A second, separate tap on the same button is the real answer.
    EXPECT_FALSE(TapButton(kYes));
    EXPECT_TRUE(LeavesFor(CGameState::GameStateMatch));
    EXPECT_EQ(User().miLoseCount, 0);
}

TEST_F(Career, AWonHandBelowTheLimitPassesTheQuestionWithoutStopping) {
    CareerHand(0, 60, 150, 560, 80, 70, 6, 2);
    // With icon 8 taken already, the icon page that round 6 would otherwise show does not come
    // between the board and the question.
    User().mbUnLockIcon8 = true;
    PastTheBoard();
    // The question state is entered even with only 2 unwon hands. It is the next frame that finds
    // the count below 5 and leaves for the match.
    EXPECT_EQ(board->meScoreState, S::eScoreAsk);
    EXPECT_FALSE(Frame());
    EXPECT_TRUE(LeavesFor(CGameState::GameStateMatch));
}

TEST_F(Career, TheFirstCompletionShowsTheNewDifficultyOnceThenTheRebornMenu) {
    // The second pass repeats the completion on the same profile. What the first pass unlocked is
    // still set, because CareerHand does not reset it, so the picture page and the new difficulty
    // page are both skipped.
    for (int completion = 0; completion < 2; completion++) {
        CareerHand(0, 200, 900, 10, 10, 10, 14, 0);
        User().mbSaveFinishGame = false;
        User().meFinshAllRound = 0;
        game->mbMatchOver = true;
        PastTheBoard();
        if (completion == 0) {
            ASSERT_EQ(board->meScoreState, S::eScoreUNLockBG);
            EXPECT_EQ(board->miUnlockBG, 6);
            Frames(3);
            Tap();
        }
        ASSERT_EQ(board->meScoreState, S::eScoreCareerOver) << "completion " << completion;
        EXPECT_TRUE(User().mbSaveFinishGame);
        EXPECT_TRUE(board->mbCareerOver);
        Frames(2);
        EXPECT_TRUE(canvas.Has(CMatchCanvas::eFrame, 96, 26));
        Tap();
        if (completion == 0) {
            // The tap that closed the career-over page leaves this one up.
            EXPECT_EQ(board->meScoreState, S::eScoreUNLockNewDiffculty);
            EXPECT_TRUE(User().mbUnLockDiffculty2);
            Frames(2);
            Tap();
        }
        EXPECT_EQ(board->meScoreState, S::eScoreReborn) << "completion " << completion;
        Close();
    }
}

TEST_F(Career, TheRebornMenuFromTheBriefIgnoresTapsUntilPaintedThenContinues) {
    CareerHand(0, 200, 900, 10, 10, 10, 14, 0);
    User().mbSaveFinishGame = true;
    User().meFinshAllRound = 1;
    // Stands for entry from outside a hand, with no mode chosen. Continuing has to set eMatchMode
    // itself, which is checked at the end.
    game->meGameMode = CGame::eNone;
    Open(S::eScoreReborn);
    EXPECT_EQ(board->meScoreState, S::eScoreReborn);
    // Frame handles input before it paints, so this tap arrives before the menu has been drawn
    // once and must be ignored. Twelve frames later miShineTime is still 10 and nothing has asked
    // to leave.
    EXPECT_TRUE(TapButton(kContinue));
    Frames(12);
    EXPECT_FALSE(game->mbNeedChangeState);
    EXPECT_EQ(board->mpMenuReborn->miShineTime, 10);
    // Nothing of the hand was counted.
    EXPECT_EQ(User().Score, 900);
    EXPECT_EQ(User().OppIconScore1, 10);
    EXPECT_EQ(board->miEndScore[0], 0);
    TapButton(kContinue);
    // An accepted press on this menu acts some frames later, so the test runs on instead of
    // expecting the tap itself to leave.
    EXPECT_TRUE(RunToExit(20));
    EXPECT_TRUE(LeavesFor(CGameState::GameStateMatch));
    EXPECT_EQ(game->meGameMode, CGame::eMatchMode);
    EXPECT_EQ(game->miBakLoadRnd, 14);
}

TEST_F(Career, RebornBackGoesToTheTitleAndNewCareerAsksFirst) {
    User().mbSaveFinishGame = true;
    Open(S::eScoreReborn);
    // Paints the menu once; a tap before that would be ignored. The same frame is needed again
    // after the no answer brings the menu back.
    Frame();
    TapButton(kNewCareer);
    // Gives the press time to take effect before the sub-state is checked.
    Frames(12);
    ASSERT_EQ(board->meScoreState, S::eScoreConfrimNewGame);
    TapButton(kNo);
    EXPECT_EQ(board->meScoreState, S::eScoreReborn);
    Frame();
    TapButton(kBack);
    EXPECT_TRUE(RunToExit(20));
    EXPECT_TRUE(LeavesFor(CGameState::GameStateMainMenu));
    EXPECT_EQ(TargetSubState(), CGameState::eMainMenu_MM);
    EXPECT_EQ(game->miFrameDelayMenu, 0);
}

TEST_F(Career, ANewCareerStartsFromNothingIncludingTheRoundsStartingTotals) {
    CareerHand(0, 200, 900, 10, 10, 10, 14, 0);
    User().mbSaveFinishGame = true;
    User().meFinshAllRound = 1;
    // Totals left from the old career's last round. If a new career failed to clear them, the
    // retry in the second half would bring 800 back.
    for (int& s : User().miRoundScore)
        s = 800;
    User().miBGID = 3;
    Open(S::eScoreReborn);
    Frame();
    TapButton(kNewCareer);
    Frames(12);
    ASSERT_EQ(board->meScoreState, S::eScoreConfrimNewGame);
    EXPECT_FALSE(TapButton(kYes));
    EXPECT_TRUE(LeavesFor(CGameState::GameStateMainMenu));
    EXPECT_EQ(TargetSubState(), CGameState::eMainMenu_ChooseHardEsay);
    // A reference to the live profile, so the checks after the second hand below read the new
    // values through it.
    const sUserProfile& u = User();
    EXPECT_TRUE(u.mbNewCareerMode);
    EXPECT_FALSE(u.mbSaveFinishGame);
    EXPECT_EQ(u.meRound, 0);
    EXPECT_EQ(u.meFinshAllRound, 0);
    EXPECT_EQ(u.Score + u.OppIconScore1 + u.OppIconScore2 + u.OppIconScore3, 0);
    EXPECT_EQ(u.miRoundScore[0] + u.miRoundScore[1] + u.miRoundScore[2] + u.miRoundScore[3], 0);
    EXPECT_EQ(u.miMatchDifficultyCareer, 0);
    EXPECT_EQ(u.miBGID, 3);
    EXPECT_EQ(game->meGameMode, CGame::eMatchMode);

    // Five unwon hands in the new career's first round: the retry starts the
    // round again from nothing, not from the old career's last round.
    Close();
    game->mbNeedChangeState = false;
    // Totals of 40, 90, 120 and 70 in round 0 with five unwon hands. The retry copies back the
    // starting totals, which the new career has set to 0, so the sum falls from 320 to 0.
    CareerHand(2, 60, 40, 90, 120, 70, 0, 5);
    PastTheBoard();
    ASSERT_EQ(board->meScoreState, S::eScoreAsk);
    Frame();
    EXPECT_FALSE(TapButton(kYes));
    EXPECT_TRUE(LeavesFor(CGameState::GameStateMatch));
    EXPECT_EQ(u.Score + u.OppIconScore1 + u.OppIconScore2 + u.OppIconScore3, 0);
    EXPECT_EQ(u.miLoseCount, 0);
    EXPECT_EQ(u.meRound, 0);
}

TEST_F(Career, ACompletedCareerPlaysOnWithoutQuestionsOrRoundChanges) {
    for (int winner : {1, 0, 3}) {
        // Nine unwon hands would bring up the retry question in an unfinished career. Here an
        // opponent's win, the player's win and another opponent's win must all lead straight to
        // the next match.
        CareerHand(winner, 50, 2000, 100, 3000, 100, 14, 9);
        User().mbSaveFinishGame = true;
        // Has to come after CareerHand, which sets this field back to 0.
        User().meFinshAllRound = 1;
        User().mbUnLockPic6 = true;
        game->mbNeedChangeState = false;
        PastTheBoard();
        EXPECT_TRUE(LeavesFor(CGameState::GameStateMatch)) << "winner " << winner;
        EXPECT_EQ(User().meRound, 14);
        EXPECT_EQ(User().meFinshAllRound, 1);
        Close();
    }
}

// The untitled question pages draw the box and both answers but no title.
TEST_F(Career, TheUntitledQuestionPagesDrawNoTitle) {
    CareerHand(0, 60, 100, 50, 50, 50);
    Open();
    for (void (S::*page)() : {&S::paintAskConfirm, &S::paintAskContinue}) {
        // Cleared for each page, so that what the first page drew cannot satisfy the checks of the
        // second.
        canvas.Clear();
        (board->*page)();
        EXPECT_TRUE(canvas.Has(CMatchCanvas::eFrame, 62, 0));
        EXPECT_TRUE(canvas.Has(CMatchCanvas::eFrame, 33, 2));
        EXPECT_TRUE(canvas.Has(CMatchCanvas::eFrame, 33, 3));
        // Other pages draw from sprite 96, frame 24 on the retry question and frame 26 on the
        // career-over page; these two must draw nothing from it.
        EXPECT_EQ(canvas.Count(CMatchCanvas::eFrame, 96), 0);
    }
}
