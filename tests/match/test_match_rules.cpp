/*
 * Checks the match state's rules by setting seats, hands, piles and flags directly, calling one
 * method of the match and reading back what it changed. The table fixture supplies the match, the
 * seats and the game object that holds the room and career rules. Many tests run rows of cases
 * against that one table, so a row has to restore whatever an earlier row may have altered before
 * it makes its call. Some results land in static members of the match class or in the active user
 * profile, not in the match object itself.
 */
#include "MatchTestSupport.h"

#include "CGameProfile.h"

#include <algorithm>

namespace {

class MatchRulesTest : public TableTest {
protected:
    // Changes only the player type; cards in the seat's hand stay where they are.
    void Empty(std::initializer_list<int> seats) {
        for (int s : seats)
            Seat(s)->mePlayerType = CPlayer::eNonePlayer;
    }
};

// ---- Turn order --------------------------------------------------------------

TEST_F(MatchRulesTest, TurnOrderSkipsEmptySeatsInBothDirections) {
    struct Case {
        // A from of -1 means the seat in meCrtTurn, while a seat number overrides it. With seats 1
        // and 3 empty and turn 2, from -1 gives 0 but from 0 gives 2.
        std::vector<int> empty;
        CGameStateMatch::EMatchDirection dir;
        int turn, from, next, prev;
    };
    const Case cases[] = {
        {{}, CGameStateMatch::eClockwise, 0, -1, 1, 3},
        {{}, CGameStateMatch::eAntiClockwise, 0, -1, 3, 1},
        {{}, CGameStateMatch::eCounterClockwise, 0, 0, 3, 1},
        {{1, 3}, CGameStateMatch::eClockwise, 2, 0, 2, 2},
        {{1, 3}, CGameStateMatch::eAntiClockwise, 0, 0, 2, 2},
        {{1, 3}, CGameStateMatch::eClockwise, 2, -1, 0, 0},
        {{1}, CGameStateMatch::eClockwise, 0, 0, 2, 3},
        {{1}, CGameStateMatch::eAntiClockwise, 3, 2, 0, 3},
        {{1, 2, 3}, CGameStateMatch::eClockwise, 0, -1, 0, 0},  // alone at the table
        {{}, CGameStateMatch::eClockwise, 1, 3, 0, 2},
    };
    for (const Case& c : cases) {
        // The seats are filled again for each row, since those emptied by the row before would
        // otherwise stay empty.
        for (int s = 0; s < 4; ++s)
            Seat(s)->mePlayerType = s == 0 ? CPlayer::eHumanPlayer : CPlayer::eNPCPlayer;
        for (int s : c.empty)
            Seat(s)->mePlayerType = CPlayer::eNonePlayer;
        match->meCrtDirection = c.dir;
        match->meCrtTurn = static_cast<EPlayerLocation>(c.turn);
        EXPECT_EQ(match->GetNextCrtTurn(c.from), c.next) << "dir " << c.dir << " from " << c.from;
        EXPECT_EQ(match->GetPrevCrtTurn(c.from), c.prev) << "dir " << c.dir << " from " << c.from;
    }
}

// ---- Penalty rule ------------------------------------------------------------------

TEST_F(MatchRulesTest, PenaltyWithAndWithoutStacking) {
    // pending is the penalty owed before the play and want the one owed after it. The penalty
    // grows only when stacking is on, something is owed and both cards have the same type: 4 owed
    // plus a draw two gives 6. A wild draw four on a draw two starts afresh at 4, and a card that
    // is no draw card gives 0.
    struct Case { const char* name; bool stacking; int top; int played; int pending; int want; };
    const Case cases[] = {
        {"draw two on draw two", true, 12, 12, 2, 4},
        {"wild draw four on draw two", true, 12, 14, 2, 4},
        {"wild draw four on wild draw four", true, 14, 14, 4, 8},
        {"draw two on wild draw four", true, 14, 12, 4, 2},
        {"stacking off", false, 12, 12, 2, 2},
        {"stacking off, wild draw four", false, 14, 14, 4, 4},
        {"penalty already taken", true, 12, 12, 0, 2},
        {"third draw two", true, 12, 12, 4, 6},
        {"other card", true, 12, 7, 4, 0},
        {"wild", false, 12, 13, 2, 0},
        {"empty pile", true, -1, 12, 0, 2},
    };
    for (const Case& c : cases) {
        CCardList* pile = match->mpCardManager->mpDiscardPile;
        // Emptied first, so that the row's top card is the only one on the pile; a top of -1
        // leaves the pile empty.
        pile->RemoveAll();
        if (c.top >= 0)
            Fill(pile, {{c.top, c.top == 14 ? 0 : 2}});
        // Room rule 0 is the stacking switch.
        mGame.roomRules[0] = c.stacking;
        // Passed by reference: it goes in as the pending penalty and comes out as the new one.
        int num = c.pending;
        match->ServerGetPunish(c.played, 2, num);
        EXPECT_EQ(num, c.want) << c.name;
    }
}

// ---- Applying a played card -----------------------------------------------------------

TEST_F(MatchRulesTest, SecondToLastCardWithoutTheCallOpensTheCatchWindow) {
    // Two cards are held and one is played, which leaves a single card with mbHaveCallZAX not set.
    CPlayer* p = Deal(eWest, {{3, 1}, {4, 1}});
    match->processPlayCard(p, 0);
    EXPECT_EQ(match->miForgotCallTime, 55);
    EXPECT_EQ(Cards(match->mpCardManager->mpDiscardPile), (CardVec{{3, 1}}));

    // The first play left 55 here. Without the reset, the check after the second play could not
    // show that a called hand opens no window.
    match->miForgotCallTime = 0;
    CPlayer* q = Deal(eNorth, {{3, 2}, {4, 2}});
    q->mbHaveCallZAX = true;
    match->processPlayCard(q, 1);
    EXPECT_EQ(match->miForgotCallTime, 0);
}

TEST_F(MatchRulesTest, WinnerWaitsWhileAMissingCallCanBeCaught) {
    CPlayer* p = Deal(eEast, {{3, 1}});
    Deal(eSouth, {{5, 4}});
    Deal(eNorth, {{6, 4}});
    Empty({eWest});
    // East is about to play its last card and has made its call, but South's missing call is still
    // open, so East may not be marked as winner yet.
    match->meSbForgotCall = CGameStateMatch::eForgetCallZax_South;
    p->mbHaveCallZAX = true;
    match->processPlayCard(p, 0);
    EXPECT_FALSE(p->mbIsLastWinner);
    match->meSbForgotCall = CGameStateMatch::eForgetCallZax_None;
    CPlayer* s = Seat(eSouth);
    s->mbHaveCallZAX = true;
    // South's last card settles both seats: East, which ran out earlier, is marked in this call
    // too. North still holds a card and stays unmarked.
    match->processPlayCard(s, 0);
    EXPECT_TRUE(p->mbIsLastWinner);
    EXPECT_TRUE(s->mbIsLastWinner);
    EXPECT_FALSE(Seat(eWest)->mbIsLastWinner);  // an empty seat never wins
    EXPECT_FALSE(Seat(eNorth)->mbIsLastWinner);
}

TEST_F(MatchRulesTest, PlayCancelsTheSwapChoiceAndTheBigView) {
    CPlayer* s = Deal(eSouth, {{3, 1}, {6, 1}, {8, 1}});
    // Each of these is set to something other than its cleared value, so the checks after the play
    // see a real change.
    mGame.mbSelectBigCard = true;
    match->mbSwitchCard = true;
    match->miSwitchCardCtrl = 41;
    match->miChooseToSwap = 2;
    s->mbDecide = true;
    match->mbAlreadyJump = true;
    match->processPlayCard(s, 1);
    EXPECT_FALSE(mGame.mbSelectBigCard);
    EXPECT_FALSE(match->mbSwitchCard);
    EXPECT_EQ(match->miSwitchCardCtrl, 0);
    EXPECT_EQ(match->miChooseToSwap, -1);
    EXPECT_FALSE(s->mbDecide);
    EXPECT_FALSE(match->mbAlreadyJump);
    // A swap being shown (not chosen) goes on.
    match->mbSwitchCard = true;
    // This time no swap partner is chosen: the first play left miChooseToSwap at -1 and mbDecide
    // false. The play must then leave mbSwitchCard alone.
    match->miSwitchCardCtrl = 20;
    match->processPlayCard(s, 0);
    EXPECT_TRUE(match->mbSwitchCard);
}

// ---- Seats and helpers ---------------------------------------------------------------------

TEST_F(MatchRulesTest, SouthPlayerFollowsTheDisplayRotation) {
    // The lookup goes by meDisplayLocation, not by seat number. After the turn by two below, seat
    // 0 is displayed at 2 and seat 2 at 0, which is south.
    EXPECT_EQ(match->GetSoutchPlayer(), Seat(eSouth));
    // Passing one device: seat 2's player is turned to the bottom.
    for (int s = 0; s < 4; ++s)
        Seat(s)->meDisplayLocation = static_cast<EPlayerLocation>((s + 2) % 4);
    EXPECT_EQ(match->GetSoutchPlayer(), Seat(eNorth));
    // Two seats are now displayed at the south, West occupied and North empty; the occupied one is
    // preferred.
    Seat(eNorth)->mePlayerType = CPlayer::eNonePlayer;
    Seat(eWest)->meDisplayLocation = eSouth;
    EXPECT_EQ(match->GetSoutchPlayer(), Seat(eWest));
    Seat(eWest)->meDisplayLocation = eEast;
    EXPECT_EQ(match->GetSoutchPlayer(), Seat(eNorth));  // only an empty seat is there
    // No seat is displayed at the south any more, so there is not even an empty one to fall back
    // on.
    Seat(eNorth)->meDisplayLocation = eEast;
    EXPECT_EQ(match->GetSoutchPlayer(), nullptr);
}

TEST_F(MatchRulesTest, StartTurnGivesTheSeatOnTurnItsTurn) {
    match->meCrtTurn = eNorth;
    // Set to a different seat, so the test can see SetStartTurn() bring it up to date with
    // meCrtTurn.
    match->meOldCrtTurn = eWest;
    match->SetStartTurn();
    EXPECT_TRUE(Seat(eNorth)->mbIsInTurn);
    EXPECT_FALSE(Seat(eSouth)->mbIsInTurn);
    EXPECT_EQ(match->meOldCrtTurn, eNorth);
}

TEST_F(MatchRulesTest, BannerAndChallengeTriggers) {
    // The results are static members, and the banner's place depends on the seat: 200, 81 for
    // north and 318, 146 for east.
    match->ActiveLog(CGameStateMatch::eLogDrawFour, eNorth, 6);
    EXPECT_EQ(CGameStateMatch::miLOG_type, CGameStateMatch::eLogDrawFour);
    EXPECT_EQ(CGameStateMatch::miLOG_X, 200);
    EXPECT_EQ(CGameStateMatch::miLOG_Y, 81);
    EXPECT_EQ(CGameStateMatch::miLOG_POS, eNorth);
    EXPECT_EQ(CGameStateMatch::miLogTimeCtrl, 36);
    EXPECT_EQ(CGameStateMatch::miLOG_DrawNum, 6);
    EXPECT_TRUE(CGameStateMatch::mbLogPaint);
    match->ActiveLog(CGameStateMatch::eLogSkip, eEast, 0);
    EXPECT_EQ(CGameStateMatch::miLOG_X, 318);
    EXPECT_EQ(CGameStateMatch::miLOG_Y, 146);

    struct Case { int type; int before; int result; };
    // Type 4 sets the result to 1 and type 5 sets it to 0, each from a different starting value.
    // Type 3 leaves it as it was.
    const Case cases[] = {{4, -1, 1}, {5, 1, 0}, {3, 1, 1}};
    for (const Case& c : cases) {
        match->miDoubtResult = c.before;
        match->ActiveChallAnim(c.type, eWest);
        EXPECT_TRUE(match->mbPaintDoubt);
        EXPECT_EQ(match->miDoubtAnimCtrl, 117);
        EXPECT_EQ(match->miDoubtResult, c.result) << c.type;
        EXPECT_EQ(match->meDoubtOne, CGameStateMatch::eDoubtOne_West);
    }
}

TEST_F(MatchRulesTest, CardsStillAtThePile) {
    // The dealt cards start in the pile's pose, so all three count until they are moved.
    CCardList* hand = Seat(eSouth)->mpCardList;
    for (int i = 0; i < 3; ++i)
        match->mpCardManager->DealCardsMove(hand, 0, 0, true);
    EXPECT_EQ(match->GetDrawNum(hand), 3);
    hand->CardAt(0)->mfPosX += FX / 3;  // a fraction of a pixel still counts
    // A whole pixel takes a card off the pile. For the angle a single raw unit, 1/65536 of a
    // degree, is enough, so only card 0 is left to count.
    hand->CardAt(1)->mfPosX += FX;
    hand->CardAt(2)->mfZAngle += 1;
    EXPECT_EQ(match->GetDrawNum(hand), 1);
    hand->CardAt(0)->mfPosY = 0;
    EXPECT_EQ(match->GetDrawNum(hand), 0);
}

TEST_F(MatchRulesTest, HighlightHelpers) {
    CPlayer* p = Deal(eSouth, {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}});
    // Nothing is lit in a freshly dealt hand, and -1 says that there is no card to play.
    EXPECT_EQ(match->GetFirstPlay(p->mpCardList), -1);
    const int lit[7] = {0, 1, 0, 1, 1, 1, 1};
    for (int i = 0; i < 7; ++i)
        p->mpCardList->CardAt(i)->miBright = lit[i];
    EXPECT_EQ(match->GetFirstPlay(p->mpCardList), 1);
    // Cards 3, 4 and 5 go from 1 to 2. Card 2 lies among them but is unlit and stays 0, while the
    // lit cards 1 and 6 keep their 1.
    match->SetBright4Anim(p, 5, 2);
    std::vector<int> got;
    for (int i = 0; i < 7; ++i)
        got.push_back(p->mpCardList->CardAt(i)->miBright);
    EXPECT_EQ(got, (std::vector<int>{0, 1, 0, 2, 2, 2, 1}));
}

