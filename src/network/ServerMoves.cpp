// The rules server's moves of a running hand: play, jump-in, draw, the
// challenge of a wild draw four, the one-card call and the catch of a missed
// one, pass, pause and resume. Every message is read whole and checked before
// anything changes; a refused one changes nothing and is answered by nothing.
//
// Messages read from a connection may act only for the sender's own seat
// (every seat a device holds, when several people share this device); the
// computer seats hand their bodies in with clientID set to their seat, so the
// same checks pass for them. A peer's play and draw must besides come from
// the seat on turn and be what its client would offer: the card one its
// lighting shows (the rule CPlayer shares), a penalty stacked only under the
// stacking rule or else taken. The computer seats' moves are the server's
// own and skip those checks.
#include <cstdio>

#include "CCard.h"
#include "CCardList.h"
#include "CCardManager.h"
#include "CGameStateMatch.h"
#include "CPlayer.h"
#include "GameMessages.h"
#include "NetLog.h"
#include "Server.h"

namespace {
// Frames added to every seat's turn countdown, so computer seats wait for the
// animations of what happened.
const int kHandChangeFrames = 40;
const int kReverseFrames = 20;
const int kSkipFrames = 56;
const int kWildFrames = 84;
const int kShownCallFrames = 35;
const int kCatchFrames = 37;
const int kCatchPerCardFrames = 36;
const int kChallengeFrames = 153;
const int kDirectionChangeFrames = 19;
const int kCatchCards = 2;
const int kChallengeFailExtra = 2;

int DrawFrames(int cards) { return 10 * cards + 17; }

// A drawn card that may go on the pile as this device sees it.
bool CanFollow(const tMsgCard& c) {
    return c.type == CGameStateMatch::miCurrentType || c.color == CCard::eColorNone ||
           c.color == CGameStateMatch::miCurrentColor;
}

// The card under a received message: a received message already has its
// length; a body built here has it set before it is read.
void MakeReadable(Message& m) { m.setReceived(m.length()); }
}  // namespace

// ---- Seats --------------------------------------------------------------------------------

bool PLAYER_SLOT::IsDealt() const {
    return _player_type == CPlayer::eHumanPlayer || _player_type == CPlayer::eNPCPlayer;
}

bool Server::IsDealtSeat(int seat) const { return seat >= 0 && seat < SLOT_COUNT && _player_slot[seat].IsDealt(); }

CPlayer* Server::BoundPlayer(int seat) const { return IsDealtSeat(seat) ? _player_slot[seat].mpBindPlayer : nullptr; }

// A seat acts for itself; on a device several people share, every human
// seat's client may carry the messages of the others (the human turn sends
// some of them through client 0).
bool Server::SenderMaySpeakFor(int seat) const {
    if (!IsDealtSeat(seat) || !IsDealtSeat(clientID))
        return false;
    if (seat == clientID)
        return true;
    return meGameMode == CGame::eMultiPlayerMode && _player_slot[seat]._player_type == CPlayer::eHumanPlayer &&
           _player_slot[clientID]._player_type == CPlayer::eHumanPlayer;
}

// Every seat's turn countdown waits for the animation of what happened.
void Server::AddTurnFrames(int frames) { InceaseAItime(-1, 0, frames); }

// The turn countdown of the seat that caused a result, shown as think time.
int Server::ThinkTime(int seat) const { return GetAITime(seat, 0); }

void Server::ReverseDirection() {
    meServerDirection = meServerDirection == eClockwise ? eCounterClockwise : eClockwise;
}

void Server::SwapCardListBetweenSlot(int srcSlot, int desSlot) {
    CPlayer* src = BoundPlayer(srcSlot);
    CPlayer* des = BoundPlayer(desSlot);
    if (!src || !des) {
        printf("\n[ERROR] SwapCardListBetweenSlot NULL");
        return;
    }
    CCardList** hands = mpServerCardManager->mpPlayerCards;
    CCardList* keep = hands[src->mePlayerLocation];
    hands[src->mePlayerLocation] = hands[des->mePlayerLocation];
    hands[des->mePlayerLocation] = keep;
}

