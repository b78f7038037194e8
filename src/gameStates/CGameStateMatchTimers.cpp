// Match state: the frame counters that pace what this device shows and
// offers: the call and catch window, the zero rotation, the seven swap, the
// jump-in window, the challenge animation, the frame delay and the departure
// banner. The call window, the zero rotation, the jump-in window and the
// challenge animation share one tick a frame: the first of them that counts
// uses it and the later ones stand still in that frame.
#include "CCardList.h"
#include "CGameStateMatch.h"
#include "CPlayer.h"

namespace {
const int ZERO_FRAMES = 40;
const int SWAP_RELAY_AT = 15;
const int SWAP_SPEED_BACK_AT = 12;
const int SWAP_MOVE_SPEED = 15;
const int NORMAL_MOVE_SPEED = 5;
const int SWAP_PROCESS_TIME = 5;
const int SWAP_SOUND = 53;
}  // namespace

bool CGameStateMatch::updateTimeCtrl() {
    const bool rotating = miPlayZero != 0 || miSwitchCardCtrl != 0;
    bool tick = true;
    if (meCrtState != eDealCards && meCrtState != ePlayCards)
        return false;
    if (miLeaveAnimCtrl > 0)
        --miLeaveAnimCtrl;
    if (miForgotCallTime > 0 && !rotating && miCardAnimCtrl == 0 && miMatchThinkTime == 0) {
        tick = false;
        --miForgotCallTime;
    }
    CPlayer* south = GetSoutchPlayer();
    if (miForgotCallTime == 0 && mbClientCanZAX && south && south->mbIsPlayed)
        mbClientCanZAX = false;
    if (miForgotCallTime == 0 && miDoubtAnimCtrl == 0)
        meSbForgotCall = eForgetCallZax_None;
    StepZeroRotation(tick);
    if (StepSevenSwap())
        return false;
    StepWindows(rotating, tick);
    return false;
}

// Frames 0 to 39 of the rotation of every hand after a 0.
void CGameStateMatch::StepZeroRotation(bool& tick) {
    if (miPlayZero <= 0 || !IsPlayCardAnimOver() || miDoubtAnimCtrl != 0) {
        CPlayer::mbForbidStopMotion = false;
        return;
    }
    updatePlayZero(ZERO_FRAMES - miPlayZero);
    if (tick) {
        tick = false;
        --miPlayZero;
    }
    CPlayer::mbForbidStopMotion = true;
    if (miPlayZero > 0)
        return;
    mbPlayZero = false;
    meSbPlayZero = eNone;
    if (mpPlayerList[eSouth])
        mpPlayerList[eSouth]->SetLockBright(false, -1, -1);
}

// The flight of two swapped hands; true while it runs, which ends the step.
bool CGameStateMatch::StepSevenSwap() {
    if (!IsPlayCardAnimOver() || miSwitchCardCtrl < 1 || miSwitchCardCtrl > ZERO_FRAMES || miSwitchCardSrc < 0 ||
        miSwitchCardDes < 0 || miSwitchCardSrc >= eLocationCount || miSwitchCardDes >= eLocationCount)
        return false;
    if (miSwitchCardCtrl == SWAP_RELAY_AT)
        RelaySwappedHands();
    else
        CPlayer::mbForbidStopMotion = false;
    --miSwitchCardCtrl;
    if (miSwitchCardCtrl == SWAP_SPEED_BACK_AT)
        CPlayer::miCardMoveSpeed = NORMAL_MOVE_SPEED;
    if (miSwitchCardCtrl == 0) {
        mbSwitchCard = false;
        miSwitchCardSrc = miSwitchCardDes = -1;
        miSwitchSelectCount = 0;
    }
    return true;
}

// The two hands reach their new owners: a one-card hand counts as called and
// a pending call window is dropped.
void CGameStateMatch::RelaySwappedHands() {
    CPlayer::mbCantUpdatePos = false;
    CPlayer::miCardMoveSpeed = SWAP_MOVE_SPEED;
    CPlayer::mbForbidStopMotion = true;
    CPlayer* pair[2] = {mpPlayerList[miSwitchCardDes], mpPlayerList[miSwitchCardSrc]};
    for (CPlayer* p : pair) {
        if (!p || !p->mpCardList)
            continue;
        p->mbHaveCallZAX = p->mpCardList->GetLength() == 1;
        p->miCardSelect = p->miCardLastSelect = GetFirstPlay(p->mpCardList);
    }
    miFrameDelay = 0;
    miForgotCallTime = 0;
    for (CPlayer* p : pair)
        if (p) {
            p->UpdatePlayerCardsCoord();
            p->miProcessTime = SWAP_PROCESS_TIME;
        }
    if (mpGame)
        mpGame->PlaySpecificEffect(SWAP_SOUND, false);
}

void CGameStateMatch::StepWindows(bool rotating, bool& tick) {
    if (miSwitchSelectCount > 0)
        ++miSwitchSelectCount;
    if (miForgotCallTime == 1)
        CloseCallWindow();
    if (miSbPlaySameTime > 0 && miDoubtAnimCtrl == 0 && !rotating && miCardAnimCtrl == 0 && miMatchThinkTime == 0 &&
        tick) {
        tick = false;
        if (miSbPlaySameTime == 1)
            mbAlreadyJump = true;
        --miSbPlaySameTime;
    }
    if (miSbPlaySameTime == 0) {
        mbSbPlaySame = false;
        meSbPlaySame = eNone;
    }
    if (miDoubtAnimCtrl > 0) {
        if (tick)
            --miDoubtAnimCtrl;
        return;
    }
    if (miFrameDelay > 0) {
        --miFrameDelay;
        return;
    }
    CPlayer* onTurn = OnTurnPlayer();
    if (onTurn && onTurn->mePlayerType != CPlayer::eHumanPlayer)
        onTurn->mbDecide = true;
}

// The last frame of the call window: the seat it was for counts as having
// called, whether or not it did.
void CGameStateMatch::CloseCallWindow() {
    CPlayer* seat = nullptr;
    if (mbClientCanZAX)
        seat = GetSoutchPlayer();
    else if (mbClientNotZAX && miClientNotZAX >= 0 && miClientNotZAX < eLocationCount)
        seat = mpPlayerList[miClientNotZAX];
    if (seat)
        seat->mbHaveCallZAX = true;
    mbClientCanZAX = mbClientNotZAX = false;
}
