// Difficulty choice for quick play and the career, and the quick-play start:
// the rules server and the device player's client are made on entry, and a
// chosen level switches to the match.
#include <cstdio>

#include "ASprite.h"
#include "CGame.h"
#include "CGameProfile.h"
#include "CGameStateMainMenu.h"
#include "CMenu.h"
#include "Client.h"
#include "Graphics.h"
#include "Server.h"
#include "fontManager.h"

namespace {
const int kHardButton = 82;
// What unlocks the hard level, shown for a while after a tap on it locked.
const int kLockedHardText = 571;
const int kLockedNoticeFrames = 90;

// Item i stands for level i + 1; no selection for no choice. false for a
// selection outside -1..2.
bool LevelOf(int selection, CGameState::EMatchDifficulty& level) {
    if (selection < -1 || selection > 2) {
        printf("\nwrong difficult level.");
        return false;
    }
    level = (CGameState::EMatchDifficulty)(selection + 1);
    return true;
}
}  // namespace

void CGameStateMainMenu::StartQuickPlay() {
    sUserProfile* u = User();
    // The quick-play record carries over from the profile only into the first
    // quick play of a run; one right after another starts afresh.
    if (mpGame->meGameMode == CGame::eQuickPlay && u) {
        u->OppQuickIconID1 = u->OppQuickIconID2 = u->OppQuickIconID3 = 0;
        u->OppQuickIconColor1 = u->OppQuickIconColor2 = u->OppQuickIconColor3 = 0;
        u->OppQuickIconScore1 = u->OppQuickIconScore2 = u->OppQuickIconScore3 = 0;
        u->QuickUserScore = 0;
    }
    meMenuCtrlState = eMainMenu_QuickChooseHardEsay;
    mpGame->meGameMode = CGame::eQuickPlay;
    Server::CreateServerInstance(u ? u->Name : "", CGame::eQuickPlay);
    Client::CreateClientInstance(0, 0);
    mpGame->mbIsServer = true;
    miAnimCtr = 0;
    mpGame->CheckSuspendMatch();
}

void CGameStateMainMenu::updateDiffMenu() {
    CMenu* m = mpDiffcultyChoose;
    m->Attach(false);
    sUserProfile* u = User();
    if (u && u->mbUnLockDiffculty2)
        m->RecoverMunuItem();
    else
        m->SetMenuItemUnActive(2);
    m->Update();
    if (miLockedNoticeFrames > 0)
        --miLockedNoticeFrames;
    if (!m->mbMenuActive)
        return;
    m->ResetShine();
    if (meMenuCtrlState == eMainMenu_QuickChooseHardEsay)
        HandleQuickDiffSelect();
    else
        HandleDiffSelect();
    miAnimCtr = 0;
}

void CGameStateMainMenu::HandleDiffInput() {
    CMenu* m = mpDiffcultyChoose;
    if (mpGame->IsBnClick(1)) {
        m->TriggerShine(2);
        m->SetFadeAnim(true);
        m->Detach();
        if (moKeypad)
            moKeypad->Update();
        Effect(21);
        return;
    }
    sUserProfile* u = User();
    const bool unlocked[3] = {u && u->mbUnLockDiffculty0, u && u->mbUnLockDiffculty1, u && u->mbUnLockDiffculty2};
    for (int b = 80; b <= 82; b++) {
        if (!unlocked[b - 80] || !mpGame->IsBnClick(b))
            continue;
        m->miCurrentSelect = b - 80;
        m->TriggerShine(4);
        m->SetFadeAnim(true);
        Effect(23);
    }
    if (!unlocked[2] && mpGame->IsBnClick(kHardButton))
        miLockedNoticeFrames = kLockedNoticeFrames;
}

void CGameStateMainMenu::HandleQuickDiffSelect() {
    CMenu* m = mpDiffcultyChoose;
    if (m->IsKeyTriggered(2)) {
        meMenuCtrlState = eMainMenu_MM;
        m->Detach();
        m->ResetSelectTo(0);
        return;
    }
    if (!m->IsKeyTriggered(4))
        return;
    LevelOf(m->miCurrentSelect, meDifficulty);
    if (sUserProfile* u = User())
        u->miMatchDifficultyQuick = meDifficulty;
    mpGame->meGameMode = CGame::eQuickPlay;
    mpGame->SetGameState(GameStateMatch);
    mpGame->NewRandBG();
    mpGame->SetPlayerType();
}

void CGameStateMainMenu::HandleDiffSelect() {
    CMenu* m = mpDiffcultyChoose;
    if (m->IsKeyTriggered(2)) {
        meMenuCtrlState = eMainMenu_Mode;
        m->Detach();
        m->ResetSelectTo(0);
        return;
    }
    LevelOf(m->miCurrentSelect, meDifficulty);
    mpMenuBrief->ResetSelectTo(mpMenuBrief->miMenuItemCount - 1);
    meMenuCtrlState = eMainMenu_Brief;
    mbReturnDiff = true;
    if (sUserProfile* u = User())
        u->miMatchDifficultyCareer = meDifficulty;
    m->Detach();
    mpGame->SetPlayerType();
}

void CGameStateMainMenu::paintDiffMenu() {
    PaintBackground();
    PaintCaption(9);
    mpGame->paintBackBn(true);
    mpDiffcultyChoose->Paint();
    ASprite* font = fontManager::getInstance()->obtain(fontManager::fontInGame);
    if (miLockedNoticeFrames > 0 && font) {
        font->resetTransform();
        font->DrawPage(MenuText(kLockedHardText), 230, 262, 250, -1, Graphics::HV_CENTER);
    }
}
