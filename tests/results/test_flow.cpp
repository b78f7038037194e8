// Where the results state leads after a hand in each mode, the online score
// to post, and two whole results screens through the real loading protocol.
#include <cstring>
#include <set>

#include "ASprite.h"
#include "Client.h"
#include "FrameLoop.h"
#include "ResultsFixture.h"
#include "Zephnet/Zephnet.h"

namespace {
using S = CGameStateScoreBoard;
}  // namespace

// Runs unloaded boards, made by Open without their resources, from the end of a hand to the
// state's request to leave.
class Exits : public ResultsTest {
protected:
    // Counts past the board and runs until the state asks to leave.
    bool LeaveBoard() {
        Open();
        Frames(2);
        Tap();
        // The first tap only ended the count-up. This one may make the state leave at once, and
        // then no more frames are run; otherwise it gets up to five more to do so.
        return !Tap() || RunToExit(5);
    }
};

TEST_F(Exits, EachModeLeadsOnAsItsMatchStands) {
    const struct {
        CGame::EGameMode mode;
        bool over;
        CGameState::EState next;
        int subState;
        bool newBackground;
    } cases[] = {
        {CGame::eQuickPlay, false, CGameState::GameStateMatch, -1, false},
        {CGame::eQuickPlay, true, CGameState::GameStateMainMenu, CGameState::eMainMenu_MM, true},
        {CGame::eCustomMode, false, CGameState::GameStateMatch, -1, false},
        {CGame::eCustomMode, true, CGameState::GameStateMainMenu, CGameState::eMainMenu_Custom, false},
        {CGame::eMultiPlayerMode, false, CGameState::GameStateMainMenu, -1, true},
        {CGame::eMultiPlayer_Wifi, false, CGameState::GameStateMainMenu, -1, true},
        {CGame::eMultiPlayer_Online, false, CGameState::GameStateMainMenu, CGameState::eMainMenu_OnlineAction, true},
        {CGame::eNone, false, CGameState::GameStateMainMenu, CGameState::eMainMenu_MM, true},
    };
    for (const auto& c : cases) {
        Hand(c.mode, 1, {0, 50});
        // Both flags get the same value, although a case plays only one mode. The rows for the
        // multiplayer modes and eNone leave them false and must reach the main menu all the same.
        game->mbQuickOver = game->mbCustomOver = c.over;
        game->mbNeedChangeState = false;
        // A value set beforehand, so that a route which names no sub-state is seen to leave it at
        // -1. Without this the sub-state of the previous case would still be there.
        game->miTarSubState = -1;
        const int background = game->msRandBG.miRandBGID;
        ASSERT_TRUE(LeaveBoard()) << "mode " << c.mode;
        EXPECT_TRUE(LeavesFor(c.next)) << "mode " << c.mode << " over " << c.over;
        EXPECT_EQ(TargetSubState(), c.subState) << "mode " << c.mode << " over " << c.over;
        // Compares whether the background changed, not which one was picked. A finished quick play
        // changes it, while a finished custom match keeps it.
        EXPECT_EQ(game->msRandBG.miRandBGID != background, c.newBackground) << "mode " << c.mode;
        delete board;
        board = nullptr;
    }
}

TEST_F(Exits, QuickPlayOverClearsTheQuickTotalsAndItsFlag) {
    Hand(CGame::eQuickPlay, 0, {100});
    sUserProfile& u = User();
    u.QuickUserScore = 260, u.OppQuickIconScore1 = 40, u.OppQuickIconScore2 = 30, u.OppQuickIconScore3 = 20;
    u.OppQuickIconID1 = 5, u.OppQuickIconID2 = 6, u.OppQuickIconID3 = 7;
    u.OppQuickIconColor1 = 1, u.OppQuickIconColor2 = 2, u.OppQuickIconColor3 = 3;
    // The career total lies outside the quick-play fields and must still be 700 after they are
    // cleared.
    u.Score = 700;
    game->mbQuickOver = true;
    ASSERT_TRUE(LeaveBoard());
    EXPECT_FALSE(game->mbQuickOver);
    const int fields[] = {u.QuickUserScore,     u.OppQuickIconScore1, u.OppQuickIconScore2, u.OppQuickIconScore3,
                          u.OppQuickIconID1,    u.OppQuickIconID2,    u.OppQuickIconID3,    u.OppQuickIconColor1,
                          u.OppQuickIconColor2, u.OppQuickIconColor3};
    for (int f : fields)
        EXPECT_EQ(f, 0);
    EXPECT_EQ(u.Score, 700);
}

