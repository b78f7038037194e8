// Match state: touches on the device player's hand. In the enlarged view a
// finger on a card slot selects and takes the card, the arrows scroll, a card
// dragged onto the table (or a double tap on it) arms the play, which the
// input step sends when the finger lifts.
#include <cassert>

#include "CCard.h"
#include "CCardList.h"
#include "CGameStateMatch.h"
#include "CPlayer.h"

namespace {
const int BN_SCREEN = 0;
const int BN_PAUSE = 114;
const int BN_TAP_CARD = 239;
const int BN_SCROLL_LEFT = 250;
const int BN_SCROLL_RIGHT = 251;
const int BN_HAND_STRIP = 253;
const int BN_TABLE = 254;
const int SCROLL_PAUSE = 5;

int Whole(int fixed) { return fixed / CCard::FIXED_ONE; }
}  // namespace

void CGameStateMatch::UpdateSelectCard() {
    CGame* g = mpGame;
    CPlayer* south = GetSoutchPlayer();
    if (!g || !south || !south->mpCardList)
        return;
    const bool down = g->IsBnActive(BN_SCREEN);
    if (!down) {
        if (mbAttachCard && !south->mbIsPlayed)
            south->UpdatePlayerCardsCoord();
        mbAttachCard = false;
    }
    if (g->mbMoveCardsToPlay && !g->IsBnActive(BN_TABLE))
        g->mbMoveCardsToPlay = false;
    if (!g->mbSelectBigCard || mbDrawCard)
        return;
    assert(g->miCardBeginAt >= 0 && "false");
    bool held = false;
    bool attached = TouchBigHand(south, held);
    if (!down || (!attached && held)) {
        if (mbAttachCard)
            south->UpdatePlayerCardsCoord();
        mbAttachCard = false;
    }
    PlaceTapTarget(south);
    if (!attached && mbAttachCard && !mbDrawCard)
        DragSelectedCard(south);
}

// Step through the held buttons of the enlarged view; true when a card slot
// took a card this frame. held tells whether any of them is held at all.
bool CGameStateMatch::TouchBigHand(CPlayer* south, bool& held) {
    CGame* g = mpGame;
    bool attached = false;
    for (int bn = BN_FIRST_SLOT; bn <= BN_SCROLL_RIGHT; bn++) {
        if (!g->IsBnActive(bn))
            continue;
        held = true;
        if (bn == BN_SCROLL_LEFT)
            ScrollBigHandLeft(south);
        else if (bn == BN_SCROLL_RIGHT)
            ScrollBigHandRight(south);
        else
            attached = TakeSlotCard(south, bn) || attached;
    }
    return attached;
}

void CGameStateMatch::ScrollBigHandLeft(CPlayer* south) {
    CGame* g = mpGame;
    if (g->miCardBeginAt > 0 && g->miSelectCardMoveTime == 0) {
        g->miSelectCardMoveTime = SCROLL_PAUSE;
        --g->miCardBeginAt;
        south->miCardSelect = g->miCardBeginAt;
    }
    // At the left end the arrow keeps walking the selection to the first card.
    if (g->miCardBeginAt == 0 && south->miCardSelect > 0 && g->miSelectCardMoveTime == 0) {
        g->miSelectCardMoveTime = SCROLL_PAUSE;
        --south->miCardSelect;
    }
}

void CGameStateMatch::ScrollBigHandRight(CPlayer* south) {
    CGame* g = mpGame;
    int length = south->mpCardList->GetLength();
    if (g->miCardBeginAt >= length - 1 || g->miSelectCardMoveTime != 0)
        return;
    g->miSelectCardMoveTime = SCROLL_PAUSE;
    int begin = g->miCardBeginAt + 1;
    if (begin > length + 1 - MAX_CARDS_TO_SHOW_BIG)
        begin = length + 1 - MAX_CARDS_TO_SHOW_BIG;
    g->miCardBeginAt = begin < 0 ? 0 : begin;
    int select = g->miCardBeginAt + MAX_CARDS_TO_SHOW_BIG - 1;
    south->miCardSelect = select > length - 1 ? length - 1 : select;
}

// The raised card takes two slots, so a slot right of the selection shows the
// card before the one its number would name.
bool CGameStateMatch::TakeSlotCard(CPlayer* south, int bn) {
    CGame* g = mpGame;
    int p = g->miCardBeginAt + (bn - BN_FIRST_SLOT) - g->miPosIndexBegin;
    if (p < 0)
        return false;
    mbAttachCard = true;
    south->miCardSelect = south->miCardSelect < p ? p - 1 : p;
    int last = south->mpCardList->GetLength() - 1;
    if (south->miCardSelect > last) {
        south->miCardSelect = last;
        return false;
    }
    return true;
}

// Button 239 lies over the selected card, turned with the screen.
void CGameStateMatch::PlaceTapTarget(CPlayer* south) {
    CGame* g = mpGame;
    CCard* card = south->mpCardList->CardAt(south->miCardSelect);
    if (!card)
        return;
    int x = Whole(card->mfPosX), y = Whole(card->mfPosY);
    if (g->GetLeanMode() == CGame::eLean90) {
        gBnX[BN_TAP_CARD] = x - 62;
        gBnY[BN_TAP_CARD] = y + 42 - gBnH[BN_TAP_CARD];
    } else {
        gBnX[BN_TAP_CARD] = x - 42;
        gBnY[BN_TAP_CARD] = y - 62;
    }
    g->IsBnClick(BN_TAP_CARD);
    if (g->IsBnDClick(BN_TAP_CARD))
        g->mbMoveCardsToPlay = true;
}

// A card taken from the hand follows the finger over the strip and the table;
// over the table it is armed for play when its owner is on turn.
void CGameStateMatch::DragSelectedCard(CPlayer* south) {
    CGame* g = mpGame;
    CCard* card = south->mpCardList->CardAt(south->miCardSelect);
    if (!card)
        return;
    if (g->IsBnActive(BN_HAND_STRIP)) {
        g->mbMoveCardsToPlay = false;
    } else if (g->IsBnActive(BN_TABLE) && !g->IsBnActive(BN_PAUSE)) {
        if (OnTurnPlayer() == south && !south->mbDecide)
            g->mbMoveCardsToPlay = true;
    } else {
        return;
    }
    if (Whole(card->mfPosX) != g->gBnTouchX || Whole(card->mfPosY) != g->gBnTouchY)
        card->AppendMotion(g->gBnTouchX * CCard::FIXED_ONE, g->gBnTouchY * CCard::FIXED_ONE, card->mfZAngle,
                           card->mfXAngle, CCard::FIXED_ONE, CCard::FIXED_ONE, CCard::FIXED_ONE, 1);
}
