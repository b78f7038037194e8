// The device player's turn: answering a wild draw four, taking or stacking a
// draw two, the draw offer, the online time-out's automatic move, the seven's
// target, and the out-of-turn jump-in and missed-call report.
#include <string>

#include "CTouchScreen.h"
#include "FlowFixture.h"

namespace {
const int kChallenge = 217, kAccept = 218, kDraw = 220, kJumpIn = 345;
}

class HumanTurn : public FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        for (int s = 1; s < 4; s++)
            Hand(s, {{1, 1}, {2, 2}, {3, 3}});
        GiveTurn(eSouth);
    }
    CPlayer* South() { return Seat(eSouth); }
    // West, north and east hold that many cards (a seven's target is the
    // smallest hand).
    void OpponentSizes(int west, int north, int east) {
        const int sizes[3] = {west, north, east};
        for (int s = 0; s < 3; s++) {
            CardVec h;
            for (int i = 0; i < sizes[s]; i++)
                h.push_back({i, 1});
            Hand(s + 1, h);
        }
    }
    int IndexOf(int type, int color) {
        int at = -1;
        EXPECT_TRUE(South()->mpCardList->Search(type, color, at));
        return at;
    }
    // The frame's decision step, with the cards lit as the play step lights them.
    void Decide() {
        South()->UpdateBright(CGameStateMatch::miCurrentType, CGameStateMatch::miCurrentColor,
                              CGameStateMatch::miLastEffectiveColor);
        match->playHum();
    }
    void DrawTwoAgainstSouth(int penalty) {
        Pile(12, 3);
        CGameStateMatch::miPunishNum = penalty;
        match->mbPlayedDrawTwo = true;
    }
    void DrawFourAgainstSouth() {
        Pile(14, 2);
        CGameStateMatch::miPunishNum = 4;
        match->mbPlayedDrawFour = true;
        match->mbHaveUsePlayedDrawFour = false;
    }
    void Online(int timer) {
        mGame.meGameMode = CGame::eMultiPlayer_Online;
        match->miPlayCardTimer = timer;
    }
};

TEST_F(HumanTurn, DrawTwoIsStackedOrTakenAtOnce) {
    struct Case {
        const char* what;
        bool stacking, holdsDrawTwo, someoneOut;
        bool takes;
    };
    const Case cases[] = {
        {"stacking off", false, true, false, true},
        {"stacking on, holds one", true, true, false, false},
        {"stacking on, a seat went out", true, true, true, true},
        {"stacking on, holds none", true, false, false, true},
    };
    for (const Case& c : cases) {
        client0->sent.clear();
        mGame.roomRules[0] = c.stacking;
        Seat(eWest)->mbIsLastWinner = c.someoneOut;
        Hand(eSouth, c.holdsDrawTwo ? CardVec{{12, 1}, {5, 2}} : CardVec{{5, 3}, {6, 2}});
        DrawTwoAgainstSouth(4);
        Decide();
        if (!c.takes) {
            EXPECT_TRUE(client0->sent.empty()) << c.what;
            EXPECT_EQ(CGameStateMatch::miPunishNum, 4) << c.what;
            continue;
        }
        tDrawRequestMsg d = LastDraw();
        EXPECT_EQ(d.n, 7) << c.what;
        EXPECT_EQ(d.seat, 0) << c.what;
        EXPECT_EQ(d.count, 4) << c.what;
        EXPECT_EQ(d.reason, eReasonPlayerRequestDrawTwo) << c.what;
        EXPECT_EQ(CGameStateMatch::miPunishNum, 0) << c.what;
    }
}