void Server::PrintHands() {
    for (CCardList* hand : mpServerCardManager->mpPlayerCards)
        hand->OutputList();
}

// ---- Dispatch ------------------------------------------------------------------------------

bool Server::ProcessMoveMsg(int code, Message* msg) {
    switch (code) {
    case eCMsgPlayCard: ServerProcessMsgPlayCard(msg); return true;
    case eCMsgChallDrawFour: ServerProcessMsgChallDrawfour(msg); return true;
    case eCMsgChallZAX: ServerProcessMsgChallZAX(msg); return true;
    case eCMsgDrawCard: ServerProcessMsgDrawCard(msg); return true;
    case eCMsgCallZAX: ServerProcessMsgCallZAX(msg); return true;
    case eCMsgPassTurn: ServerProcessMsgPassTurn(msg); return true;
    case eCMsgJumpCard: ServerProcessMsgJumpCard(msg); return true;
    case eCMsgOpenIGM: ServerProcessMsgOpenIGM(msg); return true;
    case eCMsgResumeGame: ServerProcessMsgResumeGame(msg); return true;
    default: return false;
    }
}

// ---- Play 2104 -------------------------------------------------------------------------------

// The pile as the clients light cards against it: the last card played
// through the server with the colour named for a wild, or before the first
// play the card the deal turned up.
void Server::PileInPlay(int& type, int& color) const {
    type = miServerCardType;
    color = miServerCardColor;
    if (color != CCard::eColorNone)
        return;
    CCardListNode* top = mpServerCardManager->mpDiscardPile->GetRightHead();
    type = top ? top->data->miType : -1;
    color = top ? top->data->miColor : -1;
}

// A card accepted as a jump-in is the one on the pile; a skipped seat only
// passes; a pending penalty is stacked, under the stacking rule, or taken.
bool Server::PlayIsLegal(int type, int handColor, bool jumpAccepted) const {
    int pileType = 0, pileColor = 0;
    PileInPlay(pileType, pileColor);
    if (jumpAccepted)
        return type == pileType;
    if (mbPlayedSkip)
        return false;
    if (mbPlayedDrawTwo || mbPlayedDrawFour || serverPunishNum > 0) {
        bool two = type == CCard::eTypeDrawTwo && mbGameRules[eAccumulateTwo];
        bool four = type == CCard::eTypeWildDrawFour && mbGameRules[eAccumulateFour];
        return type == pileType && (two || four);
    }
    return CPlayer::MayFollowPile(type, handColor, pileType, pileColor);
}

// The seat on turn, a card where the sender says, a named colour for a wild,
// and for a seven that swaps hands a dealt target other than the player.
bool Server::PlayIsValid(int seat, int index, int type, int color, int target, bool jumpAccepted) {
    if (!mpMatch || !BoundPlayer(seat) || seat != miServerTurn)
        return false;
    CCardList* hand = GetCardListOfSlot(seat);
    if (!hand || !hand->CheckCard(index, type, color))
        return false;
    if (CCard::IsWildType(type) && !CCard::IsCardColor(color))
        return false;
    if (!mbComputerMove && !PlayIsLegal(type, hand->CardAt(index)->miColor, jumpAccepted))
        return false;
    if (type == 7 && mbGameRules[ePlay7Card] && hand->GetLength() > 1)
        return target != seat && BoundPlayer(target) != nullptr;
    return true;
}

void Server::ServerProcessMsgPlayCard(Message* msg) {
    tPlayCardMsg v;
    if (!msg || !MSG_ReadPlayCard(*msg, v) || v.n != miServerCardID)
        return;
    // Only a jump-in the server accepted is played as one.
    bool jumpAccepted = mbCanJumpIn;
    mbCanJumpIn = mbJumpOver = false;
    if (!PlayIsValid(clientID, v.index, v.type, v.color, v.target, jumpAccepted)) {
        GS_ERR("card check wrong.");
        return;
    }
    bool jump = v.jump != 0 && jumpAccepted;
    mbLastCardIsJump = jump;
    ApplyPlay(clientID, v.index, v.type, v.color, jump, v.target);
}

