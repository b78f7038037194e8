/*
 * Runs the rules side of an online match on messages sorted by sender seat. The hooks at the end
 * let the facade create, start, feed and take over the server without knowing its type. After
 * InitOnlineStart the server waits for loading; each update then counts down a pause, serves human
 * seats from the static inbox and lets the computer play its own seats. A take-over runs
 * InitOnlineStart first and then ReCreateStart, which rebuilds the state from the local client's
 * match.
 */
#include "OnlineServer.h"

#include <cstdio>
#include <cstring>

#include "CGame.h"
#include "CGameStateMatch.h"
#include "CPlayer.h"
#include "CRandom.h"
#include "GameMessages.h"
#include "OnlineClient.h"
#include "ServerRecord.h"
#include "Zephnet.h"

std::deque<Message> OnlineServer::msgList;

namespace {

// Engine rule slots 0..6 by the room's five switches: the two stacking
// rules share switch 0, the 0 and 7 rules switch 1.
const int kSwitchOfSlot[ONLINE_RULE_SLOTS] = {0, 0, 1, 1, 3, 4, 2};

Zephnet* Facade() { return Zephnet::GetInstance(); }

void SendCode(OnlineServer& server, unsigned int code, int receiver) {
    Message m(true);
    MSG_Begin(m, code);
    server.sendmsg(m, receiver);
}

} // namespace

// A slot outside 0..6 gives -1, which must not be used as an index; the callers here loop over
// valid slots.
int OnlineRuleSwitch(int slot) { return slot >= 0 && slot < ONLINE_RULE_SLOTS ? kSwitchOfSlot[slot] : -1; }

// A room type that is neither human nor computer becomes an empty seat.
int OnlineSeatType(int roomType) {
    if (roomType == PLAYER_HUMAN)
        return CPlayer::eHumanPlayer;
    return roomType == PLAYER_AI ? CPlayer::eNPCPlayer : CPlayer::eNonePlayer;
}

bool OnlineInboxEntry(const uint8_t* body, int len, Message& out) {
    if (!body || len < 2)
        return false;
    int sender = body[0], n = body[1];
    // The two leading bytes count towards len: with len 5, n = 3 fits exactly and n = 4 is
    // refused. Bytes beyond 2 + n are ignored, and out stays unchanged on a refusal.
    if (sender >= MAX_PLAYER_COUNT || n == 0 || 2 + n > len)
        return false;
    out = Message(false);
    out.setData(reinterpret_cast<const char*>(body + 2), n);
    out.resetRead();
    out.SetFromID(sender);
    return true;
}

// ---- Instances ---------------------------------------------------------------------

// Seeds the random streams for the match, as every new match server does.
OnlineServer* OnlineServer::CreateInstance(const char* name) {
    ReleaseServerInstance();
    CRandom::GetInstance()->Seed(MatchSeed());
    pServer = new OnlineServer(name);
    return static_cast<OnlineServer*>(pServer);
}

OnlineServer* OnlineServer::GetServerInstance() { return dynamic_cast<OnlineServer*>(pServer); }

OnlineServer::OnlineServer(const char* name) : Server() {
    // Slots start empty, so a seat that InitOnlineStart has not filled is skipped by UpdateSeat.
    for (PLAYER_SLOT& s : _player_slot) {
        s = PLAYER_SLOT();
        s._player_type = CPlayer::eNonePlayer;
        s._player_icon = -1;
    }
    snprintf(_name, sizeof _name, "%s", name ? name : "");
    miServerMode = -1;
    miServerDifficulty = -1;
    meGameMode = gp_GameApp ? gp_GameApp->meGameMode : CGame::eMultiPlayer_Online;
    ResetServer();
}

// ---- Start and take-over -----------------------------------------------------------

