// Whole hands against three computer seats: seat 0 is played through client
// 0 by a plain scripted player (first lit card, calls at two cards, takes
// every penalty), the computer seats by the server. For each rule set and
// seed the hand must end with one seat out, with both tables equal and the
// 108 cards all there; a computer move the server refused would leave its
// seat waiting for ever, so every hand must also end within a frame bound.
#include "SeatFixture.h"

#include "Server.h"

namespace {

const int kFrameBound = 60000;

class WholeHands : public SeatTest {
protected:
    int lastActed = -1;

    int FirstLit(CPlayer* me) {
        int i = 0, wdf = -1;
        for (CCardListNode* n = me->mpCardList->GetLeftHead(); n; n = n->right, i++) {
            if (n->data->miBright <= 0)
                continue;
            if (n->data->miType != CCard::eTypeWildDrawFour)
                return i;
            wdf = i;
        }
        return wdf;
    }
    // One decision of seat 0 once its client has every result of the server.
    void HumanStep() {
        if (server->mbGameOver || Server::miServerTurn != 0 || Client::miClientCardID != Number() ||
            lastActed == Number() || server->mbPlayedSkip)
            return;
        lastActed = Number();
        if ((server->mbPlayedDrawTwo || server->mbPlayedDrawFour) && server->serverPunishNum > 0) {
            int reason = server->mbPlayedDrawFour ? eReasonPlayerRequestDrawFour : eReasonPlayerRequestDrawTwo;
            Draw(0, 0, server->serverPunishNum, reason);
            return;
        }
        CPlayer* me = LightTurn();
        int index = FirstLit(me);
        if (index < 0) {
            Draw(0, 0, 1, eReasonPlayerRequestDraw);
            return;
        }
        const CCard* card = me->mpCardList->CardAt(index);
        if (me->mpCardList->GetLength() == 2)
            Call(0, 0);
        bool wild = card->miType >= CCard::eTypeWild;
        Play(0, index, card->miType, wild ? CCard::eColorGreen : card->miColor, server->ServerGetNextTurn(0));
    }
    // Plays the hand out; the frames it took, or -1 past the bound.
    int PlayOut() {
        for (int frame = 1; frame <= kFrameBound; frame++) {
            PumpLit();
            if (server->mbGameOver)
                return frame;
            HumanStep();
        }
        return -1;
    }
};

struct RuleSet {
    const char* name;
    tRules rules;
};

TEST_F(WholeHands, EveryHandEndsWithOneSeatOut) {
    const RuleSet sets[] = {
        {"no house rules", {false, false, false, false, false}},
        {"stacking", {true, false, false, false, false}},
        {"seven-zero", {false, true, false, false, false}},
        {"jump-in", {false, false, true, false, false}},
        {"draw type", {false, false, false, true, false}},
        {"all", {true, true, true, true, true}},
    };
    for (const RuleSet& set : sets) {
        for (unsigned seed = 1; seed <= 3; seed++) {
            SCOPED_TRACE(testing::Message() << set.name << ", seed " << seed);
            CRandom::GetInstance()->Seed(seed * 7919u);
            StartQuickMatch(set.rules);
            match->meDifficulty = static_cast<CGameState::EMatchDifficulty>(seed % 3);
            for (int s = 1; s < 4; s++)
                Player(s)->meAI = static_cast<CGameState::EMatchDifficulty>(1 + (s + seed) % 3);
            lastActed = -1;
            ASSERT_GT(PlayOut(), 0) << "hand did not end";
            Pump(3);
            int out = 0;
            for (int s = 0; s < 4; s++)
                out += ServerHand(s)->GetLength() == 0 ? 1 : 0;
            EXPECT_EQ(out, 1);
            ExpectTablesEqual();
            TearDown();
            SetUp();
        }
    }
}

}  // namespace
