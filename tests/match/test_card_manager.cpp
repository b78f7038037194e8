/*
 * Tests the card manager that builds the 108-card deck, deals from the draw pile into sorted hands
 * and refills that pile from the discards. A deal refills a low pile first, then picks a random or
 * preferred position, moves the card and watches it until its animation is over. Since a deal is
 * announced as a position, server and client must keep their piles in exactly the same order.
 * PileMirror runs two managers side by side to check this, with the random streams seeded so that
 * every run repeats.
 */
#include "MatchTestSupport.h"

#include <memory>

namespace {

class CardManagerTest : public MatchTest {
protected:
    std::unique_ptr<CCardManager> Make() {
        std::unique_ptr<CCardManager> m(new (POOL_DYNAMIC) CCardManager(POOL_DYNAMIC));
        m->Initialize();
        return m;
    }
    // Moves n cards from the left of the draw pile onto the discard pile (plays, in effect).
    static void Discard(CCardManager* m, int n) {
        // Cards leave from index 0 and are appended, so the right end of the discard pile is
        // always the latest card, the one in play.
        for (int i = 0; i < n; ++i)
            CCardList::MoveBetweenTwoList(m->mpDrawPile, 0, m->mpDiscardPile, m->mpDiscardPile->GetLength());
    }
    static void DrainTo(CCardManager* m, int left, int hand) {
        // Without a target index each card is sorted into the hand. A pile that already has no
        // more than left cards is not touched.
        while (m->mpDrawPile->GetLength() > left)
            CCardList::MoveBetweenTwoList(m->mpDrawPile, 0, m->mpPlayerCards[hand]);
    }
};

TEST_F(CardManagerTest, DeckOrder) {
    auto m = Make();
    CCardList* d = m->mpDrawPile;
    ASSERT_EQ(d->GetLength(), 108);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(d->CardAt(i)->miType, i % 2 == 0 ? 13 : 14) << i;
        EXPECT_EQ(d->CardAt(i)->miColor, 0) << i;
    }
    struct Case { int pos, type, color; };
    // After the eight wilds each colour takes 25 places, starting at 8, 33, 58 and 83: one 0, then
    // two each of types 1 to 12. Type t sits at offsets 2t - 1 and 2t, so the first 5 of colour 2
    // is at 33 + 9 = 42.
    const Case cases[] = {{8, 0, 1}, {9, 1, 1}, {10, 1, 1}, {11, 2, 1}, {32, 12, 1},
                          {33, 0, 2}, {42, 5, 2}, {58, 0, 3}, {83, 0, 4}, {106, 12, 4}, {107, 12, 4}};
    for (const Case& c : cases) {
        EXPECT_EQ(d->CardAt(c.pos)->miType, c.type) << c.pos;
        EXPECT_EQ(d->CardAt(c.pos)->miColor, c.color) << c.pos;
    }
    const CCard* top = d->CardAt(50);
    EXPECT_EQ(top->mfPosX, PILE_X);
    EXPECT_EQ(top->mfXAngle, 180 * FX);
    // 0.6 in fixed point, truncated: 0.6 * 65536 = 39321.6.
    EXPECT_EQ(top->mfScale, 39321);
    EXPECT_TRUE(m->mbIsInit);
    EXPECT_TRUE(m->mbGetCardAnimOver);
    EXPECT_EQ(m->miDealTarget, -1);
}

