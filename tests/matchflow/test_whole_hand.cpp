// Whole hands headless: seat 0 played by touches alone through the real
// match state, painted every frame, three computer seats on the rules server.
// Each hand is a playout (support/Playout.h); besides, the winner's score is
// the other hands' count, and the scripted player meets the flows a person
// meets.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "CCard.h"
#include "CCardList.h"
#include "CCardManager.h"
#include "CGame.h"
#include "CGameStateMatch.h"
#include "CPlayer.h"
#include "Client.h"
#include "GameMessages.h"
#include "Server.h"
#include "support/HeadlessHand.h"
#include "support/Playout.h"
#include "support/RoomTestSupport.h"

namespace {
const int kFrameLimit = 30000;
const int kStallFrames = 2000;
// Hands in which the scripted player meets every flow; the first two
// already hold them all, and are all a sanitized build plays.
const std::vector<unsigned> kFlowSeeds = {3, 6, 1, 2, 4, 5};
const size_t kSanitizedFlowSeeds = 2;

std::string Describe(const HeadlessHand& hand) {
    CGameStateMatch* m = hand.Match();
    CPlayer* me = m->mpPlayerList[0];
    std::ostringstream out;
    out << "server turn " << Server::miServerTurn << " number " << Server::miServerCardID << "/"
        << Client::miClientCardID << "; shown turn " << m->meCrtTurn << " state " << m->meCrtState << " hand "
        << me->mpCardList->GetLength() << " lit " << m->GetFirstPlay(me->mpCardList) << " in turn "
        << me->IsInTurn() << " played " << me->mbIsPlayed << " decide " << me->mbDecide << " choose "
        << me->miChooseToPlay << " select " << me->miCardSelect << " drawn " << me->mbHaveAvoidForcePlay
        << " skipped " << me->mbIsSkipped << "; +2 " << m->mbPlayedDrawTwo << " +4 " << m->mbPlayedDrawFour
        << " penalty " << CGameStateMatch::miPunishNum << " pile " << CGameStateMatch::miCurrentType << "/"
        << CGameStateMatch::miCurrentColor << " think " << m->miMatchThinkTime << " landed "
        << m->IsPlayCardAnimOver() << " got " << m->IsGetCardAnimOver() << " over " << m->mbUpdateOver
        << " banner " << CGameStateMatch::miLogTimeCtrl << " doubt " << m->miDoubtAnimCtrl << " delay "
        << m->miFrameDelay << " selector " << m->miColorSelectCtrl << " swap " << m->miSwitchCardCtrl
        << " zero " << m->miPlayZero << " draw offered " << m->mbCanPaintDraw << " gameover "
        << hand.Rules().mbGameOver;
    return out.str();
}

// Plays a hand through the playout harness; the frames it took, or -1.
int PlayChecked(HeadlessHand& hand, const tHandRules& rules) {
    const RecordingServer& server = hand.Rules();
    PlayoutRun run(server, rules.stacking, 0, [&] { EXPECT_EQ(hand.TableDifference(), ""); });
    int frames = run.Run([&] { hand.Frame(); }, [&] { return hand.Over(); }, kFrameLimit, kStallFrames);
    if (frames < 0)
        return -1;
    EXPECT_EQ(hand.TableDifference(), "");
    int winner = run.ExpectOneWinner();
    EXPECT_EQ(hand.Game()->miLastWinner, winner);
    int sum = 0;
    for (int seat = 0; seat < 4; seat++)
        sum += hand.Match()->CalScore(server.mpServerCardManager->mpPlayerCards[seat]);
    if (winner >= 0) {
        EXPECT_EQ(hand.Game()->miLastScore[winner], sum);
    }
    return frames;
}

class WholeHand : public testing::TestWithParam<tPlayout> {};

TEST_P(WholeHand, EndsWithOneWinner) {
    HeadlessHand hand(GetParam().rules, GetParam().seed * 7919u);
    ASSERT_EQ(hand.Problem(), "");
    EXPECT_GT(PlayChecked(hand, GetParam().rules), 0) << Describe(hand);
}

INSTANTIATE_TEST_SUITE_P(RuleSets, WholeHand, testing::ValuesIn(Playouts({1, 2, 3, 4, 5, 6}, 2)), PlayoutName);

void Add(tHandScenarios& all, const tHandScenarios& one) {
    all.stackedDrawTwo += one.stackedDrawTwo;
    all.acceptedDrawFour += one.acceptedDrawFour;
    all.challengedDrawFour += one.challengedDrawFour;
    all.jumpedIn += one.jumpedIn;
    all.sevenTarget += one.sevenTarget;
    all.drawnAndKept += one.drawnAndKept;
    all.refusedWithWarning += one.refusedWithWarning;
    all.wildColour += one.wildColour;
}

// The scripted player meets the flows a person meets: a few hands with every
// rule on and with none hold them all.
TEST(WholeHandFlows, ScriptedPlayerMeetsEveryFlow) {
    const tHandRules sets[] = {{true, true, true, true, true}, {false, false, false, false, false}};
    tHandScenarios met;
    for (const tHandRules& rules : sets) {
        for (unsigned seed : PlayoutSeeds(kFlowSeeds, kSanitizedFlowSeeds)) {
            SCOPED_TRACE(testing::Message() << "stacking " << rules.stacking << ", seed " << seed);
            HeadlessHand hand(rules, seed * 7919u);
            ASSERT_EQ(hand.Problem(), "");
            ASSERT_GT(PlayChecked(hand, rules), 0) << Describe(hand);
            Add(met, hand.Scenarios());
        }
    }
    EXPECT_GT(met.stackedDrawTwo, 0);
    EXPECT_GT(met.acceptedDrawFour, 0);
    EXPECT_GT(met.challengedDrawFour, 0);
    EXPECT_GT(met.jumpedIn, 0);
    EXPECT_GT(met.sevenTarget, 0);
    EXPECT_GT(met.drawnAndKept, 0);
    EXPECT_GT(met.refusedWithWarning, 0);
    EXPECT_GT(met.wildColour, 0);
}

}  // namespace
