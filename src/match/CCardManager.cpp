/*
 * Holds the cards of a match in linked lists and moves them between the draw pile, the discard
 * pile and the hands. Initialize builds the deck, the deal functions take cards out by draw-pile
 * position, and RuffleCards puts the discards back under the same order on each device. Since a
 * position stands for a card, every insertion and removal must happen in the same sequence
 * everywhere. Update and IsPlayCardAnimOver report whether the last dealt and the last played card
 * have finished moving.
 */
#include "CCardManager.h"

#include "CCard.h"
#include "CCardList.h"
#include "CRandom.h"

#include <cassert>

namespace {

const int PILE_SCALE = 39321;  // 0.6
const int ONE = CCard::FIXED_ONE;
const int RUFFLE_FRAMES = 20;
const int RUFFLE_SHOW_MAX = 10;

}  // namespace

CCardManager::CCardManager(tMemoryType memType)
    : mbIsInit(false), mbGetCardAnimOver(false), mpCardLastGet(nullptr), mbDealTargetCtrl(false), miDealTarget(-1),
      mbDealEasy(false), miDelayCount(0), miRufferShowNum(0), miRufferAnimCtrl(0), mbRufferShowAnim(false),
      _memType(memType), mpMatch(nullptr) {
    mpDrawPile = new (memType) CCardList(memType);
    mpDiscardPile = new (memType) CCardList(memType);
    for (int i = 0; i < eLocationCount; ++i)
        mpPlayerCards[i] = new (memType) CCardList(memType);
}

CCardManager::~CCardManager() {
    delete mpDrawPile;
    delete mpDiscardPile;
    mpDrawPile = mpDiscardPile = nullptr;
    for (int i = 0; i < eLocationCount; ++i) {
        delete mpPlayerCards[i];
        mpPlayerCards[i] = nullptr;
    }
    // The match is only forgotten, not deleted; the manager owns its lists alone.
    mpMatch = nullptr;
}

void* CCardManager::operator new(size_t size, tMemoryType memType) { return ::operator new(size, memType); }

void CCardManager::operator delete(void* p) {
    if (p)
        ::operator delete(p, static_cast<int>(POOL_DYNAMIC));
}

// Cards are appended without clearing the lists, so they must be empty beforehand or the deck
// would hold duplicates.
void CCardManager::Initialize() {
    miRufferShowNum = 0;
    miRufferAnimCtrl = 0;
    mbRufferShowAnim = false;
    mbGetCardAnimOver = true;
    // The owner emptied the lists before a new deck: the watched card is gone.
    mpCardLastGet = nullptr;
    miDelayCount = 0;
    miDealTarget = -1;
    mbDealTargetCtrl = false;
    UpdateLeanMode(CARD_GetLeanMode());
    CARD_Log("CCardManager::Initialize()");
    auto add = [&](int type, int color) {
        mpDrawPile->Append(type, color, PILE_X, PILE_Y, PILE_ZANGLE, PILE_XANGLE, PILE_SCALE, ONE, ONE);
    };
    // Eight wild cards come first, then for each colour one zero and two of each further type, 25
    // cards: 8 + 4 * 25 = 108. Changing this order changes which card a position means.
    for (int i = 0; i < 4; ++i) {
        add(CCard::eTypeWild, CCard::eColorNone);
        add(CCard::eTypeWildDrawFour, CCard::eColorNone);
    }
    for (int color = CCard::eColorBlue; color <= CCard::eColorYellow; ++color) {
        add(0, color);
        for (int type = 1; type <= CCard::eTypeDrawTwo; ++type) {
            add(type, color);
            add(type, color);
        }
    }
    mbIsInit = true;
}

void CCardManager::UpdateLeanMode(int mode) {
    CARD_SetPilePose(mode == 1 ? 1 : 0);
    if (!mpDrawPile)
        return;
    // Running motions are stopped before the cards are sent to the new pose. Cards in the discard
    // pile and the hands are not touched here.
    for (CCardListNode* n = mpDrawPile->GetLeftHead(); n; n = n->right) {
        n->data->StopMotion();
        n->data->TransTo(PILE_X, PILE_Y, PILE_ZANGLE, PILE_XANGLE, PILE_SCALE, ONE, ONE, 5);
    }
}

void CCardManager::ParkAtPile(CCard* card) {
    card->ForceMove(PILE_X, PILE_Y, PILE_ZANGLE, PILE_XANGLE, PILE_SCALE, ONE, ONE);
}

