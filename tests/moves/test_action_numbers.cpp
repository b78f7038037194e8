// The running action number over loopback: which numbers each move must
// carry, which messages advance it, and what every client hears back.
#include "MoveTable.h"

namespace {
const int R = CCard::eColorRed;

enum EKind { kPlay, kDraw, kPass, kCall, kCatch };

// One message of a sequence: its kind, its seat (also the sending client),
// its number relative to the server's number when the sequence starts, and
// what the server must answer (0: nothing, the move is refused).
struct Step {
    EKind kind;
    int seat;
    int offset;
    int answer;
    int advance;     // how far the server's number moves
    bool sameFrame;  // sent together with the next step, before the server runs
};

struct Sequence {
    const char* name;
    bool drawType;    // the draw-and-keep rule, with only red cards left to draw
    bool setUpCatch;  // seat 1 plays its second-to-last card without the call first
    std::vector<Step> steps;
};
}  // namespace

class ActionNumbers : public MoveTable {
protected:
    void SendStep(const Step& s, int base) {
        int n = base + s.offset;
        Message m(true);
        switch (s.kind) {
        case kPlay: {
            int type = ++played;  // a new red number card each time
            MSG_BuildPlayCard(m, {n, s.seat, Give(s.seat, type, R), type, R, 0, 0});
            break;
        }
        case kDraw: MSG_BuildDrawRequest(m, {n, s.seat, 1, eReasonPlayerRequestDraw}); break;
        case kPass: MSG_BuildPassTurn(m, {n, s.seat}); break;
        case kCall: MSG_BuildCallZAXRequest(m, {n, s.seat, 1}); break;
        case kCatch: MSG_BuildChallZAXRequest(m, {n, s.seat, 1}); break;
        }
        ASSERT_TRUE(Seat(s.seat)->SendMsg(m));
    }
    int played = 0;
};

TEST_F(ActionNumbers, SequencesOfMovesAndTheirNumbers) {
    const Sequence table[] = {
        {"a play must carry the number exactly",
         false,
         false,
         {{kPlay, 0, 1, 0, 0, false}, {kPlay, 0, -1, 0, 0, false}, {kPlay, 0, 0, eSMsgPlayCard, 1, false}}},
        {"a call is accepted at or above the number and comes back with the server's",
         false,
         false,
         {{kCall, 2, -1, 0, 0, false}, {kCall, 2, 5, eSMsgCallZAX, 0, false}, {kCall, 3, 0, eSMsgCallZAX, 0, false}}},
        {"a catch is accepted at or above the number and advances it",
         false,
         true,
         {{kCatch, 2, -1, 0, 0, false}, {kCatch, 2, 3, eSMsgDrawCard, 1, false}}},
        {"a time-out draw that keeps the turn and its pass, one number higher, go out together",
         true,
         false,
         {{kDraw, 0, 0, eSMsgDrawCard, 1, true}, {kPass, 0, 1, eSMsgChangeTurn, 0, false}}},
        {"the pass after a draw that handed the turn on is refused",
         false,
         false,
         {{kDraw, 0, 0, eSMsgDrawCard, 1, true}, {kPass, 0, 1, 0, 0, false}}},
        {"a pass with the number before the draw is refused",
         false,
         false,
         {{kDraw, 0, 0, eSMsgDrawCard, 1, false},
          {kPass, 1, 0, 0, 0, false},
          {kPass, 1, 1, eSMsgChangeTurn, 0, false}}},
        {"a pass does not advance the number",
         false,
         false,
         {{kPass, 0, 0, eSMsgChangeTurn, 0, false}, {kPass, 1, 0, eSMsgChangeTurn, 0, false}}},
    };
    for (const Sequence& seq : table) {
        SCOPED_TRACE(seq.name);
        Deal({false, false, false, seq.drawType, false});
        Top(5, R);
        if (seq.drawType)
            StackDrawPile({{2, R}, {4, R}, {9, R}});
        if (seq.setUpCatch) {
            Turn(1);
            Shrink(1, 1);
            Play(1, Give(1, 6, R), 6, R);
            ASSERT_TRUE(server->mbCanCatchZAX);
        }
        int base = Number();
        size_t mark = Mark();
        std::vector<int> expected;
        int advance = 0;
        for (const Step& s : seq.steps) {
            SendStep(s, base);
            if (s.kind == kCatch && s.answer)
                expected.push_back(eSMsgChallZAX);
            if (s.answer)
                expected.push_back(s.answer);
            advance += s.advance;
            if (s.sameFrame)
                continue;
            Pump(2);
            EXPECT_EQ(SentSince(mark), expected);
            EXPECT_EQ(Number(), base + advance);
            // Every client follows the server's number, whatever a sender carried.
            EXPECT_EQ(Client::miClientCardID, Number());
        }
        ExpectTablesEqual();
        TearDown();
        SetUp();
    }
}

// The jumper hears the number after the jump-in, every other seat the one
// before it, so that only the jumper's own play can follow; the server's
// play of the card then advances the number once more.
TEST_F(ActionNumbers, JumpInNumbersPerSeat) {
    Deal({false, false, true, false, false});
    Top(5, R);
    Play(0, Give(0, 8, R), 8, R);
    int n = Number();
    size_t mark = Mark();
    Jump(2, Give(2, 8, R), 8, R);
    std::vector<int> jumpNumbers(4, -100);
    for (size_t i = mark; i < server->sent.size(); i++) {
        if (server->sent[i].code() != eSMsgJumpCard)
            continue;
        Message m = ReadBack(server->sent[i].bytes);
        tJumpResultMsg j;
        ASSERT_TRUE(MSG_ReadJumpResult(m, j));
        jumpNumbers[server->sent[i].receiver] = j.n;
    }
    EXPECT_EQ(jumpNumbers, (std::vector<int>{n, n, n + 1, n}));
    EXPECT_EQ(PlayResult(LastSent(eSMsgPlayCard)).n, n + 2);
    EXPECT_EQ(Client::miClientCardID, n + 2);
}

// A seat that heard n' - 1 cannot act before the jumper's own play: its move
// carries a number the server has left behind.
TEST_F(ActionNumbers, OnlyTheJumperMayActAfterAWildJumpIn) {
    Deal({false, false, true, false, false});
    Top(5, R);
    Play(0, Give(0, CCard::eTypeWild, 0), CCard::eTypeWild, R);
    int n = Number();
    int index = Give(3, CCard::eTypeWild, 0);
    Jump(3, index, CCard::eTypeWild, R);
    ASSERT_EQ(Number(), n + 1);
    size_t mark = Mark();
    Draw(1, 1, 1, eReasonPlayerRequestDraw, n);
    EXPECT_TRUE(SentSince(mark).empty());
    PlayN(3, n + 1, index, CCard::eTypeWild, CCard::eColorBlue);
    EXPECT_EQ(SentSince(mark), std::vector<int>{eSMsgPlayCard});
    EXPECT_EQ(Number(), n + 2);
}