TEST_F(HumanTurn, WildDrawFourIsAnsweredOnce) {
    struct Case {
        const char* what;
        bool playerOut;
        int button;
        bool timeUp;
        int code;  // 0: nothing sent
    };
    const Case cases[] = {
        {"its player went out", true, -1, false, eCMsgDrawCard},
        {"accept", false, kAccept, false, eCMsgDrawCard},
        {"online time-out", false, -1, true, eCMsgDrawCard},
        {"challenge", false, kChallenge, false, eCMsgChallDrawFour},
        {"no answer yet", false, -1, false, 0},
    };
    for (const Case& c : cases) {
        client0->sent.clear();
        NoTouch();
        mGame.meGameMode = CGame::eQuickPlay;
        match->miPlayCardTimer = 25;
        if (c.timeUp)
            Online(0);
        Hand(eSouth, {{3, 2}, {9, 4}});
        Hand(eEast, c.playerOut ? CardVec{} : CardVec{{1, 1}});
        DrawFourAgainstSouth();
        if (c.button >= 0)
            Lift(c.button);
        Decide();
        if (c.code == 0) {
            EXPECT_TRUE(client0->sent.empty()) << c.what;
            EXPECT_FALSE(match->mbHaveUsePlayedDrawFour) << c.what;
            EXPECT_TRUE(match->mbCanPaintChall) << c.what;
            continue;
        }
        ASSERT_EQ(Codes(), std::vector<int>{c.code}) << c.what;
        EXPECT_TRUE(match->mbHaveUsePlayedDrawFour) << c.what;
        EXPECT_FALSE(match->mbCanPaintChall) << c.what;
        if (c.code == eCMsgDrawCard) {
            tDrawRequestMsg d = LastDraw();
            EXPECT_EQ(d.count, 4) << c.what;
            EXPECT_EQ(d.reason, eReasonPlayerRequestDrawFour) << c.what;
        } else {
            tSeatPairMsg v = LastAs(eCMsgChallDrawFour, MSG_ReadSeatPair);
            EXPECT_EQ(v.first, 0) << "challenger";
            EXPECT_EQ(v.second, 3) << "the seat before south";
        }
        // Answered: nothing more goes out while the result is on its way.
        client0->sent.clear();
        Decide();
        EXPECT_TRUE(client0->sent.empty()) << c.what;
    }
}

// On a shared device the challenge goes through client 0, the accept through
// the challenger's own client.
TEST_F(HumanTurn, SharedDeviceChannels) {
    mGame.meGameMode = CGame::eMultiPlayerMode;
    RecordingClient* own = new RecordingClient();
    Client::pClient[2] = own;
    Hand(eNorth, {{3, 2}});
    Seat(eNorth)->mePlayerType = CPlayer::eHumanPlayer;
    Seat(eNorth)->meDisplayLocation = eSouth;
    South()->meDisplayLocation = eNorth;
    GiveTurn(eNorth);
    DrawFourAgainstSouth();
    Lift(kChallenge);
    Seat(eNorth)->UpdateBright(14, 2, 2);
    match->playHum();
    EXPECT_EQ(Codes(), std::vector<int>{eCMsgChallDrawFour});
    EXPECT_TRUE(own->sent.empty());
    client0->sent.clear();
    DrawFourAgainstSouth();
    NoTouch();
    Lift(kAccept);
    match->playHum();
    EXPECT_TRUE(client0->sent.empty());
    ASSERT_EQ(own->sent.size(), 1u);
    int code = 0;
    Message m = ReadBack(own->sent[0], &code);
    tDrawRequestMsg d = {};
    ASSERT_TRUE(MSG_ReadDrawRequest(m, d));
    EXPECT_EQ(code, eCMsgDrawCard);
    EXPECT_EQ(d.seat, 2);
}

TEST_F(HumanTurn, DrawOffer) {
    struct Case {
        const char* what;
        CGame::EGameMode mode;
        bool forcedPlay;
        CardVec hand;
        bool drawnThisTurn, calledAtTwo;
        bool offered;
    };
    const Case cases[] = {
        {"nothing playable", CGame::eQuickPlay, false, {{1, 1}, {9, 4}}, false, false, true},
        {"a card follows", CGame::eQuickPlay, false, {{5, 1}, {9, 4}}, false, false, false},
        {"LAN, only a wild follows", CGame::eMultiPlayer_Wifi, false, {{13, 0}, {9, 4}}, false, false, true},
        {"LAN with forced play", CGame::eMultiPlayer_Wifi, true, {{13, 0}, {9, 4}}, false, false, false},
        {"LAN, called at two", CGame::eMultiPlayer_Wifi, false, {{13, 0}, {9, 4}}, false, true, false},
        {"quick play, only a wild", CGame::eQuickPlay, false, {{13, 0}, {9, 4}}, false, false, false},
        {"drawn this turn", CGame::eQuickPlay, false, {{1, 1}, {9, 4}}, true, false, false},
    };
    for (const Case& c : cases) {
        client0->sent.clear();
        mGame.meGameMode = c.mode;
        mGame.roomRules[4] = c.forcedPlay;
        Pile(5, 3);
        Hand(eSouth, c.hand);
        South()->mbHaveAvoidForcePlay = c.drawnThisTurn;
        South()->mbHaveZAXWhenGet2 = c.calledAtTwo;
        Decide();
        EXPECT_EQ(match->mbCanPaintDraw, c.offered) << c.what;
        EXPECT_TRUE(client0->sent.empty()) << c.what;
    }
}

