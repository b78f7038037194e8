// The table's input step: pause and the wild it cancels, releasing a card
// (refused plays flash the warning), the colour selector, and the objective
// card with its controls pages before the first deal.
#include "CMatchCanvas.h"
#include "CTouchScreen.h"
#include "FlowFixture.h"
#include "ZephnetFriends.h"

namespace {
const int kPause = 114, kSelector = 204;

// Where the touch tracker leaves a finger over a button's middle.
void TouchAt(CGame& g, int button) {
    int x = gBnX[button] + gBnW[button] / 2, y = gBnY[button] + gBnH[button] / 2;
    g.mitouchY = x;
    g.mitouchX = 320 - y;
}
}  // namespace

class MatchInput : public FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        for (int s = 1; s < 4; s++)
            Hand(s, {{1, 1}, {2, 2}});
        GiveTurn(eSouth);
        Pile(5, 3);
    }
    CPlayer* South() { return Seat(eSouth); }
    int IndexOf(int type, int color) {
        int at = -1;
        EXPECT_TRUE(South()->mpCardList->Search(type, color, at));
        return at;
    }
    // A card dragged out and let go over the table.
    void Release(int index) {
        South()->miCardSelect = index;
        mGame.mbMoveCardsToPlay = true;
        NoTouch();
        match->HandleMatch();
    }
};

TEST_F(MatchInput, PauseFirstTakesBackAnOpenWild) {
    Hand(eSouth, {{13, 0}, {3, 1}});
    South()->miChooseToPlay = IndexOf(13, 0);
    South()->miWildColor = 2;
    match->miColorSelectCtrl = 16;
    match->mbPlayDrawFour = true;
    match->miBGID = 6;
    Lift(kPause);
    match->HandleMatch();
    EXPECT_TRUE(client0->sent.empty());
    EXPECT_EQ(match->miColorSelectCtrl, 0);
    EXPECT_EQ(South()->miWildColor, 0);
    EXPECT_EQ(South()->miChooseToPlay, -1);
    EXPECT_EQ(match->miPlayDrawFourCtrl, 50);
    match->HandleMatch();
    ASSERT_EQ(Codes(), std::vector<int>{eCMsgOpenIGM});
    tNumberSeatMsg v = LastAs(eCMsgOpenIGM, MSG_ReadNumberSeat);
    EXPECT_EQ(v.n, 7);
    EXPECT_EQ(v.seat, 0);
    EXPECT_EQ(User().miBGID, 6);
}

// A wild taken back after its colour was confirmed, before the play went
// out, leaves the seat free to choose again.
TEST_F(MatchInput, PauseTakesBackAConfirmedWildWhole) {
    Hand(eSouth, {{13, 0}, {3, 1}});
    South()->miChooseToPlay = IndexOf(13, 0);
    South()->miWildColor = 2;
    South()->mbDecide = true;
    match->miColorSelectCtrl = 9;  // closing
    Lift(kPause);
    match->HandleMatch();
    EXPECT_EQ(South()->miChooseToPlay, -1);
    EXPECT_FALSE(South()->mbDecide);
    // Another card dragged over the table arms the play.
    int three = IndexOf(3, 1);
    South()->mpCardList->CardAt(three)->miBright = 1;
    South()->miCardSelect = three;
    mGame.mbSelectBigCard = true;
    match->mbAttachCard = true;
    NoTouch();
    Hold(0);
    Hold(254);
    match->UpdateSelectCard();
    EXPECT_TRUE(mGame.mbMoveCardsToPlay);
    NoTouch();
    match->HandleMatch();
    match->playHum();
    EXPECT_EQ(LastPlay().index, three);
}

