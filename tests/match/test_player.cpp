/*
 * Checks how a player's hand is lit, laid out and played from. Lighting marks the cards that may
 * be played and sets the flags for drawing and for a fair wild draw four. Layout gives the cards
 * motions toward slots in per-seat tables, so those tests read the target of the last queued
 * motion and not the card's present position. Playing moves a card from the hand to the discard
 * pile, starts its flight, and updates static animation counters of the match class and, for some
 * plays, the user's statistics. Turn, lock, penalty and rule settings must be in place before the
 * call that reads them.
 */
#include "MatchTestSupport.h"

#include "CGameProfile.h"
#include "CardMotion.h"

#include <cmath>

namespace {

class PlayerTest : public TableTest {
protected:
    // Walks the hand from left to right, so the result lines up with the order in which the cards
    // were dealt.
    static std::vector<int> Lit(const CPlayer* p) {
        std::vector<int> out;
        for (CCardListNode* n = p->mpCardList->GetLeftHead(); n; n = n->right)
            out.push_back(n->data->miBright);
        return out;
    }
    // The motion type is checked before the downcast. A card with no motion, or whose last motion
    // is of another kind, gives nullptr, which the callers assert against.
    static const NormalCardMotionControler* Tail(const CCard* c) {
        const CardMotionControler* m = c->GetMotionTail();
        return m && m->meMotionType == NORMAL_MOTION ? static_cast<const NormalCardMotionControler*>(m) : nullptr;
    }
};

// ---- Legality ----------------------------------------------------------------

struct BrightCase {
    const char* name;
    CardVec hand;  // in sorted order
    // curColor and lastColor differ in the bluff row: the hand holds colour 2, the last colour,
    // and none of colour 3, the current one. canBoast turns false there, so it depends on
    // lastColor.
    int curType, curColor, lastColor;
    bool inTurn, stacking;
    int punish;
    std::vector<int> lit;
    // Not always the number of lit cards. In the first row four cards are lit, the wild draw four
    // among them, but the sum is 3.
    int sum;
    // draw is true in just the rows where nothing can be played, including the one out of turn.
    bool draw, canBoast;
};

TEST_F(PlayerTest, LegalityRule) {
    const BrightCase cases[] = {
        {"plain match with a wild held", {{13, 0}, {14, 0}, {9, 1}, {7, 2}, {5, 3}}, 5, 2, 2, true, false, 0,
         {1, 1, 0, 1, 1}, 3, false, false},
        {"only a wild draw four, fair", {{14, 0}, {9, 1}}, 5, 2, 2, true, false, 0, {1, 0}, 1, false, true},
        {"only a wild draw four, bluff", {{14, 0}, {9, 2}}, 5, 3, 2, true, false, 0, {1, 0}, 1, false, false},
        {"wild draw four matches by type", {{14, 0}, {3, 3}, {8, 4}}, 14, 3, 3, true, false, 0, {1, 1, 0}, 2, false,
         false},
        {"not in turn", {{13, 0}, {5, 2}, {7, 2}}, 5, 2, 2, false, false, 0, {0, 0, 0}, 0, true, false},
        {"stacked draw two: only draw twos", {{13, 0}, {12, 1}, {5, 2}, {12, 2}}, 12, 2, 2, true, true, 2,
         {0, 1, 0, 1}, 2, false, true},
        {"draw two without stacking", {{13, 0}, {12, 1}, {5, 2}, {12, 2}}, 12, 2, 2, true, false, 2, {1, 1, 1, 1}, 4,
         false, false},
        {"stacking but nothing owed", {{12, 1}, {5, 2}}, 12, 2, 2, true, true, 0, {1, 1}, 2, false, false},
        {"empty hand", {}, 5, 2, 2, true, false, 0, {}, 0, true, true},
        {"no match at all", {{1, 1}, {9, 4}}, 5, 2, 2, true, false, 0, {0, 0}, 0, true, true},
    };
    for (const BrightCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The hands of the previous row are removed from the whole table first.
        for (CCardList* h : match->mpCardManager->mpPlayerCards)
            h->RemoveAll();
        CPlayer* p = Deal(eSouth, c.hand);
        // Reset before the turn is set, so that UpdateBright() sees the turn this row asks for.
        p->ResetInit();
        p->SetTurn(c.inTurn, 0);
        mGame.roomRules[0] = c.stacking;
        // The owed penalty is static, shared by the whole match. With stacking on, 2 owed limits
        // the hand to draw twos, while 0 owed lets the 5 of colour 2 light up again.
        CGameStateMatch::miPunishNum = c.punish;
        p->UpdateBright(c.curType, c.curColor, c.lastColor);
        EXPECT_EQ(Lit(p), c.lit);
        EXPECT_EQ(p->miBrightSum, c.sum);
        EXPECT_EQ(p->mbDrawCard, c.draw);
        EXPECT_EQ(p->mbCanBoast, c.canBoast);
    }
}

TEST_F(PlayerTest, PlayerWhoCannotActHasEveryCardDimmed) {
    CPlayer* p = Deal(eSouth, {{13, 0}, {14, 0}, {5, 2}});
    p->SetTurn(true, 0);
    // Lights the hand first, so the zeros after the skip show cards being dimmed and not merely
    // left unlit.
    p->UpdateBright(5, 2, 2);
    p->mbIsSkipped = true;
    p->UpdateBright(5, 2, 2);
    EXPECT_EQ(Lit(p), (std::vector<int>{0, 0, 0}));
    for (CCardListNode* n = p->mpCardList->GetLeftHead(); n; n = n->right)
        EXPECT_EQ(n->data->mfBright, 0);
}

TEST_F(PlayerTest, AnEmptySeatIsNeverInTurn) {
    CPlayer* p = Deal(eWest, {{5, 2}});
    p->SetTurn(true, 0);
    EXPECT_TRUE(p->IsInTurn());
    // The turn flag is not touched here; IsInTurn() must also look at the player type.
    p->mePlayerType = CPlayer::eNonePlayer;
    EXPECT_FALSE(p->IsInTurn());
}

TEST_F(PlayerTest, LockedLighting) {
    // A lock on -1, -1 lights nothing and one on 0, 0 lights the whole hand. Other pairs light the
    // card that matches both type and colour, so 7, 2 leaves the 7 of colour 3 dark.
    struct Case { int type, color; std::vector<int> lit; int sum; };
    const Case cases[] = {
        {-1, -1, {0, 0, 0, 0}, 0},
        {14, 0, {0, 1, 0, 0}, 1},
        {7, 2, {0, 0, 1, 0}, 1},
        {0, 0, {1, 1, 1, 1}, 4},
    };
    CPlayer* p = Deal(eSouth, {{13, 0}, {14, 0}, {7, 2}, {7, 3}});
    p->SetTurn(true, 0);
    for (const Case& c : cases) {
        p->SetLockBright(true, c.type, c.color);
        // By the normal rule these values would light the 7 of colour 3; the lock decides instead.
        p->UpdateBright(7, 3, 3);
        EXPECT_EQ(Lit(p), c.lit) << c.type << "/" << c.color;
        EXPECT_EQ(p->miBrightSum, c.sum) << c.type << "/" << c.color;
    }
    // A computer seat's cards are only counted.
    CPlayer* npc = Deal(eWest, {{14, 0}, {7, 2}});
    // The sum finds the matching card, but miBright stays 0 on both.
    npc->SetLockBright(true, 14, 0);
    npc->UpdateBright(7, 2, 2);
    EXPECT_EQ(npc->miBrightSum, 1);
    EXPECT_EQ(Lit(npc), (std::vector<int>{0, 0}));
}

TEST_F(PlayerTest, OnlySpecialCardsCouldFollow) {
    CPlayer* p = Deal(eSouth, {{13, 0}, {14, 0}, {3, 1}});
    // The arguments are colour, then type. Besides the wilds the hand has only the 3 of colour 1,
    // so colour 1 or type 3 makes the answer false.
    EXPECT_TRUE(p->GetOnlyHaveSpecialCard(2, 5));
    EXPECT_FALSE(p->GetOnlyHaveSpecialCard(1, 5));
    EXPECT_FALSE(p->GetOnlyHaveSpecialCard(2, 3));
}

// ---- Layout --------------------------------------------------------------------

TEST_F(PlayerTest, SouthHandOfThreeIsCentred) {
    CPlayer* p = Deal(eSouth, {{1, 1}, {2, 1}, {3, 1}});
    p->UpdatePlayerCardsCoord();
    EXPECT_EQ(mGame.miCardBeginAt, 0);
    // Three cards take slots 1 to 3 of the middle row, leaving slot 0 free on the left.
    EXPECT_EQ(mGame.miPosIndexBegin, 1);
    for (int i = 0; i < 3; ++i) {
        const NormalCardMotionControler* t = Tail(p->mpCardList->CardAt(i));
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->mfTargetPosX, CCard::SOUTH_PosMX[i + 1]);
        EXPECT_EQ(t->mfTargetPosY, CCard::SOUTH_PosMY[i + 1]);
        EXPECT_EQ(t->mfTargetZAngle, CCard::SOUTH_MAngle[i + 1]);
        EXPECT_EQ(t->mfTargetXAngle, 0);
        // 45875 is 0.7 in fixed point, rounded down.
        EXPECT_EQ(t->mfTargetScale, 45875);
    }
}