// What the turn step says of the go, for a driver from outside: the card to
// press, then the press as it goes (held, then armed over the table), the
// colour only once the wheel has opened, and the one-card call before the
// card while it is due and not yet pressed.
TEST_F(HumanTurn, SaysTheGoAsThePressGoes) {
    struct Case {
        const char* what;
        bool open, attached, armed;
        int wheel;
        bool callDue, called;
        const char* said;  // a prefix, %d the playable card
    };
    const Case cases[] = {
        {"at rest", false, false, false, 0, false, false, "hand: playable %d at "},
        {"hand open, nothing held", true, false, false, 0, false, false, "hand: playable %d at "},
        {"card held", true, true, false, 0, false, false, "hand: holding %d"},
        {"card over the table", true, true, true, 0, false, false, "hand: armed %d"},
        {"wheel opening", true, true, false, 20, false, false, ""},
        {"wheel open", true, true, false, 16, false, false, "hand: colour"},
        {"call due", false, false, false, 0, true, false, "hand: call"},
        {"call pressed", false, false, false, 0, true, true, "hand: playable %d at "},
    };
    for (const Case& c : cases) {
        Pile(5, 3);
        Hand(eSouth, {{9, 4}, {5, 1}});
        int five = IndexOf(5, 1);
        South()->miCardSelect = five;
        South()->miChooseToPlay = c.wheel ? five : -1;
        South()->mbHaveZAXWhenGet2 = c.called;
        mGame.mbSelectBigCard = c.open;
        mGame.mbMoveCardsToPlay = c.armed;
        match->mbAttachCard = c.attached;
        match->miColorSelectCtrl = c.wheel;
        match->mbClientCanZAX = c.callDue;
        match->mcHandReport[0] = 0;
        Decide();
        char said[48];
        snprintf(said, sizeof(said), c.said, five);
        EXPECT_EQ(std::string(match->mcHandReport).rfind(said, 0), 0u) << c.what << ": " << match->mcHandReport;
        if (!said[0]) {
            EXPECT_STREQ(match->mcHandReport, "") << c.what;
        }
    }
}

// While hands pass after a 0 or a 7 nothing is said; once they have landed
// the go is said anew, from the hand that came.
TEST_F(HumanTurn, SaysNothingWhileHandsPass) {
    struct Case {
        const char* what;
        int swap, zero;
        const char* said;
    };
    const Case cases[] = {
        {"seven's swap shown", 30, 0, ""},
        {"seven's hands landing", 5, 0, ""},
        {"zero's hands passing", 0, 20, ""},
        {"landed", 0, 0, "hand: draw"},
    };
    Pile(5, 3);
    Hand(eSouth, {{9, 4}, {2, 1}});
    match->mcHandReport[0] = 0;
    for (const Case& c : cases) {
        match->miSwitchCardCtrl = c.swap;
        match->miPlayZero = c.zero;
        Decide();
        EXPECT_STREQ(match->mcHandReport, c.said) << c.what;
    }
}

TEST_F(HumanTurn, DrawButtonDrawsOneAndKeepsTheTurn) {
    Pile(5, 3);
    Hand(eSouth, {{1, 1}, {9, 4}});
    match->miColorSelectCtrl = 20;
    Lift(kDraw);
    Decide();
    EXPECT_EQ(Codes(), std::vector<int>{eCMsgDrawCard});
    tDrawRequestMsg d = LastDraw();
    EXPECT_EQ(d.count, 1);
    EXPECT_EQ(d.reason, eReasonPlayerRequestDraw);
    EXPECT_TRUE(South()->mbHaveAvoidForcePlay);
    EXPECT_TRUE(South()->mbIsInTurn);
    EXPECT_EQ(match->miColorSelectCtrl, 0);
    EXPECT_FALSE(match->mbCanPaintDraw);
}

