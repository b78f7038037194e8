// Whole hands over loopback: seat 0 is played by a scripted driver through
// client 0 as the human's turn would play it, seats 1 to 3 by the server's
// computer seats at levels that turn with the seed. Each hand is a playout
// (support/Playout.h): a refused computer move would leave its seat waiting
// for ever, and the playout fails a hand that stalls.
//
// The frame's bookkeeping of the match screen that the computer seats rely on
// (clearing the acted flag off turn, lighting the legal cards of the seat on
// turn, counting the think time and the hand-change animations down) is
// done in its place by MatchFrameBookkeeping.
#include <gtest/gtest-spi.h>

#include "CGameProfile.h"
#include "CRandom.h"
#include "MoveTable.h"
#include "support/HeadlessMatch.h"
#include "support/Playout.h"

#include <memory>
#include <sstream>

namespace {
const int kMaxFrames = 40000;
const int kStallFrames = 2000;

class WholeHands : public MoveTable, public testing::WithParamInterface<tPlayout> {
protected:
    void StartQuickMatch(const tHandRules& r, unsigned seed) {
        rules = {r.stacking, r.sevenZero, r.jumpIn, r.drawType, r.forcedPlay};
        CRandom::GetInstance()->Seed(seed);
        StartAgainstComputers(rules, 1);
        if (HasFatalFailure())
            return;
        match->meDifficulty = static_cast<CGameState::EMatchDifficulty>(seed % 3);
        for (int s = 1; s < 4; s++)
            Player(s)->meAI = static_cast<CGameState::EMatchDifficulty>(1 + (s + seed) % 3);
        run = std::make_unique<PlayoutRun>(*server, rules.stacking, server->sent.size(),
                                           [this] { ExpectTablesEqual(); });
        challenge = seed % 2 == 0;
    }

    void Frame() {
        Pump(1);
        MatchFrameBookkeeping(match);
        run->Look();
        Drive();
    }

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
        // A wild's colour turns with the plays seen.
        int color = wild ? 1 + run->Plays() % 4 : card->miColor;
        int type = card->miType;
        Send(0, [&](Message& m) { MSG_BuildPlayCard(m, {n, 0, index, type, color, 0, target}); }, 0);
    }

    std::string Describe() {
        std::ostringstream out;
        out << "turn " << Server::miServerTurn << ", shown turn " << match->meCrtTurn << ", number " << Number()
            << "/" << Client::miClientCardID << ", acted at " << actedAt << ", skip " << match->mbPlayedSkip
            << server->mbPlayedSkip << ", +2 " << match->mbPlayedDrawTwo << ", +4 " << match->mbPlayedDrawFour
            << ", hand " << ClientHand(0)->GetLength() << ", think " << match->miMatchThinkTime;
        return out.str();
    }

    tRules rules = {};
    std::unique_ptr<PlayoutRun> run;
    int actedAt = -1;
    bool challenge = false;
};

TEST_P(WholeHands, PlaysToOneWinner) {
    StartQuickMatch(GetParam().rules, GetParam().seed);
    ASSERT_FALSE(HasFatalFailure());
    int frames = run->Run([this] { Frame(); }, [this] { return server->mbGameOver; }, kMaxFrames, kStallFrames);
    ASSERT_GT(frames, 0) << Describe();
    Pump(2);
    ExpectTablesEqual();
    run->ExpectOneWinner();
}

INSTANTIATE_TEST_SUITE_P(RuleSets, WholeHands, testing::ValuesIn(Playouts({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 1)),
                         PlayoutName);

// The playout's stall watch. These frames read the server's messages
// themselves, as Frame does: a server that speaks every frame is no stall,
// one that falls silent is.
class PlayoutStallWatch : public WholeHands {
protected:
    void SetUp() override {
        WholeHands::SetUp();
        StartQuickMatch({false, false, false, false, false}, 1);
    }

    // A message the play oracle passes over, as if the server had sent it.
    void Speak() {
        unsigned char code[5] = {0};
        for (int i = 0; i < 4; i++)
            code[1 + i] = static_cast<unsigned char>(eSMsgChangeTurn >> 8 * i);
        server->sent.push_back({std::vector<unsigned char>(code, code + 5), -1});
    }

    int RunFrames(bool speaking) {
        int frames = 0;
        auto frame = [&] {
            frames++;
            if (speaking)
                Speak();
            run->Look();
        };
        return run->Run(frame, [&] { return frames == 40; }, 100, 10);
    }
};

TEST_F(PlayoutStallWatch, AFrameThatLooksItselfStillHearsTheServer) {
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(RunFrames(true), 40);
}

TEST_F(PlayoutStallWatch, ASilentServerStalls) {
    ASSERT_FALSE(HasFatalFailure());
    int frames = 0;
    EXPECT_NONFATAL_FAILURE(frames = RunFrames(false), "the hand stalled");
    EXPECT_EQ(frames, -1);
}

}  // namespace
