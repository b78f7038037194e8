// Match state: turn order, the penalty rule, applying a played card to the
// local table, banner and challenge triggers, career rounds and items.
#include "CGameStateMatch.h"

#include "CCard.h"
#include "CCardList.h"
#include "CGameProfile.h"
#include "CPlayer.h"
#include "CareerRounds.h"

#include <algorithm>

namespace {

// Works out whose turn comes next, how many cards a draw card costs, and what changes on the table
// when a card leaves a hand. The turn and seat helpers read mpPlayerList, where a player typed
// eNonePlayer counts as an empty seat; ApplySeatMode sets that type, and this is how a two- or
// three-player layout reaches the turn order. The banner and challenge triggers only store what to
// show and a frame count. setSpecialItem adjusts the values that initItemUseParam lays down, so
// the reset has to come first.
const char* const kTurnLine[eLocationCount] = {"The Souths Turn!", "The Wests Turn!", "The Norths Turn!",
                                               "The Easts Turn!"};
const int FORGOT_CALL_FRAMES = 55;
const int LOG_FRAMES = 36;
const int CHALLENGE_FRAMES = 117;
const int SWAP_CHOOSING = 41;

}  // namespace

// ---- Turn order --------------------------------------------------------------

int CGameStateMatch::StepTurn(int seat, bool forward) const {
    // A seat of -1 stands for the seat now on turn.
    int start = seat == -1 ? meCrtTurn : seat;
    // Going forward in a clockwise game and going back in the other direction both raise the seat
    // number, hence the comparison of two booleans.
    bool up = forward == (meCrtDirection == eClockwise);
    int s = start;
    // Empty seats are skipped; the start seat is the answer when it is the only one left.
    for (int i = 0; i < eLocationCount; ++i) {
        // Adding 3 modulo 4 is a step of -1 that never turns negative: from seat 0 it gives 3, and
        // if that seat is empty the next pass gives 2. The fourth pass lands on the start seat
        // again.
        s = (s + (up ? 1 : 3)) % eLocationCount;
        CPlayer* p = mpPlayerList[s];
        if (p && p->mePlayerType != CPlayer::eNonePlayer)
            return s;
    }
    return start;
}

int CGameStateMatch::GetNextCrtTurn(int seat) const { return StepTurn(seat, true); }

int CGameStateMatch::GetPrevCrtTurn(int seat) const { return StepTurn(seat, false); }

// ---- Penalty rule ---------------------------------------------------------------

// The rules server calls this while handling a play, before its result reaches
// this device's client: the local discard pile still shows the card that lay
// on the pile before this play, which is what stacking compares against.
void CGameStateMatch::ServerGetPunish(int type, int, int& num) {
    // Any card that is not a draw card ends a running penalty, so num drops to 0 here.
    if (type != CCard::eTypeDrawTwo && type != CCard::eTypeWildDrawFour) {
        num = 0;
        return;
    }
    int base = type == CCard::eTypeDrawTwo ? 2 : 4;
    bool stacking = gp_GameApp && gp_GameApp->roomRules[0];
    CCardListNode* top = mpCardManager ? mpCardManager->mpDiscardPile->GetRightHead() : nullptr;
    // num carries the penalty built up so far. With stacking on, a draw two on a draw two turns 2
    // into 4; a wild draw four on a draw two differs in type, so num becomes 4 and not 6.
    if (!stacking || !top || top->data->miType != type)
        num = base;
    else
        num += base;
}

// ---- Applying a played card ---------------------------------------------------------