// The turn step runs every frame the table is still, and the server's answer
// takes frames to come: a chosen card goes out once, and a second release of
// it meanwhile (a second double tap) sends nothing. The next turn's choice
// goes out again.
TEST_F(HumanTurn, ChosenCardIsSentOnce) {
    Pile(5, 3);
    Hand(eSouth, {{5, 1}, {9, 4}});
    auto release = [this]() {
        South()->miCardSelect = 0;
        mGame.mbMoveCardsToPlay = true;
        NoTouch();
        match->HandleMatch();
    };
    Decide();  // lights the cards; nothing is chosen yet
    release();
    Decide();
    Decide();
    release();
    Decide();
    EXPECT_EQ(Codes(), std::vector<int>{eCMsgPlayCard});
    GiveTurn(eSouth);
    South()->mbDecide = false;
    South()->miChooseToPlay = -1;
    Decide();
    release();
    Decide();
    EXPECT_EQ(Codes(), (std::vector<int>{eCMsgPlayCard, eCMsgPlayCard}));
}

// Out of time online: a card that follows by colour (action cards first) or
// by type is played; otherwise one card is drawn and the turn passed with the
// next action number, in the same frame; when this turn's draw was made (it
// kept the turn), the turn is passed with the number as it is.
TEST_F(HumanTurn, TimeOutMovesForThePlayer) {
    struct Case {
        const char* what;
        int pileType, pileColor;
        CardVec hand;
        bool drawn;
        int plays;  // hand index, -1 for draw and pass, -2 for the pass alone
    };
    const Case cases[] = {
        {"colour, action card first", 5, 3, {{9, 1}, {2, 3}, {11, 3}, {5, 4}}, false, 2},
        {"same type in another colour", 5, 3, {{9, 1}, {5, 4}}, false, 1},
        {"only a wild follows", 5, 3, {{9, 1}, {13, 0}}, false, -1},
        {"wild in play", 13, 2, {{4, 2}, {13, 0}}, false, -1},
        {"drawn a card that follows", 5, 3, {{9, 1}, {7, 3}}, true, 1},
        {"drawn a wild", 5, 3, {{9, 1}, {13, 0}}, true, -2},
    };
    for (const Case& c : cases) {
        client0->sent.clear();
        Online(0);
        GiveTurn(eSouth);
        Pile(c.pileType, c.pileColor);
        Hand(eSouth, c.hand);
        South()->mbDecide = false;
        South()->mbHaveAvoidForcePlay = c.drawn;
        South()->miChooseToPlay = -1;
        Decide();
        if (c.plays >= 0) {
            ASSERT_EQ(Codes(), std::vector<int>{eCMsgPlayCard}) << c.what;
            tPlayCardMsg p = LastPlay();
            EXPECT_EQ(p.index, c.plays) << c.what;
            EXPECT_EQ(p.n, 7) << c.what;
            continue;
        }
        bool drawAndPass = c.plays == -1;
        const std::vector<int> sent =
            drawAndPass ? std::vector<int>{eCMsgDrawCard, eCMsgPassTurn} : std::vector<int>{eCMsgPassTurn};
        ASSERT_EQ(Codes(), sent) << c.what;
        if (drawAndPass) {
            EXPECT_EQ(LastDraw().count, 1) << c.what;
        }
        tNumberSeatMsg pass = LastAs(eCMsgPassTurn, MSG_ReadNumberSeat);
        EXPECT_EQ(pass.n, drawAndPass ? 8 : 7) << c.what;
        EXPECT_EQ(pass.seat, 0) << c.what;
        EXPECT_FALSE(South()->mbIsInTurn) << c.what;
    }
}

// Owing a draw two with stacking on, the automatic move may only stack: any
// other card would leave the owed cards undrawn.
TEST_F(HumanTurn, TimeOutOwingADrawTwoOnlyStacks) {
    Online(0);
    mGame.roomRules[0] = true;
    Hand(eSouth, {{3, 3}, {12, 1}, {9, 3}});
    DrawTwoAgainstSouth(2);
    Decide();
    ASSERT_EQ(Codes(), std::vector<int>{eCMsgPlayCard});
    tPlayCardMsg p = LastPlay();
    EXPECT_EQ(South()->mpCardList->CardAt(p.index)->miType, 12);
    EXPECT_EQ(p.type, 12);
    EXPECT_EQ(CGameStateMatch::miPunishNum, 2);
}

