// The cards of one match: the draw pile, the discard pile and the four hands.
// The deck is built in one fixed order and never shuffled; the only random
// choice is the draw-pile position of each deal, which the rules server sends
// to the clients, so every device's draw pile stays identical.
#pragma once

#include "Memory.h"

class CCard;
class CCardList;
class CGameStateMatch;

// Seats, also the index of the hands and of the match state's players.
enum EPlayerLocation { eNone = -1, eSouth = 0, eWest = 1, eNorth = 2, eEast = 3, eLocationCount = 4 };

class CCardManager {
public:
    static const int DECK_SIZE = 108;
    // Refill the draw pile from the discard pile once it holds this many cards or fewer.
    static const int REFILL_AT = 2;

    explicit CCardManager(tMemoryType memType);
    ~CCardManager();

    static void* operator new(size_t size, tMemoryType memType);
    static void operator delete(void* p);

    void Initialize();
    void UpdateLeanMode(int mode);

    // Deals one card from a random draw-pile position into target; returns
    // that position, or -1 when no card is left to deal (type and colour then -1).
    int DealCards(CCardList* target, int* type, int* color, int tarType, int tarColor);
    int DealCardFirst(CCardList* list, int* type, int* color);
    void DealCardsMove(CCardList* hand, int choose, int delay, bool force);
    // Refills the draw pile when it runs low and the discard pile has cards
    // under the one in play. Every device calls it before each dealt card, so
    // all draw piles refill at the same moment. Returns whether it refilled.
    bool RuffleCardsIfLow();
    void RuffleCards();

    void Update();
    bool IsPlayCardAnimOver() const;
    void SetDealEasy(bool easy) { mbDealEasy = easy; }
    void SetMatch(CGameStateMatch* match) { mpMatch = match; }
    CGameStateMatch* GetMatch() const { return mpMatch; }
    CGameStateMatch* ReturnMatchPointer() const { return mpMatch; }

    CCardList* mpDrawPile;
    CCardList* mpDiscardPile;
    CCardList* mpPlayerCards[eLocationCount];
    bool mbIsInit;
    bool mbGetCardAnimOver;
    CCard* mpCardLastGet;
    bool mbDealTargetCtrl;
    int miDealTarget;
    bool mbDealEasy;
    int miDelayCount;
    int miRufferShowNum;
    int miRufferAnimCtrl;
    bool mbRufferShowAnim;
    tMemoryType _memType;
    CGameStateMatch* mpMatch;

private:
    void ParkAtPile(CCard* card);
};
