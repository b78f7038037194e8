// Match state: the in-game menu, the pause screen of a match. Its main menu
// resumes, shows the objective, restarts or leaves; its options switch music
// and effects, open the volume sliders, the orientation page and the table
// background chooser. An entry acts once its highlight has ended (the frame
// step calls the select handlers), restart and leave only after the shell's
// confirmation dialog has been answered yes.
#include <cstdio>
#include <cstring>

#include "CGameProfile.h"
#include "CGameStateMatch.h"
#include "CMenu.h"
#include "CPlayer.h"
#include "Client.h"
#include "GameMessages.h"
#include "MatchPaintKit.h"
#include "Zephnet.h"

namespace {
const int BN_SCREEN = 0;
const int BN_BACK = 1;
const int BN_OPTIONS_TAB = 72;
// Button ids follow the menu enum: entry i answers to 110 + i here and to 150 + i in the options,
// so reordering either enum also moves its buttons.
const int BN_MAIN_FIRST = 110;
const int BN_OPTION_FIRST = 150;
const int BN_NO = 228;
const int BN_MUSIC_SLIDER = 295;
const int BN_SOUND_SLIDER = 296;
const int BN_SLIDER_CLOSE = 297;
const int BN_HELP = 298;
const int BN_ORIENTATION = 418;
const int KEY_CHOOSE = 4;
const int KEY_BACK = 2;
const int SOUND_CHOOSE = 23;
const int SOUND_BACK = 21;
// Given to miDiaAnimCtrl whenever the dialog is answered, whichever answer it was.
const int DIALOG_ANIM = 10;
const int TEXT_RESTART_QUESTION = 337;
const int TEXT_LEAVE_QUESTION = 429;
const int OPTION_MUSIC = 2;
const int OPTION_EFFECTS = 3;
const int CHANNEL_EFFECTS = 0;
const int CHANNEL_MUSIC = 1;

void Snapshot() {
    if (CGameState::moKeypad)
        CGameState::moKeypad->Update();
}

// A keypad already on control type 4 keeps it; any other type is replaced.
void ControlType(int type) {
    CKeypad* k = CGameState::moKeypad;
    if (k && k->GetControlType() != 4)
        k->SetControlType(type);
}

}  // namespace

// The resume request 2115, for the seat shown at the bottom: through that
// seat's client on a shared device, through client 0 elsewhere.
void CGameStateMatch::SendResumeRequest() {
    CPlayer* south = GetSoutchPlayer();
    // Without a south player the slot falls back to 0. The slot also goes into the message, so
    // client 0 can send on behalf of a seat whose slot is different.
    const int slot = south ? Client::GetSlotViaPlayerID(south->mePlayerLocation) : 0;
    Client* c = MP_PassAndPlay() ? Client::GetClientInstance(slot) : Client::GetClientInstance(0);
    if (!c)
        return;
    Message m(true);
    MSG_BuildResume(m, {Client::miClientCardID, slot});
    c->SendMsg(m);
}

// Both tests are needed: the selection stays on the objective entry after the card closes, and
// only the sleek state tells whether the card is still open.
bool CGameStateMatch::ObjectiveShown() const {
    return mpIGM_Main && mpIGM_Main->miSleekItemState == 1 && miMenuSelect == eIGM_Main_Objective;
}

void CGameStateMatch::HandleIGM() {
    CMenu* menu = mpIGM;
    if (!menu || !mpGame)
        return;
    // With no dialog up, input goes to the handler of the current menu. With a dialog up, that
    // handler is not called at all and only the answer buttons are tested below.
    if (!menu->mbPaintConfirm) {
        menu->SetActive(true);
        if (menu == mpIGM_Main)
            HandleIGM_Main();
        else
            HandleIGM_Option();
        mbSwitchIGM = false;
        return;
    }
    menu->SetActive(false);
    if (menu == mpIGM_Main && mpGame->IsBnClick(BN_NO)) {
        // No: the dialog closes and nothing else changes.
        mpGame->miDiaAnimCtrl = DIALOG_ANIM;
        mbConfirmNO = true;
        menu->mbConfirmChoose = menu->mbPaintConfirm = false;
        mpGame->PlaySpecificEffect(SOUND_CHOOSE, false);
        Snapshot();
        return;
    }
    // Answer 0 is button 228 and answer 1 is 229. The main menu has already returned on No, so for
    // it only Yes can match here.
    for (int answer = 0; answer < 2; answer++) {
        if (!mpGame->IsBnClick(BN_NO + answer))
            continue;
        // This overwrites the entry selection with 0 or 1. The action being confirmed survives in
        // miConfirmItem, which HandleIGM_MainConfirm reads instead.
        miMenuSelect = answer;
        mpGame->miDiaAnimCtrl = DIALOG_ANIM;
        // While the dialog's highlight runs mbPaintConfirm stays set, so the dialog remains on
        // screen until HandleIGM_MainConfirm clears it.
        if (menu->mbConfirmChoose && mpGame->mpMenuDia)
            mpGame->mpMenuDia->TriggerShine(KEY_CHOOSE);
        else
            menu->mbPaintConfirm = false;
        mpGame->PlaySpecificEffect(SOUND_CHOOSE, false);
        return;
    }
}

