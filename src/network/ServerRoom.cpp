// The rules server's room: seats, names and rules, the start, the binding of
// the seats to the match screen's players and the deal.
#include <cassert>
#include <cstdio>
#include <cstring>

#include "CCard.h"
#include "CCardList.h"
#include "CCardManager.h"
#include "CGameProfile.h"
#include "CGameStateMatch.h"
#include "CPlayer.h"
#include "CRandom.h"
#include "GameMessages.h"
#include "NetLog.h"
#include "RoomSeats.h"
#include "Server.h"
#include "Utf8Text.h"
#include "cString.h"

namespace {
const int kComputerNames = 30;  // texts 306..335
const int kFirstComputerName = 306;
const int kFirstSeatName = 375;  // one-device seats: 375 + seat
const int kComputerIcons = 13;
const int kShownNameLength = 5;
const int kDealCards = 7;

// The range is a divisor and must not be zero.
int Cosmetic(int range) { return CRandom::Rand(CRandom::eStreamCosmetic) % range; }

// n different numbers in 0..range-1, each drawn again while it repeats one before.
void DrawDistinct(int* out, int n, int range) {
    // This ends only while n is no greater than range. Four out of 13 icons leave at least ten
    // free values for the last draw.
    for (int k = 0; k < n; k++) {
        bool again = true;
        while (again) {
            out[k] = Cosmetic(range);
            again = false;
            for (int j = 0; j < k; j++)
                again = again || out[j] == out[k];
        }
    }
}

// The opponents kept in the user record for one mode.
struct tOpponentFields {
    // Pointers into the user record itself, so a write through them changes the profile. Entry k
    // belongs to seat k + 1. A null score or userScore means that the mode keeps none.
    int *id[3], *color[3], *score[3];
    int* userScore;
    char* name[3];
};

// Gives false for a mode that keeps no opponents and leaves f unset, so f may be read only after
// true.
bool FieldsForMode(CGame::EGameMode mode, sUserProfile& u, tOpponentFields& f) {
    if (mode == CGame::eQuickPlay)
        f = {{&u.OppQuickIconID1, &u.OppQuickIconID2, &u.OppQuickIconID3},
             {&u.OppQuickIconColor1, &u.OppQuickIconColor2, &u.OppQuickIconColor3},
             {&u.OppQuickIconScore1, &u.OppQuickIconScore2, &u.OppQuickIconScore3},
             &u.QuickUserScore,
             {u.OpponentQuickName1, u.OpponentQuickName2, u.OpponentQuickName3}};
    else if (mode == CGame::eMatchMode)
        f = {{&u.OppIconID1, &u.OppIconID2, &u.OppIconID3},
             {&u.OppIconColor1, &u.OppIconColor2, &u.OppIconColor3},
             {nullptr, nullptr, nullptr},
             nullptr,
             {u.OpponentName1, u.OpponentName2, u.OpponentName3}};
    else if (mode == CGame::eCustomMode)
        f = {{&u.OppCustomIconID1, &u.OppCustomIconID2, &u.OppCustomIconID3},
             {&u.OppCustomIconColor1, &u.OppCustomIconColor2, &u.OppCustomIconColor3},
             {&u.OppCustomIconScore1, &u.OppCustomIconScore2, &u.OppCustomIconScore3},
             nullptr,
             {u.OpponentCustomName1, u.OpponentCustomName2, u.OpponentCustomName3}};
    else
        return false;
    return true;
}

// The career keeps no scores: its test covers the ids and colours alone.
bool AllZero(const tOpponentFields& f) {
    // All zero means that no opponents were stored yet. A stored set cannot look like that: its
    // three icons were drawn different from each other, so at most one of them is 0.
    for (int k = 0; k < 3; k++)
        if (*f.id[k] || *f.color[k] || (f.score[k] && *f.score[k]))
            return false;
    return true;
}
}  // namespace

// ---- Room info 2101 -------------------------------------------------------------------

