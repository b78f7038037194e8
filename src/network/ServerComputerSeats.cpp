// The computer seats of the rules server. Each frame of play every countdown
// runs down and each computer seat gets one step: it may catch a missed
// one-card call, jump in with an identical card and, on its turn, answer a
// pending skip, draw two or wild draw four, or play the card the strategy
// chooses. A seat acts by building the very message a client would send and
// handing it to the server's own dispatch, so its moves pass the same checks
// and reach every client the same way.
//
// The countdowns pace the seats behind the table's animations: every turn
// change raises them to minimums, every action adds its animation time, and a
// seat on turn acts only once all its timers have run out.
#include <cassert>

#include "CCard.h"
#include "CCardList.h"
#include "CComputerStrategy.h"
#include "CGameStateMatch.h"
#include "CPlayer.h"
#include "GameMessages.h"
#include "Server.h"

namespace {
const int AI_TIMERS = 10;
const int JUMP_TIMER = 1;
const int CATCH_TIMER = 2;
const int TURN_MINIMUM = 35;
const int JUMP_MINIMUM = 20;
const int CATCH_MINIMUM = 30;
const int CATCH_BELOW = 60;  // a catch is tried with 60 in 100
const int JUMP_BELOW = 50;   // a jump-in with 50 in 100
// Chance that a computer seat forgets the one-card call, by level 1, 2, 3.
const int PC_FORGOT_CALL_ZAX_CHANCE[3] = {50, 20, 0};

int HandSize(const CPlayer* p) { return p && p->mpCardList ? p->mpCardList->GetLength() : 0; }
}  // namespace

// ---- Countdowns of one seat ------------------------------------------------------

void PLAYER_SLOT::RefreshAItime() {
    static const int kMinimum[3] = {TURN_MINIMUM, JUMP_MINIMUM, CATCH_MINIMUM};
    for (int i = 0; i < 3; i++)
        if (miAItime[i] < kMinimum[i])
            miAItime[i] = kMinimum[i];
}

void PLAYER_SLOT::DecreaseAItime() {
    for (int& t : miAItime)
        if (t > 0)
            t--;
}

void PLAYER_SLOT::InceaseAItime(int timeID, int addTime) {
    for (int i = 0; i < AI_TIMERS; i++)
        if (timeID == -1 || timeID == i)
            miAItime[i] += addTime;
}

void PLAYER_SLOT::CleanAItime() {
    for (int& t : miAItime)
        t = 0;
}

bool PLAYER_SLOT::ActiveTime(int timeID) const { return TriggerTime(timeID, 0); }

bool PLAYER_SLOT::TriggerTime(int timeID, int tarTime) const {
    if (timeID >= 0)
        return timeID < AI_TIMERS && miAItime[timeID] == tarTime;
    for (int t : miAItime)
        if (t != tarTime)
            return false;
    return true;
}

// ---- Countdowns of the server ------------------------------------------------------

void Server::RefreshAItime(int slotID) {
    for (int i = 0; i < SLOT_COUNT; i++)
        if (slotID == -1 || slotID == i)
            _player_slot[i].RefreshAItime();
}

void Server::DecreaseAItime(int slotID) {
    for (int i = 0; i < SLOT_COUNT; i++)
        if (slotID == -1 || slotID == i)
            _player_slot[i].DecreaseAItime();
}

void Server::InceaseAItime(int slotID, int timeID, int addTime) {
    for (int i = 0; i < SLOT_COUNT; i++)
        if (slotID == -1 || slotID == i)
            _player_slot[i].InceaseAItime(timeID, addTime);
}

int Server::GetAITime(int slotID, int timeID) const {
    if (slotID < 0 || slotID >= SLOT_COUNT || timeID < 0 || timeID >= AI_TIMERS)
        return 0;
    return _player_slot[slotID].miAItime[timeID];
}

// The table holds the countdowns while hands pass after a 0 or are swapped
// after a 7: the seats wait for that animation as for any other.
void Server::UpdateAICountdowns() {
    if (meServerState != eServerPlay || mbGameOver || !mpMatch)
        return;
    if (mpMatch->miPlayZero != 0 || mpMatch->miSwitchCardCtrl != 0)
        return;
    DecreaseAItime(-1);
}

// ---- One step of a computer seat -------------------------------------------------------

bool Server::AnySeatOut() const {
    for (const PLAYER_SLOT& s : _player_slot)
        if (s._player_type != CPlayer::eNonePlayer && s.mpBindPlayer && HandSize(s.mpBindPlayer) == 0)
            return true;
    return false;
}

