// Turning the table for several people sharing the device: how long a
// rotation lasts, where the seats go, the icons' glide, and the reaction to a
// turned screen.
#include "StateFixture.h"

#include "CCard.h"
#include "CCardList.h"
#include "CCardManager.h"
#include "CMenu.h"
#include "CPlayer.h"
#include "Graphics.h"

namespace {

const int H = CPlayer::eHumanPlayer, C = CPlayer::eNPCPlayer, X = CPlayer::eNonePlayer;

class RotationTest : public StateTest {
protected:
    // A shared-device match with these seat choices.
    CGameStateMatch* Seats(std::initializer_list<int> choose) {
        int i = 0;
        for (int c : choose)
            game->miMultiPlayChoose[i++] = c;
        // The choices have to be in place before this call, because the match seats its players
        // from them while it is set up.
        Make(CGame::eMultiPlayerMode);
        // -1 stands for no rotation running; starting from it lets a test tell that none was
        // begun.
        match->miChangeHumanDisplayTurnCount = -1;
        return match;
    }
    int Display(int seat) { return match->mpPlayerList[seat]->meDisplayLocation; }
    // Cards from the draw pile into each occupied hand, on their way there.
    void DealMoving(int cards) {
        CCardManager* deck = match->mpCardManager;
        for (CPlayer* p : match->mpPlayerList) {
            if (p->mePlayerType == CPlayer::eNonePlayer)
                continue;
            // Cards come from index 0 of the draw pile each time; the update after the loop gives
            // them their targets, which sets them moving.
            for (int i = 0; i < cards; i++)
                CCardList::MoveBetweenTwoList(deck->mpDrawPile, 0, p->mpCardList);
            p->UpdatePlayerCardsCoord();
        }
    }
};

TEST_F(RotationTest, LengthBySeatsStepsAndDirection) {
    // A rotation lasts 10 frames plus 30 for each occupied seat it advances in the direction of
    // play: 40, 70 or 100. With four humans, 0 to 1 is one place in direction 0 but three in
    // direction 1. Three players sit on seats 0, 2 and 3, so there 0 to 2 is one place in
    // direction 0 and two, by way of seat 3, in direction 1.
    struct Case {
        std::initializer_list<int> choose;
        int from, to, direction, length;  // -1: no rotation
    } cases[] = {
        {{H, H, H, H}, 0, 2, 0, 70},   {{H, H, H, H}, 0, 2, 1, 70},  {{H, H, H, H}, 0, 1, 0, 40},
        {{H, H, H, H}, 0, 1, 1, 100},  {{H, H, H, H}, 0, 3, 0, 100}, {{H, X, H, X}, 0, 2, 0, 40},
        {{H, X, H, X}, 0, 2, 1, 40},   {{H, H, H, X}, 0, 2, 0, 40},  {{H, H, H, X}, 0, 2, 1, 70},
        {{H, C, H, C}, 0, 1, 0, -1},  // to a computer seat
        {{H, H, H, H}, 1, 0, 0, -1},  // to the human already at the bottom
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << "->" << c.to << " dir " << c.direction);
        Seats(c.choose);
        match->meCrtDirection = (CGameStateMatch::EMatchDirection)c.direction;
        match->OnCrtTurnChanged((EPlayerLocation)c.from, (EPlayerLocation)c.to);
        EXPECT_EQ(match->miChangeHumanDisplayTurnCount, c.length);
        if (c.length < 0)
            continue;
        EXPECT_EQ(match->miChangeHumanDisplayTurnMaxCount, c.length);
        // The count runs down, and the icons glide between these marks. For length 70 that is 65
        // to 5, 60 frames for two places, leaving five still frames at the start and five at the
        // end.
        EXPECT_EQ(match->miChangeHumanDisplayTurnTurnIconStart, c.length - 5);
        EXPECT_EQ(match->miChangeHumanDisplayTurnTurnIconEnd, 5);
    }
}

