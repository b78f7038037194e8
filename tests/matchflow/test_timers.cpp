// The frame counters of the table: the call window (55), the jump-in window
// (100), the zero rotation (40) and the challenge animation share one tick a
// frame; the frame delay, the seven swap and the computer's decide flag.
#include <functional>

#include "FlowFixture.h"

namespace {
struct Windows {
    int call, jump, zero, challenge;
};

// Frames until each window that was open has closed, running the timer step
// alone for at most 400 frames.
Windows CloseFrames(CGameStateMatch* m) {
    Windows at = {-1, -1, -1, -1};
    for (int frame = 1; frame <= 400; frame++) {
        m->updateTimeCtrl();
        int* marks[4] = {&at.call, &at.jump, &at.zero, &at.challenge};
        const int left[4] = {m->miForgotCallTime, m->miSbPlaySameTime, m->miPlayZero, m->miDoubtAnimCtrl};
        for (int i = 0; i < 4; i++)
            if (*marks[i] < 0 && left[i] == 0)
                *marks[i] = frame;
    }
    return at;
}
}  // namespace

class Timers : public FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        Pile(5, 2);
        for (int s = 0; s < 4; s++)
            Hand(s, {{1, 1}, {2, 2}, {3, 3}});
        GiveTurn(eWest);
    }
};

TEST_F(Timers, WindowsShareOneTick) {
    struct Case {
        const char* what;
        Windows open;
        Windows closed;  // frame of closing, 1 for windows that were never open
    };
    const Case cases[] = {
        {"call alone", {55, 0, 0, 0}, {55, 1, 1, 1}},
        {"jump-in alone", {0, 100, 0, 0}, {1, 100, 1, 1}},
        {"zero rotation alone", {0, 0, 40, 0}, {1, 1, 40, 1}},
        {"call holds the jump-in", {55, 100, 0, 0}, {55, 155, 1, 1}},
        {"call holds the challenge", {55, 0, 0, 36}, {55, 1, 1, 91}},
        {"challenge holds the jump-in", {0, 100, 0, 36}, {1, 136, 1, 36}},
        {"rotation holds the jump-in", {0, 100, 40, 0}, {1, 140, 40, 1}},
        {"rotation drops the call window", {55, 0, 40, 0}, {1, 1, 40, 1}},
        {"call, then challenge, then jump-in", {55, 100, 0, 36}, {55, 191, 1, 91}},
    };
    for (const Case& c : cases) {
        match->miForgotCallTime = c.open.call;
        match->miSbPlaySameTime = c.open.jump;
        match->miPlayZero = c.open.zero;
        match->mbPlayZero = c.open.zero > 0;
        match->miDoubtAnimCtrl = c.open.challenge;
        Windows got = CloseFrames(match);
        EXPECT_EQ(got.call, c.closed.call) << c.what;
        EXPECT_EQ(got.jump, c.closed.jump) << c.what;
        EXPECT_EQ(got.zero, c.closed.zero) << c.what;
        EXPECT_EQ(got.challenge, c.closed.challenge) << c.what;
    }
}

TEST_F(Timers, OnlyTheTableSubStatesCount) {
    const CGameStateMatch::EMatchState idle[] = {CGameStateMatch::eIDLE, CGameStateMatch::eInGameMenu,
                                                 CGameStateMatch::eIGMWaiting, CGameStateMatch::eShowWinLose};
    for (auto state : idle) {
        match->meCrtState = state;
        match->miForgotCallTime = 55;
        match->miLeaveAnimCtrl = 120;
        match->updateTimeCtrl();
        EXPECT_EQ(match->miForgotCallTime, 55) << state;
        EXPECT_EQ(match->miLeaveAnimCtrl, 120) << state;
    }
    match->meCrtState = CGameStateMatch::eDealCards;
    match->updateTimeCtrl();
    EXPECT_EQ(match->miForgotCallTime, 54);
    EXPECT_EQ(match->miLeaveAnimCtrl, 119);
}

