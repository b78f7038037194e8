#include "CGameState.h"

#include <cstdio>

#include "CGame.h"
#include "ASprite.h"
#include "CMenu.h"
#include "CResFile.h"
#include "FrameLoop.h"
#include "Graphics.h"
#include "fontManager.h"

CKeypad* CGameState::moKeypad = nullptr;
cString* CGameState::m_textString = nullptr;
int CGameState::miAnimCtr = 0;
int CGameState::nRuleMoveY = 0;
int CGameState::nRuleWaitFrames = 0;

int HelpWaitFrames = 0;
int HelpScrollY = 0;

namespace {
// Packs and sprites every state that loads resources shares; they stay loaded
// across states.
const int kSharedPackCount = 5;
const int kSharedSprites[] = {97, 53, 55, 56, 57, 54, 47, 48, 96, 58, 59, 34, 36, 35, 37, 39, 40, 62, 98, 33, 63};
// The six random backgrounds: packs RANDBG0.bin..RANDBG5.bin, sprites 74..79.
const int kRandBGCount = 6;
const int kFirstRandBGSprite = 74;

void SharedPacks(const char* names[kSharedPackCount]) {
    names[0] = "font.bin";
    names[1] = "font2.bin";
    names[2] = "Menu.bin";
    names[3] = "Loading.bin";
    names[4] = g_ResLanguageBIN_Title;
}

// Every background pack but the loading picture's and the table's goes.
void DropStaleBackgroundPacks(const CGame::tRandBG& bg) {
    char name[32];
    for (int n = 0; n < kRandBGCount; n++) {
        if (n == bg.miLoadingRandBGID || n == bg.miRandBGID)
            continue;
        snprintf(name, sizeof(name), "RANDBG%d.bin", n);
        CResFile::UnloadPack(name);
    }
}
}  // namespace

CGameState::CGameState(CGame* game, EState state, tMemoryType memType)
    : mpGame(game), meCrtGameState(state), _memType(memType) {
    if (CGame::moKeypad)
        CGame::moKeypad->SetLock(false);
    ASprite::mbNeedRefresh = false;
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

bool CGameState::IsResPackReady() {
    if (mbNotNeedLoadRes)
        return true;
    const CGame::tRandBG& bg = mpGame->msRandBG;
    // Background packs of earlier states are dropped here.
    DropStaleBackgroundPacks(bg);
    if (mbHaveBG && CResFile::IndexPackByName(bg.mcRandBGBin) < 0) {
        CResFile::LoadPack(bg.mcRandBGBin, true);
        return false;
    }
    const char* packs[kSharedPackCount];
    SharedPacks(packs);
    return CResFile::IsResPacksReady(packs, kSharedPackCount);
}

void CGameState::InitializeResPack() {
    const char* packs[kSharedPackCount];
    SharedPacks(packs);
    CResFile::LoadPacks_NameInList(packs, kSharedPackCount);
    if (mbHaveBG)
        CResFile::LoadPack(mpGame->msRandBG.mcRandBGBin, true);
    else
        printf("\n---------------------------------no bg-------no load");
}

void CGameState::ClassInitialize() {
    const CGame::tRandBG& bg = mpGame->msRandBG;
    for (int s = kFirstRandBGSprite; s < kFirstRandBGSprite + kRandBGCount; s++) {
        if (s == bg.miLoadingRandBGSprite || (mbHaveBG && s == bg.miRandBGSprite))
            continue;
        ASprite::UnloadGSprite(s);
    }
    for (int s : kSharedSprites)
        ASprite::LoadGSprite(s, -1, POOL_DYNAMIC);
    TakeFonts();
    if (mbHaveBG)
        ASprite::LoadGSprite(bg.miRandBGSprite, -1, POOL_DYNAMIC);
}

bool CGameState::IsClassReady() {
    if (mbNotNeedLoadRes)
        return true;
    for (int s : kSharedSprites)
        if (!ASprite::gSprite[s])
            return false;
    return !mbHaveBG || ASprite::gSprite[mpGame->msRandBG.miRandBGSprite];
}

// Everything but the loading picture and the current background goes; the
// frame loop reloads the remaining sprites after the level pool is emptied.
void CGameState::ClassFinalize() {
    const CGame::tRandBG& bg = mpGame->msRandBG;
    DropStaleBackgroundPacks(bg);
    for (int s = kFirstRandBGSprite; s < kFirstRandBGSprite + kRandBGCount; s++)
        if (s != bg.miLoadingRandBGSprite && s != bg.miRandBGSprite)
            ASprite::UnloadGSprite(s);
    printf("\n-----------finalize base class--------set need refresh %d--------", mbNeedRefreshSprite);
    ASprite::UnloadGSprite(bg.miRandBGSprite);
    mbNeedRefreshSprite = true;
}

void CGameState::ForamtScoreNum(char* out, const int& score) {
    struct Grouping {
        const char* format;
        int from;
    };
    static const Grouping kByLanguage[7] = {{"%d,%03d", 1000}, {"%d,%03d", 1000}, {"%d.%03d", 1000}, {"%d %03d", 10000},
                                            {"%d.%03d", 1000}, {"%d %03d", 10000}, {"%d,%03d", 1000}};
    if (!out || g_LanguageInternalId < 0 || g_LanguageInternalId > 6)
        return;
    const Grouping& g = kByLanguage[g_LanguageInternalId];
    if (score < g.from)
        snprintf(out, 16, "%d", score);
    else
        snprintf(out, 16, g.format, score / 1000, score % 1000);
}

void CGameState::TakeFonts() {
    fontManager* fonts = fontManager::getInstance();
    pFontInGame = fonts->obtain(fontManager::fontInGame);
    pFontMenu = fonts->obtain(fontManager::fontMenu);
}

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

// The loading screen: the loading picture on black, and the fade of the tap
// that closes it.
void CGameState::DrawLoading(int mode) {
    Graphics* gfx = Graphics::getInstance();
    gfx->SetColor((int)0xFF000000);
    gfx->FillRect(0, 0, Graphics::SCREEN_W, Graphics::SCREEN_H);
    paintLoadingPic(mpGame->miLoadingAnimCtr % 20, mode);
    if (mpGame->mpMenuFadeOut)
        mpGame->mpMenuFadeOut->paintFade();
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
void CGameState::Paint() {}
void CGameState::paintLoadingPic(int, int) {}
void CGameState::paintLoadingText(int) {}
