// The score board: where each row starts and ends, the count-up's steps and
// still frames, the ranking and what each row shows.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "CPlayer.h"
#include "ResultsFixture.h"
#include "fontManager.h"

namespace {
using S = CGameStateScoreBoard;
}  // namespace

// Fixture for the count-up. StepsOf() watches one seat from outside, comparing the painted score
// before and after each frame, so the tests check what the player sees and not how the step is
// worked out.
class ScoreBoard : public ResultsTest {
protected:
    // Non-zero changes of a seat's shown score, frame by frame, until the
    // count ends; `still` receives the painted frames that showed the old
    // total.
    std::vector<int> StepsOf(int seat, int* still = nullptr) {
        std::vector<int> steps;
        for (int i = 0; i < 600 && !board->mbScoreRiseEnd; i++) {
            const int before = board->miPaintScore[seat];
            // Read before the frame runs. The frame that enters score painting also puts the
            // starting total in place, and that jump must not be taken for a counting step.
            const bool counting = board->meScoreState == S::eScorePaint;
            Frame();
            if (!counting)
                continue;
            const int delta = board->miPaintScore[seat] - before;
            // Taken at the first change only, so it has to come before the step is stored. The
            // board's counter includes the frame that has just moved, hence the minus one. If the
            // seat never moves, the caller's value is left alone.
            if (delta != 0 && steps.empty() && still)
                *still = board->miCountScore - 1;
            if (delta != 0)
                steps.push_back(delta);
        }
        return steps;
    }
};

// For a gap of 345 the largest power of ten is 100, so the step is 10. Gaps below 10 would give a
// tenth of 1, so the step is held at 1 or the count would never end. The last case is the largest
// int, where the power must stop at 1,000,000,000 without overflowing.
TEST(ScoreBoardStep, StepIsATenthOfTheGapsLargestPowerOfTen) {
    const struct {
        int gap, step;
    } cases[] = {{1, 1}, {9, 1}, {10, 1}, {99, 1}, {100, 10}, {345, 10}, {999, 10}, {1000, 100}, {9999, 100},
                 {10000, 1000}, {2147483647, 100000000}};
    for (const auto& c : cases)
        EXPECT_EQ(CGameStateScoreBoard::CountStep(c.gap), c.step) << "gap " << c.gap;
}

// The step is worked out again from the remaining gap. From 345, 25 steps of 10 leave 95, which is
// below 100, so 95 steps of 1 follow: 250 + 95 = 345.
TEST_F(ScoreBoard, AGapOf345CountsByTensBelowAHundredThenByOnesAfter24StillFrames) {
    Hand(CGame::eQuickPlay, 0, {345, 12, 30, 8});
    User().QuickUserScore = 1000;  // the match screen has already added the hand
    Open();
    Frames(2);
    ASSERT_EQ(board->meScoreState, S::eScorePaint);
    // The start is found backwards from the stored total: 1000 less the hand's 345 points.
    EXPECT_EQ(board->miInitScore[0], 655);
    EXPECT_EQ(board->miEndScore[0], 1000);
    int still = -1;
    std::vector<int> steps = StepsOf(0, &still);
    EXPECT_GE(still, 24);
    EXPECT_LE(still, 25);  // moving on the first even frame after them
    std::vector<int> expected(25, 10);
    expected.insert(expected.end(), 95, 1);
    EXPECT_EQ(steps, expected);
    EXPECT_EQ(board->miPaintScore[0], 1000);
    EXPECT_TRUE(board->mbScoreRiseEnd);
}

// The count runs from 50 to 59. The frame counter is noted whenever the painted score changes, so
// the spacing between steps can be checked apart from their size.
TEST_F(ScoreBoard, AGapOfNineMovesByOneEverySecondFrame) {
    Hand(CGame::eMatchMode, 0, {9});
    User().Score = 59;
    Open();
    std::vector<int> frames;
    // 80 frames leave ample room for the still frames at the start and the 18 or so in which the
    // score moves.
    for (int i = 0; i < 80 && !board->mbScoreRiseEnd; i++) {
        const int before = board->miPaintScore[0];
        const bool counting = board->meScoreState == S::eScorePaint;
        Frame();
        if (counting && board->miPaintScore[0] != before)
            frames.push_back(board->miFrameCounter);
    }
    ASSERT_EQ(frames.size(), 9u);
    for (size_t i = 1; i < frames.size(); i++)
        EXPECT_EQ(frames[i] - frames[i - 1], 2);
    EXPECT_EQ(board->miPaintScore[0], 59);
}