// The jump-in chance for the pile card is used up on the window's last frame.
TEST_F(Timers, JumpInWindowEndsTheChance) {
    match->miSbPlaySameTime = 2;
    match->mbSbPlaySame = true;
    match->meSbPlaySame = eNorth;
    match->updateTimeCtrl();
    EXPECT_FALSE(match->mbAlreadyJump);
    EXPECT_TRUE(match->mbSbPlaySame);
    match->updateTimeCtrl();
    EXPECT_TRUE(match->mbAlreadyJump);
    EXPECT_FALSE(match->mbSbPlaySame);
    EXPECT_EQ(match->meSbPlaySame, eNone);
}

// The call window stands still while something else holds the table; its
// last frame then repeats, marking the seat as called every time.
TEST_F(Timers, CallWindowHeldAndItsLastFrame) {
    const std::pair<const char*, std::function<void(bool)>> holds[] = {
        {"think time", [&](bool on) { match->miMatchThinkTime = on ? 9 : 0; }},
        {"action card effect", [&](bool on) { CGameStateMatch::miCardAnimCtrl = on ? 3 : 0; }},
        {"seven swap choice", [&](bool on) { match->miSwitchCardCtrl = on ? 41 : 0; }},
    };
    for (const auto& hold : holds) {
        Seat(eEast)->mbHaveCallZAX = false;
        match->mbClientNotZAX = true;
        match->miClientNotZAX = eEast;
        match->miForgotCallTime = 1;
        hold.second(true);
        match->updateTimeCtrl();
        EXPECT_EQ(match->miForgotCallTime, 1) << hold.first;
        EXPECT_TRUE(Seat(eEast)->mbHaveCallZAX) << hold.first;
        EXPECT_FALSE(match->mbClientNotZAX) << hold.first;
        hold.second(false);
        match->updateTimeCtrl();
        EXPECT_EQ(match->miForgotCallTime, 0) << hold.first;
    }
}

TEST_F(Timers, OwnCallOfferEndsOnlyOnceClosedAndPlayed) {
    match->mbClientCanZAX = true;
    match->miForgotCallTime = 0;
    Seat(eSouth)->mbIsPlayed = false;
    match->updateTimeCtrl();
    EXPECT_TRUE(match->mbClientCanZAX);
    Seat(eSouth)->mbIsPlayed = true;
    match->miForgotCallTime = 3;
    match->updateTimeCtrl();
    EXPECT_TRUE(match->mbClientCanZAX);
    match->miForgotCallTime = 0;
    match->updateTimeCtrl();
    EXPECT_FALSE(match->mbClientCanZAX);
}

TEST_F(Timers, FrameDelayWaitsForTheChallengeAnimation) {
    match->miFrameDelay = 3;
    match->miDoubtAnimCtrl = 2;
    for (int i = 0; i < 2; i++)
        match->updateTimeCtrl();
    EXPECT_EQ(match->miDoubtAnimCtrl, 0);
    EXPECT_EQ(match->miFrameDelay, 3);
    for (int i = 0; i < 3; i++)
        match->updateTimeCtrl();
    EXPECT_EQ(match->miFrameDelay, 0);
}

// A computer seat may show its move only in a frame that nothing holds.
TEST_F(Timers, ComputerDecidesOnlyWhenNothingHolds) {
    CPlayer* west = Seat(eWest);
    const std::pair<const char*, std::function<void()>> holds[] = {
        {"challenge animation", [&] { match->miDoubtAnimCtrl = 5; }},
        {"frame delay", [&] { match->miFrameDelay = 5; }},
    };
    for (const auto& hold : holds) {
        match->miDoubtAnimCtrl = match->miFrameDelay = 0;
        west->mbDecide = false;
        hold.second();
        match->updateTimeCtrl();
        EXPECT_FALSE(west->mbDecide) << hold.first;
    }
    match->miDoubtAnimCtrl = match->miFrameDelay = 0;
    match->updateTimeCtrl();
    EXPECT_TRUE(west->mbDecide);
    GiveTurn(eSouth);
    Seat(eSouth)->mbDecide = false;
    match->updateTimeCtrl();
    EXPECT_FALSE(Seat(eSouth)->mbDecide);
}

