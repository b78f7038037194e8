// The title menu and what sub-state 0 hosts through mpMenu, the single-play
// mode menu, the desk-light pulse, the opening of the help and the yes/no
// dialog.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "ASprite.h"
#include "CGame.h"
#include "CGameProfile.h"
#include "CGameStateMainMenu.h"
#include "CMenu.h"
#include "Client.h"
#include "Graphics.h"
#include "MixerLib.h"
#include "Server.h"
#include "SocialEntry.h"
#include "cSoundMngSDL.h"
#include "cString.h"
#include "fontManager.h"

// The help's page timer.
int currentHelpTime = 0;

void CGameStateMainMenu::PaintBackground() {
    PaintSpriteFrame(mpGame->msRandBG.miRandBGSprite, 0, 0, 0);
}

void CGameStateMainMenu::PaintCaption(int frame) {
    PaintSpriteFrame(96, frame, 200, 14);
}

// A frame, with its lit frame over it while the finger is in `button`.
void CGameStateMainMenu::PaintMenuTouchedFrame(int sprite, int frame, int lit, int button, int shape) {
    // Drawn at the top left: the sprites' frames are laid out for the whole screen.
    PaintSpriteFrame(sprite, frame, 0, 0);
    if (mpGame->LightSelectBn(button, shape))
        PaintSpriteFrame(sprite, lit, 0, 0);
}

// One frame of sub-state 0: the menu that mpMenu points to is attached, updated and, once it
// reports mbMenuActive, handed to the select handler that belongs to it. A menu matching none of
// the tests is treated as the profile list.
void CGameStateMainMenu::updateMM() {
    if (mbPaintSwitch) {
        CMenu* hv = mpGame->mpMenuHVChange;
        int pick = -1;
        // A click counts only if it asks for a lean mode other than the current one. Button 420 in
        // eLeanNormal, for instance, leaves pick at -1 and starts no highlight.
        if (mpGame->IsBnClick(419) && mpGame->GetLeanMode() != CGame::eLean90)
            pick = 1;
        else if (mpGame->IsBnClick(420) && mpGame->GetLeanMode() != CGame::eLeanNormal)
            pick = 0;
        if (pick >= 0 && hv) {
            hv->ResetSelectTo(pick);
            hv->TriggerShine(4);
            hv->SetFadeAnim(true);
            Effect(23);
        }
        // Left even without a pick, so that the menu under the orientation panel neither updates
        // nor acts while the panel is up.
        return;
    }
    if (!mpMenu)
        return;
    mpMenu->Attach(false);
    // Checked again each frame because the number of profiles can change: one profile turns item 0
    // off, five turn item 2 off, and two to four bring the items back.
    if (mpMenu == mpMenuProfileMaster) {
        int users = CGameProfile::getInstance()->msProfile.miUserCount;
        if (users == 1)
            mpMenu->SetMenuItemUnActive(0);
        else if (users == 5)
            mpMenu->SetMenuItemUnActive(2);
        else
            mpMenu->RecoverMunuItem();
    }
    mpMenu->Update();
    if (mpMenu == mpMenuOption && IsAdjustingVolume())
        updateVolumeSlider();
    // Read after Update, so a menu that becomes active in this frame is handled in the same frame.
    if (!mpMenu->mbMenuActive)
        return;
    mpMenu->ResetShine();
    if (mpMenu == mpMenuMain)
        HandleMainSelect();
    else if (mpMenu == mpMenuOption)
        HandleOptionSelect();
    else if (mpMenu == mpMenuProfileMaster)
        HandleProfileMasterSelect();
    else
        HandleProfileSelect();
}

