// Rewards after a hand: which are listed and in what order, the trophies, the
// puzzle tile saved at once, the career round's unlocks, and stepping
// through the reward pages.
#include <algorithm>
#include <set>

#include "ResultsFixture.h"
#include "RewardGridsData.h"

namespace {
using S = CGameStateScoreBoard;

// Gathers the entries in order and skips eNull, so gaps left in the array do not show. A test that
// cares about exact positions uses RewardAt() instead.
std::vector<S::ERewardType> Listed(const CGameStateScoreBoard* b) {
    std::vector<S::ERewardType> out;
    for (S::ERewardType r : b->rewardType)
        if (r != S::eNull)
            out.push_back(r);
    return out;
}
}  // namespace

// Fixture for what the board grants when it opens. A test sets up the hand, the match marks and
// the user's counters, and then calls Enter(), because the rewards are worked out while the board
// enters. A test that plays several hands deletes the board and clears the pointer before it
// enters again.
class Rewards : public ResultsTest {
protected:
    // The board after the state has entered it (scores, rewards, unlocks).
    CGameStateScoreBoard* Enter() {
        Open();
        // After two frames the board has reached score painting, and by then rewards, trophies and
        // unlocks are settled.
        Frames(2);
        EXPECT_EQ(board->meScoreState, S::eScorePaint);
        return board;
    }
    // Builds a new board on the same profile and match record. Whatever the first board stored
    // still counts, which is how the tests show that a reward is not given twice. Match marks stay
    // set unless the test clears them.
    void Reopen() {
        delete board;
        board = nullptr;
        Enter();
    }
};

// Seat 1 wins while the user sits at seat 0. Every counter is past its mark, so the lost hand
// alone must hold the rewards back.
TEST_F(Rewards, ALostHandListsNothingAndUnlocksNothingWhateverTheCounters) {
    for (CGame::EGameMode mode : {CGame::eMatchMode, CGame::eQuickPlay}) {
        Hand(mode, 1, {0, 80});
        sUserProfile& u = User();
        u.miCallZAXCount = u.miCatchZAXCount = u.StatisticsChallWDFSucc = 3;
        u.miSaveWild4Times = u.miSaveWDF10Times = 20;
        u.Score = 9000;
        Record().mbMatchSaveFirstWin = Record().mbMatchSaveWinRewardGrid = true;
        Enter();
        EXPECT_TRUE(Listed(board).empty());
        EXPECT_EQ(board->miUnlockIcon, -1);
        EXPECT_EQ(board->miUnlockBG, -1);
        // The saved flags have to stay false as well, otherwise the lost hand would use up rewards
        // that were never shown.
        EXPECT_FALSE(u.mbSaveFirstZAX || u.mbHave5000Cups || u.mbUnLockIcon3);
        EXPECT_TRUE(trophies.empty());
        delete board;
        board = nullptr;
    }
}

// Both rewards are listed, but only trophy 4, for the first call, is reported from here.
TEST_F(Rewards, AFirstWinWithTheFirstCallListsBothAndReportsTheCallOnce) {
    Hand(CGame::eQuickPlay, 0, {60});
    Record().mbMatchSaveFirstWin = true;
    User().miCallZAXCount = 1;
    Enter();
    EXPECT_EQ(Listed(board), (std::vector<S::ERewardType>{S::eFirstWin, S::eFirstZAX}));
    EXPECT_EQ(trophies, std::vector<int>{4});
    EXPECT_TRUE(User().mbSaveFirstZAX);
    // The next hand: the match screen has cleared its marks; nothing again.
    Record().mbMatchSaveFirstWin = false;
    // A count of 2 still meets the condition, so it is the flag saved on the first visit that
    // keeps the reward from coming again.
    User().miCallZAXCount = 2;
    Reopen();
    EXPECT_TRUE(Listed(board).empty());
    EXPECT_EQ(trophies, std::vector<int>{4});
}