TEST_F(PlayerTest, SouthHandOfTenWithTheLastCardSelected) {
    CardVec ten;
    for (int t = 0; t < 10; ++t)
        ten.push_back({t, 2});
    CPlayer* p = Deal(eSouth, ten);
    // Selecting card 9 moves the middle row to the end of the hand: it shows cards 5 to 9 in slots
    // 0 to 4, and cards 0 to 4 go to the left row.
    p->miCardSelect = 9;
    p->UpdatePlayerCardsCoord();
    EXPECT_EQ(mGame.miCardBeginAt, 5);
    EXPECT_EQ(mGame.miPosIndexBegin, 0);
    for (int i = 0; i < 10; ++i) {
        CCard* c = p->mpCardList->CardAt(i);
        const NormalCardMotionControler* t = Tail(c);
        ASSERT_NE(t, nullptr) << i;
        if (i < 5) {
            EXPECT_EQ(t->mfTargetPosX, CCard::SOUTH_PosLX[i]) << i;
            EXPECT_EQ(t->mfTargetZAngle, CCard::SOUTH_LAngle[i]) << i;
        } else if (i < 9) {
            EXPECT_EQ(t->mfTargetPosX, CCard::SOUTH_PosMX[i - 5]) << i;
            EXPECT_EQ(t->mfTargetPosY, CCard::SOUTH_PosMY[i - 5]) << i;
        } else {
            // The selected card keeps the slot number and angle of the middle row but takes its
            // position from separate tables.
            EXPECT_EQ(t->mfTargetPosX, CCard::SOUTH_PosSMX[4]);
            EXPECT_EQ(t->mfTargetPosY, CCard::SOUTH_PosSMY[4]);
            EXPECT_EQ(t->mfTargetZAngle, CCard::SOUTH_MAngle[4]);
        }
        EXPECT_EQ(c->mbGlory, i == 9) << i;
    }
}

