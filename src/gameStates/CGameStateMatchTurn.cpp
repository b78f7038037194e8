// Match state: the device player's turn. Each frame the play step lights the
// legal cards, follows the card under the finger, moves the cards and, once
// everything has landed, lets the human on turn decide: answer a wild draw
// four, take or stack a draw two, draw, or play the chosen card. Decisions go
// to the rules server at once; the table changes only when its answer comes.
#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstring>

#include "CCard.h"
#include "CCardList.h"
#include "CComputerStrategy.h"
#include "CGameProfile.h"
#include "CGameStateMatch.h"
#include "CPlayer.h"
#include "CTouchScreen.h"
#include "Client.h"
#include "GameMessages.h"
#include "MatchPaintKit.h"

namespace {
const int BN_CHALLENGE = 217;
const int BN_ACCEPT = 218;
const int BN_DRAW = 220;
const int HAND_CIRCLE_X = 200;
const int HAND_PRESS_Y = 316;
const int BN_JUMP_IN = 345;
const int BN_REPORT_CALL = 354;
const int SWAP_CHOOSING = 41;
const int SWAP_SHOWING = 40;
const int ZERO_SLOW_MOVE = 30;
const int ZERO_FAST_MOVE = 5;
const int ZERO_LAST_FRAME = 39;


bool RoomRule(int i) { return gp_GameApp && gp_GameApp->roomRules[i]; }

bool AdvanceList(CCardList* list) {
    bool over = true;
    for (CCardListNode* n = list ? list->GetLeftHead() : nullptr; n; n = n->right) {
        n->data->UpdateMotion();
        over = over && (n->data->IsMotionOver() || n->data->mbMovePause);
    }
    return over;
}

// The difficulty of the mode's own setting; none outside quick play, career
// and custom matches.
int ModeDifficulty() {
    sUserProfile* u = CGame::CurrentUser();
    if (!u)
        return CGameState::eNoChoice;
    switch (MP_Mode()) {
    case CGame::eQuickPlay: return u->miMatchDifficultyQuick;
    case CGame::eMatchMode: return u->miMatchDifficultyCareer;
    case CGame::eCustomMode: return u->miMatchDifficultyCustom;
    default: return CGameState::eNoChoice;
    }
}
}  // namespace

// ---- Shared by the flow ------------------------------------------------------

bool CGameStateMatch::IsNetworkPlay() { return CGame::IsNetworkMode(MP_Mode()); }

bool CGameStateMatch::StackingAllowed(int type) const {
    return type == CCard::eTypeDrawTwo ? ComputerStrategy::StackDrawTwoOn() : ComputerStrategy::StackDrawFourOn();
}

bool CGameStateMatch::AnyWinner() const {
    for (CPlayer* p : mpPlayerList)
        if (p && p->mbIsLastWinner)
            return true;
    return false;
}

CPlayer* CGameStateMatch::OnTurnPlayer() const {
    return meCrtTurn >= eSouth && meCrtTurn < eLocationCount ? mpPlayerList[meCrtTurn] : nullptr;
}

// In pass-and-play each human seat speaks through its own client when it has
// one; everywhere else client 0 carries the device player's messages.
Client* CGameStateMatch::SeatClient(int slot) const {
    Client* own = MP_Mode() == CGame::eMultiPlayerMode ? Client::GetClientInstance(slot) : nullptr;
    return own ? own : Client::GetClientInstance(0);
}

void CGameStateMatch::SendDraw(CPlayer* p, int count, int reason) {
    int slot = Client::GetSlotViaPlayerID(p->mePlayerLocation);
    if (Client* c = SeatClient(slot)) {
        Message m(true);
        MSG_BuildDrawRequest(m, {Client::miClientCardID, slot, count, reason});
        c->SendMsg(m);
    }
}

// A time-out draw is followed in the same frame by the pass; the accepted
// draw has advanced the server's action number by one (ahead 1). A pass
// alone carries the number as it is (ahead 0).
void CGameStateMatch::SendTimeOutPass(CPlayer* p, int ahead) {
    p->SetTurn(false, 0);
    int slot = Client::GetSlotViaPlayerID(p->mePlayerLocation);
    if (Client* c = SeatClient(slot)) {
        Message m(true);
        MSG_BuildPassTurn(m, {Client::miClientCardID + ahead, slot});
        c->SendMsg(m);
    }
}

