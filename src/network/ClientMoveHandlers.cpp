// The client's handlers of the moves of a running hand: play, draw, calls and
// catches, turn changes, jump-ins, hand changes, pause and resume, kicks and
// departures. Each turns one server message into changes of the match screen,
// of the players bound to the seats and of the device's own card lists.
//
// A message is read whole and every field checked before anything changes:
// seats must be bound to a player, cards must name a real type and a colour in
// effect, counts and times must be in range. A malformed message is dropped.
// A played card that does not match the hand goes on regardless, as the table
// would otherwise stop, but never reaches a card that is not there.
#include <sys/socket.h>

#include <cstdio>
#include <cstring>

#include "CCard.h"
#include "CCardList.h"
#include "CCardManager.h"
#include "CGame.h"
#include "CGameProfile.h"
#include "CGameStateMatch.h"
#include "CMenu.h"
#include "CPlayer.h"
#include "Client.h"
#include "GameMessages.h"
#include "NetLog.h"
#include "Server.h"

namespace {
const int kJumpWindowFrames = 100;
const int kCatchWindowFrames = 55;
const int kCallShownFrames = 35;
const int kCatchShownFrames = 36;
const int kHandChangeFrames = 40;
const int kDrawAnimFrames = 10;
const int kLeaveShownFrames = 120;
const int kLeaveKeptFrames = 60;
const int kCallEffect = 49;
const int kChooserCloseEffect = 26;
const int kChooserShineKey = 4;
// The longest think time a server may announce: a minute of frames.
const int kMaxThinkFrames = 30 * 60;
const int kMaxPenalty = CCardManager::DECK_SIZE;

bool IsThinkTime(int frames) { return frames >= 0 && frames <= kMaxThinkFrames; }

bool InGameOnly(int code) {
    switch (code) {
    case eSMsgPlayCard:
    case eSMsgChallDrawFour:
    case eSMsgChallZAX:
    case eSMsgDrawCard:
    case eSMsgCallZAX:
    case eSMsgChangeTurn:
    case eSMsgCatchZAX:
    case eSMsgJumpCard:
    case eSMsgSwapCardList:
        return true;
    default:
        return false;
    }
}
}  // namespace

// ---- Dispatch ------------------------------------------------------------------------------------

void Client::ClientProcessMoveMsg(int code, Message* msg) {
    if (InGameOnly(code) && !mbClientInGame)
        return;
    switch (code) {
    case eSMsgPlayCard: ClientProcessMsgPlayCard(msg); break;
    case eSMsgChallDrawFour: ClientProcessMsgChallDrawfour(msg); break;
    case eSMsgChallZAX: ClientProcessMsgChallZAX(msg); break;
    case eSMsgDrawCard: ClientProcessMsgDrawCard(msg); break;
    case eSMsgCallZAX: ClientProcessMsgCallZAX(msg); break;
    case eSMsgChangeTurn: ClientProcessMsgChangeTurn(msg); break;
    case eSMsgCatchZAX: ClientProcessMsgCatchZAX(msg); break;
    case eSMsgJumpCard: ClientProcessMsgJumpCard(msg); break;
    case eSMsgOpenIGM: ClientProcessMsgOpenIGM(msg); break;
    case eSMsgResumeGame: ClientProcessMsgResumeGame(msg); break;
    case eSMsgKickPlayer: ClientProcessMsgKickPlayer(msg); break;
    case eSMsgLeaveGame: ClientProcessMsgLeaveGame(msg); break;
    case eSMsgSwapCardList: ClientProcessMsgSwapCardList(msg); break;
    default: break;  // keep-alives and codes nobody handles
    }
}

// A seat dealt into the hand (human or computer) with its bound player.
CPlayer* Client::ListedPlayer(int seat) const {
    CPlayer* p = SeatPlayer(seat);
    int type = p ? player_Info[seat].playerType : CPlayer::eNonePlayer;
    return type == CPlayer::eHumanPlayer || type == CPlayer::eNPCPlayer ? p : nullptr;
}