TEST_F(MatchInput, PauseIgnoredAfterTheHandOrDuringHandOver) {
    Hand(eSouth, {{3, 1}});
    Seat(eWest)->mbIsLastWinner = true;
    Lift(kPause);
    match->OnInput(KSL_IC_NOKEY, KSL_IT_NOTYPE, 0, 0);
    EXPECT_TRUE(client0->sent.empty());
    Seat(eWest)->mbIsLastWinner = false;
    match->miChangeHumanDisplayTurnCount = 12;
    match->OnInput(KSL_IC_NOKEY, KSL_IT_NOTYPE, 0, 0);
    EXPECT_TRUE(client0->sent.empty());
    match->miChangeHumanDisplayTurnCount = -1;
    match->OnInput(KSL_IC_NOKEY, KSL_IT_NOTYPE, 0, 0);
    EXPECT_EQ(Codes(), std::vector<int>{eCMsgOpenIGM});
}

// What a released card may be: lit, and after a draw card against the seat
// only a stacked card of the same type.
TEST_F(MatchInput, ReleasedCardIsChosenOrRefused) {
    struct Case {
        const char* what;
        int pending;  // 0 none, 12 draw two, 14 wild draw four
        bool stacking;
        int type, color;
        bool lit, someoneOut;
        bool chosen, decided;
    };
    const Case cases[] = {
        {"a lit card", 0, false, 3, 1, true, false, true, true},
        {"an unlit card", 0, false, 3, 1, false, false, false, false},
        {"a seat has gone out", 0, false, 3, 1, true, true, false, false},
        {"draw two owed, stacking off", 12, false, 12, 1, true, false, false, false},
        {"draw two owed, stacks a draw two", 12, true, 12, 1, true, false, true, true},
        {"draw two owed, a wild draw four", 12, true, 14, 0, true, false, false, false},
        {"draw four owed, stacks one", 14, true, 14, 0, true, false, true, false},
        {"a wild with no colour yet", 0, false, 13, 0, true, false, true, false},
    };
    for (const Case& c : cases) {
        mGame.mbWarningActive = false;
        mGame.roomRules[0] = c.stacking;
        match->mbPlayedDrawTwo = c.pending == 12;
        match->mbPlayedDrawFour = c.pending == 14;
        if (c.pending)
            Pile(c.pending, 3);
        else
            Pile(5, 3);
        Seat(eNorth)->mpCardList->RemoveAll();
        if (!c.someoneOut)
            Hand(eNorth, {{1, 1}});
        Hand(eSouth, {{c.type, c.color}, {8, 2}});
        int at = IndexOf(c.type, c.color);
        South()->mpCardList->CardAt(at)->miBright = c.lit ? 1 : 0;
        South()->miChooseToPlay = -1;
        South()->mbDecide = false;
        South()->miWildColor = 0;
        Release(at);
        EXPECT_EQ(South()->miChooseToPlay == at, c.chosen) << c.what;
        EXPECT_EQ(South()->mbDecide, c.decided) << c.what;
        EXPECT_EQ(mGame.mbWarningActive, !c.chosen) << c.what;
        EXPECT_FALSE(mGame.mbMoveCardsToPlay) << c.what;
    }
}

// A wild takes four frames at least: chosen on release, the selector opens
// the next frame, a colour is pressed, and lifting the finger over it
// confirms the colour and decides the play in the same frame.
TEST_F(MatchInput, WildIsPlayedThroughTheSelector) {
    Hand(eSouth, {{13, 0}, {3, 1}});
    int wild = IndexOf(13, 0);
    South()->mpCardList->CardAt(wild)->miBright = 1;
    Release(wild);
    EXPECT_EQ(South()->miChooseToPlay, wild);
    EXPECT_FALSE(South()->mbDecide);
    match->HandleMatch();
    EXPECT_EQ(match->miColorSelectCtrl, 24);
    match->miColorSelectCtrl = 16;  // the selector painter has opened it
    TouchAt(mGame, 201);
    Hold(kSelector);
    Hold(201);
    match->HandleMatch();
    EXPECT_EQ(South()->miWildColor, 1);
    EXPECT_EQ(match->miColorSelectCtrl, 16);
    NoTouch();
    Lift(201);
    match->HandleMatch();
    EXPECT_EQ(match->miColorSelectCtrl, 15);
    EXPECT_EQ(match->miColorSelectColor, 1);
    EXPECT_TRUE(South()->mbDecide);
    match->playHum();
    tPlayCardMsg p = LastPlay();
    EXPECT_EQ(p.index, wild);
    EXPECT_EQ(p.type, 13);
    EXPECT_EQ(p.color, 1);
}