// In the modes with running totals the winner starts 120 below his end: 420 - 120 = 300 in the
// career, 220 - 120 = 100 in quick play and 600 - 120 = 480 in custom. The other seats start and
// end at the same value.
TEST_F(ScoreBoard, StartAndEndOfEachRowByMode) {
    const struct {
        CGame::EGameMode mode;
        int winner;
        int init[4], end[4];
    } cases[] = {
        // Career and quick play: the winner counts from his old total, the
        // others stand at theirs.
        {CGame::eMatchMode, 2, {500, 40, 300, 70}, {500, 40, 420, 70}},
        {CGame::eQuickPlay, 1, {11, 100, 22, 33}, {11, 220, 22, 33}},
        // Custom: the running sums.
        {CGame::eCustomMode, 3, {900, 800, 700, 480}, {900, 800, 700, 600}},
        // Network and one-device play: the hand's points from 0, others 0.
        {CGame::eMultiPlayer_Wifi, 2, {0, 0, 0, 0}, {0, 0, 120, 0}},
        {CGame::eMultiPlayerMode, 0, {0, 0, 0, 0}, {120, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        Hand(c.mode, c.winner, {5, 6, 7, 8});
        // Only the winner's hand points are set to 120. The small values given to the other seats
        // must not appear in any row.
        game->miLastScore[c.winner] = 120;
        sUserProfile& u = User();
        // Career totals, quick play totals and custom sums are all filled, with different numbers,
        // in every case. A board that read the wrong set for its mode would show it at once.
        u.Score = 500, u.OppIconScore1 = 40, u.OppIconScore2 = 420, u.OppIconScore3 = 70;
        u.QuickUserScore = 11, u.OppQuickIconScore1 = 220, u.OppQuickIconScore2 = 22, u.OppQuickIconScore3 = 33;
        const int sums[4] = {900, 800, 700, 600};
        for (int s = 0; s < 4; s++)
            game->miScoreSum[s] = sums[s];
        Open();
        Frames(2);
        for (int s = 0; s < 4; s++) {
            EXPECT_EQ(board->miInitScore[s], c.init[s]) << "mode " << c.mode << " seat " << s;
            // After two frames the board is still holding the old totals, so the painted score
            // equals the start.
            EXPECT_EQ(board->miPaintScore[s], c.init[s]) << "mode " << c.mode << " seat " << s;
            EXPECT_EQ(board->miEndScore[s], c.end[s]) << "mode " << c.mode << " seat " << s;
        }
        delete board;
        board = nullptr;
    }
}

// miOrder lists seats by rank. The painted totals start at 100, 250, 50 and 250, so seats 1 and 3
// tie and the lower seat comes first, giving 1, 3, 0, 2.
TEST_F(ScoreBoard, EqualScoresKeepSeatOrderAndAnOvertakeSwapsTheRows) {
    Hand(CGame::eQuickPlay, 0, {300});
    User().QuickUserScore = 400;  // from 100 to 400
    User().OppQuickIconScore1 = 250;
    User().OppQuickIconScore2 = 50;
    User().OppQuickIconScore3 = 250;
    Open();
    Frames(3);
    EXPECT_EQ(std::vector<int>(board->miOrder, board->miOrder + 4), (std::vector<int>{1, 3, 0, 2}));
    // The ranking follows the painted score and not the final one, so seat 0 has to count past 250
    // before it can lead. With steps of 10 that happens at 260.
    while (!board->mbScoreRiseEnd && board->miPaintScore[0] <= 250)
        Frame();
    // One more frame lets the ranking take in the score that was just reached.
    Frame();
    EXPECT_EQ(board->miOrder[0], 0);
    EXPECT_EQ(std::vector<int>(board->miOrder + 1, board->miOrder + 4), (std::vector<int>{1, 3, 2}));
}

// Only seats 0 and 2 are playing. Seat 2 starts at 180 - 80 = 100 and leads the user's 10, while
// the 900 points of seats 1 and 3 must not lift them above a seated player.
TEST_F(ScoreBoard, TwoPlayerRoundShowsTwoRowsAndEmptySeatsRankLast) {
    Hand(CGame::eMatchMode, 2, {0, 0, 80}, 2);
    User().Score = 10;
    User().OppIconScore1 = 900;  // a stale total of an empty seat
    User().OppIconScore2 = 180;
    User().OppIconScore3 = 900;
    Open();
    Frames(2);
    canvas.Clear();
    Frame();
    EXPECT_EQ(std::vector<int>(board->miOrder, board->miOrder + 4), (std::vector<int>{2, 0, 1, 3}));
    // One row frame (sprite 61 frame 1) per occupied seat, at rows 0 and 1.
    std::vector<int> rowsAt;
    for (const auto& op : canvas.Find(CMatchCanvas::eFrame, 61))
        if (op.frame == 1)
            rowsAt.push_back(op.y);
    // Exactly two rows are drawn, 57 pixels apart, so no gap is left where an empty seat would be.
    EXPECT_EQ(rowsAt, (std::vector<int>{0, 57}));
    for (int i = 0; i < 200 && !board->mbScoreRiseEnd; i++)
        Frame();
    // The count has to end even though two seats have no row of their own.
    EXPECT_TRUE(board->mbScoreRiseEnd);
    EXPECT_EQ(board->miPaintScore[2], 180);
}

// The career and custom modes take the opponents' names from the profile, each from its own
// fields, while quick play and Wi-Fi show the players' names. A name longer than five letters is
// cut to five and a dot, so Gustav becomes Gusta. while Hanna stays whole.
TEST_F(ScoreBoard, RowsShowTheirSeatsNamesIconsAndScores) {
    const struct {
        CGame::EGameMode mode;
        const char* names[4];
        int icons[4];
    } cases[] = {
        {CGame::eMatchMode, {"Alice", "Gusta.", "Hanna", "Isa"}, {1, 5, 6, 7}},
        {CGame::eCustomMode, {"Alice", "Kim", "Lee", "Maxim."}, {1, 11, 12, 13}},
        {CGame::eQuickPlay, {"Alice", "Bob", "Carol", "Dave"}, {1, 5, 6, 7}},
        {CGame::eMultiPlayer_Wifi, {"Alice", "Bob", "Carol", "Dave"}, {4, 5, 6, 7}},
    };
    for (const auto& c : cases) {
        Hand(c.mode, 0, {40});
        sUserProfile& u = User();
        snprintf(u.OpponentName1, sizeof(u.OpponentName1), "Gustav");
        snprintf(u.OpponentName2, sizeof(u.OpponentName2), "Hanna");
        snprintf(u.OpponentName3, sizeof(u.OpponentName3), "Isa");
        snprintf(u.OpponentCustomName1, sizeof(u.OpponentCustomName1), "Kim");
        snprintf(u.OpponentCustomName2, sizeof(u.OpponentCustomName2), "Lee");
        snprintf(u.OpponentCustomName3, sizeof(u.OpponentCustomName3), "Maximilian");
        u.OppCustomIconID1 = 11, u.OppCustomIconID2 = 12, u.OppCustomIconID3 = 13;
        // Rank the seats in seat order: higher totals for lower seats.
        u.Score = u.QuickUserScore = 4000;
        // Both the career and the quick play totals are set, so the same ranking holds whichever
        // of the two the mode reads.
        u.OppIconScore1 = u.OppQuickIconScore1 = 3000;
        u.OppIconScore2 = u.OppQuickIconScore2 = 2000;
        u.OppIconScore3 = u.OppQuickIconScore3 = 1000;
        const int sums[4] = {4000, 3000, 2000, 1000};
        for (int s = 0; s < 4; s++)
            game->miScoreSum[s] = sums[s];
        // With 0 hand points the other modes have nothing to count and show their final totals at
        // once. Wi-Fi counts up from 0, so at this point all its rows are level and stay in seat
        // order, and its scores are left out of the comparison below.
        game->miLastScore[0] = c.mode == CGame::eMultiPlayer_Wifi ? 4000 : 0;
        Open();
        Frames(3);
        canvas.Clear();
        Frame();
        std::vector<std::string> names, scores;
        std::vector<int> icons;
        // Walked by index because the texts are stored beside the operations under the same index.
        for (size_t i = 0; i < canvas.ops.size(); i++) {
            const auto& op = canvas.ops[i];
            // Names and scores share a font and are told apart by their x position: 127 is the
            // name column.
            if (op.kind == CMatchCanvas::eText && op.sprite == fontManager::fontMiddle)
                (op.x == 127 ? names : scores).push_back(canvas.texts[i]);
            // The sprite is also used for other images, so only frames below 16 are taken as
            // player icons.
            if (op.kind == CMatchCanvas::eFrame && op.sprite == 41 && op.frame < 16) {
                icons.push_back(op.frame);
                EXPECT_NEAR(op.scale, 0.8f, 1e-3);
            }
        }
        EXPECT_EQ(names, std::vector<std::string>(c.names, c.names + 4)) << "mode " << c.mode;
        EXPECT_EQ(icons, std::vector<int>(c.icons, c.icons + 4)) << "mode " << c.mode;
        if (c.mode != CGame::eMultiPlayer_Wifi) {
            EXPECT_EQ(scores, (std::vector<std::string>{"4,000", "3,000", "2,000", "1,000"})) << "mode " << c.mode;
        }
        delete board;
        board = nullptr;
    }
}

// A name field filled to its 32 bytes without a terminator (here four
// eight-byte characters) shows those bytes and nothing of the field after it.
TEST_F(ScoreBoard, ANameFieldWithoutItsTerminatorShowsOnlyItsOwnBytes) {
    Hand(CGame::eMatchMode, 0, {40});
    sUserProfile& u = User();
    // Fills the whole field, so no zero byte marks the end of the name.
    memset(u.OpponentName1, 0xFF, sizeof(u.OpponentName1));
    snprintf(u.OpponentName2, sizeof(u.OpponentName2), "Hanna");
    Open();
    Frames(3);
    canvas.Clear();
    Frame();
    std::vector<std::string> names;
    for (size_t i = 0; i < canvas.ops.size(); i++)
        if (canvas.ops[i].kind == CMatchCanvas::eText && canvas.ops[i].x == 127)
            names.push_back(canvas.texts[i]);
    ASSERT_EQ(names.size(), 4u);
    // The comparison includes the length, so a byte read past the field or a dot added at the end
    // would make the match fail.
    EXPECT_EQ(std::count(names.begin(), names.end(), std::string(32, '\xFF')), 1);
}

// Tap() returns true while the board stays open and false once it has left.
TEST_F(ScoreBoard, ATapWhileCountingCompletesTheCountAndTheNextLeaves) {
    Hand(CGame::eQuickPlay, 0, {500});
    User().QuickUserScore = 500;
    Open();
    // Five frames fall within the still phase at the start, so the tap arrives before the score
    // has moved at all and has to carry it from 0 to 500.
    Frames(5);
    ASSERT_FALSE(board->mbScoreRiseEnd);
    EXPECT_TRUE(Tap());
    EXPECT_TRUE(board->mbScoreRiseEnd);
    EXPECT_EQ(board->miPaintScore[0], 500);
    // Completing the count does not leave the score page, so the final totals are seen before the
    // next tap.
    EXPECT_EQ(board->meScoreState, S::eScorePaint);
    // No reward is listed for this hand, so the second tap goes straight on to the next match.
    EXPECT_FALSE(Tap());
    EXPECT_TRUE(LeavesFor(CGameState::GameStateMatch));
}
