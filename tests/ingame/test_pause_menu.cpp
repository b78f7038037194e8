// The in-game menu in a running quick match: pausing and resuming through the
// rules server, restart and leave with their confirmation, and the options.
#include "GameFixture.h"

#include "CCard.h"
#include "CCardList.h"
#include "CCardManager.h"
#include "CMenu.h"
#include "CPlayer.h"
#include "GameMessages.h"
#include "Server.h"

namespace {

// The main menu's buttons follow its items from 110 on, so restart at 112 is item 2 and leave at
// 113 is item 3, the numbers miConfirmItem holds below.
const int BN_RESUME = 110, BN_RESTART = 112, BN_LEAVE = 113;
const int BN_NO = 228, BN_YES = 229;

using Cards = std::vector<std::pair<int, int>>;

// Walks the list from its left end and copies type and colour instead of keeping nodes, so a hand
// noted earlier can be compared after the list has changed. The order of the cards counts too.
Cards Hand(CPlayer* p) {
    Cards out;
    for (CCardListNode* n = p->mpCardList->GetLeftHead(); n; n = n->right)
        out.push_back({n->data->miType, n->data->miColor});
    return out;
}

class PauseMenuTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // A skip raised in the base SetUp does not end this one; going on would drive a match that
        // was not started.
        if (IsSkipped())
            return;
        ASSERT_TRUE(ReachPlay());
    }
    CGameStateMatch* m() { return Match(); }
    // Messages of the server other than keep-alives.
    int Moves() const {
        // Keep-alives are left out because they are no answer to a choice and would make the count
        // depend on how long a test runs.
        int n = 0;
        for (const auto& s : server->sent)
            n += s.code() != eSMsgKeepAlive;
        return n;
    }
};

TEST_F(PauseMenuTest, PauseOpensTheMenuForThisDeviceAndResumeReturnsToPlay) {
    // Reaching play may have sent such messages already, so the test compares with the counts
    // taken here.
    const int paused = ServerSent(eSMsgOpenIGM), resumed = ServerSent(eSMsgResumeGame);
    ASSERT_TRUE(OpenMenu());
    EXPECT_EQ(ServerSent(eSMsgOpenIGM), paused + 1);
    EXPECT_EQ(server->meServerState, Server::eServerIGM);
    EXPECT_EQ(m()->mpIGM, m()->mpIGM_Main);
    // This is the state a resume goes back to, so it has to hold what the pause interrupted.
    EXPECT_EQ(m()->meIGMBakState, CGameStateMatch::ePlayCards);
    // The menu stays open however long nobody chooses.
    for (int i = 0; i < 40; i++)
        Frame();
    EXPECT_EQ(m()->meCrtState, CGameStateMatch::eInGameMenu);
    Choose(BN_RESUME);
    // The tap only asks the server; the state changes when its answer arrives, which takes some
    // frames.
    ASSERT_TRUE(RunUntil([&] { return m()->meCrtState == CGameStateMatch::ePlayCards; }, 30));
    EXPECT_EQ(ServerSent(eSMsgResumeGame), resumed + 1);
    EXPECT_EQ(server->meServerState, Server::eServerPlay);
}

// Losing focus pauses a match in play as the pause button does.
TEST_F(PauseMenuTest, FocusLossPausesAndResumeReturnsToPlay) {
    Frame();
    // Focus is lost and regained with no frame between; the pause must still take effect in the
    // frames that follow.
    game->Pause(true);
    game->Resume();
    ASSERT_TRUE(RunUntil([&] { return m()->meCrtState == CGameStateMatch::eInGameMenu; }, 20));
    EXPECT_EQ(m()->meIGMBakState, CGameStateMatch::ePlayCards);
    Choose(BN_RESUME);
    EXPECT_TRUE(RunUntil([&] { return m()->meCrtState == CGameStateMatch::ePlayCards; }, 30));
}