TEST_F(PlayerTest, WestHandOfNine) {
    CardVec nine;
    for (int t = 1; t <= 9; ++t)
        nine.push_back({t, 3});
    CPlayer* p = Deal(eWest, nine);
    p->UpdatePlayerCardsCoord();
    struct Slot { const int* x; const int* y; const int* a; int k; };
    // Six cards fill the middle row. The one before them takes the last left slot, 4, and the two
    // after them start the right row at slot 0.
    const Slot want[9] = {
        {CCard::WEST_PosLX, CCard::WEST_PosLY, CCard::WEST_LAngle, 4},
        {CCard::WEST_PosMX, CCard::WEST_PosMY, CCard::WEST_MAngle, 0},
        {CCard::WEST_PosMX, CCard::WEST_PosMY, CCard::WEST_MAngle, 1},
        {CCard::WEST_PosMX, CCard::WEST_PosMY, CCard::WEST_MAngle, 2},
        {CCard::WEST_PosMX, CCard::WEST_PosMY, CCard::WEST_MAngle, 3},
        {CCard::WEST_PosMX, CCard::WEST_PosMY, CCard::WEST_MAngle, 4},
        {CCard::WEST_PosMX, CCard::WEST_PosMY, CCard::WEST_MAngle, 5},
        {CCard::WEST_PosRX, CCard::WEST_PosRY, CCard::WEST_RAngle, 0},
        {CCard::WEST_PosRX, CCard::WEST_PosRY, CCard::WEST_RAngle, 1},
    };
    for (int i = 0; i < 9; ++i) {
        const NormalCardMotionControler* t = Tail(p->mpCardList->CardAt(i));
        ASSERT_NE(t, nullptr) << i;
        EXPECT_EQ(t->mfTargetPosX, want[i].x[want[i].k]) << i;
        EXPECT_EQ(t->mfTargetPosY, want[i].y[want[i].k]) << i;
        EXPECT_EQ(t->mfTargetZAngle, want[i].a[want[i].k]) << i;
        // A turn of 180 degrees shows the back of the card, unlike the 0 of the south hand.
        EXPECT_EQ(t->mfTargetXAngle, 180 * FX) << i;
        // 36044 is 0.55 in fixed point, rounded down.
        EXPECT_EQ(t->mfTargetScale, 36044) << i;
    }
}

