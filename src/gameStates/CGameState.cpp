#include "CGameState.h"

#include <cstdio>

#include "CGame.h"
#include "CMenu.h"

CKeypad* CGameState::moKeypad = nullptr;
cString* CGameState::m_textString = nullptr;
int CGameState::miAnimCtr = 0;
int CGameState::nRuleMoveY = 0;
int CGameState::nRuleWaitFrames = 0;

int HelpWaitFrames = 0;
int HelpScrollY = 0;

CGameState::CGameState(CGame* game, EState state, tMemoryType memType)
    : mpGame(game), meCrtGameState(state), _memType(memType) {
    if (CGame::moKeypad)
        CGame::moKeypad->SetLock(false);
    miAnimCtr = 0;
    HelpScrollY = 0;
    HelpWaitFrames = 0;
    moKeypad = CGame::moKeypad;
}

CGameState::CGameState() : CGameState(gp_GameApp, GameStateIDLE, POOL_LEVEL_TOP) {}

CGameState::~CGameState() { miAnimCtr = 0; }

void* CGameState::operator new(size_t size, tMemoryType memType) { return ::operator new(size, memType); }
void CGameState::operator delete(void* p) { ::operator delete(p, 0); }

void CGameState::Pause(bool) {}
void CGameState::ResLoading_Paint() {}
int CGameState::ResLoading_Update(unsigned long) { return 0; }
bool CGameState::ResLoading_OnInput(eKSLInputCode, eKSLInputType, int, int) { return false; }
void CGameState::ReleaseResPack() {}
void CGameState::Release() {}
void CGameState::HandleInput() {}
void CGameState::UpdateLeanMode(int) {}
bool CGameState::OnInput(eKSLInputCode, eKSLInputType, int, int) { return false; }

void CGameState::Initialize() {
    mbIsInit = true;
    miFrameDelay = 0;
    miFrameCounter = 0;
}

void CGameState::SetInitState(int subState) { mpGame->miTarSubState = subState; }
void CGameState::ExecInitState(int subState) { meInitState = subState; }

void CGameState::Update(unsigned long) {
    if (++miFrameCounter > kFrameCounterWrap)
        miFrameCounter = 0;
    if (moKeypad)
        moKeypad->Update();
    CMenu* fade = mpGame->mpMenuFadeOut;
    if (!fade)
        return;
    fade->Update();
    // The tap on the finished loading screen started the fade menu's shine;
    // once it has run out the loading screen closes.
    if (fade->mbMenuActive && mpGame->mbDrawLoading)
        CloseLoadingScreen();
}

void CGameState::CloseLoadingScreen() {
    mpGame->mpMenuFadeOut->ResetShine();
    miAnimCtr = 0;
    mpGame->mbDrawLoading = false;
    mpGame->mbForcePaintLoading = false;
    HelpScrollY = 0;
    HelpWaitFrames = 0;
}

bool CGameState::LoadingOnInput(eKSLInputCode code, eKSLInputType type, int p0, int p1) {
    CMenu* fade = mpGame->mpMenuFadeOut;
    if (fade)
        fade->OnInput(code, type, p0, p1);
    if (mpGame->mbLoadingOver && moKeypad)
        moKeypad->SetLock(false);
    if (mpGame->mbLoadingOver && mpGame->mbDrawLoading && mpGame->IsBnClick(0)) {
        gBnActive[0] = false;
        printf("\ncurrent game state is : ----------%d", meCrtGameState);
        if (meCrtGameState == GameStateMainMenu)
            mpGame->PlaySpecificMusic(1, true);
        if (fade) {
            fade->TriggerShine(4);
            fade->SetFadeAnim(true);
        }
    }
    return false;
}

// ---- not yet wired to the engine services ----
bool CGameState::IsResPackReady() { return true; }
void CGameState::InitializeResPack() {}
bool CGameState::IsClassReady() { return true; }
void CGameState::ClassInitialize() {}
void CGameState::ClassFinalize() {}
void CGameState::Paint() {}
void CGameState::paintLoadingPic(int, int) {}
void CGameState::paintLoadingText(int) {}
void CGameState::DrawLoading(int) {}
