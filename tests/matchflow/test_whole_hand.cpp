// Whole hands headless: seat 0 played by touches alone through the real
// match state, painted every frame, three computer seats on the rules server.
// For every rule switch and many seeds each hand ends with one winner; after
// every server message this device's table equals the server's, 108 cards in
// all; every play is legal; no computer seat stalls on a refused move; and the
// scripted player meets the flows a person meets.
#include <gtest/gtest.h>

#include <sstream>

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
#include "support/PlayOracle.h"
#include "support/RoomTestSupport.h"

namespace {
const int kFrameLimit = 30000;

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
}  // namespace

TEST(WholeHand, EveryRuleSetAndSeedEndsWithOneWinner) {
    const struct {
        const char* name;
        tHandRules rules;
    } table[] = {
        {"none", {false, false, false, false, false}},
        {"stacking", {true, false, false, false, false}},
        {"seven-zero", {false, true, false, false, false}},
        {"jump-in", {false, false, true, false, false}},
        {"draw type", {false, false, false, true, false}},
        {"forced play", {false, false, false, false, true}},
        {"all", {true, true, true, true, true}},
    };
    tHandScenarios all;
    for (const auto& row : table) {
        for (unsigned seed = 1; seed <= 6; seed++) {
            SCOPED_TRACE(testing::Message() << row.name << ", seed " << seed);
            HeadlessHand hand(row.rules, seed * 7919u);
            ASSERT_EQ(hand.Problem(), "");
            const RecordingServer& server = hand.Rules();
            PlayOracle oracle(row.rules.stacking, server.mpServerCardManager->mpDiscardPile->CardAt(0));
            size_t heard = server.sent.size();
            int frames = hand.PlayOut(kFrameLimit, [&] {
                if (server.sent.size() == heard)
                    return;
                heard = server.sent.size();
                EXPECT_EQ(hand.TableDifference(), "");
                oracle.Read(server);
            });
            ASSERT_GT(frames, 0) << "hand stalled: " << Describe(hand);
            EXPECT_EQ(hand.TableDifference(), "");
            int winners = 0, sum = 0;
            CGameStateMatch* match = hand.Match();
            for (int seat = 0; seat < 4; seat++) {
                CCardList* h = server.mpServerCardManager->mpPlayerCards[seat];
                winners += h->GetLength() == 0 ? 1 : 0;
                sum += match->CalScore(h);
            }
            EXPECT_EQ(winners, 1);
            int winner = hand.Game()->miLastWinner;
            ASSERT_GE(winner, 0);
            EXPECT_EQ(server.mpServerCardManager->mpPlayerCards[winner]->GetLength(), 0);
            EXPECT_EQ(hand.Game()->miLastScore[winner], sum);
            EXPECT_GT(oracle.Plays(), 0);
            Add(all, hand.Scenarios());
            if (HasFatalFailure() || HasFailure())
                return;
        }
    }
    EXPECT_GT(all.stackedDrawTwo, 0);
    EXPECT_GT(all.acceptedDrawFour, 0);
    EXPECT_GT(all.challengedDrawFour, 0);
    EXPECT_GT(all.jumpedIn, 0);
    EXPECT_GT(all.sevenTarget, 0);
    EXPECT_GT(all.drawnAndKept, 0);
    EXPECT_GT(all.refusedWithWarning, 0);
    EXPECT_GT(all.wildColour, 0);
}