TEST_F(PlayerTest, CardsFromThePileMoveSlowerToTheFarSeats) {
    for (int seat = 0; seat < 4; ++seat) {
        CPlayer* p = Seat(seat);
        match->mpCardManager->DealCardsMove(p->mpCardList, 0, 0, true);
        p->mpCardList->PauseMove(false);
        p->UpdatePlayerCardsCoord();
        const CardMotionControler* m = p->mpCardList->CardAt(0)->GetMotionTail();
        ASSERT_NE(m, nullptr);
        // Moves from the pile last 10 steps for south and west, and 17 for north and east.
        EXPECT_EQ(m->miDuration, seat == eSouth || seat == eWest ? 10 : 17) << seat;
    }
}

TEST_F(PlayerTest, SouthBrightnessFollowsTheTurn) {
    CPlayer* p = Deal(eSouth, {{5, 2}, {9, 4}});
    p->SetTurn(true, 0);
    p->UpdateBright(5, 2, 2);
    EXPECT_EQ(Tail(p->mpCardList->CardAt(0))->mfTargetBright, FX);
    // 52428 is 0.8 in fixed point. In turn, a card that cannot be played is aimed at this level
    // and a playable one at full brightness.
    EXPECT_EQ(Tail(p->mpCardList->CardAt(1))->mfTargetBright, 52428);
    // With this selection even the playable card is aimed at 0. Once the turn is over the same
    // selection no longer matters, and the unplayable card goes to full brightness.
    p->miInterfaceSelect = 3;
    p->UpdatePlayerCardsCoord();
    EXPECT_EQ(Tail(p->mpCardList->CardAt(0))->mfTargetBright, 0);
    p->SetTurn(false, 0);
    p->UpdatePlayerCardsCoord();
    EXPECT_EQ(Tail(p->mpCardList->CardAt(1))->mfTargetBright, FX);
}

TEST_F(PlayerTest, LayoutHeldWhileHandsAreSwapped) {
    CPlayer* p = Deal(eNorth, {{5, 2}});
    // Ends the motions left from dealing, so a null motion pointer afterwards proves that the
    // layout call added none.
    p->mpCardList->EndListMotion();
    CPlayer::mbCantUpdatePos = true;
    p->UpdatePlayerCardsCoord();
    EXPECT_EQ(p->mpCardList->CardAt(0)->mpMotionS, nullptr);
    // The flag is static and holds back the layout of other players too, so it must not stay set.
    CPlayer::mbCantUpdatePos = false;
    p->UpdatePlayerCardsCoord();
    EXPECT_NE(p->mpCardList->CardAt(0)->mpMotionS, nullptr);
}

// ---- Playing a card ---------------------------------------------------------------