void Server::ApplyPlay(int seat, int index, int type, int color, bool jump, int target) {
    CPlayer* player = BoundPlayer(seat);
    CCardList* hand = GetCardListOfSlot(seat);
    CCardList* pile = mpServerCardManager->mpDiscardPile;
    AddServerCardID();
    int n = miServerCardID;
    CCardList::MoveBetweenTwoList(hand, index, pile, pile->GetLength());
    miKeptDrawSeat = -1;
    if (type == CCard::eTypeWildDrawFour)
        player->mbIsBoast = !player->mbCanBoast;
    mpMatch->ServerGetPunish(type, color, serverPunishNum);
    // A card that ends a penalty ends what was pending with it, or the seat
    // that owes nothing would still be asked to take it.
    if (serverPunishNum == 0)
        mbPlayedDrawTwo = mbPlayedDrawFour = false;
    if (hand->GetLength() == 0 && serverPunishNum == 0)
        mbGameOver = true;
    tSwapMsg change = {};
    change.n = n;
    bool handChange = false;
    bool asJump = jump && mbGameRules[eJumpIn];
    int next = ServerGetNextTurn(seat);
    switch (type) {
    case 0:
        handChange = mbGameRules[ePlay0Card] && hand->GetLength() > 0 && RotateHands(seat, change);
        break;
    case 7:
        if (mbGameRules[ePlay7Card] && hand->GetLength() > 0) {
            SwapSevenHands(seat, target, change);
            handChange = true;
        }
        break;
    case CCard::eTypeReverse:
        if (!asJump) {
            ReverseDirection();
            next = miPlayerNum == 2 ? seat : ServerGetNextTurn(seat);
            AddTurnFrames(kReverseFrames);
        }
        mpMatch->miDirectionChangeCount = kDirectionChangeFrames;
        break;
    case CCard::eTypeSkip:
    case CCard::eTypeDrawTwo:
        (type == CCard::eTypeSkip ? mbPlayedSkip : mbPlayedDrawTwo) = true;
        if (!asJump)
            AddTurnFrames(kSkipFrames);
        break;
    case CCard::eTypeWild:
    case CCard::eTypeWildDrawFour:
        if (type == CCard::eTypeWildDrawFour)
            mbPlayedDrawFour = true;
        if (!asJump)
            AddTurnFrames(kWildFrames);
        break;
    default:
        break;
    }
    tPlayResultMsg result;
    result.n = n;
    result.seat = result.seatAgain = seat;
    result.index = index;
    result.type = type;
    result.color = color;
    result.next = next;
    result.skip = mbPlayedSkip;
    result.drawTwo = mbPlayedDrawTwo;
    result.drawFour = mbPlayedDrawFour;
    result.jump = jump;
    result.penalty = serverPunishNum;
    result.direction = meServerDirection;
    result.thinkTime = ThinkTime(seat);
    result.handChange = handChange;
    Message played(true);
    MSG_BuildPlayResult(played, result);
    sendmsg(played, -1);
    miServerCardType = type;
    miServerCardColor = color;
    SetServerTurn(next);
    if (!player->mbHaveCallZAX && hand->GetLength() < 2 && !handChange) {
        mbCanCatchZAX = true;
        miSbNotCallZAX = seat;
        Message window(true);
        MSG_BuildCatchWindow(window, {n, seat});
        sendmsg(window, -1);
    }
    if (!handChange)
        return;
    for (int s = 0; s < SLOT_COUNT; s++) {
        CCardList* h = BoundPlayer(s) ? GetCardListOfSlot(s) : nullptr;
        if (h)
            BoundPlayer(s)->mbHaveCallZAX = h->GetLength() == 1;
    }
    Message swap(true);
    MSG_BuildSwap(swap, change);
    sendmsg(swap, -1);
}

