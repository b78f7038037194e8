// What client 0's move handlers do to the match screen: server messages are
// handed to the client directly, as its socket would, on a dealt table.
#include <functional>

#include "CGameProfile.h"
#include "CMenu.h"
#include "MoveTable.h"

namespace {
const int R = CCard::eColorRed, B = CCard::eColorBlue;

tPlayResultMsg PlayBy(int seat, int index, int type, int color, int next) {
    tPlayResultMsg v = {5, seat, index, type, color, seat, next, false, false, false, false, 0, 0, 35, false};
    return v;
}
}  // namespace

class ClientHandlers : public MoveTable {
protected:
    void Deliver(const std::function<void(Message&)>& build) {
        Message out(true);
        build(out);
        out.setHeader();
        Message in(false);
        in.setData((const char*)out.data(), out.length());
        in.setReceived(out.length());
        Seat(0)->ClientProcessMsg(&in);
    }
    void DeliverPlay(const tPlayResultMsg& v) {
        Deliver([&](Message& m) { MSG_BuildPlayResult(m, v); });
    }
    // A draw of count cards from the top positions of this device's draw pile.
    void DeliverDraw(int seat, int count, int reason, int next) {
        tDrawResultMsg v = {};
        v.n = 6;
        v.reason = reason;
        v.seat = seat;
        v.count = count;
        // Each card is taken from the front, so every position is 0.
        CardIds front = Cards(match->mpCardManager->mpDrawPile);
        for (int i = 0; i < count; i++)
            v.cards[i] = {0, front[i].first, front[i].second};
        v.next = next;
        v.thinkTime = 30;
        Deliver([&](Message& m) { MSG_BuildDrawResult(m, v); });
    }
};

// The local player holding the card identical to the one just played may
// jump in, unless the rule is off, a hand change runs or follows, or the
// playing seat has gone out.
TEST_F(ClientHandlers, JumpInWindowOpensOnlyWhenAJumpInIsPossible) {
    struct Case {
        const char* name;
        bool rule;
        int playZero;
        bool handChange;
        bool lastCard;
        bool open;
    } cases[] = {
        {"jump-in possible", true, 0, false, false, true},  {"rule off", false, 0, false, false, false},
        {"zero rotation running", true, 12, false, false, false}, {"hand change follows", true, 0, true, false, false},
        {"player went out", true, 0, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Deal({false, false, c.rule, false, false});
        if (c.lastCard)
            Shrink(1, 0);
        int index = Give(1, 7, R);
        Give(0, 7, R);
        int mine = -1;
        ClientHand(0)->Search(7, R, mine);
        match->miPlayZero = c.playZero;
        tPlayResultMsg v = PlayBy(1, index, 7, R, 2);
        v.handChange = c.handChange;
        DeliverPlay(v);
        EXPECT_EQ(match->mbCanJump, c.open);
        EXPECT_EQ(match->miSbPlaySameTime, c.open ? 100 : 0);
        if (c.open) {
            EXPECT_EQ(Player(0)->miCardSelect, mine);
        }
        TearDown();
        SetUp();
    }
}

// Under stacking a wild draw four lights only the local player's wild draw fours.
TEST_F(ClientHandlers, WildDrawFourLocksTheLocalHandToStacking) {
    for (bool stacking : {true, false}) {
        SCOPED_TRACE(stacking);
        Deal({stacking, false, false, false, false});
        Give(0, CCard::eTypeWildDrawFour, 0);
        DeliverPlay(PlayBy(3, Give(3, CCard::eTypeWildDrawFour, 0), CCard::eTypeWildDrawFour, B, 0));
        EXPECT_EQ(Player(0)->mbLockBright, stacking);
        if (stacking) {
            EXPECT_EQ(Player(0)->miLockBrightType, CCard::eTypeWildDrawFour);
            EXPECT_EQ(Player(0)->miLockBrightColor, 0);
        }
        EXPECT_EQ(Player(3)->miWildColor, 0);  // handed to the card as it was played
        TearDown();
        SetUp();
    }
}

// The draw banner waits 10 frames a card and 22 more; the penalty in effect
// is cleared as each reason says.
TEST_F(ClientHandlers, DrawReasonsSetBannerWaitAndPenalty) {
    struct Case {
        int reason, count, punishBefore, punishAfter, wait;
        CGameStateMatch::ELogType log;
    } cases[] = {
        {eReasonChallFail, 6, 4, 0, 82, CGameStateMatch::eLogDrawFour},
        {eReasonPlayerRequestDrawTwo, 2, 2, 0, 42, CGameStateMatch::eLogDrawTwo},
        {eReasonPlayerRequestDrawFour, 4, 4, 0, 62, CGameStateMatch::eLogDrawFour},
        {eReasonPlayerRequestDrawFour, 4, 2, 2, 62, CGameStateMatch::eLogDrawFour},
        {eReasonChallSucc, 4, 4, 0, 62, CGameStateMatch::eLogDrawFour},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "reason " << c.reason << " penalty " << c.punishBefore);
        Deal({});
        CGameStateMatch::miPunishNum = c.punishBefore;
        int before = ClientHand(2)->GetLength();
        DeliverDraw(2, c.count, c.reason, 3);
        EXPECT_EQ(ClientHand(2)->GetLength(), before + c.count);
        EXPECT_EQ(match->miWaitPaintLog, c.wait);
        EXPECT_EQ(CGameStateMatch::miLOG_type, c.log);
        EXPECT_EQ(CGameStateMatch::miLOG_DrawNum, c.count);
        EXPECT_EQ(CGameStateMatch::miPunishNum, c.punishAfter);
        EXPECT_EQ(match->meCrtTurn, eEast);
        EXPECT_TRUE(Player(3)->mbIsInTurn);
        TearDown();
        SetUp();
    }
}