// ---- Play step ---------------------------------------------------------------

int CGameStateMatch::updatePlayCards() {
    CPlayer* p = OnTurnPlayer();
    if (!mpCardManager || !p || !p->mpCardList)
        return 0;
    mpCardManager->mbDealTargetCtrl = true;
    if (p->miInterfaceSelect == 3 && p->miBrightSum > 0 &&
        !(MP_Mode() == CGame::eCustomMode && gp_GameApp->miRule[5] == 1))
        p->miInterfaceSelect = 1;
    mpCardManager->SetDealEasy(ModeDifficulty() == CGameState::eEasy && meCrtTurn == eSouth);
    CCard::SetLight(miDeskLightTexColor);
    mpCardManager->Update();
    p->UpdateData();
    if (!p->mbIsPlayed)
        p->UpdateBright(miCurrentType, miCurrentColor, miLastEffectiveColor);
    RefreshSouthLighting(p);
    FollowFinger(p);
    if (IsPlayCardAnimOver() && IsGetCardAnimOver() && mbUpdateOver) {
        mbUpdateOver = false;
        if (EndMatch())
            return 1;
        if (miDoubtAnimCtrl == 0 && miLogTimeCtrl == 0)
            playHum();
    }
    // Asking marks the button for this frame, which is what shows it.
    if (MP_Mode() != CGame::eMultiPlayerMode && mbCanJump && miSbPlaySameTime > 0 && miPlayZero == 0 &&
        miSwitchCardCtrl == 0 && mpGame)
        mpGame->IsBnClick(BN_JUMP_IN);
    if (miSwitchCardCtrl > 0)
        miFrameDelay = 0;
    if (miFrameDelay > 0)
        return 1;
    bool pile = AdvanceList(mpCardManager->mpDrawPile);
    bool hands = true;
    for (CCardList* hand : mpCardManager->mpPlayerCards)
        hands = AdvanceList(hand) && hands;
    bool discard = AdvanceList(mpCardManager->mpDiscardPile);
    mbUpdateOver = pile && hands && discard;
    return 0;
}

// Off turn the device player's cards go dark, except the identical card kept
// lit for a jump-in.
void CGameStateMatch::RefreshSouthLighting(CPlayer* onTurn) {
    CPlayer* s = GetSoutchPlayer();
    if (!s || s == onTurn || s->miBrightSum <= 0 || !s->mpCardList)
        return;
    int at = -1;
    if (mbCanJump && miSbPlaySameTime > 0 && s->mpCardList->SearchIdentical(miCurrentType, miCurrentColor, at))
        return;
    s->UpdateBright(miCurrentType, miCurrentColor, miLastEffectiveColor);
}

void CGameStateMatch::FollowFinger(CPlayer* p) {
    if (p->miCardSelect == -1) {
        int first = GetFirstPlay(p->mpCardList);
        if (first != p->miCardSelect) {
            p->miCardSelect = first;
            if (meCrtTurn == eSouth)
                p->UpdatePlayerCardsCoord();
        }
    }
    if (p->miCardLastSelect == -1)
        p->miCardLastSelect = p->miCardSelect;
    if (p->miCardSelect == -1)
        return;
    if (p->miCardLastSelect != -1 && p->miCardLastSelect != p->miCardSelect) {
        SetBright4Anim(p, p->miCardLastSelect, p->miCardSelect);
        p->miCardLastSelect = p->miCardSelect;
    } else if (CCard* c = p->mpCardList->CardAt(p->miCardSelect)) {
        c->miBright = c->miBright >= 1 ? 2 : 0;
    }
}

// ---- The human on turn ---------------------------------------------------------