void Server::AIHandOver(Message& msg) {
    msg.setReceived(msg.length());
    bool outer = mbComputerMove;
    mbComputerMove = true;
    ServerProcessMsg(&msg);
    mbComputerMove = outer;
}

void Server::updateAI(int pos) {
    if (pos < 0 || pos >= SLOT_COUNT)
        return;
    for (const PLAYER_SLOT& s : _player_slot)
        if (!s.mpBindPlayer)
            return;
    bool out = AnySeatOut();
    if (!out && AITryCatch(pos))
        return;
    CPlayer* player = _player_slot[pos].mpBindPlayer;
    player->mePlayerType = CPlayer::eNPCPlayer;
    if (!out)
        AITryJumpIn(pos, player);
    if (miServerTurn != pos || (miPlayerNum == SLOT_COUNT && player->mePlayerLocation != pos))
        return;
    if (miLastServerTurn != miServerTurn)
        SetServerTurn(miServerTurn);
    if (!_player_slot[pos].ActiveTime(-1))
        return;
    clientID = pos;
    if (player->mbIsPlayed)
        return;
    if (HandSize(player) == 0) {
        mbGameOver = true;
        return;
    }
    RefreshAItime(-1);
    if (mbPlayedDrawFour && AIAnswerDrawFour(pos, player, out))
        return;
    if (mbPlayedDrawTwo && AIAnswerDrawTwo(pos, player, out))
        return;
    if (mbPlayedSkip) {
        Message pass(true);
        MSG_BuildPassTurn(pass, {miServerCardID, pos});
        AIHandOver(pass);
        mbPlayedSkip = false;
        player->mbIsSkipped = false;
        player->mbIsPlayed = true;
        return;
    }
    AIChooseAndPlay(pos, player, out);
}

// Another seat reached one card without the call: the first computer seat
// whose catch timer comes to 1 makes the window's only try.
bool Server::AITryCatch(int pos) {
    if (!mbCanCatchZAX || miSbNotCallZAX == pos || meGameMode == CGame::eMultiPlayerMode)
        return false;
    if (!_player_slot[pos].TriggerTime(CATCH_TIMER, 1))
        return false;
    bool caught = ComputerStrategy::PercentDraw() < CATCH_BELOW;
    mbCanCatchZAX = false;
    if (!caught)
        return false;
    clientID = pos;
    Message catchIt(true);
    MSG_BuildChallZAXRequest(catchIt, {miServerCardID, pos, miSbNotCallZAX});
    AIHandOver(catchIt);
    mbCanCatchZAX = false;
    miSbNotCallZAX = -1;
    return true;
}

// The card identical to the last one played.
void Server::AITryJumpIn(int pos, CPlayer* player) {
    if (!mbGameRules[eJumpIn] || (miServerCardType == 0 && miServerCardColor == 0) || mbDoJump || mbJumpOver)
        return;
    int cardPos = -1;
    if (!player->mpCardList || !player->mpCardList->SearchIdentical(miServerCardType, miServerCardColor, cardPos))
        return;
    if (!_player_slot[pos].TriggerTime(JUMP_TIMER, 1) || ComputerStrategy::PercentDraw() >= JUMP_BELOW)
        return;
    clientID = pos;
    RefreshAItime(-1);
    assert(cardPos >= 0 && cardPos < player->mpCardList->GetLength());
    Message jump(true);
    MSG_BuildJumpRequest(jump, {miServerCardID, cardPos, miServerCardType, miServerCardColor});
    AIHandOver(jump);
    mbDoJump = false;
    _player_slot[pos].CleanAItime();
}

// A wild draw four on this seat: stacked when the rule and the hand allow,
// else challenged or accepted as the strategy decides.
bool Server::AIAnswerDrawFour(int pos, CPlayer* player, bool out) {
    bool canStack = miServerCardType == CCard::eTypeWildDrawFour && !out && player->mpCardList &&
                    player->mpCardList->Search(CCard::eTypeWildDrawFour);
    if (canStack && mbGameRules[eAccumulateFour])
        return false;
    int prev = ServerGetPrevTurn(pos);
    CPlayer* last = prev >= 0 && prev < SLOT_COUNT ? _player_slot[prev].mpBindPlayer : nullptr;
    int answer = player->GetWillDoubt(last, mpMatch);
    Message reply(true);
    if (answer == CPlayer::eDoubtYes)
        MSG_BuildChallDrawFour(reply, {miServerCardID, pos, prev});
    else if (answer == CPlayer::eDoubtNo)
        MSG_BuildDrawRequest(reply, {miServerCardID, pos, serverPunishNum, eReasonPlayerRequestDrawFour});
    mbPlayedDrawFour = false;
    if (answer != CPlayer::eDoubtYes && answer != CPlayer::eDoubtNo)
        return false;
    AIHandOver(reply);
    player->mbIsPlayed = true;
    if (answer == CPlayer::eDoubtNo)
        serverPunishNum = 0;
    return true;
}

