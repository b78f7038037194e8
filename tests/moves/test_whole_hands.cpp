// Whole hands over loopback: seat 0 is played by a scripted driver through
// client 0 as the human's turn would play it, seats 1 to 3 by the server's
// computer seats. For every house rule and several seeds the hand must end
// with one winner; after every frame client 0's table equals the server's
// with all 108 cards; every card played is legal; and the hand never stalls,
// which a refused computer move would make it do.
//
// The frame's bookkeeping of the match screen that the computer seats rely on
// (clearing the acted flag off turn, lighting the legal cards of the seat on
// turn, counting the think time and the hand-change animations down) is
// done in its place by MatchFrameBookkeeping.
#include "CGameProfile.h"
#include "CRandom.h"
#include "MoveTable.h"
#include "support/HeadlessMatch.h"
#include "support/PlayOracle.h"

#include <memory>

namespace {
const int kMaxFrames = 40000;
const int kStallFrames = 2000;
}  // namespace

class WholeHands : public MoveTable {
protected:
    void StartQuickMatch(const tRules& rules, unsigned seed) {
        this->rules = rules;
        CRandom::GetInstance()->Seed(seed);
        StartAgainstComputers(rules, 1);
        if (HasFatalFailure())
            return;
        if (oracle)
            earlierPlays += oracle->Plays();
        oracle = std::make_unique<PlayOracle>(rules.stacking, server->mpServerCardManager->mpDiscardPile->CardAt(0),
                                              server->sent.size());
        actedAt = -1;
        challenge = seed % 2 == 0;
    }

    // Checks every new server message.
    void Oracle() { oracle->Read(*server); }

    // Seat 0's turn, as the human's turn would take it.
    void Drive() {
        int n = Client::miClientCardID;
        if (server->mbGameOver || Server::miServerTurn != 0 || match->meCrtTurn != eSouth || n != Number() ||
            n == actedAt || match->miMatchThinkTime > 0)
            return;
        actedAt = n;
        CPlayer* me = Player(0);
        if (match->mbPlayedDrawFour && !(rules.stacking && ClientHand(0)->Search(CCard::eTypeWildDrawFour))) {
            int wdf = match->GetPrevCrtTurn(eSouth);
            if (challenge && ClientHand(wdf)->GetLength() > 0)
                Challenge(0, 0, wdf, n);
            else
                Draw(0, 0, CGameStateMatch::miPunishNum, eReasonPlayerRequestDrawFour, n);
            return;
        }
        if (match->mbPlayedDrawTwo && !(rules.stacking && ClientHand(0)->Search(CCard::eTypeDrawTwo))) {
            Draw(0, 0, CGameStateMatch::miPunishNum, eReasonPlayerRequestDrawTwo, n);
            return;
        }
        int index = match->GetFirstPlay(ClientHand(0));
        if (index < 0) {
            Draw(0, 0, 1, eReasonPlayerRequestDraw, n);
            return;
        }
        const CCard* card = ClientHand(0)->CardAt(index);
        if (ClientHand(0)->GetLength() == 2 && !me->mbHaveCallZAX)
            Call(0, 0, n);
        bool wild = card->miType >= CCard::eTypeWild;
        int target = card->miType == 7 && rules.sevenZero ? match->GetNextCrtTurn(eSouth) : 0;
        // A wild's colour turns with the plays seen over the whole test.
        int color = wild ? 1 + (earlierPlays + oracle->Plays()) % 4 : card->miColor;
        int type = card->miType;
        Send(0, [&](Message& m) { MSG_BuildPlayCard(m, {n, 0, index, type, color, 0, target}); }, 0);
    }

    tRules rules = {};
    std::unique_ptr<PlayOracle> oracle;
    int earlierPlays = 0;
    int actedAt = -1;
    bool challenge = false;
};

TEST_F(WholeHands, EveryHouseRuleAndSeedPlaysToOneWinner) {
    const struct {
        const char* name;
        tRules rules;
    } table[] = {
        {"none", {}},
        {"stacking", {true, false, false, false, false}},
        {"seven-zero", {false, true, false, false, false}},
        {"jump-in", {false, false, true, false, false}},
        {"draw type", {false, false, false, true, false}},
        {"forced play", {false, false, false, false, true}},
        {"all", {true, true, true, true, true}},
    };
    for (const auto& row : table) {
        for (unsigned seed : {11u, 12u, 13u}) {
            SCOPED_TRACE(testing::Message() << row.name << " seed " << seed);
            StartQuickMatch(row.rules, seed);
            int quiet = 0;
            int frame = 0;
            for (; frame < kMaxFrames && !server->mbGameOver && quiet < kStallFrames; frame++) {
                size_t before = SentSince(0).size();
                Pump(1);
                MatchFrameBookkeeping(match);
                Oracle();
                Drive();
                bool heard = SentSince(0).size() != before;
                quiet = heard ? 0 : quiet + 1;
                if (heard)
                    ExpectTablesEqual();
                if (HasFailure())
                    break;
            }
            Pump(2);
            Oracle();
            ExpectTablesEqual();
            EXPECT_TRUE(server->mbGameOver)
                << "stalled at turn " << Server::miServerTurn << " after " << frame << " frames; shown turn "
                << match->meCrtTurn << ", number " << Number() << "/" << Client::miClientCardID << ", acted at "
                << actedAt << ", skip " << match->mbPlayedSkip << server->mbPlayedSkip << ", +2 "
                << match->mbPlayedDrawTwo << ", +4 " << match->mbPlayedDrawFour << ", hand "
                << ClientHand(0)->GetLength();
            int winners = 0;
            for (int seat = 0; seat < 4; seat++)
                winners += ServerHand(seat)->GetLength() == 0 ? 1 : 0;
            EXPECT_EQ(winners, 1);
            EXPECT_GT(oracle->Plays(), 0);
            TearDown();
            SetUp();
            if (HasFailure())
                return;
        }
    }
}