// A played 0: every hand moves one seat on in the direction of play. The walk
// goes backwards from the player: the seat before it hands its hand to the
// player, and so on; last, the player's own hand goes to the seat after it.
bool Server::RotateHands(int player, tSwapMsg& change) {
    CCardList** hands = mpServerCardManager->mpPlayerCards;
    CCardList* before[eLocationCount];
    for (int i = 0; i < eLocationCount; i++)
        before[i] = hands[i];
    int pairs = miPlayerNum < SLOT_COUNT ? miPlayerNum : SLOT_COUNT;
    int from[SLOT_COUNT], to[SLOT_COUNT];
    int cur = player;
    for (int i = 0; i < pairs; i++) {
        bool last = i == pairs - 1;
        from[i] = last ? player : ServerGetPrevTurn(cur);
        to[i] = last ? ServerGetNextTurn(player) : cur;
        cur = from[i];
        if (!BoundPlayer(from[i]) || !BoundPlayer(to[i]))
            return false;
    }
    change.pairs = pairs;
    change.type = 0;
    PrintHands();
    for (int i = 0; i < pairs; i++) {
        int giver = BoundPlayer(from[i])->mePlayerLocation, taker = BoundPlayer(to[i])->mePlayerLocation;
        hands[taker] = before[giver];
        change.from[i] = giver;
        change.to[i] = taker;
    }
    PrintHands();
    AddTurnFrames(kHandChangeFrames);
    return true;
}

void Server::SwapSevenHands(int player, int target, tSwapMsg& change) {
    change.pairs = 2;
    change.type = 7;
    change.from[0] = change.to[1] = player;
    change.from[1] = change.to[0] = target;
    PrintHands();
    SwapCardListBetweenSlot(player, target);
    PrintHands();
    AddTurnFrames(kHandChangeFrames);
}

// ---- Jump-in 2113 ----------------------------------------------------------------------------

void Server::ServerProcessMsgJumpCard(Message* msg) {
    tJumpRequestMsg v;
    if (!msg || !MSG_ReadJumpRequest(*msg, v) || v.n != miServerCardID)
        return;
    int jumper = clientID;
    CCardList* hand = BoundPlayer(jumper) ? GetCardListOfSlot(jumper) : nullptr;
    // Only under the jump-in rule, and only with the card identical to the
    // last one played (a wild names the colour in effect).
    bool pileSet = miServerCardType != 0 || miServerCardColor != 0;
    if (!mpMatch || !hand || !mbGameRules[eJumpIn] || !pileSet || v.type != miServerCardType ||
        v.color != miServerCardColor || !hand->CheckCard(v.index, v.type, v.color))
        return;
    AddServerCardID();
    int n = miServerCardID;
    for (int k = 0; k < SLOT_COUNT; k++) {
        Message jumped(true);
        MSG_BuildJumpResult(jumped, {k == jumper ? n : n - 1, jumper, v.index, v.type, v.color});
        sendmsg(jumped, k);
    }
    SetServerTurn(jumper);
    mbCanJumpIn = mbDoJump = true;
    bool human = _player_slot[jumper]._player_type == CPlayer::eHumanPlayer;
    if ((CCard::IsWildType(v.type) && human) || (v.type == 0 && mbGameRules[ePlay0Card]) ||
        (v.type == 7 && mbGameRules[ePlay7Card]))
        return;  // the jumper's own play follows, with its colour or target
    Message play(true);
    MSG_BuildPlayCard(play, {n, jumper, v.index, v.type, v.color, 1, 0}, false);
    MakeReadable(play);
    ServerProcessMsgPlayCard(&play);
}

// ---- Draw 2107 ---------------------------------------------------------------------------------