TEST_F(HumanTurn, TimerNeverRunsOutOffline) {
    Pile(5, 3);
    Hand(eSouth, {{1, 1}, {9, 4}});
    for (int frame = 0; frame < 2000; frame++)
        match->updateMoveCtrl();
    EXPECT_EQ(match->miPlayCardTimer, 25);
    Online(25);
    int frames = 0;
    while (match->miPlayCardTimer > 0 && frames < 2000) {
        match->updateMoveCtrl();
        match->miFrameCounter++;
        frames++;
    }
    EXPECT_EQ(match->miPlayCardTimer, 0);
    EXPECT_GE(frames, 24 * 30 + 1);
    EXPECT_LE(frames, 25 * 30 + 1);
}

TEST_F(HumanTurn, SevenUnderSevenZeroWaitsForItsTarget) {
    mGame.roomRules[1] = true;
    Pile(7, 3);
    struct Case {
        CardVec hand;
        bool needsTarget;
    };
    const Case cases[] = {{{{7, 2}, {3, 1}}, true}, {{{7, 2}}, false}};
    for (const Case& c : cases) {
        client0->sent.clear();
        match->miSwitchCardCtrl = match->miSwitchSelectCount = 0;
        match->miSwitchCardSrc = match->miSwitchCardDes = -1;
        match->mbSwitchCard = false;
        Hand(eSouth, c.hand);
        South()->miChooseToPlay = IndexOf(7, 2);
        South()->mbDecide = true;
        match->mbCanSendPlayCard = true;  // as a release makes the choice
        Decide();
        if (c.needsTarget) {
            EXPECT_TRUE(client0->sent.empty());
            EXPECT_TRUE(match->mbSwitchCard);
            EXPECT_EQ(match->miSwitchCardCtrl, 41);
            EXPECT_EQ(match->miSwitchCardSrc, 0);
            EXPECT_EQ(match->miSwitchSelectCount, 1);
            // The target chosen on the table lets the play go with it.
            match->miSwitchCardDes = eNorth;
            match->miSwitchCardCtrl = 40;
            Decide();
            EXPECT_EQ(LastPlay().target, eNorth);
        } else {
            EXPECT_EQ(Codes(), std::vector<int>{eCMsgPlayCard});
        }
    }
}

// The seven's target is said like any other go, once the choice takes taps:
// the place of the seat the time-out would take, which a tap there chooses.
TEST_F(HumanTurn, SevenSaysItsTargetOnceTheChoiceIsOpen) {
    mGame.roomRules[1] = true;
    Pile(7, 3);
    struct Case {
        const char* what;
        int frames;  // of the choice shown
        int west, north, east;
        int target;  // -1: nothing said
    };
    const Case cases[] = {
        {"just opened", 1, 3, 2, 3, -1},
        {"still coming in", 14, 3, 2, 3, -1},
        {"open", 15, 3, 2, 3, eNorth},
        {"open, east smallest", 40, 4, 3, 1, eEast},
    };
    for (const Case& c : cases) {
        OpponentSizes(c.west, c.north, c.east);
        match->miSwitchCardCtrl = match->miSwitchSelectCount = 0;
        match->miSwitchCardSrc = match->miSwitchCardDes = -1;
        match->mbSwitchCard = false;
        Hand(eSouth, {{7, 2}, {3, 1}});
        South()->miChooseToPlay = IndexOf(7, 2);
        South()->mbDecide = true;
        match->mbCanSendPlayCard = true;
        Decide();
        ASSERT_EQ(match->miSwitchCardCtrl, 41) << c.what;
        match->miSwitchSelectCount = c.frames;
        Decide();
        char said[48] = "";
        if (c.target >= 0) {
            int bn = 235 + Seat(c.target)->meDisplayLocation;
            snprintf(said, sizeof(said), "hand: target at %d,%d", BN_Left(bn), BN_Top(bn));
        }
        EXPECT_STREQ(match->mcHandReport, said) << c.what;
        EXPECT_TRUE(client0->sent.empty()) << c.what;
    }
    // Chosen: the card goes, and the choice is no longer asked for.
    match->miSwitchCardDes = eNorth;
    match->miSwitchCardCtrl = 40;
    Decide();
    EXPECT_EQ(LastPlay().target, eNorth);
    EXPECT_STREQ(match->mcHandReport, "");
}