TEST_F(CardManagerTest, DealTakesTheRandomPositionIntoTheSortedPlace) {
    auto m = Make();
    Fill(m->mpPlayerCards[eWest], {{5, 1}, {2, 3}});
    // (25 + 324) % 108 = 25, which is offset 17 in colour 1 and so the first 9.
    mRandom.values = {25 + 108 * 3};  // position 25 after the modulo: a 9 of colour 1
    int type = -1, color = -1;
    int pos = m->DealCards(m->mpPlayerCards[eWest], &type, &color, -1, -1);
    EXPECT_EQ(pos, 25);
    EXPECT_EQ(type, 9);
    EXPECT_EQ(color, 1);
    EXPECT_EQ(Cards(m->mpPlayerCards[eWest]), (CardVec{{5, 1}, {9, 1}, {2, 3}}));
    CCard* dealt = m->mpPlayerCards[eWest]->CardAt(1);
    EXPECT_EQ(m->mpCardLastGet, dealt);
    EXPECT_FALSE(m->mbGetCardAnimOver);
    // The dealt card belongs to the hand at once but stays paused at the pile pose until something
    // releases it.
    EXPECT_TRUE(dealt->mbMovePause);
    EXPECT_EQ(dealt->mfPosX, PILE_X);
    EXPECT_EQ(m->mpDrawPile->GetLength(), 107);
}

TEST_F(CardManagerTest, PreferredCardUsesTheSortedSearchOfThePile) {
    auto m = Make();
    int type = 0, color = 0;
    // Position 0 would be a wild, so the result 42 shows that the preferred card overrides the
    // random choice.
    mRandom.values = {0};
    EXPECT_EQ(m->DealCards(m->mpPlayerCards[eSouth], &type, &color, 5, 2), 42);
    EXPECT_EQ(type, 5);
    EXPECT_EQ(color, 2);
    // A colour-3 card at the left end stops the search: the random position is dealt.
    Fill(m->mpDiscardPile, {{7, 3}, {1, 1}});
    CCardList::MoveBetweenTwoList(m->mpDiscardPile, 0, m->mpDrawPile, 0);
    // The second 5 of colour 2 is still in the pile, but colour 3 at position 0 sorts after it and
    // ends the search. The random position 1 holds the first wild, moved up by the inserted card.
    mRandom.values = {1};
    EXPECT_EQ(m->DealCards(m->mpPlayerCards[eSouth], &type, &color, 5, 2), 1);
    EXPECT_EQ(type, 13);
}

TEST_F(CardManagerTest, RefillMovesAllButTheTopDiscardBeforeTheDeal) {
    auto m = Make();
    Discard(m.get(), 5);  // wild, wild draw four, wild, wild draw four, wild
    CCard* played = m->mpDiscardPile->CardAt(1);
    played->miColor = 3;  // the wild draw four was played as colour 3
    played->mbPaintAnimOver = true;
    CCard* inPlay = m->mpDiscardPile->GetRightHead()->data;
    // Two cards left is already low enough for the next deal to refill.
    DrainTo(m.get(), 2, eNorth);
    mRandom.values = {0};
    int type = -1, color = -1;
    EXPECT_EQ(m->DealCards(m->mpPlayerCards[eSouth], &type, &color, -1, -1), 0);
    EXPECT_EQ(m->miRufferShowNum, 4);
    EXPECT_TRUE(m->mbRufferShowAnim);
    EXPECT_EQ(m->miRufferAnimCtrl, 20);
    EXPECT_EQ(m->mpDiscardPile->GetLength(), 1);
    EXPECT_EQ(m->mpDiscardPile->GetRightHead()->data, inPlay);
    EXPECT_EQ(m->mpDrawPile->GetLength(), 5);  // 2 + 4 - 1 dealt
    // The refilled cards lie in reverse age: the newest of them was leftmost and dealt.
    EXPECT_EQ(type, 14);
    EXPECT_EQ(m->mpDrawPile->CardAt(1), played);
    // A wild loses its chosen colour on the way back, so it is colour 0 again as in a new deck,
    // and its paint flag is cleared for the next time it is played.
    EXPECT_EQ(played->miColor, 0);
    EXPECT_FALSE(played->mbPaintAnimOver);
    EXPECT_EQ(Cards(m->mpDrawPile)[0], std::make_pair(13, 0));
    EXPECT_EQ(Cards(m->mpDrawPile)[2], std::make_pair(13, 0));
}