// An ordinary draw is one card, once a turn; a penalty is taken whole. While
// a penalty is pending no ordinary draw is taken, so the owed cards cannot be
// dodged. A peer draws only on its turn, not while skipped, and takes the
// penalty of the card that is pending.
bool Server::DrawIsValid(int seat, int count, int reason) const {
    if (!SenderMaySpeakFor(seat) || !BoundPlayer(seat))
        return false;
    if (!mbComputerMove && (seat != miServerTurn || mbPlayedSkip))
        return false;
    if (reason == eReasonPlayerRequestDraw)
        return count == 1 && serverPunishNum == 0 && seat != miKeptDrawSeat;
    bool pending = mbComputerMove || (reason == eReasonPlayerRequestDrawTwo ? mbPlayedDrawTwo : mbPlayedDrawFour);
    if (reason == eReasonPlayerRequestDrawTwo || reason == eReasonPlayerRequestDrawFour)
        return pending && serverPunishNum > 0 && count == serverPunishNum;
    return false;  // the other reasons are the server's own
}

// Deals up to count cards into the seat's hand and lists them in out; as
// many as the draw pile can give.
int Server::DealInto(int seat, int count, tDrawResultMsg& out) {
    CCardList* hand = GetCardListOfSlot(seat);
    out.count = 0;
    for (int i = 0; hand && i < count && i < MSG_MAX_DRAW_CARDS; i++) {
        int type = -1, color = -1;
        int pos = mpServerCardManager->DealCards(hand, &type, &color, -1, -1);
        if (pos < 0)
            break;
        out.cards[out.count++] = {pos, type, color};
    }
    return out.count;
}

void Server::SendDrawResult(tDrawResultMsg& draw) {
    Message m(true);
    MSG_BuildDrawResult(m, draw);
    sendmsg(m, -1);
}

void Server::ServerProcessMsgDrawCard(Message* msg) {
    tDrawRequestMsg v;
    if (!msg || !MSG_ReadDrawRequest(*msg, v) || v.n != miServerCardID || !mpMatch)
        return;
    if (!DrawIsValid(v.seat, v.count, v.reason))
        return;
    AddServerCardID();
    serverPunishNum = 0;
    mbJumpOver = true;
    tDrawResultMsg draw;
    draw.n = miServerCardID;
    draw.reason = v.reason;
    draw.seat = v.seat;
    int k = DealInto(v.seat, v.count, draw);
    AddTurnFrames(DrawFrames(k));
    if (GetCardListOfSlot(v.seat)->GetLength() >= 2)
        BoundPlayer(v.seat)->mbHaveCallZAX = false;
    bool keeps = mbGameRules[eDrawType] && k == 1 && CanFollow(draw.cards[0]);
    // The drawing seat is the sender's own; its turn passes on unless it keeps it.
    if (!keeps)
        SetServerTurn(ServerGetNextTurn(v.seat));
    miKeptDrawSeat = keeps && v.reason == eReasonPlayerRequestDraw ? v.seat : -1;
    draw.next = miServerTurn;
    draw.thinkTime = ThinkTime(clientID);
    SendDrawResult(draw);
    mbPlayedDrawTwo = mbPlayedDrawFour = false;
    for (int s = 0; s < SLOT_COUNT; s++) {
        CPlayer* p = BoundPlayer(s);
        if (p && p->mpCardList && p->mpCardList->GetLength() == 0)
            mbGameOver = true;
    }
    mbLastCardIsJump = false;
}

// ---- Challenge of a wild draw four 2105 ----------------------------------------------------

// The victim on turn challenges the seat before it, whose wild draw four lies
// on the pile with its penalty still owed, and who has not gone out with it.
bool Server::ChallengeIsValid(int challenger, int wdfSeat) {
    if (!SenderMaySpeakFor(challenger) || challenger != miServerTurn || !BoundPlayer(challenger))
        return false;
    CPlayer* w = BoundPlayer(wdfSeat);
    if (!w || wdfSeat == challenger || wdfSeat != ServerGetPrevTurn(challenger))
        return false;
    CCardList* wHand = GetCardListOfSlot(wdfSeat);
    CCardListNode* top = mpServerCardManager->mpDiscardPile->GetRightHead();
    return wHand && wHand->GetLength() > 0 && top && top->data->miType == CCard::eTypeWildDrawFour &&
           serverPunishNum > 0;
}

