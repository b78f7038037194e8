// The turn controller: the winner mark, the jump-in and call offers, the call
// button, a punished seat's turn, the hand-over on a shared device, the banner
// while a draw is waited for, and the walk of a computer's selection.
#include "FlowFixture.h"

class TurnControl : public FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        Pile(5, 3);
        for (int s = 1; s < 4; s++)
            Hand(s, {{1, 1}, {2, 2}, {3, 3}});
        GiveTurn(eSouth);
    }
    CPlayer* South() { return Seat(eSouth); }
    void Step() {
        South()->UpdateBright(CGameStateMatch::miCurrentType, CGameStateMatch::miCurrentColor,
                              CGameStateMatch::miLastEffectiveColor);
        match->updateMoveCtrl();
    }
};

TEST_F(TurnControl, EmptyHandWinsUnlessACallCanBeCaught) {
    Hand(eSouth, {{5, 1}});
    Hand(eEast, {});
    match->meSbForgotCall = CGameStateMatch::eForgetCallZax_East;
    match->updateMoveCtrl();
    EXPECT_FALSE(Seat(eEast)->mbIsLastWinner);
    match->meSbForgotCall = CGameStateMatch::eForgetCallZax_None;
    Seat(eWest)->mpCardList->RemoveAll();
    Seat(eWest)->mePlayerType = CPlayer::eNonePlayer;
    match->updateMoveCtrl();
    EXPECT_TRUE(Seat(eEast)->mbIsLastWinner);
    EXPECT_FALSE(Seat(eWest)->mbIsLastWinner);
}

TEST_F(TurnControl, CallIsOffered) {
    struct Case {
        const char* what;
        CardVec hand;
        bool drawTwoOwed, rotating, played;
        bool offered;
    };
    const Case cases[] = {
        {"two cards, one follows", {{5, 1}, {9, 2}}, false, false, false, true},
        {"one card that follows", {{5, 1}}, false, false, false, true},
        {"three cards", {{5, 1}, {9, 2}, {9, 1}}, false, false, false, false},
        {"nothing follows", {{6, 1}, {9, 2}}, false, false, false, false},
        {"a draw two waits for its victim", {{5, 1}, {9, 2}}, true, false, false, false},
        {"zero rotation", {{5, 1}, {9, 2}}, false, true, false, false},
        {"already played", {{5, 1}, {9, 2}}, false, false, true, false},
    };
    for (const Case& c : cases) {
        GiveTurn(eSouth);
        Hand(eSouth, c.hand);
        South()->mbHaveCallZAX = false;
        South()->mbIsPlayed = c.played;
        match->mbClientCanZAX = false;
        match->mbPlayedDrawTwo = c.drawTwoOwed;
        match->miPlayZero = c.rotating ? 20 : 0;
        Step();
        EXPECT_EQ(match->mbClientCanZAX, c.offered) << c.what;
        EXPECT_EQ(match->mbCanPaintZAX, c.offered) << c.what;
    }
}

// Each tap sends the call until the server's answer marks the player as
// having called; on a shared device the button sends nothing.
TEST_F(TurnControl, CallButton) {
    Hand(eSouth, {{5, 1}, {9, 2}});
    for (int tap = 0; tap < 2; tap++) {
        NoTouch();
        Lift(215);
        Step();
    }
    EXPECT_EQ(Codes(), (std::vector<int>{eCMsgCallZAX, eCMsgCallZAX}));
    tCallZAXRequestMsg v = LastAs(eCMsgCallZAX, MSG_ReadCallZAXRequest);
    EXPECT_EQ(v.n, 7);
    EXPECT_EQ(v.seat, 0);
    EXPECT_EQ(v.shown, 1);
    EXPECT_TRUE(South()->mbHaveZAXWhenGet2);
    South()->mbHaveCallZAX = true;  // the answer 1206 came
    Step();
    EXPECT_EQ(client0->sent.size(), 2u);
    South()->mbHaveCallZAX = false;
    mGame.meGameMode = CGame::eMultiPlayerMode;
    Step();
    EXPECT_EQ(client0->sent.size(), 2u);
}