sUserProfile* Client::StatsUser() const {
    int mode = GameMode();
    if (mode != CGame::eQuickPlay && mode != CGame::eMatchMode)
        return nullptr;
    return gp_GameApp->CurrentUser();
}

// ---- Play 1202 -----------------------------------------------------------------------------------

bool Client::PlayResultIsValid(const tPlayResultMsg& v) const {
    CPlayer* p = ListedPlayer(v.seat);
    return p && p->mpCardList && v.seatAgain == v.seat && ListedPlayer(v.next) && CCard::IsCardType(v.type) &&
           CCard::IsCardColor(v.color) && v.penalty >= 0 && v.penalty <= kMaxPenalty && v.direction >= 0 &&
           v.direction <= CGameStateMatch::eCounterClockwise && IsThinkTime(v.thinkTime);
}

void Client::ClientProcessMsgPlayCard(Message* msg) {
    tPlayResultMsg v;
    if (!mpMatch || !MSG_ReadPlayResult(*msg, v) || !PlayResultIsValid(v))
        return;
    miClientCardID = v.n;
    mbServerPlaySkipBak = v.skip;
    mbServerPlayDrawTwoBak = v.drawTwo;
    mbServerPlayDrawFourBak = v.drawFour;
    mbServerDoJumpBak = v.jump;
    miServerPunishBak = v.penalty;
    mbServerJumpInBak = false;
    mpMatch->meLastCrtDirection = mpMatch->meCrtDirection;
    mpMatch->meCrtDirection = (CGameStateMatch::EMatchDirection)v.direction;
    mpMatch->miMatchThinkTime = v.thinkTime;
    CPlayer* player = SeatPlayer(v.seat);
    if (!player->mpCardList->CheckCard(v.index, v.type, v.color))
        GS_ERR("card check wrong.");
    if (CCard::IsWildType(v.type))
        player->miWildColor = v.color;
    if (v.seatAgain == miSlotID)
        mpMatch->mbCanPaintChall = false;
    else
        mpMatch->mbClientCanZAX = mpMatch->mbClientNotZAX = false;
    CGameStateMatch::miPunishNum = v.penalty;
    mpMatch->mbPlayedSkip = v.skip;
    mpMatch->mbPlayedDrawTwo = v.drawTwo;
    mpMatch->mbPlayedDrawFour = v.drawFour;
    ChangeTurn(v.next);
    CGameStateMatch::miCurrentType = v.type;
    CGameStateMatch::miCurrentColor = v.color;
    mpMatch->processPlayCard(player, v.index);
    OfferJumpIn(v, player);
    OfferWildStack(v);
    ServePendingSkip(v);
    if (v.next == v.seat) {
        player->SetTurn(true, 0);
        player->mbIsPlayed = false;
    }
}

// The local player may jump in with the card identical to the one just played.
void Client::OfferJumpIn(const tPlayResultMsg& v, const CPlayer* played) {
    CPlayer* south = mpMatch->GetSoutchPlayer();
    int pos = -1;
    bool found = south && south->mpCardList && south->mpCardList->SearchIdentical(v.type, v.color, pos);
    bool open = gp_GameApp && gp_GameApp->roomRules[2] && found && played->mpCardList->GetLength() > 0 &&
                mpMatch->miPlayZero == 0 && mpMatch->miSwitchCardCtrl == 0 && !v.handChange;
    mpMatch->mbCanJump = open;
    mpMatch->miSbPlaySameTime = open ? kJumpWindowFrames : 0;
    if (!south)
        return;
    if (open) {
        south->miCardSelect = pos;
        south->SetLockBright(true, v.type, v.color);
        south->UpdateBright(v.type, v.color, v.color);
    } else {
        south->SetLockBright(false, -1, -1);
    }
}

// Under stacking the local player may answer a wild draw four with another.
void Client::OfferWildStack(const tPlayResultMsg& v) {
    CPlayer* south = mpMatch->GetSoutchPlayer();
    if (!south)
        return;
    bool stack = gp_GameApp && gp_GameApp->roomRules[0] && v.type == CCard::eTypeWildDrawFour &&
                 south->mpCardList && south->mpCardList->Search(CCard::eTypeWildDrawFour);
    if (stack) {
        south->SetLockBright(true, CCard::eTypeWildDrawFour, CCard::eColorNone);
        south->UpdateBright(v.type, v.color, v.color);
    } else {
        south->SetLockBright(false, -1, -1);
    }
}