TEST_F(CardManagerTest, ExhaustedPileRefillsLaterAndNeverDealsAPhantom) {
    auto m = Make();
    Discard(m.get(), 1);  // only the card in play
    // A refill needs more than one discard, as the card in play must stay. With just that one the
    // pile simply runs down to empty.
    DrainTo(m.get(), 2, eNorth);
    int type = 0, color = 0;
    EXPECT_GE(m->DealCards(m->mpPlayerCards[eSouth], &type, &color, -1, -1), 0);
    EXPECT_GE(m->DealCards(m->mpPlayerCards[eSouth], &type, &color, -1, -1), 0);
    EXPECT_EQ(m->mpDrawPile->GetLength(), 0);
    // Nothing left anywhere: the deal reports that instead of dividing by zero.
    EXPECT_EQ(m->DealCards(m->mpPlayerCards[eSouth], &type, &color, -1, -1), -1);
    EXPECT_EQ(type, -1);
    EXPECT_EQ(color, -1);
    EXPECT_EQ(m->mpPlayerCards[eSouth]->GetLength(), 2);
    // Plays put cards on the discard pile again: the next deal refills first.
    CCardList::MoveBetweenTwoList(m->mpPlayerCards[eNorth], 0, m->mpDiscardPile, m->mpDiscardPile->GetLength());
    CCardList::MoveBetweenTwoList(m->mpPlayerCards[eNorth], 0, m->mpDiscardPile, m->mpDiscardPile->GetLength());
    // The two plays make three discards. Two of them go back to the pile and one is dealt, which
    // leaves one card in each pile.
    EXPECT_EQ(m->DealCards(m->mpPlayerCards[eSouth], &type, &color, -1, -1), 0);
    EXPECT_EQ(m->mpDrawPile->GetLength(), 1);
    EXPECT_EQ(m->mpDiscardPile->GetLength(), 1);
}

TEST_F(CardManagerTest, RefillWithOnlyTheCardInPlayDoesNothing) {
    auto m = Make();
    Discard(m.get(), 1);
    DrainTo(m.get(), 1, eEast);
    EXPECT_FALSE(m->RuffleCardsIfLow());
    // Calling the refill directly obeys the same rule as the checked call: with a single discard
    // nothing moves and no animation starts.
    m->RuffleCards();
    EXPECT_EQ(m->mpDiscardPile->GetLength(), 1);
    EXPECT_EQ(m->mpDrawPile->GetLength(), 1);
    EXPECT_FALSE(m->mbRufferShowAnim);
}

TEST_F(CardManagerTest, FirstDiscardIsAlwaysANumberCard) {
    // A new deck per seed keeps the positions comparable, since an untouched pile has its wilds in
    // places 0 to 7.
    for (unsigned seed = 0; seed < 40; ++seed) {
        mRandom.Seed(seed);
        auto m = Make();
        int type = -1, color = -1;
        int pos = m->DealCardFirst(m->mpDiscardPile, &type, &color);
        EXPECT_LE(type, 9);
        EXPECT_GE(color, 1);
        EXPECT_GE(pos, 8);  // the first eight are wilds
        ASSERT_EQ(m->mpDiscardPile->GetLength(), 1);
        EXPECT_EQ(m->mpDiscardPile->GetRightHead()->data->miType, type);
    }
    // Action cards at the drawn positions are passed over.
    auto m = Make();
    // 0 is a wild and 32 the second 12 of colour 1, so both are rejected. 9 is the first 1 of that
    // colour and is accepted.
    mRandom.values = {0, 11 * 0 + 32, 9};
    int type = -1, color = -1;
    EXPECT_EQ(m->DealCardFirst(m->mpDiscardPile, &type, &color), 9);
    EXPECT_EQ(type, 1);
}

