#include "CGame.h"

#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ASprite.h"
#include "CCard.h"
#include "CGameProfile.h"
#include "CGameStateMainMenu.h"
#include "CGameStateFactory.h"
#include "CGameStateMatch.h"
#include "CMenu.h"
#include "CResFile.h"
#include "CTouchScreen.h"
#include "Client.h"
#include "FrameClock.h"
#include "Graphics.h"
#include "Message.h"
#include "PDL.h"
#include "Server.h"
#include "ServerRecord.h"
#include "SoundCue.h"
#include "TextureManager.h"
#include "Zephnet.h"
#include "ZephnetGameHooks.h"
#include "cSoundMngSDL.h"
#include "cString.h"

CGame* gp_GameApp = nullptr;
CKeypad* CGame::moKeypad = nullptr;

char g_LANG[8];
char g_LanguageBIN[LANG_NAME_SIZE], g_TextMenuBIN_Name[LANG_NAME_SIZE], g_ResLanguageBIN_Title[LANG_NAME_SIZE];
char g_ResLanguageBIN_Interface[LANG_NAME_SIZE], g_ResLanguageBIN_Chall2[LANG_NAME_SIZE];
char g_ResLanguageBIN_Chall3[LANG_NAME_SIZE], g_ResLanguageBIN_CR[LANG_NAME_SIZE];
char g_ResLanguageBIN_OUT[LANG_NAME_SIZE], g_ResLanguageBIN_ChangeColor[LANG_NAME_SIZE];
int g_FlagID = 0;
const char langTextFilename[LANG_COUNT][17] = {"text_menu_en.bin", "text_menu_jp.bin", "text_menu_de.bin",
                                               "text_menu_fr.bin", "text_menu_it.bin", "text_menu_es.bin",
                                               "text_menu_kr.bin"};

int DelayFileStream = 0;
float gLoadingPercent = 0;
int gLoadingPaint_100 = 0;
int gLoadingNum = 0;
int gLoadingLeftNum = 0;

namespace {
// Frames of idling after a state change, and of the white veils.
const int kChangeDelayFrames = 30;
const int kVeilFrames = 10;
const float kHalfPi = 1.570796325f;
// Frames the tapped debug pads stay remembered.
const int kTapMemoryFrames = 40;
// Frames the menu key must be held to ask for the exit.
const int kExitHoldFrames = 80;
}  // namespace

uint32_t FramesToMilliTime(uint32_t frames) { return (uint32_t)((uint64_t)frames * 1000u / 30u); }

CGame::CGame() {
    resetInviteData();
    ResetInviteFriendName();
    memset(mcAddFriendName, 0, sizeof(mcAddFriendName));
    SetDefaultButtons();
    memset(roomRules, 0, sizeof(roomRules));
    memset(wifiRules, 0, sizeof(wifiRules));
    mbtouchDebug = true;
    for (CGameState*& s : mpGameStateList)
        s = nullptr;
    moKeypad = CKeypad::getInstance();
    CGameProfile::mpActiveProfile = CGameProfile::getInstance();
    ConnectModules();
    mbResetLoadingBG = mbResetBG = true;
    GetRandBG();
    GetLoadingRandBG();
    meGameMode = eNone;
    miKeyCtrl = kTapMemoryFrames;
    for (unsigned char& autoLoad : gAutoLoadTex)
        autoLoad = 1;
    miInitM1AUserNum = -1;
    miM1AInitState = 0;
}

CGame::~CGame() {
    CTouchScreen* touch = CTouchScreen::GetInstance();
    if (touch->GetInput() == this)
        touch->SetInput(nullptr);
    Release();
    Server::ReleaseServerInstance();
    Client::ReleaseClientInstance(-1);
    SoundEngine_StopBackgroundMusic(false);
    SoundEngine_UnloadBackgroundMusicTrack();
    CCard::release();
}