// A draw of two or more leaves the drawer punished, except the seat whose
// missed call is being caught; a single card is no penalty.
TEST_F(ClientHandlers, PenaltyDrawLeavesTheDrawerPunished) {
    struct Case {
        int reason, count;
        bool caughtSeat, punished;
    } cases[] = {
        {eReasonPlayerRequestDrawTwo, 2, false, true},
        {eReasonPlayerRequestDrawFour, 4, false, true},
        {eReasonChallFail, 6, false, true},
        {eReasonPlayerRequestDraw, 1, false, false},
        {eReasonForgotZax, 2, true, false},
        {eReasonForgotZax, 2, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "reason " << c.reason << " caught " << c.caughtSeat);
        Deal({});
        match->meSbForgotCall = c.caughtSeat ? CGameStateMatch::eForgetCallZax_North : CGameStateMatch::eForgetCallZax_None;
        DeliverDraw(2, c.count, c.reason, 3);
        EXPECT_EQ(Player(2)->mbIsPunished, c.punished);
        EXPECT_FALSE(Player(3)->mbIsPunished);
        TearDown();
        SetUp();
    }
}

// A card drawn on the player's own request starts where it was dragged; the
// enlarged view closes only when the turn moves on.
TEST_F(ClientHandlers, OwnDrawStartsFromTheDragAndClosesTheBigViewWhenTheTurnMoves) {
    for (int next : {0, 1}) {
        SCOPED_TRACE(next);
        Deal({});
        game->mbSelectBigCard = true;
        match->miDrawCardxoff = 12;
        match->miDrawCardyoff = -7;
        const CCard* card = match->mpCardManager->mpDrawPile->CardAt(0);
        int x = card->mfPosX, y = card->mfPosY;
        DeliverDraw(0, 1, eReasonPlayerRequestDraw, next);
        EXPECT_EQ(card->mfPosX, x + 12 * CCard::FIXED_ONE);
        EXPECT_EQ(card->mfPosY, y - 7 * CCard::FIXED_ONE);
        EXPECT_EQ(match->miDrawCardxoff, 0);
        EXPECT_EQ(match->miDrawCardyoff, 0);
        EXPECT_EQ(game->mbSelectBigCard, next == 0);
        EXPECT_EQ(match->miPaintDrawAnim, 10);
        TearDown();
        SetUp();
    }
}

TEST_F(ClientHandlers, CatchWindowOfAnEmptyHandChangesNothing) {
    Deal({});
    Shrink(2, 0);
    Deliver([](Message& m) { MSG_BuildCatchWindow(m, {3, 2}); });
    EXPECT_FALSE(match->mbClientNotZAX);
    EXPECT_EQ(match->miForgotCallTime, 0);
    Shrink(1, 1);
    Deliver([](Message& m) { MSG_BuildCatchWindow(m, {3, 1}); });
    EXPECT_TRUE(match->mbClientNotZAX);
    EXPECT_EQ(match->miClientNotZAX, 1);
    EXPECT_EQ(match->miForgotCallTime, 55);
    Deliver([](Message& m) { MSG_BuildCatchWindow(m, {3, 0}); });
    EXPECT_TRUE(match->mbClientCanZAX);  // the own seat may still call
}

