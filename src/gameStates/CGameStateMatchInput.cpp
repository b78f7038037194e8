// Match state: the input step. Each frame the shell's empty event is routed
// by sub-state; on the table the local human's touches only set flags (the
// card chosen, the wild's colour, the answers), which the turn step reads in
// the same frame and sends.
#include <cstdio>
#include <cstring>

#include "CCard.h"
#include "CCardList.h"
#include "CGameProfile.h"
#include "CGameStateMatch.h"
#include "CMenu.h"
#include "CPlayer.h"
#include "CTouchScreen.h"
#include "Client.h"
#include "GameMessages.h"
#include "MatchPaintKit.h"
#include "ZephnetFriends.h"

namespace {
const int BN_SCREEN = 0;
const int BN_BACK = 1;
const int BN_OBJECTIVE = 2;
const int BN_OK = 49;
const int BN_PAUSE = 114;
const int BN_SELECTOR = 204;
const int BN_CHALLENGE = 217;
const int BN_ACCEPT = 218;
const int BN_FRIEND_NO = 228;
const int BN_FRIEND_YES = 229;
// Name plates of display seats 1 to 3 are buttons 396 to 398.
const int BN_NAME_PLATE = 395;
const int CONTROL_PAGES = 4;
const int SELECTOR_OPENING = 24;
const int SELECTOR_CLOSING = 15;
const int DRAW_FOUR_LOCK_FRAMES = 50;
const int DRAG_CUT_OFF = 30;

// The colour buttons in the order they are tested, with their colour and the
// sound a new pick makes.
struct tColourButton {
    int button, colour, sound;
};
const tColourButton kColourButtons[4] = {{201, 1, 29}, {200, 3, 27}, {203, 4, 30}, {202, 2, 28}};


void SetControlType(CKeypad* keypad, int type) {
    if (keypad && keypad->GetControlType() != 4)
        keypad->SetControlType(type);
}
}  // namespace

bool CGameStateMatch::OnInput(eKSLInputCode code, eKSLInputType type, int p0, int p1) {
    if (meCrtState == eInGameMenu || meCrtState == eChooseBG) {
        CMenu* menu = meCrtState == eChooseBG ? mpMenuBG : mpIGM;
        bool optionsHeld = meCrtState == eInGameMenu && mpIGM == mpIGM_Option && miMenuSelect == 0;
        if (menu && !optionsHeld)
            menu->OnInput(code, type, p0, p1);
        HandleInput();
    } else if (miChangeHumanDisplayTurnCount < 0) {
        HandleInput();
    }
    return false;
}

void CGameStateMatch::HandleInput() {
    CGame* g = mpGame;
    if (!g)
        return;
    switch (meCrtState) {
    case eIDLE:
        if (mbPaintInIDLE && g->IsBnClick(BN_OBJECTIVE))
            CloseObjective();
        break;
    case eChooseBG:
        SetControlType(moKeypad, 2);
        HandleChooseBG();
        break;
    case eDealCards:
        HandleObjective();
        break;
    case ePlayCards:
        SetControlType(moKeypad, 2);
        HandleMatch();
        break;
    case eInGameMenu:
        SetControlType(moKeypad, 1);
        HandleIGM();
        break;
    default:
        break;
    }
}

void CGameStateMatch::CloseObjective() {
    mbPaintInIDLE = false;
    nObjectiveMoveY = nObjectiveWaitFrames = 0;
}

// Before the first deal a tap on the objective card opens the four controls
// pages; OK on the last one lets the deal start.
void CGameStateMatch::HandleObjective() {
    CGame* g = mpGame;
    if (mbShowContrl) {
        if (g->IsBnClick(BN_OK)) {
            if (miControlID == CONTROL_PAGES - 1) {
                mbShowContrl = false;
                CloseObjective();
            } else {
                ++miControlID;
            }
        } else if (miControlID > 0 && g->IsBnClick(BN_BACK)) {
            --miControlID;
        }
        return;
    }
    if (!mbPaintInIDLE || !g->IsBnClick(BN_SCREEN))
        return;
    if (miPlayBegin != 0)
        CloseObjective();
    else
        mbShowContrl = true;
}

