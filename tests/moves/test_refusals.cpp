// Every move the rules server must refuse, sent over loopback from a real
// client: a refused move changes nothing on the server or on any table, and
// nothing is sent back.
#include <functional>

#include "MoveTable.h"

namespace {
const int R = CCard::eColorRed, B = CCard::eColorBlue;
const int kWild = CCard::eTypeWild, kWildFour = CCard::eTypeWildDrawFour, kDrawTwo = CCard::eTypeDrawTwo;

// What a refused move must leave as it was.
struct tServerView {
    int number, turn, penalty, direction, state, whoPaused, notCalled;
    bool skip, drawTwo, drawFour, canCatch, over;
    bool called[4];
    CardIds hands[4], draw, discard;
    bool operator==(const tServerView& o) const {
        for (int i = 0; i < 4; i++)
            if (called[i] != o.called[i] || hands[i] != o.hands[i])
                return false;
        return number == o.number && turn == o.turn && penalty == o.penalty && direction == o.direction &&
               state == o.state && whoPaused == o.whoPaused && notCalled == o.notCalled && skip == o.skip &&
               drawTwo == o.drawTwo && drawFour == o.drawFour && canCatch == o.canCatch && over == o.over &&
               draw == o.draw && discard == o.discard;
    }
};
}  // namespace

class Refusals : public MoveTable {
protected:
    tServerView View() {
        tServerView v = {Number(),
                         Server::miServerTurn,
                         server->serverPunishNum,
                         (int)server->meServerDirection,
                         (int)server->meServerState,
                         server->miWhoOpenIGM,
                         server->miSbNotCallZAX,
                         server->mbPlayedSkip,
                         server->mbPlayedDrawTwo,
                         server->mbPlayedDrawFour,
                         server->mbCanCatchZAX,
                         server->mbGameOver,
                         {},
                         {},
                         Cards(server->mpServerCardManager->mpDrawPile),
                         Cards(server->mpServerCardManager->mpDiscardPile)};
        for (int s = 0; s < 4; s++) {
            v.hands[s] = Cards(ServerHand(s));
            v.called[s] = Player(s)->mbHaveCallZAX;
        }
        return v;
    }
    // Seat 1 holds one card after playing its second-to-last without the call.
    void MissCall() {
        Turn(1);
        Shrink(1, 1);
        Play(1, Give(1, 6, R), 6, R);
    }
    void WildFourOnSeatOne() { Play(0, Give(0, kWildFour, 0), kWildFour, B); }
    void DrawTwoOnSeatOne() { Play(0, Give(0, kDrawTwo, R), kDrawTwo, R); }
    int n() const { return Number(); }
    int idx = -1;  // a hand position the set-up prepared
};