void Server::ServerProcessMsgRoomInfo(Message* msg) {
    // clientID is the seat the message came from and indexes the seats below.
    if (clientID < 0 || clientID >= SLOT_COUNT)
        return;
    tRoomInfoMsg info;
    if (!MSG_ReadRoomInfo(*msg, info))
        return;
    PLAYER_SLOT& sender = _player_slot[clientID];
    sender._player_state_ready = info.ready;
    // Names longer than five characters are kept as their first five and a point.
    UTF8_Shorten(info.name, sizeof(info.name), kShownNameLength, true, sender._player_name,
                 sizeof(sender._player_name));
    sender._player_icon = info.icon;
    // Rules count only when they come from the host; another seat's are read with its message but
    // dropped.
    if (clientID == roomHost)
        SetRoomRules(info.rules);
    // New looks are drawn for every room message. KeepOpponents then puts the stored ones back in
    // the modes that keep them, so the opponents do not change from one message to the next.
    int names[4], icons[4];
    DrawComputerLooks(names, icons);
    char nameText[4][32];
    KeepOpponents(names, icons, nameText);
    for (int k = 0; k < SLOT_COUNT; k++) {
        PLAYER_SLOT& s = _player_slot[k];
        if (s._player_type == CPlayer::eNPCPlayer) {
            bool localMode = meGameMode == CGame::eQuickPlay || meGameMode == CGame::eMatchMode ||
                             meGameMode == CGame::eCustomMode;
            // In the three local modes the icon follows icons[k], which may be a stored one. In
            // other modes a computer seat keeps the icon it has, and only -1 is replaced.
            if (s._player_icon == -1 || localMode)
                s._player_icon = icons[k];
            snprintf(s._player_name, sizeof(s._player_name), "%s", nameText[k]);
        }
        // Here the seats are named by number, over any name set above: seat 2 gets text 375 + 2 =
        // 377. Seat 0 keeps the icon its sender chose.
        if (meGameMode == CGame::eMultiPlayerMode) {
            if (k != 0)
                s._player_icon = icons[k];
            if (CGameState::m_textString)
                snprintf(s._player_name, sizeof(s._player_name), "%s",
                         CGameState::m_textString->GetString(kFirstSeatName + k));
        }
    }
    SendRoomInfo();
}

// Five switches set seven rules: the first covers both stacking rules, the second both the 0 and
// the 7 card. SendRoomInfo reports one rule of each pair, so the pairs must be set together.
void Server::SetRoomRules(const bool rules[5]) {
    mbGameRules[eAccumulateTwo] = mbGameRules[eAccumulateFour] = rules[0];
    mbGameRules[ePlay0Card] = mbGameRules[ePlay7Card] = rules[1];
    mbGameRules[eJumpIn] = rules[2];
    mbGameRules[eDrawType] = rules[3];
    mbGameRules[eKeepWildCard] = rules[4];
}

// Drawing all four seats in one go is what keeps two computer seats from getting the same name or
// icon.
void Server::DrawComputerLooks(int names[4], int icons[4]) {
    DrawDistinct(names, 4, kComputerNames);
    DrawDistinct(icons, 4, kComputerIcons);
}

// The computer opponents of the last quick, career or custom match come back
// in the next one; a first match stores the new ones.
void Server::KeepOpponents(const int names[4], int icons[4], char nameText[4][32]) {
    cString* pack = CGameState::m_textString;
    for (int k = 0; k < 4; k++)
        snprintf(nameText[k], 32, "%s", pack ? pack->GetString(kFirstComputerName + names[k]) : "");
    // Without a user, or in a mode that keeps no opponents, the fresh draws stand as they are.
    sUserProfile* u = gp_GameApp ? gp_GameApp->CurrentUser() : nullptr;
    tOpponentFields f;
    if (!u || !FieldsForMode(meGameMode, *u, f))
        return;
    // First match of this mode: seats 1 to 3 are written to the record, and the drawn looks are
    // used unchanged. Colours follow on from the user's own: with IconColor 2 the opponents get 3,
    // 0 and 1, so all four differ.
    if (AllZero(f)) {
        for (int k = 0; k < 3; k++) {
            *f.id[k] = icons[k + 1];
            *f.color[k] = (u->IconColor + k + 1) % 4;
            if (f.score[k] && meGameMode == CGame::eQuickPlay)
                *f.score[k] = 0;
            snprintf(f.name[k], 33, "%s", nameText[k + 1]);
        }
        // AllZero does not look at the user's score, so it is cleared here together with the new
        // opponents.
        if (f.userScore)
            *f.userScore = 0;
        return;
    }
    // Stored icons and names replace the drawn ones for seats 1 to 3; entry 0 keeps its draw.
    for (int k = 0; k < 3; k++) {
        icons[k + 1] = *f.id[k];
        snprintf(nameText[k + 1], 32, "%s", f.name[k]);
    }
}