// A skip hits the next seat: this client's own seat passes at once, except on
// a device several people share, where the seat is marked skipped.
void Client::ServePendingSkip(const tPlayResultMsg& v) {
    if (!v.skip)
        return;
    CPlayer* skipped = SeatPlayer(v.next);
    if (v.next == miSlotID && GameMode() != CGame::eMultiPlayerMode) {
        skipped->SetTurn(false, 0);
        skipped->mbIsPlayed = true;
        Message pass(true);
        MSG_BuildPassTurn(pass, {miClientCardID, v.next});
        SendMsg(pass);
    } else if (GameMode() == CGame::eMultiPlayerMode) {
        skipped->mbIsSkipped = true;
    }
    mpMatch->ActiveLog(CGameStateMatch::eLogSkip, skipped->mePlayerLocation, 0);
}

// ---- Draw 1205 -----------------------------------------------------------------------------------

bool Client::DrawIsValid(const tDrawResultMsg& v) const {
    CPlayer* drawer = ListedPlayer(v.seat);
    return drawer && drawer->mpCardList && v.reason >= eReasonPlayerRequestDraw && v.reason <= eReasonChallFail &&
           ListedPlayer(v.next) && IsThinkTime(v.thinkTime);
}

void Client::ClientProcessMsgDrawCard(Message* msg) {
    tDrawResultMsg v;
    if (!mpMatch || !MSG_ReadDrawResult(*msg, v) || !DrawIsValid(v))
        return;
    mpMatch->mbClientNotZAX = false;
    miClientCardID = v.n;
    // Every draw but a catch's takes what was owed.
    if (v.reason != eReasonForgotZax) {
        miServerPunishBak = 0;
        mbServerPlayDrawTwoBak = mbServerPlayDrawFourBak = false;
    }
    if (sUserProfile* u = StatsUser()) {
        if (player_Info[v.seat].playerType == CPlayer::eHumanPlayer) {
            u->mbSaveHaveDraw = true;
            u->StatisticsDrawNum += v.count;
        }
    }
    CPlayer* drawer = SeatPlayer(v.seat);
    if (!DrawCardsOntoTable(v, drawer))
        return;
    drawer->DrawCards(v.count);
    mpMatch->miMatchThinkTime = v.thinkTime;
    ApplyDrawReason(v, drawer);
    FinishDraw(v, drawer);
}

// Moves the drawn cards from the draw pile into the hand. A card that is not
// where the server says means the tables differ: the network is given up.
bool Client::DrawCardsOntoTable(const tDrawResultMsg& v, CPlayer* drawer) {
    CCardManager* cm = mpMatch->mpCardManager;
    if (!cm)
        return false;
    bool ownRequest = v.count == 1 && v.reason == eReasonPlayerRequestDraw;
    for (int i = 0; i < v.count; i++) {
        const tMsgCard& c = v.cards[i];
        cm->RuffleCardsIfLow();
        if (!cm->mpDrawPile->CheckCard(c.pos, c.type, c.color)) {
            CloseClientNet();
            GS_ERR("card check wrong.");
            return false;
        }
        if (ownRequest) {
            // The card starts where the player dragged it from the pile.
            CCard* card = cm->mpDrawPile->CardAt(c.pos);
            card->mfPosX += mpMatch->miDrawCardxoff * CCard::FIXED_ONE;
            card->mfPosY += mpMatch->miDrawCardyoff * CCard::FIXED_ONE;
            printf("\noff %d, %d", mpMatch->miDrawCardxoff, mpMatch->miDrawCardyoff);
            mpMatch->miDrawCardxoff = mpMatch->miDrawCardyoff = 0;
        }
        cm->DealCardsMove(drawer->mpCardList, c.pos, 10 * i, !ownRequest);
    }
    return true;
}

