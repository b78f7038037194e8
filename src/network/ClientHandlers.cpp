// The client's handlers of the server's room and deal messages: the seat
// table, the room's rules, the binding of seats to the match screen's players
// and the deal onto the device's own table. Every message is read whole and
// checked before anything changes; a malformed one is dropped.
#include <cstdio>
#include <cstring>

#include "ASprite.h"
#include "CCard.h"
#include "CCardList.h"
#include "CCardManager.h"
#include "CGame.h"
#include "CGameStateMatch.h"
#include "CPlayer.h"
#include "Client.h"
#include "GameMessages.h"
#include "NetLog.h"
#include "RoomSeats.h"

namespace {
const int kTurnSeconds = 25;
const int kTimerSprite = 17;
const int kFirstCardDelay = 64;
const int kPileScale = 39321;  // 0.6

bool ValidSeat(int seat) { return seat >= 0 && seat < Client::SLOT_COUNT; }
bool IsListed(int type) { return type == CPlayer::eHumanPlayer || type == CPlayer::eNPCPlayer; }
}  // namespace

// ---- Dispatch ------------------------------------------------------------------------------

void Client::ClientProcessMsg(Message* msg) {
    if (_client_socket)
        _client_socket->timeout_ = NET_CurrentFrame();
    if (!msg)
        return;
    int code = MSG_ReadCode(*msg);
    // The other slots only hold their seats' connections.
    if (miClientID != 0)
        return;
    if (code == eSMsgPlayerType && _join_state == JS_RECOVER_GAME)
        _join_state = JS_JOINED_GAME;
    if (_join_state == JS_NO_NET) {
        GS_ERR("No net , recive msg, return.");
        return;
    }
    if (code != eSMsgKeepAlive)
        CPlayer::mbCantUpdatePos = false;
    switch (code) {
    case eSMsgSendCards:
        ClientProcessMsgSendCards(msg);
        mbClientInGame = true;
        break;
    case eSMsgPlayerInfo: ClientProcessMsgPlayerInfo(msg); break;
    case eSMsgDisconnect: ClientProcessMsgDisconnect(msg); break;
    case eSMsgSetSlot: ClientProcessMsgSetSlot(msg); break;
    case eSMsgSetServer: ClientProcessMsgSetSever(msg); break;
    case eSMsgStartGame: ClientProcessMsgStartGame(msg); break;
    case eSMsgPlayerType: ClientProcessMsgPlayerType(msg); break;
    case eSMsgBindPlayer: ClientProcessMsgBindPlayer(msg); break;
    default:
        // The moves of a running hand; keep-alives and unknown codes are dropped there.
        ClientProcessMoveMsg(code, msg);
        break;
    }
}

// ---- Room --------------------------------------------------------------------------------

void Client::ClientProcessMsgPlayerInfo(Message* msg) {
    tRoomSeatsMsg room;
    if (!MSG_ReadRoomSeats(*msg, room))
        return;
    for (const tRoomSeatsMsg::Seat& in : room.seats)
        if (in.type < 0 || in.type >= CPlayer::ePlayerTypeCount)
            return;
    for (int seat = 0; seat < SLOT_COUNT; seat++) {
        ApplyRoomSeat(player_Info[seat], room.seats[seat]);
        printf("\nplayer %d get info ip 0x%x", seat, room.seats[seat].addr);
    }
    CGame* game = gp_GameApp;
    if (!game)
        return;
    memcpy(game->roomRules, room.rules, sizeof(room.rules));
    if (InLanRoom())
        memcpy(game->wifiRules, room.rules, sizeof(room.rules));
    else if (GameMode() == CGame::eMultiPlayer_Online)
        memcpy(game->onlineRules, room.rules, sizeof(room.rules));
    // The custom settings rows store a switch as 0 when it is on.
    game->miRule[4] = !room.rules[3];
    game->miRule[5] = !room.rules[4];
}

void Client::ClientProcessMsgDisconnect(Message* msg) {
    tSeatTypeMsg v;
    if (MSG_ReadSeatType(*msg, v) && ValidSeat(v.seat) && v.type >= 0 && v.type < CPlayer::ePlayerTypeCount)
        player_Info[v.seat].playerType = v.type;
}

void Client::ClientProcessMsgSetSlot(Message* msg) {
    int seat;
    if (!MSG_ReadSeatInt(*msg, seat) || !ValidSeat(seat))
        return;
    GS_ERR("get slot id %d", seat);
    SetSlotID(seat);
}