// The options paint themselves completely and return; the other menus get their background first
// and are then painted over it by the shared call below.
void CGameStateMainMenu::paintMM() {
    if (mbPaintSwitch) {
        paintSwitch();
        return;
    }
    if (mpMenu == mpMenuMain) {
        PaintBackground();
        PaintCaption(3);
        PaintMenuTouchedFrame(57, 4, 8, 72, 1);
        PaintMenuTouchedFrame(57, 5, 9, 76, 1);
        ASprite::ResetClip();
    } else if (mpMenu == mpMenuOption) {
        paintOptions();
        return;
    } else if (mpMenu == mpMenuProfileMaster) {
        PaintBackground();
        PaintCaption(6);
        if (!mpGame->mbWarningActive)
            mpGame->paintBackBn(true);
    } else if (mpMenu == mpMenuProfile) {
        paintProfile();
    }
    if (mpMenu)
        mpMenu->Paint();
    // The warning over the profile list uses text 432 when the selected row is the current user
    // and at least two profiles exist, otherwise text 402.
    if (mpGame->mbWarningActive && mpMenu == mpMenuProfile && m_textString) {
        sProfile& store = CGameProfile::getInstance()->msProfile;
        bool current = mpMenuProfile->miCurrentSelect == store.miCurUser && store.miUserCount >= 2;
        ASprite* font = fontManager::getInstance()->obtain(fontManager::fontInGame);
        // The warning value becomes the alpha byte above the orange: 0.5 gives 127, hence
        // 0x7FFFA900. The shift is done unsigned because an alpha of 128 or more would not fit a
        // signed int.
        int alpha = (int)(mpGame->mfWarningValue * 255);
        if (font)
            font->DrawPage(m_textString->GetString(current ? 432 : 402), 200, 160, 150,
                           (int)(((unsigned)alpha << 24) | 0xFFA900u), 544);
    }
}

// Buttons 72 and 76 switch screens at once and return. The rows 67 to 70 only select and start the
// highlight; HandleMainSelect does the work later, when updateMM finds the menu active.
void CGameStateMainMenu::HandleMainInput() {
    if (mpGame->IsBnClick(72)) {
        Effect(23);
        if (mpMenuOption)
            mpMenuOption->miSleekItemState = CMenu::ESleekItemSelect;
        mpMenuMain->ResetAnim();
        AboutScrollY = AboutWaitFrames = 0;
        meMenuCtrlState = eMainMenu_About;
        miAnimCtr = 0;
        return;
    }
    if (mpGame->IsBnClick(76)) {
        mpMenuOption->miSleekItemState = CMenu::ESleekItemSelect;
        Effect(23);
        mpMenu = mpMenuOption;
        mpMenu->ResetAnim();
        miAnimCtr = 0;
        ajustMusicVol = ajustSoundVol = false;
        return;
    }
    for (int b = 67; b <= 70; b++) {
        if (mpGame->IsBnClick(b)) {
            mpMenuMain->miCurrentSelect = b - 67;
            mpMenuMain->TriggerShine(4);
            mpMenuMain->SetFadeAnim(true);
            Effect(23);
        }
        // The highlight jumps to a tapped row without sliding.
        mpMenuMain->ResetSelectTo(mpMenuMain->miCurrentSelect);
    }
}

void CGameStateMainMenu::HandleMainSelect() {
    if (mpMenuOption)
        mpMenuOption->SetLock(false);
    switch (mpMenuMain->miCurrentSelect) {
    case eMM_QuickPlay:
        StartQuickPlay();
        break;
    case eMM_SinglePlay:
        mpMenu = mpMenuMode;
        mpMenu->ResetAnim();
        miAnimCtr = 0;
        meMenuCtrlState = eMainMenu_Mode;
        mpGame->CheckSuspendMatch();
        break;
    case eMM_MultiPlay:
        // The mode screen tells the player about a missing radio itself.
        meMenuCtrlState = eMainMenu_MUltiplayMode;
        isWifiEnabled(true);
        isBluetoothEnabled(true);
        break;
    case eMM_VQLive:
        // The social layer runs over the game from the next pass on; the
        // title stays the sub-state to come back to.
        if (sUserProfile* u = CGame::CurrentUser())
            ++u->EnterKPBNum;
        if (Mixer::PlayingMusic())
            Mixer::PauseMusic();
        m_VQLiveNew(g_LanguageInternalId);
        break;
    // No selection is an ordinary outcome and stays silent; other unknown values are logged.
    case -1:
        break;
    default:
        printf("\nwrong select.");
        break;
    }
}

