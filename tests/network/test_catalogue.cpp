// The message catalogue: sizes on the wire, round trips through the typed
// builders and readers, and readers that refuse cut or overlong messages.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "GameMessages.h"

namespace {
// Takes the message by value, so setting the header leaves the caller's copy as built and the same
// message can be wired twice. The bytes are then copied into a message made with false and marked
// as fully received, which gives the typed readers what a real arrival would give them.
Message Wire(Message built) {
    built.setHeader();
    Message in(false);
    in.setData(reinterpret_cast<const char*>(built.data()), built.length());
    in.setReceived(built.length());
    return in;
}

// The same message with its last byte cut off, as a reader would see it.
Message Cut(Message built) {
    // Only the received count drops by one. The bytes and the length in the first byte stay as
    // they were, so a reader has to go by what arrived and not by what the header claims.
    Message in = Wire(built);
    in.setReceived(in.length() - 1);
    return in;
}

// Seats from dealtSeats on keep a count of 0 but are still part of the deal. The positions never
// overlap: seat 0 holds 100 down to 94, seat 1 holds 93 down to 87, and seat 3 ends at 73, well
// clear of the pile card at 40. A card read into the wrong seat or slot therefore shows up as a
// mismatch.
tDealMsg SampleDeal(int dealtSeats) {
    tDealMsg d = {};
    for (int s = 0; s < 4; s++) {
        d.hands[s].seat = s;
        d.hands[s].count = s < dealtSeats ? 7 : 0;
        for (int i = 0; i < d.hands[s].count; i++)
            d.hands[s].cards[i] = {100 - 7 * s - i, i, s + 1};
    }
    d.firstTurn = 0;
    d.pile = {40, 5, 3};
    return d;
}
}  // namespace

// Every size includes the five bytes of the length byte and the four-byte code, which is all that
// 2109 has. A card takes three bytes, so a seat with seven cards adds 21 (80 against 101) and six
// drawn cards add 18 (17 against 35).
TEST(Catalogue, SizesOnTheWire) {
    struct Case {
        const char* what;
        std::function<void(Message&)> build;
        int size;
    };
    // Shared by both 1205 rows through the reference capture. Each row sets its own count when its
    // build runs, so neither depends on the order of the table.
    tDrawResultMsg draw = {};
    const Case cases[] = {
        {"2104 play", [](Message& m) { MSG_BuildPlayCard(m, {9, 0, 3, 12, 2, 0, 0}); }, 15},
        {"1202 play result", [](Message& m) { MSG_BuildPlayResult(m, tPlayResultMsg{}); }, 29},
        {"1201 four seats", [](Message& m) { MSG_BuildDeal(m, SampleDeal(4)); }, 101},
        {"1201 three seats", [](Message& m) { MSG_BuildDeal(m, SampleDeal(3)); }, 80},
        {"1205 no card", [&](Message& m) { draw.count = 0; MSG_BuildDrawResult(m, draw); }, 17},
        {"1205 six cards", [&](Message& m) { draw.count = 6; MSG_BuildDrawResult(m, draw); }, 35},
        {"1204 catch", [](Message& m) { MSG_BuildCatchResult(m, {1, 2}); }, 7},
        {"2109 ready", [](Message& m) { MSG_Begin(m, eCMsgLoadResReady); }, 5},
        {"1215 binding", [](Message& m) { MSG_BuildBind(m, tBindMsg{4, {0, 1, 2, 3}, {0, 1, 2, 3}}); }, 14},
        {"2 keep-alive to a seat", [](Message& m) { MSG_BuildServerKeepAlive(m, "Alexa."); }, 12},
        {"2114 pause", [](Message& m) { MSG_BuildPause(m, {4, 2}); }, 10},
    };
    for (const Case& c : cases) {
        Message m(true);
        c.build(m);
        // Has to follow the build, because the first byte holds the length of the finished
        // message, itself included.
        m.setHeader();
        EXPECT_EQ(m.length(), c.size) << c.what;
        EXPECT_EQ(m.data()[0], c.size) << c.what;
    }
}

