// Match state: construction, the table it owns and the statics it shares
// with the rules server and the computer seats of this device.
#include "CGameStateMatch.h"

#include "CCardManager.h"
#include "CCard.h"
#include "CPlayer.h"

const int LOGPOSX[eLocationCount] = {190, 72, 200, 318};
const int LOGPOSY[eLocationCount] = {236, 154, 81, 146};

int CGameStateMatch::miPunishNum = 0;
int CGameStateMatch::miCurrentType = 0;
int CGameStateMatch::miCurrentColor = 0;
int CGameStateMatch::miLastEffectiveColor = 0;
int CGameStateMatch::miLogTimeCtrl = 0;
bool CGameStateMatch::mbLogPaint = false;
CGameStateMatch::ELogType CGameStateMatch::miLOG_type = CGameStateMatch::eLogSkip;
EPlayerLocation CGameStateMatch::miLOG_POS = eSouth;
int CGameStateMatch::miLOG_X = 0;
int CGameStateMatch::miLOG_Y = 0;
int CGameStateMatch::miLOG_DrawNum = 0;
char CGameStateMatch::mpLog[64] = {};
char CGameStateMatch::mpLogBak[64] = {};
int CGameStateMatch::miCardAnimCtrl = 0;
int CGameStateMatch::miHandX = 0;
int CGameStateMatch::miHandY = 0;
int CGameStateMatch::miHandCtrl = 0;
bool CGameStateMatch::mbHandPaint = false;
int CGameStateMatch::miChangeColorIndex = 0;
bool CGameStateMatch::mbShowChangeColor = false;
int CGameStateMatch::miAnimCouter = 0;

CGameStateMatch::CGameStateMatch(CGame*, CGameState::EState)
    : meMatchMode(eFOUR_PLAYER), meTwoPlayerModeNPC(eNorth), meRound(CGameState::eRound_None), miDoubtAnimCtrl(0),
      meCrtTurn(eSouth), meOldCrtTurn(eSouth), mpPlayerList(), mpCardManager(nullptr), meCrtDirection(eClockwise),
      meSbForgotCall(eForgetCallZax_None), miForgotCallTime(0), mbPaintDoubt(false), miDoubtResult(-1),
      meDoubtOne(eDoubtOne_None), mbSwitchCard(false), miSwitchCardCtrl(0), meSpecialItem(eItemTypeNone),
      miItemFirstDeal(), mbItemView(), miChooseToSwap(-1), mbAlreadyJump(false) {
    miLastEffectiveColor = 0;
}

CGameStateMatch::~CGameStateMatch() {
    Release();
    delete mpCardManager;
    mpCardManager = nullptr;
}

void CGameStateMatch::CreateTable(tMemoryType playerMemType) {
    mpCardManager = new (POOL_DYNAMIC) CCardManager(POOL_DYNAMIC);
    mpCardManager->UpdateLeanMode(CARD_GetLeanMode());
    mpCardManager->SetMatch(this);
    CCardList** hands = mpCardManager->mpPlayerCards;
    mpPlayerList[eSouth] = CPlayerFactory::CreateSouthHumanPlayer(mpCardManager, "", hands[eSouth], playerMemType);
    mpPlayerList[eWest] = CPlayerFactory::CreateWestNPCPlayer(mpCardManager, "", hands[eWest], playerMemType);
    mpPlayerList[eNorth] = CPlayerFactory::CreateNorthNPCPlayer(mpCardManager, "", hands[eNorth], playerMemType);
    mpPlayerList[eEast] = CPlayerFactory::CreateEastNPCPlayer(mpCardManager, "", hands[eEast], playerMemType);
    for (int i = 0; i < eLocationCount; ++i)
        mpPlayerList[i]->SetMatch(this);
}

void CGameStateMatch::Release() {
    for (int i = 0; i < eLocationCount; ++i) {
        delete mpPlayerList[i];
        mpPlayerList[i] = nullptr;
    }
}

void CGameStateMatch::OnCrtTurnChanged(EPlayerLocation, EPlayerLocation) {}