TEST_F(CardManagerTest, TurningTheScreenMovesThePile) {
    auto m = Make();
    m->UpdateLeanMode(CGame::eLean90);
    CCard* c = m->mpDrawPile->CardAt(10);
    // The cards travel to the new pile pose in five steps and do not jump, and the target is the
    // pose that CARD_SetPilePose(1) gives.
    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(c->IsMotionOver());
        c->UpdateMotion();
    }
    EXPECT_EQ(c->mfPosX, 380 * FX);
    EXPECT_EQ(c->mfPosY, 300 * FX);
    EXPECT_EQ(c->mfZAngle, 65 * FX);
    m->UpdateLeanMode(CGame::eLeanNormal);
}

TEST_F(CardManagerTest, WatchedCardAndPlayAnimation) {
    auto m = Make();
    // With an empty discard pile there is nothing to wait for.
    EXPECT_TRUE(m->IsPlayCardAnimOver());
    m->DealCards(m->mpPlayerCards[eSouth], nullptr, nullptr, -1, -1);
    m->Update();
    EXPECT_TRUE(m->mbGetCardAnimOver);  // paused cards count as arrived
    // The pointer is kept while the card is paused, so the manager can clear the flag again once
    // the card is released and starts to move.
    EXPECT_NE(m->mpCardLastGet, nullptr);
    CCard* c = m->mpCardLastGet;
    c->mbMovePause = false;
    c->AppendMotion(10 * FX, 10 * FX, 0, 0, FX, FX, FX, 3);
    m->Update();
    EXPECT_FALSE(m->mbGetCardAnimOver);
    c->EndMotion();
    m->Update();
    EXPECT_TRUE(m->mbGetCardAnimOver);
    EXPECT_EQ(m->mpCardLastGet, nullptr);

    Discard(m.get(), 1);
    CCard* top = m->mpDiscardPile->GetRightHead()->data;
    top->EndMotion();
    // A finished motion is not enough: the top discard must also have its paint flag set before
    // the play counts as over.
    EXPECT_FALSE(m->IsPlayCardAnimOver());
    top->mbPaintAnimOver = true;
    EXPECT_TRUE(m->IsPlayCardAnimOver());
}

TEST_F(CardManagerTest, NewDeckForgetsTheWatchedCard) {
    auto m = Make();
    m->DealCards(m->mpPlayerCards[eSouth], nullptr, nullptr, -1, -1);
    // RemoveAll destroys the watched card in the hand while mpCardLastGet still points to it.
    // Initialize has to clear that pointer, or the next Update would follow it into released
    // memory.
    for (CCardList* l : {m->mpDrawPile, m->mpDiscardPile, m->mpPlayerCards[0]})
        l->RemoveAll();
    m->Initialize();
    EXPECT_EQ(m->mpCardLastGet, nullptr);
    m->Update();  // must not touch the released card
    EXPECT_TRUE(m->mbGetCardAnimOver);
}

// ---- Server and client piles stay identical -------------------------------------

// The server deals with its random positions; the client follows the announced
// positions the way its draw handler does: refill when low, check, move.
class PileMirror {
public:
    PileMirror() : server(POOL_DYNAMIC), client(POOL_DYNAMIC) {
        server.Initialize();
        client.Initialize();
    }
    bool Deal(int seat) {
        int type = -1, color = -1;
        int pos = server.DealCards(server.mpPlayerCards[seat], &type, &color, -1, -1);
        // The refill must come before the check and the move, because the server chose pos after
        // its own refill and the number is valid only in that order of cards.
        client.RuffleCardsIfLow();
        if (pos < 0)
            return client.mpDrawPile->GetLength() == 0;
        if (!client.mpDrawPile->CheckCard(pos, type, color))
            return false;
        client.DealCardsMove(client.mpPlayerCards[seat], pos, 0, true);
        return true;
    }
    void Play(int seat, int index) {
        // One index serves both managers, because equal cards sorted the same way put the same
        // card at the same place in either hand.
        for (CCardManager* m : {&server, &client})
            CCardList::MoveBetweenTwoList(m->mpPlayerCards[seat], index, m->mpDiscardPile,
                                          m->mpDiscardPile->GetLength());
    }
    // Counts piles and hands together; moves neither create nor lose cards, so the sum must stay
    // 108.
    int Total(const CCardManager& m) const {
        int n = m.mpDrawPile->GetLength() + m.mpDiscardPile->GetLength();
        for (CCardList* h : m.mpPlayerCards)
            n += h->GetLength();
        return n;
    }
    CCardManager server, client;
};