TEST(Catalogue, PlayRoundTripsAndMatchesItsByteLayout) {
    // The four flags alternate between true and false, so two neighbours swapped on the wire would
    // be noticed.
    tPlayResultMsg v = {77, 2, 5, 13, 4, 2, 3, true, false, true, false, 8, 2, 45, true};
    Message m(true);
    MSG_BuildPlayResult(m, v);
    Message in = Wire(m);
    const unsigned char* d = in.data();
    // Offset 9 is the first byte after the length (1), the code (4) and the number 77 (4). The
    // penalty at 19 is four bytes wide, which puts the direction at 23; the think time fills 24 to
    // 27, and the hand change flag at 28 is the last of the 29 bytes.
    EXPECT_EQ(d[9], 2);
    EXPECT_EQ(d[13], 2);   // the seat again
    EXPECT_EQ(d[14], 3);   // next
    EXPECT_EQ(d[15], 1);   // skip pending
    EXPECT_EQ(d[19], 8);   // penalty
    EXPECT_EQ(d[23], 2);   // direction
    EXPECT_EQ(d[28], 1);   // hand change follows
    ASSERT_EQ(MSG_ReadCode(in), eSMsgPlayCard);
    tPlayResultMsg r = {};
    ASSERT_TRUE(MSG_ReadPlayResult(in, r));
    // Both lists name the fields in the same order, with flags turned into 0 or 1, so one loop can
    // compare them. The index in a failure counts along this list: field 11 is the penalty.
    const int got[] = {r.n, r.seat, r.index, r.type, r.color, r.seatAgain, r.next, r.skip, r.drawTwo,
                       r.drawFour, r.jump, r.penalty, r.direction, r.thinkTime, r.handChange};
    const int want[] = {v.n, v.seat, v.index, v.type, v.color, v.seatAgain, v.next, v.skip, v.drawTwo,
                        v.drawFour, v.jump, v.penalty, v.direction, v.thinkTime, v.handChange};
    for (size_t i = 0; i < sizeof(got) / sizeof(got[0]); i++)
        EXPECT_EQ(got[i], want[i]) << "field " << i;
}

TEST(Catalogue, DealAndRoomRoundTrip) {
    // Three dealt seats leave the fourth with no cards, so the round trip covers an empty hand
    // too.
    tDealMsg deal = SampleDeal(3);
    Message m(true);
    MSG_BuildDeal(m, deal);
    Message in = Wire(m);
    ASSERT_EQ(MSG_ReadCode(in), eSMsgSendCards);
    tDealMsg back = {};
    ASSERT_TRUE(MSG_ReadDeal(in, back));
    for (int s = 0; s < 4; s++) {
        // Stops the test on a wrong count, since the loop below runs to the count that was sent
        // and would compare cards that were never read.
        ASSERT_EQ(back.hands[s].count, deal.hands[s].count);
        for (int i = 0; i < deal.hands[s].count; i++) {
            EXPECT_EQ(back.hands[s].cards[i].pos, deal.hands[s].cards[i].pos);
            EXPECT_EQ(back.hands[s].cards[i].type, deal.hands[s].cards[i].type);
            EXPECT_EQ(back.hands[s].cards[i].color, deal.hands[s].cards[i].color);
        }
    }
    EXPECT_EQ(back.pile.type, 5);

    tRoomSeatsMsg room = {};
    const char* names[4] = {"Alexa.", "Bo", "", "Dee"};
    for (int s = 0; s < 4; s++) {
        // The icons come out as -1, 2, 5 and 8, so the negative one must keep its sign over the
        // wire.
        room.seats[s] = {s % 2 == 0, {}, s * 3 - 1, s % 3, 0x0100007Fu, s == 0};
        strcpy(room.seats[s].name, names[s]);
    }
    room.rules[0] = room.rules[3] = true;
    Message r(true);
    MSG_BuildRoomSeats(r, room);
    Message rin = Wire(r);
    ASSERT_EQ(MSG_ReadCode(rin), eSMsgPlayerInfo);
    tRoomSeatsMsg rback = {};
    ASSERT_TRUE(MSG_ReadRoomSeats(rin, rback));
    for (int s = 0; s < 4; s++) {
        EXPECT_STREQ(rback.seats[s].name, names[s]);
        EXPECT_EQ(rback.seats[s].icon, s * 3 - 1);
        EXPECT_EQ(rback.seats[s].isServer, s == 0);
    }
    // Rule 1 was left off, so a reader that simply turned every rule on would fail here.
    EXPECT_TRUE(rback.rules[0] && rback.rules[3] && !rback.rules[1]);
}