TEST_F(Refusals, RefusedMovesChangeNothing) {
    using Fn = std::function<void()>;
    struct Row {
        const char* name;
        tRules rules;
        int humans;
        Fn setup, send;
    };
    const tRules none = {}, sevenZero = {false, true, false, false, false}, jumpIn = {false, false, true, false, false},
                 drawType = {false, false, false, true, false};
    const Fn nothing = [] {};
    const Row table[] = {
        // Play 2104.
        {"play from a seat not on turn", none, 4, [&] { idx = Give(2, 3, R); }, [&] { Play(2, idx, 3, R); }},
        {"play of a card not at its index", none, 4, [&] { idx = Give(0, 3, R); }, [&] { Play(0, idx, 4, R); }},
        {"play from beyond the hand", none, 4, nothing, [&] { Play(0, 200, 3, R); }},
        {"wild named colour 0", none, 4, [&] { idx = Give(0, kWild, 0); }, [&] { Play(0, idx, kWild, 0); }},
        {"wild named colour 5", none, 4, [&] { idx = Give(0, kWild, 0); }, [&] { Play(0, idx, kWild, 5); }},
        {"wild draw four named colour 0", none, 4, [&] { idx = Give(0, kWildFour, 0); },
         [&] { Play(0, idx, kWildFour, 0); }},
        {"seven aimed at its player", sevenZero, 4, [&] { idx = Give(0, 7, R); }, [&] { Play(0, idx, 7, R, 0); }},
        {"seven aimed at an empty seat", sevenZero, 2, [&] { idx = Give(0, 7, R); }, [&] { Play(0, idx, 7, R, 2); }},
        {"seven aimed beyond the table", sevenZero, 4, [&] { idx = Give(0, 7, R); }, [&] { Play(0, idx, 7, R, 9); }},
        // Jump-in 2113.
        {"jump-in with another colour", jumpIn, 4,
         [&] {
             Play(0, Give(0, 8, R), 8, R);
             idx = Give(2, 8, B);
         },
         [&] { Jump(2, idx, 8, B); }},
        {"jump-in naming a card not in the hand", jumpIn, 4, [&] { Play(0, Give(0, 8, R), 8, R); },
         [&] { Jump(2, 0, 8, R); }},
        // Draw 2107.
        {"draw for a seat beyond the table", none, 4, nothing, [&] { Draw(0, 9, 1, eReasonPlayerRequestDraw); }},
        {"draw for another seat", none, 4, nothing, [&] { Draw(0, 1, 1, eReasonPlayerRequestDraw); }},
        {"ordinary draw of three", none, 4, nothing, [&] { Draw(0, 0, 3, eReasonPlayerRequestDraw); }},
        {"ordinary draw of none", none, 4, nothing, [&] { Draw(0, 0, 0, eReasonPlayerRequestDraw); }},
        {"draw for a missed call", none, 4, nothing, [&] { Draw(0, 0, 2, eReasonForgotZax); }},
        {"draw of a won challenge", none, 4, nothing, [&] { Draw(0, 0, 4, eReasonChallSucc); }},
        {"draw of a lost challenge", none, 4, nothing, [&] { Draw(0, 0, 6, eReasonChallFail); }},
        {"draw of an unknown reason", none, 4, nothing, [&] { Draw(0, 0, 1, 200); }},
        {"penalty drawn short", none, 4, [&] { DrawTwoOnSeatOne(); },
         [&] { Draw(1, 1, 1, eReasonPlayerRequestDrawTwo); }},
        {"ordinary draw while a penalty is owed", none, 4, [&] { DrawTwoOnSeatOne(); },
         [&] { Draw(1, 1, 1, eReasonPlayerRequestDraw); }},
        {"penalty drawn with none owed", none, 4, nothing, [&] { Draw(0, 0, 4, eReasonPlayerRequestDrawFour); }},
        {"second ordinary draw in a turn its first draw kept", drawType, 4,
         [&] {
             StackDrawPile({{2, R}, {4, R}, {9, R}});
             Draw(0, 0, 1, eReasonPlayerRequestDraw);
         },
         [&] { Draw(0, 0, 1, eReasonPlayerRequestDraw); }},
        // Challenge 2105.
        {"challenge from a seat not on turn", none, 4, [&] { WildFourOnSeatOne(); }, [&] { Challenge(2, 2, 1); }},
        {"challenge for another seat", none, 4, [&] { WildFourOnSeatOne(); }, [&] { Challenge(3, 1, 0); }},
        {"challenge of a seat that is not the previous", none, 4, [&] { WildFourOnSeatOne(); },
         [&] { Challenge(1, 1, 3); }},
        {"challenge without a wild draw four", none, 4, [&] { Play(0, Give(0, kWild, 0), kWild, B); },
         [&] { Challenge(1, 1, 0); }},
        {"challenge of a player who went out", none, 4,
         [&] {
             Shrink(0, 0);
             WildFourOnSeatOne();
         },
         [&] { Challenge(1, 1, 0); }},
        {"challenge after the penalty was taken", none, 4,
         [&] {
             WildFourOnSeatOne();
             Draw(1, 1, 4, eReasonPlayerRequestDrawFour);
         },
         [&] { Challenge(2, 2, 1); }},
        // One-card call 2108.
        {"call for a seat beyond the table", none, 4, nothing, [&] { Call(0, 7); }},
        {"call for another seat", none, 4, nothing, [&] { Call(0, 2); }},
        {"second call", none, 4, [&] { Call(2, 2); }, [&] { Call(2, 2); }},
        {"call behind the number", none, 4, [&] { Play(0, Give(0, 3, R), 3, R); }, [&] { Call(2, 2, n() - 1); }},
        // Catch 2106.
        {"catch in another seat's name", none, 4, [&] { MissCall(); }, [&] { Catch(2, 3, 1); }},
        {"catch of a seat holding seven cards", none, 4, nothing, [&] { Catch(2, 2, 1); }},
        {"catch of a seat that called", none, 4,
         [&] {
             MissCall();
             Call(1, 1);
         },
         [&] { Catch(2, 2, 1); }},
        {"catch of a seat beyond the table", none, 4, [&] { MissCall(); }, [&] { Catch(2, 2, 9); }},
        // Pass 2110.
        {"pass from a seat not on turn", none, 4, nothing, [&] { Pass(2, 2); }},
        {"pass for another seat", none, 4, nothing, [&] { Pass(2, 0); }},
        {"pass with another number", none, 4, nothing, [&] { Pass(0, 0, n() + 1); }},
        {"pass while a draw two is owed", none, 4, [&] { DrawTwoOnSeatOne(); }, [&] { Pass(1, 1); }},
        {"pass while a stackable draw two is owed", {true, false, false, false, false}, 4,
         [&] {
             DrawTwoOnSeatOne();
             Give(1, kDrawTwo, B);
         },
         [&] { Pass(1, 1); }},
        {"pass while a wild draw four is owed", none, 4, [&] { WildFourOnSeatOne(); }, [&] { Pass(1, 1); }},
        // Pause 2114 and resume 2115.
        {"pause in another seat's name", none, 4, nothing,
         [&] { Send(2, [](Message& m) { MSG_BuildPause(m, {0, 3}); }); }},
        {"resume in another seat's name", none, 4, [&] { Send(2, [](Message& m) { MSG_BuildPause(m, {0, 2}); }); },
         [&] { Send(1, [](Message& m) { MSG_BuildResume(m, {0, 3}); }); }},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.name);
        Deal(row.rules, row.humans);
        Top(5, R);
        row.setup();
        tServerView before = View();
        size_t mark = Mark();
        row.send();
        Pump(2);
        EXPECT_EQ(SentSince(mark), std::vector<int>{});
        EXPECT_TRUE(View() == before);
        EXPECT_EQ(Client::miClientCardID, Number());
        ExpectTablesEqual();
        TearDown();
        SetUp();
    }
}

