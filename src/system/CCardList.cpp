/*
 * Doubly linked lists of cards, where deleting a node also releases the card it holds. LinkAfter
 * and Unlink join and detach one node while keeping both ends and the length in step; appends,
 * moves and RemoveAt go through them, and RemoveAll resets all three itself. SortedWalk yields the
 * place a card has, or would take, in hand order, and the three-argument MoveBetweenTwoList uses
 * that place to keep its target sorted. Positions count from 0 at LeftEnd, and finding one means
 * walking the links.
 */
#include "CCardList.h"

#include "CCard.h"

#include <cstdarg>
#include <cstdio>

bool g_bCardLogOn = true;

void CARD_Log(const char* fmt, ...) {
    if (!g_bCardLogOn)
        return;
    va_list args;
    va_start(args, fmt);
    std::printf("\n");
    std::vprintf(fmt, args);
    va_end(args);
}

CCardListNode::CCardListNode(int type, int color, int posX, int posY, int zAngle, int xAngle, int scale,
                             int bright, int alpha, tMemoryType memType)
    : _memType(memType), left(nullptr), right(nullptr) {
    data = CCard::create(type, color, posX, posY, zAngle, xAngle, scale, bright, alpha, memType);
}

CCardListNode::~CCardListNode() {
    // Deleting a node releases its card, so a card that must survive has to travel with its node
    // to another list.
    CCard::release(data);
    left = nullptr;
    right = nullptr;
}

// This form hides the plain operator new, so a node can only be created by naming its pool, as in
// new (_memType) CCardListNode(...).
void* CCardListNode::operator new(size_t size, tMemoryType memType) { return ::operator new(size, memType); }

void CCardListNode::operator delete(void* p) {
    if (p)
        ::operator delete(p, static_cast<int>(POOL_DYNAMIC));
}

CCardList::CCardList(tMemoryType memType) : _memType(memType), LeftEnd(nullptr), RightEnd(nullptr), m_nLength(0) {}

CCardList::~CCardList() {
    CARD_Log("1~CCardList");
    RemoveAll();
}

void* CCardList::operator new(size_t size, tMemoryType memType) { return ::operator new(size, memType); }

void CCardList::operator delete(void* p) {
    if (p)
        ::operator delete(p, static_cast<int>(POOL_DYNAMIC));
}

// Inserts a detached node behind the given one, or at the front when that is null. The right
// neighbour is read before any end or link changes. In an empty list it comes out null, so the
// node becomes both RightEnd and LeftEnd.
void CCardList::LinkAfter(CCardListNode* node, CCardListNode* after) {
    node->left = after;
    node->right = after ? after->right : LeftEnd;
    if (node->right)
        node->right->left = node;
    else
        RightEnd = node;
    if (after)
        after->right = node;
    else
        LeftEnd = node;
    ++m_nLength;
}

// Detaches a node without deleting it; the caller must then link it elsewhere or delete it. The
// node has to belong to this list, because this list's ends and length are what get adjusted.
CCardListNode* CCardList::Unlink(CCardListNode* node) {
    if (node->left)
        node->left->right = node->right;
    else
        LeftEnd = node->right;
    if (node->right)
        node->right->left = node->left;
    else
        RightEnd = node->left;
    node->left = nullptr;
    node->right = nullptr;
    --m_nLength;
    return node;
}

void CCardList::Append(int type, int color, int posX, int posY, int zAngle, int xAngle, int scale, int bright,
                       int alpha) {
    CCardListNode* node =
        new (_memType) CCardListNode(type, color, posX, posY, zAngle, xAngle, scale, bright, alpha, _memType);
    LinkAfter(node, RightEnd);
}

void CCardList::Append() {
    // A placeholder that a restored match overwrites field by field.
    CCardListNode* node = new (_memType) CCardListNode(0, 0, 0, 0, 0, 0, 1, 0, 0, POOL_DYNAMIC);
    LinkAfter(node, RightEnd);
}

// Clamps the position instead of refusing it: in a list of 5, -3 gives the first node and 9 the
// last. Null comes back only for an empty list, so callers that need a strict check use CardAt.
CCardListNode* CCardList::ReturnAt(int nPos) {
    if (m_nLength <= 0 || !LeftEnd) {
        LeftEnd = nullptr;
        RightEnd = nullptr;
        return nullptr;
    }
    if (nPos <= 0)
        return LeftEnd;
    if (nPos >= m_nLength)
        return RightEnd;
    CCardListNode* node = LeftEnd;
    for (int i = 0; i < nPos; ++i)
        node = node->right;
    return node;
}