// Hands the modules below the application object what they read from it:
// the touch fields, the orientation, the sound players, the loading flag and
// the profile's part of a save. The readers go through gp_GameApp, so they
// follow whichever application object is current.
void CGame::ConnectModules() {
    CTouchScreen::GetInstance()->SetInput(this);
    CARD_SetLeanSource(CurrentLeanMode);
    SND_SetCuePlayers({CueEffect, CueMusic});
    CMenu::mpfnLoadingShown = LoadingShown;
    CGameProfile::mpfnCustomRules = CurrentCustomRules;
    CGameProfile::mpfnSave = SaveThroughGame;
    CGameProfile::mpfnMatchResumable = SavedMatchIsValid;
    CGameProfile::mpfnSaveOption = SaveOptionThroughGame;
}

int CGame::CurrentLeanMode() { return gp_GameApp ? gp_GameApp->GetLeanMode() : eLeanNormal; }

void CGame::CueEffect(int effectID) {
    if (gp_GameApp)
        gp_GameApp->PlaySpecificEffect(effectID, false);
}

void CGame::CueMusic(int musicID, bool loop) {
    if (gp_GameApp)
        gp_GameApp->PlaySpecificMusic(musicID, loop);
}

bool CGame::LoadingShown() { return gp_GameApp && gp_GameApp->mbDrawLoading; }

const int* CGame::CurrentCustomRules() { return gp_GameApp ? gp_GameApp->miRule : nullptr; }

bool CGame::SaveThroughGame(CGameProfile& profile) { return gp_GameApp ? gp_GameApp->SaveAll() : profile.Flush(); }

void CGame::SaveOptionThroughGame() {
    if (gp_GameApp)
        gp_GameApp->SaveOption();
}

void* CGame::operator new(size_t size, tMemoryType memType) { return ::operator new(size, memType); }
void CGame::operator delete(void* p) { ::operator delete(p, 0); }

namespace {
CMenu* MakeDialogMenu(int items) {
    static const char* kEmpty[2] = {"", ""};
    CMenu* menu =
        new (POOL_DYNAMIC) CMenu(CGame::moKeypad, fontManager::fontMenu, Graphics::getInstance(), POOL_DYNAMIC);
    menu->SetAllowDark(false);
    menu->SetPaintMenuBG(false);
    menu->Initialize(items, kEmpty, false);
    return menu;
}
}  // namespace

void CGame::Initialize() {
    if (CGameProfile::mpActiveProfile->miCallLoadSettingCount == 0)
        CGameProfile::mpActiveProfile->LoadSettingFile();
    SetSuspendMatchSave(0, "");
    msOption.miSound = 15;
    msOption.miBright = 0;
    msOption.miKeySencsitivity = 21;
    miFrameDelayMenu = 0;
    Graphics::getInstance()->SetTexMgr(TextureManager::getInstance());
    ASprite::mpFrameCounter = &miFrameCounter;
    TextureManager::getInstance()->Init();
    Zephnet::SetHooks(ZephnetGameHooks());
    mbYes = true;
    miLastWinner = -1;
    memset(miLastScore, 0, sizeof(miLastScore));
    memset(miRule, 0, sizeof(miRule));
    meCtrGameState = CGameState::GameStateIDLE;
    mbForcePaintLoadingNoting = false;
    mpMenuDia = MakeDialogMenu(2);
    mpMenuHVChange = MakeDialogMenu(2);
    mpMenuFadeOut = MakeDialogMenu(1);
    mpMenuFadeOut->SetInLoading(true);
}

void CGame::SetGameState(CGameState::EState eGameState) {
    assert(eGameState >= 0 && eGameState < CGameState::GameStateCount);
    meTarState = eGameState;
    mbNeedChangeState = true;
}

CGameState* CGame::GetGameStatePointer(int state) const {
    assert(state >= 0 && state < CGameState::GameStateCount);
    return mpGameStateList[state];
}

int CGame::Update(unsigned long delta) {
    UpdateLoadingProgress();
    if (DelayFileStream > 0) {
        DelayFileStream--;
        return 0;
    }
    UpdateInput();
    miMilliTime += delta / 1000;
    if (meCtrGameState == CGameState::GameStateIDLE) {
        if (mbSuspendMatchSave != 0) {
            InitImportantRes();
            SetGameState(CGameState::GameStateMainMenu);
        } else {
            SetGameState(CGameState::GameStateSplash);
        }
        return 0;
    }
    if (mbNeedForceToMM) {
        ForceToMainMenu();
        mbNeedForceToMM = false;
    }
    UpdateExitRequest();
    UpdateLoadingBackground();
    UpdateConnection();
    DriveCurrentState(delta);
    miMilliTime = FramesToMilliTime(g_dwCurrentFrm);
    if (CGameState::miAnimCtr > 9 && !CMenu::IsInAnim() && moKeypad)
        moKeypad->SetLock(false);
    return 0;
}