TEST_F(Exits, AnOnlineHandPostsThePointsOnlyWhenTheDevicesPlayerWon) {
    Hand(CGame::eMultiPlayer_Online, 2, {0, 0, 140, 0});
    Open();
    EXPECT_EQ(CGameStateScoreBoard::OnlineScoreToPost(game), 0);  // no client
    Client* client = new Client();
    Client::pClient[0] = client;
    // Slot 3 is bound to player 2, so seat 2 is the one this device plays. That seat won the hand
    // with 140 points, and 140 is what gets posted.
    client->miSlotID = 3;
    Client::miBindSlotID[0] = 3;
    Client::miBindPlayerID[0] = 2;
    EXPECT_EQ(CGameStateScoreBoard::OnlineScoreToPost(game), 140);
    // Seat 1 wins with 90, but this device plays seat 2, so the score to post is 0. A hand with no
    // winner, -1, gives 0 as well.
    game->miLastWinner = 1;
    game->miLastScore[1] = 90;
    EXPECT_EQ(CGameStateScoreBoard::OnlineScoreToPost(game), 0);
    game->miLastWinner = -1;
    EXPECT_EQ(CGameStateScoreBoard::OnlineScoreToPost(game), 0);
    // The bindings are static and would carry over into later tests.
    Client::miBindSlotID[0] = Client::miBindPlayerID[0] = -1;
}

// The results of an online hand say so when the service's link has gone,
// and the next tap leaves for the multiplayer choice without the facade;
// other modes, and an online hand whose link is up, show no notice and
// count on as usual.
TEST_F(Exits, AnOnlineHandsResultsTellTheServiceWentAndATapLeadsToTheMultiplayerChoice) {
    const struct {
        CGame::EGameMode mode;
        bool lost;
        bool notice;
    } cases[] = {
        {CGame::eMultiPlayer_Online, true, true},
        {CGame::eMultiPlayer_Online, false, false},
        {CGame::eQuickPlay, true, false},
    };
    const std::string notice = CGameState::MenuText(201);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " lost " << c.lost);
        Hand(c.mode, 1, {0, 50});
        game->mbNeedChangeState = false;
        game->miTarSubState = -1;
        // The link is up when the board opens and is lost only after two clean frames, so the
        // notice has to appear while the results are already on screen.
        Zephnet::GetInstance()->GetData()->mbServiceLost = false;
        Open();
        canvas.Clear();
        Frames(2);
        EXPECT_FALSE(canvas.HasText(notice.c_str()));
        Zephnet::GetInstance()->GetData()->mbServiceLost = c.lost;
        // Drops the earlier frames' drawing, so the check sees only the one frame run after the
        // flag was set.
        canvas.Clear();
        Frames(1);
        EXPECT_EQ(canvas.HasText(notice.c_str()), c.notice);
        const bool going = Tap();
        if (c.notice) {
            EXPECT_FALSE(going);
            EXPECT_TRUE(LeavesFor(CGameState::GameStateMainMenu));
            EXPECT_EQ(TargetSubState(), CGameState::eMainMenu_MUltiplayMode);
            // Leaving by way of the notice has already released the facade.
            EXPECT_FALSE(Zephnet::HasInstance());
        } else {
            EXPECT_TRUE(going);  // the tap ends the count-up
            EXPECT_FALSE(game->mbNeedChangeState);
            EXPECT_TRUE(board->mbScoreRiseEnd);
        }
        // The cases without a notice still hold the instance; releasing it here lets the next case
        // start with one of its own.
        Zephnet::release();
        delete board;
        board = nullptr;
    }
}

TEST_F(Exits, AnUnknownSubStateIsReportedAndChangesNothing) {
    Hand(CGame::eQuickPlay, 0, {10});
    // Handed over from outside: refused, the screen starts as after a hand.
    testing::internal::CaptureStdout();
    // Open passes 42 to ExecInitState, which reports it on standard output. Initialize then starts
    // the usual board, as the sub-state checked after two frames shows.
    Open(42);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("wrong state in score board."), std::string::npos);
    Frames(2);
    EXPECT_EQ(board->meScoreState, S::eScorePaint);
    // Reached any other way: every step reports it and nothing moves.
    board->meScoreState = S::eScoreCount;
    // The value was written straight into the field, past the check that refused 42, so now it is
    // the input, update and paint steps that have to cope with it.
    testing::internal::CaptureStdout();
    Frames(3);
    Tap();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("wrong state in score board."), std::string::npos);
    EXPECT_EQ(board->meScoreState, S::eScoreCount);
    EXPECT_FALSE(game->mbNeedChangeState);
}

// ---- whole results screens with their resources

class LoadedResults : public ResultsTest {};

