// LAN play: the turn limit of the remote seats. A match screen counts its
// player's turn down and, when it runs out, makes the time-out move for the
// player; a device that never moves would hold the table for ever, so the
// server counts every remote human seat's turn as well, a little longer than
// the screens do, and then makes the same time-out move for it. The seat
// stays its player's, as after the screen's own time-out: a slow player is
// not a lost one. The move is the screen's: a skipped seat passes; a penalty
// owed is stacked with a draw two where the rule allows, else taken; else
// the first card that follows by colour (action cards first) or by type,
// never a wild; else one card is drawn and the turn passed. A time-out move
// the rules refuse leaves the seat to the computer, so the table never waits.
#include "CCard.h"
#include "CCardList.h"
#include "CPlayer.h"
#include "GameMessages.h"
#include "NetLog.h"
#include "Server.h"

// A pause holds the count; a new turn or any accepted move restarts it.
void Server::UpdateTurnLimit() {
    if (!IsLanMode() || meServerState != eServerPlay || mbGameOver || !mpMatch)
        return;
    if (miServerTurn != miTurnClockSeat || miServerCardID != miTurnClockNumber) {
        miTurnClockSeat = miServerTurn;
        miTurnClockNumber = miServerCardID;
        miTurnFrames = 0;
        return;
    }
    if (!IsRemoteHumanSeat(miServerTurn) || ++miTurnFrames < REMOTE_TURN_FRAMES)
        return;
    miTurnFrames = 0;
    TimeOutMove(miServerTurn);
}

bool Server::IsRemoteHumanSeat(int seat) const {
    return seat >= 0 && seat < SLOT_COUNT && _player_slot[seat]._player_type == CPlayer::eHumanPlayer &&
           !_player_slot[seat].mbIsServer;
}

void Server::TimeOutMove(int seat) {
    GS_ERR("Server: seat %d let its turn run out", seat);
    int n = miServerCardID;
    Message move(true);
    bool drew = BuildTimeOutMove(seat, move);
    ActFor(seat, move);
    // Drawn under the draw-and-keep rule, a card that follows keeps the turn.
    if (drew && miServerCardID != n && miServerTurn == seat) {
        Message pass(true);
        MSG_BuildPassTurn(pass, {miServerCardID, seat});
        ActFor(seat, pass);
    }
    if (miServerCardID == n && miServerTurn == seat) {
        GS_ERR("Server: the time-out move of seat %d was refused", seat);
        SeatLost(seat);
    }
}

// The move into m; true when it is an ordinary draw.
bool Server::BuildTimeOutMove(int seat, Message& m) {
    int n = miServerCardID;
    CCardList* hand = GetCardListOfSlot(seat);
    if (mbPlayedSkip || !hand) {
        MSG_BuildPassTurn(m, {n, seat});
        return false;
    }
    int at = -1;
    if (serverPunishNum > 0) {
        bool stack = mbPlayedDrawTwo && mbGameRules[eAccumulateTwo] && TimeOutDrawTwo(hand, at);
        if (stack)
            MSG_BuildPlayCard(m, {n, seat, at, CCard::eTypeDrawTwo, hand->CardAt(at)->miColor, 0, -1});
        else
            MSG_BuildDrawRequest(m, {n, seat, serverPunishNum,
                                     mbPlayedDrawFour ? eReasonPlayerRequestDrawFour : eReasonPlayerRequestDrawTwo});
        return false;
    }
    at = TimeOutCard(hand);
    if (at >= 0) {
        const CCard* c = hand->CardAt(at);
        int target = c->miType == 7 && mbGameRules[ePlay7Card] ? ServerGetNextTurn(seat) : -1;
        MSG_BuildPlayCard(m, {n, seat, at, c->miType, c->miColor, 0, target});
        return false;
    }
    if (seat == miKeptDrawSeat) {
        MSG_BuildPassTurn(m, {n, seat});
        return false;
    }
    MSG_BuildDrawRequest(m, {n, seat, 1, eReasonPlayerRequestDraw});
    return true;
}

// A draw two to stack on the one owed, of the colour in play first.
bool Server::TimeOutDrawTwo(CCardList* hand, int& at) const {
    const int colours[5] = {miServerCardColor, CCard::eColorBlue, CCard::eColorGreen, CCard::eColorRed,
                            CCard::eColorYellow};
    for (int c : colours)
        if (hand->Search(CCard::eTypeDrawTwo, c, at))
            return true;
    return false;
}

// The screen's choice: by colour, the highest type first, then by type; -1
// on a wild or when nothing follows.
int Server::TimeOutCard(CCardList* hand) const {
    int pileType = 0, pileColor = 0, at = -1;
    PileInPlay(pileType, pileColor);
    if (CCard::IsWildType(pileType))
        return -1;
    for (int type = CCard::eTypeDrawTwo; type >= 0; type--)
        if (hand->Search(type, pileColor, at))
            return at;
    for (int color = CCard::eColorBlue; color <= CCard::eColorYellow; color++)
        if (hand->Search(pileType, color, at))
            return at;
    return -1;
}

// The body as if the seat's own connection had sent it.
void Server::ActFor(int seat, Message& m) {
    m.setReceived(m.length());
    clientID = seat;
    ServerProcessMsg(&m);
}