void Client::ApplyDrawReason(const tDrawResultMsg& v, CPlayer* drawer) {
    CGameStateMatch* m = mpMatch;
    sUserProfile* u = StatsUser();
    bool humanDrawer = player_Info[v.seat].playerType == CPlayer::eHumanPlayer;
    switch (v.reason) {
    case eReasonPlayerRequestDraw:
        if (v.count != 1)
            break;
        if (v.next != v.seat && gp_GameApp)
            gp_GameApp->mbSelectBigCard = false;
        m->mbWaitPaintLog = true;
        m->miPaintDrawAnim = kDrawAnimFrames;
        drawer->mbIsPlayed = true;
        break;
    case eReasonPlayerRequestDrawTwo:
        m->mbPlayedDrawTwo = m->mbAwaitPenaltyCards = false;
        m->mbWaitPaintLog = true;
        drawer->mbIsPlayed = true;
        break;
    case eReasonPlayerRequestDrawFour:
        m->mbPlayedDrawFour = m->mbHaveUsePlayedDrawFour = m->mbAwaitPenaltyCards = false;
        m->mbWaitPaintLog = true;
        drawer->mbIsPlayed = true;
        break;
    case eReasonForgotZax:
        m->mbClientNotZAX = false;
        m->miClientNotZAX = -1;
        if (drawer == m->GetSoutchPlayer()) {
            m->miForgotCallTime = 0;
            m->mbClientCanZAX = false;
        }
        if (u && humanDrawer)
            u->StatisticsBeChallZAX++;
        break;
    case eReasonChallSucc:
        // The challenger keeps the turn: it is the seat on turn next.
        m->ActiveChallAnim(eReasonChallSucc, SeatPlayer(v.next)->mePlayerLocation);
        m->mbPlayedDrawFour = m->mbHaveUsePlayedDrawFour = false;
        m->mbWaitPaintLog = true;
        if (u && player_Info[v.next].playerType == CPlayer::eHumanPlayer) {
            u->StatisticsChallWDFSucc++;
            u->miDoubtWDFCount++;
            u->StatisticsChallWDF++;
        }
        break;
    case eReasonChallFail:
        m->ActiveChallAnim(eReasonChallFail, drawer->mePlayerLocation);
        m->mbPlayedDrawFour = m->mbHaveUsePlayedDrawFour = false;
        m->mbWaitPaintLog = true;
        drawer->mbIsPlayed = true;
        if (u && humanDrawer) {
            u->miDoubtWDFCount++;
            u->StatisticsChallWDF++;
        }
        break;
    default:
        break;
    }
}

void Client::FinishDraw(const tDrawResultMsg& v, CPlayer* drawer) {
    CGameStateMatch* m = mpMatch;
    m->mbCanJump = false;
    m->mbAlreadyJump = true;
    m->miSbPlaySameTime = 0;
    CPlayer* south = m->GetSoutchPlayer();
    if (south)
        south->SetLockBright(false, -1, -1);
    bool several = drawer->mpCardList->GetLength() > 1;
    if (drawer == south && several) {
        m->miForgotCallTime = 0;
        m->mbClientCanZAX = false;
    }
    if (m->mbWaitPaintLog)
        m->miWaitPaintLog = 10 * v.count + 22;
    if (v.count == 2)
        m->ActiveLog(CGameStateMatch::eLogDrawTwo, drawer->mePlayerLocation, v.count);
    if (v.count > 2)
        m->ActiveLog(CGameStateMatch::eLogDrawFour, drawer->mePlayerLocation, v.count);
    else
        drawer->UpdatePlayerCardsCoord();
    if (several)
        drawer->mbHaveCallZAX = false;
    CPlayer* next = SeatPlayer(v.next);
    next->SetTurn(true, 0);
    next->mbIsPlayed = false;
    next->miInterfaceSelect = 1;
    next->mbHaveAvoidForcePlay = next->mbHaveZAXWhenGet2 = false;
    ChangeTurn(v.next);
    // An ordinary draw that kept the turn was this turn's draw: no second one.
    if (v.reason == eReasonPlayerRequestDraw && v.next == v.seat)
        drawer->mbHaveAvoidForcePlay = true;
    if (v.reason == eReasonPlayerRequestDrawTwo)
        CGameStateMatch::miPunishNum = 0;
    else if ((v.reason == eReasonPlayerRequestDrawFour || v.reason == eReasonChallSucc ||
              v.reason == eReasonChallFail) &&
             CGameStateMatch::miPunishNum > 3)
        CGameStateMatch::miPunishNum = 0;
}

