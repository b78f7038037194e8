/*
 * Makes cards and keeps them in a singly linked registry that owns them. create() builds a card,
 * hands it to TransTo and pushes it at the list head; the release functions delete a card together
 * with its node. Deleting a registered card directly would leave its node with a dangling pointer.
 */
#include "CCard.h"

#include "CardMotion.h"

#include <cassert>
#include <new>

namespace {

struct CardNode {
    CCard* card;
    CardNode* next;
};

bool _cardPoolInited = false;
CardNode* pNodeHead = nullptr;

}  // namespace

bool CCard::mbIsAllCardSpriteReady = false;
int CCard::miLight = 0;

CCard* CCard::create(int type, int color, int posX, int posY, int zAngle, int xAngle, int scale, int bright,
                     int alpha, tMemoryType) {
    initCardPool();
    // Cards and their motions always come from the heap: list nodes may live
    // in a pool that is reset while a card is still registered.
    CCard* card = new CCard(type, color, posX, posY, zAngle, xAngle, scale, bright, alpha, POOL_DYNAMIC);
    card->TransTo(posX, posY, zAngle, xAngle, scale, bright, alpha, 1);
    addCard(card);
    return card;
}

CCard::CCard(int type, int color, int posX, int posY, int zAngle, int xAngle, int scale, int bright, int alpha,
             tMemoryType memType)
    : miType(0), miColor(0), miBright(0), mbGlory(false), mbMovePause(false), miDelayTime(0), mbCanPaint(true),
      mbPaintAnimOver(false), mpMotionS(nullptr), _memType(memType) {
    SetCardType(type, color);
    SetCardState(posX, posY, zAngle, xAngle, scale, bright, alpha);
    mfXLastAngle = 0;
}

CCard::~CCard() { StopMotion(); }

void* CCard::operator new(size_t size) { return ::operator new(size, POOL_DYNAMIC); }

// Passes the same pool as operator new, whatever _memType holds, so the two have to change
// together.
void CCard::operator delete(void* p) {
    if (p)
        ::operator delete(p, static_cast<int>(POOL_DYNAMIC));
}

void CCard::SetCardType(int type, int color) {
    assert((type >= 0) && (type < 15));
    assert((color >= 0) && (color < 5));
    miColor = color;
    miType = type;
}

// Positions, angles and scale are 16.16 values: an x of 200 pixels arrives as 200 * 65536 =
// 13107200.
void CCard::SetCardState(int x, int y, int zAngle, int xAngle, int scale, int bright, int alpha) {
    mfPosX = x;
    mfPosY = y;
    mfZAngle = zAngle;
    mfXAngle = xAngle;
    mfScale = scale;
    mfBright = bright;
    mfAlpha = alpha;
}

void CCard::addCard(CCard* card) {
    CardNode* node = new CardNode;
    node->card = card;
    node->next = pNodeHead;
    pNodeHead = node;
}

// Clears the head without freeing anything, so it has to run before the first addCard; create()
// sees to that.
void CCard::initCardPool() {
    if (_cardPoolInited)
        return;
    _cardPoolInited = true;
    pNodeHead = nullptr;
}

void CCard::release(CCard* card) { releaseCard(card); }

void CCard::releaseCard(CCard* card) {
    assert(pNodeHead);
    // link addresses the pointer that leads to the current node, so unlinking the head needs no
    // special case.
    CardNode** link = &pNodeHead;
    while (*link && (*link)->card != card)
        link = &(*link)->next;
    CardNode* node = *link;
    if (!node)
        return;  // not registered: someone else owns it
    delete node->card;
    *link = node->next;
    delete node;
}

void CCard::release() { resetCardPool(); }

void CCard::resetCardPool() {
    _cardPoolInited = false;
    while (pNodeHead) {
        CardNode* node = pNodeHead;
        // The head moves on first, because next can't be read once the node is freed.
        pNodeHead = node->next;
        delete node->card;
        delete node;
    }
}

int CCard::GetRegisteredCount() {
    int n = 0;
    for (CardNode* node = pNodeHead; node; node = node->next)
        ++n;
    return n;
}