// Once a colour is confirmed the play waits for the table to settle; a touch
// on the hand meanwhile, or one sliding over another colour, changes nothing.
TEST_F(MatchInput, ConfirmedColourHoldsUntilThePlayIsSent) {
    Hand(eSouth, {{13, 0}, {3, 1}});
    int wild = IndexOf(13, 0);
    South()->mpCardList->CardAt(wild)->miBright = 1;
    Release(wild);
    match->HandleMatch();
    match->miColorSelectCtrl = 16;
    TouchAt(mGame, 201);
    Hold(kSelector);
    Hold(201);
    match->HandleMatch();
    NoTouch();
    Lift(201);
    match->HandleMatch();
    ASSERT_TRUE(South()->mbDecide);
    const int touches[] = {0, 202};  // the hand strip far below, another colour
    for (int button : touches) {
        NoTouch();
        mGame.mitouchY = 200;
        mGame.mitouchX = 320 - 290;
        if (button != 0)
            TouchAt(mGame, button);
        Hold(0);
        Hold(button);
        match->HandleMatch();
        EXPECT_EQ(South()->miWildColor, 1) << button;
        EXPECT_EQ(match->miColorSelectCtrl, 15) << button;
        EXPECT_TRUE(South()->mbDecide) << button;
    }
    NoTouch();
    match->playHum();
    tPlayCardMsg p = LastPlay();
    EXPECT_EQ(p.index, wild);
    EXPECT_EQ(p.color, 1);
}

namespace {
class NoDrawing : public CMatchCanvas::Recorder {
public:
    void OnOp(const CMatchCanvas::tOp&) override {}
};
}  // namespace

// The selector opens from 24 to 16 over eight painted frames and waits there;
// after a confirm it closes from 15 to 0, one painted frame a step.
TEST_F(MatchInput, SelectorPhasesFollowThePainting) {
    NoDrawing canvas;
    CMatchCanvas::SetRecorder(&canvas, false);
    Hand(eSouth, {{13, 0}, {3, 1}});
    int wild = IndexOf(13, 0);
    South()->mpCardList->CardAt(wild)->miBright = 1;
    Release(wild);
    match->HandleMatch();
    std::vector<int> phases = {match->miColorSelectCtrl};
    for (int frame = 0; frame < 11; frame++) {
        match->Paint();
        phases.push_back(match->miColorSelectCtrl);
    }
    EXPECT_EQ(phases, (std::vector<int>{24, 23, 22, 21, 20, 19, 18, 17, 16, 16, 16, 16}));
    TouchAt(mGame, 202);
    Hold(kSelector);
    Hold(202);
    match->HandleMatch();
    NoTouch();
    Lift(202);
    match->HandleMatch();
    EXPECT_EQ(match->miColorSelectColor, 2);
    phases = {match->miColorSelectCtrl};
    for (int frame = 0; frame < 16; frame++) {
        match->Paint();
        phases.push_back(match->miColorSelectCtrl);
    }
    EXPECT_EQ(phases, (std::vector<int>{15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 0}));
    CMatchCanvas::SetRecorder(nullptr, true);
}

TEST_F(MatchInput, TouchOutsideTheSelectorDropsThePick) {
    Hand(eSouth, {{13, 0}, {3, 1}});
    South()->miCardSelect = South()->miChooseToPlay = IndexOf(13, 0);
    South()->miWildColor = 3;
    match->miColorSelectColor = 3;
    match->miColorSelectCtrl = 16;
    mGame.mitouchY = 20;  // far left of the table
    mGame.mitouchX = 300;
    Hold(0);
    match->HandleMatch();
    EXPECT_EQ(South()->miWildColor, 0);
    EXPECT_EQ(match->miColorSelectColor, 0);
    EXPECT_EQ(match->miColorSelectCtrl, 16);
}

