// Touches on the device player's hand in the enlarged view: scrolling, card
// slots, dragging a card to the table and the double tap that arms a play.
#include <vector>

#include "FlowFixture.h"

namespace {
const int kScrollLeft = 250, kScrollRight = 251, kStrip = 253, kTable = 254, kTapCard = 239;
}

class SelectCard : public FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        Pile(5, 2);
        GiveTurn(eSouth);
        mGame.mbSelectBigCard = true;
    }
    CPlayer* South() { return Seat(eSouth); }
    void Cards(int n) {
        CardVec cards;
        for (int i = 0; i < n; i++)
            cards.push_back({i % 10, 1 + i / 10});
        Hand(eSouth, cards);
    }
    // One frame as the shell runs it: the scroll pause counts down first.
    void Frame() {
        if (mGame.miSelectCardMoveTime > 0)
            mGame.miSelectCardMoveTime--;
        match->UpdateSelectCard();
    }
    void Finger(int button) {
        NoTouch();
        Hold(0);
        Hold(button);
    }
};

TEST_F(SelectCard, ScrollRightStopsAtTheLastPage) {
    Cards(12);
    South()->miCardSelect = 0;
    Finger(kScrollRight);
    std::vector<int> scrolledAt;
    for (int frame = 1; frame <= 30; frame++) {
        int before = mGame.miCardBeginAt;
        Frame();
        if (mGame.miCardBeginAt != before)
            scrolledAt.push_back(frame);
    }
    EXPECT_EQ(scrolledAt, (std::vector<int>{1, 6, 11}));
    EXPECT_EQ(mGame.miCardBeginAt, 3);  // 12 + 1 - 10
    EXPECT_EQ(South()->miCardSelect, 11);
}

TEST_F(SelectCard, ScrollLeftWalksTheSelectionAtTheStart) {
    struct Case {
        int begin, select;
        std::vector<std::pair<int, int>> afterEachStep;  // (first shown, selection)
    };
    const Case cases[] = {
        {3, 11, {{2, 2}, {1, 1}, {0, 0}, {0, 0}}},
        {0, 4, {{0, 3}, {0, 2}, {0, 1}, {0, 0}}},
        {1, 6, {{0, 0}, {0, 0}, {0, 0}, {0, 0}}},
    };
    for (const Case& c : cases) {
        Cards(12);
        mGame.miCardBeginAt = c.begin;
        mGame.miSelectCardMoveTime = 0;
        South()->miCardSelect = c.select;
        Finger(kScrollLeft);
        for (size_t step = 0; step < c.afterEachStep.size(); step++) {
            for (int f = 0; f < 5; f++)
                Frame();
            EXPECT_EQ(mGame.miCardBeginAt, c.afterEachStep[step].first) << c.begin << "/" << c.select << " " << step;
            EXPECT_EQ(South()->miCardSelect, c.afterEachStep[step].second) << c.begin << "/" << c.select << " " << step;
        }
    }
}

// The raised card takes two slots: a slot right of the selection shows the
// card before the one its number names.
TEST_F(SelectCard, SlotsSelectAndTakeTheCard) {
    struct Case {
        int cards, select, slot, expectSelect;
        bool attached;
    };
    const Case cases[] = {
        {8, 3, 245, 4, true}, {8, 3, 242, 2, true}, {8, 3, 243, 3, true}, {4, 1, 249, 3, false},
    };
    for (const Case& c : cases) {
        Cards(c.cards);
        mGame.miCardBeginAt = mGame.miPosIndexBegin = 0;
        South()->miCardSelect = c.select;
        match->mbAttachCard = false;
        Finger(c.slot);
        Frame();
        EXPECT_EQ(South()->miCardSelect, c.expectSelect) << c.slot;
        EXPECT_EQ(match->mbAttachCard, c.attached) << c.slot;
    }
}

