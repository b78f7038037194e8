/*
 * Queues incoming match messages and feeds them one by one to the engine's client handling.
 * Relayed bodies (AddMsg) and the device's own messages (AddLocalMessage) share one static queue,
 * which update drains through ApplyInbox before it counts down the load-ready resend. The queue
 * outlives any client object, so InitOnlineStart empties it first; a message queued before that
 * call is lost. Outgoing messages pass through SendMsg, which also arms the resend.
 */
#include "OnlineClient.h"

#include <cstring>

#include "CGame.h"
#include "CPlayer.h"
#include "GameMessages.h"
#include "OnlineServer.h"
#include "Zephnet.h"

std::deque<Message> OnlineClient::msgList;

namespace {

Zephnet* Facade() { return Zephnet::GetInstance(); }

// The code of a message as it is sent: the four bytes after the length slot.
unsigned int CodeOf(const Message& msg) {
    if (msg.length() < 5)
        return 0;
    const unsigned char* d = msg.data();
    // Least significant byte first: the bytes 0x12 0x34 0 0 give 0x3412. Reading the raw bytes
    // leaves the message's read position alone.
    return unsigned(d[1]) | unsigned(d[2]) << 8 | unsigned(d[3]) << 16 | unsigned(d[4]) << 24;
}

} // namespace

// ---- Instances ---------------------------------------------------------------------

OnlineClient* OnlineClient::CreateInstance() {
    ReleaseClientInstance(0);
    OnlineClient* client = new OnlineClient(JS_SEARCH_GAME);
    client->miClientID = 0;
    pClient[0] = client;
    return client;
}

// The cast gives null for an empty slot as well as for a client of another kind, so callers test
// the result.
OnlineClient* OnlineClient::GetClientInstance() { return dynamic_cast<OnlineClient*>(pClient[0]); }

OnlineClient::OnlineClient(int joinState) : Client(), m_linkFrame(30), m_sendReadyTick(0) {
    Init(joinState);
    serverIP = 0;
    const GameInfo& info = Facade()->GetmJoinedRoom().GetGameInfo();
    // strnlen stops at the end of the field, so an address that fills it without a closing zero is
    // still read within bounds.
    serverIPString.assign(info.serverIP, strnlen(info.serverIP, sizeof info.serverIP));
    serverPort = info.serverPort;
}

// ---- Start -------------------------------------------------------------------------

void OnlineClient::InitOnlineStart() {
    ClearInbox();
    const GameRoom& room = Facade()->GetmJoinedRoom();
    for (int seat = 0; seat < SLOT_COUNT; seat++) {
        PlayerInfo& p = player_Info[seat];
        p.playerready = true;
        p.playerType = OnlineSeatType(room.GetPlayerType(seat));
        snprintf(p.playerName, sizeof p.playerName, "%s", room.GetPlayerName(seat));
        p.mbIsServer = seat == 0;
    }
    SetSlotID(Facade()->GetSelfID());
    Message start(true);
    MSG_Begin(start, eSMsgStartGame);
    // The header has to be set before the message is queued, because AddLocalMessage copies the
    // bytes as they stand.
    start.setHeader();
    AddLocalMessage(start);
    if (!gp_GameApp)
        return;
    // Seven engine slots are filled from five switches, so some share one: slots 0 and 1 both take
    // onlineRules[0].
    for (int slot = 0; slot < ONLINE_RULE_SLOTS; slot++)
        gp_GameApp->miRule[slot] = gp_GameApp->onlineRules[OnlineRuleSwitch(slot)];
    memcpy(gp_GameApp->roomRules, gp_GameApp->onlineRules, sizeof gp_GameApp->roomRules);
}

// ---- Per frame ---------------------------------------------------------------------

// After a load-ready message, it goes again every 30 updates until the
// server answers anything.
void OnlineClient::update() {
    ApplyInbox();
    // Armed at 30, the count reaches 0 on the 30th update without a message. SendMsg then arms it
    // again, so the resend repeats.
    if (m_sendReadyTick > 0 && --m_sendReadyTick == 0) {
        Message ready(true);
        MSG_Begin(ready, eCMsgLoadResReady);
        if (pClient[0])
            pClient[0]->SendMsg(ready);
    }
}

void OnlineClient::ApplyInbox() {
    Message msg(false);
    // Each message leaves the queue before it is handled, so one that is queued during the
    // handling is still applied in this same loop.
    while (GetMsg(msg)) {
        m_sendReadyTick = 0;
        if (ProcessOnlieMsg(msg))
            continue;
        ClientProcessMsg(&msg);
        if (mpfnMessageApplied)
            mpfnMessageApplied(*this);
    }
}

// ---- Messages ----------------------------------------------------------------------

bool OnlineClient::SendMsg(Message& msg) {
    if (msg.isSend())
        msg.setHeader();
    if (CodeOf(msg) == eCMsgLoadResReady)
        m_sendReadyTick = READY_RESEND_UPDATES;
    Facade()->SendToServer(reinterpret_cast<const char*>(msg.data()), msg.length());
    return true;
}

bool OnlineClient::GetMsg(Message& msg) {
    if (msgList.empty())
        return false;
    msg = msgList.front();
    msgList.pop_front();
    return true;
}

void OnlineClient::AddMsg(const uint8_t* body, int len) {
    Message entry(false);
    if (OnlineInboxEntry(body, len, entry))
        msgList.push_back(entry);
}

void OnlineClient::AddLocalMessage(const Message& msg) {
    int self = Facade()->GetSelfID();
    // With no valid seat of its own the device drops the message silently; the start message is
    // lost too if the self id is not set yet.
    if (msg.length() < 1 || self < 0 || self >= SLOT_COUNT)
        return;
    Message entry(false);
    entry.setData(reinterpret_cast<const char*>(msg.data()), msg.length());
    entry.resetRead();
    entry.SetFromID(self);
    msgList.push_back(entry);
}

bool OnlineClient::ProcessOnlieMsg(Message& msg) {
    if (MSG_ReadCode(msg) == eSMsgPauseOver) {
        Zephnet::RequestExitOnlineRoom();
        return true;
    }
    // Reading the code moved the read position; without the reset ClientProcessMsg would start
    // behind the code.
    msg.resetRead();
    return false;
}