void Server::SendRoomInfo() {
    tRoomSeatsMsg room = {};
    for (int k = 0; k < SLOT_COUNT; k++)
        FillRoomSeat(room.seats[k], _player_slot[k]);
    // The same order as the switches in SetRoomRules, with eAccumulateTwo and ePlay0Card each
    // speaking for its pair.
    const int order[MSG_RULES] = {eAccumulateTwo, ePlay0Card, eJumpIn, eDrawType, eKeepWildCard};
    for (int i = 0; i < MSG_RULES; i++)
        room.rules[i] = mbGameRules[order[i]];
    Message m(true);
    MSG_BuildRoomSeats(m, room);
    sendmsg(m, -1);
}

// ---- Seat type 2111 and start 2103 ------------------------------------------------

void Server::ServerProcessMsgPlayerType(Message* msg) {
    tSeatTypeMsg v;
    // Only the host may change a seat; for another sender the message is not even read.
    if (clientID != roomHost || !MSG_ReadSeatType(*msg, v))
        return;
    // Seat 0 cannot be changed. The type test relies on eHumanPlayer being the lowest and
    // eNonePlayer the highest of the allowed values.
    if (v.seat < 1 || v.seat >= SLOT_COUNT || v.type < CPlayer::eHumanPlayer || v.type > CPlayer::eNonePlayer)
        return;
    PLAYER_SLOT& s = _player_slot[v.seat];
    s._player_type = v.type;
    // Only human seats are read: a connection left on another seat would
    // stay open and unread for the whole match.
    if (v.type != CPlayer::eHumanPlayer)
        ReleaseConnection(v.seat);
    // An emptied seat drops to -1, which frees its icon for the others and makes
    // RedrawComputerIcon draw a new one if the seat goes back to the computer.
    if (v.type == CPlayer::eNPCPlayer)
        s._player_icon = RedrawComputerIcon(v.seat);
    else if (v.type == CPlayer::eNonePlayer)
        s._player_icon = -1;
    Message m(true);
    MSG_BuildSeatTypeIcon(m, {v.seat, s._player_type, s._player_icon});
    sendmsg(m, -1);
}

// A computer seat keeps its icon unless it has none or shares it with another seat.
int Server::RedrawComputerIcon(int seat) {
    int icon = _player_slot[seat]._player_icon;
    // Having no icon counts as taken, so one loop handles both reasons to draw. If seats 0 to 2
    // hold 4, 7 and 4, seat 2 draws until it gets neither 4 nor 7.
    auto taken = [&](int candidate) {
        if (candidate == -1)
            return true;
        for (int k = 0; k < SLOT_COUNT; k++)
            if (k != seat && _player_slot[k]._player_icon == candidate)
                return true;
        return false;
    };
    // The loop can end because the three other seats block at most 3 of the 13 icons.
    while (taken(icon))
        icon = Cosmetic(kComputerIcons);
    return icon;
}

void Server::ServerProcessMsgStartGame(Message*) {
    // The range test matters although the ids match: both could be -1, and roomHost is an index
    // below.
    if (clientID != roomHost || roomHost < 0 || roomHost >= SLOT_COUNT)
        return;
    int dealt = 0;
    // Every human seat but the host's must have reported ready; the host's request itself stands
    // for its readiness.
    for (int k = 0; k < SLOT_COUNT; k++) {
        const PLAYER_SLOT& s = _player_slot[k];
        if (s._player_type == CPlayer::eHumanPlayer && k != roomHost && !s._player_state_ready)
            return;
        dealt += s.IsDealt() ? 1 : 0;
    }
    // A match needs at least two seats that receive cards.
    if (dealt < 2)
        return;
    _player_slot[roomHost]._player_state_ready = true;
    // No cards are dealt yet. The server waits in this state until ServerProcessMsgLoadResReady
    // has heard from the human seats.
    meServerState = eServerLoadRes;
    Message m(true);
    MSG_Begin(m, eSMsgStartGame);
    sendmsg(m, -1);
}