CCard* CCardList::CardAt(int nPos) const {
    if (nPos < 0 || nPos >= m_nLength)
        return nullptr;
    CCardListNode* node = LeftEnd;
    for (int i = 0; i < nPos && node; ++i)
        node = node->right;
    return node ? node->data : nullptr;
}

bool CCardList::Search(int type) const {
    for (CCardListNode* n = LeftEnd; n; n = n->right)
        if (n->data->miType == type)
            return true;
    return false;
}

namespace {

// Whether a card sorts after (colour, type) in hand order.
bool SortsAfter(const CCard* c, int type, int color) {
    // Colour decides first and type only breaks ties: against type 3 of colour 1, a type 0 of
    // colour 2 sorts after. An equal card does not, so walks pass over twins.
    return c->miColor > color || (c->miColor == color && c->miType > type);
}

}  // namespace

// Stops at a match, at the first card that sorts after the wanted one, or at the end; without a
// match, nPos is where the card would be inserted. With (colour, type) cards (0,2), (0,7), (1,1),
// a search for colour 0, type 5 stops at the 7 and gives position 1. The early stop relies on the
// list being in hand order: elsewhere a match further on can be missed.
template <class Match>
bool CCardList::SortedWalk(int type, int color, int& nPos, Match match) const {
    nPos = -1;
    if (!LeftEnd) {
        nPos = 0;
        return false;
    }
    nPos = 0;
    for (CCardListNode* n = LeftEnd; n; n = n->right, ++nPos) {
        if (match(n->data))
            return true;
        if (SortsAfter(n->data, type, color))
            return false;
    }
    nPos = m_nLength;
    return false;
}

bool CCardList::Search(int type, int color, int& nPos) const {
    return SortedWalk(type, color, nPos,
                      [&](const CCard* c) { return c->miType == type && c->miColor == color; });
}

// Passing over exceptOne lets a caller find a second copy of a card that is itself in the list.
bool CCardList::Search(int type, int color, int& nPos, CCard* exceptOne) const {
    return SortedWalk(type, color, nPos, [&](const CCard* c) {
        return c != exceptOne && c->miType == type && c->miColor == color;
    });
}

// Matches the very same object, not an equal one. The card is read for its type and colour first,
// so it must not be null.
bool CCardList::Search(CCard* card, int& nPos) const {
    return SortedWalk(card->miType, card->miColor, nPos, [&](const CCard* c) { return c == card; });
}

// Looks from InitPos to the end, then from 0 up to InitPos again. With 5 cards and InitPos 3 the
// order is 3, 4, 0, 1, 2, 3. A start outside the list returns false and leaves nPos untouched.
template <class Match>
bool CCardList::WrapWalk(int& nPos, int InitPos, Match match) const {
    if (InitPos < 0 || InitPos >= m_nLength)
        return false;
    CCardListNode* n = LeftEnd;
    for (int i = 0; i < InitPos; ++i)
        n = n->right;
    for (int i = InitPos; n; n = n->right, ++i) {
        if (match(n->data)) {
            nPos = i;
            return true;
        }
    }
    if (!LeftEnd)
        CARD_Log("serch left null");
    n = LeftEnd;
    for (int i = 0; n && i <= InitPos; n = n->right, ++i) {
        if (match(n->data)) {
            nPos = i;
            return true;
        }
    }
    // After a failed walk nPos is just past the start, which can equal the length, so callers must
    // test the result before using it as a position.
    nPos = InitPos + 1;
    return false;
}

bool CCardList::SearchByColor(int color, int& nPos, int InitPos) const {
    return WrapWalk(nPos, InitPos, [&](const CCard* c) { return c->miColor == color; });
}

bool CCardList::SearchByType(int type, int& nPos, int InitPos) const {
    return WrapWalk(nPos, InitPos, [&](const CCard* c) { return c->miType == type; });
}

bool CCardList::SearchIdentical(int type, int color, int& nPos) const {
    if (CCard::IsWildType(type)) {
        nPos = 0;
        for (CCardListNode* n = LeftEnd; n; n = n->right, ++nPos)
            if (n->data->miType == type)
                return true;
    } else if (Search(type, color, nPos)) {
        return true;
    }
    // Replaces the insertion position a failed Search leaves behind, so a miss cannot be taken for
    // a real position.
    nPos = -1;
    return false;
}

