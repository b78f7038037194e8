// Match state: the per-frame step. Shared housekeeping first, then the three
// controllers (each may end the frame), then the work of the sub-state.
#include <cstdio>
#include <cstring>

#include "ASprite.h"
#include "CCard.h"
#include "CGameProfile.h"
#include "CGameStateMatch.h"
#include "CLoadingScreen.h"
#include "CMenu.h"
#include "CPlayer.h"
#include "CTouchScreen.h"
#include "Client.h"
#include "HelpPages.h"
#include "MatchPaintKit.h"
#include "Zephnet.h"
#include "fontManager.h"

int CGameStateMatch::nObjectiveMoveY = 0;
int CGameStateMatch::nObjectiveWaitFrames = 0;

namespace {
const int BN_SCREEN = 0;
const int BN_PAUSE = 114;
const int BN_BIG_HAND = 252;
const int BN_HAND_STRIP = 253;
const int BN_VOLUME = 294;
const int BN_PORTRAIT = 419;
const int BN_LANDSCAPE = 420;
const int OPENING_FRAMES = 32;
const int HELP_PAGE_STEP = 86;
const int VOLUME_TOP = 62;
const int VOLUME_RANGE = 279;
const int CHOICE_SOUND = 23;

// Set while the effects slider has been touched since it was last let go.
bool pressedAdjSound = false;

// Sprites of the table that the win-or-lose show does not need.
const int kTableSprites[] = {0,  10, 1,  12, 16, 17, 22, 23,  26,  28,  27, 29, 44, 14,
                             18, 19, 20, 15, 21, 24, 42, 43, 107, 108, 41};
}  // namespace

void CGameStateMatch::SetFrameDelay(int frames) { miFrameDelay = frames; }

// Later steps rely on earlier ones: the loading check also proves mpGame non-null for the big-hand
// view and the sub-state, which use it unchecked. A move or time controller that returns true ends
// the frame before the sub-state runs.
void CGameStateMatch::Update(unsigned long delta) {
    if (ASprite* font = fontManager::getInstance()->obtain(fontManager::fontName))
        font->resetTransform();
    if (moKeypad)
        moKeypad->SetLock(false);
    CGameState::Update(delta);
    // In online mode the error page is handled in here and always ends the frame, so the next test
    // serves just the other modes.
    if (MP_Mode() == CGame::eMultiPlayer_Online && StepOnlineMatch())
        return;
    if (meCrtState == eOnlineError && mpGame && mpGame->IsBnClick(BN_SCREEN))
        LeaveForMainMenu(eMainMenu_MUltiplayMode);
    if (MP_Mode() == CGame::eCustomMode && mpGame)
        meMatchMode = mpGame->miRule[1] ? eTWO_PLAYER : eFOUR_PLAYER;
    StepConfirmDialog();
    if (!mpGame || mpGame->mbDrawLoading)
        return;
    if (miMatchThinkTime > 0)
        --miMatchThinkTime;
    StepBigHandView();
    if (updateMoveCtrl())
        return;
    updateAnimCtrl();
    if (updateTimeCtrl())
        return;
    if (meCrtState != ePlayCards) {
        mpGame->mbAddFriend = false;
        memset(mpGame->mcAddFriendName, 0, sizeof(mpGame->mcAddFriendName));
    }
    UpdateSubState();
}

void CGameStateMatch::UpdateSubState() {
    switch (meCrtState) {
    case eIDLE:
        // mbPaintInIDLE holds back both the set-up here and the deal below until it is cleared.
        if (!mbPaintInIDLE)
            updateInit();
        break;
    case eChooseBG:
        StepBackgroundPicker();
        break;
    case eDealCards:
        if (mbPaintInIDLE)
            break;
        // Counted from 0, the deal cannot move before the 33rd frame, and it also waits for one of
        // the two flags.
        ++miPlayBegin;
        if (miPlayBegin > OPENING_FRAMES && (mbCanDealCards || mbAlreadyDeal))
            updateDealAnim();
        break;
    case ePlayCards:
        mpGame->PlaySpecificMusic(miBGID + 1, true);
        updatePlayCards();
        break;
    case eInGameMenu:
        StepInGameMenu();
        break;
    case eIGMWaiting:
    case eOnlineError:
        break;
    case eShowWinLose:
        if (mbFirstVideo)
            PrepareWinLose();
        break;
    default:
        printf("\nctr state error.");
        break;
    }
}

