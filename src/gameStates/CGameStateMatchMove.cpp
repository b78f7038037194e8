// Match state: the turn controller. It keeps this device's table in step
// with the turn the rules server hands out: marks the seat that went out,
// offers the jump-in and the one-card call, counts the network turn timer,
// lets a punished seat's turn go, lights and lays out the hands, paces the
// banner, hands turn changes over and routes touches on the hand.
#include <algorithm>

#include "CCard.h"
#include "CCardList.h"
#include "CGameStateMatch.h"
#include "CPlayer.h"
#include "Client.h"
#include "GameMessages.h"
#include "MatchPaintKit.h"

namespace {
const int BN_CALL = 215;
const int JUMP_IN_FRAMES = 100;
const int SHINE_FRAMES = 5;
const int BN_SHINE_FRAMES = 22;
const int SHINE_IDLE_LIMIT = 50;
const int SELECT_SOUND = 50;
const int HANDOVER_LATCH_OFF = 15;

void AdvanceList(CCardList* list) {
    for (CCardListNode* n = list ? list->GetLeftHead() : nullptr; n; n = n->right)
        n->data->UpdateMotion();
}
}  // namespace

bool CGameStateMatch::updateMoveCtrl() {
    for (CPlayer* p : mpPlayerList)
        if (!p || !p->mpCardList)
            return true;
    MarkWinners();
    CPlayer* south = GetSoutchPlayer();
    if (!south || !mpCardManager)
        return true;
    OpenJumpIn(south);
    beforePlayHum();
    if (south->miBrightSum > 0)
        south->UpdateBright(miCurrentType, miCurrentColor, miLastEffectiveColor);
    OfferCall(south);
    if (meCrtState != eDealCards && meCrtState != ePlayCards)
        return false;
    if (IsNetworkPlay() && miFrameCounter % 30 == 1 && meCrtState == ePlayCards && miPlayCardTimer > 0)
        --miPlayCardTimer;
    if (miCurrentColor != 0)
        miLastEffectiveColor = miCurrentColor;
    for (int seat = 0; seat < eLocationCount; seat++)
        if (seat != meCrtTurn)
            mpPlayerList[seat]->mbIsPlayed = false;
    if (MP_Mode() == CGame::eMultiPlayerMode)
        ResumeSharedDevice();
    ReleasePunishedSeat();
    GlowFirstPlayable();
    if (CPlayer* onTurn = OnTurnPlayer())
        if (onTurn->miInterfaceSelect == 0)
            onTurn->miInterfaceSelect = 1;
    ShowTurnOver();
    StepShines();
    StepHandOverLatches();
    if (miChangeHumanDisplayTurnCount >= 0)
        return StepHandOver();
    PaceBanner();
    if (meOldCrtTurn != meCrtTurn && !mbWaitPaintLog) {
        OnCrtTurnChanged(meOldCrtTurn, meCrtTurn);
        meOldCrtTurn = meCrtTurn;
    }
    if (meCrtState == ePlayCards && miColorSelectCtrl == 0)
        UpdateSelectCard();
    else if (moKeypad && moKeypad->IsAttached(&south->miCardSelect))
        moKeypad->DetachMenu();
    WalkSelections(south);
    return false;
}

// A seat with an empty hand wins, unless its missed call can still be caught.
void CGameStateMatch::MarkWinners() {
    if (meCrtState != ePlayCards || meSbForgotCall != eForgetCallZax_None)
        return;
    for (CPlayer* p : mpPlayerList)
        if (p->mePlayerType != CPlayer::eNonePlayer && p->mpCardList->GetLength() == 0)
            p->mbIsLastWinner = true;
}

// The device player holds the very card on the pile: the jump-in window opens
// once per pile card, with that card selected and the rest of the hand dark.
void CGameStateMatch::OpenJumpIn(CPlayer* south) {
    if (!gp_GameApp || !gp_GameApp->roomRules[2] || AnyWinner() || miPlayZero != 0 || miSwitchCardCtrl != 0 ||
        mbAlreadyJump || miSbPlaySameTime != 0)
        return;
    int type = miCurrentType;
    int color = type > CCard::eTypeDrawTwo ? 0 : miCurrentColor;
    int at = -1;
    if (!south->mpCardList->SearchIdentical(type, miCurrentColor, at))
        return;
    mbCanJump = true;
    miSbPlaySameTime = JUMP_IN_FRAMES;
    south->miCardSelect = at;
    south->SetLockBright(true, type, color);
    south->UpdateBright(type, color, color);
}

