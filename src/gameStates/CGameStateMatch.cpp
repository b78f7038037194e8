// Match state: the statics it shares with the rules server and the computer
// seats of this device. Construction and the table it owns are in
// CGameStateMatchSetup.cpp.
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