// West's seven swapped hands with South, and the swap is still being shown
// when South's turn comes. South's own seven, chosen now (the time-out's
// choice may come at any frame), must not go with the seats of that swap:
// the server refuses a seven aimed at its own player and says nothing. It
// waits for the swap to end and then asks for its own target.
TEST_F(HumanTurn, SevenWaitsForTheLastSwapToEnd) {
    mGame.roomRules[1] = true;
    Pile(7, 3);
    Hand(eSouth, {{7, 2}, {3, 1}});
    match->mbSwitchCard = true;  // as the swap message leaves it, some frames on
    match->miSwitchCardCtrl = 17;
    match->miSwitchCardSrc = eWest;
    match->miSwitchCardDes = eSouth;
    South()->miChooseToPlay = IndexOf(7, 2);
    South()->mbDecide = true;
    match->mbCanSendPlayCard = true;
    Decide();
    EXPECT_TRUE(client0->sent.empty());
    EXPECT_EQ(match->miSwitchCardSrc, eWest) << "the swap shown is left alone";
    for (int frame = 0; frame < 40 && match->miSwitchCardCtrl > 0; frame++)
        match->updateTimeCtrl();
    ASSERT_EQ(match->miSwitchCardCtrl, 0);
    Decide();
    EXPECT_TRUE(client0->sent.empty());
    EXPECT_EQ(match->miSwitchCardCtrl, 41);
    EXPECT_EQ(match->miSwitchCardSrc, eSouth);
    match->miSwitchCardDes = eEast;  // chosen on the table
    match->miSwitchCardCtrl = 40;
    Decide();
    ASSERT_EQ(Codes(), std::vector<int>{eCMsgPlayCard});
    EXPECT_EQ(LastPlay().target, eEast);
}

// On a device shared by three, the seats sit at places that are not their
// numbers; the target goes as the seat at the place chosen.
TEST_F(HumanTurn, SevenTargetGoesAsTheSeatAtThePlaceChosen) {
    mGame.roomRules[1] = true;
    const int places[Client::SLOT_COUNT] = {eSouth, eNorth, eEast, eWest};
    for (int seat = 0; seat < Client::SLOT_COUNT; seat++) {
        Client::miBindSlotID[seat] = seat;
        Client::miBindPlayerID[seat] = places[seat];
    }
    Pile(7, 3);
    Hand(eSouth, {{7, 2}, {3, 1}});
    South()->miChooseToPlay = IndexOf(7, 2);
    South()->mbDecide = true;
    match->mbSwitchCard = true;  // the target chosen on the table
    match->miSwitchCardSrc = eSouth;
    match->miSwitchCardDes = eNorth;
    match->miSwitchCardCtrl = 40;
    Decide();
    EXPECT_EQ(LastPlay().target, 1);
}

TEST_F(HumanTurn, SevenTargetOutOfTimeIsTheSmallestHand) {
    mGame.roomRules[1] = true;
    Online(0);
    Pile(7, 3);
    struct Case {
        int west, north, east, target;
    };
    const Case cases[] = {{3, 3, 3, eWest}, {4, 2, 2, eNorth}, {5, 5, 1, eEast}};
    for (const Case& c : cases) {
        match->miSwitchCardCtrl = 0;
        match->miSwitchCardSrc = match->miSwitchCardDes = -1;
        OpponentSizes(c.west, c.north, c.east);
        Hand(eSouth, {{7, 3}, {2, 2}});
        South()->miChooseToPlay = IndexOf(7, 3);
        South()->mbDecide = true;
        Decide();
        EXPECT_EQ(match->miSwitchCardDes, c.target);
        EXPECT_EQ(match->miSwitchCardCtrl, 40);
    }
}