// ---- Loaded 2109, binding and deal -------------------------------------------------

void Server::ServerProcessMsgLoadResReady(Message*) {
    if (clientID < 0 || clientID >= SLOT_COUNT)
        return;
    _player_slot[clientID]._player_res_ready = true;
    // Only human seats are waited for. The report that completes them goes on to bind, deal and
    // start play.
    for (const PLAYER_SLOT& s : _player_slot)
        if (s._player_type == CPlayer::eHumanPlayer && !s._player_res_ready)
            return;
    if (!mpMatch) {
        // Nothing to bind the seats to: wait for the match screen's next ready message.
        GS_ERR("Server: seats ready without a match screen");
        return;
    }
    // Binding comes first because DealSeat finds each hand through the seat's bound player;
    // unbound seats would get no list to deal into.
    BindPlayers();
    InitCards();
    meServerState = eServerPlay;
}

void Server::BindPlayers() {
    // Old bindings go first, so none survives when there is no match screen to bind to.
    for (PLAYER_SLOT& s : _player_slot)
        s.mpBindPlayer = nullptr;
    int dealt[SLOT_COUNT], empty[SLOT_COUNT], nDealt = 0, nEmpty = 0;
    for (int k = 0; k < SLOT_COUNT; k++) {
        if (_player_slot[k].IsDealt())
            dealt[nDealt++] = k;
        else
            empty[nEmpty++] = k;
    }
    if (!mpMatch)
        return;
    tBindMsg bind = {4, {}, {}};
    int order[SLOT_COUNT], location[SLOT_COUNT];
    // Seat k sits at location k unless a case below rearranges the table, which happens only in
    // eMultiPlayerMode.
    for (int k = 0; k < SLOT_COUNT; k++)
        order[k] = location[k] = k;
    // Three players take locations 0, 2 and 3, and the empty seat gets 1. With seat 2 empty, seat
    // 1 moves to location 2, seat 3 stays at 3 and seat 2 goes to 1.
    if (meGameMode == CGame::eMultiPlayerMode && nDealt == 3) {
        const int seats[4] = {dealt[0], dealt[1], dealt[2], empty[0]}, locs[4] = {0, 2, 3, 1};
        memcpy(order, seats, sizeof(order));
        memcpy(location, locs, sizeof(location));
    } else if (meGameMode == CGame::eMultiPlayerMode && nDealt == 2) {
        // Two players sit two locations apart. With seats 0 and 3 dealt, seat 3 goes to location
        // 2, and the empty seats 1 and 2 fill locations 1 and 3.
        const int seats[4] = {dealt[0], dealt[1], empty[0], empty[1]}, locs[4] = {0, 2, 1, 3};
        memcpy(order, seats, sizeof(order));
        memcpy(location, locs, sizeof(location));
    } else if (meGameMode == CGame::eMultiPlayerMode) {
        // Relies on four dealt seats, since only the first nDealt entries of dealt are filled.
        memcpy(order, dealt, sizeof(order));
    }
    // Empty seats are bound as well; SaveServer refuses to write a record while any seat has no
    // player.
    for (int i = 0; i < SLOT_COUNT; i++) {
        _player_slot[order[i]].mpBindPlayer = mpMatch->mpPlayerList[location[i]];
        bind.seat[i] = order[i];
        bind.location[i] = location[i];
    }
    Message m(true);
    MSG_BuildBind(m, bind);
    sendmsg(m, -1);
}

// Hands are dealt whole, seat after seat, and the first discard comes after them. The one message
// carries all hands, the discard and the first turn, so it must be built after the last card has
// left the pile.
void Server::InitCards() {
    CARD_SetPilePose(0);
    RenewPauseAllowances();
    mpServerCardManager->Initialize();
    tDealMsg deal = {};
    for (int seat = 0; seat < SLOT_COUNT; seat++)
        DealSeat(seat, deal.hands[seat]);
    deal.firstTurn = 0;
    SetServerTurn(0);
    tMsgCard& pile = deal.pile;
    pile.type = pile.color = -1;
    pile.pos = mpServerCardManager->DealCardFirst(mpServerCardManager->mpDiscardPile, &pile.type, &pile.color);
    Message m(true);
    MSG_BuildDeal(m, deal);
    sendmsg(m, -1);
}

