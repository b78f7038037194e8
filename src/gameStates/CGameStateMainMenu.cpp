#include "CGameStateMainMenu.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "CGame.h"
#include "CGameProfile.h"
#include "CMenu.h"
#include "cString.h"

char CGameStateMainMenu::CharItems[kWheelGlyphs + 1] = "{[}ABCDEFGHIJKLMNOPQRSTUVWXYZ";
float CGameStateMainMenu::mfCharItem[kWheelGlyphs] = {};
int CGameStateMainMenu::M1A_SELECT_PROFILE_STEP = 0;

namespace {
// The first profile's preset name in the menu's language.
const int kPresetNameText = 573;
}  // namespace

CGameStateMainMenu::CGameStateMainMenu(CGame* pGame, EState eState) : CGameState(pGame, eState, POOL_LEVEL_BOTTOM) {
    if (sUserProfile* u = User())
        u->miCurState = GameStateMainMenu;
    printf("\n---------------cGameStateMainMenu");
    mbHaveBG = true;
    PresetDefaultName();
    clearLoginData();
    miRandCover = rand() % 4;
    // The keypad glyph wheel: 29 glyphs on a circle of radius 100 around
    // (200, 72), glyph 0 at the left, rising clockwise on the screen.
    for (int i = 0; i < kWheelGlyphs; i++) {
        mfCharItem[i] = 1.0f;
        float a = (float)(i * 6.2831853 / kWheelGlyphs + 3.1906800351562503);
        int x = (int)(cosf(a) * 100 + 200);
        int y = (int)(sinf(a) * 100 + 72);
        miCharPosX[i] = miCurCharPosX[i] = x;
        miCharPosY[i] = miCurCharPosY[i] = y;
        printf("\nchar pos %d is %d, %d", i, x, y);
    }
    sUserProfile* u = User();
    mbEffect = u && u->GameOptionIn[3] == 1;
    mbMusic = u && u->GameOptionIn[2] == 1;
}

CGameStateMainMenu::~CGameStateMainMenu() {
    printf("\n---------------~cGameStateMainMenu");
    CMenu** first[] = {&mpMenuMain,    &mpMenuMode,  &mpMenuOption,       &mpMenuProfileMaster,
                       &mpMenuProfile, &mpMenuBrief, &mpMenuOnlineAction, &mpMenuRewardCups};
    CMenu** then[] = {&mpMenuAnim,          &mpMenuHelp,     &mpMenuConfirmDia, &mpDiffcultyChoose,
                      &mpMenuNameSelect,    &mpRuleMenu,     &mpMenuChoose,     &mpMenuMainInfo,
                      &mpMenuMultiPlayMode, &mpMenuRoomList, &mpMenuRoomInfo,   &mpMenuRoomRule,
                      &mpMenuWifiAction,    &mpMenuIcon};
    for (CMenu** m : first) {
        delete *m;
        *m = nullptr;
    }
    eMainMenu_RewardGrids_destory();
    for (CMenu** m : then) {
        delete *m;
        *m = nullptr;
    }
    mpMenu = nullptr;
}

// A focus loss (lockGame true) leaves the menu as it is; an unlocked pause on
// the icon step throws away the profile that was being added.
void CGameStateMainMenu::Pause(bool lockGame) {
    if (lockGame || meMenuCtrlState != eMainMenu_NameIcon)
        return;
    CGameProfile* profile = CGameProfile::getInstance();
    if (profile->meProfileMode == CGameProfile::eProModeAdd)
        eraseProfile(profile->msProfile.miCurUser, true);
}

void CGameStateMainMenu::SetInitState(int state) { mpGame->miTarSubState = state; }

void CGameStateMainMenu::ExecInitState(int state) {
    CGameState::ExecInitState(state);
    meMenuInitState = (EMainMenuState)state;
}

void CGameStateMainMenu::InitializeTableState() {
    miHint1Y = 80;
    meRewardGridsState = GridsMove;
    miSelectedFrag = miSelectedPos = -1;
    miDelayTimer = 0;
    miRotation = miRotation_Old = miLastFragAngle = miNewFragPos = miSelectedFragAngle = 0;
    miShineTime = miUnlockAnimCtrl = 0;
    mbMoveCell = mbAngleChange = mbTurnOver = false;
    mbShowRect = true;
}

// The name field: `name` entered, the free places after it marked '_'.
void CGameStateMainMenu::PresetName(const char* name) {
    miEnterPos = 0;
    for (const char* c = name; *c && miEnterPos < kNameLen; c++)
        EnterName[miEnterPos++] = *c;
    for (int i = miEnterPos; i < kNameLen; i++)
        EnterName[i] = '_';
    EnterName[kNameLen] = '\0';
}

// Read from the language's own pack: the menus are made before the menu
// texts are loaded.
void CGameStateMainMenu::PresetDefaultName() {
    const int lang = g_LanguageInternalId >= 0 && g_LanguageInternalId < LANG_COUNT ? g_LanguageInternalId : LANG_EN;
    cString texts(langTextFilename[lang]);
    PresetName(texts.GetCount() > kPresetNameText ? texts.GetString(kPresetNameText) : "");
}

sUserProfile* CGameStateMainMenu::User() const {
    sProfile& store = CGameProfile::getInstance()->msProfile;
    if (store.miCurUser < 0 || store.miCurUser >= PROFILE_USER_SLOTS)
        return nullptr;
    return &store.msUserData[store.miCurUser];
}

void CGameStateMainMenu::Effect(int id) { mpGame->PlaySpecificEffect(id, false); }

// The way back to the title from any screen.
void CGameStateMainMenu::BackToTitle() {
    meMenuCtrlState = eMainMenu_MM;
    mpMenu = mpMenuMain;
    if (mpMenuMain)
        mpMenuMain->ResetAnim();
    miAnimCtr = 0;
}