// A pause that reaches the table before the cards have come (another seat
// paused) goes back to the deal.
TEST_F(PauseMenuTest, ResumeReturnsToTheDealAPauseInterrupted) {
    m()->meCrtState = CGameStateMatch::eDealCards;
    m()->mbAlreadyDeal = m()->mbCanDealCards = false;  // the deal has not come yet
    // The pause goes out as a client's message instead of a tap on the pause button, the way it
    // would come from another seat.
    Message pause(true);
    MSG_BuildPause(pause, {Client::miClientCardID, 0});
    Client::GetClientInstance(0)->SendMsg(pause);
    ASSERT_TRUE(RunUntil([&] { return m()->meCrtState == CGameStateMatch::eInGameMenu; }, 20));
    // If the pause noted play here, the resume would put the match in play before any cards had
    // come.
    EXPECT_EQ(m()->meIGMBakState, CGameStateMatch::eDealCards);
    Choose(BN_RESUME);
    EXPECT_TRUE(RunUntil([&] { return m()->meCrtState == CGameStateMatch::eDealCards; }, 30));
}

TEST_F(PauseMenuTest, ConfirmedRestartDealsANewHand) {
    ASSERT_TRUE(OpenMenu());
    const int restarts = ServerSent(eSMsgSendCards);
    Choose(BN_RESTART);
    ASSERT_TRUE(m()->mpIGM_Main->mbPaintConfirm);
    EXPECT_EQ(m()->mpIGM_Main->miConfirmItem, 2);
    Choose(BN_YES);
    EXPECT_FALSE(m()->mpIGM_Main->mbPaintConfirm);
    // A new hand has to be dealt before play begins, so the limit is far above the 30 frames given
    // to a resume.
    ASSERT_TRUE(RunUntil([&] { return m()->meCrtState == CGameStateMatch::ePlayCards; }, 400));
    EXPECT_GT(ServerSent(eSMsgSendCards), restarts) << "the server dealt again";
    EXPECT_EQ(server->meServerState, Server::eServerPlay);
    // Both piles and all hands together must make up one deck: a card lost or left over from the
    // old hand changes the sum.
    int cards = m()->mpCardManager->mpDrawPile->GetLength() + m()->mpCardManager->mpDiscardPile->GetLength();
    for (CPlayer* p : m()->mpPlayerList)
        cards += p->mpCardList->GetLength();
    EXPECT_EQ(cards, int(CCardManager::DECK_SIZE));
    // Seven is a minimum, so a hand that has already picked up cards passes as well.
    for (CPlayer* p : m()->mpPlayerList)
        EXPECT_GE(p->mpCardList->GetLength(), 7);
}

TEST_F(PauseMenuTest, CancelledRestartChangesNothing) {
    User().mbSaveHaveDraw = true;  // the player has drawn in this hand
    User().QuickUserScore = 120;
    const Cards mine = Hand(m()->mpPlayerList[0]);
    const int draw = m()->mpCardManager->mpDrawPile->GetLength();
    ASSERT_TRUE(OpenMenu());
    // Taken after the menu is open, because opening it sends a pause of its own.
    const int moves = Moves();
    Choose(BN_RESTART);
    ASSERT_TRUE(m()->mpIGM_Main->mbPaintConfirm);
    Choose(BN_NO);
    EXPECT_FALSE(m()->mpIGM_Main->mbPaintConfirm);
    EXPECT_TRUE(m()->mbConfirmNO);
    EXPECT_EQ(m()->meCrtState, CGameStateMatch::eInGameMenu);
    EXPECT_EQ(Moves(), moves) << "the server was asked nothing";
    // Compares content and order, so even a reshuffled hand would fail.
    EXPECT_EQ(Hand(m()->mpPlayerList[0]), mine);
    EXPECT_EQ(m()->mpCardManager->mpDrawPile->GetLength(), draw);
    // The draw still bars the win-without-drawing reward, and the running
    // scores stay.
    EXPECT_TRUE(User().mbSaveHaveDraw);
    EXPECT_EQ(User().QuickUserScore, 120);
    // The menu takes choices again.
    Choose(BN_RESUME);
    EXPECT_TRUE(RunUntil([&] { return m()->meCrtState == CGameStateMatch::ePlayCards; }, 30));
}