// The part of the update that runs even while a state change's delay counts
// down: the orientation switch, the loading bar and the queried-button marks.
void CGame::UpdateLoadingProgress() {
    UpdateOrientationSwitch();
    gLoadingNum++;
    if (gLoadingPaint_100 > 0)
        gLoadingPaint_100--;
    if (mpCtrGameState && mpCtrGameState->mbIsInit && gLoadingPaint_100 == 0 && gLoadingPercent == 1.0f &&
        !ASprite::mbIsRefreshSprite && !mbForcePaintLoading)
        mbLoadingOver = true;
    UpdateLoadingBar();
    memset(gBnShowDebug, 0, sizeof(gBnShowDebug));
}

void CGame::UpdateInput() {
    OnInput(KSL_IC_NOKEY, KSL_IT_NOTYPE, 0, 0);
    if (miSelectCardMoveTime > 0)
        miSelectCardMoveTime--;
    updateTouch();
    bool* debugSwitches[4] = {&mbShowDebugInfo, &mbPressMenu, &mbShowCard, &mbShowTime};
    for (bool* flag : debugSwitches)
        if (CheckCheatCode("8686"))
            *flag = !*flag;
    UpdateWarning();
    UpdateSaveNotice();
    UpdateTapRecording();
}

// Holding the menu key long enough asks the game to end.
void CGame::UpdateExitRequest() {
    if (miFrameDelayMenu != 0 && moKeypad && moKeypad->IsKeyHold(2))
        miFrameDelayMenu++;
    else
        miFrameDelayMenu = 0;
    if (miFrameDelayMenu > kExitHoldFrames) {
        SoundEngine_StopBackgroundMusic(false);
        miFrameDelayMenu = 0;
        mbRequestExit = true;
        printf("\n---set game exit---");
    }
}

// The match screen's in-game menu picks the orientation through this menu.
void CGame::UpdateOrientationSwitch() {
    if (!mpMenuHVChange)
        return;
    mpMenuHVChange->Update();
    if (!mpMenuHVChange->mbMenuActive)
        return;
    mpMenuHVChange->ResetShine();
    bool portrait = mpMenuHVChange->miCurrentSelect != 0;
    SetLeanMode(portrait ? eLean90 : eLeanNormal);
    if (sUserProfile* user = CurrentUser())
        user->GameOptionIn[6] = portrait ? 1 : 0;
}

// The bar fills in 34 frames at the least, then stays full for 10 frames.
void CGame::UpdateLoadingBar() {
    if (!mbDrawLoading) {
        gLoadingPercent = 0;
    } else if (mbLoadingOver) {
        gLoadingPercent = 1;
    } else if (gLoadingPercent < 1) {
        gLoadingPercent += 0.03f;
        if (gLoadingPercent >= 1) {
            gLoadingPercent = 1;
            gLoadingPaint_100 = 10;
        }
    }
}

// Taps on the four debug pads (buttons 5..8) are remembered as digits 1..4.
void CGame::UpdateTapRecording() {
    if (miKeyCtrl > 0)
        miKeyCtrl--;
    if (miKeyCtrl == 0) {
        memset(miKeySequece, 0, sizeof(miKeySequece));
        memset(mcCheatCode, 0, sizeof(mcCheatCode));
    }
    int slot = 0;
    for (int i = 0; i < 10; i++) {
        if (miKeySequece[i] == 0) {
            slot = i;
            break;
        }
    }
    for (int pad = 0; pad < 4; pad++) {
        if (IsBnClick(5 + pad)) {
            miKeySequece[slot] = pad + 1;
            miKeyCtrl = kTapMemoryFrames;
        }
    }
}

