// The rules server of an online match. It keeps the engine's message
// handling and replaces its sockets with an inbox that the online service's
// relay fills; what it sends goes down through the facade's relay. The
// room's host runs it, and so does the player who takes a running match over
// after the host left.
#pragma once

#include <deque>
#include <string>

#include "Server.h"

struct ZephnetHooks;

class OnlineServer : public Server {
public:
    // Replaces the current server by a new online one.
    static OnlineServer* CreateInstance(const char* name);
    // The current server when it is an online one.
    static OnlineServer* GetServerInstance();

    explicit OnlineServer(const char* name);
    ~OnlineServer() override;

    // The room's start: every seat from the joined room, seat 0 hosting,
    // the room's rules, waiting for the seats to load. Drops what the inbox
    // still holds of an earlier match.
    void InitOnlineStart();
    // Takes the running match over from the match screen of this device's
    // client, after the host left. False when the match cannot be rebuilt.
    bool ReCreateStart();
    // The start and the take-over in one, as the facade runs them: on a
    // failure the server is released and the client gives up the network.
    static bool TakeOver();
    // A departed player's seat is played by the computer from now on.
    void PlayerToAI(int seat);

    void update() override;
    // Takes peers in on the online listening socket (`_online_socket`), if
    // one is ever given, and names each from its first message. The online
    // match has none: its peers come through the relay.
    void accept_connection() override;
    // The socket of the first named peer called exactly `name`, or null.
    CommonSocket* FindUserSocket(const char* name) const;
    static const int PEER_SLOTS = 32;
    void sendmsg(Message& msg, int receiver) override;
    // The oldest waiting message of that seat; other seats' stay in order.
    virtual bool GetMsg(Message& msg, int seat);

    // body: [sender seat][n][n message bytes], len bytes in all. A body that
    // does not hold what it says is dropped.
    static void AddMsg(const uint8_t* body, int len);
    static void ClearInbox() { msgList.clear(); }
    static size_t InboxSize() { return msgList.size(); }

private:
    void AcceptPeer();
    void DropPeer(int i);
    void UpdatePause();
    void UpdateSeat(int seat);
    void SendResumed();

    static std::deque<Message> msgList;

    int m_onlineLinkedCount = 0;
    CommonSocket* m_onlineSockets[PEER_SLOTS] = {};
    std::string m_onlineSocketsName[PEER_SLOTS];
};

// The seat type of a joined room's seat for the engine.
int OnlineSeatType(int roomType);
// The online rule switch (0..4) that engine rule slot 0..6 takes.
int OnlineRuleSwitch(int slot);
const int ONLINE_RULE_SLOTS = 7;
// Makes a whole message from a received relay body [sender][n][n bytes]:
// false when the body does not hold what it says.
bool OnlineInboxEntry(const uint8_t* body, int len, Message& out);
// The online match objects' part of the data block's hooks.
void AddOnlineMatchHooks(ZephnetHooks& hooks);
