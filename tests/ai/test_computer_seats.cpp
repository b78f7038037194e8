/*
 * Checks how computer seats are paced and how often they make mistakes. Each seat has ten
 * countdown timers: a turn change raises the first three to at least 35, 20 and 30, and the server
 * lowers them while the hand is played. The seat on turn acts once its timers have run out, and
 * the third timer reaching 1 sets off a try at catching a missed call. The tests work on the
 * timers directly, pump whole frames, or call the server's seat steps many times over to measure a
 * rate.
 */
#include "SeatFixture.h"

#include "Server.h"

#include <vector>

namespace {

// ---- Countdowns of one seat ------------------------------------------------------

std::vector<int> Timers(const PLAYER_SLOT& s) { return std::vector<int>(s.miAItime, s.miAItime + 10); }

struct CountdownCase {
    const char* name;
    std::vector<int> before;
    // A plain function pointer, so the lambdas in the table must not capture anything.
    void (*op)(PLAYER_SLOT&);
    std::vector<int> after;
};

TEST(CountdownTest, Operations) {
    const CountdownCase cases[] = {
        {"refresh raises the first three to their minimums", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         [](PLAYER_SLOT& s) { s.RefreshAItime(); }, {35, 20, 30, 0, 0, 0, 0, 0, 0, 0}},
        {"refresh keeps a longer wait", {119, 3, 31, 5, 0, 0, 0, 0, 0, 0},
         [](PLAYER_SLOT& s) { s.RefreshAItime(); }, {119, 20, 31, 5, 0, 0, 0, 0, 0, 0}},
        {"countdown stops at zero", {2, 1, 0, 0, 0, 0, 0, 0, 0, 9},
         [](PLAYER_SLOT& s) { s.DecreaseAItime(); }, {1, 0, 0, 0, 0, 0, 0, 0, 0, 8}},
        {"adding to one timer", {1, 1, 1, 0, 0, 0, 0, 0, 0, 0},
         [](PLAYER_SLOT& s) { s.InceaseAItime(0, 84); }, {85, 1, 1, 0, 0, 0, 0, 0, 0, 0}},
        {"adding to all ten", {1, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         [](PLAYER_SLOT& s) { s.InceaseAItime(-1, 2); }, {3, 2, 2, 2, 2, 2, 2, 2, 2, 2}},
        {"cleaning", {35, 20, 30, 1, 0, 0, 0, 0, 0, 4}, [](PLAYER_SLOT& s) { s.CleanAItime(); },
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const CountdownCase& c : cases) {
        SCOPED_TRACE(c.name);
        PLAYER_SLOT s = {};
        std::copy(c.before.begin(), c.before.end(), s.miAItime);
        c.op(s);
        EXPECT_EQ(Timers(s), c.after);
    }
}

TEST(CountdownTest, ActiveAndTriggered) {
    PLAYER_SLOT s = {};
    // -1 asks about all ten timers together: one timer still at 1 is enough to make ActiveTime(-1)
    // false, and TriggerTime(-1, 1) needs every timer at 1.
    EXPECT_TRUE(s.ActiveTime(-1));
    s.miAItime[9] = 1;
    EXPECT_FALSE(s.ActiveTime(-1)) << "every timer must have run out";
    EXPECT_TRUE(s.ActiveTime(0));
    EXPECT_TRUE(s.TriggerTime(9, 1));
    EXPECT_FALSE(s.TriggerTime(-1, 1));
    std::fill(s.miAItime, s.miAItime + 10, 1);
    EXPECT_TRUE(s.TriggerTime(-1, 1));
    EXPECT_FALSE(s.TriggerTime(10, 1)) << "no such timer";
}

// ---- Countdowns on the server ---------------------------------------------------------

TEST_F(SeatTest, ServerFormsReachOneSeatOrAll) {
    StartQuickMatch();
    // Starting the match may leave waits behind; from 0 the sums below are exact.
    for (PLAYER_SLOT& s : server->_player_slot)
        s.CleanAItime();
    server->InceaseAItime(2, 0, 7);
    server->InceaseAItime(-1, 1, 3);
    EXPECT_EQ(server->GetAITime(2, 0), 7);
    EXPECT_EQ(server->GetAITime(1, 0), 0);
    for (int seat = 0; seat < 4; seat++)
        EXPECT_EQ(server->GetAITime(seat, 1), 3) << seat;
    server->DecreaseAItime(2);
    EXPECT_EQ(server->GetAITime(2, 0), 6);
    EXPECT_EQ(server->GetAITime(3, 1), 3);
    server->RefreshAItime(1);
    EXPECT_EQ(server->GetAITime(1, 0), 35);
    EXPECT_EQ(server->GetAITime(3, 0), 0);
    // Seat 4 and timer 10 lie just past the last valid ones; the getter must answer 0 for them.
    EXPECT_EQ(server->GetAITime(4, 0), 0);
    EXPECT_EQ(server->GetAITime(0, 10), 0);
}

TEST_F(SeatTest, EveryTurnChangeRaisesEverySeat) {
    StartQuickMatch();
    for (PLAYER_SLOT& s : server->_player_slot)
        s.CleanAItime();
    // A wait above the minimum shows that the turn change raises timers instead of setting them:
    // 100 must survive where the other seats get 35.
    server->_player_slot[2].miAItime[0] = 100;
    Server::SetServerTurn(1);
    for (int seat = 0; seat < 4; seat++) {
        EXPECT_EQ(server->GetAITime(seat, 0), seat == 2 ? 100 : 35) << seat;
        EXPECT_EQ(server->GetAITime(seat, 1), 20) << seat;
        EXPECT_EQ(server->GetAITime(seat, 2), 30) << seat;
    }
}

struct RunCase {
    const char* name;
    Server::EServerState state;
    bool gameOver;
    int playZero, switchCard;
    bool counts;
};

// One update takes a timer from 50 to 49 in the first case only. Each later case changes a single
// condition from the first, so that condition alone must stop the countdown.
TEST_F(SeatTest, CountdownsRunOnlyWhileTheHandIsPlayed) {
    StartQuickMatch();
    const RunCase cases[] = {
        {"in play", Server::eServerPlay, false, 0, 0, true},
        {"paused", Server::eServerIGM, false, 0, 0, false},
        {"hand over", Server::eServerPlay, true, 0, 0, false},
        {"hands passing after a 0", Server::eServerPlay, false, 3, 0, false},
        {"hands swapped after a 7", Server::eServerPlay, false, 0, 41, false},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.name);
        server->meServerState = c.state;
        server->mbGameOver = c.gameOver;
        match->miPlayZero = c.playZero;
        match->miSwitchCardCtrl = c.switchCard;
        for (PLAYER_SLOT& s : server->_player_slot)
            std::fill(s.miAItime, s.miAItime + 10, 50);
        server->UpdateAICountdowns();
        for (int seat = 0; seat < 4; seat++)
            EXPECT_EQ(server->GetAITime(seat, 5), c.counts ? 49 : 50) << seat;
    }
    // The last case leaves the swap counter at 41, which would go on holding the countdowns.
    match->miPlayZero = match->miSwitchCardCtrl = 0;
    server->meServerState = Server::eServerPlay;
    server->mbGameOver = false;
}

// ---- Pace of a computer seat ---------------------------------------------------------------

// The seat acts on the frame its timers have all run out: the first step of
// the new turn raises them again, so 35 frames pass in full.
TEST_F(SeatTest, SeatOnTurnWaitsOutTheTurnCountdown) {
    StartQuickMatch();
    // A leftover wait longer than 35 would be kept by the turn change and delay the seat beyond
    // the frames counted here.
    for (PLAYER_SLOT& s : server->_player_slot)
        s.CleanAItime();
    Server::SetServerTurn(1);
    // Lit once and then pumped without lighting: LightTurn clears the played mark of seats off
    // turn, which could wipe the mark this test looks for.
    CPlayer* west = LightTurn();
    for (int frame = 1; frame <= 35; frame++) {
        Pump();
        ASSERT_FALSE(west->mbIsPlayed) << "acted on frame " << frame;
    }
    Pump();
    EXPECT_TRUE(west->mbIsPlayed);
}

// ---- Catching a missed call ----------------------------------------------------------------------

// The human at seat 0 reached one card without calling. Every seat's catch
// timer reaches 1 on frame 29 after the turn change; seat 3 makes the only try.
TEST_F(SeatTest, MissedCallGetsOneCatchTryWhenTheCatchTimerReachesOne) {
    StartQuickMatch();
    Shrink(0, 1);
    UseScripted({99, 0}, 99);  // seat 3 misses; a second try would catch
    server->mbCanCatchZAX = true;
    server->miSbNotCallZAX = 0;
    Server::SetServerTurn(0);
    // The catch timer is the third one, raised to 30 by the turn change. It takes 29 countdowns to
    // get from 30 to 1, so after 28 frames the window must still be open.
    Pump(28);
    EXPECT_TRUE(server->mbCanCatchZAX) << "tried too early";
    Pump();
    EXPECT_FALSE(server->mbCanCatchZAX);
    // With the window shut, no seat may try again; a successful second try would add two cards and
    // leave the hand at three.
    Pump(30);
    EXPECT_EQ(ServerHand(0)->GetLength(), 1) << "caught";
}

TEST_F(SeatTest, SharedDeviceSeatsNeverCatch) {
    StartQuickMatch();
    server->meGameMode = CGame::eMultiPlayerMode;
    Shrink(0, 1);
    // With every draw at 0 a try would succeed, and the 40 frames pumped below include frame 29,
    // when a quick match makes its try. An open window and a single card therefore mean that no
    // try was made.
    UseScripted({}, 0);
    server->mbCanCatchZAX = true;
    server->miSbNotCallZAX = 0;
    Server::SetServerTurn(0);
    Pump(40);
    EXPECT_TRUE(server->mbCanCatchZAX);
    EXPECT_EQ(ServerHand(0)->GetLength(), 1) << "caught";
}

TEST_F(SeatTest, CatchSucceedsSixtyTimesInAHundred) {
    StartQuickMatch();
    const int N = 2000;
    int caught = 0;
    for (int i = 0; i < N; i++) {
        // Back to one card, since a catch in the previous round added two.
        Shrink(0, 1);
        server->mbCanCatchZAX = true;
        server->miSbNotCallZAX = 0;
        // Puts the catch timer straight at its trigger value, so that the single updateAI call
        // makes one try without pumping 29 frames.
        server->_player_slot[3].miAItime[2] = 1;
        server->updateAI(3);
        ASSERT_FALSE(server->mbCanCatchZAX);
        // A catch the server applied gives the late seat two cards.
        int penalty = ServerHand(0)->GetLength() - 1;
        ASSERT_TRUE(penalty == 0 || penalty == 2) << penalty;
        caught += penalty == 2 ? 1 : 0;
    }
    // The margin is N / 25 = 80 around 1200, or four percentage points. The standard deviation of
    // 2000 draws at 60 percent is about 22, so chance alone rarely leaves this range.
    EXPECT_NEAR(caught, N * 60 / 100, N / 25);
}

// ---- Forgetting the call ---------------------------------------------------------------------------

// A seat that plays its second-to-last card forgets the call by its level.
// The play itself is refused here (the seat is not on turn), so every try
// starts from the same table.
TEST_F(SeatTest, ForgettingTheCallFollowsTheLevel) {
    StartQuickMatch();
    CPlayer* west = Player(1);
    // Two cards left make the next play the second-to-last one, the moment at which a call is due.
    while (west->mpCardList->GetLength() > 2)
        west->mpCardList->RemoveAt(0);
    const int N = 2000;
    for (int level : {1, 2, 3}) {
        SCOPED_TRACE(level);
        west->meAI = static_cast<CGameState::EMatchDifficulty>(level);
        int forgot = 0;
        for (int i = 0; i < N; i++) {
            // Each try starts with the window shut, no late seat and no call made, so that what is
            // counted below comes from this AIplay alone.
            server->mbCanCatchZAX = false;
            server->miSbNotCallZAX = -1;
            west->mbHaveCallZAX = false;
            west->miChooseToPlay = 0;
            server->AIplay(1, false);
            // The conditional covers the whole && expression: a try counts only if the window
            // opened and names seat 1.
            forgot += server->mbCanCatchZAX && server->miSbNotCallZAX == 1 ? 1 : 0;
        }
        // Indexed by level, so entry 0 is not used. Level 1 expects 1000 of 2000 and level 2
        // expects 400, each within 80; level 3 must never forget, so it is compared exactly.
        const int percent[4] = {0, 50, 20, 0};
        if (level == 3) {
            EXPECT_EQ(forgot, 0);
        } else {
            EXPECT_NEAR(forgot, N * percent[level] / 100, N / 25);
        }
    }
    west->miChooseToPlay = -1;
}

}  // namespace
