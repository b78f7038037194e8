// Screens of the main menu that are a caption and Back (career brief, custom
// match, help, about, statistics, reward cups, multiplayer and the lobbies): each
// shows the table background, its name and the Back button, and Back returns to
// the title (the help to the screen it was opened from). The options menu
// offers what leads to the profiles.
#include <cstdio>

#include "ASprite.h"
#include "CGame.h"
#include "CGameProfile.h"
#include "CGameStateMainMenu.h"
#include "CMenu.h"
#include "cString.h"
#include "fontManager.h"

namespace {
// The text that names a screen, where the text pack has one.
int ScreenNameText(int subState) {
    switch (subState) {
    case CGameState::eMainMenu_Welcome:
    case CGameState::eMainMenu_Objective:
    case CGameState::eMainMenu_Brief: return 8;
    case CGameState::eMainMenu_Custom: return 9;
    case CGameState::eMainMenu_MUltiplayMode:
    case CGameState::eMainMenu_MultiPlay: return 462;
    case CGameState::eMainMenu_WifiAction:
    case CGameState::eMainMenu_RoomList:
    case CGameState::eMainMenu_RoomInfo: return 463;
    default: return -1;
    }
}
}  // namespace

void CGameStateMainMenu::UpdateLaterScreen() {
    if (!mpGame->IsBnClick(1))
        return;
    Effect(21);
    // The help goes back to the screen it was opened from.
    if (meMenuCtrlState == eMainMenu_Help) {
        meMenuCtrlState = static_cast<EMainMenuState>(miMenuHelpBakSelect);
        return;
    }
    BackToTitle();
}

void CGameStateMainMenu::PaintLaterScreen() {
    PaintBackground();
    int text = ScreenNameText(meMenuCtrlState);
    ASprite* font = fontManager::getInstance()->obtain(fontManager::fontMenu);
    if (font && m_textString && text >= 0)
        font->DrawPage(m_textString->GetString(text), 200, 150, 360, -1, 544);
    mpGame->paintBackBn(true);
}

// The brief's puzzle row (button 102) opens the reward puzzle while it has
// pictures left.
void CGameStateMainMenu::HandleLaterInput() {
    const int kBnBriefPuzzle = 102;
    const sUserProfile* u = User();
    if (meMenuCtrlState != eMainMenu_Brief || !u || u->UnlockRewardGrids > 2 || !mpGame->IsBnClick(kBnBriefPuzzle))
        return;
    Effect(23);
    EnterRewardGrids();
}

void CGameStateMainMenu::HandleOptionInput() {
    CMenu* m = mpMenuOption;
    if (mpGame->IsBnClick(1)) {
        printf("\nmenu change to main");
        m->TriggerShine(2);
        m->SetFadeAnim(true);
        m->Detach();
        Effect(21);
        if (moKeypad)
            moKeypad->Update();
        return;
    }
    if (mpGame->IsBnClick(72)) {
        OpenHelp();
        return;
    }
    // Items 2 (language) and 3 (profiles) act after their flash.
    for (int b = 122; b <= 123; b++) {
        if (!mpGame->IsBnClick(b))
            continue;
        m->miCurrentSelect = b - 120;
        m->TriggerShine(4);
        m->SetFadeAnim(true);
        m->ResetSelectTo(m->miCurrentSelect);
        Effect(23);
    }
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

void CGameStateMainMenu::paintOptions() {
    PaintBackground();
    PaintCaption(1);
    PaintMenuTouchedFrame(57, 6, 10, 115, 1);
    PaintMenuTouchedFrame(33, 1, 12, 1, 0);
}
