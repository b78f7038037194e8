/*
 * Gives the game states their common groundwork: loading and dropping packs and sprites, leaving
 * the loading screen, and drawing sprites, text and option pages. IsResPackReady and IsClassReady
 * are polled while packs and then sprites come in; mbHaveBG and mbNotNeedLoadRes steer both steps,
 * and CGame::msRandBG tells which random background serves the loading picture and which the
 * table. A tap seen by LoadingOnInput starts the fade menu's shine, and Update later closes the
 * screen. The keypad, texts and animation counter are static, so all states share them.
 */
#include "CGameState.h"

#include "FrameDraw.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "ASprite.h"
#include "CGame.h"
#include "CGameProfile.h"
#include "CMenu.h"
#include "CResFile.h"
#include "Graphics.h"
#include "cString.h"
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
// ClassInitialize loads this list and IsClassReady waits for every id in it, so one sprite that
// fails to load keeps a state from becoming ready.
const int kSharedSprites[] = {97, 53, 55, 56, 57, 54, 47, 48, 96, 58, 59, 34, 36, 35, 37, 38, 39, 40, 62, 98, 33, 63};
// The six random backgrounds: packs RANDBG0.bin..RANDBG5.bin, sprites 74..79.
const int kRandBGCount = 6;
const int kFirstRandBGSprite = 74;

// Fills the caller's array with pointers, not copies. InitializeResPack and IsResPackReady both
// take their list from here, so the packs asked for and the packs waited for stay the same.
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
        // With loading picture 1 and table 4, packs 0, 2, 3 and 5 are unloaded; when both ids are
        // equal only one pack stays.
        if (n == bg.miLoadingRandBGID || n == bg.miRandBGID)
            continue;
        snprintf(name, sizeof(name), "RANDBG%d.bin", n);
        CResFile::UnloadPack(name);
    }
}
}  // namespace

CGameState::CGameState(CGame* game, EState state, tMemoryType memType)
    : mpGame(game), meCrtGameState(state), _memType(memType) {
    // A lock left by the previous state would otherwise block input in this one. The counters
    // below are static or global, so they too must be cleared by hand for each new state.
    if (CGame::moKeypad)
        CGame::moKeypad->SetLock(false);
    ASprite::mbNeedRefresh = false;
    miAnimCtr = 0;
    HelpScrollY = 0;
    HelpWaitFrames = 0;
    moKeypad = CGame::moKeypad;
}

CGameState::CGameState() : CGameState(gp_GameApp, GameStateIDLE, POOL_LEVEL_TOP) {}

// The counter is static, so this resets it for whichever state is alive at that moment.
CGameState::~CGameState() { miAnimCtr = 0; }

void* CGameState::operator new(size_t size, tMemoryType memType) { return ::operator new(size, memType); }
void CGameState::operator delete(void* p) { ::operator delete(p, 0); }

// These defaults do nothing, so a subclass overrides just the hooks it needs; the input hooks
// return false.
void CGameState::Pause(bool) {}
int CGameState::ResLoading_Update(unsigned long) { return 0; }
bool CGameState::ResLoading_OnInput(eKSLInputCode, eKSLInputType, int, int) { return false; }
void CGameState::ReleaseResPack() {}
void CGameState::Release() {}
void CGameState::HandleInput() {}
void CGameState::UpdateLeanMode(int) {}
bool CGameState::OnInput(eKSLInputCode, eKSLInputType, int, int) { return false; }

// This is more than a query: each poll may unload old background packs and request the current
// one. A state that needs no resources returns before either happens.
bool CGameState::IsResPackReady() {
    if (mbNotNeedLoadRes)
        return true;
    const CGame::tRandBG& bg = mpGame->msRandBG;
    // Background packs of earlier states are dropped here.
    DropStaleBackgroundPacks(bg);
    // The background is asked for again on any poll that finds it absent. Returning false right
    // after the request leaves the check of the shared packs to a later poll.
    if (mbHaveBG && CResFile::IndexPackByName(bg.mcRandBGBin) < 0) {
        CResFile::LoadPack(bg.mcRandBGBin, true);
        return false;
    }
    const char* packs[kSharedPackCount];
    SharedPacks(packs);
    return CResFile::IsResPacksReady(packs, kSharedPackCount);
}