TEST_F(PauseMenuTest, CancelledLeaveKeepsTheQuickPlayScoresAndTheMatch) {
    sUserProfile& u = User();
    // Scores and ids are set to values other than zero, since a leave carried out in spite of the
    // "no" would show as zeros.
    u.QuickUserScore = 40;
    u.OppQuickIconScore1 = 75;
    u.OppQuickIconID2 = 6;
    ASSERT_TRUE(OpenMenu());
    Choose(BN_LEAVE);
    ASSERT_TRUE(m()->mpIGM_Main->mbPaintConfirm);
    EXPECT_EQ(m()->mpIGM_Main->miConfirmItem, 3);
    Choose(BN_NO);
    EXPECT_EQ(u.QuickUserScore, 40);
    EXPECT_EQ(u.OppQuickIconScore1, 75);
    EXPECT_EQ(u.OppQuickIconID2, 6);
    EXPECT_EQ(game->GetCrtGameState(), CGameState::GameStateMatch);
    EXPECT_FALSE(game->mbNeedChangeState);
}

TEST_F(PauseMenuTest, ConfirmedLeaveClearsTheQuickOpponentsAndGoesToTheMainMenu) {
    sUserProfile& u = User();
    u.QuickUserScore = 40;
    u.OppQuickIconScore3 = 75;
    u.OppQuickIconColor1 = 2;
    ASSERT_TRUE(OpenMenu());
    Choose(BN_LEAVE);
    Tap(BN_YES);
    // Once the leave is confirmed the match may be gone at any frame, so the wait accepts either
    // the request or a missing match. The checks after it read only the profile and the game, not
    // m().
    ASSERT_TRUE(RunUntil([&] { return game->mbNeedChangeState || !Match(); }, 20));
    EXPECT_EQ(u.QuickUserScore, 0);
    EXPECT_EQ(u.OppQuickIconScore3, 0);
    EXPECT_EQ(u.OppQuickIconColor1, 0);
    EXPECT_TRUE(RunUntil([&] { return game->GetCrtGameState() == CGameState::GameStateMainMenu; }, 5));
}

TEST_F(PauseMenuTest, OptionsTabSwitchesMusicAndOnlyOpensASliderOfAChannelThatIsOn) {
    ASSERT_TRUE(OpenMenu());
    Tap(72);
    ASSERT_EQ(m()->mpIGM, m()->mpIGM_Option);
    sUserProfile& u = User();
    // The stored options decide whether music starts on, so the first switch is checked against
    // this value and not against a fixed one.
    const bool musicWas = m()->mbMusic;
    Choose(150);
    EXPECT_NE(m()->mbMusic, musicWas);
    // The two records run opposite ways: with music on the option is 1 and the menu's
    // sub-selection 0, with music off they are 0 and 1.
    EXPECT_EQ(u.GameOptionIn[2], m()->mbMusic ? 1 : 0);
    EXPECT_EQ(m()->mpIGM_Option->miItemSubSelect[0], m()->mbMusic ? 0 : 1);
    // The slider check needs music off. If it was on at the start, the first switch has already
    // done that; otherwise this second one does.
    if (m()->mbMusic)
        Choose(150);  // music off
    ASSERT_EQ(u.GameOptionIn[2], 0);
    Tap(295);
    EXPECT_FALSE(m()->ajustMusicVol) << "no slider for music that is off";
    Choose(150);  // on again
    Tap(295);
    EXPECT_TRUE(m()->ajustMusicVol);
    // The slider is closed again before the way back is tried.
    Tap(297);
    EXPECT_FALSE(m()->ajustMusicVol);
    // Back returns to the main menu.
    Choose(1);
    EXPECT_EQ(m()->mpIGM, m()->mpIGM_Main);
}

}  // namespace