// ---- The table ---------------------------------------------------------------------

bool CGameStateMatch::HandleMatch() {
    CGame* g = mpGame;
    if (!g)
        return false;
    if (HandleAddFriend())
        return true;
    if (!AnyWinner() && g->IsBnClick(BN_PAUSE) && PauseOrCancelWild())
        return true;
    CPlayer* p = OnTurnPlayer();
    if (!p || !p->mpCardList || !MayTouchHand(p))
        return true;
    if (p->miInterfaceSelect == 0)
        p->miInterfaceSelect = 1;
    const bool touched = CTouchScreen::GetInstance()->IsScreenTouch();
    if (p->miCardSelect != -1 && p->miChooseToPlay != -1 && p->miInterfaceSelect != 4 && miPlayZero == 0 &&
        StepColourSelector(p, touched))
        return true;
    bool armed = g->mbMoveCardsToPlay && !touched;
    bool liftedOnColour = isSelectColor(RECT_BUTTON) && g->mbTouchOver && miColorSelectCtrl != 0;
    if (armed || liftedOnColour)
        return ReleaseCard(p);
    return false;
}

// A tap on the name plate of a human shown at display seat 1 to 3 opens the
// add-friend question, unless that name is a friend or already asked.
bool CGameStateMatch::OpenAddFriend() {
    CGame* g = mpGame;
    for (int d = 1; d < eLocationCount; ++d) {
        if (!g->IsBnClick(BN_NAME_PLATE + d))
            continue;
        for (CPlayer* p : mpPlayerList) {
            if (!p || p->meDisplayLocation != d || p->mePlayerType != CPlayer::eHumanPlayer ||
                !g->CanAddFriend(p->msName))
                continue;
            g->mbAddFriend = true;
            memcpy(g->mcAddFriendName, p->msName, sizeof(g->mcAddFriendName));
            return true;
        }
    }
    return false;
}

// The add-friend question lives only online; elsewhere it is closed every
// frame. True while an open question holds the other input back.
bool CGameStateMatch::HandleAddFriend() {
    CGame* g = mpGame;
    if (MP_Mode() != CGame::eMultiPlayer_Online) {
        g->mbAddFriend = false;
        memset(g->mcAddFriendName, 0, sizeof(g->mcAddFriendName));
        return false;
    }
    if (!g->mbAddFriend)
        return OpenAddFriend();
    const bool yes = g->IsBnClick(BN_FRIEND_YES);
    if (yes)
        addToFriendToAddList(g->mcAddFriendName);
    if (yes || g->IsBnClick(BN_FRIEND_NO)) {
        g->mbAddFriend = false;
        memset(g->mcAddFriendName, 0, sizeof(g->mcAddFriendName));
    }
    return true;
}

// Pause closes an open colour selector (the wild is taken back) instead of
// pausing; true when it did.
bool CGameStateMatch::PauseOrCancelWild() {
    CPlayer* p = OnTurnPlayer();
    if (miColorSelectCtrl != 0) {
        if (p) {
            p->miWildColor = 0;
            p->miInterfaceSelect = 1;
            p->miChooseToPlay = -1;
            p->mbDecide = false;
        }
        miColorSelectCtrl = 0;
        if (moKeypad)
            moKeypad->Update();
        printf("\n--press menu, to CANCEl WILD");
        if (mbPlayDrawFour)
            miPlayDrawFourCtrl = DRAW_FOUR_LOCK_FRAMES;
        return true;
    }
    CPlayer* south = GetSoutchPlayer();
    int slot = south ? Client::GetSlotViaPlayerID(south->mePlayerLocation) : 0;
    Client* c = MP_Mode() == CGame::eMultiPlayerMode ? Client::GetClientInstance(slot) : Client::GetClientInstance(0);
    if (c) {
        Message m(true);
        MSG_BuildPause(m, {Client::miClientCardID, slot});
        c->SendMsg(m);
    }
    // The table background survives into the next match.
    if (sUserProfile* u = mpGame->CurrentUser())
        u->miBGID = miBGID;
    return false;
}