// The loading screen's picture is kept at hand in every state but the splash,
// which never shows the loading screen.
void CGame::UpdateLoadingBackground() {
    if (meCtrGameState == CGameState::GameStateSplash) {
        mbDrawLoading = false;
        return;
    }
    // Nothing to show the picture over until a state object exists.
    if (!mpCtrGameState)
        return;
    const char* pack = msRandBG.mcLoadingRandBGBin;
    if (CResFile::IndexPackByName(pack) == -1)
        CResFile::LoadPack(pack, true);
    int sprite = msRandBG.miLoadingRandBGSprite;
    if (CResFile::IndexPackByName(pack) != -1 && !ASprite::gSprite[sprite])
        ASprite::LoadGSprite(sprite, -1, POOL_DYNAMIC);
}

void CGame::DriveCurrentState(unsigned long delta) {
    CGameState* state = mpCtrGameState;
    if (!state)
        return;
    if (!state->IsClassReady()) {
        if (state->IsResPackReady()) {
            state->ClassInitialize();
            state->ReleaseResPack();
        } else {
            state->InitializeResPack();
        }
    } else if (!state->mbIsInit) {
        state->Initialize();
    } else {
        UpdateLeanMode();
        state->Update(delta);
    }
}

void CGame::ExecuteChangeGameState() {
    if (!mbNeedChangeState)
        return;
    mbNeedChangeState = false;
    CGameState::EState target = meTarState;
    int sub = miTarSubState, hint = miBakLoadRnd;
    miTarSubState = miBakLoadRnd = -1;
    if (target == meCtrGameState)
        return;
    if (target == CGameState::GameStateMainMenu && meCtrGameState != CGameState::GameStateSplash &&
        IsNetworkMode(meGameMode)) {
        Server::ReleaseServerInstance();
        Client::ReleaseClientInstance(-1);
    }
    ExecSetLoadRnd(hint);
    if (meCtrGameState >= 0)
        LeaveCurrentState(target);
    meCtrGameState = target;
    if (!mpGameStateList[target]) {
        mpGameStateList[target] = CGameStateFactory::CreateGameState(this, target);
        printf("\ncreated new gamestate");
    }
    mpCtrGameState = mpGameStateList[target];
    assert(mpCtrGameState);
    mpCtrGameState->mbIsInit = false;
    if (sub != -1)
        mpCtrGameState->ExecInitState(sub);
}

// Finalises and deletes the current state; the level pool it lived in is
// emptied only after its destructor has run.
void CGame::LeaveCurrentState(CGameState::EState target) {
    CGameState* old = mpGameStateList[meCtrGameState];
    bool fromSplash = meCtrGameState == CGameState::GameStateSplash;
    if (old) {
        old->ClassFinalize();
        if (!fromSplash) {
            if (sUserProfile* user = CurrentUser())
                user->miCurState = target;
            mbDrawLoading = true;
            mbLoadingOver = false;
            miLoadingAnimCtr = 0;
        }
        if (fromSplash && (target == CGameState::GameStateMainMenu || target == CGameState::GameStateMatch)) {
            mbForceNoLoading = true;
        } else {
            mbForceNoLoading = false;
            DelayFileStream = kChangeDelayFrames;
        }
    }
    delete old;
    mpGameStateList[meCtrGameState] = nullptr;
    mpCtrGameState = nullptr;
    printf("\ndeleted  state:D\n");
    resetPool(1);
}

void CGame::ExecSetLoadRnd(int sn) {
    miLoadRnd = sn == -1 ? rand() % 18 : sn + 100;
    CGameState::nRuleMoveY = 0;
    CGameState::nRuleWaitFrames = 0;
}

void CGame::Paint() {
    if (mbDrawLoading) {
        ResLoading_Paint();
        return;
    }
    CGameState* state = mpCtrGameState;
    if (state && state->mbIsInit && state->IsClassReady())
        state->Paint();
    miLastMilliTime = miMilliTime;
    if (CGameState::miAnimCtr <= 9)
        PaintVeil((int)(sinf((kVeilFrames - CGameState::miAnimCtr) / 10.0f * kHalfPi) * 128));
    if (mpMenuHVChange)
        mpMenuHVChange->paintFade();
    PaintSaveNotice();
    CGameState::miAnimCtr++;
    miLoadingAnimCtr++;
    paintDebugTouch();
}