// An online match ends in the error page when its game is over on the
// service; a tap there leaves for the online menu, or for the multiplayer
// choice when the game server is gone (the facade goes with it). True ends
// the frame.
bool CGameStateMatch::StepOnlineMatch() {
    Zephnet* online = Zephnet::HasInstance() ? Zephnet::GetInstance() : nullptr;
    if (meCrtState != eOnlineError) {
        // With no service object the game counts as over. The frame that switches to the error
        // page reads no tap; taps are taken from the next frame on.
        if (online && online->IsGameStartted())
            return false;
        meCrtState = eOnlineError;
        return true;
    }
    if (!mpGame || !mpGame->IsBnClick(BN_SCREEN))
        return true;
    // The null test must come first, and after release() the local pointer is not used again.
    if (!online || online->IsDisconnection()) {
        Zephnet::release();
        LeaveForMainMenu(eMainMenu_MUltiplayMode);
    } else {
        Zephnet::EndAddScore(0);
        LeaveForMainMenu(eMainMenu_OnlineAction);
    }
    return true;
}

void CGameStateMatch::LeaveForMainMenu(int subState) {
    mpGame->SetGameState(GameStateMainMenu);
    SetInitState(subState);
    mpGame->NewRandBG();
    mpGame->miFrameDelayMenu = 0;
}

void CGameStateMatch::StepConfirmDialog() {
    CMenu* dialog = mpGame ? mpGame->mpMenuDia : nullptr;
    if (!dialog)
        return;
    dialog->Update();
    if (!dialog->mbMenuActive)
        return;
    dialog->ResetShine();
    // Testing mpIGM itself keeps a null menu from matching an mpIGM_Main or mpIGM_Option that is
    // null too.
    if (mpIGM && mpIGM == mpIGM_Main)
        HandleIGM_MainConfirm();
    else if (mpIGM && mpIGM == mpIGM_Option)
        HandleIGM_OptionConfirm();
}

// A finger on the circle over the hand opens the enlarged view; a tap
// elsewhere, not on pause and not on the hand strip, closes it.
void CGameStateMatch::StepBigHandView() {
    CGame* g = mpGame;
    CPlayer* south = GetSoutchPlayer();
    if (!south)
        return;
    // Opening and closing need opposite values of mbSelectBigCard, so at most one is true, and
    // storing the opening flag below gives the right new state for both.
    bool closing = g->mbSelectBigCard && g->IsBnClick(BN_SCREEN) && !g->IsBnClick(BN_PAUSE) &&
                   !g->IsBnActive(BN_HAND_STRIP) && !mbAttachCard;
    bool opening = !g->mbSelectBigCard && meCrtState == ePlayCards && g->IsBnActive(BN_BIG_HAND) &&
                   CTouchScreen::GetInstance()->IsScreenTouch();
    if (!closing && !opening)
        return;
    g->mbSelectBigCard = opening;
    south->miCardLastSelect = south->miCardSelect;
    south->UpdatePlayerCardsCoord();
}

void CGameStateMatch::StepBackgroundPicker() {
    const int previews[3] = {miSelectBGSpriteID, miSelectBGSpriteIDLeft, miSelectBGSpriteIDRight};
    // The picker runs each frame, so a preview is loaded just when its slot is empty; an id out of
    // range is passed over.
    for (int id : previews)
        if (id >= 0 && id < ASprite::kSpriteCount && !ASprite::gSprite[id])
            ASprite::LoadGSprite(id, 0, POOL_DYNAMIC);
    if (!mpMenuBG)
        return;
    // The scale is taken before the menu's Update, so the picture follows the values of the last
    // frame. While the menu is idle, a circle value of 0.5 gives 1 - 0.05 = 0.95.
    mfBGScale = mpMenuBG->miShineTime == CMenu::SHINE_IDLE ? 1.0f - 0.1f * mpMenuBG->mfCircleValue
                                                            : mpMenuBG->mfScale;
    mpMenuBG->Update();
    if (!mpMenuBG->mbMenuActive)
        return;
    mpMenuBG->ResetShine();
    mpMenuBG->Detach();
    HandleChooseBGSelect();
}

// ---- In-game menu ------------------------------------------------------------------