// An entry of the standing main menu starts its highlight; leaving also
// fades the menu out.
void CGameStateMatch::ClickMainEntry() {
    CGame* g = mpGame;
    CMenu* menu = mpIGM_Main;
    for (int i = eIGM_Main_Resume; i < eIGM_Main_Count; i++) {
        if (!g->IsBnClick(BN_MAIN_FIRST + i))
            continue;
        // HandleIGMMainSelect switches on this value after the highlight, so it must be stored
        // before the shine starts.
        miMenuSelect = i;
        menu->ResetSelectTo(i);
        menu->TriggerShine(KEY_CHOOSE);
        g->PlaySpecificEffect(SOUND_CHOOSE, false);
        if (i == eIGM_Main_Menu) {
            g->SetLoadRnd(-1);
            menu->SetFadeAnim(true);
        }
        return;
    }
}

// mbTouchDebugRect is the switch for menu input. Choosing the objective clears it, which leaves
// only the last block of this method listening; that block sets it again.
void CGameStateMatch::HandleIGM_Main() {
    CGame* g = mpGame;
    CMenu* menu = mpIGM_Main;
    bool closedObjective = false;
    if (mbTouchDebugRect) {
        if (mbPaintHelp) {
            HandleHelpPages();
            return;
        }
        if (menu->miSleekItemState == 0)
            ClickMainEntry();
        if (ObjectiveShown() && g->IsBnClick(BN_SCREEN)) {
            menu->miSleekItemState = 0;
            menu->ResetAnim();
            closedObjective = true;
        }
        // Network play stops here, in step with paintIGMMain, which draws the options tab and the
        // help button only offline.
        if (IsNetworkPlay())
            return;
        if (g->IsBnClick(g->SwitchBN(BN_OPTIONS_TAB))) {
            mpIGM = mpIGM_Option;
            mpIGM_Option->ResetShine();
        } else if (g->IsBnClick(BN_HELP)) {
            mbPaintHelp = true;
        }
    }
    // The objective view turns menu input off; a tap anywhere brings the
    // main menu back.
    if (!closedObjective && ObjectiveShown() && g->IsBnClick(BN_SCREEN)) {
        mbTouchDebugRect = true;
        mpIGM = mpIGM_Main;
        // Moving the selection off the objective entry matters as well as the state:
        // ObjectiveShown and paintIGM both test for that entry.
        miMenuSelect = eIGM_Main_Menu;
        menu->miSleekItemState = 0;
    }
}

// Input is layered: an open slider takes it first, then the orientation page, then the entries.
// Each layer returns, so a tap cannot reach the one beneath it.
void CGameStateMatch::HandleIGM_Option() {
    CGame* g = mpGame;
    if (!mbPaintSwitch && !ajustMusicVol && !ajustSoundVol)
        ClickOptionButtons();
    if (ajustMusicVol || ajustSoundVol) {
        if (g->IsBnClick(BN_SLIDER_CLOSE)) {
            ajustMusicVol = ajustSoundVol = false;
            mpIGM_Option->SetUnLightMenu(true);
        }
        return;
    }
    // The gate comes after the back button and the sliders, so those still work while menu input
    // is off.
    if (!mbTouchDebugRect)
        return;
    if (mbPaintSwitch) {
        if (g->IsBnClick(BN_BACK)) {
            mbPaintSwitch = false;
            // The click is cleared because the next call, with the page closed, tests the same
            // button in ClickOptionButtons. A Back still pending there would leave the options as
            // well.
            g->ResetBnClick(BN_BACK);
            Snapshot();
            g->PlaySpecificEffect(SOUND_BACK, false);
        }
        return;
    }
    if (g->IsBnClick(BN_ORIENTATION)) {
        mbPaintSwitch = true;
        g->PlaySpecificEffect(SOUND_CHOOSE, false);
        return;
    }
    ClickOptionEntry();
}

