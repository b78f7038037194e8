// Match state: the deal landing on the table. The client's deal handler has
// already put every dealt card into its hand, parked at the draw pile with a
// start delay, and the first pile card on the discard pile; this step lets
// them go and switches to play once everything has landed.
#include <cassert>

#include "CCard.h"
#include "CCardList.h"
#include "CGameStateMatch.h"
#include "CPlayer.h"
#include "CRandom.h"

namespace {
const int PILE_CARD_X = 200 * CCard::FIXED_ONE;
const int PILE_CARD_Y = 160 * CCard::FIXED_ONE;
const int PILE_CARD_SCALE = 39321;  // 0.6
const int PILE_CARD_FRAMES = 10;

void AdvanceList(CCardList* list) {
    for (CCardListNode* n = list ? list->GetLeftHead() : nullptr; n; n = n->right)
        n->data->UpdateMotion();
}
}  // namespace

void CGameStateMatch::updateDealAnim() {
    CCardManager* cm = mpCardManager;
    if (!cm)
        return;
    for (CCardList* hand : cm->mpPlayerCards)
        AdvanceList(hand);
    if (mbCanDealCards) {
        mbAlreadyDeal = true;
        mbCanDealCards = false;
        TurnUpPileCard();
    }
    AdvanceList(cm->mpDiscardPile);
    if (!mbAlreadyDeal)
        return;
    for (int seat = 0; seat < eLocationCount; seat++) {
        CPlayer* p = mpPlayerList[seat];
        if (p && p->mePlayerType != CPlayer::eNonePlayer)
            cm->mpPlayerCards[seat]->PauseMove(false);
    }
    cm->mpDiscardPile->PauseMove(false);
    cm->mpDrawPile->PauseMove(false);
    for (int seat = 0; seat < eLocationCount; seat++)
        if (mpPlayerList[seat] && !mpPlayerList[seat]->IsListMotionOver())
            return;
    CCardListNode* top = cm->mpDiscardPile->GetRightHead();
    if (top && top->data->IsMotionOver())
        meCrtState = ePlayCards;
}

// The first pile card turns up in the middle of the table, a little askew.
void CGameStateMatch::TurnUpPileCard() {
    CCardListNode* node = mpCardManager->mpDiscardPile->GetRightHead();
    assert(node != nullptr && "node != __null");
    if (!node)
        return;
    CCard* card = node->data;
    card->miBright = 1;
    int tilt = (CRandom::Rand(CRandom::eStreamCosmetic) % 20 - 10) * CCard::FIXED_ONE;
    card->AppendMotion(PILE_CARD_X, PILE_CARD_Y, card->mfZAngle + tilt, CCard::FIXED_ONE, PILE_CARD_SCALE,
                       CCard::FIXED_ONE, CCard::FIXED_ONE, PILE_CARD_FRAMES);
}