TEST_F(CardManagerTest, ServerAndClientPilesStayIdenticalOverManySeeds) {
    int drained = 0, refills = 0;
    for (unsigned seed = 1; seed <= 200; ++seed) {
        mRandom.Seed(seed);
        CRandom plan;  // chooses the moves, apart from the deal stream
        plan.Seed(seed * 7919u);
        PileMirror t;
        for (int seat = 0; seat < 4; ++seat)
            for (int k = 0; k < 7; ++k)
                ASSERT_TRUE(t.Deal(seat));
        t.Play(0, 0);
        // Seeds below 50 hoard cards so the pile runs dry; the rest play steadily.
        int playPercent = seed < 50 ? 15 : 55;
        for (int step = 0; step < 400; ++step) {
            int seat = plan.Next(CRandom::eStreamStrategy) % 4;
            CCardList* hand = t.server.mpPlayerCards[seat];
            // An empty hand always draws, which also keeps the modulo by the hand length below
            // from dividing by zero.
            bool play = hand->GetLength() > 0 && plan.Next(CRandom::eStreamStrategy) % 100 < playPercent;
            if (play) {
                t.Play(seat, plan.Next(CRandom::eStreamStrategy) % hand->GetLength());
            } else {
                // Worked out before the deal, since the deal itself moves the discards and would
                // hide that a refill was due.
                bool refill = t.server.mpDrawPile->GetLength() <= 2 && t.server.mpDiscardPile->GetLength() > 1;
                refills += refill;
                ASSERT_TRUE(t.Deal(seat)) << "seed " << seed << " step " << step;
            }
            drained += t.server.mpDrawPile->GetLength() == 0;
            ASSERT_EQ(Cards(t.server.mpDrawPile), Cards(t.client.mpDrawPile)) << "seed " << seed << " step " << step;
            ASSERT_EQ(Cards(t.server.mpDiscardPile), Cards(t.client.mpDiscardPile)) << "seed " << seed;
            ASSERT_EQ(t.Total(t.server), 108);
            ASSERT_EQ(t.Total(t.client), 108);
        }
        for (int seat = 0; seat < 4; ++seat)
            EXPECT_EQ(Cards(t.server.mpPlayerCards[seat]), Cards(t.client.mpPlayerCards[seat]));
    }
    // These totals guard the test itself: without drained piles and plenty of refills the
    // comparisons above would miss the hard cases.
    EXPECT_GT(drained, 0) << "no run drained the pile";
    EXPECT_GT(refills, 100);
}

TEST_F(CardManagerTest, SameSeedGivesTheSameDeals) {
    // Each call reseeds and builds a new deck, then records 28 dealt positions and that of the
    // first discard, so two results can be compared as plain lists.
    auto deals = [&](unsigned seed) {
        mRandom.Seed(seed);
        auto m = Make();
        std::vector<int> out;
        for (int i = 0; i < 28; ++i)
            out.push_back(m->DealCards(m->mpPlayerCards[i % 4], nullptr, nullptr, -1, -1));
        // Cosmetic draws in between must not shift the deals.
        CRandom::Rand(CRandom::eStreamCosmetic);
        out.push_back(m->DealCardFirst(m->mpDiscardPile, nullptr, nullptr));
        return out;
    };
    std::vector<int> a = deals(99);
    mRandom.Seed(99);
    for (int i = 0; i < 50; ++i)
        CRandom::Rand(CRandom::eStreamCosmetic);
    EXPECT_EQ(a, deals(99));
    EXPECT_NE(a, deals(100));
}

}  // namespace