// Back, and the volume sliders of the channels that are on.
void CGameStateMatch::ClickOptionButtons() {
    CGame* g = mpGame;
    sUserProfile* u = CGame::CurrentUser();
    if (g->IsBnClick(BN_BACK)) {
        // Only the highlight starts here. HandleIGMOptionSelect later finds this key triggered and
        // makes the main menu current.
        mpIGM_Option->TriggerShine(KEY_BACK);
        mpIGM_Option->SetFadeAnim(true);
        Snapshot();
        g->PlaySpecificEffect(SOUND_BACK, false);
    }
    // The slider needs a stored option of exactly 1, so without a profile neither slider opens.
    // The else keeps both from opening in one call.
    if (g->IsBnClick(BN_MUSIC_SLIDER) && u && u->GameOptionIn[OPTION_MUSIC] == 1)
        ajustMusicVol = true;
    else if (g->IsBnClick(BN_SOUND_SLIDER) && u && u->GameOptionIn[OPTION_EFFECTS] == 1)
        ajustSoundVol = true;
}

// Runs before the chosen entry acts: mbEffect still holds the old state here, and ToggleEffects
// flips it once the highlight is over.
void CGameStateMatch::ClickOptionEntry() {
    CGame* g = mpGame;
    // The background entry's index serves as the loop's end, so in network play that entry and any
    // after it are not tested.
    const int entries = IsNetworkPlay() ? eIGM_Option_BackGround : eIGM_Option_Count;
    for (int i = 0; i < entries; i++) {
        if (!g->IsBnClick(BN_OPTION_FIRST + i))
            continue;
        miMenuSelect = i;
        mpIGM_Option->ResetSelectTo(i);
        mpIGM_Option->TriggerShine(KEY_CHOOSE);
        // The effects entry clicks only when it turns the effects on.
        if (i != eIGM_Option_SoundState)
            g->PlaySpecificEffect(SOUND_CHOOSE, false);
        else if (!mbEffect)
            g->PlaySpecificEffect(SOUND_CHOOSE, true);
        return;
    }
}

// The text is copied into a member buffer, cut to fit if too long, because the menu keeps a
// pointer to it while the dialog is painted. Nothing is carried out yet: the item number is kept
// for HandleIGM_MainConfirm.
void CGameStateMatch::OpenConfirm(int textID, int item) {
    CMenu* menu = mpIGM_Main;
    snprintf(mcConfirmMsg, sizeof(mcConfirmMsg), "%s", MenuText(textID));
    menu->mpConfirmMsg = mcConfirmMsg;
    menu->miConfirmItem = item;
    menu->mbConfirmChoose = true;
    menu->mbPaintConfirm = true;
    // Cleared so that paintIGMConfirm draws the Yes and No buttons again after an earlier No.
    mbConfirmNO = false;
}

void CGameStateMatch::HandleIGMMainSelect() {
    CMenu* menu = mpIGM_Main;
    // Unlocked for every entry first; the objective locks the menu again when it opens its card.
    menu->SetLock(false);
    switch (miMenuSelect) {
    case eIGM_Main_Resume:
        SendResumeRequest();
        UpdateLeanMode(mpGame ? mpGame->GetLeanMode() : 0);
        break;
    case eIGM_Main_Objective:
        // The card's text starts from the top, with its full wait, each time the objective is
        // chosen.
        nObjectiveMoveY = nObjectiveWaitFrames = 0;
        if (menu->miSleekItemState == 0) {
            menu->miSleekItemState = 1;
            menu->ResetAnim();
            menu->SetLock(true);
            ControlType(2);
            CGameState::miAnimCtr = 0;
        }
        mbTouchDebugRect = false;
        break;
    case eIGM_Main_Restart:
        // In network play this entry leads to the options instead of a restart, since
        // HandleIGM_Main returns before it tests the options tab.
        if (IsNetworkPlay())
            mpIGM = mpIGM_Option;
        else
            OpenConfirm(TEXT_RESTART_QUESTION, eIGM_Main_Restart);
        break;
    case eIGM_Main_Menu:
        OpenConfirm(TEXT_LEAVE_QUESTION, eIGM_Main_Menu);
        break;
    default:
        printf("\nwrong rule msg");
        break;
    }
}

// The stored opponents of a quick or custom match are forgotten only once
// the player has confirmed leaving it.
void CGameStateMatch::ClearLeftOpponents() {
    sUserProfile* u = CGame::CurrentUser();
    if (!u)
        return;
    // In other modes the stored opponents are left as they are.
    if (MP_Mode() == CGame::eCustomMode) {
        u->OppCustomIconID1 = u->OppCustomIconID2 = u->OppCustomIconID3 = 0;
        u->OppCustomIconColor1 = u->OppCustomIconColor2 = u->OppCustomIconColor3 = 0;
        u->OppCustomIconScore1 = u->OppCustomIconScore2 = u->OppCustomIconScore3 = 0;
    } else if (MP_Mode() == CGame::eQuickPlay) {
        u->OppQuickIconID1 = u->OppQuickIconID2 = u->OppQuickIconID3 = 0;
        u->OppQuickIconColor1 = u->OppQuickIconColor2 = u->OppQuickIconColor3 = 0;
        u->OppQuickIconScore1 = u->OppQuickIconScore2 = u->OppQuickIconScore3 = 0;
        u->QuickUserScore = 0;
    }
}