void CGameStateMatch::playHum() {
    mbCanPaintDraw = false;
    CPlayer* p = OnTurnPlayer();
    if (!p || !p->mpCardList || p->mePlayerType != CPlayer::eHumanPlayer || p->mbIsPlayed || !p->IsInTurn() ||
        p->meDisplayLocation != eSouth || miMatchThinkTime != 0) {
        mcHandReport[0] = 0;
        return;
    }
    ReportHand(p);
    const bool timeUp = miPlayCardTimer == 0;
    if (mbPlayedDrawFour && !mbHaveUsePlayedDrawFour)
        mbCanPaintChall = true;
    if (mbPlayedDrawFour && !AnswerDrawFour(p, timeUp))
        return;
    if (mbPlayedDrawTwo && !MayStackDrawTwo(p)) {
        AcceptPenalty(p, eReasonPlayerRequestDrawTwo);
        return;
    }
    mbCanPaintDraw = MayDraw(p, timeUp);
    if (mbCanPaintDraw && ((mpGame && mpGame->IsBnClick(BN_DRAW)) || timeUp)) {
        DrawOne(p, timeUp);
        return;
    }
    if (timeUp && !p->mbDecide && !ChooseForTimeOut(p))
        return;
    if (p->mbDecide && p->miChooseToPlay >= 0)
        PlayChosen(p, timeUp);
}

// The answer to a wild draw four: challenge, accept, or (stacking) go on to
// play one's own. True when the human may go on to play.
bool CGameStateMatch::AnswerDrawFour(CPlayer* p, bool timeUp) {
    if (mbHaveUsePlayedDrawFour)
        return false;  // answered; the server's result is on its way
    CPlayer* w = mpPlayerList[GetPrevCrtTurn(meCrtTurn)];
    bool wOut = !w || !w->mpCardList || w->mpCardList->GetLength() == 0;
    if (!wOut && mpGame && mpGame->IsBnClick(BN_CHALLENGE)) {
        mbCanPaintChall = false;
        mbHaveUsePlayedDrawFour = true;
        int slot = Client::GetSlotViaPlayerID(p->mePlayerLocation);
        int other = Client::GetSlotViaPlayerID(GetPrevCrtTurn(p->mePlayerLocation));
        if (Client* c = Client::GetClientInstance(0)) {
            Message m(true);
            MSG_BuildChallDrawFour(m, {Client::miClientCardID, slot, other});
            c->SendMsg(m);
        }
        p->miInterfaceSelect = 1;
        return false;
    }
    if (wOut || timeUp || (mpGame && mpGame->IsBnClick(BN_ACCEPT))) {
        mbCanPaintChall = false;
        mbHaveUsePlayedDrawFour = true;
        AcceptPenalty(p, eReasonPlayerRequestDrawFour);
        p->miInterfaceSelect = 1;
        p->miChooseToPlay = -1;
        miColorSelectCtrl = 0;
        return false;
    }
    return miCurrentType == CCard::eTypeWildDrawFour && p->mpCardList->Search(CCard::eTypeWildDrawFour) &&
           StackingAllowed(CCard::eTypeWildDrawFour);
}

bool CGameStateMatch::MayStackDrawTwo(CPlayer* p) const {
    return miCurrentType == CCard::eTypeDrawTwo && p->mpCardList->Search(CCard::eTypeDrawTwo) &&
           StackingAllowed(CCard::eTypeDrawTwo) && !AnyWinner();
}

void CGameStateMatch::AcceptPenalty(CPlayer* p, int reason) {
    SendDraw(p, miPunishNum, reason);
    miPunishNum = 0;
    mbAwaitPenaltyCards = true;
}

bool CGameStateMatch::MayDraw(CPlayer* p, bool timeUp) const {
    if (p->mpCardList->GetLength() == 0 || mbPlayedDrawTwo || mbPlayedDrawFour || p->mbHaveAvoidForcePlay)
        return false;
    if (p->miBrightSum == 0 && !p->mbIsSkipped)
        return true;
    bool openRoom = MP_Mode() == CGame::eCustomMode || IsNetworkPlay();
    bool onlyWilds = p->GetOnlyHaveSpecialCard(miCurrentColor, miCurrentType) && miPunishNum == 0;
    if (!RoomRule(4) && openRoom && onlyWilds && !p->mbHaveZAXWhenGet2)
        return true;
    return timeUp && onlyWilds;
}

void CGameStateMatch::DrawOne(CPlayer* p, bool timeUp) {
    mbCanPaintDraw = false;
    SendDraw(p, 1, eReasonPlayerRequestDraw);
    p->mbHaveAvoidForcePlay = true;
    printf("\nplayer request draw one card ,is play %d", p->mbIsPlayed ? 1 : 0);
    if (timeUp)
        SendTimeOutPass(p);
    p->miChooseToPlay = -1;
    if (miColorSelectCtrl > 15)
        miColorSelectCtrl = 0;
}