void CGameStateMatch::OfferCall(CPlayer* south) {
    if (!south->mbHaveCallZAX && south->miBrightSum > 0 && !south->mbIsPlayed && south->mbIsInTurn &&
        south->mpCardList->GetLength() <= 2 && !mbPlayedDrawTwo && !mbPlayedDrawFour && miPlayZero == 0 &&
        miSwitchCardCtrl == 0)
        mbClientCanZAX = true;
    mbCanPaintZAX = mbClientCanZAX;
    if (!mbClientCanZAX || MP_Mode() == CGame::eMultiPlayerMode || south->miInterfaceSelect == 4 ||
        south->miInterfaceSelect == 5 || meCrtState != ePlayCards || !mpGame || !mpGame->IsBnClick(BN_CALL) ||
        south->mbHaveCallZAX)
        return;
    south->mbHaveZAXWhenGet2 = true;
    mbCanPaintZAX = false;
    if (Client* c = Client::GetClientInstance(0)) {
        Message m(true);
        MSG_BuildCallZAXRequest(m, {Client::miClientCardID, Client::GetSlotViaPlayerID(south->mePlayerLocation), 1});
        c->SendMsg(m);
    }
}

// ---- Turn hand-off -------------------------------------------------------------------

void CGameStateMatch::ResumeAllMotions(bool drawPile) {
    for (CCardList* hand : mpCardManager->mpPlayerCards)
        hand->PauseMove(false);
    if (drawPile)
        mpCardManager->mpDrawPile->PauseMove(false);
    mpCardManager->mpDiscardPile->PauseMove(false);
}

// On a shared device the motions wait for the banner.
void CGameStateMatch::ResumeSharedDevice() {
    if (meCrtState == eDealCards || (IsPlayCardAnimOver() && miLogTimeCtrl == 0 && miDoubtAnimCtrl == 0))
        ResumeAllMotions(true);
}

// A seat that drew a penalty stays punished until no banner runs; on a shared
// device also until its cards have arrived and the played card has landed.
// The rules server handed the turn on with the draw (and may have moved it
// further since), so the turn stays where the server put it.
void CGameStateMatch::ReleasePunishedSeat() {
    if (miLogTimeCtrl != 0)
        return;
    const bool shared = MP_Mode() == CGame::eMultiPlayerMode;
    if (shared && (!IsGetCardAnimOver() || !IsPlayCardAnimOver()))
        return;
    for (CPlayer* p : mpPlayerList) {
        if (!p->mbIsPunished || (shared && !p->IsListMotionOver()))
            continue;
        p->mbIsPunished = false;
        return;
    }
}

// Exactly one card of seat 0's hand glows: the selected one while seat 0 is
// on turn, else the first playable one.
void CGameStateMatch::GlowFirstPlayable() {
    CPlayer* p = mpPlayerList[eSouth];
    int glow = GetFirstPlay(p->mpCardList);
    if (meCrtTurn == eSouth && p->miCardSelect >= 0)
        glow = p->miCardSelect;
    int i = 0;
    for (CCardListNode* n = p->mpCardList->GetLeftHead(); n; n = n->right, i++)
        n->data->mbGlory = i == glow;
}

void CGameStateMatch::ShowTurnOver() {
    CPlayer* p = OnTurnPlayer();
    if (meCrtState != ePlayCards || !p || p->mbIsInTurn || !IsPlayCardAnimOver() || p->mbIsSkipped ||
        p->mbIsPunished || p->mbIsPunishWDF || (mbLogPaint && !mbLockLog) || !mbUpdateOver || miSwitchCardCtrl != 0 ||
        miPlayZero != 0)
        return;
    if (MP_Mode() == CGame::eMultiPlayerMode && (miForgotCallTime != 0 || miFrameDelay != 0 || !p->IsListMotionOver()))
        return;
    miColorSelectCtrl = std::min(miColorSelectCtrl, 15);
    p->UpdatePlayerCardsCoord();
    mbLockLog = false;
    p->miInterfaceSelect = 1;
}

void CGameStateMatch::StepShines() {
    if (meCrtTurn != meOldCrtTurn || miShineIdleTime > SHINE_IDLE_LIMIT) {
        miShineTime = SHINE_FRAMES;
        mbShine = true;
    }
    if (miBnShineIdleTime > SHINE_IDLE_LIMIT) {
        miBnShineTime = BN_SHINE_FRAMES;
        mbBnShine = true;
    }
    miShineIdleTime = mbShine ? 0 : miShineIdleTime + 1;
    miBnShineIdleTime = mbBnShine ? 0 : miBnShineIdleTime + 1;
}

// ---- One device, several people ---------------------------------------------------------