TEST_F(TurnControl, JumpInIsOfferedOncePerPileCard) {
    struct Case {
        const char* what;
        int pileType, pileColor;
        CardVec hand;
        bool rule, alreadyJumped, windowOpen, winner;
        bool offered;
    };
    const Case cases[] = {
        {"the same card", 6, 4, {{6, 4}, {2, 1}}, true, false, false, false, true},
        {"a wild of any colour", 13, 3, {{13, 0}, {2, 1}}, true, false, false, false, true},
        {"a wild draw four, not a wild", 14, 2, {{13, 0}, {14, 0}, {2, 1}}, true, false, false, false, true},
        {"a wild is no wild draw four", 14, 2, {{13, 0}, {2, 1}}, true, false, false, false, false},
        {"same number, other colour", 6, 4, {{6, 1}, {2, 1}}, true, false, false, false, false},
        {"rule off", 6, 4, {{6, 4}, {2, 1}}, false, false, false, false, false},
        {"chance used", 6, 4, {{6, 4}, {2, 1}}, true, true, false, false, false},
        {"window already open", 6, 4, {{6, 4}, {2, 1}}, true, false, true, false, false},
        {"the hand is over", 6, 4, {{6, 4}, {2, 1}}, true, false, false, true, false},
    };
    for (const Case& c : cases) {
        GiveTurn(eWest);
        mGame.roomRules[2] = c.rule;
        Pile(c.pileType, c.pileColor);
        Hand(eSouth, c.hand);
        South()->SetLockBright(false, -1, -1);
        South()->miCardSelect = -1;
        Seat(eNorth)->mbIsLastWinner = c.winner;
        match->mbAlreadyJump = c.alreadyJumped;
        match->mbCanJump = false;
        match->miSbPlaySameTime = c.windowOpen ? 40 : 0;
        match->updateMoveCtrl();
        EXPECT_EQ(match->mbCanJump, c.offered) << c.what;
        if (!c.offered)
            continue;
        EXPECT_EQ(match->miSbPlaySameTime, 100) << c.what;
        const CCard* chosen = South()->mpCardList->CardAt(South()->miCardSelect);
        ASSERT_NE(chosen, nullptr) << c.what;
        EXPECT_EQ(chosen->miType, c.pileType) << c.what;
        EXPECT_EQ(chosen->miColor, c.pileType > 12 ? 0 : c.pileColor) << c.what;
        EXPECT_TRUE(South()->mbLockBright) << c.what;
        EXPECT_EQ(South()->miBrightSum, 1) << c.what;
    }
}

// A punished seat is released once the banner is over (on a shared device
// also once its cards have arrived and its hand is still); the turn stays
// where the rules server put it, even when it has moved on since the draw.
TEST_F(TurnControl, PunishedSeatIsReleasedAndTheTurnStays) {
    struct Case {
        CGame::EGameMode mode;
        bool banner, cardsArriving;
        bool released;
    } cases[] = {
        {CGame::eQuickPlay, true, false, false},
        {CGame::eQuickPlay, false, true, true},
        {CGame::eMultiPlayer_Wifi, false, false, true},
        {CGame::eMultiPlayerMode, false, true, false},
        {CGame::eMultiPlayerMode, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " banner " << c.banner);
        mGame.meGameMode = c.mode;
        GiveTurn(eEast);
        Seat(eWest)->mbIsPunished = true;
        Seat(eEast)->mbDecide = true;
        CGameStateMatch::miLogTimeCtrl = c.banner ? 10 : 0;
        match->mpCardManager->mbGetCardAnimOver = !c.cardsArriving;
        match->updateMoveCtrl();
        EXPECT_EQ(Seat(eWest)->mbIsPunished, !c.released);
        EXPECT_EQ(match->meCrtTurn, eEast);
        EXPECT_TRUE(Seat(eEast)->mbIsInTurn);
        EXPECT_FALSE(Seat(eWest)->mbIsInTurn);
        EXPECT_TRUE(Seat(eEast)->mbDecide);
    }
}

// A computer's chosen card is walked to one card a frame.
TEST_F(TurnControl, ComputerSelectionWalks) {
    GiveTurn(eWest);
    Hand(eWest, {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}});
    CPlayer* west = Seat(eWest);
    west->miCardSelect = west->miCardLastSelect = 0;
    west->miChooseToPlay = 4;
    std::vector<int> walk;
    for (int frame = 0; frame < 6; frame++) {
        match->updateMoveCtrl();
        walk.push_back(west->miCardLastSelect);
    }
    EXPECT_EQ(walk, (std::vector<int>{1, 2, 3, 4, 4, 4}));
}

