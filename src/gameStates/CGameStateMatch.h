// The match state: the device's own copy of the table (players, deck, turn),
// the statics through which the rules server and the computer seats of this
// device see the pile, the small table rules the server leans on, and (in
// their own files) the match flow and its painting.
#pragma once

#include "CCardManager.h"
#include "CGame.h"

class CPlayer;
class CCardList;

// Banner point by seat (south, west, north, east), whole pixels.
extern const int LOGPOSX[eLocationCount];
extern const int LOGPOSY[eLocationCount];

class CGameStateMatch : public CGameState {
public:
    // ---- Enumerations -----------------------------------------------------
    enum EMatchState {
        eIDLE = 0, eChooseBG = 1, eDealCards = 2, ePlayCards = 3, eInGameMenu = 4,
        eIGMWaiting = 5, eOnlineError = 6, eShowWinLose = 7, eCount = 8
    };
    // Only clockwise (0) differs from the others in the turn order.
    enum EMatchDirection { eClockwise = 0, eAntiClockwise = 1, eCounterClockwise = 2 };
    // Seats in play: two players sit opposite each other, three leave west empty.
    enum EMatchMode { eFOUR_PLAYER = 0, eTWO_PLAYER = 1, eTHIRD_PLAYER = 2 };
    enum EItemType {
        eItemTypeInit = -2, eItemTypeNone = -1, eItemTypeDrawTwo = 0, eItemTypeLess = 1,
        eItemTypeSeeThrough = 2, eItemTypeSuperSeeThrough = 3, eItemTypeDrop = 4, eItemTypeRed = 5,
        eItemTypeDropColor = 6, eItemTypeCount = 7
    };
    enum EForgetCallZAX {
        eForgetCallZax_None = -1, eForgetCallZax_South = 0, eForgetCallZax_West = 1,
        eForgetCallZax_North = 2, eForgetCallZax_East = 3
    };
    enum EDoubtOne { eDoubtOne_None = -1, eDoubtOne_South = 0, eDoubtOne_West = 1, eDoubtOne_North = 2, eDoubtOne_East = 3 };
    enum ELogType { eLogSkip = 0, eLogDrawTwo = 1, eLogDrawFour = 2, eLogJump = 3 };

    // ---- Lifecycle ----------------------------------------------------------
    CGameStateMatch(CGame* game, CGameState::EState state);
    virtual ~CGameStateMatch();
    // Creates the deck manager and the four players of the table.
    void CreateTable(tMemoryType playerMemType);
    void Release();
    virtual void OnCrtTurnChanged(EPlayerLocation oldTurn, EPlayerLocation newTurn);

    // ---- Table rules and helpers --------------------------------------------
    int GetNextCrtTurn(int seat);
    int GetPrevCrtTurn(int seat);
    void ServerGetPunish(int type, int color, int& num);
    void processPlayCard(CPlayer* player, int chooseCard);
    CPlayer* GetSoutchPlayer();
    void SetStartTurn();
    void ActiveLog(ELogType logtype, EPlayerLocation logpos, int drawNum);
    void ActiveChallAnim(int type, int pos);
    int GetDrawNum(CCardList* list);
    int GetFirstPlay(CCardList* list);
    void SetBright4Anim(CPlayer* player, int a, int b);
    bool IsPlayCardAnimOver();
    bool IsGetCardAnimOver();
    void MoveFrontCircle(int* data, int num, int step);
    void initItemUseParam();

    // ---- Career rounds and special items ------------------------------------
    void SetMatchRule(CGameState::ERound round);
    void setSpecialItem(EItemType item);

    // ---- Statics: the pile as this device sees it, banner and card marks ----
    static int miPunishNum;
    static int miCurrentType;
    static int miCurrentColor;
    static int miLastEffectiveColor;
    static int miLogTimeCtrl;
    static bool mbLogPaint;
    static ELogType miLOG_type;
    static EPlayerLocation miLOG_POS;
    static int miLOG_X;
    static int miLOG_Y;
    static int miLOG_DrawNum;
    static char mpLog[64];
    static char mpLogBak[64];
    static int miCardAnimCtrl;
    static int miHandX;
    static int miHandY;
    static int miHandCtrl;
    static bool mbHandPaint;
    static int miChangeColorIndex;
    static bool mbShowChangeColor;
    static int miAnimCouter;

    // ---- Table state ----------------------------------------------------------
    EMatchMode meMatchMode;
    EPlayerLocation meTwoPlayerModeNPC;
    CGameState::ERound meRound;
    int miDoubtAnimCtrl;
    EPlayerLocation meCrtTurn;
    EPlayerLocation meOldCrtTurn;
    CPlayer* mpPlayerList[eLocationCount];
    CCardManager* mpCardManager;
    EMatchDirection meCrtDirection;
    EForgetCallZAX meSbForgotCall;
    int miForgotCallTime;
    bool mbPaintDoubt;
    int miDoubtResult;
    EDoubtOne meDoubtOne;
    bool mbSwitchCard;
    int miSwitchCardCtrl;
    EItemType meSpecialItem;
    int miItemFirstDeal[eLocationCount];
    bool mbItemView[eLocationCount];
    int miChooseToSwap;
    bool mbAlreadyJump;

private:
    void ApplySeatMode(EMatchMode mode);
    int StepTurn(int seat, bool forward);
};