TEST_F(PlayerTest, CardPlayedFromTheNorthHandFlipsOntoThePile) {
    CPlayer* p = Deal(eNorth, {{3, 1}, {6, 2}});
    // Lays the hand out and ends the motions, so the card starts from its settled place in the
    // hand.
    p->UpdatePlayerCardsCoord();
    p->mpCardList->EndListMotion();
    CCard* card = p->mpCardList->CardAt(1);
    // Taken before the play, because the steps below change the card's position.
    int x0 = card->mfPosX, y0 = card->mfPosY;
    // The angle is stored in fixed point degrees; sin and cos need radians.
    double z = card->mfZAngle / 65536.0 * 3.14159265 / 180.0;
    p->SetTurn(true, 0);
    p->PlayCard(card);
    ASSERT_EQ(match->mpCardManager->mpDiscardPile->GetRightHead()->data, card);
    EXPECT_EQ(p->mpCardList->GetLength(), 1);
    EXPECT_TRUE(p->mbIsPlayed);
    EXPECT_FALSE(p->mbIsInTurn);
    EXPECT_EQ(p->miChooseToPlay, -1);
    EXPECT_TRUE(CGameStateMatch::mbHandPaint);
    EXPECT_EQ(CGameStateMatch::miHandCtrl, 5);
    EXPECT_EQ(CGameStateMatch::miHandX, x0 / FX);

    std::vector<int> xAngles;
    // The first five steps lift the card 30 pixels along its own axis. At angle 0 that would be
    // straight up, with x unchanged and y 30 less.
    for (int step = 0; step < 5; ++step)
        card->UpdateMotion();
    EXPECT_NEAR(card->mfPosX / 65536.0, x0 / 65536.0 - 30 * std::sin(z), 1.0);
    EXPECT_NEAR(card->mfPosY / 65536.0, y0 / 65536.0 - 30 * std::cos(z), 1.0);
    for (int step = 0; step < 4; ++step) {
        card->UpdateMotion();
        xAngles.push_back(card->mfXAngle / FX);
    }
    // The flip takes 36 degrees a step from 180, so after four steps 180 - 4 * 36 = 36 are left.
    EXPECT_EQ(xAngles, (std::vector<int>{144, 108, 72, 36}));
    // The whole flight takes 5 + 4 + 9 = 18 steps and must not report its end before the last.
    for (int step = 0; step < 9; ++step) {
        EXPECT_FALSE(card->IsMotionOver());
        card->UpdateMotion();
    }
    EXPECT_TRUE(card->IsMotionOver());
    // The landing point is 200, 160 plus a random offset from -10 to 9 on each axis.
    EXPECT_GE(card->mfPosX, 190 * FX);
    EXPECT_LE(card->mfPosX, 209 * FX);
    EXPECT_GE(card->mfPosY, 150 * FX);
    EXPECT_LE(card->mfPosY, 169 * FX);
    EXPECT_EQ(card->mfScale, 39321);
    EXPECT_EQ(card->mfXAngle, 0);
}

TEST_F(PlayerTest, PlayOffsetsComeFromTheCosmeticStream) {
    CPlayer* p = Deal(eSouth, {{3, 1}});
    // An offset is the random value modulo 20, less 10, with x drawn first: 19 gives 9, so x is
    // 209; 140 gives -10, so y is 150.
    mRandom.values = {19, 20 * 7 + 0};  // dx 9, dy -10
    p->PlayCard(p->mpCardList->CardAt(0));
    CCard* card = match->mpCardManager->mpDiscardPile->GetRightHead()->data;
    card->EndMotion();
    EXPECT_EQ(card->mfPosX, 209 * FX);
    EXPECT_EQ(card->mfPosY, 150 * FX);
}

TEST_F(PlayerTest, WildWithoutAColourIsRefused) {
    CPlayer* p = Deal(eSouth, {{13, 0}, {5, 2}});
    p->SetTurn(true, 0);
    p->PlayCard(p->mpCardList->CardAt(0));
    // A refused play must leave everything as it was: the card stays in the hand and the turn is
    // not used up.
    EXPECT_EQ(p->mpCardList->GetLength(), 2);
    EXPECT_TRUE(p->mbIsInTurn);
    EXPECT_FALSE(p->mbIsPlayed);
    p->miWildColor = 3;
    p->PlayCard(p->mpCardList->CardAt(0));
    EXPECT_EQ(p->mpCardList->GetLength(), 1);
    EXPECT_EQ(CGameStateMatch::miChangeColorIndex, 28);
    // The colour is used up by the play, so the next wild needs a new choice.
    EXPECT_EQ(p->miWildColor, 0);
}