void Client::ClientProcessMsgSetSever(Message* msg) {
    int seat;
    if (MSG_ReadSeatInt(*msg, seat) && ValidSeat(seat))
        serverID = seat;
}

void Client::ClientProcessMsgStartGame(Message*) { mbGameStart = true; }

void Client::ClientProcessMsgPlayerType(Message* msg) {
    tSeatTypeIconMsg v;
    if (!MSG_ReadSeatTypeIcon(*msg, v) || !ValidSeat(v.seat) || v.type < 0 || v.type >= CPlayer::ePlayerTypeCount)
        return;
    PlayerInfo& p = player_Info[v.seat];
    p.playerType = v.type;
    p.playerIcon = v.icon;
    if (p.mpBindPlayer)
        p.mpBindPlayer->mePlayerType = (CPlayer::EPlayerType)v.type;
}

void Client::ClientProcessMsgBindPlayer(Message* msg) {
    tBindMsg bind;
    if (!mpMatch || !MSG_ReadBind(*msg, bind))
        return;
    for (int i = 0; i < SLOT_COUNT; i++)
        if (!ValidSeat(bind.seat[i]) || !ValidSeat(bind.location[i]))
            return;
    clearBindPlayer();
    for (int i = 0; i < SLOT_COUNT; i++) {
        PlayerInfo& p = player_Info[bind.seat[i]];
        p.mpBindPlayer = mpMatch->mpPlayerList[bind.location[i]];
        miBindSlotID[i] = bind.seat[i];
        miBindPlayerID[i] = bind.location[i];
        if (GameMode() == CGame::eMultiPlayer_Online && p.mpBindPlayer)
            p.mpBindPlayer->mePlayerType = (CPlayer::EPlayerType)p.playerType;
    }
    mbHaveBindPlayer = true;
}

// ---- Turn change -------------------------------------------------------------------------

CPlayer* Client::SeatPlayer(int seat) const { return ValidSeat(seat) ? player_Info[seat].mpBindPlayer : nullptr; }

void Client::ChangeTurn(int curTurn) {
    CPlayer* onTurn = SeatPlayer(curTurn);
    if (!mpMatch || !onTurn)
        return;
    mpMatch->miPlayCardTimer = kTurnSeconds;
    // The seat chooses afresh below, and that choice goes out: also when a
    // server rebuilt after a lost host names the seat that had sent its card
    // to the lost one.
    mpMatch->mbCanSendPlayCard = true;
    if (ASprite* timer = ASprite::gSprite[kTimerSprite])
        timer->SetCurrentAnimation(0, false);
    mpMatch->meCrtTurn = onTurn->mePlayerLocation;
    miServerTurnBakInClient = curTurn;
    printf("\nclient: turn to %d", (int)onTurn->mePlayerLocation);
    if (onTurn->mpCardList && onTurn->mpCardList->GetLength() > 1)
        onTurn->mbHaveCallZAX = false;
    for (int seat = 0; seat < SLOT_COUNT; seat++) {
        CPlayer* p = SeatPlayer(seat);
        if (!p)
            continue;
        if (seat == curTurn) {
            // A choice not yet sent (or sent under an action number the server
            // has left behind) is void: the seat chooses afresh. Its mark of
            // having played is from its last turn: the turn may come back
            // within one frame, before the screen clears marks off turn.
            p->miChooseToPlay = -1;
            p->mbDecide = false;
            p->mbIsPlayed = false;
            p->SetTurn(true, 0);
            p->miInterfaceSelect = 1;
        } else {
            p->SetTurn(false, 0);
        }
        p->mbHaveAvoidForcePlay = p->mbHaveZAXWhenGet2 = false;
    }
}

// ---- Deal 1201 ---------------------------------------------------------------------------

// A deal names every seat once, deals only to seats with a player, and starts
// with a seat that plays.
bool Client::DealIsValid(const tDealMsg& deal) const {
    bool seen[SLOT_COUNT] = {};
    for (const tDealMsg::Hand& h : deal.hands) {
        if (!ValidSeat(h.seat) || seen[h.seat] || (h.count > 0 && !SeatPlayer(h.seat)))
            return false;
        seen[h.seat] = true;
    }
    return ValidSeat(deal.firstTurn) && SeatPlayer(deal.firstTurn);
}