TEST_F(TurnControl, OneGlowOnSeatZero) {
    Hand(eSouth, {{9, 1}, {5, 2}, {7, 3}, {5, 4}});
    Step();
    int glowing = 0, at = -1, i = 0;
    for (CCardListNode* n = South()->mpCardList->GetLeftHead(); n; n = n->right, i++)
        if (n->data->mbGlory) {
            glowing++;
            at = i;
        }
    EXPECT_EQ(glowing, 1);
    EXPECT_EQ(at, South()->miCardSelect >= 0 ? South()->miCardSelect : match->GetFirstPlay(South()->mpCardList));
}

// On a shared device a skipped human passes on its own once the skip banner
// is over, through the client of its seat.
TEST_F(TurnControl, SharedDeviceSkippedHumanPasses) {
    mGame.meGameMode = CGame::eMultiPlayerMode;
    RecordingClient* own = new RecordingClient();
    Client::pClient[2] = own;
    GiveTurn(eNorth);
    CPlayer* north = Seat(eNorth);
    north->mePlayerType = CPlayer::eHumanPlayer;
    north->mbIsSkipped = true;
    CGameStateMatch::miLOG_type = CGameStateMatch::eLogSkip;
    CGameStateMatch::miLogTimeCtrl = 5;
    match->updateMoveCtrl();
    EXPECT_TRUE(own->sent.empty());
    CGameStateMatch::miLogTimeCtrl = 0;
    match->updateMoveCtrl();
    ASSERT_EQ(own->sent.size(), 1u);
    int code = 0;
    Message m = ReadBack(own->sent[0], &code);
    tNumberSeatMsg v = {};
    ASSERT_TRUE(MSG_ReadNumberSeat(m, v));
    EXPECT_EQ(code, eCMsgPassTurn);
    EXPECT_EQ(v.seat, 2);
    EXPECT_FALSE(north->mbIsSkipped);
    EXPECT_TRUE(north->mbIsPlayed);
    EXPECT_FALSE(north->mbIsInTurn);
    EXPECT_TRUE(client0->sent.empty());
}

// While the table changes hands on a shared device, only the cards move:
// the frame ends before the timers and the sub-state work.
TEST_F(TurnControl, HandOverEndsTheFrame) {
    mGame.meGameMode = CGame::eMultiPlayerMode;
    match->miChangeHumanDisplayTurnCount = 7;
    match->miForgotCallTime = 30;
    match->Update(0);
    match->Update(0);
    EXPECT_EQ(match->miChangeHumanDisplayTurnCount, 5);
    EXPECT_EQ(match->miForgotCallTime, 30);
    match->Update(0);
    EXPECT_EQ(match->miChangeHumanDisplayTurnCount, 5);  // waits for the finger to leave
    mGame.mbTouchOver = true;
    match->Update(0);
    EXPECT_EQ(match->miChangeHumanDisplayTurnCount, 4);
}

// A pending draw on a shared device holds the turn change and makes its
// banner count in the update as well; elsewhere nothing waits.
TEST_F(TurnControl, BannerWhileADrawIsWaitedFor) {
    mGame.meGameMode = CGame::eMultiPlayerMode;
    CGameStateMatch::miLOG_type = CGameStateMatch::eLogDrawTwo;
    CGameStateMatch::miLOG_POS = eWest;
    CGameStateMatch::miLogTimeCtrl = 36;
    CGameStateMatch::mbLogPaint = true;
    match->mbWaitPaintLog = true;
    match->miWaitPaintLog = 42;
    match->meCrtTurn = eNorth;
    match->updateMoveCtrl();
    EXPECT_EQ(CGameStateMatch::miLogTimeCtrl, 35);
    EXPECT_EQ(match->miWaitPaintLog, 42);
    EXPECT_EQ(match->meOldCrtTurn, eSouth);
    CGameStateMatch::miLogTimeCtrl = 0;
    match->updateMoveCtrl();
    EXPECT_EQ(match->miWaitPaintLog, 41);
    EXPECT_EQ(match->meOldCrtTurn, eSouth);
    match->miWaitPaintLog = 0;
    match->updateMoveCtrl();
    match->updateMoveCtrl();
    EXPECT_FALSE(match->mbWaitPaintLog);
    EXPECT_EQ(match->meOldCrtTurn, eNorth);
    // Quick play hands the turn over at once.
    mGame.meGameMode = CGame::eQuickPlay;
    match->mbWaitPaintLog = true;
    match->miWaitPaintLog = 30;
    match->meCrtTurn = eEast;
    match->updateMoveCtrl();
    EXPECT_EQ(match->meOldCrtTurn, eEast);
}
