// The options of the title: the music and effects switches with their volume
// sliders, the orientation panel, and the ways to the language screen and the
// profile manager. The switches and volumes act on the sound manager at once;
// the user record keeps them until the next save.
#include <cstdio>

#include "ASprite.h"
#include "CGame.h"
#include "CGameProfile.h"
#include "CGameStateMainMenu.h"
#include "CMenu.h"

namespace {
const int BN_BACK = 1;
const int BN_HELP = 72;
const int BN_MUSIC = 120;
const int BN_PROFILES = 123;
const int BN_BAR = 294;
const int BN_MUSIC_VOLUME = 295;
const int BN_EFFECT_VOLUME = 296;
const int BN_SLIDER_OK = 297;
const int BN_ORIENTATION = 418;
// The slider's bar spans x 62 to 341.
const int BAR_LEFT = 62;
const int BAR_WIDTH = 279;
const int CHANNEL_EFFECTS = 0;
const int CHANNEL_MUSIC = 1;
}  // namespace

bool CGameStateMainMenu::IsAdjustingVolume() const { return ajustMusicVol || ajustSoundVol; }

void CGameStateMainMenu::HandleOptionInput() {
    if (mbPaintSwitch) {
        CloseOrientationPanel();
        return;
    }
    if (!IsAdjustingVolume() && mpGame->IsBnClick(BN_BACK)) {
        printf("\nmenu change to main");
        mpMenuOption->TriggerShine(2);
        mpMenuOption->SetFadeAnim(true);
        mpMenuOption->Detach();
        Effect(21);
        if (moKeypad)
            moKeypad->Update();
        return;
    }
    sUserProfile* user = User();
    // A slider opens only while its sound is switched on.
    if (!IsAdjustingVolume() && user && user->GameOptionIn[2] != 0 && mpGame->IsBnClick(BN_MUSIC_VOLUME)) {
        ajustMusicVol = true;
        printf("\noptions: music volume slider\n");
    }
    if (!IsAdjustingVolume() && user && user->GameOptionIn[3] != 0 && mpGame->IsBnClick(BN_EFFECT_VOLUME)) {
        ajustSoundVol = true;
        printf("\noptions: effects volume slider\n");
    }
    if (IsAdjustingVolume()) {
        // Only the bar (the frame step) and OK answer while a slider is open.
        if (mpGame->IsBnClick(BN_SLIDER_OK)) {
            mpMenuOption->SetUnLightMenu(true);
            ajustMusicVol = ajustSoundVol = false;
            Effect(23);
            if (user)
                printf("\noptions: volumes %d %d\n", user->GameOptionIn[0], user->GameOptionIn[1]);
        }
        return;
    }
    if (mpGame->IsBnClick(BN_HELP)) {
        OpenHelp();
        return;
    }
    if (mpGame->IsBnClick(BN_ORIENTATION)) {
        mbPaintSwitch = true;
        printf("\noptions: orientation panel\n");
        Effect(23);
        return;
    }
    for (int b = BN_MUSIC; b <= BN_PROFILES; b++)
        if (mpGame->IsBnClick(b))
            TapOptionItem(b - BN_MUSIC);
}

// Back is the panel's only button; its choices are taken by updateMM.
void CGameStateMainMenu::CloseOrientationPanel() {
    if (!mpGame->IsBnClick(BN_BACK))
        return;
    mbPaintSwitch = false;
    printf("\noptions: orientation panel closed\n");
    mpGame->ResetBnClick(BN_BACK);
    if (moKeypad)
        moKeypad->Update();
    Effect(21);
    mpMenu = mpMenuOption;
    mpMenu->ResetAnim();
}

// Items 0 and 1 switch at once; 2 and 3 act after their flash.
void CGameStateMainMenu::TapOptionItem(int item) {
    CMenu* m = mpMenuOption;
    m->miCurrentSelect = item;
    if (item >= 2) {
        m->TriggerShine(4);
        m->SetFadeAnim(true);
        Effect(23);
    } else {
        m->SetLock(false);
        SwitchSound(item, item == 0 ? !mbMusic : !mbEffect);
    }
    m->ResetSelectTo(item);
    // The sample tells that effects are on again, though they were off.
    if (item == 1 && mbEffect)
        mpGame->PlaySpecificEffect(23, true);
}