// The first row stays just under three marks: 3 of 4 wilds, 9 of 10 draw fours and 4999 of 5000
// points. The next six rows each reach a single mark, and the last passes all of them at once to
// show the order, which is the same for the list and for trophies 4 to 9.
TEST_F(Rewards, OnceOnlyRewardsNeedTheirCountAndComeInCheckOrder) {
    const struct {
        int calls, catches, challenges, wilds, drawFours, score;
        std::vector<S::ERewardType> listed;
        std::vector<int> trophies;
    } cases[] = {
        {0, 0, 0, 3, 9, 4999, {}, {}},
        {1, 0, 0, 0, 0, 0, {S::eFirstZAX}, {4}},
        {0, 1, 0, 0, 0, 0, {S::eFirstCatchZAX}, {5}},
        {0, 0, 1, 0, 0, 0, {S::eFirstDoubtWDF}, {6}},
        {0, 0, 0, 4, 0, 0, {S::eWild4Times}, {7}},
        {0, 0, 0, 0, 10, 0, {S::eWDF10Times}, {8}},
        {0, 0, 0, 0, 0, 5000, {S::eScore5000}, {9}},
        {2, 2, 2, 9, 99, 7000,
         {S::eFirstZAX, S::eFirstCatchZAX, S::eFirstDoubtWDF, S::eWild4Times, S::eWDF10Times, S::eScore5000},
         {4, 5, 6, 7, 8, 9}},
    };
    for (const auto& c : cases) {
        // Each row needs a fresh profile, because the flags saved by the row before would suppress
        // its once-only rewards.
        User().ResetUserProfile();
        trophies.clear();
        // Quick play: no tile; the 5000 mark still reads the career total.
        Hand(CGame::eQuickPlay, 0, {0});
        sUserProfile& u = User();
        u.miCallZAXCount = c.calls;
        u.miCatchZAXCount = c.catches;
        u.StatisticsChallWDFSucc = c.challenges;
        u.miSaveWild4Times = c.wilds;
        u.miSaveWDF10Times = c.drawFours;
        u.Score = c.score;
        Enter();
        EXPECT_EQ(Listed(board), c.listed) << "calls " << c.calls << " score " << c.score;
        EXPECT_EQ(trophies, c.trophies) << "calls " << c.calls << " score " << c.score;
        delete board;
        board = nullptr;
    }
}

// The marks left by the match come before the career checks, so the 5000 points reward is last in
// the list.
TEST_F(Rewards, TheHandsOwnMarksComeFirstAndTheNoDrawWinOnlyOnce) {
    Hand(CGame::eQuickPlay, 0, {60});
    sMatch& rec = Record();
    rec.mbMatchSaveFirstWin = rec.mbMatchSaveWin10Times = rec.mbMatchSaveProcess10Times = true;
    rec.mbMatchSaveWinNoDraw = true;
    User().mbSaveWinNoDraw = true;
    User().miSaveWinNoDrawCount = 1;
    User().Score = 6000;
    Enter();
    EXPECT_EQ(Listed(board), (std::vector<S::ERewardType>{S::eFirstWin, S::eWinMatch10Times, S::eProcess10Times,
                                                         S::eWinNoDraw, S::eScore5000}));
    // The first four were reported by the match screen itself.
    EXPECT_EQ(trophies, std::vector<int>{9});
    // The no-draw mark is left set on purpose while the other three are cleared. With the count at
    // 2 this is no longer the first such win, so the count alone must keep the reward away. The
    // 5000 points reward was already given on the first visit.
    User().miSaveWinNoDrawCount = 2;
    rec.mbMatchSaveFirstWin = rec.mbMatchSaveWin10Times = rec.mbMatchSaveProcess10Times = false;
    Reopen();
    EXPECT_TRUE(Listed(board).empty());
}

// The draw is random, so the record is filled until only one outcome is possible for the tile.
TEST_F(Rewards, ACareerWinHandsOutATileTheRecordDoesNotHoldAndSavesIt) {
    Hand(CGame::eMatchMode, 0, {30});
    sUserProfile& u = User();
    u.OppIconScore1 = u.OppIconScore2 = u.OppIconScore3 = 5000;
    // Every tile but 6 is placed or waiting already.
    const int board9[9] = {0, -1, 2, 3, -1, 5, -1, 7, 8};
    const int waiting[9] = {4, 1, -1, -1, -1, -1, -1, -1, -1};
    // Cells hold 0, 2, 3, 5, 7 and 8, and the slots hold 4 and 1, which leaves only tile 6. The
    // first empty slot is index 2, so the tile has to land there.
    std::copy(board9, board9 + 9, u.miGrids);
    std::copy(waiting, waiting + 9, u.miListGrids);
    Enter();
    ASSERT_EQ(Listed(board), std::vector<S::ERewardType>{S::eWinRewardGrid});
    EXPECT_EQ(board->iCurrentFragment, 6);
    // The angle stays random, so it is checked to be a multiple of 90 here and then compared with
    // what the record holds.
    EXPECT_EQ(board->iCurrentFragAngle % 90, 0);
    EXPECT_EQ(u.miListGrids[2], 6);
    EXPECT_EQ(u.miListGridsAngle[2], board->iCurrentFragAngle);
    EXPECT_EQ(board->miCurRewardGrid, 89);
    // This reads the written save rather than memory. The tile is already stored before any reward
    // page has been shown, so leaving early does not lose it.
    auto saved = SavedProfile();
    EXPECT_EQ(saved->msUserData[0].miListGrids[2], 6);
    EXPECT_EQ(saved->msUserData[0].miListGridsAngle[2], board->iCurrentFragAngle);
}

