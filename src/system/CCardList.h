// Ordered lists of cards: the piles keep arrival order, the hands stay sorted
// by colour and then type because every card joins a hand at the position the
// sorted search gives. The same operations run on the rules server and on
// every client, so equal operations on equal lists leave equal orders.
#pragma once

#include "Memory.h"

class CCard;

// Diagnostic lines of the card model (a newline, then the text).
void CARD_Log(const char* fmt, ...);
// Diagnostics are on by default; long seeded runs switch them off.
extern bool g_bCardLogOn;

class CCardListNode {
public:
    CCardListNode(int type, int color, int posX, int posY, int zAngle, int xAngle, int scale, int bright,
                  int alpha, tMemoryType memType);
    ~CCardListNode();

    static void* operator new(size_t size, tMemoryType memType);
    static void operator delete(void* p);

    tMemoryType _memType;
    CCard* data;
    CCardListNode* left;
    CCardListNode* right;
};

class CCardList {
public:
    explicit CCardList(tMemoryType memType);
    ~CCardList();

    static void* operator new(size_t size, tMemoryType memType);
    static void operator delete(void* p);

    void Append(int type, int color, int posX, int posY, int zAngle, int xAngle, int scale, int bright, int alpha);
    void Append();

    int GetLength() const { return m_nLength; }
    CCardListNode* GetLeftHead() const { return LeftEnd; }
    CCardListNode* GetRightHead() const { return RightEnd; }
    CCardListNode* ReturnAt(int nPos);
    // Card at a position, null when the position is outside the list.
    CCard* CardAt(int nPos) const;

    bool Search(int type) const;
    bool Search(int type, int color, int& nPos) const;
    bool Search(int type, int color, int& nPos, CCard* exceptOne) const;
    bool Search(CCard* card, int& nPos) const;
    bool SearchByColor(int color, int& nPos, int InitPos) const;
    bool SearchByType(int type, int& nPos, int InitPos) const;
    // The card identical to a pile card: a wild or wild draw four by its type
    // alone (the pile's carries the colour chosen for it), any other card by
    // type and colour. False with nPos -1 when the list holds none.
    bool SearchIdentical(int type, int color, int& nPos) const;
    bool CheckCard(int pos, int type, int color) const;

    static void MoveBetweenTwoList(CCardList* source, int sPos, CCardList* target, int tPos);
    static void MoveBetweenTwoList(CCardList* source, int sPos, CCardList* target);
    static void Clone(CCardList* srcList, CCardList* desList);

    int RemoveAt(int nPos);
    void RemoveAll();

    void PauseMove(bool pause);
    void DelayMove(int delay);
    void EndListMotion();
    bool IsListMotionOver();

    void OutputList() const;

    tMemoryType _memType;
    CCardListNode* LeftEnd;
    CCardListNode* RightEnd;
    int m_nLength;

private:
    CCardListNode* Unlink(CCardListNode* node);
    void LinkAfter(CCardListNode* node, CCardListNode* after);
    template <class Match>
    bool SortedWalk(int type, int color, int& nPos, Match match) const;
    template <class Match>
    bool WrapWalk(int& nPos, int InitPos, Match match) const;
};