void CGameStateMatch::StepInGameMenu() {
    // The orientation panel comes before help, and either one keeps the menu itself from being
    // updated.
    if (mbPaintSwitch) {
        StepOrientationPanel();
        return;
    }
    if (mbPaintHelp) {
        StepHelpPages();
        return;
    }
    if (!mpGame->mbRequestExit)
        mpGame->PlaySpecificMusic(miBGID + 1, true);
    if (!mpIGM)
        return;
    if (mpIGM->miSleekItemState != 1)
        mpIGM->Attach(false);
    mpIGM->Update();
    if ((ajustMusicVol || ajustSoundVol) && mpIGM == mpIGM_Option)
        StepVolumeSliders();
    if (!mpIGM->mbMenuActive)
        return;
    mpIGM->Detach();
    mpIGM->ResetShine();
    if (mpIGM == mpIGM_Main)
        HandleIGMMainSelect();
    else if (mpIGM == mpIGM_Option)
        HandleIGMOptionSelect();
}

void CGameStateMatch::StepOrientationPanel() {
    CGame* g = mpGame;
    int choice = -1;
    // A tap on the orientation already in use is ignored. Otherwise portrait is choice 1 and
    // landscape 0, left in the menu's miCurrentSelect as its shine and fade are started.
    if (g->IsBnClick(BN_PORTRAIT) && g->GetLeanMode() != CGame::eLean90)
        choice = 1;
    else if (g->IsBnClick(BN_LANDSCAPE) && g->GetLeanMode() != CGame::eLeanNormal)
        choice = 0;
    if (choice < 0 || !g->mpMenuHVChange)
        return;
    g->mpMenuHVChange->TriggerShine(4);
    g->mpMenuHVChange->SetFadeAnim(true);
    g->mpMenuHVChange->miCurrentSelect = choice;
    g->PlaySpecificEffect(CHOICE_SOUND, false);
}

// Moves the slider that the two ajust flags select. When the finger leaves after touching the
// effects slider, one effect is played, so the player hears the volume just set.
void CGameStateMatch::StepVolumeSliders() {
    CGame* g = mpGame;
    mpIGM->SetUnLightMenu(false);
    if (!g->IsBnActive(BN_VOLUME)) {
        if (pressedAdjSound) {
            pressedAdjSound = false;
            g->PlaySpecificEffect(CHOICE_SOUND, false);
        }
        return;
    }
    if (ajustSoundVol)
        pressedAdjSound = true;
    if (g->mitouchY == miLastVolume)
        return;
    miLastVolume = g->mitouchY;
    // The slider runs from y 62 to 341, and positions beyond it are clamped. At y 200, 138 / 279
    // gives about 49.5: the profile keeps 49, while the sound manager is passed the unrounded
    // value. Without the float cast the division would yield whole numbers only.
    float v = (float)(g->mitouchY - VOLUME_TOP) / VOLUME_RANGE;
    v = (v < 0 ? 0 : v > 1 ? 1 : v) * 100;
    sUserProfile* u = g->CurrentUser();
    if (ajustMusicVol) {
        if (u)
            u->GameOptionIn[0] = (int)v;
        g->mSoundMng.SetVolume(v, 1);
    }
    if (ajustSoundVol) {
        if (u)
            u->GameOptionIn[1] = (int)v;
        g->mSoundMng.SetVolume(v, 0);
    }
}

// A page turn slides 86 pixels a frame, then 1 for the last few: 12 frames.
// An idle page scrolls its text up, wrapping below the top.
void CGameStateMatch::StepHelpPages() {
    // Full steps stop before they would pass the page width, and single pixels cover the rest,
    // because the end test needs the offset to equal the width exactly. A direction of 0 ends the
    // turn at once.
    if (mbMoveHelp) {
        int step = (miHelpDeltaX < 0 ? -miHelpDeltaX : miHelpDeltaX) + HELP_PAGE_STEP > HELP_PAGE_WIDTH - 1
                       ? 1
                       : HELP_PAGE_STEP;
        miHelpDeltaX += miHelpMoveDir > 0 ? -step : miHelpMoveDir < 0 ? step : 0;
        if (miHelpMoveDir == 0 || miHelpDeltaX == HELP_PAGE_WIDTH || miHelpDeltaX == -HELP_PAGE_WIDTH)
            EndHelpPageTurn();
        return;
    }
    HelpScrollFrame(CTouchScreen::GetInstance()->IsScreenTouch(), mbScrollPage, mpGame->gBnTouchDetaY,
                    miHelpDeltaYBak, selectHelpHint);
}