void OnlineServer::InitOnlineStart() {
    ClearInbox();
    for (PLAYER_SLOT& s : _player_slot)
        s._player_state_ready = true;
    SetRoomHost(0);
    const GameRoom& room = Facade()->GetmJoinedRoom();
    for (int seat = 0; seat < SLOT_COUNT; seat++)
        SetPlayerInfo(seat, OnlineSeatType(room.GetPlayerType(seat)), room.GetPlayerName(seat), 0, seat == 0, 0);
    // Without the application object the pointer stays null, and both rule copies below are
    // skipped.
    const bool* switches = gp_GameApp ? gp_GameApp->onlineRules : nullptr;
    for (int slot = 0; switches && slot < ONLINE_RULE_SLOTS; slot++)
        mbGameRules[slot] = switches[kSwitchOfSlot[slot]];
    if (switches)
        memcpy(gp_GameApp->roomRules, switches, sizeof gp_GameApp->roomRules);
    // In this state UpdateSeat reports computer seats as loaded by itself, while human seats have
    // to send their own message.
    meServerState = eServerLoadRes;
}

// The record comes from the client's own copy of the match, written into a
// scratch record: the user's saved match stays as it was.
bool OnlineServer::ReCreateStart() {
    // Expects InitOnlineStart to have run, as TakeOver does. A false return leaves the server half
    // set up, and the caller has to release it.
    meServerState = eServerPlay;
    mbGameOver = false;
    // What the host sent before it left reached every device: the rebuilt
    // match starts after it, or this server and the table would differ.
    if (OnlineClient* own = OnlineClient::GetClientInstance())
        own->ApplyInbox();
    Client* client = Client::GetClientInstance(0);
    CGameStateMatch* match = client ? client->GetMatch() : nullptr;
    int record[ServerRecord::SIZE] = {};
    if (!match || !client->SimSaveServer(record))
        return false;
    SetMatch(match);
    SetRecoverServer(true);
    meServerState = eServerReconnect;
    if (!RecoverServer(record, match->mpCardManager))
        return false;
    if (gp_GameApp)
        gp_GameApp->mbIsServer = true;
    // InitOnlineStart filled the seats from the joined room; the client's own table now replaces
    // them, with the types, icons and host mark that the running match uses.
    for (int seat = 0; seat < SLOT_COUNT; seat++) {
        PlayerInfo p = client->GetPlayerInfo(seat);
        SetPlayerInfo(seat, p.playerType, p.playerName, p.playerIcon, p.mbIsServer, p.net_addr);
    }
    // The match was paused when the host left. SendResumed tells the devices and also clears the
    // pause holder here, so that neither side goes on waiting.
    if (match->meCrtState == CGameStateMatch::eIGMWaiting)
        SendResumed();
    // A move a device sent to the host that left went with it: its seat is
    // asked again, now by this server.
    NameTurnAgain();
    return true;
}

// The server object must exist already. Without one this returns false and leaves the client as it
// is; only a failed rebuild closes the client's network.
bool OnlineServer::TakeOver() {
    OnlineServer* server = GetServerInstance();
    if (!server)
        return false;
    server->InitOnlineStart();
    if (server->ReCreateStart())
        return true;
    ReleaseServerInstance();
    if (Client* client = Client::GetClientInstance(0))
        client->CloseClientNet();
    return false;
}

// Once the type has changed, the next update moves the seat through updateAI. A seat that is
// already the computer's returns early, so the leave message is not sent twice. If the player held
// a pause, UpdateSeat lifts it later.
void OnlineServer::PlayerToAI(int seat) {
    if (seat < 0 || seat >= SLOT_COUNT || _player_slot[seat]._player_type == CPlayer::eNPCPlayer)
        return;
    _player_slot[seat]._player_type = CPlayer::eNPCPlayer;
    Message leave(true);
    MSG_BuildLeave(leave, miServerCardID, Facade()->GetmJoinedRoom().GetPlayerName(seat));
    sendmsg(leave, -1);
}

// ---- Per frame ---------------------------------------------------------------------

void OnlineServer::update() {
    UpdatePause();
    if (meServerState == eServerPlay && !mbGameOver)
        DecreaseAItime(-1);
    for (int seat = SLOT_COUNT - 1; seat >= 0; seat--)
        UpdateSeat(seat);
}