void Server::ServerProcessMsgChallDrawfour(Message* msg) {
    tSeatPairMsg v;
    if (!msg || !MSG_ReadSeatPair(*msg, v) || v.n != miServerCardID)
        return;
    mbJumpOver = true;
    int challenger = v.first, wdfSeat = v.second;
    if (!ChallengeIsValid(challenger, wdfSeat))
        return;
    AddServerCardID();
    bool bluff = BoundPlayer(wdfSeat)->mbIsBoast && !mbLastCardIsJump;
    int owed = serverPunishNum;
    serverPunishNum = 0;
    tDrawResultMsg draw;
    draw.n = miServerCardID;
    draw.reason = bluff ? eReasonChallSucc : eReasonChallFail;
    draw.seat = bluff ? wdfSeat : challenger;
    int onTurn = bluff ? challenger : ServerGetNextTurn(challenger);
    int k = DealInto(draw.seat, bluff ? owed : owed + kChallengeFailExtra, draw);
    AddTurnFrames(kChallengeFrames);
    AddTurnFrames(DrawFrames(k));
    SetServerTurn(onTurn);
    draw.next = miServerTurn;
    draw.thinkTime = ThinkTime(clientID);
    SendDrawResult(draw);
    mbPlayedDrawTwo = mbPlayedDrawFour = false;
}

// ---- One-card call 2108 and catch 2106 -------------------------------------------------------

void Server::ServerProcessMsgCallZAX(Message* msg) {
    tCallZAXRequestMsg v;
    if (!msg || !MSG_ReadCallZAXRequest(*msg, v) || v.n < miServerCardID)
        return;
    CPlayer* caller = BoundPlayer(v.seat);
    if (!caller || !SenderMaySpeakFor(v.seat) || caller->mbHaveCallZAX)
        return;
    caller->mbHaveCallZAX = true;
    bool shown = v.shown != 0;
    if (shown)
        AddTurnFrames(kShownCallFrames);
    // The echo carries the server's number: a number sent ahead by one client
    // must not reach every table and get their later moves refused.
    Message called(true);
    MSG_BuildCallZAXResult(called, {miServerCardID, v.seat, shown ? 1 : 0, ThinkTime(clientID)});
    sendmsg(called, -1);
    // The late call of the seat that missed it closes its catch window.
    if (v.seat == miSbNotCallZAX) {
        mbCanCatchZAX = false;
        miSbNotCallZAX = -1;
    }
}

// The catcher is the sender; the caught seat holds one card and has not called.
void Server::ServerProcessMsgChallZAX(Message* msg) {
    tSeatPairMsg v;
    if (!msg || !MSG_ReadSeatPair(*msg, v) || v.n < miServerCardID)
        return;
    int catcher = v.first, caught = v.second;
    CPlayer* late = BoundPlayer(caught);
    CCardList* hand = late ? GetCardListOfSlot(caught) : nullptr;
    if (!SenderMaySpeakFor(catcher) || !hand || hand->GetLength() != 1 || late->mbHaveCallZAX)
        return;
    AddServerCardID();
    Message result(true);
    MSG_BuildCatchResult(result, {catcher, caught});
    sendmsg(result, -1);
    tDrawResultMsg draw;
    draw.n = miServerCardID;
    draw.reason = eReasonForgotZax;
    draw.seat = caught;
    int k = DealInto(caught, kCatchCards, draw);
    draw.next = miServerTurn;
    draw.thinkTime = ThinkTime(clientID);
    SendDrawResult(draw);
    AddTurnFrames(kCatchFrames + kCatchPerCardFrames * k);
    mbCanCatchZAX = false;
    miSbNotCallZAX = -1;
}

// ---- Pass 2110 ---------------------------------------------------------------------------------