// The page centres take over the full width that miHelpDeltaX had reached, so clearing the offset
// does not make the pages jump. The direction is cleared last because the shift and the change of
// selectHelpHint are derived from it.
void CGameStateMatch::EndHelpPageTurn() {
    mbMoveHelp = false;
    miHelpDeltaX = 0;
    int shift = miHelpMoveDir > 0 ? -HELP_PAGE_WIDTH : miHelpMoveDir < 0 ? HELP_PAGE_WIDTH : 0;
    for (int& x : miHelpCenterX)
        x += shift;
    selectHelpHint += miHelpMoveDir > 0 ? 1 : miHelpMoveDir < 0 ? -1 : 0;
    miHelpMoveDir = 0;
}

// ---- Win-or-lose show ----------------------------------------------------------------

// Once per hand: the table's sprites make room for the show's, and the show
// is chosen: 0 a won hand, 1 a lost one, 2 a lost one with an opponent at
// the quick-play target.
void CGameStateMatch::PrepareWinLose() {
    // Unloading goes before loading so that the two sprite sets are not held in memory together.
    for (int id : kTableSprites)
        ASprite::UnloadGSprite(id);
    const int own[5] = {miArrowSpriteID, miBGSpriteID, miSelectBGSpriteID, miSelectBGSpriteIDLeft,
                        miSelectBGSpriteIDRight};
    for (int id : own)
        ASprite::UnloadGSprite(id);
    for (int id = 99; id <= 106; id++)
        ASprite::UnloadGSprite(id);
    for (int id = 109; id <= 123; id += 2)
        ASprite::UnloadGSprite(id);
    CCard::unloadAllCard();
    if (ASprite::mbNeedRefresh)
        ASprite::RefreshGSprite();
    const int show[4] = {125, 126, 3, 2};
    for (int id : show)
        ASprite::LoadGSprite(id, 0, POOL_DYNAMIC);
    ASprite::LoadGSprite(mpGame->miLastWinner == 0 ? 3 : 2, 0, POOL_DYNAMIC);
    miPaintVideoStyle = ChooseVideoStyle();
    m_bVideoReady = false;
    mbFirstVideo = false;
    miMusicLag = 0;
    mpGame->PlaySpecificEffect(miPaintVideoStyle == 0 ? 31 : 33, false);
}

// Besides choosing the show, it marks the quick game as over once any score reaches the target. At
// difficulty 2 the target is 500: with the user on 320, an opponent on 510 and seat 2 winning,
// mbQuickOver is set and the result is 2. A quick-play hand won by seat 0 gives 0 even then.
int CGameStateMatch::ChooseVideoStyle() {
    int mode = MP_Mode();
    int winner = mpGame->miLastWinner;
    sUserProfile* u = mpGame->CurrentUser();
    if (mode == CGame::eQuickPlay && u) {
        int target = QuickTarget(u->miMatchDifficultyQuick);
        const int opp[3] = {u->OppQuickIconScore1, u->OppQuickIconScore2, u->OppQuickIconScore3};
        bool oppAtTarget = opp[0] >= target || opp[1] >= target || opp[2] >= target;
        if (u->QuickUserScore >= target || oppAtTarget)
            mpGame->mbQuickOver = true;
        return winner == 0 ? 0 : oppAtTarget ? 2 : 1;
    }
    // In network play the winner is compared with the seat of this device's own client, not with
    // seat 0; without a client the hand shows as lost.
    if (IsNetworkPlay()) {
        Client* c = Client::GetClientInstance(0);
        return c && winner == Client::GetPlayerViaSlotID(c->GetSlotID()) ? 0 : 1;
    }
    if (winner != 0)
        return 1;
    // A career hand that was won still shows as lost while any opponent has more points, such as
    // 120 against 150; a tie shows as won.
    if (mode == CGame::eMatchMode && u)
        return u->Score < u->OppIconScore1 || u->Score < u->OppIconScore2 || u->Score < u->OppIconScore3 ? 1 : 0;
    return 0;
}

// Difficulties 0 and 1 share 250; an unknown one prints a message and uses 250 as well.
int CGameStateMatch::QuickTarget(int difficulty) {
    switch (difficulty) {
    case 0:
    case 1: return 250;
    case 2: return 500;
    case 3: return 750;
    default: printf("\nwrong difficult level."); return 250;
    }
}