// Back and the two modes only start a highlight, with key 2 for back and key 4 for a choice;
// HandleModeSelect tells them apart by key 2. The help opens at once.
void CGameStateMainMenu::HandleModeInput() {
    if (mpGame->IsBnClick(1)) {
        mpMenuMode->TriggerShine(2);
        mpMenuMode->SetFadeAnim(true);
        Effect(21);
        if (moKeypad)
            moKeypad->Update();
        return;
    }
    for (int b = 91; b <= 92; b++) {
        if (mpGame->IsBnClick(b)) {
            mpMenuMode->miCurrentSelect = b - 91;
            mpMenuMode->TriggerShine(4);
            mpMenuMode->SetFadeAnim(true);
            Effect(23);
        }
    }
    if (mpGame->IsBnClick(72))
        OpenHelp();
}

// A choice sets the game mode and the next sub-state, then makes the rules server for that mode
// and after it the device's client, in the same order as StartQuickPlay.
void CGameStateMainMenu::HandleModeSelect() {
    if (mpMenuMode->IsKeyTriggered(2)) {
        meMenuCtrlState = eMainMenu_MM;
        mpMenu = mpMenuMain;
        mpMenu->ResetAnim();
        mpMenuMode->ResetSelectTo(0);
        return;
    }
    sUserProfile* u = User();
    const char* name = u ? u->Name : "";
    if (mpMenuMode->miCurrentSelect == 0) {
        mpGame->meGameMode = CGame::eMatchMode;
        // Level 0 means that no career level has been chosen yet, so the welcome comes first.
        // Later visits go to the level choice once HandleDiffSelect has set mbReturnDiff, and to
        // the brief before that.
        if (u && u->miMatchDifficultyCareer == 0)
            meMenuCtrlState = eMainMenu_Welcome;
        else
            meMenuCtrlState = mbReturnDiff ? eMainMenu_ChooseHardEsay : eMainMenu_Brief;
        mpMenuBrief->Detach();
        mpMenuBrief->ResetSelectTo(mpMenuBrief->miMenuItemCount - 1);
        mpGame->mbReturnFromScoreBoardToMM = false;
        Server::CreateServerInstance(name, CGame::eMatchMode);
    } else {
        meMenuCtrlState = eMainMenu_Custom;
        mpGame->meGameMode = CGame::eCustomMode;
        Server::CreateServerInstance(name, CGame::eCustomMode);
        // The step equals the 53 passed as size, so neighbouring rows touch without a gap: button
        // 140 starts at 64, button 147 at 435.
        for (int i = 0; i < 8; i++)
            mpGame->SetBnRect(140 + i, RECT_BUTTON, 23, 64 + 53 * i, 354, 53, 1);
    }
    Client::CreateClientInstance(0, 0);
    mpGame->mbIsServer = true;
}

void CGameStateMainMenu::OpenHelp() {
    HelpScrollY = HelpWaitFrames = 0;
    // Must be stored before the next line overwrites the sub-state, or the help would remember
    // itself as the place to return to.
    miMenuHelpBakSelect = meMenuCtrlState;
    meMenuCtrlState = eMainMenu_Help;
    currentHelpTime = 0;
    if (mpMenuHelp) {
        mpMenuHelp->ResetSelectTo(0);
        mpMenuHelp->miItemShowBegin = 0;
        mpMenuHelp->mbSelectChange = false;
    }
    miHelpScrollX = miHelpChangeDirection = 0;
}

void CGameStateMainMenu::HandleAboutSelect() {
    if (mpMenu && mpMenu->IsKeyTriggered(2))
        BackToTitle();
}

// The light pulses with a twelve-frame period: 30 degrees a frame.
void CGameStateMainMenu::updateLight() {
    mfLightChangeAngle += 30;
    // 360 itself is kept and 390 wraps to 30, so the angle does not come back to 0.
    if (mfLightChangeAngle > 360)
        mfLightChangeAngle -= 360;
    // Dividing by 360 instead of 180 halves the angle, so one turn is a single rise and fall. An
    // angle of 30 gives 0.31, or alpha 79; the factor 1.2 with the cap holds full light from 120
    // to 240.
    float v = 1.2f * sinf(mfLightChangeAngle * 3.14159265f / 360.0f);
    if (v > 1)
        v = 1;
    miDeskLightTexColor = ((unsigned)(int)(v * 255) << 24) | 0xFFFFFFu;
}