// The score to clear is 260, and mbQuickOver is what sends the board to the title.
TEST_F(LoadedResults, QuickTargetReachedGoesToTheTitleAndReleasesItsResources) {
    Hand(CGame::eQuickPlay, 0, {80});
    User().QuickUserScore = 260;
    game->mbQuickOver = true;
    ASSERT_NE(OpenLoaded(), nullptr);
    for (int s : {41, 61, 45, 46, 94, 108, 68})
        EXPECT_NE(ASprite::gSprite[s], nullptr) << s;
    // A sprite of another screen from one of the results' packs.
    ASprite::LoadGSprite(4, -1, POOL_DYNAMIC);
    ASSERT_NE(ASprite::gSprite[4], nullptr);
    Frames(40);
    // The board is drawn: something other than black at a row's score.
    EXPECT_NE(gl->ReadLogicalPixel(200, 160) & 0xFFFFFF, 0u);
    // Stops at the first request to leave; ten taps are only a bound.
    for (int i = 0; i < 10 && !game->mbNeedChangeState; i++) {
        Tap();
        Frames(2);
    }
    ASSERT_TRUE(LeavesFor(CGameState::GameStateMainMenu));
    EXPECT_EQ(TargetSubState(), CGameState::eMainMenu_MM);
    EXPECT_EQ(User().QuickUserScore, 0);
    // Frame only reports the request, so the test carries out the change itself. After this
    // `board` is no longer the current state, and the frames below go through the game because
    // mLoaded is set.
    game->ExecuteChangeGameState();
    EXPECT_EQ(game->GetCrtGameState(), CGameState::GameStateMainMenu);
    for (int s : {61, 45, 94, 108, 4})
        EXPECT_EQ(ASprite::gSprite[s], nullptr) << s;
    // The frame loop's sprite refresh finds every remaining sprite's pack.
    ASSERT_TRUE(mbNeedRefreshSprite);
    // The first of these frames finds the flag set, clears it and refreshes the sprites; the
    // others run on with the refreshed set.
    Frames(3);
}

TEST_F(LoadedResults, CareerRoundZeroWonShowsItsPagesUnlocksIconThreeAndAdvances) {
    // Two seats means 0 and 2, so the second opponent's total is the one to beat: 5200 against 100
    // wins round 0.
    Hand(CGame::eMatchMode, 0, {200}, 2);
    sUserProfile& u = User();
    u.meRound = 0;
    u.Score = 5200;
    u.OppIconScore2 = 100;
    // Each of these counts stands at the value that brings its page: 1 for the three first-time
    // pages, 4 and 10 for the two below.
    u.miCallZAXCount = u.miCatchZAXCount = u.StatisticsChallWDFSucc = 1;
    u.miSaveWild4Times = 4;
    u.miSaveWDF10Times = 10;
    Record().mbMatchSaveFirstWin = true;
    ASSERT_NE(OpenLoaded(), nullptr);
    Frames(2);
    ASSERT_EQ(board->meScoreState, S::eScorePaint);
    EXPECT_EQ(u.meRound, 1);
    EXPECT_EQ(game->miRound, 1);
    // The trophies are reported by the time the board paints, before a single reward page is
    // shown. The count is checked again at the end, so that paging through them reports none
    // twice.
    EXPECT_EQ(trophies, (std::vector<int>{4, 5, 6, 7, 8, 9}));
    const std::vector<S::ERewardType> pages = {S::eFirstWin,      S::eWinRewardGrid, S::eFirstZAX,
                                               S::eFirstCatchZAX, S::eFirstDoubtWDF, S::eWild4Times,
                                               S::eWDF10Times,    S::eScore5000};
    EXPECT_EQ(std::vector<S::ERewardType>(board->rewardType, board->rewardType + pages.size()), pages);
    // The tile is in the saved file already.
    auto saved = SavedProfile();
    EXPECT_EQ(saved->msUserData[0].miListGrids[0], board->iCurrentFragment);
    EXPECT_TRUE(u.mbUnLockIcon3);

    // Count-up, then one page per reward, then the icon page.
    std::vector<S::ERewardType> shown;
    // Each turn taps once and runs three more frames, so the same page can be met on several
    // turns. It is added only when it differs from the last one noted, which leaves one entry per
    // page in the order shown.
    for (int i = 0; i < 200 && board->meScoreState != S::eScoreUNLockIcon && !game->mbNeedChangeState; i++) {
        if (board->meScoreState == S::eScoreRewardPaint &&
            (shown.empty() || shown.back() != board->RewardAt(board->position)))
            shown.push_back(board->RewardAt(board->position));
        Tap();
        Frames(3);
    }
    EXPECT_EQ(shown, pages);
    ASSERT_EQ(board->meScoreState, S::eScoreUNLockIcon);
    EXPECT_EQ(board->miUnlockIcon, 3);
    Frames(40);
    EXPECT_TRUE(canvas.Has(CMatchCanvas::eSpecialFrame, 68, 3));
    Tap();
    // Works whether or not the tap itself made the state leave, because a request already made
    // causes the first frame here to report it again.
    EXPECT_TRUE(RunToExit(5));
    EXPECT_TRUE(LeavesFor(CGameState::GameStateMatch));
    EXPECT_EQ(trophies.size(), 6u);
}
