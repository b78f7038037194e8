#include "CGame.h"

#include "CGameProfile.h"

#include <cstdio>
#include <cstring>

BnType gBnType[BN_COUNT];
int gBnX[BN_COUNT], gBnY[BN_COUNT], gBnW[BN_COUNT], gBnH[BN_COUNT], gBnG[BN_COUNT];
bool gBnActive[BN_COUNT];
bool gBnShowDebug[BN_COUNT];
int gBnGroupOffX[BN_GROUP_COUNT], gBnGroupOffY[BN_GROUP_COUNT];
int MAX_CARDS_TO_SHOW_BIG = 10;

CGame* gp_GameApp = nullptr;

CGame::CGame() { CGameProfile::mpActiveProfile = CGameProfile::getInstance(); }
CGame::~CGame() {}

void* CGame::operator new(size_t size, tMemoryType memType) { return ::operator new(size, memType); }
void CGame::operator delete(void* p) { ::operator delete(p, 0); }

void CGame::Initialize() {}
void CGame::Update(unsigned long) {}
void CGame::ExecuteChangeGameState() {}
void CGame::Paint() {}
void CGame::UpdateConnection() {}
void CGame::Pause(bool) {}
void CGame::Resume() {}
bool CGame::SaveAll() {
    printf("\n-----------Save game when exit----");
    mbSaveMatch = true;
    return CGameProfile::mpActiveProfile->Flush();
}
void CGame::PlaySpecificEffect(int, bool) {}
void CGame::LoadSpriteTex(int) {}

void CGame::SetBnRect(int id, BnType type, int x, int y, int w, int h, int group) {
    if (id < 0 || id >= BN_COUNT)
        return;
    gBnType[id] = type;
    gBnX[id] = x;
    gBnY[id] = y;
    gBnW[id] = w;
    gBnH[id] = h;
    gBnG[id] = group;
}
