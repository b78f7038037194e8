// Server messages with a field out of range reach client 0 of a dealt hand
// directly: each is dropped whole, and neither the table nor the match screen
// nor the client's action number changes.
#include <cstring>
#include <functional>

#include "MoveTable.h"

namespace {
const int R = CCard::eColorRed;

// Holds what a dropped message must leave alone. A change to anything not held here goes
// unnoticed, so a new field has to be added here, in the comparison and in View.
struct tClientView {
    int number, type, color, punish, turn, direction, state, join, think, forgot, jumpTime, doubtAnim, frameDelay;
    int playZero, switchCtrl, leaveAnim, logTime;
    bool canJump, notZAX, canZAX, skip, drawTwo, drawFour, paintDoubt, paintZAX;
    // The list object each seat holds, kept apart from the cards in hands, so exchanging two lists
    // shows even when their cards are equal.
    const CCardList* lists[4];
    bool inTurn[4], called[4];
    CardIds hands[4], draw, discard;
    char leaveName[32];

    bool operator==(const tClientView& o) const {
        // The struct holds vectors and may hold padding, so it cannot be compared as raw bytes;
        // the ints are gathered into arrays first. Both arrays must name the same fields in the
        // same order, or equal views compare as different.
        const int a[] = {number, type, color, punish, turn, direction, state, join, think, forgot, jumpTime,
                         doubtAnim, frameDelay, playZero, switchCtrl, leaveAnim, logTime};
        const int b[] = {o.number, o.type, o.color, o.punish, o.turn, o.direction, o.state, o.join, o.think,
                         o.forgot, o.jumpTime, o.doubtAnim, o.frameDelay, o.playZero, o.switchCtrl, o.leaveAnim,
                         o.logTime};
        const bool c[] = {canJump, notZAX, canZAX, skip, drawTwo, drawFour, paintDoubt, paintZAX};
        const bool d[] = {o.canJump, o.notZAX, o.canZAX, o.skip, o.drawTwo, o.drawFour, o.paintDoubt, o.paintZAX};
        if (memcmp(a, b, sizeof(a)) || memcmp(c, d, sizeof(c)) || strcmp(leaveName, o.leaveName))
            return false;
        for (int i = 0; i < 4; i++)
            if (lists[i] != o.lists[i] || inTurn[i] != o.inTurn[i] || called[i] != o.called[i] ||
                hands[i] != o.hands[i])
                return false;
        return draw == o.draw && discard == o.discard;
    }
};
}  // namespace

// The checks deal a hand, note its state, Deliver a message and look again. Deliver calls client 0
// directly and pumps no frames, so a difference seen right after it comes from that one message.
class ClientChecks : public MoveTable {
protected:
    tClientView View() {
        CGameStateMatch* m = match;
        // Filled by position, in the order tClientView declares its fields. Two ints exchanged
        // here would still compile, with each held under the other's name. The first four empty
        // braces stand for lists, inTurn, called and hands, which the loop below fills seat by
        // seat; the last is leaveName.
        tClientView v = {Client::miClientCardID,
                         CGameStateMatch::miCurrentType,
                         CGameStateMatch::miCurrentColor,
                         CGameStateMatch::miPunishNum,
                         m->meCrtTurn,
                         m->meCrtDirection,
                         m->meCrtState,
                         Seat(0)->GetClientState(),
                         m->miMatchThinkTime,
                         m->miForgotCallTime,
                         m->miSbPlaySameTime,
                         m->miDoubtAnimCtrl,
                         m->miFrameDelay,
                         m->miPlayZero,
                         m->miSwitchCardCtrl,
                         m->miLeaveAnimCtrl,
                         CGameStateMatch::miLogTimeCtrl,
                         m->mbCanJump,
                         m->mbClientNotZAX,
                         m->mbClientCanZAX,
                         m->mbPlayedSkip,
                         m->mbPlayedDrawTwo,
                         m->mbPlayedDrawFour,
                         m->mbPaintDoubt,
                         m->mbPaintZAX,
                         {},
                         {},
                         {},
                         {},
                         Cards(m->mpCardManager->mpDrawPile),
                         Cards(m->mpCardManager->mpDiscardPile),
                         {}};
        for (int s = 0; s < 4; s++) {
            CPlayer* p = Player(s);
            v.lists[s] = p->mpCardList;
            v.inTurn[s] = p->mbIsInTurn;
            v.called[s] = p->mbHaveCallZAX;
            v.hands[s] = Cards(p->mpCardList);
        }
        snprintf(v.leaveName, sizeof(v.leaveName), "%s", m->mcLeaveName);
        return v;
    }