TEST_F(RotationTest, NothingTurnsOutsideSharedDevicePlay) {
    Make(CGame::eQuickPlay);
    match->miChangeHumanDisplayTurnCount = -1;
    // Seat 2 is made human so that only the game mode can keep the table from turning; a computer
    // seat would not turn it anyway.
    match->mpPlayerList[2]->mePlayerType = CPlayer::eHumanPlayer;
    match->OnCrtTurnChanged(eSouth, eNorth);
    EXPECT_EQ(match->miChangeHumanDisplayTurnCount, -1);
}

// The seat on turn goes to the bottom, the others follow in seat order
// whatever the direction of play.
TEST_F(RotationTest, ReseatingPutsTheSeatOnTurnAtTheBottom) {
    // With four players the display place is (seat - turn) modulo 4: on turn 2, seat 0 goes to 2
    // (north) and seat 1 to 3 (east). With three, the next occupied seat goes north and the one
    // after it east: on turn 2, seat 3 north and seat 0 east.
    struct Case {
        std::initializer_list<int> choose;
        int turn, direction;
        int want[4];  // display place by seat; -1 for an empty seat
    } cases[] = {
        {{H, H, H, H}, 2, 0, {eNorth, eEast, eSouth, eWest}},
        {{H, H, H, H}, 2, 1, {eNorth, eEast, eSouth, eWest}},
        {{H, H, H, H}, 1, 0, {eEast, eSouth, eWest, eNorth}},
        {{H, H, H, X}, 2, 0, {eEast, -1, eSouth, eNorth}},  // seats 0, 2, 3; west stays empty
        {{H, X, H, X}, 2, 0, {eNorth, -1, eSouth, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "turn " << c.turn << " dir " << c.direction);
        Seats(c.choose);
        match->meCrtTurn = (EPlayerLocation)c.turn;
        match->meCrtDirection = (CGameStateMatch::EMatchDirection)c.direction;
        match->miColorSelectCtrl = 16;
        match->AdjustCurHumanTurnDisplayLocation();
        for (int s = 0; s < 4; s++) {
            // Nothing is required of the place an empty seat holds.
            if (c.want[s] >= 0) {
                EXPECT_EQ(Display(s), c.want[s]) << "seat " << s;
            }
        }
        // Looks from the other side: no occupied seat may stand in the west unless the case puts
        // it there, which matters with three players.
        for (CPlayer* p : match->mpPlayerList) {
            if (p->mePlayerType != CPlayer::eNonePlayer && p->meDisplayLocation == eWest) {
                EXPECT_EQ(c.want[p->mePlayerLocation], eWest);
            }
        }
        // The lookup goes by display place, so after the re-seating it finds the seat on turn,
        // whichever number that has.
        EXPECT_EQ(match->GetSoutchPlayer(), match->mpPlayerList[c.turn]);
        EXPECT_EQ(match->miColorSelectCtrl, 0);
        EXPECT_EQ(match->meCrtDirection, c.direction);
    }
}

// Hands jump to their new places when a human takes the bottom; a computer
// seat on turn leaves them moving.
TEST_F(RotationTest, ReseatingForAHumanLaysTheHandsOutAtOnce) {
    for (int turnType : {H, C}) {
        Seats({H, turnType, H, H});
        DealMoving(3);
        for (CPlayer* p : match->mpPlayerList)
            ASSERT_FALSE(p->IsListMotionOver());
        // West is seat 1, the one whose type the loop varies, so the same turn change is seen once
        // for a human and once for a computer.
        match->meCrtTurn = eWest;
        match->AdjustCurHumanTurnDisplayLocation();
        for (CPlayer* p : match->mpPlayerList)
            EXPECT_EQ(p->IsListMotionOver(), turnType == H) << "seat " << p->mePlayerLocation;
    }
}

// Driven by the move step: still frames, the glide, a hold at the end mark
// until the finger is off the screen, the re-seating, the last frames.
TEST_F(RotationTest, MoveStepHoldsAtTheEndMarkUntilTheTouchIsReleased) {
    Seats({H, H, H, H});
    match->meCrtState = CGameStateMatch::ePlayCards;
    match->OnCrtTurnChanged(eSouth, eNorth);
    // The current and the previous turn are set alike, so the move step has no further turn change
    // to react to.
    match->meCrtTurn = match->meOldCrtTurn = eNorth;
    game->mbTouchOver = false;
    int frames = 0;
    // Each step takes one off the count: 70 down to the mark at 5 is 65 steps. The limit of 200
    // keeps a stuck count from hanging the test.
    while (match->miChangeHumanDisplayTurnCount > 5 && frames < 200) {
        EXPECT_TRUE(match->updateMoveCtrl());
        frames++;
    }
    EXPECT_EQ(frames, 65);
    // More steps with the finger down must neither move the count nor re-seat anyone.
    for (int i = 0; i < 10; i++)
        match->updateMoveCtrl();
    EXPECT_EQ(match->miChangeHumanDisplayTurnCount, 5);
    EXPECT_EQ(Display(eSouth), eSouth) << "not re-seated while held";
    // The release lasts for one step, which re-seats the players and takes the count to 4. The
    // flag is then put back to show that the hold applies at the mark only: five more steps run
    // down to -1.
    game->mbTouchOver = true;
    match->updateMoveCtrl();
    game->mbTouchOver = false;
    EXPECT_EQ(match->miChangeHumanDisplayTurnCount, 4);
    EXPECT_EQ(Display(eNorth), eSouth);
    for (int i = 0; i < 5; i++)
        match->updateMoveCtrl();
    EXPECT_EQ(match->miChangeHumanDisplayTurnCount, -1);
}

TEST_F(RotationTest, IconsGlideOnePlacePerCycleAgainstOrWithTheTurn) {
    Seats({H, H, H, H});
    // The second argument, 30, is the length of one cycle, and ctrl is how far into it the icons
    // are. The ends join up: in direction 0 at 15, icon 0 is halfway between 100 and the last
    // place at 400, so at 250.
    int dataX[4] = {100, 200, 300, 400}, dataY[4] = {10, 20, 30, 40};
    struct Case {
        int direction, ctrl;
        int x[4], y[4];
    } cases[] = {
        {0, 0, {100, 200, 300, 400}, {10, 20, 30, 40}},
        {0, 15, {250, 150, 250, 350}, {25, 15, 25, 35}},  // each halfway to the place before
        {0, 30, {400, 100, 200, 300}, {40, 10, 20, 30}},
        {1, 15, {150, 250, 350, 250}, {15, 25, 35, 25}},  // halfway to the place after
        {1, 30, {200, 300, 400, 100}, {20, 30, 40, 10}},
    };
    for (const Case& c : cases) {
        match->meCrtDirection = (CGameStateMatch::EMatchDirection)c.direction;
        int x[4], y[4];
        match->GetRolIconPos(c.ctrl, 30, 4, dataX, dataY, x, y);
        for (int i = 0; i < 4; i++) {
            EXPECT_EQ(x[i], c.x[i]) << "dir " << c.direction << " ctrl " << c.ctrl << " icon " << i;
            EXPECT_EQ(y[i], c.y[i]) << "dir " << c.direction << " ctrl " << c.ctrl << " icon " << i;
        }
    }
}

TEST_F(RotationTest, PaintedIconsFollowTheRotation) {
    Seats({H, X, H, X});
    CPlayer* south = match->mpPlayerList[0];
    CPlayer* north = match->mpPlayerList[2];
    // Places, ids and colours are set by hand so that the painted positions can be worked out
    // exactly.
    south->mtICON.IconX = 320, south->mtICON.IconY = 290, south->mtICON.IconID = 7, south->mtICON.IconColor = 1;
    north->mtICON.IconX = 106, north->mtICON.IconY = 41, north->mtICON.IconID = 9, north->mtICON.IconColor = 2;
    north->mbIsSkipped = true;
    match->OnCrtTurnChanged(eSouth, eNorth);  // 40 frames
    // With 40 frames the glide runs from 35 to 5. At 38 the icons still stand in their own places,
    // at 20 they are halfway, (320 + 106) / 2 = 213, and at 5 they have changed places. Below 5
    // they are painted at their stored places again; in a match the re-seating has happened by
    // then, while here nobody is re-seated, so south is back at 320.
    struct Case {
        int count, southX, northX;
    } cases[] = {{38, 320, 106}, {20, 213, 213}, {5, 106, 320}, {3, 320, 106}};
    for (const Case& c : cases) {
        match->miChangeHumanDisplayTurnCount = c.count;
        log.Clear();
        match->paintRolIcon();
        const auto icons = log.Find(CMatchCanvas::eSpecialFrame, 41);
        ASSERT_EQ(icons.size(), 2u) << c.count;
        EXPECT_EQ(icons[0].frame, 7);
        EXPECT_EQ(icons[0].x, c.southX) << c.count;
        EXPECT_EQ(icons[1].x, c.northX) << c.count;
        EXPECT_EQ(log.Find(CMatchCanvas::eSpecialFrame, 0, 26).size(), 1u) << "south's disc";
        // The skipped mark has to travel with north's icon instead of staying at the seat.
        const auto skipped = log.Find(CMatchCanvas::eSpecialFrame, match->miArrowSpriteID, 6);
        ASSERT_EQ(skipped.size(), 1u);
        EXPECT_EQ(skipped[0].x, c.northX);
        // The shader vector is global, so painting coloured icons must not leave a value behind
        // for what is drawn next.
        EXPECT_EQ(g2DCustomShaderVector, KSL_BSV_INVALID);
    }
    match->miChangeHumanDisplayTurnCount = -1;
    log.Clear();
    match->paintRolIcon();
    EXPECT_TRUE(log.ops.empty());
    game->meLeanMode = CGame::eLean90;
    // The log is still empty from the check above, so the loop sees only what is painted for the
    // turned screen.
    match->miChangeHumanDisplayTurnCount = 38;
    match->paintRolIcon();
    for (const auto& op : log.ops)
        EXPECT_EQ(op.rot, 90.0f);
}

TEST_F(RotationTest, SevenSwapIconPlaces) {
    Make(CGame::eQuickPlay);
    int x = -1, y = -1;
    match->GetSwitchIconPos(3, x, y, 0.5f);
    EXPECT_EQ(x, 339);
    EXPECT_EQ(y, 116);
    match->GetSwitchIconPos(0, x, y, 1.0f);
    EXPECT_EQ(x, 198);
    EXPECT_EQ(y, 239);
    // The four seats are 0 to 3. For 4 the method must leave both outputs alone, which the odd
    // value -7 makes visible.
    x = y = -7;
    match->GetSwitchIconPos(4, x, y, 0.5f);
    EXPECT_EQ(x, -7);
    EXPECT_EQ(y, -7);
}

TEST_F(RotationTest, TurningTheScreenRelaysHandsAtOnceAndMovesTheMenuItems) {
    Seats({H, H, H, H});
    // Turns the screen and then turns it back, so both layouts are checked on the same match.
    for (CGame::ELeanMode lean : {CGame::eLean90, CGame::eLeanNormal}) {
        // Dealt anew in each pass, because the pass before has left the hands at rest.
        DealMoving(2);
        game->meLeanMode = lean;
        // The button places are updated first, since the menu items must end up on them; in the
        // other order the items could keep the places of the former layout.
        game->UpdateLeanModeBnPos();
        match->UpdateLeanMode(lean);
        for (CPlayer* p : match->mpPlayerList)
            EXPECT_TRUE(p->IsListMotionOver());
        for (int i = 0; i < 4; i++) {
            EXPECT_EQ(match->mpIGM_Main->miItemPosX[i], game->GetBnCenterX(110 + i)) << lean;
            EXPECT_EQ(match->mpIGM_Main->miItemPosY[i], game->GetBnCenterY(110 + i)) << lean;
        }
        EXPECT_EQ(match->mpIGM_Main->miAnimCtrl, 0);
    }
}

}  // namespace