bool CGameStateMatch::MayTouchHand(CPlayer* p) const {
    bool away = p->mePlayerType == CPlayer::eNPCPlayer || p->mbIsPlayed || p->mbIsSkipped || p->mbIsPunished;
    if (away && !mbSbPlaySame)
        return false;
    if (mbSbForgotCall)
        return false;
    if (miChangeHumanDisplayTurnCount >= 0 && p->mePlayerType == CPlayer::eHumanPlayer)
        return false;
    return p->mpCardList->GetLength() > 0;
}

// ---- Colour selector ----------------------------------------------------------------

// True when the selector was asked to open, which ends the input step.
bool CGameStateMatch::StepColourSelector(CPlayer* p, bool touched) {
    CCard* chosen = p->mpCardList->CardAt(p->miChooseToPlay);
    if (!chosen)
        return false;
    if (!CCard::IsWildType(chosen->miType)) {
        p->miInterfaceSelect = 1;
        return false;
    }
    if (miColorSelectCtrl != 0)
        PickColour(p, touched);
    bool mayOpen = !mbPlayedDrawFour || (miCurrentType == CCard::eTypeWildDrawFour &&
                                         p->mpCardList->Search(CCard::eTypeWildDrawFour) &&
                                         StackingAllowed(CCard::eTypeWildDrawFour));
    if (miColorSelectCtrl != 0 || p->mbDecide || !mayOpen)
        return false;
    printf("\nchange color ctrl behind----%d, decide %d", miColorSelectCtrl, p->mbDecide ? 1 : 0);
    if (moKeypad)
        moKeypad->Update();
    if (p == GetSoutchPlayer())
        miColorSelectCtrl = SELECTOR_OPENING;
    return true;
}

void CGameStateMatch::PickColour(CPlayer* p, bool touched) {
    // A confirmed colour is final: the play waits only for the table, and a
    // touch elsewhere meanwhile must not reopen the selector under it.
    if (p->mbDecide)
        return;
    CGame* g = mpGame;
    CPlayer* south = GetSoutchPlayer();
    if ((miColorSelectCtrl == SELECTOR_OPEN && g->IsBnActive(BN_SELECTOR)) || p->miWildColor != 0) {
        for (const tColourButton& b : kColourButtons) {
            if (!g->IsBnActive(b.button))
                continue;
            if (p->miWildColor != b.colour)
                g->PlaySpecificEffect(b.sound, false);
            p->miWildColor = b.colour;
            break;
        }
    }
    if (p->miWildColor != 0 && touched && !isSelectColor(CIRCLE_BUTTON) && p == south) {
        p->miWildColor = 0;
        miColorSelectColor = 0;
        miColorSelectCtrl = SELECTOR_OPEN;
    }
    bool liftedOnColour = isSelectColor(RECT_BUTTON) && g->mbTouchOver;
    // A drag cut off without its end (focus lost and regained) confirms too.
    bool cutDrag = !touched && g->miMovedLengthX > DRAG_CUT_OFF && p == south;
    if (miColorSelectCtrl > SELECTOR_CLOSING && (liftedOnColour || cutDrag) && p->miWildColor != 0) {
        printf("\nchange color ctrl %d", miColorSelectCtrl);
        if (p == south)
            miColorSelectCtrl = SELECTOR_CLOSING;
        if (miColorSelectColor == 0)
            miColorSelectColor = p->miWildColor;
    }
}