int CCardManager::DealCards(CCardList* target, int* type, int* color, int tarType, int tarColor) {
    // Drawn before anything else, so each call takes exactly one number from the deal stream, even
    // when a wanted card is found or the pile is empty.
    unsigned int r = static_cast<unsigned int>(CRandom::Rand(CRandom::eStreamDeal));
    // Has to come before the length is read, because a refill changes both the length and the card
    // at each position.
    RuffleCardsIfLow();
    int length = mpDrawPile->GetLength();
    if (length <= 0) {
        // Every card is in a hand or in play: there is nothing to deal.
        if (type)
            *type = -1;
        if (color)
            *color = -1;
        return -1;
    }
    // With r = 250 and 108 cards the position is 250 % 108 = 34.
    int pos = static_cast<int>(r % static_cast<unsigned int>(length));
    int found = 0;
    // A wanted card needs both type and colour; if the pile does not hold it, the random position
    // stands.
    if (tarType != -1 && tarColor != -1 && mpDrawPile->Search(tarType, tarColor, found))
        pos = found;
    CCard* card = mpDrawPile->CardAt(pos);
    int tPos = 0;
    // Only the position left in tPos matters; it is where the card is inserted into the target.
    target->Search(card->miType, card->miColor, tPos);
    mpCardLastGet = card;
    mbGetCardAnimOver = false;
    if (type)
        *type = card->miType;
    if (color)
        *color = card->miColor;
    card->miDelayTime = miDelayCount * 10;
    card->mbMovePause = true;
    ParkAtPile(card);
    CCardList::MoveBetweenTwoList(mpDrawPile, pos, target, tPos);
    // This is the position after any refill but before the card was removed, the one DealCardsMove
    // needs on a pile in the same state.
    return pos;
}

int CCardManager::DealCardFirst(CCardList* list, int* type, int* color) {
    assert(mpDrawPile->GetLength() > 0);
    bool hasNumber = false;
    for (CCardListNode* n = mpDrawPile->GetLeftHead(); n && !hasNumber; n = n->right)
        hasNumber = n->data->miType <= 9;
    assert(hasNumber);
    for (;;) {
        int length = mpDrawPile->GetLength();
        int pos = static_cast<int>(static_cast<unsigned int>(CRandom::Rand(CRandom::eStreamDeal)) %
                                   static_cast<unsigned int>(length));
        CCard* card = mpDrawPile->CardAt(pos);
        // Only types 0 to 9 are accepted. Each rejected card uses up another random number, and
        // the loop relies on the pile holding at least one number card.
        if (card->miType > 9)
            continue;
        if (type)
            *type = card->miType;
        if (color)
            *color = card->miColor;
        // Appended at the right end, which IsPlayCardAnimOver reads as the top of the discard
        // pile.
        CCardList::MoveBetweenTwoList(mpDrawPile, pos, list, list->GetLength());
        return pos;
    }
}

void CCardManager::DealCardsMove(CCardList* hand, int choose, int delay, bool force) {
    CCard* card = mpDrawPile->CardAt(choose);
    if (!card)
        return;  // callers check the position first; nothing to move
    if (force) {
        ParkAtPile(card);
        card->mbMovePause = true;
    }
    card->miDelayTime = delay;
    CCardList::MoveBetweenTwoList(mpDrawPile, choose, hand);
}

bool CCardManager::RuffleCardsIfLow() {
    // Three cards left do not trigger a refill, two do, provided the discard pile has at least one
    // card besides the one in play.
    if (mpDrawPile->GetLength() > REFILL_AT || mpDiscardPile->GetLength() <= 1)
        return false;
    RuffleCards();
    return true;
}

void CCardManager::RuffleCards() {
    CARD_Log("Ruffle cards ");
    mpDrawPile->OutputList();
    // The rightmost discard is the card in play and stays.
    int cardsNum = mpDiscardPile->GetLength() - 1;
    if (cardsNum < 1)
        return;  // only the card in play: nothing to refill from
    miRufferShowNum = cardsNum < RUFFLE_SHOW_MAX ? cardsNum : RUFFLE_SHOW_MAX;
    mbRufferShowAnim = true;
    miRufferAnimCtrl = RUFFLE_FRAMES;
    for (int i = 0; i < cardsNum; ++i) {
        CCard* card = mpDiscardPile->GetLeftHead()->data;
        // Wild cards return to no colour, as Initialize built them, so a search by type and colour
        // finds them again.
        if (CCard::IsWildType(card->miType))
            card->miColor = CCard::eColorNone;
        card->mbPaintAnimOver = false;
        // Taking from the left and inserting at the left reverses the order: discards A, B, C
        // under the card in play become C, B, A in front of the remaining draw pile.
        CCardList::MoveBetweenTwoList(mpDiscardPile, 0, mpDrawPile, 0);
        card->EndMotion();
        card->AppendMotion(PILE_X, PILE_Y, PILE_ZANGLE, PILE_XANGLE, PILE_SCALE, ONE, ONE, miRufferAnimCtrl);
    }
    CARD_Log("After Ruffle cards ");
    mpDrawPile->OutputList();
}

void CCardManager::Update() {
    // A paused card counts as finished but stays watched, so its motion is still noticed once the
    // pause ends. A card that has finished moving is forgotten.
    if (mpCardLastGet && mpCardLastGet->mbMovePause) {
        mbGetCardAnimOver = true;
    } else if (mpCardLastGet && !mpCardLastGet->IsMotionOver()) {
        mbGetCardAnimOver = false;
    } else {
        mbGetCardAnimOver = true;
        mpCardLastGet = nullptr;
    }
}

bool CCardManager::IsPlayCardAnimOver() const {
    CCardListNode* top = mpDiscardPile->GetRightHead();
    if (!top)
        return true;
    CCard* card = top->data;
    // A card that is not paused must have ended its motion and also have mbPaintAnimOver set,
    // which RuffleCards clears for the card's next use.
    return card->mbMovePause || (card->IsMotionOver() && card->mbPaintAnimOver);
}