// ---- One-card call 1206, catch window 1216, catch 1204 -------------------------------------------

void Client::ClientProcessMsgCallZAX(Message* msg) {
    tCallZAXResultMsg v;
    CPlayer* caller = nullptr;
    if (!mpMatch || !MSG_ReadCallZAXResult(*msg, v) || !(caller = ListedPlayer(v.seat)) || !IsThinkTime(v.thinkTime))
        return;
    miClientCardID = v.n;
    caller->mbHaveCallZAX = true;
    mpMatch->miMatchThinkTime = v.thinkTime;
    mpMatch->mbClientNotZAX = false;
    mpMatch->miClientNotZAX = -1;
    if (caller->meDisplayLocation == eSouth) {
        mpMatch->miForgotCallTime = 0;
        mpMatch->mbClientCanZAX = false;
        if (sUserProfile* u = StatsUser())
            u->miCallZAXCount++;
    }
    if (v.seat == miSlotID)
        mpMatch->mbClientCanZAX = false;
    if (!v.shown)
        return;
    mpMatch->mbPaintZAX = true;
    mpMatch->meSbCallZAX = caller->meDisplayLocation;
    mpMatch->SetFrameDelay(kCallShownFrames);
    if (gp_GameApp)
        gp_GameApp->PlaySpecificEffect(kCallEffect, false);
}

void Client::ClientProcessMsgCatchZAX(Message* msg) {
    tNumberSeatMsg v;
    if (!mpMatch || !MSG_ReadNumberSeat(*msg, v) || !ListedPlayer(v.seat))
        return;
    miClientCardID = v.n;
    int local = GetPlayerViaSlotID(v.seat);
    CPlayer* late = local >= 0 && local < eLocationCount ? mpMatch->mpPlayerList[local] : nullptr;
    if (!late || !late->mpCardList || late->mpCardList->GetLength() == 0)
        return;
    if (v.seat == miSlotID)
        mpMatch->mbClientCanZAX = true;  // the local player may still call
    else
        mpMatch->mbClientNotZAX = true;  // the local player may catch
    mpMatch->miClientNotZAX = local;
    mpMatch->meSbForgotCall = (CGameStateMatch::EForgetCallZAX)local;
    mpMatch->miForgotCallTime = kCatchWindowFrames;
}

void Client::ClientProcessMsgChallZAX(Message* msg) {
    tCatchResultMsg v;
    if (!mpMatch || !MSG_ReadCatchResult(*msg, v) || !ListedPlayer(v.catcher) || !ListedPlayer(v.caught))
        return;
    mpMatch->meSbForgotCall = (CGameStateMatch::EForgetCallZAX)v.caught;
    mpMatch->meSbCatchZAX = (EPlayerLocation)v.catcher;
    mpMatch->SetFrameDelay(kCatchShownFrames);
    mpMatch->miDoubtAnimCtrl = kCatchShownFrames;
    mpMatch->mbPaintDoubt = true;
    mpMatch->miDoubtResult = 1;
    sUserProfile* u = StatsUser();
    if (u && v.catcher == miSlotID) {
        u->StatisticsChallZAXSucc++;
        u->miCatchZAXCount++;
    }
}

// Never sent by the server; nothing to do.
void Client::ClientProcessMsgChallDrawfour(Message*) {}

// ---- Pass 1209 and jump-in 1217 ------------------------------------------------------------------