void CGameStateMatch::processPlayCard(CPlayer* player, int chooseCard) {
    // The card is looked up before anything is removed, because chooseCard is a position in the
    // hand as it stands now.
    CCard* card = player->mpCardList ? player->mpCardList->CardAt(chooseCard) : nullptr;
    mbAlreadyJump = false;
    CGame* game = gp_GameApp;
    bool south = player == GetSoutchPlayer();
    if (game && game->mbSelectBigCard && south)
        game->mbSelectBigCard = false;
    if (!card)
        return;  // the position names no card of this hand
    player->PlayCard(card);
    // The length is read after PlayCard, so it counts what is left: playing the second-last card
    // without having called starts the countdown.
    if (!player->mbHaveCallZAX && player->mpCardList->GetLength() <= 1)
        miForgotCallTime = FORGOT_CALL_FRAMES;
    // An empty hand marks its seat as winner only while no forgotten call is recorded. The loop
    // sets the flag and never clears it for the other seats.
    for (int i = 0; i < eLocationCount; ++i) {
        CPlayer* p = mpPlayerList[i];
        if (p && p->mePlayerType != CPlayer::eNonePlayer && p->mpCardList && p->mpCardList->GetLength() == 0 &&
            meSbForgotCall == eForgetCallZax_None)
            p->mbIsLastWinner = true;
    }
    if (game && game->mbSelectBigCard && south) {
        game->mbSelectBigCard = false;
        player->UpdatePlayerCardsCoord();
    }
    // A swap still waiting for its choice is dropped by the play: the choice, the flag and the
    // step counter are reset together, and South is free to decide again.
    if (mbSwitchCard && miSwitchCardCtrl == SWAP_CHOOSING) {
        miChooseToSwap = -1;
        mbSwitchCard = false;
        miSwitchCardCtrl = 0;
        if (mpPlayerList[eSouth])
            mpPlayerList[eSouth]->mbDecide = false;
    }
}

// ---- Seats ------------------------------------------------------------------------------

CPlayer* CGameStateMatch::GetSoutchPlayer() {
    // The match is on meDisplayLocation, not on the index in the list. An occupied seat wins; the
    // first empty one shown at South is the fallback, and the result is null if there is none.
    CPlayer* any = nullptr;
    for (int i = 0; i < eLocationCount; ++i) {
        CPlayer* p = mpPlayerList[i];
        if (!p || p->meDisplayLocation != eSouth)
            continue;
        if (p->mePlayerType != CPlayer::eNonePlayer)
            return p;
        if (!any)
            any = p;
    }
    return any;
}

void CGameStateMatch::SetStartTurn() {
    if (CPlayer* p = OnTurnPlayer()) {
        p->SetTurn(true, 0);
        CARD_Log("%s", kTurnLine[meCrtTurn]);
    }
    OnCrtTurnChanged(eSouth, meCrtTurn);
    // Brought level only after OnCrtTurnChanged has been called.
    meOldCrtTurn = meCrtTurn;
}

// ---- Banner and challenge triggers ----------------------------------------------------

void CGameStateMatch::ActiveLog(ELogType logtype, EPlayerLocation logpos, int drawNum) {
    // logpos indexes LOGPOSX and LOGPOSY below. There is one banner slot, so a new call replaces
    // the banner still showing and restarts its frame count.
    if (logpos < eSouth || logpos >= eLocationCount)
        return;  // no seat to show it at
    miLOG_type = logtype;
    miLOG_X = LOGPOSX[logpos];
    miLOG_Y = LOGPOSY[logpos];
    miLOG_POS = logpos;
    miLogTimeCtrl = LOG_FRAMES;
    miLOG_DrawNum = drawNum;
    mbLogPaint = true;
}

void CGameStateMatch::ActiveChallAnim(int type, int pos) {
    mbPaintDoubt = true;
    miDoubtAnimCtrl = CHALLENGE_FRAMES;
    // Types other than 4 and 5 leave the earlier miDoubtResult in place.
    if (type == 4)
        miDoubtResult = 1;
    else if (type == 5)
        miDoubtResult = 0;
    meDoubtOne = static_cast<EDoubtOne>(pos);
}

// ---- Hand helpers ------------------------------------------------------------------------

int CGameStateMatch::GetDrawNum(CCardList* list) {
    int count = 0;
    for (CCardListNode* n = list->GetLeftHead(); n; n = n->right) {
        const CCard* c = n->data;
        // Positions are 16.16 fixed point, so the division compares whole units and ignores the
        // fraction, while the angle has to match exactly.
        if (c->mfPosX / 0x10000 == PILE_X / 0x10000 && c->mfPosY / 0x10000 == PILE_Y / 0x10000 &&
            c->mfZAngle == PILE_ZANGLE)
            ++count;
    }
    return count;
}