// Every reader refuses a message that lacks its last byte.
TEST(Catalogue, CutMessagesAreRefused) {
    struct Case {
        const char* what;
        std::function<void(Message&)> build;
        std::function<bool(Message&)> read;
    };
    const Case cases[] = {
        {"2101", [](Message& m) { MSG_BuildRoomInfo(m, tRoomInfoMsg{true, "Al", 3, {1, 1, 0, 0, 0}}); },
         [](Message& m) { tRoomInfoMsg v; return MSG_ReadRoomInfo(m, v); }},
        {"2104", [](Message& m) { MSG_BuildPlayCard(m, {1, 2, 3, 4, 1, 0, 0}); },
         [](Message& m) { tPlayCardMsg v; return MSG_ReadPlayCard(m, v); }},
        {"2107", [](Message& m) { MSG_BuildDrawRequest(m, {1, 0, 1, 0}); },
         [](Message& m) { tDrawRequestMsg v; return MSG_ReadDrawRequest(m, v); }},
        {"2111", [](Message& m) { MSG_BuildSeatType(m, {2, 1}); },
         [](Message& m) { tSeatTypeMsg v; return MSG_ReadSeatType(m, v); }},
        {"1201", [](Message& m) { MSG_BuildDeal(m, SampleDeal(2)); },
         [](Message& m) { tDealMsg v; return MSG_ReadDeal(m, v); }},
        {"1205", [](Message& m) { tDrawResultMsg d = {}; d.count = 2; MSG_BuildDrawResult(m, d); },
         [](Message& m) { tDrawResultMsg v; return MSG_ReadDrawResult(m, v); }},
        {"1207", [](Message& m) { MSG_BuildRoomSeats(m, tRoomSeatsMsg{}); },
         [](Message& m) { tRoomSeatsMsg v; return MSG_ReadRoomSeats(m, v); }},
        {"1214", [](Message& m) { MSG_BuildSeatTypeIcon(m, {1, 1, 4}); },
         [](Message& m) { tSeatTypeIconMsg v; return MSG_ReadSeatTypeIcon(m, v); }},
        {"1215", [](Message& m) { MSG_BuildBind(m, tBindMsg{4, {0, 1, 2, 3}, {0, 2, 1, 3}}); },
         [](Message& m) { tBindMsg v; return MSG_ReadBind(m, v); }},
        {"1221", [](Message& m) { MSG_BuildLeave(m, 3, "Bo"); },
         [](Message& m) { tLeaveMsg v; return MSG_ReadLeave(m, v); }},
        {"2114 hand change", [](Message& m) { MSG_BuildSwap(m, tSwapMsg{5, 2, 7, {0, 2}, {2, 0}}); },
         [](Message& m) { tSwapMsg v; return MSG_ReadSwap(m, v); }},
    };
    for (const Case& c : cases) {
        Message m(true);
        c.build(m);
        // The whole message must be accepted first; otherwise a reader that refuses everything
        // would pass the check on the cut one.
        Message whole = Wire(m);
        // The result is dropped because the call is needed only to move past the code, where the
        // typed readers start.
        MSG_ReadCode(whole);
        EXPECT_TRUE(c.read(whole)) << c.what;
        Message cut = Cut(m);
        MSG_ReadCode(cut);
        EXPECT_FALSE(c.read(cut)) << c.what;
    }
}

TEST(Catalogue, CountsThatCannotBeHeldAreRefused) {
    Message deal(true);
    MSG_Begin(deal, eSMsgSendCards);
    deal.setByte(0);
    deal.setByte(200);  // 200 cards for one seat
    // The filler brings the message to 247 bytes, a length the first byte can still hold. At three
    // bytes a card, 200 cards would need 600.
    for (int i = 0; i < 240; i++)
        deal.setByte(1);
    Message in = Wire(deal);
    MSG_ReadCode(in);
    tDealMsg d;
    EXPECT_FALSE(MSG_ReadDeal(in, d));

    Message swap(true);
    MSG_BuildSwap(swap, tSwapMsg{1, 4, 0, {0, 1, 2, 3}, {1, 2, 3, 0}});
    Message sin = Wire(swap);
    // Byte 9 is the pair count, right after the length, the code and the four-byte number. It is
    // changed after Wire, so the rest of the message still describes four pairs.
    sin.data()[9] = 9;  // nine pairs
    MSG_ReadCode(sin);
    tSwapMsg s;
    EXPECT_FALSE(MSG_ReadSwap(sin, s));
}

// A pause or resume from a guest regaining focus carries the number only.
TEST(Catalogue, PauseWithoutSeatReadsSeatZero) {
    Message m(true);
    MSG_Begin(m, eCMsgResumeGame);
    m.setInt(12);
    Message in = Wire(m);
    MSG_ReadCode(in);
    // Starting from -1 shows that the reader itself writes the 0 for the absent seat.
    tNumberSeatMsg v = {-1, -1};
    ASSERT_TRUE(MSG_ReadNumberOptionalSeat(in, v));
    EXPECT_EQ(v.n, 12);
    EXPECT_EQ(v.seat, 0);
}

TEST(Catalogue, LongRoomNamesReachTheServerWhole) {
    tRoomInfoMsg v = {true, {}, 5, {}};
    // The rest of the name was zeroed above, so the 40 letters are still followed by a terminator.
    memset(v.name, 'q', 40);
    Message m(true);
    MSG_BuildRoomInfo(m, v);
    Message in = Wire(m);
    MSG_ReadCode(in);
    tRoomInfoMsg back;
    // Ends the test on a refusal, because back starts out unset and strlen below relies on the
    // reader having filled in a terminated name.
    ASSERT_TRUE(MSG_ReadRoomInfo(in, back));
    EXPECT_EQ(strlen(back.name), 40u);
    EXPECT_EQ(back.icon, 5);
}