TEST_F(ClientHandlers, ShownCallHoldsTheFlowAndCountsForTheBottomPlayer) {
    Deal({});
    Deliver([](Message& m) { MSG_BuildCallZAXResult(m, {4, 0, 1, 70}); });
    EXPECT_TRUE(Player(0)->mbHaveCallZAX);
    EXPECT_TRUE(match->mbPaintZAX);
    EXPECT_EQ(match->meSbCallZAX, eSouth);
    EXPECT_EQ(match->miFrameDelay, 35);
    EXPECT_EQ(match->miMatchThinkTime, 70);
    EXPECT_EQ(User().miCallZAXCount, 1);
    EXPECT_EQ(Client::miClientCardID, 4);
}

TEST_F(ClientHandlers, CatchShowsTheAnimationAndCountsTheOwnCatch) {
    Deal({});
    Deliver([](Message& m) { MSG_BuildCatchResult(m, {0, 2}); });
    EXPECT_EQ(match->meSbCatchZAX, eSouth);
    EXPECT_EQ(match->meSbForgotCall, CGameStateMatch::eForgetCallZax_North);
    EXPECT_EQ(match->miFrameDelay, 36);
    EXPECT_EQ(match->miDoubtAnimCtrl, 36);
    EXPECT_EQ(match->miDoubtResult, 1);
    EXPECT_EQ(User().StatisticsChallZAXSucc, 1);
    EXPECT_EQ(User().miCatchZAXCount, 1);
}

// A departure shown for more than 60 more frames keeps its name.
TEST_F(ClientHandlers, DepartureBannerKeepsAnEarlierNameWhileItIsFresh) {
    Deal({});
    Deliver([](Message& m) { MSG_BuildLeave(m, 2, "Ann"); });
    EXPECT_STREQ(match->mcLeaveName, "Ann");
    EXPECT_EQ(match->miLeaveAnimCtrl, 120);
    match->miLeaveAnimCtrl = 61;
    Deliver([](Message& m) { MSG_BuildLeave(m, 2, "Bob"); });
    EXPECT_STREQ(match->mcLeaveName, "Ann");
    match->miLeaveAnimCtrl = 60;
    Deliver([](Message& m) { MSG_BuildLeave(m, 2, "Bob"); });
    EXPECT_STREQ(match->mcLeaveName, "Bob");
    EXPECT_EQ(match->miLeaveAnimCtrl, 120);
}

// A resume returns to the state the table was in when this pause began, also
// after a pause of another seat and an earlier pause remembered elsewhere.
TEST_F(ClientHandlers, ResumeReturnsToTheStateOfThisPause) {
    Deal({});
    match->meCrtState = CGameStateMatch::eDealCards;
    Deliver([](Message& m) { MSG_BuildPaused(m, {0, 0}); });
    EXPECT_EQ(match->meCrtState, CGameStateMatch::eInGameMenu);
    Deliver([](Message& m) { MSG_BuildResumed(m, {0, 0}); });
    EXPECT_EQ(match->meCrtState, CGameStateMatch::eDealCards);
    match->meCrtState = CGameStateMatch::ePlayCards;
    Deliver([](Message& m) { MSG_BuildPaused(m, {0, 2}); });
    EXPECT_EQ(match->meCrtState, CGameStateMatch::eIGMWaiting);
    Deliver([](Message& m) { MSG_BuildResumed(m, {0, 2}); });
    EXPECT_EQ(match->meCrtState, CGameStateMatch::ePlayCards);
}

TEST_F(ClientHandlers, OwnResumeClosesTheBackgroundChooser) {
    Deal({});
    match->meCrtState = CGameStateMatch::eChooseBG;
    ASSERT_NE(match->mpMenuBG, nullptr);
    Deliver([](Message& m) { MSG_BuildResumed(m, {0, 0}); });
    EXPECT_EQ(match->meCrtState, CGameStateMatch::eChooseBG);
    EXPECT_LT(match->mpMenuBG->miShineTime, CMenu::SHINE_IDLE);  // the chooser shines as it closes
    Deliver([](Message& m) { MSG_BuildResumed(m, {0, 1}); });
    EXPECT_EQ(match->meCrtState, CGameStateMatch::ePlayCards);
}