// mbHaveBG has to be set before this call, since it decides whether the background pack is
// requested.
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
        // The table's background survives only if this state shows one. With loading sprite 74 and
        // table sprite 77, a state without a background unloads 75 to 79, while one with a
        // background keeps 77.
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
    // The background slot counts only for a state that shows one; otherwise the shared sprites
    // alone decide.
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

// The language picks the separator and the score at which it starts. For language 0, 1005 becomes
// "1,005", the %03d keeping the zeros; for language 3, 9999 stays "9999" and 12345 becomes "12
// 345". Scores below the threshold, negative ones included, are printed plain.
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

void CGameState::ResetServer() { mpGame->ResetServer(); }
void CGameState::SetPlayerType() { mpGame->SetPlayerType(); }

// The target sub-state is kept on the application object, not on this state; ExecInitState is the
// one that sets this state's own meInitState.
void CGameState::SetInitState(int subState) { mpGame->miTarSubState = subState; }
void CGameState::ExecInitState(int subState) { meInitState = subState; }

void CGameState::Update(unsigned long) {
    if (++miFrameCounter > kFrameCounterWrap)
        miFrameCounter = 0;
    if (moKeypad)
        moKeypad->Update();
    CMenu* fade = mpGame->mpMenuFadeOut;
    // CloseLoadingScreen uses the fade menu without a null test, so this return must stay ahead of
    // the call.
    if (!fade)
        return;
    fade->Update();
    // The tap on the finished loading screen started the fade menu's shine;
    // once it has run out the loading screen closes. An online session whose
    // service has gone has nothing to wait for: it closes at once, onto the
    // notice of the screen loaded.
    bool lost = mpGame->mbLoadingOver && mpGame->OnlineServiceLost();
    // mbDrawLoading limits the closing to a screen still showing; CloseLoadingScreen clears it, so
    // the counters are not reset again on every later frame.
    if ((fade->mbMenuActive || lost) && mpGame->mbDrawLoading)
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

namespace {
const int kFixedOne = 65536;
const float kPi = 3.14159265f;
}  // namespace

ASprite* CGameState::LoadedSprite(int id) {
    return id >= 0 && id < ASprite::kSpriteCount ? ASprite::gSprite[id] : nullptr;
}

void CGameState::PaintSpriteFrame(int sprite, int frame, int x, int y) {
    if (ASprite* s = LoadedSprite(sprite))
        s->PaintFrame(frame, x, y, 0, 0, 0);
}

const char* CGameState::MenuText(int id) { return m_textString ? m_textString->GetString(id) : ""; }

void CGameState::DrawString(const char* text, int len, int font, int argb, int x, int y, int anchor, float scale,
                            float lean) {
    ASprite* sprite = fontManager::getInstance()->obtain(font);
    if (!sprite || !text)
        return;
    // The font sprite is shared, so settings from earlier text are cleared before this call's
    // colour, scale and lean are applied.
    sprite->resetTransform();
    sprite->setColor(argb);
    sprite->scale(scale, scale);
    sprite->lean(lean);
    sprite->DrawStringDirect(text, x, y, anchor, len);
    // Clears the shared transform flags so that this text's scale and lean do not carry over to
    // the next thing drawn.
    g2DCommRI.transform = 0;
}

void CGameState::PaintSpinner(int step, int scaleX, int lean, bool tint) {
    const int flags = IS_ROT | IS_SCALE | IS_Z | IS_LEAN;
    Graphics* gfx = Graphics::getInstance();
    // Angles are 16.16 fixed point and frame 0 stays still. Step 5 gives 90 degrees, stored as
    // -5898240; steps 0 to 19 make one full turn.
    int turns[2] = {0, -(step * 360 / 20) * kFixedOne};
    for (int frame = 0; frame < 2; frame++) {
        g2DCommRI.transform |= flags;
        g2DCommRI.scaleX = scaleX;
        g2DCommRI.scaleY = kFixedOne;
        g2DCommRI.lean = lean;
        gfx->SetRotFirst();
        g2DCommRI.rot = turns[frame];
        if (tint && frame == 0)
            gfx->SetTexColor((int)0xFFFFFFFF);
        PaintSpriteFrame(47, frame, 450, 280);
    }
    // The render state is global, so rotation, lean and scale go back to neutral and only the
    // flags set here are removed.
    g2DCommRI.rot = 0;
    g2DCommRI.lean = 0;
    g2DCommRI.scaleX = g2DCommRI.scaleY = kFixedOne;
    g2DCommRI.transform &= ~flags;
}

// The saving indicator; the application object keeps its counter at 10, so
// it only shows if something moves the counter into 1..9.
void CGameState::Paint() {
    // An exit requested during the splash state switches the indicator off before the test below
    // can draw it.
    if (mpGame->mbRequestExit && mpGame->GetCrtGameState() == GameStateSplash)
        mpGame->miSavingPause = 0;
    if (mpGame->miSavingPause > 0 && mpGame->miSavingPause != 10)
        DrawSaving();
}

void CGameState::ResLoading_Paint() {
    if (mpGame->miSavingPause > 0 && mpGame->miSavingPause != 10)
        DrawSaving();
}

void CGameState::DrawSaving() {
    FrameDraw::getInstance()->Clear();
    bool loading = mpGame->miSavingPause >= 1 && mpGame->miSavingPause <= 9;
    // While the spinner sprite or the menu font is missing, each paint raises the counter by one
    // instead of drawing. Starting from 1, nine such paints reach 10, the value at which Paint
    // stops calling this.
    if (loading && (!LoadedSprite(47) || !fontManager::getInstance()->obtain(fontManager::fontMenu))) {
        ASprite::LoadGSprite(47, -1, POOL_DYNAMIC);
        mpGame->miSavingPause++;
        return;
    }
    PaintSpinner(miFrameCounter % 20, 39321, 0x8000, true);
    // The text pulses with the frame counter: alpha is 0 at frame 0 and 255 at frame 10, halfway
    // through the first 20 frames.
    int alpha = (int)(sinf(miFrameCounter / 20.0f * kPi) * 255);
    int colour = (int)(((uint32_t)(alpha & 0xFF) << 24) | 0xFFA900u);
    DrawString(MenuText(2), -1, fontManager::fontMenu, colour, 420, 300, Graphics::VCENTER | Graphics::RIGHT, 1, 0.4f);
    miFrameCounter++;
}

void CGameState::paintSwitch() {
    PaintSpriteFrame(mpGame->msRandBG.miLoadingRandBGSprite, 0, 0, 0);
    PaintSpriteFrame(96, 35, 200, 14);
    Graphics::getInstance()->SetTexColor((int)0x99FFFFFF);
    // The lean mode swaps the paint order of frames 163 and 164 and also which label is bright: at
    // eLean90 text 532 gets full alpha and text 531 the dimmed one.
    bool turned = mpGame->GetLeanMode() == CGame::eLean90;
    PaintSpriteFrame(63, turned ? 163 : 164, 0, 0);
    PaintSpriteFrame(63, turned ? 164 : 163, 0, 0);
    const int dim = (int)0x99FFFFFF, lit = (int)0xFFFFFFFF;
    DrawString(MenuText(531), -1, fontManager::fontMenu, turned ? dim : lit, 294, 218, Graphics::HV_CENTER, 1, 0);
    DrawString(MenuText(532), -1, fontManager::fontMenu, turned ? lit : dim, 105, 218, Graphics::HV_CENTER, 1, 0);
    mpGame->paintBackBn(true);
}

void CGameState::paintAdjustScreen(bool music) {
    PaintSpriteFrame(62, 0, 200, 160);
    PaintSpriteFrame(60, 0, 0, 0);
    PaintSpriteFrame(33, 0, -165, -60);
    if (mpGame->LightSelectBn(297, 0))
        PaintSpriteFrame(33, 11, -165, -60);
    sUserProfile* user = mpGame->CurrentUser();
    int volume = user ? user->GameOptionIn[music ? 0 : 1] : 0;
    // Maps volume 0 to 100 onto x 62 to 341; 50 gives 139 + 62 = 201. The filled bar is clipped at
    // x and the next frame is drawn there; without a current user the volume is 0.
    int x = (int)(volume / 100.0 * 279) + 62;
    ASprite::SetClip(0, 0, x, 320);
    PaintSpriteFrame(60, 1, 0, 0);
    PaintSpriteFrame(60, 2, x, 159);
    ASprite::ResetClip();
}

bool CGameState::LoadingOnInput(eKSLInputCode code, eKSLInputType type, int p0, int p1) {
    CMenu* fade = mpGame->mpMenuFadeOut;
    if (fade)
        fade->OnInput(code, type, p0, p1);
    if (mpGame->mbLoadingOver && moKeypad)
        moKeypad->SetLock(false);
    // The tap counts only once loading is over and the screen is still up. Clearing gBnActive[0]
    // uses up the press, and the screen itself stays until Update closes it.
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