// The swap runs 40 frames once a target is set: the hands land at 15, a
// one-card hand counts as called and a pending call window is dropped; the
// later windows stand still meanwhile.
TEST_F(Timers, SevenSwapFlight) {
    Hand(eNorth, {{9, 4}});
    Seat(eNorth)->mbHaveCallZAX = false;
    Seat(eSouth)->mbHaveCallZAX = true;
    match->mbSwitchCard = true;
    match->miSwitchCardCtrl = 40;
    match->miSwitchCardSrc = eSouth;
    match->miSwitchCardDes = eNorth;
    match->miSwitchSelectCount = 3;
    match->miSbPlaySameTime = 50;
    match->miDoubtAnimCtrl = 10;
    match->miFrameDelay = 10;
    match->miForgotCallTime = 0;
    for (int frame = 1; frame <= 25; frame++)
        match->updateTimeCtrl();
    EXPECT_EQ(match->miSwitchCardCtrl, 15);
    match->miForgotCallTime = 30;
    match->mbClientNotZAX = true;
    match->updateTimeCtrl();  // the relay frame
    EXPECT_TRUE(Seat(eNorth)->mbHaveCallZAX);
    EXPECT_FALSE(Seat(eSouth)->mbHaveCallZAX);
    EXPECT_EQ(match->miForgotCallTime, 0);
    EXPECT_EQ(match->miFrameDelay, 0);
    EXPECT_EQ(CPlayer::miCardMoveSpeed, 15);
    EXPECT_EQ(Seat(eNorth)->miProcessTime, 5);
    for (int frame = 0; frame < 2; frame++)
        match->updateTimeCtrl();
    EXPECT_EQ(match->miSwitchCardCtrl, 12);
    EXPECT_EQ(CPlayer::miCardMoveSpeed, 5);
    for (int frame = 0; frame < 12; frame++)
        match->updateTimeCtrl();
    EXPECT_EQ(match->miSwitchCardCtrl, 0);
    EXPECT_FALSE(match->mbSwitchCard);
    EXPECT_EQ(match->miSwitchCardSrc, -1);
    EXPECT_EQ(match->miSwitchCardDes, -1);
    EXPECT_EQ(match->miSwitchSelectCount, 0);
    EXPECT_EQ(match->miSbPlaySameTime, 50);
    EXPECT_EQ(match->miDoubtAnimCtrl, 10);
}

// The first rotation frame lays every hand out again slowly and re-derives
// every seat's call flag from its new hand.
TEST_F(Timers, ZeroRotationFirstFrame) {
    Hand(eWest, {{4, 1}});
    Seat(eWest)->mbHaveCallZAX = false;
    Seat(eNorth)->mbHaveCallZAX = true;
    match->miForgotCallTime = 20;
    CPlayer::mbCantUpdatePos = true;
    match->miPlayZero = 40;
    match->mbPlayZero = true;
    match->updateTimeCtrl();
    EXPECT_EQ(CPlayer::miCardMoveSpeed, 30);
    EXPECT_FALSE(CPlayer::mbCantUpdatePos);
    EXPECT_TRUE(Seat(eWest)->mbHaveCallZAX);
    EXPECT_FALSE(Seat(eNorth)->mbHaveCallZAX);
    EXPECT_EQ(match->miForgotCallTime, 0);
    EXPECT_TRUE(CPlayer::mbForbidStopMotion);
    match->updateTimeCtrl();
    EXPECT_EQ(CPlayer::miCardMoveSpeed, 5);
    Seat(eSouth)->SetLockBright(true, 3, 3);
    for (int i = 0; i < 38; i++)
        match->updateTimeCtrl();
    EXPECT_EQ(match->miPlayZero, 0);
    EXPECT_FALSE(match->mbPlayZero);
    EXPECT_FALSE(Seat(eSouth)->mbLockBright);
    match->updateTimeCtrl();
    EXPECT_FALSE(CPlayer::mbForbidStopMotion);
}