// A pause that runs out sends its holder out of the room.
void OnlineServer::UpdatePause() {
    // The counter falls by one per update and the message goes out at 1, so it is sent once: from
    // 2, the first update sends nothing, the second sends and reaches 0, and later ones return
    // here.
    if (miIGMCounter <= 0 || miWhoOpenIGM < 0)
        return;
    if (miIGMCounter == 1)
        SendCode(*this, eSMsgPauseOver, miWhoOpenIGM);
    miIGMCounter--;
    printf("\n\n-------------%d", miIGMCounter);
}

void OnlineServer::UpdateSeat(int seat) {
    int type = _player_slot[seat]._player_type;
    if (type == CPlayer::eHumanPlayer) {
        clientID = seat;
        Message msg(false);
        while (GetMsg(msg, seat)) {
            // Set again before every message, so that a handler that changes clientID cannot make
            // the next message count for another seat.
            clientID = seat;
            ServerProcessMsg(&msg);
        }
        // The range test comes first because miWhoOpenIGM is -1 without a holder and would index
        // outside the slots.
        bool holderGone = miWhoOpenIGM >= 0 && miWhoOpenIGM < SLOT_COUNT &&
                          _player_slot[miWhoOpenIGM]._player_type != CPlayer::eHumanPlayer;
        // SendResumed sets the state back to play, so the human seats updated after this one do
        // not send it again.
        if (meServerState == eServerIGM && holderGone)
            SendResumed();
    } else if (type == CPlayer::eNPCPlayer && !mbGameOver) {
        clientID = seat;
        // A computer seat has no message to hand over, hence the null.
        if (meServerState == eServerLoadRes)
            ServerProcessMsgLoadResReady(nullptr);
        else if (meServerState == eServerPlay)
            updateAI(seat);
    }
}

void OnlineServer::SendResumed() {
    Message resumed(true);
    MSG_BuildResumed(resumed, {miServerCardID, 0});
    sendmsg(resumed, -1);
    meServerState = eServerPlay;
    miWhoOpenIGM = -1;
}

// ---- Messages ----------------------------------------------------------------------

void OnlineServer::sendmsg(Message& msg, int receiver) {
    if (msg.isSend())
        msg.setHeader();
    Facade()->SendToClient(receiver, reinterpret_cast<const char*>(msg.data()), msg.length());
}

// Searches from the front, so a seat's messages keep their order: with senders 2, 0, 2, a call for
// seat 2 takes the first and leaves 0, 2. The copy is made before erase, which invalidates the
// iterator.
bool OnlineServer::GetMsg(Message& msg, int seat) {
    for (auto it = msgList.begin(); it != msgList.end(); ++it) {
        if (it->GetFromID() != seat)
            continue;
        msg = *it;
        msgList.erase(it);
        return true;
    }
    return false;
}

void OnlineServer::AddMsg(const uint8_t* body, int len) {
    Message entry(false);
    if (OnlineInboxEntry(body, len, entry))
        msgList.push_back(entry);
}

// ---- The facade's hooks --------------------------------------------------------------

void AddOnlineMatchHooks(ZephnetHooks& h) {
    h.createOnlineServer = [] { OnlineServer::CreateInstance("online"); };
    h.createOnlineClient = [] { OnlineClient::CreateInstance(); };
    // The instances are looked up when the hook runs, not when it is set: the host's device starts
    // both server and client, a guest's device just its client.
    h.initOnlineStart = [] {
        if (OnlineServer* s = OnlineServer::GetServerInstance())
            s->InitOnlineStart();
        if (OnlineClient* c = OnlineClient::GetClientInstance())
            c->InitOnlineStart();
    };
    h.toOnlineServer = OnlineServer::AddMsg;
    h.toOnlineClient = OnlineClient::AddMsg;
    h.reCreateStart = OnlineServer::TakeOver;
    h.playerToAI = [](int seat) {
        if (OnlineServer* s = OnlineServer::GetServerInstance())
            s->PlayerToAI(seat);
    };
}