    // Hands a message straight to client 0, as its socket would.
    void Deliver(const std::function<void(Message&)>& build, int cut = 0) {
        Message out(true);
        build(out);
        // The header is set once the body is complete and before anything is cut, so a shortened
        // message still starts from the header made for the whole one.
        out.setHeader();
        Message in(false);
        in.setData((const char*)out.data(), out.length() - cut);
        in.setReceived(out.length() - cut);
        Seat(0)->ClientProcessMsg(&in);
    }

    // The card at a draw-pile position of this device's table.
    tMsgCard PileCard(int pos) {
        // Read from the device's own pile, so a draw message built from it agrees with what the
        // client holds. The hand must be dealt first, since match is null before that.
        const CCard* c = match->mpCardManager->mpDrawPile->CardAt(pos);
        return {pos, c->miType, c->miColor};
    }
};

// Rows marked valid must change the view and the others must leave it equal. Where a group has a
// valid row, that row shows that the base message is accepted as it stands, so a bad row is
// dropped for its altered field and not for something wrong in the base.
TEST_F(ClientChecks, MalformedMessagesAreDroppedWhole) {
    using Build = std::function<void(Message&)>;
    struct Row {
        const char* name;
        Build build;
        int cut;             // bytes missing at the end
        bool valid = false;  // the well-formed message each group starts from
    };
    // Starts from seat 0 playing a red 5 from position 0 and handing the turn to seat 1, then lets
    // change alter it. The change is captured by value because the builder runs later, in the
    // loop, when this parameter is gone.
    auto play = [](std::function<void(tPlayResultMsg&)> change) {
        return [change](Message& m) {
            tPlayResultMsg v = {7, 0, 0, 5, R, 0, 1, false, false, false, false, 0, 0, 35, false};
            change(v);
            MSG_BuildPlayResult(m, v);
        };
    };
    // PileCard runs when the builder is called, after that row's deal, and not while the table is
    // being made, when match is still null.
    auto draw = [this](std::function<void(tDrawResultMsg&)> change) {
        return [this, change](Message& m) {
            tDrawResultMsg v = {};
            v.n = 7;
            v.seat = 1;
            v.count = 1;
            v.cards[0] = PileCard(0);
            v.next = 0;
            v.thinkTime = 27;
            change(v);
            MSG_BuildDrawResult(m, v);
        };
    };
    // The pair count is given apart from the moves, so it can disagree with them: the row with 5
    // claims five pairs with only two filled in. At most four moves are copied, and unused entries
    // stay 0.
    auto swap = [](int pairs, int type, std::vector<std::pair<int, int>> moves) {
        return [=](Message& m) {
            tSwapMsg v = {7, pairs, type, {}, {}};
            for (size_t i = 0; i < moves.size() && i < 4; i++) {
                v.from[i] = moves[i].first;
                v.to[i] = moves[i].second;
            }
            MSG_BuildSwap(m, v);
        };
    };
    // With two humans dealt, seats 0 and 1 are taken, 2 and 3 are empty, and 4 and above lie
    // beyond the table. A bad seat in a play goes into both seat fields, so the row does not fail
    // merely because they differ. The penalty of 109 is one more than the 108 cards of the deck.
    const Row table[] = {
        // 1202 play result.
        {"well-formed play", play([](tPlayResultMsg&) {}), 0, true},
        {"play by a seat beyond the table", play([](tPlayResultMsg& v) { v.seat = v.seatAgain = 9; }), 0},
        {"play by an empty seat", play([](tPlayResultMsg& v) { v.seat = v.seatAgain = 3; }), 0},
        {"play whose seat fields differ", play([](tPlayResultMsg& v) { v.seatAgain = 2; }), 0},
        {"play handing the turn beyond the table", play([](tPlayResultMsg& v) { v.next = 200; }), 0},
        {"play of an unknown type", play([](tPlayResultMsg& v) { v.type = 15; }), 0},
        {"wild played with colour 0", play([](tPlayResultMsg& v) { v.type = CCard::eTypeWild, v.color = 0; }), 0},
        {"play of colour 5", play([](tPlayResultMsg& v) { v.color = 5; }), 0},
        {"play with a negative penalty", play([](tPlayResultMsg& v) { v.penalty = -2; }), 0},
        {"play with a penalty beyond the deck", play([](tPlayResultMsg& v) { v.penalty = 109; }), 0},
        {"play in an unknown direction", play([](tPlayResultMsg& v) { v.direction = 3; }), 0},
        {"play with a negative think time", play([](tPlayResultMsg& v) { v.thinkTime = -1; }), 0},
        {"play with an hour of think time", play([](tPlayResultMsg& v) { v.thinkTime = 30 * 3600; }), 0},
        {"play cut short", play([](tPlayResultMsg&) {}), 1},
        // 1204 catch result.
        {"well-formed catch", [](Message& m) { MSG_BuildCatchResult(m, {0, 1}); }, 0, true},
        {"catch by a seat beyond the table", [](Message& m) { MSG_BuildCatchResult(m, {9, 1}); }, 0},
        {"catch of an empty seat", [](Message& m) { MSG_BuildCatchResult(m, {0, 3}); }, 0},
        {"catch cut short", [](Message& m) { MSG_BuildCatchResult(m, {0, 1}); }, 1},
        // 1205 draw result.
        {"well-formed draw", draw([](tDrawResultMsg&) {}), 0, true},
        {"draw by a seat beyond the table", draw([](tDrawResultMsg& v) { v.seat = 9; }), 0},
        {"draw by an empty seat", draw([](tDrawResultMsg& v) { v.seat = 2; }), 0},
        {"draw of an unknown reason", draw([](tDrawResultMsg& v) { v.reason = 6; }), 0},
        {"draw handing the turn beyond the table", draw([](tDrawResultMsg& v) { v.next = 4; }), 0},
        {"draw with a negative think time", draw([](tDrawResultMsg& v) { v.thinkTime = -3; }), 0},
        {"draw of more cards than the message holds",
         [](Message& m) {
             // Written field by field: the message ends right after the 80, so no card data
             // follows it.
             MSG_Begin(m, eSMsgDrawCard);
             m.setInt(7);
             m.setByte(0);
             m.setByte(1);
             m.setByte(80);
         },
         0},
        {"draw with its cards cut short", draw([](tDrawResultMsg&) {}), 6},
        // 1206 call.
        {"well-formed call", [](Message& m) { MSG_BuildCallZAXResult(m, {7, 1, 1, 35}); }, 0, true},
        {"call of a seat beyond the table", [](Message& m) { MSG_BuildCallZAXResult(m, {7, 8, 1, 35}); }, 0},
        {"call of an empty seat", [](Message& m) { MSG_BuildCallZAXResult(m, {7, 2, 1, 35}); }, 0},
        {"call with a negative think time", [](Message& m) { MSG_BuildCallZAXResult(m, {7, 1, 1, -35}); }, 0},
        // 1209 turn change.
        {"well-formed turn change", [](Message& m) { MSG_BuildChangeTurn(m, {7, 1}); }, 0, true},
        {"turn to a seat beyond the table", [](Message& m) { MSG_BuildChangeTurn(m, {7, 4}); }, 0},
        {"turn to an empty seat", [](Message& m) { MSG_BuildChangeTurn(m, {7, 3}); }, 0},
        // 1216 catch window.
        {"catch window of a seat beyond the table", [](Message& m) { MSG_BuildCatchWindow(m, {7, 200}); }, 0},
        // 1217 jump-in.
        {"well-formed jump-in", [](Message& m) { MSG_BuildJumpResult(m, {7, 1, 0, 5, R}); }, 0, true},
        {"jump-in by a seat beyond the table", [](Message& m) { MSG_BuildJumpResult(m, {7, 5, 0, 5, R}); }, 0},
        {"jump-in by an empty seat", [](Message& m) { MSG_BuildJumpResult(m, {7, 2, 0, 5, R}); }, 0},
        {"jump-in of an unknown type", [](Message& m) { MSG_BuildJumpResult(m, {7, 1, 0, 21, R}); }, 0},
        {"jump-in without a colour", [](Message& m) { MSG_BuildJumpResult(m, {7, 1, 0, 5, 0}); }, 0},
        // 2114 hand change.
        {"well-formed seven swap", swap(2, 7, {{0, 1}, {1, 0}}), 0, true},
        {"well-formed zero rotation", swap(2, 0, {{1, 0}, {0, 1}}), 0, true},
        {"hand change of five pairs", swap(5, 0, {{0, 1}, {1, 0}}), 0},
        {"hand change of an unknown card", swap(2, 3, {{0, 1}, {1, 0}}), 0},
        {"seven swap of one pair", swap(1, 7, {{0, 1}}), 0},
        {"hand change giving two hands to one seat", swap(2, 7, {{0, 1}, {1, 1}}), 0},
        {"hand change losing a hand", swap(2, 0, {{0, 1}, {1, 3}}), 0},
        {"hand change from a seat beyond the table", swap(2, 7, {{0, 9}, {9, 0}}), 0},
        {"hand change to an empty seat", swap(2, 7, {{0, 2}, {2, 0}}), 0},
        // Pause, resume, kick and departure.
        {"well-formed pause", [](Message& m) { MSG_BuildPaused(m, {7, 1}); }, 0, true},
        {"well-formed departure", [](Message& m) { MSG_BuildLeave(m, 7, "Guest"); }, 0, true},
        {"pause of a seat beyond the table", [](Message& m) { MSG_BuildPaused(m, {7, 4}); }, 0},
        {"resume of a seat beyond the table", [](Message& m) { MSG_BuildResumed(m, {7, 250}); }, 0},
        {"kick of another seat", [](Message& m) { MSG_BuildKick(m, 1); }, 0},
        {"kick of a seat beyond the table", [](Message& m) { MSG_BuildKick(m, -1); }, 0},
        {"departure with its name cut short", [](Message& m) { MSG_BuildLeave(m, 7, "Guest"); }, 2},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.name);
        // Each row gets a fresh deal, since the valid rows change the table. Stacking, seven-zero
        // and jump-in are on, as the rows include hand swaps and jump-ins.
        Deal({true, true, true, false, false}, 2);
        match->meCrtState = CGameStateMatch::ePlayCards;
        // Taken after meCrtState is forced, or that assignment could itself count as a change.
        tClientView before = View();
        Deliver(row.build, row.cut);
        EXPECT_EQ(View() == before, !row.valid);
        // The next row gets a new room; after the last row, SetUp leaves a fixture for the
        // framework's own TearDown.
        TearDown();
        SetUp();
    }
}