// The last touch in button space against the colour buttons (any of the four
// rectangles) or the selector's ellipse.
bool CGameStateMatch::isSelectColor(BnType type) {
    CGame* g = mpGame;
    if (!g)
        return false;
    int x = g->mitouchY, y = 320 - g->mitouchX;
    if (type == RECT_BUTTON) {
        for (int id = 200; id <= 203; id++) {
            int left = gBnX[id] + gBnGroupOffX[gBnG[id]], top = gBnY[id] + gBnGroupOffY[gBnG[id]];
            if (x >= left && x <= left + gBnW[id] && y >= top && y <= top + gBnH[id])
                return true;
        }
        return false;
    }
    long long w = gBnW[BN_SELECTOR], h = gBnH[BN_SELECTOR];
    long long dx = x - (gBnX[BN_SELECTOR] + gBnGroupOffX[gBnG[BN_SELECTOR]]);
    long long dy = y - (gBnY[BN_SELECTOR] + gBnGroupOffY[gBnG[BN_SELECTOR]]);
    return dx * dx * h * h + dy * dy * w * w <= w * w * h * h;
}

// ---- Releasing a card -----------------------------------------------------------------

bool CGameStateMatch::ReleaseCard(CPlayer* p) {
    CGame* g = mpGame;
    g->mbMoveCardsToPlay = false;
    // A release after the choice went out (a second double tap before the
    // server's answer) chooses nothing new.
    if (p->mbDecide && !mbCanSendPlayCard)
        return true;
    mbCanSendPlayCard = true;
    if (p->mePlayerType == CPlayer::eNPCPlayer && !mbSbPlaySame)
        return true;
    if (p->miInterfaceSelect == 5 && g->IsBnClick(BN_CHALLENGE)) {
        if (p->meWillDoubt != CPlayer::eDoubtYes) {
            p->meWillDoubt = CPlayer::eDoubtYes;
            mbPaintDoubt = true;
        }
        return true;
    }
    if (p->miInterfaceSelect == 3 && !p->mbIsPunishWDF && !p->mbDecide) {
        p->mbDecide = true;
        p->miInterfaceSelect = 1;
        return true;
    }
    if (p->meWillDoubt == CPlayer::eDoubtInit && g->IsBnClick(BN_ACCEPT))
        p->meWillDoubt = CPlayer::eDoubtNo;
    if (!MayPlaySelected(p)) {
        g->ResetWaring();
        return true;
    }
    ChooseSelected(p);
    return false;
}

bool CGameStateMatch::MayPlaySelected(CPlayer* p) const { return MayPlayCard(p, p->miCardSelect); }

bool CGameStateMatch::MayPlayCard(CPlayer* p, int index) const {
    const CCard* card = p->mpCardList->CardAt(index);
    if (!card || card->miBright <= 0 || miSwitchCardCtrl != 0 || miPlayZero != 0)
        return false;
    for (CPlayer* q : mpPlayerList)
        if (q && q->mePlayerType != CPlayer::eNonePlayer && q->mpCardList && q->mpCardList->GetLength() == 0)
            return false;
    if (mbPlayedDrawTwo)
        return card->miType == CCard::eTypeDrawTwo && miCurrentType == CCard::eTypeDrawTwo &&
               StackingAllowed(CCard::eTypeDrawTwo);
    if (mbPlayedDrawFour)
        return card->miType == CCard::eTypeWildDrawFour && miCurrentType == CCard::eTypeWildDrawFour &&
               StackingAllowed(CCard::eTypeWildDrawFour);
    return true;
}

// The card under the finger becomes the choice: a plain card or a wild with
// its colour is final; a wild without one opens the selector next frame.
void CGameStateMatch::ChooseSelected(CPlayer* p) {
    p->miChooseToPlay = p->miCardSelect;
    if (miColorSelectCtrl == 0)
        p->miInterfaceSelect = 1;
    const CCard* card = p->mpCardList->CardAt(p->miChooseToPlay);
    if (!CCard::IsWildType(card->miType)) {
        p->mbDecide = true;
        return;
    }
    miScaleFrame = 0;
    p->mbDecide = p->miWildColor != 0;
    if (p->mbDecide)
        p->miInterfaceSelect = 1;
}
