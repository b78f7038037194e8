/*
 * Exercises CCardList, the doubly linked list that serves as hand and as pile. A move without a
 * target index inserts in colour-then-type order, while a move with one places the card exactly
 * there, so only lists built the first way are sure to be sorted. Searches report a position
 * through a reference, and nodes carry ownership of their cards from list to list. Both fixture
 * lists are emptied before the base fixture is torn down.
 */
#include "MatchTestSupport.h"

namespace {

class CardListTest : public MatchTest {
protected:
    CCardList a{POOL_DYNAMIC};
    CCardList b{POOL_DYNAMIC};
    void TearDown() override {
        a.RemoveAll();
        b.RemoveAll();
        MatchTest::TearDown();
    }
    // Inserts a card into a sorted hand the way every card joins a hand.
    void Join(CCardList& hand, int type, int color) {
        // The move empties tmp, so its destruction at the end of the scope releases nothing and
        // the card lives on in the hand.
        CCardList tmp(POOL_DYNAMIC);
        Fill(&tmp, {{type, color}});
        CCardList::MoveBetweenTwoList(&tmp, 0, &hand);
    }
};

TEST_F(CardListTest, SortedInsertionKeepsColourThenTypeOrder) {
    Fill(&a, {{5, 1}, {2, 3}});
    struct Case { int type, color, expectPos; };
    const Case cases[] = {
        {13, 0, 0},  // wild first: colour 0
        {9, 1, 2},   // after the 5 of colour 1 (wild now at 0)
        {2, 3, 3},   // before the equal card
        {0, 4, 5},   // end
    };
    // Search gives the slot that the following Join uses, so later expectations count earlier
    // insertions: 9/1 is expected at 2 because the wild already took slot 0.
    for (const Case& c : cases) {
        int pos = -1;
        a.Search(c.type, c.color, pos);
        EXPECT_EQ(pos, c.expectPos) << c.type << "/" << c.color;
        Join(a, c.type, c.color);
    }
    EXPECT_EQ(Cards(&a), (CardVec{{13, 0}, {5, 1}, {9, 1}, {2, 3}, {2, 3}, {0, 4}}));
}

TEST_F(CardListTest, NewEqualCardGoesBeforeTheOldOne) {
    Fill(&a, {{5, 1}, {2, 3}});
    // Type and colour cannot tell the two equal cards apart, so the test compares card addresses.
    CCard* old = a.CardAt(1);
    Join(a, 2, 3);
    EXPECT_EQ(a.CardAt(2), old);
    EXPECT_NE(a.CardAt(1), old);
}

TEST_F(CardListTest, SortedSearchStopsAtFirstLaterCard) {
    int pos = 99;
    EXPECT_FALSE(a.Search(7, 2, pos));
    EXPECT_EQ(pos, 0);
    // Colour 4 at position 0 already sorts after 7/2, so the search gives up there and misses the
    // match at position 1. A false result therefore proves absence only in a sorted list.
    Fill(&a, {{3, 4}, {7, 2}});  // a pile: not in hand order
    EXPECT_FALSE(a.Search(7, 2, pos));
    EXPECT_EQ(pos, 0);
    Fill(&b, {{1, 1}, {7, 2}});
    EXPECT_TRUE(b.Search(7, 2, pos));
    EXPECT_EQ(pos, 1);
    EXPECT_FALSE(b.Search(9, 4, pos));
    // With no later card to stop at, the reported position equals the length, which is the
    // insertion point at the end.
    EXPECT_EQ(pos, 2);
}

TEST_F(CardListTest, SearchSkipsExcludedCardAndFindsCardObjects) {
    Fill(&a, {{4, 2}, {4, 2}, {6, 2}});
    int pos = -1;
    EXPECT_TRUE(a.Search(4, 2, pos, a.CardAt(0)));
    EXPECT_EQ(pos, 1);
    EXPECT_TRUE(a.Search(a.CardAt(1), pos));
    EXPECT_EQ(pos, 1);
    CCardList other(POOL_DYNAMIC);
    Fill(&other, {{4, 2}});
    // Searching by object compares identity: another 4/2 is not a match, although equal cards are
    // passed on the way.
    EXPECT_FALSE(a.Search(other.CardAt(0), pos));
    EXPECT_EQ(pos, 2);  // stops at the 6, which sorts after
    EXPECT_TRUE(a.Search(6));
    EXPECT_FALSE(a.Search(12));
}

TEST_F(CardListTest, WrappingSearchByColourAndType) {
    Fill(&a, {{1, 1}, {2, 2}, {3, 3}, {4, 3}, {5, 4}});
    int pos = -7;
    // Starts at index 3 and still finds colour 2 at index 1, so the search wraps round the list.
    EXPECT_TRUE(a.SearchByColor(2, pos, 3));
    EXPECT_EQ(pos, 1);
    EXPECT_TRUE(a.SearchByColor(3, pos, 3));
    // The start index itself is examined first, so the 4 at index 3 wins over the 3 at index 2.
    EXPECT_EQ(pos, 3);
    EXPECT_TRUE(a.SearchByType(5, pos, 0));
    EXPECT_EQ(pos, 4);

    Fill(&b, {{1, 1}, {2, 1}, {3, 3}, {4, 3}, {5, 4}});
    EXPECT_FALSE(b.SearchByColor(2, pos, 3));
    // A failed search from a valid start still writes pos, so callers must go by the return value
    // and not by pos.
    EXPECT_EQ(pos, 4);
    pos = -7;
    EXPECT_FALSE(b.SearchByColor(1, pos, 5));
    EXPECT_FALSE(b.SearchByType(1, pos, -1));
    EXPECT_EQ(pos, -7);  // out of range: untouched
}

TEST_F(CardListTest, CheckCard) {
    // Wilds may carry a chosen colour, like the 13 held here as colour 3, yet they match any
    // colour from 0 to 4. Number cards need both values to agree.
    Fill(&a, {{13, 3}, {5, 3}, {14, 0}});
    struct Case { int pos, type, color; bool ok; };
    const Case cases[] = {
        {0, 13, 2, true},   // wilds match by type whatever the colour
        {0, 13, 0, true},
        {2, 14, 4, true},
        {1, 5, 3, true},
        {1, 5, 2, false},
        {0, 5, 2, false},
        {3, 14, 0, false},  // the length is not a position
        {-1, 13, 0, false},
        {1, 15, 3, false},
        {1, 5, 5, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(a.CheckCard(c.pos, c.type, c.color), c.ok) << c.pos << " " << c.type << "/" << c.color;
}

TEST_F(CardListTest, MovesClampPositionsToTheEnds) {
    Fill(&a, {{1, 1}, {2, 1}, {3, 1}});
    Fill(&b, {{9, 4}});
    // Out-of-range indices are clamped, unlike in CheckCard: 99 takes the last card of three, -3
    // the first, and target 50 appends.
    CCardList::MoveBetweenTwoList(&a, 99, &b, 0);  // last of a to the front of b
    EXPECT_EQ(Cards(&a), (CardVec{{1, 1}, {2, 1}}));
    EXPECT_EQ(Cards(&b), (CardVec{{3, 1}, {9, 4}}));
    CCardList::MoveBetweenTwoList(&a, -3, &b, 1);  // first of a into the middle
    EXPECT_EQ(Cards(&b), (CardVec{{3, 1}, {1, 1}, {9, 4}}));
    CCardList::MoveBetweenTwoList(&a, 0, &b, 50);
    EXPECT_EQ(Cards(&b), (CardVec{{3, 1}, {1, 1}, {9, 4}, {2, 1}}));
    EXPECT_EQ(a.GetLength(), 0);
    EXPECT_EQ(a.GetLeftHead(), nullptr);
    EXPECT_EQ(a.GetRightHead(), nullptr);
    CCardList::MoveBetweenTwoList(&a, 0, &b, 0);  // empty source: nothing
    EXPECT_EQ(b.GetLength(), 4);
    EXPECT_EQ(b.GetRightHead()->data->miType, 2);
    // The outer links must stay null after moves at both ends, or a walk along the list would run
    // past it.
    EXPECT_EQ(b.GetLeftHead()->left, nullptr);
}

TEST_F(CardListTest, ReturnAtAndRemoveAtClamp) {
    EXPECT_EQ(a.ReturnAt(0), nullptr);
    EXPECT_EQ(a.RemoveAt(0), 0);
    Fill(&a, {{1, 1}, {2, 1}, {3, 1}});
    EXPECT_EQ(a.ReturnAt(-5), a.GetLeftHead());
    EXPECT_EQ(a.ReturnAt(a.GetLength()), a.GetRightHead());
    EXPECT_EQ(a.ReturnAt(1)->data->miType, 2);
    // RemoveAt returns how many cards it removed, so 1 here and 0 for the empty list above.
    EXPECT_EQ(a.RemoveAt(10), 1);
    EXPECT_EQ(Cards(&a), (CardVec{{1, 1}, {2, 1}}));
    EXPECT_EQ(a.RemoveAt(-1), 1);
    EXPECT_EQ(Cards(&a), (CardVec{{2, 1}}));
    // The registry count shows that the two removed cards were destroyed and not merely unlinked.
    EXPECT_EQ(CCard::GetRegisteredCount(), 1);
}

TEST_F(CardListTest, DestroyingAListDestroysOnlyItsOwnCards) {
    {
        CCardList temp(POOL_DYNAMIC);
        Fill(&temp, {{1, 1}, {2, 2}, {3, 3}});
        // Ownership goes with the node: temp's destructor releases the two cards left in it, and
        // 2/2 survives in a.
        CCardList::MoveBetweenTwoList(&temp, 1, &a, 0);
        EXPECT_EQ(CCard::GetRegisteredCount(), 3);
    }
    EXPECT_EQ(CCard::GetRegisteredCount(), 1);
    EXPECT_EQ(Cards(&a), (CardVec{{2, 2}}));
}

TEST_F(CardListTest, CloneCopiesIdentityAndPoseButNotState) {
    Fill(&a, {{7, 2}, {13, 4}});
    a.CardAt(0)->mbMovePause = true;
    a.CardAt(0)->miBright = 1;
    a.CardAt(1)->SetCardState(5 * FX, 6 * FX, 7 * FX, 8 * FX, FX / 2, FX, FX / 4);
    // The target starts with an unrelated card to show that Clone replaces the contents and does
    // not append to them.
    Fill(&b, {{1, 1}});
    CCardList::Clone(&a, &b);
    ASSERT_EQ(Cards(&b), Cards(&a));
    EXPECT_NE(b.CardAt(0), a.CardAt(0));
    EXPECT_FALSE(b.CardAt(0)->mbMovePause);
    EXPECT_EQ(b.CardAt(0)->miBright, 0);
    const CCard* c = b.CardAt(1);
    EXPECT_EQ(c->mfPosX, 5 * FX);
    EXPECT_EQ(c->mfZAngle, 7 * FX);
    EXPECT_EQ(c->mfXAngle, 8 * FX);
    EXPECT_EQ(c->mfAlpha, FX / 4);
}

TEST_F(CardListTest, ListMotionIsNotOverWhileACardIsPaused) {
    Fill(&a, {{1, 1}, {2, 1}});
    a.EndListMotion();
    EXPECT_TRUE(a.IsListMotionOver());
    a.PauseMove(true);
    // No motion is left at this point, so the pause alone keeps the list from counting as
    // finished.
    EXPECT_FALSE(a.IsListMotionOver());
    a.PauseMove(false);
    a.DelayMove(3);
    EXPECT_EQ(a.CardAt(1)->miDelayTime, 3);
}

TEST_F(CardListTest, PlaceholderCardsCanBeOverwritten) {
    a.Append();
    ASSERT_EQ(a.GetLength(), 1);
    // The scale of a placeholder is the raw integer 1, not FX, so it is no full-size pose.
    EXPECT_EQ(a.CardAt(0)->mfScale, 1);
    EXPECT_EQ(a.GetLeftHead()->_memType, POOL_DYNAMIC);
}

}  // namespace