bool CCardList::CheckCard(int pos, int type, int color) const {
    // The colour range is checked even for wild types, whose colour is not compared below: a wild
    // asked for with colour 5 fails.
    if (pos < 0 || pos >= m_nLength || type < 0 || type > 14 || color < 0 || color > 4)
        return false;
    const CCard* c = CardAt(pos);
    if (!c)
        return false;
    if (CCard::IsWildType(type))
        return c->miType == type;
    return c->miType == type && c->miColor == color;
}

void CCardList::MoveBetweenTwoList(CCardList* source, int sPos, CCardList* target, int tPos) {
    // ReturnAt clamps, so a source position past the end moves the last card; nothing moves only
    // when the source is empty.
    CCardListNode* node = source->ReturnAt(sPos);
    if (!node)
        return;
    // Unlinking comes first, so tPos counts in the shortened list when source and target are the
    // same. Moving position 0 of A, B, C to 1 leaves B, C, then links A behind B, giving B, A, C.
    source->Unlink(node);
    if (!target->LeftEnd || tPos <= 0)
        target->LinkAfter(node, nullptr);
    else if (tPos < target->m_nLength)
        target->LinkAfter(node, target->ReturnAt(tPos - 1));
    else
        target->LinkAfter(node, target->RightEnd);
}

void CCardList::MoveBetweenTwoList(CCardList* source, int sPos, CCardList* target) {
    CCardListNode* node = source->ReturnAt(sPos);
    if (!node)
        return;
    int nPos = 0;
    // The result can be ignored: hit or miss, nPos is a place that keeps the order. On a hit the
    // card goes in front of its twin.
    target->Search(node->data->miType, node->data->miColor, nPos);
    MoveBetweenTwoList(source, sPos, target, nPos);
}

// The lists must be different objects, since the target is emptied before the source is read. The
// copies are new cards from the target's pool, and pause state and delay are not passed on.
void CCardList::Clone(CCardList* srcList, CCardList* desList) {
    desList->RemoveAll();
    for (CCardListNode* n = srcList->LeftEnd; n; n = n->right) {
        const CCard* c = n->data;
        desList->Append(c->miType, c->miColor, c->mfPosX, c->mfPosY, c->mfZAngle, c->mfXAngle, c->mfScale,
                        c->mfBright, c->mfAlpha);
    }
}

// Takes the clamped position too, so 99 removes the last card of a shorter list. Returns 0 only
// when the list was empty.
int CCardList::RemoveAt(int nPos) {
    CCardListNode* node = ReturnAt(nPos);
    if (!node)
        return 0;
    delete Unlink(node);
    return 1;
}

void CCardList::RemoveAll() {
    CCardListNode* n = LeftEnd;
    while (n) {
        // The link has to be read before the delete, which destroys the node holding it.
        CCardListNode* next = n->right;
        delete n;
        n = next;
    }
    LeftEnd = nullptr;
    RightEnd = nullptr;
    m_nLength = 0;
}

void CCardList::PauseMove(bool pause) {
    for (CCardListNode* n = LeftEnd; n; n = n->right)
        n->data->mbMovePause = pause;
}

void CCardList::DelayMove(int delay) {
    // Adds to whatever delay a card already has, so repeated calls accumulate.
    for (CCardListNode* n = LeftEnd; n; n = n->right)
        n->data->miDelayTime += delay;
}

void CCardList::EndListMotion() {
    for (CCardListNode* n = LeftEnd; n; n = n->right)
        n->data->EndMotion();
}

// A paused card counts as still in motion, so the list is not over until every card is unpaused
// and at rest. An empty list is over at once.
bool CCardList::IsListMotionOver() {
    for (CCardListNode* n = LeftEnd; n; n = n->right)
        if (n->data->mbMovePause || !n->data->IsMotionOver())
            return false;
    return true;
}

void CCardList::OutputList() const {
    if (!LeftEnd) {
        CARD_Log("Empty List!");
        return;
    }
    CARD_Log("-----------list output--------------");
    int i = 0;
    for (CCardListNode* n = LeftEnd; n; n = n->right, ++i) {
        // Positions and angle are scaled by 65536, so dividing gives whole units: a stored 6553600
        // prints as 100.
        const CCard* c = n->data;
        CARD_Log("%2d, Type %2d \t Color %d \t Bright %d \t Posx %4.0f \t Posy %4.0f \t pause %d\tdelay%d\t angle %f", i,
                 c->miType, c->miColor, c->miBright, c->mfPosX / 65536.0, c->mfPosY / 65536.0, c->mbMovePause ? 1 : 0,
                 c->miDelayTime, c->mfXAngle / 65536.0);
    }
}