// Out of time: the first card that follows the pile by colour (action cards
// first) or by type, never a wild. Owing a draw two, only a draw two may
// follow, and without one the penalty is taken. Nothing else to play: one card
// is drawn and the turn passed, or, when this turn's draw was made already,
// the turn only passed. False when nothing is played.
bool CGameStateMatch::ChooseForTimeOut(CPlayer* p) {
    assert(0 != miCurrentColor && "0 != miCurrentColor");
    int at = FindTimeOutCard(p->mpCardList);
    if (at < 0 && mbPlayedDrawTwo) {
        AcceptPenalty(p, eReasonPlayerRequestDrawTwo);
        return false;
    }
    if (at < 0 && p->mbHaveAvoidForcePlay) {
        SendTimeOutPass(p, 0);
        p->miChooseToPlay = -1;
        return false;
    }
    if (at < 0) {
        SendDraw(p, 1, eReasonPlayerRequestDraw);
        p->mbHaveAvoidForcePlay = true;
        SendTimeOutPass(p);
        p->miChooseToPlay = -1;
        if (miColorSelectCtrl > 15)
            miColorSelectCtrl = 0;
        return false;
    }
    p->miCardSelect = p->miChooseToPlay = at;
    p->mbDecide = true;
    mbCanSendPlayCard = true;
    miColorSelectCtrl = 0;
    return true;
}

int CGameStateMatch::FindTimeOutCard(CCardList* hand) const {
    int at = -1;
    if (mbPlayedDrawTwo) {
        const int colours[5] = {miCurrentColor, 1, 2, 3, 4};
        for (int c : colours)
            if (hand->Search(CCard::eTypeDrawTwo, c, at))
                return at;
        return -1;
    }
    if (CCard::IsWildType(miCurrentType))
        return -1;
    for (int type = CCard::eTypeDrawTwo; type >= 0; type--)
        if (hand->Search(type, miCurrentColor, at))
            return at;
    for (int color = 0; color <= CCard::eColorYellow; color++)
        if (hand->Search(miCurrentType, color, at))
            return at;
    return -1;
}

void CGameStateMatch::PlayChosen(CPlayer* p, bool timeUp) {
    CCard* card = p->mpCardList->CardAt(p->miChooseToPlay);
    if (!card)
        return;
    int type = card->miType, color = card->miColor;
    if (RoomRule(1) && type == 7 && p->mpCardList->GetLength() > 1) {
        // The swap of the seven played before may still be shown: its two
        // seats are not this seven's target, so the seven waits for it to end
        // and then asks for its own.
        if (miSwitchCardCtrl != 0 && miSwitchCardSrc != p->mePlayerLocation)
            return;
        if (miSwitchCardDes == -1 || miSwitchCardSrc == -1 || miSwitchCardCtrl == SWAP_CHOOSING) {
            OpenSwapChoice(p, timeUp);
            return;
        }
    }
    if (!p->mpCardList->CheckCard(p->miChooseToPlay, type, color) || !mbCanSendPlayCard)
        return;
    int slot = Client::GetSlotViaPlayerID(p->mePlayerLocation);
    if (Client* c = SeatClient(slot)) {
        Message m(true);
        int sent = CCard::IsWildType(type) ? p->miWildColor : color;
        // The target is chosen as a place at the table; the server names seats.
        int target = miSwitchCardDes >= 0 ? Client::GetSlotViaPlayerID(miSwitchCardDes) : -1;
        MSG_BuildPlayCard(m, {Client::miClientCardID, slot, p->miChooseToPlay, type, sent, 0, target});
        c->SendMsg(m);
    }
    printf("\n--------client play a card id %d", p->miChooseToPlay);
    mbCanSendPlayCard = false;
    mbCanPaintDraw = false;
}