// White over the whole screen at the given alpha.
void CGame::PaintVeil(int alpha) {
    Graphics* gfx = Graphics::getInstance();
    gfx->SetColor((int)(((uint32_t)alpha << 24) | 0x00FFFFFFu));
    gfx->FillRect(0, 0, Graphics::SCREEN_W, Graphics::SCREEN_H);
}

void CGame::ResLoading_Paint() {
    if (mpCtrGameState && meCtrGameState != CGameState::GameStateSplash)
        mpCtrGameState->DrawLoading(CGameState::ELoadWithBackGround);
    // No tap prompt: the loading screen closes by itself once loaded, onto a
    // screen with the same notice that takes the tap.
    if (OnlineServiceLost())
        PaintServiceLostNotice(false);
    if (miLoadingAnimCtr <= 9)
        PaintVeil((kVeilFrames - miLoadingAnimCtr) * 128 / 10);
    miLoadingAnimCtr++;
    paintDebugTouch();
}

int CGame::ResLoading_Update(unsigned long delta) {
    if (mpCtrGameState) {
        mpCtrGameState->ResLoading_Update(delta);
        miMilliTime += delta / 1000;
    }
    return 0;
}

bool CGame::ResLoading_OnInput(eKSLInputCode code, eKSLInputType type, int p0, int p1) {
    return mpCtrGameState ? mpCtrGameState->ResLoading_OnInput(code, type, p0, p1) : false;
}

bool CGame::OnlineServiceLost() const { return meGameMode == eMultiPlayer_Online && Zephnet::ServiceLost(); }

void CGame::UpdateConnection() {
    if (Server* server = Server::GetServerInstance())
        server->update();
    for (int slot = 0; slot < 4; slot++)
        if (Client* client = Client::GetClientInstance(slot))
            client->update();
    Zephnet::ZephnetUpdate();
}

// On a focus loss in a live match the other seats are told that play pauses.
void CGame::Pause(bool lockGame) {
    SoundEngine_Pause();
    CTouchScreen::GetInstance()->Pause();
    Client* client = Client::GetClientInstance(0);
    if (client && (gBnShowDebug[114] || mbAddFriend)) {
        bool network = IsNetworkMode(meGameMode);
        Message request(true);
        request.setInt(2114);
        request.setInt((unsigned)Client::miClientCardID);
        request.setByte((unsigned char)(network ? client->GetSlotID() : 0));
        Server* server = Server::GetServerInstance();
        if (network && mbIsServer && server) {
            Message pause(true);
            pause.setInt(1218);
            pause.setInt((unsigned)Server::miServerCardID);
            pause.setByte((unsigned char)client->GetSlotID());
            server->sendmsg(pause, -1);
            printf("\nsi envia la pausaaaaaaaaaaaaaaaaaaaaaaaaa ");
        }
        bool hostRelays = mbIsServer && (meGameMode == eMultiPlayer_Wifi || meGameMode == eMultiPlayer_Online);
        if (!hostRelays)
            client->SendMsg(request);
    }
    if (mpCtrGameState)
        mpCtrGameState->Pause(lockGame);
}

void CGame::Resume() { CTouchScreen::GetInstance()->Resume(); }

void CGame::SendResume() {
    if (!IsNetworkMode(meGameMode))
        return;
    Server* server = Server::GetServerInstance();
    if (mbIsServer && server) {
        Message resume(true);
        resume.setInt(1219);
        resume.setInt((unsigned)Server::miServerCardID);
        server->sendmsg(resume, -1);
    } else if (Client* client = Client::GetClientInstance(0)) {
        Message resume(true);
        resume.setInt(2115);
        resume.setInt((unsigned)Server::miServerCardID);
        client->SendMsg(resume);
    }
}

bool CGame::SaveAll() {
    printf("\n-----------Save game when exit----");
    mbSaveMatch = true;
    return CGameProfile::mpActiveProfile->Flush();
}

// A quit in a hand in progress on this device saves the hand with the
// profile, and the next start resumes it; any other quit saves the profile.
bool CGame::SaveOnQuit() {
    Client* client = Client::GetClientInstance(0);
    CGameStateMatch* match = client ? client->GetMatch() : nullptr;
    if (meCtrGameState == CGameState::GameStateMatch && match && match == mpCtrGameState && match->HandInProgress())
        return match->SaveOnQuit(CGameProfile::mpActiveProfile);
    return SaveAll();
}

