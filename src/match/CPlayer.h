// One seat of a match: who sits there, the hand (owned by the deck manager),
// the flags of the turn, which cards may be played now, playing a card onto
// the discard pile and laying the hand out on the table.
#pragma once

#include "CCardManager.h"
#include "CGame.h"
#include "CGameStateMatch.h"
#include "Memory.h"

class CCard;
class CCardList;

struct tPlayerIcon {
    int IconID;
    int IconX;
    int IconY;
    int IconColor;
};

class CPlayer {
public:
    enum EPlayerType { eHumanPlayer = 0, eNPCPlayer = 1, eNonePlayer = 2, ePlayerTypeCount = 3 };
    enum EWillDoubt { eDoubtInit = -1, eDoubtNo = 0, eDoubtYes = 1 };
    enum EDoubtResult { eDoubtNULL = -1, eDoubtFail = 0, eDoubtSuccess = 1 };

    CPlayer(EPlayerType type, EPlayerLocation location, CCardManager* manager, const char* name,
            tMemoryType memType);
    ~CPlayer();

    static void* operator new(size_t size, tMemoryType memType);
    static void operator delete(void* p);

    void SetMatch(CGameStateMatch* match) { mpMatch = match; }
    void SetTurn(bool inTurn, int);
    bool IsInTurn() const;
    // The seat's side of a draw of n cards the deck manager has just moved
    // into its hand: two or more are a penalty and leave the seat punished
    // (its turn is over until they have arrived), except for the seat whose
    // missed call is being caught.
    void DrawCards(int n);
    void UpdateData();
    void ResetInit();

    // Legality and lighting. The rule the lighting shows, shared with the
    // rules server's check of the plays it reads from its connections: a card
    // matches the pile by type, by colour or as a wild; a wild draw four may
    // follow anything (lit beside the others, counted only when nothing else
    // is).
    static bool MatchesPile(int type, int color, int curType, int curColor);
    static bool MayFollowPile(int type, int color, int curType, int curColor);
    void SetLockBright(bool lock, int type, int color);
    void UpdateBright(int curType, int curColor, int lastEffectiveColor);
    void LockBright(int* brightSum);
    bool GetOnlyHaveSpecialCard(int color, int type) const;

    // Playing and layout.
    void PlayCard(CCard* card);
    bool IsListMotionOver() const;
    void UpdatePlayerCardsCoord();
    // The enlarged hand's slot that shows card `index` when the hand is laid
    // out from card `beginAt` (the raised card fills two slots).
    int EnlargedSlotOf(int index, int beginAt) const;

    // ---- Computer strategy (CComputerStrategy.cpp) ---------------------------
    // The card a computer seat plays now (hand position, -1 for none), with the
    // colour it names for a wild in miWildColor and the bluff in mbIsBoast.
    int GetBestChoose(int curColor, int curType, CGameStateMatch* match);
    // A random playable card; the colour and type arguments are not used.
    int GetRandomChoose(int curColor, int curType, CGameStateMatch* match);
    // Whether to challenge the wild draw four lastPlayer played (EWillDoubt).
    int GetWillDoubt(CPlayer* lastPlayer, CGameStateMatch* match);
    // A random one of the first `all` lit cards of a colour, -1 for none.
    int ChooseNormalCard(int all, int color);

    tMemoryType _memType;
    int miId;
    tPlayerIcon mtICON;
    char msName[32];
    EPlayerType mePlayerType;
    EPlayerLocation mePlayerLocation;
    EPlayerLocation meDisplayLocation;
    CCardManager* mpCardManager;
    bool mbIsInTurn;
    bool mbHaveCallZAX;
    int miScore;
    bool mbIsLastWinner;
    bool mbIsSkipped;
    bool mbIsPunished;
    bool mbIsPunishWDF;
    CCardList* mpCardList;
    int miFlagID;
    int miCardSelect;
    int miCardLastSelect;
    int miInterfaceSelect;
    bool mbDrawCard;
    int miChooseToPlay;
    bool mbDecide;
    int miBrightSum;
    int miProcessTime;
    bool mbCanBoast;
    bool mbIsBoast;
    EWillDoubt meWillDoubt;
    EDoubtResult meDoubtResult;
    bool mbChallengeOver;
    bool mbIsPlayed;
    bool mbHaveAvoidForcePlay;
    bool mbHaveZAXWhenGet2;
    int miWildColor;
    bool mbLockBright;
    int miLockBrightType;
    int miLockBrightColor;
    CGameStateMatch::EItemType meItemUse;
    CGameState::EMatchDifficulty meAI;
    bool mbNeedUpdatePlayerCardsCoord;
    int miSelectNeedMove;
    int miSelectCurMove;
    CGameStateMatch* mpMatch;

    static int miCardMoveSpeed;
    static bool mbForbidStopMotion;
    static bool mbCantUpdatePos;

private:
    bool CannotAct() const;
    bool IsDrawTwoStackCase(int curType) const;
    void Light(CCard* card, bool count);
    void Unlight(CCard* card, bool cannotAct);
    void BrightPasses(int curType, int curColor, int lastEffectiveColor);
    void StackDrawTwos();
    void CountStatistics(int type) const;
    void QueuePlayMotion(CCard* card);
    void PlaceCard(CCard* card, int i, int first, int pad, int width, bool big, int select);
    int MoveDuration(const CCard* card, bool selected) const;
};

// Creates the players of the four seats with their icon places.
class CPlayerFactory {
public:
    static CPlayer* CreateSouthHumanPlayer(CCardManager* manager, const char* name, CCardList* hand, tMemoryType memType);
    static CPlayer* CreateWestNPCPlayer(CCardManager* manager, const char* name, CCardList* hand, tMemoryType memType);
    static CPlayer* CreateNorthNPCPlayer(CCardManager* manager, const char* name, CCardList* hand, tMemoryType memType);
    static CPlayer* CreateEastNPCPlayer(CCardManager* manager, const char* name, CCardList* hand, tMemoryType memType);
};