// A seat that owes a penalty takes it (or stacks on it) rather than pass:
// passed, the penalty would fall on the next seat.
void Server::ServerProcessMsgPassTurn(Message* msg) {
    tNumberSeatMsg v;
    if (!msg || !MSG_ReadNumberSeat(*msg, v) || v.n != miServerCardID || v.seat != miServerTurn ||
        !SenderMaySpeakFor(v.seat) || serverPunishNum > 0)
        return;
    int next = ServerGetNextTurn(v.seat);
    SetServerTurn(next);
    miKeptDrawSeat = -1;
    Message turn(true);
    MSG_BuildChangeTurn(turn, {miServerCardID, next});
    sendmsg(turn, -1);
    mbPlayedSkip = false;
}

// ---- Pause 2114 and resume 2115 --------------------------------------------------------------

// A pause or resume names the sender's seat; a device that sends the number
// alone (a guest regaining focus) acts for its own seat.
bool Server::ReadPauseSeat(Message* msg, int& n, int& seat, bool& named) {
    tNumberSeatMsg v;
    if (!msg)
        return false;
    named = msg->remaining() >= 5;
    if (!MSG_ReadNumberOptionalSeat(*msg, v))
        return false;
    n = v.n;
    seat = v.seat;
    return !named || SenderMaySpeakFor(seat);
}

// A pause draws on its seat's allowance for the hand; a pause sent again
// while one runs changes nothing, so it cannot renew the allowance. A seat
// that has spent its allowance runs out at once.
void Server::ServerProcessMsgOpenIGM(Message* msg) {
    int n = 0, seat = 0;
    bool named = false;
    if (!ReadPauseSeat(msg, n, seat, named))
        return;
    if (!named)
        seat = clientID;
    if (miWhoOpenIGM != -1 || seat < 0 || seat >= SLOT_COUNT)
        return;
    Message paused(true);
    MSG_BuildPaused(paused, {miServerCardID, seat});
    sendmsg(paused, -1);
    miWhoOpenIGM = seat;
    miIGMCounter = miPauseLeft[seat] > 0 ? miPauseLeft[seat] : 1;
    meServerState = eServerIGM;
}

void Server::ServerProcessMsgResumeGame(Message* msg) {
    int n = 0, seat = 0;
    bool named = false;
    if (!ReadPauseSeat(msg, n, seat, named))
        return;
    Message resumed(true);
    MSG_BuildResumed(resumed, {miServerCardID, named ? seat : 0});
    sendmsg(resumed, -1);
    if (miWhoOpenIGM >= 0 && miWhoOpenIGM < SLOT_COUNT)
        miPauseLeft[miWhoOpenIGM] = miIGMCounter;
    miIGMCounter = 0;
    meServerState = eServerPlay;
    miWhoOpenIGM = -1;
}

void Server::RenewPauseAllowances() {
    for (int& left : miPauseLeft)
        left = PAUSE_ALLOWANCE_FRAMES;
}

// ---- LAN pause allowance -------------------------------------------------------------------------

void Server::UpdatePauseAllowance() {
    if (!IsLanMode() || miIGMCounter <= 0)
        return;
    if (miIGMCounter == 1 && miWhoOpenIGM >= 0 && miWhoOpenIGM < SLOT_COUNT)
        PauseRanOut(miWhoOpenIGM);
    if (miIGMCounter > 0)
        miIGMCounter--;
}

// The pausing seat is removed. A guest's seat is played by the computer from
// then on and the match goes on; the host's own seat ends the server.
void Server::PauseRanOut(int seat) {
    PLAYER_SLOT& s = _player_slot[seat];
    miPauseLeft[seat] = 0;
    GS_ERR(s.mbIsServer ? "Kick one player (server) %d" : "Kick one player (client) %d", seat);
    Message kick(true);
    MSG_BuildKick(kick, seat);
    sendmsg(kick, -1);
    HoldKickedConnection(seat);
    if (!s.mbIsServer)
        SeatToComputer(seat);
    Message resumed(true);
    MSG_BuildResumed(resumed, {miServerCardID, 0});
    sendmsg(resumed, -1);
    miWhoOpenIGM = -1;
    miIGMCounter = 0;
    if (s.mbIsServer) {
        GS_ERR("Server kicked off %d", seat);
        mbServerClose = true;
    }
    else
        meServerState = eServerPlay;
}