void CGameStateMainMenu::ChooseItem(CMenu* m, int item) {
    m->miCurrentSelect = item;
    m->TriggerShine(4);
    m->SetFadeAnim(true);
    Effect(23);
    m->Detach();
}

void CGameStateMainMenu::ChooseBack(CMenu* m) {
    Effect(21);
    m->TriggerShine(2);
    m->SetFadeAnim(true);
    m->Detach();
    if (moKeypad)
        moKeypad->Update();
}

// Button 228 gives item 0 and 229 item 1, the one HandleConfirmChoose takes as yes.
void CGameStateMainMenu::HandleConfirmInput() {
    for (int b = 228; b <= 229; b++)
        if (mpGame->IsBnClick(b))
            ChooseItem(mpMenuConfirmDia, b - 228);
}

// Anything but item 1, including no selection, counts as no and returns to the title.
void CGameStateMainMenu::HandleConfirmChoose() {
    mpMenuConfirmDia->SetLock(false);
    if (mpMenuConfirmDia->miCurrentSelect == 1) {
        if (meMenuConfirmDia == MainMenuConfirm) {
            // A failure to stop the music is only logged; the exit is requested regardless.
            if (SoundEngine_StopBackgroundMusic(false) != 0)
                printf("\nstop music failed.");
            mpGame->mbRequestExit = true;
        } else if (meMenuConfirmDia == EraseProfileConfirm) {
            // The row comes from the menu beneath the dialog, the same one paintConfirmDia names,
            // so its selection must not move while the question is open.
            eraseProfile(mpMenu ? mpMenu->miCurrentSelect : 0, false);
        } else if (meMenuConfirmDia != NoNeedConfirm) {
            printf("\nwrong confirm dialog state.");
        }
    } else {
        meMenuCtrlState = eMainMenu_MM;
    }
    mpMenuConfirmDia->Detach();
}

void CGameStateMainMenu::paintConfirmDia() {
    PaintBackground();
    if (ASprite* panel = ASprite::gSprite[62])
        panel->PaintFrame(0, 200, 160, 0, 0, 0);
    PaintCaption(24);
    PaintMenuTouchedFrame(33, 3, 14, 228, 0);
    PaintMenuTouchedFrame(33, 2, 13, 229, 0);
    // With neither question pending, the panel and buttons are still drawn but no text.
    int text = meMenuConfirmDia == MainMenuConfirm ? 412 : meMenuConfirmDia == EraseProfileConfirm ? 415 : -1;
    if (text < 0) {
        printf("\nwrong confirm dialog state.");
        return;
    }
    ASprite* font = fontManager::getInstance()->obtain(fontManager::fontMenu);
    if (!font || !m_textString)
        return;
    // The erase question names the profile in place of its '#'.
    const char* question = m_textString->GetString(text);
    // With "Erase # now?" and the name Ann, the six characters before the mark are copied, then
    // Ann, then " now?". Only the first mark is replaced.
    const char* mark = strchr(question, '#');
    sProfile& store = CGameProfile::getInstance()->msProfile;
    int row = mpMenu ? mpMenu->miCurrentSelect : 0;
    char named[200];
    // The row is checked against both the user count and the slot count before msUserData is read.
    // Without a mark or a valid row the question is shown unchanged, and text beyond 199
    // characters is cut.
    if (mark && row >= 0 && row < store.miUserCount && row < PROFILE_USER_SLOTS)
        snprintf(named, sizeof(named), "%.*s%s%s", (int)(mark - question), question, store.msUserData[row].Name,
                 mark + 1);
    else
        snprintf(named, sizeof(named), "%s", question);
    mpGame->paintConfirmDia(font, named, true);
}