bool Server::AIAnswerDrawTwo(int pos, CPlayer* player, bool out) {
    bool canStack = miServerCardType == CCard::eTypeDrawTwo && !out && player->mpCardList &&
                    player->mpCardList->Search(CCard::eTypeDrawTwo);
    if (canStack && mbGameRules[eAccumulateTwo])
        return false;
    Message draw(true);
    MSG_BuildDrawRequest(draw, {miServerCardID, pos, serverPunishNum, eReasonPlayerRequestDrawTwo});
    AIHandOver(draw);
    player->mbIsPlayed = true;
    serverPunishNum = 0;
    return true;
}

void Server::AIChooseAndPlay(int pos, CPlayer* player, bool out) {
    if (!mpMatch)
        return;
    player->miChooseToPlay =
        player->GetBestChoose(CGameStateMatch::miCurrentColor, CGameStateMatch::miCurrentType, mpMatch);
    if (out)
        return;
    if (player->miChooseToPlay >= 0) {
        AIplay(pos, mbCanJumpIn);
        mbCanJumpIn = mbDoJump = false;
        return;
    }
    // A seat that kept the turn with its draw passes rather than draw again.
    Message move(true);
    if (pos == miKeptDrawSeat)
        MSG_BuildPassTurn(move, {miServerCardID, pos});
    else
        MSG_BuildDrawRequest(move, {miServerCardID, pos, 1, eReasonPlayerRequestDraw});
    AIHandOver(move);
    player->mbIsPlayed = true;
}

// ---- Playing the chosen card ------------------------------------------------------------

void Server::AIplay(int pos, bool jump) {
    if (pos < 0 || pos >= SLOT_COUNT)
        return;
    clientID = pos;
    CPlayer* player = _player_slot[pos].mpBindPlayer;
    CCard* card = player && player->mpCardList ? player->mpCardList->CardAt(player->miChooseToPlay) : nullptr;
    if (!card)
        return;
    if (HandSize(player) == 2 && !player->mbHaveCallZAX) {
        int level = ComputerStrategy::LevelIndex(player->meAI);
        if (ComputerStrategy::PercentDraw() < PC_FORGOT_CALL_ZAX_CHANCE[level]) {
            mbCanCatchZAX = true;
            miSbNotCallZAX = pos;
        } else {
            Message call(true);
            MSG_BuildCallZAXRequest(call, {miServerCardID, pos, 1});
            AIHandOver(call);
        }
    }
    int target = -1;
    if (card->miType == 7 && mbGameRules[ePlay7Card])
        target = AISevenTarget(pos, player);
    bool wild = CCard::IsWildType(card->miType);
    Message play(true);
    MSG_BuildPlayCard(play, {miServerCardID, pos, player->miChooseToPlay, card->miType,
                             wild ? player->miWildColor : card->miColor, jump ? 1 : 0, target});
    AIHandOver(play);
    player->mbIsPlayed = true;
}

// The opponent with the fewest cards; a tie keeps the earlier candidate, which
// starts as seat 0 (or the seat after it when seat 0 is this player).
int Server::AISevenTarget(int pos, const CPlayer* player) {
    const CPlayer* cand = nullptr;
    const int first[2] = {0, ServerGetNextTurn(0)};
    for (int seat : first) {
        const PLAYER_SLOT& s = _player_slot[seat < 0 || seat >= SLOT_COUNT ? pos : seat];
        if (!cand && s.mpBindPlayer && s.mpBindPlayer != player && s.IsDealt())
            cand = s.mpBindPlayer;
    }
    for (const PLAYER_SLOT& s : _player_slot) {
        const CPlayer* p = s.mpBindPlayer;
        if (p && p != player && s.IsDealt() && (!cand || HandSize(p) < HandSize(cand)))
            cand = p;
    }
    return cand ? cand->mePlayerLocation : -1;
}