TEST_F(PlayerTest, PlayMarksThePreviousTopAsLanded) {
    CCardList* pile = match->mpCardManager->mpDiscardPile;
    Fill(pile, {{4, 4}});
    // A count from an earlier landing, which the new play has to start again from 0.
    CGameStateMatch::miCardAnimCtrl = 7;
    CPlayer* p = Deal(eSouth, {{4, 1}});
    p->PlayCard(p->mpCardList->CardAt(0));
    EXPECT_TRUE(pile->CardAt(0)->mbPaintAnimOver);
    EXPECT_FALSE(pile->CardAt(1)->mbPaintAnimOver);
    EXPECT_EQ(CGameStateMatch::miCardAnimCtrl, 0);
}

TEST_F(PlayerTest, CardNotInTheHandPlaysTheChosenIndexOrNothing) {
    CPlayer* p = Deal(eEast, {{1, 1}, {2, 1}});
    CCardList stranger(POOL_DYNAMIC);
    Fill(&stranger, {{9, 4}});
    // The card passed in is not in this hand, so the chosen index is used: index 1 is the 2 of
    // colour 1.
    p->miChooseToPlay = 1;
    p->PlayCard(stranger.CardAt(0));
    EXPECT_EQ(Cards(p->mpCardList), (CardVec{{1, 1}}));
    EXPECT_EQ(Cards(match->mpCardManager->mpDiscardPile), (CardVec{{2, 1}}));
    // With no chosen index either, nothing is played, and the foreign card stays in its own list.
    p->miChooseToPlay = -1;
    p->PlayCard(stranger.CardAt(0));
    EXPECT_EQ(p->mpCardList->GetLength(), 1);
    EXPECT_EQ(stranger.GetLength(), 1);
}

TEST_F(PlayerTest, PlayStatisticsCountTheHumansActionCardsInQuickPlayAndCareer) {
    CGameProfile profile;
    profile.msProfile.miCurUser = 2;
    CGameProfile::mpActiveProfile = &profile;
    // The last five numbers are the expected counts for the play. They stay 0 in custom mode, for
    // a computer seat and for a plain number card.
    struct Case { CGame::EGameMode mode; int seat; int type; int color; int wilds, wdfs, twos, reverses, skips; };
    const Case cases[] = {
        {CGame::eQuickPlay, eSouth, 12, 1, 0, 0, 1, 0, 0},
        {CGame::eMatchMode, eSouth, 10, 2, 0, 0, 0, 1, 0},
        {CGame::eQuickPlay, eSouth, 11, 3, 0, 0, 0, 0, 1},
        {CGame::eQuickPlay, eSouth, 13, 0, 1, 0, 0, 0, 0},
        {CGame::eMatchMode, eSouth, 14, 0, 0, 1, 0, 0, 0},
        {CGame::eCustomMode, eSouth, 14, 0, 0, 0, 0, 0, 0},
        {CGame::eQuickPlay, eWest, 12, 1, 0, 0, 0, 0, 0},  // a computer seat
        {CGame::eQuickPlay, eSouth, 5, 1, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // Starts each row from a fresh record, so the counts below belong to this one play.
        profile.msProfile.msUserData[2] = sUserProfile();
        mGame.meGameMode = c.mode;
        CPlayer* p = Deal(c.seat, {{c.type, c.color}});
        // Set again for each row: a wild is refused without a colour, and playing one resets the
        // colour to 0.
        p->miWildColor = 2;
        p->PlayCard(p->mpCardList->CardAt(0));
        const sUserProfile& u = profile.msProfile.msUserData[2];
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " type " << c.type);
        EXPECT_EQ(u.StatisticsWildPlayed, c.wilds);
        // A wild raises its own saved counter along with the statistic, and a wild draw four
        // raises two saved counters.
        EXPECT_EQ(u.miSaveWild4Times, c.wilds);
        EXPECT_EQ(u.StatisticsWDFPlayed, c.wdfs);
        EXPECT_EQ(u.miSaveWDF10Times, c.wdfs);
        EXPECT_EQ(u.miSaveWDF4Times, c.wdfs);
        EXPECT_EQ(u.StatisticsDrawTwoPlayed, c.twos);
        EXPECT_EQ(u.StatisticsReversePlayed, c.reverses);
        EXPECT_EQ(u.StatisticsSkipPlayed, c.skips);
    }
    // The profile is about to go out of scope, and the static pointer must not outlive it.
    CGameProfile::mpActiveProfile = nullptr;
}

}  // namespace