void CGame::ForceToMainMenu() {
    if (meCtrGameState == CGameState::GameStateIDLE) {
        InitImportantRes();
        SetGameState(CGameState::GameStateMainMenu);
    } else if (meCtrGameState == CGameState::GameStateMainMenu) {
        printf("\nalready mainmenu , return");
    } else {
        SetGameState(CGameState::GameStateMainMenu);
        if (mpMenuFadeOut)
            mpMenuFadeOut->TriggerShine(4);
    }
    Zephnet::release();
    Client::ReleaseClientInstance(-1);
    Server::ReleaseServerInstance();
    if (CGameProfile::mpActiveProfile->msProfile.miUserCount == 0)
        CGameProfile::mpActiveProfile->msProfile.miUserCount = 1;
    // Nothing fills this name, so the automatic start asks for an empty room.
    static const char roomName[32] = "";
    autoStartGame(2, roomName);
}

void CGame::Release() {
    printf("\n-----------------call game release-------------");
    for (CGameState*& state : mpGameStateList) {
        if (!state)
            continue;
        state->Release();
        delete state;
        state = nullptr;
    }
    mpCtrGameState = nullptr;
    SoundEngine_StopBackgroundMusic(false);
    SetMenuTextPack(nullptr);
    CResFile::UnloadAllPack();
    CMenu** menus[3] = {&mpMenuFadeOut, &mpMenuDia, &mpMenuHVChange};
    for (CMenu** menu : menus) {
        delete *menu;
        *menu = nullptr;
    }
}

bool CGame::IsVideoStopped() {
    bool stopped = m_videoStopped;
    m_videoStopped = false;
    return stopped;
}

// There is no video player: a video counts as finished at once.
void CGame::playVideo(int index) {
    assert(index < 5);
    m_videoIndex = index;
    m_videoStopped = true;
}

namespace {
// The current user's slot in the active profile, or -1 while none is selected.
int CurrentSlot() {
    const CGameProfile* profile = CGameProfile::mpActiveProfile;
    int cur = profile ? profile->msProfile.miCurUser : -1;
    return cur >= 0 && cur < PROFILE_USER_SLOTS ? cur : -1;
}
}  // namespace

// The record of the current user, or null while no user is selected.
sUserProfile* CGame::CurrentUser() {
    int cur = CurrentSlot();
    return cur < 0 ? nullptr : &CGameProfile::mpActiveProfile->msProfile.msUserData[cur];
}

// The current user's match record, or null while no user is selected.
sMatch* CGame::CurrentMatch() {
    int cur = CurrentSlot();
    return cur < 0 ? nullptr : &CGameProfile::mpActiveProfile->msProfile.msMatchSave[cur];
}

void CGame::ClearSave() {
    if (sUserProfile* user = CurrentUser())
        user->mbHaveMatchSave = false;
}

void CGame::ExitWithSave() {
    sUserProfile* user = CurrentUser();
    if (user && user->mbHaveMatchSave)
        mbRequestExit = true;
}

// Music and effects play only while the current user has them switched on;
// a music already playing is not restarted.
void CGame::PlaySpecificMusic(int musicID, bool loop) {
    sUserProfile* user = CurrentUser();
    if (!user || user->GameOptionIn[2] != 1 || musicID == currentMusicID)
        return;
    mSoundMng.PlaySnd(musicID, 1, loop ? 128 : 1);
}

void CGame::PlaySpecificEffect(int effectID, bool force) {
    sUserProfile* user = CurrentUser();
    if (!force && (!user || user->GameOptionIn[3] != 1))
        return;
    mSoundMng.PlaySnd(effectID, 0, 1);
}

// Records the online action the social layer asked for; the main menu
// performs it after the next online login.
void CGame::SetSuspendMatchSave(int suspend, const char* name) {
    mbSuspendMatchSave = suspend;
    if (suspend == 0)
        return;
    snprintf(mbAutoGameName, sizeof(mbAutoGameName), "%s", name ? name : "");
    mbAutoEntryOnline = true;
    if (sUserProfile* user = CurrentUser()) {
        mbHaveSaveBak = user->mbHaveMatchSave;
        user->mbHaveMatchSave = false;
    }
}