int CGameStateMatch::GetFirstPlay(CCardList* list) {
    int i = 0;
    for (CCardListNode* n = list->GetLeftHead(); n; n = n->right, ++i)
        if (n->data->miBright > 0)
            return i;
    return -1;
}

void CGameStateMatch::SetBright4Anim(CPlayer* player, int a, int b) {
    // Both ends are included and may come in either order. Cards at 0 stay at 0, and those raised
    // to 2 still count as bright for GetFirstPlay.
    int from = std::min(a, b), to = std::max(a, b);
    for (int i = from; i <= to; ++i) {
        CCard* c = player->mpCardList->CardAt(i);
        if (c && c->miBright > 0)
            c->miBright = 2;
    }
}

bool CGameStateMatch::IsPlayCardAnimOver() { return mpCardManager->IsPlayCardAnimOver(); }

bool CGameStateMatch::IsGetCardAnimOver() { return mpCardManager->mbGetCardAnimOver; }

void CGameStateMatch::MoveFrontCircle(int* data, int num, int step) {
    // The limit protects old, which holds eLocationCount values.
    if (num <= 0 || num > eLocationCount)
        return;
    int old[eLocationCount];
    std::copy(data, data + num, old);
    // Rotates left by step; the added num keeps a negative step in range. {0,1,2,3} becomes
    // {1,2,3,0} for step 1 and {3,0,1,2} for step -1.
    for (int i = 0; i < num; ++i)
        data[i] = old[((step + i) % num + num) % num];
}

void CGameStateMatch::initItemUseParam() {
    for (int i = 0; i < eLocationCount; ++i) {
        miItemFirstDeal[i] = 7;
        mbItemView[i] = i == eSouth;
    }
}

// ---- Career rounds and special items ------------------------------------------------------

void CGameStateMatch::ApplySeatMode(EMatchMode mode) {
    CARD_SetPilePose(0);
    if (mpCardManager)
        mpCardManager->UpdateLeanMode(CARD_GetLeanMode());
    int empty[2] = {-1, -1};
    if (mode == eTWO_PLAYER) {
        empty[0] = eWest;
        empty[1] = eEast;
    } else if (mode == eTHIRD_PLAYER) {
        empty[0] = eWest;
    }
    // Seats are only emptied here; no seat is given back to a player.
    for (int seat : empty)
        if (seat >= 0 && mpPlayerList[seat])
            mpPlayerList[seat]->mePlayerType = CPlayer::eNonePlayer;
}

void CGameStateMatch::SetMatchRule(CGameState::ERound round) {
    ApplySeatMode(meMatchMode);
    CGame* game = gp_GameApp;
    if (!game || game->meGameMode != CGame::eMatchMode)
        return;
    // All ten flags are cleared but a round fills just the first five, so the rest stay false, and
    // a round without an entry plays with none of them.
    std::fill(game->mbCareerRule, game->mbCareerRule + 10, false);
    if (const tCareerRound* rule = CareerRound(round)) {
        meMatchMode = rule->layout;
        std::copy(rule->rules, rule->rules + 5, game->mbCareerRule);
    }
    if (sMatch* rec = CGame::CurrentMatch())
        rec->meMatchMode = meMatchMode;
    // The round may have replaced meMatchMode, so the seats are set again for the new layout.
    ApplySeatMode(meMatchMode);
}

void CGameStateMatch::setSpecialItem(EItemType item) {
    switch (item) {
    case eItemTypeDrawTwo:
        // Deal sizes change relative to what is there: from 7, the three other seats go to 9, and
        // a second use would make it 11.
        for (int seat = eWest; seat <= eEast; ++seat)
            miItemFirstDeal[seat] += 2;
        break;
    case eItemTypeLess:
        miItemFirstDeal[eSouth] -= 2;
        break;
    case eItemTypeSeeThrough:
    case eItemTypeSuperSeeThrough:
        std::fill(mbItemView, mbItemView + eLocationCount, true);
        break;
    default:
        break;
    }
}