void Client::ClientProcessMsgChangeTurn(Message* msg) {
    tNumberSeatMsg v;
    CPlayer* p = nullptr;
    if (!mpMatch || !MSG_ReadNumberSeat(*msg, v) || !(p = ListedPlayer(v.seat)))
        return;
    miClientCardID = v.n;
    mbServerPlaySkipBak = false;  // a pass ends a skip
    p->SetTurn(true, 0);
    ChangeTurn(v.seat);
    p->mbIsPlayed = p->mbHaveAvoidForcePlay = p->mbHaveZAXWhenGet2 = false;
    // A seat named anew after a host loss answers anew what it owes: the
    // answer it sent may have been lost with the host.
    CGameStateMatch::miPunishNum = miServerPunishBak;
    mpMatch->mbHaveUsePlayedDrawFour = false;
}

void Client::ClientProcessMsgJumpCard(Message* msg) {
    tJumpResultMsg v;
    CPlayer* jumper = nullptr;
    if (!mpMatch || !MSG_ReadJumpResult(*msg, v) || !(jumper = ListedPlayer(v.jumper)) || !CCard::IsCardType(v.type) ||
        !CCard::IsCardColor(v.color))
        return;
    miClientCardID = v.n;
    mbServerJumpInBak = true;
    CGameStateMatch* m = mpMatch;
    m->mbCanJump = false;
    m->miSbPlaySameTime = 0;
    EPlayerLocation before = m->meCrtTurn;
    ChangeTurn(v.jumper);
    jumper->SetLockBright(true, v.type, v.color);
    GS_ERR("lock player bright to T %d C %d", v.type, v.color);
    m->ActiveLog(CGameStateMatch::eLogJump, jumper->mePlayerLocation, 0);
    m->miColorSelectCtrl = 0;
    if (v.type == CCard::eTypeWildDrawFour)
        m->mbPlayedDrawFour = m->mbHaveUsePlayedDrawFour = false;
    m->mbCanPaintChall = m->mbCanPaintDoubt = false;
    if (m->meCrtTurn != before)
        m->mbCanPaintZAX = m->mbCanPaintDraw = m->mbClientCanZAX = m->mbClientNotZAX = false;
}

// ---- Hand change 2114 ------------------------------------------------------------------------------

// A 0 passes every dealt hand one seat on, a 7 swaps two: either way every
// hand goes to exactly one player, so no hand is lost or shared. The check
// is made on the players, whatever the binding of seats to them.
bool Client::SwapIsValid(const tSwapMsg& v) const {
    if ((v.type != 0 && v.type != 7) || (v.type == 7 && v.pairs != 2) || v.pairs < 2)
        return false;
    const CPlayer* from[SLOT_COUNT];
    const CPlayer* to[SLOT_COUNT];
    for (int i = 0; i < v.pairs; i++) {
        from[i] = ListedPlayer(v.from[i]);
        to[i] = ListedPlayer(v.to[i]);
        if (!from[i] || !to[i])
            return false;
        for (int j = 0; j < i; j++)
            if (from[j] == from[i] || to[j] == to[i])
                return false;
    }
    for (int i = 0; i < v.pairs; i++) {
        bool given = false;
        for (int j = 0; j < v.pairs; j++)
            given = given || to[j] == from[i];
        if (!given)
            return false;
    }
    return true;
}

void Client::ClientProcessMsgSwapCardList(Message* msg) {
    tSwapMsg v;
    if (!mpMatch || !MSG_ReadSwap(*msg, v) || !SwapIsValid(v))
        return;
    miClientCardID = v.n;
    CCardList* held[SLOT_COUNT] = {};
    for (int seat = 0; seat < SLOT_COUNT; seat++)
        if (CPlayer* p = SeatPlayer(seat))
            held[seat] = p->mpCardList;
    for (int i = 0; i < v.pairs; i++)
        SeatPlayer(v.to[i])->mpCardList = held[v.from[i]];
    CGameStateMatch* m = mpMatch;
    if (v.type == 0) {
        m->mbPlayZero = true;
        m->miPlayZero = kHandChangeFrames;
    } else {
        m->mbSwitchCard = true;
        m->miSwitchCardCtrl = kHandChangeFrames;
        m->miSwitchCardSrc = SeatPlayer(v.to[v.pairs - 1])->mePlayerLocation;
        m->miSwitchCardDes = SeatPlayer(v.from[v.pairs - 1])->mePlayerLocation;
    }
    m->miChooseToSwap = -1;
    m->mbCanPaintZAX = m->mbClientCanZAX = m->mbClientNotZAX = false;
    CPlayer::mbCantUpdatePos = true;
}