// Applies the current user's options: volumes, flag, orientation, language.
void CGame::RecoverOption() {
    sUserProfile* user = CurrentUser();
    if (!user)
        return;
    int* option = user->GameOptionIn;
    mSoundMng.SetVolume((float)option[0], 1);
    mSoundMng.SetVolume((float)option[1], 0);
    if (option[5] < 0)
        option[5] = 0;
    g_FlagID = option[5];
    if (option[6] == 1) {
        SetLeanMode(eLean90);
    } else {
        option[6] = 0;
        SetLeanMode(eLeanNormal);
    }
    g_LanguageInternalId = option[4];
    if (g_LanguageInternalId < 0 || g_LanguageInternalId >= LANG_COUNT)
        setSystemLanguage();
}

// The platform's locale picks the language by its first two letters.
void CGame::setSystemLanguage() {
    static const struct {
        const char* prefix;
        int id;
    } kLocales[] = {{"es", LANG_SP}, {"de", LANG_DE}, {"fr", LANG_FR}, {"it", LANG_IT}, {"ja", LANG_JP}, {"en", LANG_EN}};
    char locale[255] = {};
    PDL_GetLanguage(locale, sizeof(locale));
    printf("\nLanguaje: %s", locale);
    for (const auto& l : kLocales)
        if (strncmp(locale, l.prefix, 2) == 0)
            g_LanguageInternalId = l.id;
    if (g_LanguageInternalId < 0 || g_LanguageInternalId >= LANG_COUNT)
        g_LanguageInternalId = LANG_EN;
    if (sUserProfile* user = CurrentUser())
        user->GameOptionIn[4] = g_LanguageInternalId;
}

void CGame::GetLanguageName() {
    static const char* kCodes[LANG_COUNT] = {"EN", "JP", "DE", "FR", "IT", "ES", "KR"};
    char* names[] = {g_LanguageBIN, g_TextMenuBIN_Name, g_ResLanguageBIN_Title, g_ResLanguageBIN_Interface,
                     g_ResLanguageBIN_Chall2, g_ResLanguageBIN_Chall3, g_ResLanguageBIN_CR, g_ResLanguageBIN_OUT,
                     g_ResLanguageBIN_ChangeColor};
    memset(g_LANG, 0, sizeof(g_LANG));
    for (char* name : names)
        memset(name, 0, LANG_NAME_SIZE);
    if (g_LanguageInternalId >= 0 && g_LanguageInternalId < LANG_COUNT) {
        snprintf(g_LANG, sizeof(g_LANG), "%s", kCodes[g_LanguageInternalId]);
        snprintf(g_TextMenuBIN_Name, LANG_NAME_SIZE, "%s", langTextFilename[g_LanguageInternalId]);
    }
    snprintf(g_ResLanguageBIN_Title, LANG_NAME_SIZE, "title_%s.bin", g_LANG);
    snprintf(g_ResLanguageBIN_Interface, LANG_NAME_SIZE, "interface_%s.bin", g_LANG);
    snprintf(g_ResLanguageBIN_Chall2, LANG_NAME_SIZE, "challenge2_%s.bin", g_LANG);
    snprintf(g_ResLanguageBIN_Chall3, LANG_NAME_SIZE, "challenge3_%s.bin", g_LANG);
    snprintf(g_ResLanguageBIN_CR, LANG_NAME_SIZE, "CopyRight_%s.bin", g_LANG);
    snprintf(g_ResLanguageBIN_OUT, LANG_NAME_SIZE, "OutInterface_%s.bin", g_LANG);
    snprintf(g_ResLanguageBIN_ChangeColor, LANG_NAME_SIZE, "ChangeColor_%s.bin", g_LANG);
    const char* logged[] = {g_ResLanguageBIN_Title, g_ResLanguageBIN_Interface, g_ResLanguageBIN_Chall2,
                            g_ResLanguageBIN_Chall3, g_ResLanguageBIN_CR};
    for (const char* name : logged)
        printf("\n---------------------------DEBUG res name %s", name);
    printf("\n---------------------------DEBUG res name ajajajajaja");
    printf("\n---------------------------DEBUG res name ");
}