// The slot said for a card while the hand lies small is the one a finger
// coming down on it takes once the hand opens: the card itself, whatever
// the hand's size and the raised card.
TEST_F(SelectCard, SlotSaidForACardTakesThatCard) {
    struct Case {
        int cards, select;
    };
    const Case cases[] = {{3, 0}, {3, 2}, {8, 3}, {9, 8}, {12, 0}, {12, 6}, {20, 11}, {20, 19}};
    for (const Case& c : cases) {
        int reached = 0;
        for (int index = 0; index < c.cards; index++) {
            Cards(c.cards);
            South()->miCardSelect = c.select;
            mGame.mbSelectBigCard = false;
            South()->UpdatePlayerCardsCoord();
            int slot = South()->EnlargedSlotOf(index, mGame.miCardBeginAt);
            if (slot < 0 || slot > 8)
                continue;
            reached++;
            mGame.mbSelectBigCard = true;
            South()->UpdatePlayerCardsCoord();
            match->mbAttachCard = false;
            Finger(240 + slot);
            Frame();
            EXPECT_EQ(South()->miCardSelect, index) << c.cards << " cards, raised " << c.select << ", slot " << slot;
        }
        // The raised card and its neighbours are always within reach.
        EXPECT_GE(reached, c.cards < 5 ? c.cards : 5) << c.cards << " cards, raised " << c.select;
    }
}

TEST_F(SelectCard, DragToTheTableArmsThePlayOnlyOnTurn) {
    Cards(6);
    mGame.miPosIndexBegin = 0;
    South()->miCardSelect = 2;
    Finger(242);
    Frame();
    ASSERT_TRUE(match->mbAttachCard);
    CCard* card = South()->mpCardList->CardAt(2);
    mGame.gBnTouchX = 150;
    mGame.gBnTouchY = 90;
    Finger(kTable);
    Frame();
    EXPECT_TRUE(mGame.mbMoveCardsToPlay);
    card->UpdateMotion();
    EXPECT_EQ(card->mfPosX, 150 * FX);
    EXPECT_EQ(card->mfPosY, 90 * FX);
    // Back over the hand strip the play is no longer armed.
    mGame.gBnTouchY = 250;
    Finger(kStrip);
    Frame();
    card->UpdateMotion();
    EXPECT_FALSE(mGame.mbMoveCardsToPlay);
    EXPECT_EQ(card->mfPosY, 250 * FX);
    // Another seat on turn: the card follows, the play is not armed.
    GiveTurn(eWest);
    mGame.gBnTouchY = 80;
    Finger(kTable);
    Frame();
    card->UpdateMotion();
    EXPECT_FALSE(mGame.mbMoveCardsToPlay);
    EXPECT_EQ(card->mfPosY, 80 * FX);
    // Lifting the finger lays the hand out again.
    NoTouch();
    Frame();
    EXPECT_FALSE(match->mbAttachCard);
}

TEST_F(SelectCard, DoubleTapOnTheSelectedCardArmsThePlay) {
    Cards(5);
    South()->miCardSelect = 1;
    South()->UpdatePlayerCardsCoord();
    CCard* card = South()->mpCardList->CardAt(1);
    card->EndMotion();
    mGame.miDClickCheckTarget = mGame.miClickBnID = kTapCard;
    mGame.miClickBnTimes = 2;
    NoTouch();
    Frame();
    EXPECT_TRUE(mGame.mbMoveCardsToPlay);
    EXPECT_EQ(gBnX[kTapCard], card->mfPosX / FX - 42);
    EXPECT_EQ(gBnY[kTapCard], card->mfPosY / FX - 62);
}

TEST_F(SelectCard, NothingIsTakenWhileACardIsDrawn) {
    Cards(6);
    South()->miCardSelect = 0;
    match->mbDrawCard = true;
    const int buttons[] = {245, kScrollRight};
    for (int bn : buttons) {
        Finger(bn);
        Frame();
        EXPECT_EQ(South()->miCardSelect, 0) << bn;
        EXPECT_EQ(mGame.miCardBeginAt, 0) << bn;
        EXPECT_FALSE(match->mbAttachCard) << bn;
    }
}