void Server::DealSeat(int seat, tDealMsg::Hand& hand) {
    hand.seat = seat;
    hand.count = 0;
    // A seat out of play still has its entry, with no cards, so that the entry's index stays equal
    // to the seat.
    if (!_player_slot[seat].IsDealt())
        return;
    miPlayerNum++;
    hand.count = kDealCards;
    CCardList* list = GetCardListOfSlot(seat);
    for (int i = 0; i < kDealCards; i++) {
        tMsgCard& c = hand.cards[i];
        // DealCards fills both through the pointers. Without a list they stay -1, and the assert
        // stops a debug build.
        c.type = c.color = -1;
        c.pos = list ? mpServerCardManager->DealCards(list, &c.type, &c.color, -1, -1) : -1;
        assert(-1 != c.type && -1 != c.color && "-1 != type && -1 != color");
    }
}

// ---- Turns and the action number ----------------------------------------------------

void Server::SetServerTurn(int turn) {
    // Recorded even when the turn stays with the same seat; both values then name that seat.
    miLastServerTurn = miServerTurn;
    int old = miServerTurn;
    miServerTurn = turn;
    Server* s = pServer;
    if (s)
        s->RefreshAItime(-1);  // every computer seat waits for the new turn's animations
    // A turn that stays with its seat leaves the one-card call alone.
    if (!s || turn < 0 || turn >= SLOT_COUNT || turn == old)
        return;
    CPlayer* p = s->_player_slot[turn].mpBindPlayer;
    // A call holds only for a hand of one card: a seat that comes to its turn with two or more has
    // to call again.
    if (p && p->mpCardList && p->mpCardList->GetLength() > 1)
        p->mbHaveCallZAX = false;
}

// Three steps forward are one step back on a table of four, without a negative remainder: against
// the clock, seat 0 gives (0 + 3) % 4 = 3.
int Server::ServerGetNextTurn(int InitTurn) {
    return StepToDealtSeat(InitTurn, meServerDirection == eClockwise ? 1 : 3);
}

int Server::ServerGetPrevTurn(int InitTurn) {
    return StepToDealtSeat(InitTurn, meServerDirection == eClockwise ? 3 : 1);
}

// The first dealt seat step seats on at a time from InitTurn (-1: the seat on
// turn); with none dealt, the seat the walk ends on.
int Server::StepToDealtSeat(int InitTurn, int step) const {
    int seat = InitTurn == -1 ? miServerTurn : InitTurn;
    // The starting seat is tested last, so a lone dealt seat finds itself. With seats 0 and 2
    // dealt, a walk from 0 by 1 passes 1 and stops at 2. With none dealt, four steps lead back to
    // the start.
    for (int i = 0; i < SLOT_COUNT; i++) {
        seat = (seat + step) % SLOT_COUNT;
        if (_player_slot[seat].IsDealt())
            return seat;
    }
    return seat;
}

// The turn limit reads this number: a change restarts the count, and TimeOutMove takes an
// unchanged number with an unchanged turn as a refused move. An accepted move therefore has to
// alter one of them.
void Server::AddServerCardID() {
    miServerCardID++;
    printf("\n\n card id ++");
}

void Server::SubServerCardID() {
    miServerCardID--;
    printf("\n\n card id --");
}

// Hands are stored by location, not by seat, so the way goes through the bound player: a seat 1
// bound to location 2 uses hand 2. A bad or unbound seat gives null, which callers must test.
CCardList* Server::GetCardListOfSlot(int slotID) {
    CPlayer* p = slotID >= 0 && slotID < SLOT_COUNT ? _player_slot[slotID].mpBindPlayer : nullptr;
    if (!p || p->mePlayerLocation < eSouth || p->mePlayerLocation >= eLocationCount) {
        printf("\n[ERROR] GetCardListOfSlot NULL");
        return nullptr;
    }
    return mpServerCardManager->mpPlayerCards[p->mePlayerLocation];
}