// Before any card has been played there is nothing to jump in on.
TEST_F(Refusals, NoJumpInBeforeTheFirstPlay) {
    Deal({false, false, true, false, false});
    const CCard* first = match->mpCardManager->mpDiscardPile->CardAt(0);
    int index = Give(2, first->miType, first->miColor);
    size_t mark = Mark();
    Jump(2, index, first->miType, first->miColor);
    EXPECT_EQ(SentSince(mark), std::vector<int>{});
    EXPECT_EQ(Number(), 0);
}

// A play may claim to be a jump-in only right after the server accepted one:
// a claimed jump-in cannot make a wild draw four proof against a challenge.
TEST_F(Refusals, ClaimedJumpInIsPlayedAsAnOrdinaryCard) {
    Deal({false, false, true, false, false});
    Top(5, R);
    Player(0)->mbCanBoast = false;  // a bluff
    int index = Give(0, kWildFour, 0);
    Send(0, [&](Message& m) { MSG_BuildPlayCard(m, {Number(), 0, index, kWildFour, B, 1, 0}); });
    EXPECT_FALSE(PlayResult(LastSent(eSMsgPlayCard)).jump);
    EXPECT_FALSE(server->mbLastCardIsJump);
    Challenge(1, 1, 0);
    EXPECT_EQ(DrawResult(LastSent(eSMsgDrawCard)).reason, eReasonChallSucc);
}

// A refused play leaves the jump-in mark of the last card as it was.
TEST_F(Refusals, RefusedPlayKeepsTheJumpInMark) {
    Deal({false, false, true, false, false});
    Top(5, R);
    Play(0, Give(0, 8, R), 8, R);
    Jump(2, Give(2, 8, R), 8, R);
    ASSERT_TRUE(server->mbLastCardIsJump);
    int n = Number();
    Send(3, [&](Message& m) { MSG_BuildPlayCard(m, {n, 3, 0, kWild, 0, 0, 0}); });
    EXPECT_EQ(Number(), n);
    EXPECT_TRUE(server->mbLastCardIsJump);
}