// Each row has one reason to give no tile: quick play, all three pictures finished, a negative
// count of pictures, or every tile already owned. The sprite still follows the count, so quick
// play with no finished picture reads 89 and one finished picture reads 90.
TEST_F(Rewards, NoTileOutsideTheCareerForAFinishedPuzzleOrWhenEveryTileIsOwned) {
    const struct {
        CGame::EGameMode mode;
        int finishedPictures;
        bool allOwned;
        int curGrid;
    } cases[] = {
        {CGame::eQuickPlay, 0, false, 89},
        {CGame::eMatchMode, 3, false, -1},
        {CGame::eMatchMode, -2, false, -1},
        {CGame::eMatchMode, 1, true, 90},
    };
    for (const auto& c : cases) {
        User().ResetUserProfile();
        Hand(c.mode, 0, {30});
        // The mark for a won tile is set in every row, which shows that the mark alone does not
        // list the reward.
        Record().mbMatchSaveWinRewardGrid = true;
        sUserProfile& u = User();
        u.UnlockRewardGrids = c.finishedPictures;
        u.OppIconScore1 = u.OppIconScore2 = u.OppIconScore3 = 5000;
        // When all tiles are owned, the odd ones go to the board and the even ones to the waiting
        // slots, each at its own index. Slots 1, 3, 5 and 7 stay empty, hence the 4 expected
        // below, so it is not a lack of room that stops the tile.
        for (int i = 0; i < 9; i++)
            (i % 2 ? u.miGrids : u.miListGrids)[i] = c.allOwned ? i : -1;
        Enter();
        EXPECT_TRUE(Listed(board).empty()) << "mode " << c.mode << " pictures " << c.finishedPictures;
        EXPECT_EQ(board->miCurRewardGrid, c.curGrid);
        EXPECT_EQ(std::count(u.miListGrids, u.miListGrids + 9, -1), c.allOwned ? 4 : 9);
        EXPECT_EQ(saves.Read("ZAXSetting.sav"), "");
        delete board;
        board = nullptr;
    }
}

// Rounds 0 to 13 each give one icon or one picture. In round 14 the difficulty decides: 1, 2 and 3
// give pictures 5, 6 and 7, and 0 gives nothing.
TEST_F(Rewards, EachCareerRoundUnlocksItsItemOnTheFirstWinOnly) {
    const struct {
        int round, difficulty;
        int icon, picture;
    } cases[] = {
        {0, 1, 3, -1},  {1, 1, -1, 1},  {2, 1, 4, -1},  {3, 1, 5, -1},  {4, 1, 6, -1},
        {5, 1, 7, -1},  {6, 1, 8, -1},  {7, 1, -1, 2},  {8, 1, 9, -1},  {9, 1, 10, -1},
        {10, 1, -1, 3}, {11, 1, 11, -1}, {12, 1, 12, -1}, {13, 1, -1, 4}, {14, 1, -1, 5},
        {14, 2, -1, 6}, {14, 3, -1, 7}, {14, 0, -1, -1},
    };
    for (const auto& c : cases) {
        for (int visit = 0; visit < 2; visit++) {
            // Only the first visit resets the profile. The second wins the same round again with
            // the unlock already stored and must announce nothing.
            if (visit == 0)
                User().ResetUserProfile();
            Hand(CGame::eMatchMode, 0, {10});
            sUserProfile& u = User();
            u.meRound = c.round;
            u.miMatchDifficultyCareer = c.difficulty;
            u.Score = 10;
            u.OppIconScore1 = u.OppIconScore2 = u.OppIconScore3 = 500;  // the round goes on
            Enter();
            const bool first = visit == 0;
            EXPECT_EQ(board->miUnlockIcon, first ? c.icon : -1) << "round " << c.round << " visit " << visit;
            EXPECT_EQ(board->miUnlockBG, first ? c.picture : -1) << "round " << c.round << " visit " << visit;
            if (c.icon >= 0) {
                // Checked on both visits: the item can be chosen right after its unlock and stays
                // available later, when it is no longer announced.
                EXPECT_TRUE(game->selectIcon(c.icon));
            }
            if (c.picture >= 0) {
                EXPECT_TRUE(game->selectBGPic(c.picture));
            }
            delete board;
            board = nullptr;
        }
    }
}