// A drawn card that is not where the server says means the tables differ:
// the client gives the network up and moves nothing.
TEST_F(ClientChecks, DrawnCardNotOnThePileGivesTheNetworkUp) {
    Deal({});
    CardIds hand = Cards(ClientHand(1));
    // The position stays right while type and colour both change. Colour 1 becomes 2, 4 goes back
    // to 1 and a wild's 0 becomes 1; the type becomes 5, or 6 if it was 5. Both stay in range, so
    // what stops the message is the comparison with the pile.
    tMsgCard wrong = PileCard(0);
    wrong.color = wrong.color % 4 + 1;
    wrong.type = wrong.type == 5 ? 6 : 5;
    Deliver([&](Message& m) {
        tDrawResultMsg v = {};
        v.n = 3;
        v.seat = 1;
        v.count = 1;
        v.cards[0] = wrong;
        v.next = 2;
        MSG_BuildDrawResult(m, v);
    });
    EXPECT_EQ(Seat(0)->GetClientState(), Client::JS_NO_NET);
    EXPECT_EQ(match->meCrtState, CGameStateMatch::eOnlineError);
    EXPECT_EQ(Cards(ClientHand(1)), hand);
}

// A played card that does not match its hand position goes on regardless:
// the turn and the pile move on, and a position beyond the hand plays nothing.
TEST_F(ClientChecks, MismatchedPlayGoesOnWithoutTouchingAMissingCard) {
    Deal({});
    int before = ClientHand(1)->GetLength();
    Deliver([](Message& m) {
        // Seat 1 plays from position 40, past the end of its dealt hand, and seat 2 is next. The
        // seats, type and colour are all in range.
        tPlayResultMsg v = {4, 1, 40, 5, R, 1, 2, false, false, false, false, 0, 0, 35, false};
        MSG_BuildPlayResult(m, v);
    });
    EXPECT_EQ(Client::miClientCardID, 4);
    EXPECT_EQ(match->meCrtTurn, eNorth);
    // Type and colour in effect come from the message, as the hand has no card at that position to
    // give them.
    EXPECT_EQ(CGameStateMatch::miCurrentType, 5);
    EXPECT_EQ(CGameStateMatch::miCurrentColor, R);
    EXPECT_EQ(ClientHand(1)->GetLength(), before);
    EXPECT_EQ(Seat(0)->GetClientState(), Client::JS_JOINED_GAME);
}

// Moves of a hand are dropped while the client is not in a hand.
TEST_F(ClientChecks, MovesOutsideAHandAreDropped) {
    Deal({});
    Seat(0)->SetClientInGame(false);
    // Taken after the flag is cleared, so only the two deliveries can make a difference.
    tClientView before = View();
    Deliver([](Message& m) { MSG_BuildChangeTurn(m, {9, 2}); });
    Deliver([](Message& m) { MSG_BuildCallZAXResult(m, {9, 1, 1, 35}); });
    EXPECT_TRUE(View() == before);
    // The same turn change now goes through with only the flag different, which shows that the
    // flag and not the message caused the drop.
    Seat(0)->SetClientInGame(true);
    Deliver([](Message& m) { MSG_BuildChangeTurn(m, {9, 2}); });
    EXPECT_EQ(match->meCrtTurn, eNorth);
    EXPECT_EQ(Client::miClientCardID, 9);
}
