// The deal landing on the table: cards parked by the deal handler start after
// their delays once the animation begins, the first pile card turns up in the
// middle, and play starts in the first frame in which everything has landed.
#include "FlowFixture.h"

namespace {
const int kPileDelay = 64;

bool Moved(const CCard* c, int x, int y) { return c->mfPosX != x || c->mfPosY != y; }
}  // namespace

class DealAnimation : public FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        match->meCrtState = CGameStateMatch::eDealCards;
        match->mbAlreadyDeal = false;
    }

    // What the client's deal handler leaves: seven cards a seat parked at the
    // pile with (4 i + display) x 2 frames of delay, and a number card on the
    // discard pile, lit, 64 frames late.
    void DealAsTheHandlerDoes() {
        CCardManager* cm = match->mpCardManager;
        for (int seat = 0; seat < 4; seat++) {
            for (int i = 0; i < 7; i++)
                cm->DealCardsMove(Seat(seat)->mpCardList, 0, 2 * (4 * i + Seat(seat)->meDisplayLocation), true);
            Seat(seat)->UpdatePlayerCardsCoord();
        }
        int at = 0;
        while (cm->mpDrawPile->CardAt(at)->miType > 9)
            at++;
        CCard* first = cm->mpDrawPile->CardAt(at);
        first->miDelayTime = kPileDelay;
        first->miBright = 1;
        CCardList::MoveBetweenTwoList(cm->mpDrawPile, at, cm->mpDiscardPile, 0);
        match->mbCanDealCards = true;
    }

    CCard* WithDelay(int seat, int delay) {
        for (CCardListNode* n = Seat(seat)->mpCardList->GetLeftHead(); n; n = n->right)
            if (n->data->miDelayTime == delay)
                return n->data;
        return nullptr;
    }

    bool AllLanded() {
        for (int s = 0; s < 4; s++)
            if (!Seat(s)->IsListMotionOver())
                return false;
        return match->mpCardManager->mpDiscardPile->GetRightHead()->data->IsMotionOver();
    }
};

TEST_F(DealAnimation, TimelineOfFourSeats) {
    DealAsTheHandlerDoes();
    CCard* pileCard = match->mpCardManager->mpDiscardPile->GetRightHead()->data;
    // The first card dealt (south, first round) and the last (east, shown at
    // position 3, seventh round).
    CCard* firstCard = WithDelay(eSouth, 0);
    CCard* lastCard = WithDelay(eEast, 54);
    ASSERT_NE(firstCard, nullptr);
    ASSERT_NE(lastCard, nullptr);
    const int px = PILE_X, py = PILE_Y;
    const int pileX = pileCard->mfPosX, pileY = pileCard->mfPosY;
    int firstStart = 0, lastStart = 0, pileStart = 0, playAt = 0;
    for (int frame = 1; frame <= 200 && !playAt; frame++) {
        match->updateDealAnim();
        if (frame == 1) {
            EXPECT_FALSE(match->mbCanDealCards);
            EXPECT_TRUE(match->mbAlreadyDeal);
        }
        if (!firstStart && Moved(firstCard, px, py))
            firstStart = frame;
        if (!lastStart && Moved(lastCard, px, py))
            lastStart = frame;
        if (!pileStart && Moved(pileCard, pileX, pileY))
            pileStart = frame;
        bool landed = AllLanded();
        if (match->meCrtState == CGameStateMatch::ePlayCards)
            playAt = frame;
        else
            EXPECT_FALSE(landed && frame > 1) << "landed but still dealing at frame " << frame;
    }
    EXPECT_EQ(lastStart - firstStart, 54);
    EXPECT_EQ(pileStart, 1 + kPileDelay);
    // The pile card's 10-frame move is the last thing to land.
    EXPECT_EQ(playAt, pileStart + 9);
    EXPECT_EQ(pileCard->mfPosX, 200 * FX);
    EXPECT_EQ(pileCard->mfPosY, 160 * FX);
    EXPECT_EQ(pileCard->mfScale, 39321);
    EXPECT_EQ(pileCard->miBright, 1);
}

TEST_F(DealAnimation, PileCardTiltStaysWithinTenUnits) {
    const std::pair<int, int> draws[] = {{0, -10}, {19, 9}, {20, -10}, {7, -3}};
    for (const auto& d : draws) {
        match->mpCardManager->mpDiscardPile->RemoveAll();
        Fill(match->mpCardManager->mpDiscardPile, {{4, 2}});
        CCard* card = match->mpCardManager->mpDiscardPile->GetRightHead()->data;
        int before = card->mfZAngle;
        match->mbCanDealCards = true;
        match->mbAlreadyDeal = false;
        mRandom.values = {d.first};
        for (int frame = 0; frame < 20; frame++)
            match->updateDealAnim();
        EXPECT_EQ(card->mfZAngle - before, d.second * FX) << d.first;
    }
}