// Item 0 is the music (option 2, channel 1), item 1 the effects (option 3,
// channel 0); the item shows "on" (0) or "off" (1).
void CGameStateMainMenu::SwitchSound(int item, bool on) {
    const bool music = item == 0;
    printf("\noptions: %s %s\n", music ? "music" : "effects", on ? "on" : "off");
    (music ? mbMusic : mbEffect) = on;
    if (sUserProfile* user = User())
        user->GameOptionIn[music ? 2 : 3] = on ? 1 : 0;
    mpGame->enableChannel(music ? CHANNEL_MUSIC : CHANNEL_EFFECTS, on);
    if (music && on)
        mpGame->PlaySpecificMusic(1, false);
    else if (music)
        mpGame->stopChannel(CHANNEL_MUSIC);
    mpMenuOption->miItemSubSelect[item] = on ? 0 : 1;
}

// The open slider follows the finger on its bar; lifting the finger from the
// effects bar plays a sample at the new volume.
void CGameStateMainMenu::updateVolumeSlider() {
    static bool pressedAdjSound = false;
    mpMenuOption->SetUnLightMenu(false);
    if (!mpGame->LightSelectBn(BN_BAR, 0)) {
        if (pressedAdjSound) {
            pressedAdjSound = false;
            Effect(23);
        }
        return;
    }
    if (ajustSoundVol)
        pressedAdjSound = true;
    const int x = mpGame->gBnTouchX;
    if (x == miLastVolume)
        return;
    miLastVolume = x;
    float v = (float)(x - BAR_LEFT) / BAR_WIDTH;
    v = v < 0 ? 0 : (v > 1 ? 1 : v);
    const int entry = ajustMusicVol ? 0 : 1;
    if (sUserProfile* user = User())
        user->GameOptionIn[entry] = (int)(v * 100);
    mpGame->mSoundMng.SetVolume(v * 100, ajustMusicVol ? CHANNEL_MUSIC : CHANNEL_EFFECTS);
}

void CGameStateMainMenu::HandleOptionSelect() {
    CMenu* m = mpMenuOption;
    if (m->IsKeyTriggered(2)) {
        mpMenu = mpMenuMain;
        mpMenu->ResetAnim();
        m->ResetSelectTo(0);
        return;
    }
    switch (m->miCurrentSelect) {
    case 2:
        meMenuCtrlState = eMainMenu_Language;
        m->ResetAnim();
        break;
    case 3:
        m->SetLock(false);
        mpMenu = mpMenuProfileMaster;
        if (CGameProfile::getInstance()->msProfile.miUserCount == 1)
            mpMenuProfileMaster->ResetSelectTo(1);
        mpMenu->ResetAnim();
        break;
    case -1:
    case 0:
    case 1:
        break;
    default:
        printf("\nwrong select.");
        break;
    }
}

// Background and buttons, then the menu, the switches, the fade and an open
// slider over everything. Pressed looks stay off while a slider is open.
void CGameStateMainMenu::paintOptions() {
    const bool lit = !IsAdjustingVolume();
    PaintBackground();
    PaintCaption(1);
    PaintSwitchFrame(6, 10, 115, 1, lit);
    PaintSpriteFrame(33, 1, 0, 0);
    if (lit && mpGame->LightSelectBn(BN_BACK, 0))
        PaintSpriteFrame(33, 12, 0, 0);
    PaintSwitchFrame(36, 37, BN_ORIENTATION, 1, lit);
    mpMenuOption->Paint();
    PaintSwitchFrame(mbMusic ? 25 : 26, mbMusic ? 29 : -1, BN_MUSIC_VOLUME, 1, lit);
    PaintSwitchFrame(mbEffect ? 27 : 28, mbEffect ? 30 : -1, BN_EFFECT_VOLUME, 1, lit);
    mpMenuOption->paintFade();
    if (IsAdjustingVolume())
        paintAdjustScreen(ajustMusicVol);
}

// A frame of the options' button sprite, with its pressed frame (if any)
// over it while the finger is in `button` and pressed looks are allowed.
void CGameStateMainMenu::PaintSwitchFrame(int frame, int pressed, int button, int shape, bool lit) {
    PaintSpriteFrame(57, frame, 0, 0);
    if (lit && pressed >= 0 && mpGame->LightSelectBn(button, shape))
        PaintSpriteFrame(57, pressed, 0, 0);
}