// Each colour button gives its own colour; the four are not laid out in
// colour order, so a swapped pair would play the wrong colour.
TEST_F(MatchInput, EachColourButtonPicksItsColour) {
    Hand(eSouth, {{13, 0}, {3, 1}});
    const int wild = IndexOf(13, 0);
    const struct {
        int button, colour;
    } cases[] = {{201, 1}, {202, 2}, {200, 3}, {203, 4}};
    for (const auto& c : cases) {
        NoTouch();
        South()->miCardSelect = South()->miChooseToPlay = wild;
        South()->miWildColor = 0;
        match->miColorSelectColor = 0;
        match->miColorSelectCtrl = 16;
        TouchAt(mGame, c.button);
        Hold(kSelector);
        Hold(c.button);
        match->HandleMatch();
        EXPECT_EQ(South()->miWildColor, c.colour) << c.button;
        EXPECT_EQ(match->miColorSelectCtrl, 16) << c.button;
    }
}

// A drag cut off without its end (the game lost focus) confirms a picked
// colour once it ran more than 30 points.
TEST_F(MatchInput, CutOffDragConfirmsThePick) {
    Hand(eSouth, {{13, 0}, {3, 1}});
    const int wild = IndexOf(13, 0);
    const struct {
        int moved;
        bool confirmed;
    } cases[] = {{30, false}, {31, true}};
    for (const auto& c : cases) {
        NoTouch();
        mGame.mbTouchOver = false;
        mGame.mitouchY = 20;  // far from the selector
        mGame.mitouchX = 300;
        mGame.miMovedLengthX = c.moved;
        South()->miCardSelect = South()->miChooseToPlay = wild;
        South()->miWildColor = 3;
        match->miColorSelectColor = 0;
        match->miColorSelectCtrl = 16;
        match->HandleMatch();
        EXPECT_EQ(match->miColorSelectCtrl, c.confirmed ? 15 : 16) << c.moved;
        EXPECT_EQ(match->miColorSelectColor, c.confirmed ? 3 : 0) << c.moved;
    }
}

TEST_F(MatchInput, SelectorStaysShutForAWildAgainstADrawFour) {
    Hand(eSouth, {{13, 0}, {3, 1}});
    Pile(14, 2);
    match->mbPlayedDrawFour = true;
    South()->miCardSelect = South()->miChooseToPlay = IndexOf(13, 0);
    for (int frame = 0; frame < 3; frame++)
        match->HandleMatch();
    EXPECT_EQ(match->miColorSelectCtrl, 0);
}

// Both hit tests work in button space, the touch tracker's (raw y, 320 - raw x).
TEST_F(MatchInput, SelectorHitTests) {
    struct Case {
        int x, y;
        bool rect, circle;
    };
    const Case cases[] = {
        {253, 155, true, true},   // middle of 201
        {200, 160, false, true},  // centre of the selector, between the buttons
        {203, 98, true, true},    // middle of 200, top of the selector
        {200, 235, true, true},   // lower part of 202
        {150, 100, false, true},  // on the selector between 200 and 203
        {200, 75, true, false},   // top edge of 200, above the selector
        {200, 245, false, false}, // just below 202
        {20, 20, false, false},
        {283, 80, false, false},  // beside the selector's top
    };
    for (const Case& c : cases) {
        mGame.mitouchY = c.x;
        mGame.mitouchX = 320 - c.y;
        EXPECT_EQ(match->isSelectColor(RECT_BUTTON), c.rect) << c.x << "," << c.y;
        EXPECT_EQ(match->isSelectColor(CIRCLE_BUTTON), c.circle) << c.x << "," << c.y;
    }
}