void CGameStateMatch::HandleIGM_MainConfirm() {
    CMenu* menu = mpIGM;
    if (!menu)
        return;
    // The item is read before the reset below sets it to -1, a value that matches neither
    // confirmed action.
    const int item = menu->miConfirmItem;
    menu->mbPaintConfirm = false;
    mcConfirmMsg[0] = 0;
    // The pointer stays on the emptied buffer rather than becoming null, so the menu still has a
    // valid string.
    menu->mpConfirmMsg = mcConfirmMsg;
    menu->miConfirmItem = -1;
    menu->mbConfirmChoose = true;
    mbConfirmNO = false;
    sUserProfile* u = CGame::CurrentUser();
    switch (item) {
    // The mark is kept once mbSaveWinNoDraw is set; without a profile there is nothing to clear.
    case eIGM_Main_Restart:
        // A restarted hand is a new hand: what was drawn in the old one no
        // longer bars the win-without-drawing reward.
        if (u && !u->mbSaveWinNoDraw)
            u->mbSaveHaveDraw = false;
        meCrtState = eIDLE;
        miColorSelectCtrl = 0;
        updateInit();
        break;
    case eIGM_Main_Menu:
        ClearLeftOpponents();
        AddPlayTime();
        // An online match returns to the online page and also leaves its room; any other match
        // returns to the main page.
        LeaveForMainMenu(MP_Online() ? eMainMenu_OnlineAction : eMainMenu_MM);
        if (MP_Online())
            Zephnet::ExitRoom();
        break;
    default:
        printf("\nconfirm wrong.");
        break;
    }
}

// Empty because OpenConfirm raises its question on the main menu only, never on the options.
void CGameStateMatch::HandleIGM_OptionConfirm() {}

void CGameStateMatch::ToggleMusic() {
    sUserProfile* u = CGame::CurrentUser();
    mbMusic = !mbMusic;
    if (u)
        u->GameOptionIn[OPTION_MUSIC] = mbMusic ? 1 : 0;
    if (mpGame) {
        // The channel is enabled before the music is started on it. Tracks are numbered one above
        // the background id, so background 0 plays track 1.
        mpGame->enableChannel(CHANNEL_MUSIC, mbMusic);
        if (mbMusic)
            mpGame->PlaySpecificMusic(miBGID + 1, true);
        else
            mpGame->stopChannel(CHANNEL_MUSIC);
    }
    // The sub-selection runs opposite to the stored option: music on is 1 in the profile but 0
    // here.
    mpIGM_Option->miItemSubSelect[eIGM_Option_MusicState] = mbMusic ? 0 : 1;
}

// Works like ToggleMusic, except that switching off only disables the channel and stops nothing
// explicitly.
void CGameStateMatch::ToggleEffects() {
    sUserProfile* u = CGame::CurrentUser();
    mbEffect = !mbEffect;
    if (u)
        u->GameOptionIn[OPTION_EFFECTS] = mbEffect ? 1 : 0;
    if (mpGame)
        mpGame->enableChannel(CHANNEL_EFFECTS, mbEffect);
    mpIGM_Option->miItemSubSelect[eIGM_Option_SoundState] = mbEffect ? 0 : 1;
}

void CGameStateMatch::HandleIGMOptionSelect() {
    CMenu* menu = mpIGM_Option;
    // Back is tested first because miMenuSelect may still hold an entry chosen earlier, which
    // would otherwise be toggled again on the way out.
    if (menu->IsKeyTriggered(KEY_BACK)) {
        menu->ResetSelectTo(0);
        mpIGM = mpIGM_Main;
        mpIGM_Main->ResetAnim();
        return;
    }
    switch (miMenuSelect) {
    case eIGM_Option_MusicState:
        menu->SetLock(false);
        ToggleMusic();
        break;
    case eIGM_Option_SoundState:
        menu->SetLock(false);
        ToggleEffects();
        break;
    case eIGM_Option_BackGround:
        // The chooser is entered only from the standing menu, so a repeated call while it is open
        // does nothing. Unlike the two switches, this case does not touch the lock.
        if (menu->miSleekItemState == 0)
            EnterChooseBG();
        break;
    default:
        printf("\nwrong rule msg");
        break;
    }
}