// Three rewards are listed: the first win, the first call and the first catch. The opening tap
// only completes the count, and the next one leads to the first page.
TEST_F(Rewards, ATapOnlyLeavesAPageThatHasBeenPaintedAndLaterPagesStartZoomed) {
    Hand(CGame::eQuickPlay, 0, {60});
    Record().mbMatchSaveFirstWin = true;
    User().miCallZAXCount = 1;
    User().miCatchZAXCount = 1;
    Enter();
    Tap();
    Frame();
    ASSERT_TRUE(board->mbScoreRiseEnd);
    ASSERT_TRUE(board->mbHaveReward);
    Tap();
    ASSERT_EQ(board->meScoreState, S::eScoreRewardPaint);
    EXPECT_EQ(board->position, 0);
    // The first page opens with the emblem's roll-in.
    Frames(45);
    // The counter stands one ahead of the 45 frames painted since the tap.
    EXPECT_EQ(board->miUnlockAnimCtrl, 46);
    Tap();
    EXPECT_EQ(board->position, 1);
    // Leaving a page sets its entry to eNull and moves the position on. The later entries keep
    // their places, so the second reward is still at index 1.
    EXPECT_EQ(board->RewardAt(0), S::eNull);
    // The same tap does not also pass the second page, not yet painted.
    EXPECT_EQ(board->RewardAt(1), S::eFirstZAX);
    EXPECT_EQ(board->miLastPos, 1);
    // The second page opens zoomed at twice the size.
    canvas.Clear();
    Frame();
    // A later page skips the roll-in: after its first frame the counter is already at 27, where
    // the first page needed dozens of frames. The glow is then at 1.8, one frame into shrinking
    // from 2.
    EXPECT_EQ(board->miUnlockAnimCtrl, 27);
    auto glow = canvas.Find(CMatchCanvas::eFrame, 92);
    ASSERT_EQ(glow.size(), 1u);
    EXPECT_NEAR(glow[0].scale, 1.8f, 1e-3);
    EXPECT_TRUE(canvas.Has(CMatchCanvas::eFrame, 46, 8));
    Tap();
    // The page has to be painted before a tap can leave it, so a few frames run first.
    Frames(3);
    EXPECT_EQ(board->RewardAt(2), S::eFirstCatchZAX);
    Tap();
    // Past the last page the state leaves (quick play, target not reached).
    EXPECT_FALSE(Tap());
    EXPECT_TRUE(LeavesFor(CGameState::GameStateMatch));
}

// Two finished pictures select sprite 91. The tile's number is the frame within that sprite, and
// its angle is the rotation.
TEST_F(Rewards, TheTilePageShowsTheTileTurnedOnItsPicture) {
    Hand(CGame::eMatchMode, 0, {30});
    User().UnlockRewardGrids = 2;
    User().OppIconScore1 = User().OppIconScore2 = User().OppIconScore3 = 5000;
    Enter();
    ASSERT_EQ(Listed(board), std::vector<S::ERewardType>{S::eWinRewardGrid});
    Tap();
    Frame();
    Tap();
    canvas.Clear();
    Frames(30);
    auto tile = canvas.Find(CMatchCanvas::eSpecialFrame, 91);
    // The list must not be empty, because back() is read next. The last painting is used since the
    // earlier ones may belong to the page's opening animation.
    ASSERT_FALSE(tile.empty());
    EXPECT_EQ(tile.back().frame, board->iCurrentFragment);
    EXPECT_EQ((int)tile.back().rot, board->iCurrentFragAngle);
}