// ---- Pause 1218 and resume 1219 ----------------------------------------------------------------------

// On a device several people share every seat is this device's own.
bool Client::IsOwnPauseSeat(int seat) const { return GameMode() == CGame::eMultiPlayerMode || seat == miSlotID; }

void Client::ClientProcessMsgOpenIGM(Message* msg) {
    tNumberSeatMsg v;
    if (!mpMatch || !MSG_ReadNumberSeat(*msg, v) || v.seat < 0 || v.seat >= SLOT_COUNT)
        return;
    miClientCardID = v.n;
    CGameStateMatch* m = mpMatch;
    // Remembered for either pause, so the resume returns to this hand's
    // state and not to one remembered by an earlier pause.
    if (m->meCrtState == CGameStateMatch::ePlayCards || m->meCrtState == CGameStateMatch::eDealCards)
        m->meIGMBakState = m->meCrtState;
    if (!IsOwnPauseSeat(v.seat)) {
        m->meCrtState = CGameStateMatch::eIGMWaiting;
        return;
    }
    printf("\n--press menu, to IGM");
    m->miMenuSelect = 0;
    if (m->mpIGM_Main) {
        m->mpIGM_Main->miLastCurrentSelect = -1;
        m->mpIGM_Main->miLastSelect = 0;
    }
    m->mpIGM = m->mpIGM_Main;
    m->meCrtState = CGameStateMatch::eInGameMenu;
    if (m->mpIGM)
        m->mpIGM->ResetAnim();
}

void Client::ClientProcessMsgResumeGame(Message* msg) {
    tNumberSeatMsg v;
    if (!mpMatch || !MSG_ReadNumberOptionalSeat(*msg, v) || v.seat < 0 || v.seat >= SLOT_COUNT)
        return;
    miClientCardID = v.n;
    CGameStateMatch* m = mpMatch;
    if (IsOwnPauseSeat(v.seat) && m->meCrtState == CGameStateMatch::eChooseBG) {
        if (gp_GameApp)
            gp_GameApp->PlaySpecificEffect(kChooserCloseEffect, false);
        if (m->mpMenuBG) {
            m->mpMenuBG->TriggerShine(kChooserShineKey);
            m->mpMenuBG->Detach();
        }
        return;
    }
    m->meCrtState = m->meIGMBakState != CGameStateMatch::eIDLE ? m->meIGMBakState : CGameStateMatch::ePlayCards;
}

// ---- Kick 1220 and departure 1221 ----------------------------------------------------------------------

void Client::ClientProcessMsgKickPlayer(Message* msg) {
    int seat = -1;
    if (!MSG_ReadSeatInt(*msg, seat) || seat != miSlotID || miSlotID < 0)
        return;
    if (_client_socket) {
        _client_socket->Shutdown(SHUT_RD);
        delete _client_socket;
        _client_socket = nullptr;
    }
    CloseClientNet();
    // A guest still in the room goes back to browsing rooms.
    CGame* game = gp_GameApp;
    if (!Server::GetServerInstance() && game && game->GetCrtGameState() == CGameState::GameStateMainMenu)
        disconnect();
    GS_ERR("be kicked");
}

void Client::ClientProcessMsgLeaveGame(Message* msg) {
    tLeaveMsg v;
    if (!mpMatch || !MSG_ReadLeave(*msg, v))
        return;
    miClientCardID = v.n;
    if (mpMatch->miLeaveAnimCtrl <= kLeaveKeptFrames) {
        memset(mpMatch->mcLeaveName, 0, sizeof(mpMatch->mcLeaveName));
        snprintf(mpMatch->mcLeaveName, sizeof(mpMatch->mcLeaveName), "%s", v.name);
        mpMatch->miLeaveAnimCtrl = kLeaveShownFrames;
    }
    if (InLanRoom() && (HumanSeats() <= 1 || !mbHaveBindPlayer))
        CloseClientNet();
}