TEST_F(ClientHandlers, KickOfTheOwnSeatGivesTheNetworkUp) {
    Deal({});
    Deliver([](Message& m) { MSG_BuildKick(m, 1); });
    EXPECT_EQ(Seat(0)->GetClientState(), Client::JS_JOINED_GAME);
    Deliver([](Message& m) { MSG_BuildKick(m, 0); });
    EXPECT_EQ(Seat(0)->GetClientState(), Client::JS_NO_NET);
    EXPECT_EQ(Seat(0)->GetConnectionState(), 0);
    EXPECT_EQ(match->meCrtState, CGameStateMatch::eOnlineError);
}

// In LAN play a departure that leaves one human gives the network up.
TEST_F(ClientHandlers, DepartureLeavingOneHumanEndsALanMatch) {
    Deal({}, 2);
    game->meGameMode = CGame::eMultiPlayer_Wifi;
    Deliver([](Message& m) { MSG_BuildSeatLost(m, {1, CPlayer::eNPCPlayer}); });
    Deliver([](Message& m) { MSG_BuildLeave(m, 2, "Guest"); });
    EXPECT_EQ(Seat(0)->GetClientState(), Client::JS_NO_NET);
    game->meGameMode = CGame::eQuickPlay;
}

// The seven's swap shows the player and the chosen seat; the hands keep
// their places while it runs.
TEST_F(ClientHandlers, SevenSwapGivesEachSeatTheOthersHand) {
    Deal({});
    CCardList* zero = ClientHand(0);
    CCardList* two = ClientHand(2);
    Deliver([](Message& m) { MSG_BuildSwap(m, {8, 2, 7, {2, 0}, {0, 2}}); });
    EXPECT_EQ(ClientHand(0), two);
    EXPECT_EQ(ClientHand(2), zero);
    EXPECT_EQ(match->miSwitchCardSrc, 2);
    EXPECT_EQ(match->miSwitchCardDes, 0);
    EXPECT_EQ(match->miSwitchCardCtrl, 40);
    EXPECT_TRUE(CPlayer::mbCantUpdatePos);
    EXPECT_EQ(Client::miClientCardID, 8);
}

// A turn given to this device's seat voids a choice it has not yet sent: a
// catch or a jump-in moves the action number on, so the choice could never
// be played, and a seat still marked as decided would take no new one.
TEST_F(ClientHandlers, TurnGivenToTheSeatVoidsAnUnsentChoice) {
    struct Case {
        const char* name;
        bool jumpIn;
    } cases[] = {{"another seat caught without its call", false}, {"a jump-in took the turn away", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Deal({false, false, c.jumpIn, false, false});
        Shrink(0, 0);
        Give(0, 3, B);
        if (c.jumpIn) {
            Top(8, R);
            Turn(0);
        } else {
            // Seat 3 plays down to one card without the call; the turn is seat 0's.
            Top(5, R);
            Turn(3);
            Shrink(3, 1);
            Play(3, Give(3, 6, R), 6, R);
        }
        ASSERT_EQ(match->meCrtTurn, eSouth);
        Player(0)->miChooseToPlay = Give(0, 8, R);
        Player(0)->mbDecide = true;
        if (c.jumpIn) {
            // Seat 2's identical card passes the turn to seat 3, whose play
            // brings it back.
            Jump(2, Give(2, 8, R), 8, R);
            Play(3, Give(3, 5, R), 5, R);
        } else {
            Catch(2, 2, 3);
        }
        EXPECT_EQ(match->meCrtTurn, eSouth);
        EXPECT_TRUE(Player(0)->IsInTurn());
        EXPECT_EQ(Player(0)->miChooseToPlay, -1);
        EXPECT_FALSE(Player(0)->mbDecide);
        TearDown();
        SetUp();
    }
}

// Two plays can reach the device in one frame: its own, and the next seat's
// answer that gives the turn straight back. The seat marked as having played
// by the first must be on turn, free to play, after the second, or its
// player could never move again (no frame ran with the turn elsewhere to
// clear the mark).
TEST_F(ClientHandlers, ATurnBackInTheSameFrameLeavesTheSeatFreeToPlay) {
    Deal({false, false, false, false, false});
    Top(5, R);
    Turn(0);
    DeliverPlay(PlayBy(0, Give(0, 6, R), 6, R, 1));
    ASSERT_TRUE(Player(0)->mbIsPlayed);
    tPlayResultMsg back = PlayBy(1, Give(1, 7, R), 7, R, 0);
    back.n = 6;
    DeliverPlay(back);
    EXPECT_EQ(match->meCrtTurn, eSouth);
    EXPECT_TRUE(Player(0)->IsInTurn());
    EXPECT_FALSE(Player(0)->mbIsPlayed);
}