// The local human's go, said once as it comes, for whoever drives the screen
// from outside: "hand: playable N at X,Y" (a finger coming down there opens
// the enlarged hand on card N, the first that can go), "hand: holding N" (the
// finger holds card N), "hand: armed N" (card N goes when the finger lifts),
// "hand: scroll left|right", "hand: colour" (the wild waits for one), "hand:
// target at X,Y" (a seven waits for the seat to swap with; a tap there
// chooses the one the time-out would), "hand: answer" (a wild draw four waits
// for it), "hand: call" (the one-card call is due), "hand: draw". Nothing is
// said while a sent choice waits for the server.
void CGameStateMatch::ReportHand(CPlayer* p) {
    char line[sizeof(mcHandReport)] = {};
    HandAdvice(p, line, sizeof(line));
    if (strcmp(line, mcHandReport) == 0)
        return;
    memcpy(mcHandReport, line, sizeof(line));
    if (line[0])
        printf("\n%s", line);
}

void CGameStateMatch::HandAdvice(CPlayer* p, char* line, int size) const {
    if (p->mbDecide) {
        AdviseTarget(p, line, size);
        return;
    }
    // Hands passing after a 0 or a 7 change what can go, and while they move
    // no go is taken: it is said once they have landed.
    if (miSwitchCardCtrl != 0 || miPlayZero != 0)
        return;
    // The wheel takes a colour only once it has opened.
    if (miColorSelectCtrl != 0 && p->miChooseToPlay >= 0) {
        if (miColorSelectCtrl == SELECTOR_OPEN)
            snprintf(line, size, "hand: colour");
        return;
    }
    if (mpGame && mpGame->mbMoveCardsToPlay) {
        snprintf(line, size, "hand: armed %d", p->miCardSelect);
        return;
    }
    if (mpGame && mpGame->mbSelectBigCard && mbAttachCard) {
        snprintf(line, size, "hand: holding %d", p->miCardSelect);
        return;
    }
    bool mayStackFour = miCurrentType == CCard::eTypeWildDrawFour &&
                        p->mpCardList->Search(CCard::eTypeWildDrawFour) && StackingAllowed(CCard::eTypeWildDrawFour);
    if (mbPlayedDrawFour && !mbHaveUsePlayedDrawFour && !mayStackFour) {
        snprintf(line, size, "hand: answer");
        return;
    }
    if (mbClientCanZAX && !p->mbHaveZAXWhenGet2 && !p->mbHaveCallZAX) {
        snprintf(line, size, "hand: call");
        return;
    }
    for (int i = 0; i < p->mpCardList->GetLength(); i++) {
        if (MayPlayCard(p, i)) {
            AdvisePlay(p, i, line, size);
            return;
        }
    }
    if (MayDraw(p, false))
        snprintf(line, size, "hand: draw");
}

// The enlarged hand's slot that takes card `index`, at a point where a
// finger coming down opens the hand too (inside the hand's circle).
void CGameStateMatch::AdvisePlay(CPlayer* south, int index, char* line, int size) const {
    int slot = south->EnlargedSlotOf(index, mpGame ? mpGame->miCardBeginAt : 0);
    if (slot < 0 || slot >= MAX_CARDS_TO_SHOW_BIG - 1) {
        snprintf(line, size, "hand: scroll %s", slot < 0 ? "left" : "right");
        return;
    }
    int bn = BN_FIRST_SLOT + slot, left = BN_Left(bn);
    int x = std::min(std::max(HAND_CIRCLE_X, left + 2), left + gBnW[bn] - 3);
    snprintf(line, size, "hand: playable %d at %d,%d", index, x, HAND_PRESS_Y);
}

// The seven's choice of a seat to swap with, once it takes taps.
void CGameStateMatch::AdviseTarget(CPlayer* south, char* line, int size) const {
    if (!mbSwitchCard || miSwitchCardCtrl != SWAP_CHOOSING || miSwitchCardSrc != south->mePlayerLocation ||
        miSwitchSelectCount < SWAP_TARGETS_OPEN || south->miChooseToPlay < 0)
        return;
    const CPlayer* target = mpPlayerList[FewestCardsSeat(south)];
    if (!target || target == south)
        return;
    int bn = BN_SWAP_TARGET + target->meDisplayLocation;
    snprintf(line, size, "hand: target at %d,%d", BN_Left(bn), BN_Top(bn));
}

