// Computer seats playing through the real move rules: each test gives seats
// chosen cards on both tables, lets the server run, and reads what it sent.
#include "SeatFixture.h"

#include "Server.h"

namespace {


class SeatMoves : public SeatTest {
protected:
    // Seat `seat` holds exactly these cards on both tables.
    void Hold(int seat, const CardIds& cards) {
        Shrink(seat, 0);
        for (const auto& c : cards)
            Give(seat, c.first, c.second);
    }
    // The fields of the last recorded message of a code.
    template <class T>
    T Last(int code, bool (*read)(Message&, T&)) {
        T v = {};
        const RecordingServer::Sent* sent = LastSent(code);
        EXPECT_NE(sent, nullptr) << code;
        if (sent) {
            Message m = ReadBack(sent->bytes);
            EXPECT_TRUE(read(m, v));
        }
        return v;
    }
};

TEST_F(SeatMoves, SeatThatCannotPlayDrawsOneCard) {
    StartQuickMatch();
    Top(5, 1);
    Hold(1, {{1, 3}, {2, 4}, {8, 2}});
    Turn(1);
    int number = Number();
    ASSERT_GT(FramesUntil(eSMsgDrawCard, 60), 0);
    tDrawResultMsg draw = DrawResult(LastSent(eSMsgDrawCard));
    EXPECT_EQ(draw.seat, 1);
    EXPECT_EQ(draw.count, 1);
    EXPECT_EQ(draw.reason, eReasonPlayerRequestDraw);
    EXPECT_EQ(Number(), number + 1);
    Pump(2);
    ExpectTablesEqual();
}

// A computer seat's wild: every turn countdown was raised to 35 just before
// the play and the wild adds 84, so the next seat acts 119 frames later.
TEST_F(SeatMoves, WildOfAComputerSeatHoldsTheNextSeatFor119Frames) {
    StartQuickMatch();
    Top(5, 1);
    Hold(1, {{13, 0}, {1, 3}, {2, 3}});
    Hold(2, {{1, 4}, {2, 4}, {3, 4}});
    Turn(1);
    ASSERT_GT(FramesUntil(eSMsgPlayCard, 60), 0);
    tPlayResultMsg wild = PlayResult(LastSent(eSMsgPlayCard));
    ASSERT_EQ(wild.type, 13);
    EXPECT_GE(wild.color, 1);
    EXPECT_LE(wild.color, 4);
    EXPECT_EQ(wild.thinkTime, 119);
    EXPECT_EQ(Server::miServerTurn, 2);
    size_t mark = Mark();
    PumpLit(118);
    for (int code : SentSince(mark))
        EXPECT_TRUE(code != eSMsgPlayCard && code != eSMsgDrawCard) << "seat 2 acted early: " << code;
    PumpLit(1);
    EXPECT_FALSE(SentSince(mark).empty()) << "seat 2 did not act on frame 119";
}

struct SevenCase {
    const char* name;
    int sizes[4];  // hand sizes of the seats, the player's 7 included
    int player;
    int target;
};

// Under the seven-zero rule a computer seat's 7 swaps with the opponent
// holding the fewest cards; a tie keeps the first candidate, seat 0 or, when
// the player is seat 0, the seat after it.
TEST_F(SeatMoves, SevenNamesTheOpponentWithTheFewestCards) {
    const SevenCase cases[] = {
        {"fewest at seat 2", {5, 3, 3, 4}, 1, 2},
        {"tie goes to seat 0", {3, 3, 5, 3}, 1, 0},
        {"tie between 2 and 3 goes to 2", {5, 3, 4, 4}, 1, 2},
        {"player at seat 0: tie goes to the seat after it", {3, 4, 4, 5}, 0, 1},
    };
    for (const SevenCase& c : cases) {
        SCOPED_TRACE(c.name);
        StartQuickMatch(tRules{false, true, false, false, false});
        if (c.player == 0)
            server->_player_slot[0]._player_type = CPlayer::eNPCPlayer;
        Top(5, 1);
        // Filler that matches neither the pile nor the 7, each card given once.
        CardIds pool;
        for (int color : {2, 3, 4})
            for (int type : {1, 2, 3, 4, 6, 8, 9})
                pool.push_back({type, color});
        size_t next = 0;
        for (int seat = 0; seat < 4; seat++) {
            CardIds hand;
            if (seat == c.player)
                hand.push_back({7, 1});
            while ((int)hand.size() < c.sizes[seat])
                hand.push_back(pool[next++]);
            Hold(seat, hand);
            ASSERT_EQ(ServerHand(seat)->GetLength(), c.sizes[seat]);
        }
        Turn(c.player);
        ASSERT_GT(FramesUntil(eSMsgSwapCardList, 60), 0);
        tSwapMsg swap = SwapResult(LastSent(eSMsgSwapCardList));
        EXPECT_EQ(swap.type, 7);
        EXPECT_EQ(swap.from[0], c.player);
        EXPECT_EQ(swap.to[0], c.target);
        TearDown();
        SetUp();
    }
}

// A wild draw four played on a computer seat that holds one too: stacked
// under the stacking rule, answered by a challenge or a draw without it.
TEST_F(SeatMoves, WildDrawFourIsStackedOnlyUnderTheRule) {
    for (bool stacking : {true, false}) {
        SCOPED_TRACE(stacking);
        StartQuickMatch(tRules{stacking, false, false, false, false});
        Top(5, 1);
        Hold(1, {{14, 0}, {1, 3}, {2, 3}});
        Hold(2, {{14, 0}, {1, 4}, {2, 4}});
        Turn(1);
        ASSERT_GT(FramesUntil(eSMsgPlayCard, 60), 0);
        ASSERT_EQ(PlayResult(LastSent(eSMsgPlayCard)).type, 14);
        ASSERT_EQ(Server::miServerTurn, 2);
        size_t mark = Mark();
        int frames = FramesUntil(stacking ? eSMsgPlayCard : eSMsgDrawCard, 300);
        ASSERT_GT(frames, 0);
        if (stacking) {
            tPlayResultMsg stacked = PlayResult(LastSent(eSMsgPlayCard));
            EXPECT_EQ(stacked.seat, 2);
            EXPECT_EQ(stacked.type, 14);
            EXPECT_EQ(stacked.penalty, 8);
        } else {
            tDrawResultMsg answer = DrawResult(LastSent(eSMsgDrawCard));
            EXPECT_TRUE(answer.reason == eReasonPlayerRequestDrawFour || answer.reason == eReasonChallSucc ||
                        answer.reason == eReasonChallFail)
                << answer.reason;
            for (int code : SentSince(mark))
                EXPECT_NE(code, eSMsgPlayCard);
        }
        Pump(2);
        ExpectTablesEqual();
        TearDown();
        SetUp();
    }
}

TEST_F(SeatMoves, PendingDrawTwoIsTakenWithoutStacking) {
    StartQuickMatch();
    Top(5, 1);
    Hold(0, {{12, 1}, {3, 3}, {4, 3}});
    Hold(1, {{12, 2}, {1, 4}, {2, 4}});
    Turn(0);
    Play(0, 0, 12, 1);
    ASSERT_EQ(Server::miServerTurn, 1);
    ASSERT_GT(FramesUntil(eSMsgDrawCard, 200), 0);
    tDrawResultMsg draw = DrawResult(LastSent(eSMsgDrawCard));
    EXPECT_EQ(draw.seat, 1);
    EXPECT_EQ(draw.count, 2);
    EXPECT_EQ(draw.reason, eReasonPlayerRequestDrawTwo);
    EXPECT_EQ(server->serverPunishNum, 0);
}

// Under draw-and-keep a computer seat whose draw kept it the turn plays or
// passes: a second draw would be refused and leave the turn stuck with it.
TEST_F(SeatMoves, SeatThatKeptTheTurnWithItsDrawPassesWithNothingToPlay) {
    StartQuickMatch({false, false, false, true, false});
    Top(5, 1);
    Hold(1, {{1, 3}, {2, 4}, {8, 2}});
    StackDrawPile({{7, 1}, {8, 1}, {9, 1}});
    Turn(1);
    ASSERT_GT(FramesUntil(eSMsgDrawCard, 60), 0);
    ASSERT_EQ(Server::miServerTurn, 1);
    // The drawn card gone again: the seat has nothing to play.
    Hold(1, {{1, 3}, {2, 4}, {8, 2}});
    size_t mark = Mark();
    ASSERT_GT(FramesUntil(eSMsgChangeTurn, 200), 0);
    EXPECT_EQ(SentSince(mark), std::vector<int>{eSMsgChangeTurn});
    EXPECT_EQ(Server::miServerTurn, 2);
}

TEST_F(SeatMoves, SkippedComputerSeatPasses) {
    StartQuickMatch();
    Top(5, 1);
    Hold(0, {{11, 1}, {3, 3}, {4, 3}});
    Turn(0);
    Play(0, 0, 11, 1);
    ASSERT_EQ(Server::miServerTurn, 1);
    ASSERT_GT(FramesUntil(eSMsgChangeTurn, 200), 0);
    EXPECT_EQ(Server::miServerTurn, 2);
    EXPECT_FALSE(server->mbPlayedSkip);
}

// The human plays his second-to-last card without calling: the window opens
// and seat 3, the highest computer seat, catches him on frame 29.
TEST_F(SeatMoves, ForgottenCallIsCaughtByTheHighestComputerSeat) {
    StartQuickMatch();
    Top(5, 1);
    Hold(0, {{3, 1}, {9, 3}});
    Turn(0);
    UseScripted({}, 0);
    Play(0, 0, 3, 1, 0);
    ASSERT_TRUE(server->mbCanCatchZAX);
    ASSERT_EQ(server->miSbNotCallZAX, 0);
    int frames = FramesUntil(eSMsgChallZAX, 60);
    EXPECT_GT(frames, 0);
    tCatchResultMsg caught = Last(eSMsgChallZAX, MSG_ReadCatchResult);
    EXPECT_EQ(caught.catcher, 3);
    EXPECT_EQ(caught.caught, 0);
    tDrawResultMsg draw = DrawResult(LastSent(eSMsgDrawCard));
    EXPECT_EQ(draw.reason, eReasonForgotZax);
    EXPECT_EQ(draw.seat, 0);
    EXPECT_EQ(draw.count, 2);
    Pump(2);
    ExpectTablesEqual();
}

// Under the jump-in rule the computer seat holding the card identical to the
// one just played jumps in on frame 19 of the new turn, and the server plays
// it for the seat as a jump-in.
TEST_F(SeatMoves, IdenticalCardJumpsIn) {
    StartQuickMatch(tRules{false, false, true, false, false});
    Top(4, 1);
    Hold(0, {{5, 1}, {8, 3}, {9, 3}});
    Hold(3, {{5, 1}, {1, 2}, {2, 2}});
    Turn(0);
    UseScripted({}, 0);
    Play(0, 0, 5, 1);
    ASSERT_EQ(Server::miServerTurn, 1);
    EXPECT_EQ(FramesUntil(eSMsgJumpCard, 40), 19);
    tJumpResultMsg jump = Last(eSMsgJumpCard, MSG_ReadJumpResult);
    EXPECT_EQ(jump.jumper, 3);
    EXPECT_EQ(jump.type, 5);
    EXPECT_EQ(jump.color, 1);
    tPlayResultMsg played = PlayResult(LastSent(eSMsgPlayCard));
    EXPECT_EQ(played.seat, 3);
    EXPECT_TRUE(played.jump);
    EXPECT_EQ(played.next, 0);
    Pump(2);
    ExpectTablesEqual();
}

}  // namespace