TEST_F(MatchInput, ObjectiveAndControlsBeforeTheFirstDeal) {
    match->meCrtState = CGameStateMatch::eDealCards;
    match->mbPaintInIDLE = true;
    match->miPlayBegin = 0;
    CGameStateMatch::nObjectiveMoveY = 40;
    auto tap = [&](int button) {
        NoTouch();
        Lift(button);
        match->HandleInput();
    };
    tap(0);
    EXPECT_TRUE(match->mbShowContrl);
    EXPECT_EQ(match->miControlID, 0);
    tap(1);
    EXPECT_EQ(match->miControlID, 0);
    for (int page = 1; page <= 3; page++) {
        tap(49);
        EXPECT_EQ(match->miControlID, page);
    }
    tap(1);
    EXPECT_EQ(match->miControlID, 2);
    tap(49);
    tap(49);
    EXPECT_FALSE(match->mbShowContrl);
    EXPECT_FALSE(match->mbPaintInIDLE);
    EXPECT_EQ(CGameStateMatch::nObjectiveMoveY, 0);
    // After the first deal a tap closes the objective at once.
    match->mbPaintInIDLE = true;
    match->miPlayBegin = 33;
    tap(0);
    EXPECT_FALSE(match->mbPaintInIDLE);
    EXPECT_FALSE(match->mbShowContrl);
    // Before the deal state the objective card closes by its own button only.
    match->meCrtState = CGameStateMatch::eIDLE;
    match->mbPaintInIDLE = true;
    CGameStateMatch::nObjectiveWaitFrames = 7;
    tap(0);
    EXPECT_TRUE(match->mbPaintInIDLE);
    tap(2);
    EXPECT_FALSE(match->mbPaintInIDLE);
    EXPECT_FALSE(match->mbShowContrl);
    EXPECT_EQ(CGameStateMatch::nObjectiveWaitFrames, 0);
}

// Online, a tap on a human's name plate offers to add them; yes sends the
// request, no only closes; friends, pending names and computers are not offered.
TEST_F(MatchInput, NamePlateOffersToAddAFriend) {
    ZephnetClearFriends();
    ZephnetSetOwnName("me");
    addToFriendList("Bea", "EN");
    mGame.meGameMode = CGame::eMultiPlayer_Online;
    const char* names[4] = {"me", "Ann", "bea", "Cal"};
    for (int s = 0; s < 4; s++) {
        snprintf(Seat(s)->msName, sizeof(Seat(s)->msName), "%s", names[s]);
        Seat(s)->meDisplayLocation = (EPlayerLocation)s;
        Seat(s)->mePlayerType = s == 3 ? CPlayer::eNPCPlayer : CPlayer::eHumanPlayer;
    }
    struct Case {
        int plate;
        bool opens;
    } cases[] = {{396, true}, {397, false}, {398, false}};
    for (const Case& c : cases) {
        Lift(c.plate);
        match->HandleMatch();
        EXPECT_EQ(mGame.mbAddFriend, c.opens) << c.plate;
        mGame.mbAddFriend = false;
        NoTouch();
    }
    Lift(396);
    match->HandleMatch();
    EXPECT_STREQ(mGame.mcAddFriendName, "Ann");
    NoTouch();
    Lift(228);
    match->HandleMatch();
    EXPECT_FALSE(mGame.mbAddFriend);
    EXPECT_EQ(ZephnetFriendToAddCount(), 0);
    NoTouch();
    Lift(396);
    match->HandleMatch();
    NoTouch();
    Lift(229);
    match->HandleMatch();
    EXPECT_FALSE(mGame.mbAddFriend);
    EXPECT_EQ(mGame.mcAddFriendName[0], 0);
    EXPECT_TRUE(isFriendToAdd("ann"));
    NoTouch();
    Lift(396);
    match->HandleMatch();
    EXPECT_FALSE(mGame.mbAddFriend);
    ZephnetClearFriends();
}