namespace {
// Background id 0..5 other than both given ids, with its pack name and sprite.
int PickBackground(int last, int other, char* packName, size_t size, int* sprite) {
    int id;
    do {
        id = rand() % 6;
    } while (id == last || id == other);
    snprintf(packName, size, "RANDBG%d.bin", id);
    *sprite = 74 + id;
    return id;
}
}  // namespace

// A new table background, other than the last one and the loading picture.
void CGame::GetRandBG() {
    if (!mbResetBG)
        return;
    tRandBG& bg = msRandBG;
    bg.miRandBGID = PickBackground(bg.miRandBGID, bg.miLoadingRandBGID, bg.mcRandBGBin, sizeof(bg.mcRandBGBin),
                                   &bg.miRandBGSprite);
    mbResetBG = false;
}

// Asks for a new table background and picks it at once.
void CGame::NewRandBG() {
    mbResetBG = true;
    GetRandBG();
}

// A new loading picture, other than the last one and the table background.
void CGame::GetLoadingRandBG() {
    if (!mbResetLoadingBG)
        return;
    tRandBG& bg = msRandBG;
    bg.miLoadingRandBGID = PickBackground(bg.miLoadingRandBGID, bg.miRandBGID, bg.mcLoadingRandBGBin,
                                          sizeof(bg.mcLoadingRandBGBin), &bg.miLoadingRandBGSprite);
    mbResetLoadingBG = false;
}

void CGame::ResetWaring() {
    miPaintWarningCtrl = 25;
    mbWarningActive = true;
    mfWarningValue = 1;
}

void CGame::UpdateWarning() {
    if (miPaintWarningCtrl == 0)
        return;
    if (--miPaintWarningCtrl == 0)
        mbWarningActive = false;
    float v = 1.2f * sinf(miPaintWarningCtrl / 25.0f * 3.14159265f);
    mfWarningValue = v < 1 ? v : 1;
}

// The taps can only be digits 1..4, so a code with other digits never matches.
bool CGame::CheckCheatCode(const char* str) {
    size_t n = strlen(str);
    if (n > 10)
        n = 10;
    for (size_t i = 0; i < n; i++)
        if (str[i] != '0' + miKeySequece[i])
            return false;
    memset(miKeySequece, 0, sizeof(miKeySequece));
    return true;
}

void CGame::resetInviteData() { memset(&tInviteFriendData, 0, sizeof(tInviteFriendData)); }

void CGame::ResetInviteFriendName() {
    memset(InviteFriendName, 0, sizeof(InviteFriendName));
    InviteFriendNum = 0;
    mbAddFriend = false;
}

void autoStartGame(int suspend, const char* name) {
    if (gp_GameApp)
        gp_GameApp->SetSuspendMatchSave(suspend, name);
}

void enterLeaderBoard() { autoStartGame(4, ""); }

// ---- start-up resources, sprite textures and the menu text pack ----
void CGame::InitImportantRes() {
    RecoverOption();
    GetLanguageName();
    CCard::init_CardCoordConst();
    static const char* const kFontPacks[2] = {"font.bin", "font2.bin"};
    CResFile::LoadPacks_NameInList(kFontPacks, 2);
    SetMenuTextPack(new cString(langTextFilename[g_LanguageInternalId]));
    if (CGameProfile::mpActiveProfile->miCallLoadMatchCount == 0)
        CGameProfile::mpActiveProfile->LoadMatchFile();
}

// Loads the texture of the first image of a sprite of the built-in table.
// Before the texture manager has its table there is nothing to load into.
void CGame::LoadSpriteTex(int id) {
    assert(id >= 0 && id < kBSpriteCount);
    const BSpriteEntry& entry = kBSpriteFile[id];
    int texture = ImagePairToTexture((unsigned char)entry.images[0], (unsigned char)entry.images[1]);
    if (TextureManager::getInstance()->GetTex(texture))
        LoadTexture(texture);
}

// The application object owns the menu text pack that the states share.
void CGame::SetMenuTextPack(cString* pack) {
    if (CGameState::m_textString != pack)
        delete CGameState::m_textString;
    CGameState::m_textString = pack;
}