TEST_F(MatchRulesTest, MoveFrontCircleRotatesLeft) {
    // Only the first num entries take part. With num 3 and step 2, the entries 0, 1, 2 become 2,
    // 0, 1 and the fourth stays 3.
    struct Case { int num, step; std::vector<int> want; };
    const Case cases[] = {
        {4, 1, {1, 2, 3, 0}},
        {4, 3, {3, 0, 1, 2}},
        {3, 2, {2, 0, 1, 3}},
        {4, 0, {0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        // Fresh data for each row, because the rotation works in place.
        std::vector<int> data = {0, 1, 2, 3};
        match->MoveFrontCircle(data.data(), c.num, c.step);
        EXPECT_EQ(data, c.want) << c.num << " " << c.step;
    }
}

TEST_F(MatchRulesTest, AnimationQueriesReadTheDeck) {
    EXPECT_TRUE(match->IsPlayCardAnimOver());
    EXPECT_TRUE(match->IsGetCardAnimOver());
    // The deal starts a motion that nobody advances here, so the query must report it as still
    // running.
    match->mpCardManager->DealCards(Seat(eWest)->mpCardList, nullptr, nullptr, -1, -1);
    EXPECT_FALSE(match->IsGetCardAnimOver());
}

// ---- Career rounds and items -------------------------------------------------------------

TEST_F(MatchRulesTest, CareerRounds) {
    struct Case {
        CGameState::ERound round;
        CGameStateMatch::EMatchMode mode;
        std::vector<int> emptySeats;
        // The expected values of the first five career flags; the other five must be false.
        bool flags[5];
    };
    const Case cases[] = {
        {CGameState::eRound_1, CGameStateMatch::eTWO_PLAYER, {1, 3}, {0, 0, 0, 0, 0}},
        {CGameState::eRound_4_add2, CGameStateMatch::eTHIRD_PLAYER, {1}, {0, 0, 1, 1, 0}},
        {CGameState::eRound_12, CGameStateMatch::eFOUR_PLAYER, {}, {1, 1, 1, 1, 1}},
        {CGameState::eRound_4_add1, CGameStateMatch::eTHIRD_PLAYER, {1}, {1, 1, 0, 0, 0}},
        {CGameState::eRound_10, CGameStateMatch::eFOUR_PLAYER, {}, {0, 0, 1, 1, 1}},
        {CGameState::eRound_11, CGameStateMatch::eFOUR_PLAYER, {}, {1, 1, 0, 0, 1}},
    };
    mGame.meGameMode = CGame::eMatchMode;
    for (const Case& c : cases) {
        for (int s = 0; s < 4; ++s)
            Seat(s)->mePlayerType = s == 0 ? CPlayer::eHumanPlayer : CPlayer::eNPCPlayer;
        mGame.mbCareerRule[7] = true;  // stale flag of an earlier round
        // Put back to four players, so a mode left by the previous row cannot pass for the one
        // this round should set.
        match->meMatchMode = CGameStateMatch::eFOUR_PLAYER;
        match->SetMatchRule(c.round);
        EXPECT_EQ(match->meMatchMode, c.mode) << c.round;
        for (int s = 0; s < 4; ++s) {
            bool empty = std::count(c.emptySeats.begin(), c.emptySeats.end(), s) > 0;
            EXPECT_EQ(Seat(s)->mePlayerType == CPlayer::eNonePlayer, empty) << c.round << " seat " << s;
        }
        // The f < 5 test comes first and keeps the index inside the five entries of flags.
        for (int f = 0; f < 10; ++f)
            EXPECT_EQ(mGame.mbCareerRule[f], f < 5 && c.flags[f]) << c.round << " flag " << f;
    }
}

TEST_F(MatchRulesTest, CareerSeatModeIsKeptInTheUsersMatchRecord) {
    CGameProfile profile;
    profile.msProfile.miCurUser = 3;
    // The profile is a local object, so the static pointer has to be cleared before the test ends.
    // The checks are EXPECTs, which do not return early and skip that.
    CGameProfile::mpActiveProfile = &profile;
    mGame.meGameMode = CGame::eMatchMode;
    match->SetMatchRule(CGameState::eRound_3);
    EXPECT_EQ(profile.msProfile.msMatchSave[3].meMatchMode, CGameStateMatch::eTHIRD_PLAYER);
    // Round 1 would ask for two players in the career. Outside it the saved mode must stay as the
    // earlier call left it.
    mGame.meGameMode = CGame::eQuickPlay;
    match->meMatchMode = CGameStateMatch::eFOUR_PLAYER;
    match->SetMatchRule(CGameState::eRound_1);
    EXPECT_EQ(profile.msProfile.msMatchSave[3].meMatchMode, CGameStateMatch::eTHIRD_PLAYER);
    CGameProfile::mpActiveProfile = nullptr;
}

TEST_F(MatchRulesTest, OutsideTheCareerOnlyTheChosenSeatModeApplies) {
    mGame.meGameMode = CGame::eQuickPlay;
    // Career flags are neither set nor cleared outside the career, so this one must survive the
    // call.
    mGame.mbCareerRule[0] = true;
    match->meMatchMode = CGameStateMatch::eTHIRD_PLAYER;
    match->SetMatchRule(CGameState::eRound_12);
    EXPECT_TRUE(mGame.mbCareerRule[0]);
    EXPECT_EQ(match->meMatchMode, CGameStateMatch::eTHIRD_PLAYER);
    EXPECT_EQ(Seat(eWest)->mePlayerType, CPlayer::eNonePlayer);
    EXPECT_EQ(Seat(eEast)->mePlayerType, CPlayer::eNPCPlayer);
    // A seat emptied earlier stays empty.
    match->meMatchMode = CGameStateMatch::eFOUR_PLAYER;
    match->SetMatchRule(CGameState::eRound_None);
    EXPECT_EQ(Seat(eWest)->mePlayerType, CPlayer::eNonePlayer);
}

TEST_F(MatchRulesTest, NoRoundInTheCareerClearsTheFlagsAndKeepsTheSeats) {
    mGame.meGameMode = CGame::eMatchMode;
    // All ten flags start true, so the count of zero below proves that the whole array was
    // cleared.
    std::fill(mGame.mbCareerRule, mGame.mbCareerRule + 10, true);
    match->meMatchMode = CGameStateMatch::eTWO_PLAYER;
    match->SetMatchRule(CGameState::eRound_None);
    EXPECT_EQ(std::count(mGame.mbCareerRule, mGame.mbCareerRule + 10, true), 0);
    EXPECT_EQ(match->meMatchMode, CGameStateMatch::eTWO_PLAYER);
    EXPECT_EQ(Seat(eEast)->mePlayerType, CPlayer::eNonePlayer);
}

TEST_F(MatchRulesTest, PilePoseIsTheSameAfterEveryRound) {
    mGame.meGameMode = CGame::eMatchMode;
    for (int r = CGameState::eRound_None; r < CGameState::eRound_Count; ++r) {
        // Zeroed before each round, so that a pose left by the round before cannot satisfy the
        // checks.
        PILE_X = PILE_Y = PILE_ZANGLE = 0;
        match->SetMatchRule(static_cast<CGameState::ERound>(r));
        EXPECT_EQ(PILE_X, 65 * FX) << r;
        // About 296.67 pixels in fixed point: 19442348 / 65536.
        EXPECT_EQ(PILE_Y, 19442348) << r;
        EXPECT_EQ(PILE_ZANGLE, -25 * FX) << r;
    }
}

TEST_F(MatchRulesTest, SpecialItems) {
    // deal is the number of cards first dealt to a seat, 7 without an item. The draw two item
    // gives the other three seats 7 + 2 = 9, and the item for fewer cards gives seat 0 only 7 - 2
    // = 5. view tells whether a seat's hand is shown.
    struct Case { CGameStateMatch::EItemType item; int deal[4]; bool view[4]; };
    const Case cases[] = {
        {CGameStateMatch::eItemTypeNone, {7, 7, 7, 7}, {1, 0, 0, 0}},
        {CGameStateMatch::eItemTypeDrawTwo, {7, 9, 9, 9}, {1, 0, 0, 0}},
        {CGameStateMatch::eItemTypeLess, {5, 7, 7, 7}, {1, 0, 0, 0}},
        {CGameStateMatch::eItemTypeSeeThrough, {7, 7, 7, 7}, {1, 1, 1, 1}},
        {CGameStateMatch::eItemTypeSuperSeeThrough, {7, 7, 7, 7}, {1, 1, 1, 1}},
        {CGameStateMatch::eItemTypeRed, {7, 7, 7, 7}, {1, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // Returns to the defaults first, so a row is not judged on what the previous item left.
        match->initItemUseParam();
        match->setSpecialItem(c.item);
        for (int s = 0; s < 4; ++s) {
            EXPECT_EQ(match->miItemFirstDeal[s], c.deal[s]) << c.item << " seat " << s;
            EXPECT_EQ(match->mbItemView[s], c.view[s]) << c.item << " seat " << s;
        }
    }
}

}  // namespace