// The jump-in names the hand's card identical to the pile card: a wild or a
// wild draw four by its type alone, since the pile's carries its chosen colour.
TEST_F(HumanTurn, JumpInButton) {
    struct Case {
        const char* what;
        CGame::EGameMode mode;
        int windowLeft;
        bool withClient;
        int pileType, pileColor;
        CardVec hand;
        bool sent, canJumpAfter;
        int index;
    };
    const CardVec plain = {{2, 1}, {6, 4}};
    const Case cases[] = {
        {"in the window", CGame::eQuickPlay, 40, true, 6, 4, plain, true, false, 1},
        {"a wild", CGame::eQuickPlay, 40, true, 13, 3, {{2, 1}, {13, 0}}, true, false, 0},
        {"a wild draw four", CGame::eQuickPlay, 40, true, 14, 2, {{13, 0}, {14, 0}, {5, 2}}, true, false, 1},
        {"window over", CGame::eQuickPlay, 0, true, 6, 4, plain, false, false, -1},
        {"shared device", CGame::eMultiPlayerMode, 40, true, 6, 4, plain, false, true, -1},
        {"no client 0", CGame::eQuickPlay, 40, false, 6, 4, plain, false, true, -1},
    };
    for (const Case& c : cases) {
        mGame.meGameMode = c.mode;
        if (!c.withClient)
            Client::pClient[0] = nullptr;
        client0->sent.clear();
        GiveTurn(eWest);
        Pile(c.pileType, c.pileColor);
        Hand(eSouth, c.hand);
        match->mbCanJump = true;
        match->mbAlreadyJump = false;
        match->miSbPlaySameTime = c.windowLeft;
        Lift(kJumpIn);
        match->beforePlayHum();
        Client::pClient[0] = client0;
        EXPECT_EQ(!client0->sent.empty(), c.sent) << c.what;
        EXPECT_EQ(match->mbCanJump, c.canJumpAfter) << c.what;
        if (!c.sent)
            continue;
        tJumpRequestMsg j = LastAs(eCMsgJumpCard, MSG_ReadJumpRequest);
        EXPECT_EQ(j.index, c.index) << c.what;
        EXPECT_EQ(j.type, c.pileType) << c.what;
        EXPECT_EQ(j.color, c.pileColor) << c.what;
        const CCard* named = South()->mpCardList->CardAt(j.index);
        ASSERT_NE(named, nullptr) << c.what;
        EXPECT_EQ(named->miType, c.pileType) << c.what;
        EXPECT_TRUE(match->mbAlreadyJump) << c.what;
    }
}

// The report button of a seat is 354 plus the place the seat is shown at.
TEST_F(HumanTurn, MissedCallReport) {
    GiveTurn(eWest);
    Seat(eEast)->meDisplayLocation = eEast;
    match->mbClientNotZAX = true;
    match->miClientNotZAX = eEast;
    Lift(356);
    match->beforePlayHum();
    EXPECT_TRUE(client0->sent.empty());
    EXPECT_TRUE(match->mbCanPaintDoubt);
    NoTouch();
    Lift(357);
    match->beforePlayHum();
    tSeatPairMsg v = LastAs(eCMsgChallZAX, MSG_ReadSeatPair);
    EXPECT_EQ(v.n, 7);
    EXPECT_EQ(v.first, 0);
    EXPECT_EQ(v.second, 3);
    EXPECT_FALSE(match->mbClientNotZAX);
    EXPECT_FALSE(match->mbCanPaintDoubt);
}

// The play step waits for the frame delay of a call or catch before it moves
// any card, except while a seven swap runs.
TEST_F(HumanTurn, FrameDelayHoldsTheCards) {
    Pile(5, 3);
    Hand(eSouth, {{5, 1}, {9, 4}});
    CCard* card = South()->mpCardList->CardAt(0);
    card->TransTo(10 * FX, 10 * FX, 0, 0, FX, FX, FX, 4);
    match->SetFrameDelay(35);
    EXPECT_EQ(match->updatePlayCards(), 1);
    EXPECT_NE(card->mfPosX, 10 * FX);
    EXPECT_FALSE(card->IsMotionOver());
    match->miSwitchCardCtrl = 30;
    EXPECT_EQ(match->updatePlayCards(), 0);
    EXPECT_EQ(match->miFrameDelay, 0);
}