void Client::ClientProcessMsgSendCards(Message* msg) {
    tDealMsg deal;
    if (!mpMatch || !mpMatch->mpCardManager || !MSG_ReadDeal(*msg, deal) || !DealIsValid(deal))
        return;
    CPlayer::mbCantUpdatePos = false;
    int listed[SLOT_COUNT], count = 0, humans = 0, firstHuman = -1;
    for (int seat = 0; seat < SLOT_COUNT; seat++) {
        const PlayerInfo& info = player_Info[seat];
        if (CPlayer* p = info.mpBindPlayer)
            p->mePlayerType = (CPlayer::EPlayerType)info.playerType;
        if (!IsListed(info.playerType))
            continue;
        listed[count++] = seat;
        if (info.playerType == CPlayer::eHumanPlayer && humans++ == 0)
            firstHuman = seat;
    }
    SetDisplayPositions(humans, firstHuman, listed, count);
    ForgetServerPending();
    mpMatch->meMatchMode = count == 2   ? CGameStateMatch::eTWO_PLAYER
                           : count == 3 ? CGameStateMatch::eTHIRD_PLAYER
                                        : CGameStateMatch::eFOUR_PLAYER;
    for (CCardListNode* n = mpMatch->mpCardManager->mpDrawPile->GetLeftHead(); n; n = n->right)
        n->data->ForceMove(PILE_X, PILE_Y, PILE_ZANGLE, PILE_XANGLE, kPileScale, CCard::FIXED_ONE, CCard::FIXED_ONE);
    for (int hand = 0; hand < SLOT_COUNT; hand++)
        DealHand(deal, hand);
    ChangeTurn(deal.firstTurn);
    TurnUpFirstCard(deal.pile);
    mpMatch->mbCanDealCards = true;
    mpMatch->mbPaintWifiWaiting = false;
    miClientCardID = 0;
}

// The own seat sits at the bottom and the others follow in seat order; with a
// single human that human's seat does, and on a shared device the listed
// seats take the places opposite and beside the first.
void Client::SetDisplayPositions(int humans, int firstHuman, const int* listed, int count) {
    int own = miSlotID >= 0 ? miSlotID : 0;
    for (int b = 0; b < SLOT_COUNT; b++) {
        if (CPlayer* p = SeatPlayer((own + b) % SLOT_COUNT))
            p->meDisplayLocation = (EPlayerLocation)b;
        if (CPlayer* p = SeatPlayer(b)) {
            p->mtICON.IconID = player_Info[b].playerIcon;
            snprintf(p->msName, sizeof(p->msName), "%s", player_Info[b].playerName);
        }
    }
    if (humans == 1)
        for (int a = 0; a < SLOT_COUNT; a++)
            if (CPlayer* p = SeatPlayer((firstHuman + a) % SLOT_COUNT))
                p->meDisplayLocation = (EPlayerLocation)a;
    if (GameMode() == CGame::eMultiPlayerMode && (count == 2 || count == 3)) {
        const EPlayerLocation places[3] = {eSouth, eNorth, eEast};
        for (int i = 0; i < count; i++)
            if (CPlayer* p = SeatPlayer(listed[i]))
                p->meDisplayLocation = places[i];
    }
}

void Client::DealHand(const tDealMsg& deal, int hand) {
    const tDealMsg::Hand& h = deal.hands[hand];
    CPlayer* p = SeatPlayer(h.seat);
    if (!p)
        return;
    CCardManager* cm = mpMatch->mpCardManager;
    for (int i = 0; i < h.count; i++) {
        const tMsgCard& c = h.cards[i];
        if (!cm->mpDrawPile->CheckCard(c.pos, c.type, c.color))
            GS_ERR("card check wrong.");
        cm->DealCardsMove(p->mpCardList, c.pos, 2 * (4 * i + p->meDisplayLocation), true);
    }
    p->UpdatePlayerCardsCoord();
}

void Client::TurnUpFirstCard(const tMsgCard& pile) {
    CGameStateMatch::miCurrentType = pile.type;
    CGameStateMatch::miCurrentColor = pile.color;
    CCardManager* cm = mpMatch->mpCardManager;
    if (!cm->mpDrawPile->CheckCard(pile.pos, pile.type, pile.color))
        GS_ERR("card check wrong.");
    CCard* card = cm->mpDrawPile->CardAt(pile.pos);
    if (!card)
        return;
    card->miDelayTime = kFirstCardDelay;
    card->miBright = 1;
    CCardList::MoveBetweenTwoList(cm->mpDrawPile, pile.pos, cm->mpDiscardPile, cm->mpDiscardPile->GetLength());
}