// A seven under the seven-zero rule waits for its target; out of time the
// seat with the fewest cards is taken.
void CGameStateMatch::OpenSwapChoice(CPlayer* p, bool timeUp) {
    mbSwitchCard = true;
    if (miSwitchCardCtrl == 0)
        miSwitchCardCtrl = SWAP_CHOOSING;
    miSwitchCardSrc = p->mePlayerLocation;
    if (miSwitchSelectCount == 0)
        miSwitchSelectCount = 1;
    if (!timeUp)
        return;
    if (miSwitchCardCtrl == SWAP_CHOOSING)
        miSwitchCardCtrl = SWAP_SHOWING;
    if (miSwitchCardDes == -1)
        miSwitchCardDes = FewestCardsSeat(p);
}

int CGameStateMatch::FewestCardsSeat(CPlayer* p) const {
    int pick = p->mePlayerLocation == eSouth ? GetNextCrtTurn(eSouth) : eSouth;
    for (int seat = 0; seat < eLocationCount; seat++) {
        CPlayer* q = mpPlayerList[seat];
        CPlayer* best = mpPlayerList[pick];
        if (!q || q == p || q->mePlayerType == CPlayer::eNonePlayer || !q->mpCardList)
            continue;
        if (!best || !best->mpCardList || q->mpCardList->GetLength() < best->mpCardList->GetLength())
            pick = seat;
    }
    return pick;
}

// ---- Out of turn -------------------------------------------------------------------

void CGameStateMatch::beforePlayHum() {
    mbCanPaintDraw = false;
    CPlayer* south = GetSoutchPlayer();
    if (!south || !south->mpCardList)
        return;
    if (MP_Mode() != CGame::eMultiPlayerMode && mbCanJump && miPlayZero == 0 && miSwitchCardCtrl == 0 &&
        OfferJumpIn(south))
        return;
    ReportMissedCall(south);
}

// True when the jump-in was sent, which ends the step.
bool CGameStateMatch::OfferJumpIn(CPlayer* south) {
    Client* c = Client::GetClientInstance(0);
    if (miSbPlaySameTime > 0 && c && mpGame && mpGame->IsBnClick(BN_JUMP_IN)) {
        miChooseToSwap = -1;
        int at = -1;
        south->mpCardList->SearchIdentical(miCurrentType, miCurrentColor, at);
        Message m(true);
        MSG_BuildJumpRequest(m, {Client::miClientCardID, at, miCurrentType, miCurrentColor});
        c->SendMsg(m);
        mbCanJump = false;
        mbAlreadyJump = true;
        return true;
    }
    if (miSbPlaySameTime == 0) {
        mbCanJump = false;
        if (mbPlayedDrawFour && south == OnTurnPlayer())
            south->SetLockBright(true, -1, -1);
    }
    return false;
}

void CGameStateMatch::ReportMissedCall(CPlayer* south) {
    mbCanPaintDoubt = mbClientNotZAX;
    if (!mbClientNotZAX || MP_Mode() == CGame::eMultiPlayerMode || meCrtState != ePlayCards || !mpGame)
        return;
    int index = Client::GetPlayerViaSlotID(miClientNotZAX);
    if (index < 0 || index >= eLocationCount)
        index = miClientNotZAX;
    if (index < 0 || index >= eLocationCount || !mpPlayerList[index])
        return;
    if (!mpGame->IsBnClick(BN_REPORT_CALL + mpPlayerList[index]->meDisplayLocation))
        return;
    mbCanPaintDoubt = false;
    if (Client* c = Client::GetClientInstance(0)) {
        Message m(true);
        MSG_BuildChallZAXRequest(m, {Client::miClientCardID, south->mePlayerLocation, miClientNotZAX});
        c->SendMsg(m);
    }
    mbClientNotZAX = false;
}

// ---- Zero rotation ---------------------------------------------------------------------

void CGameStateMatch::updatePlayZero(int fr) {
    if (fr > ZERO_LAST_FRAME)
        return;
    if (fr > 0) {
        CPlayer::miCardMoveSpeed = ZERO_FAST_MOVE;
        return;
    }
    CPlayer::miCardMoveSpeed = ZERO_SLOW_MOVE;
    CPlayer::mbCantUpdatePos = false;
    for (CPlayer* p : mpPlayerList) {
        if (!p)
            continue;
        p->UpdatePlayerCardsCoord();
        if (p->mePlayerType != CPlayer::eNonePlayer && p->mpCardList)
            p->mbHaveCallZAX = p->mpCardList->GetLength() == 1;
    }
    miForgotCallTime = 0;
}