void CGameStateMatch::StepHandOverLatches() {
    if (MP_Mode() != CGame::eMultiPlayerMode) {
        if (IsPlayCardAnimOver() && miLogTimeCtrl == 0 && miDoubtAnimCtrl == 0)
            ResumeAllMotions(true);
        return;
    }
    const int count = miChangeHumanDisplayTurnCount;
    const bool idle = count < 0, landed = IsPlayCardAnimOver();
    bool* latches[3] = {&mbDeLog, &mbDePause, &mbDeChangeColor};
    for (bool* latch : latches) {
        if (count == HANDOVER_LATCH_OFF)
            *latch = false;
        if (count == miChangeHumanDisplayTurnTurnIconEnd)
            *latch = true;
    }
    CPlayer* next = mpPlayerList[GetNextCrtTurn(meCrtTurn)];
    if (next && next->mePlayerType == CPlayer::eNPCPlayer)
        mbDeLog = true;
    if (mbDeLog && idle && landed && mbLogPaint)
        mbDeLog = mbLockLog = false;
    if (mbDePause && idle && landed) {
        mbDePause = false;
        ResumeAllMotions(false);
    }
    if (idle && landed)
        PassSkippedHuman();
    CPlayer* onTurn = OnTurnPlayer();
    if (idle && landed && (mbDeChangeColor || (onTurn && onTurn->mePlayerType == CPlayer::eNPCPlayer)))
        ColourPlayedWild();
}

// A skipped human on a shared device passes on its own once the skip banner
// has been shown.
void CGameStateMatch::PassSkippedHuman() {
    CPlayer* p = OnTurnPlayer();
    if (miLogTimeCtrl != 0 || miLOG_type != eLogSkip || !p || p->mePlayerType != CPlayer::eHumanPlayer ||
        !p->mbIsSkipped || p->mbIsPlayed)
        return;
    p->SetTurn(false, 0);
    p->mbIsPlayed = true;
    p->mbIsSkipped = false;
    int slot = Client::GetSlotViaPlayerID(p->mePlayerLocation);
    if (Client* c = Client::GetClientInstance(slot)) {
        Message m(true);
        MSG_BuildPassTurn(m, {Client::miClientCardID, slot});
        c->SendMsg(m);
    }
}

// The wild on the pile takes the colour in play; then its change is shown.
void CGameStateMatch::ColourPlayedWild() {
    CCardListNode* top = mpCardManager->mpDiscardPile->GetRightHead();
    if (miScaleFrame != 0 || !top || !CCard::IsWildType(top->data->miType))
        return;
    if (top->data->miColor == 0)
        top->data->miColor = miCurrentColor;
    if (top->data->miColor != 0) {
        mbDeChangeColor = false;
        mbShowChangeColor = true;
    }
}

// The table turns to the next human once the finger has left the screen at
// the hand-over's end mark; the cards keep moving meanwhile.
bool CGameStateMatch::StepHandOver() {
    if (miChangeHumanDisplayTurnCount != miChangeHumanDisplayTurnTurnIconEnd)
        --miChangeHumanDisplayTurnCount;
    else if (mpGame && mpGame->mbTouchOver) {
        AdjustCurHumanTurnDisplayLocation();
        --miChangeHumanDisplayTurnCount;
    }
    AdvanceList(mpCardManager->mpDrawPile);
    for (CCardList* hand : mpCardManager->mpPlayerCards)
        AdvanceList(hand);
    AdvanceList(mpCardManager->mpDiscardPile);
    return true;
}

// ---- Banner and selections --------------------------------------------------------------

// While a draw is waited for, its banner counts here as well as in the
// painter, so it runs at double pace. Outside a shared device nothing waits
// for a draw to be shown.
void CGameStateMatch::PaceBanner() {
    if (miLogTimeCtrl == 0 && miWaitPaintLog == 0)
        mbWaitPaintLog = false;
    if (miWaitPaintLog > 0) {
        if (miLogTimeCtrl == 0)
            --miWaitPaintLog;
        else if (miDoubtAnimCtrl == 0)
            StepLog();
    }
    if (MP_Mode() != CGame::eMultiPlayerMode)
        mbWaitPaintLog = false;
}

// The chosen card of the seat on turn is walked to one card a frame, with a
// click each, so a computer's choice can be followed.
void CGameStateMatch::WalkSelections(CPlayer* south) {
    CPlayer* p = OnTurnPlayer();
    if (!p)
        return;
    if (p->miChooseToPlay != -1)
        p->miCardSelect = p->miChooseToPlay;
    if (meCrtTurn != eSouth && p != south)
        WalkSelection(p);
    WalkSelection(south);
}

// Without a previous selection there is nothing to walk from.
void CGameStateMatch::WalkSelection(CPlayer* p) {
    if (p->miCardSelect == p->miCardLastSelect)
        return;
    if (p->miCardLastSelect < 0) {
        p->miCardLastSelect = p->miCardSelect;
        return;
    }
    int step = p->miCardLastSelect + (p->miCardSelect > p->miCardLastSelect ? 1 : -1);
    p->miCardSelect = step;
    if (mpGame)
        mpGame->PlaySpecificEffect(SELECT_SOUND, false);
    p->UpdatePlayerCardsCoord();
    p->miCardLastSelect = step;
}
