// The client of an online match: the device's own seat. It keeps the
// engine's message handling and replaces its socket with an inbox that the
// online service's relay (or, on the host's device, the server directly)
// fills; what it sends goes up through the facade's relay.
#pragma once

#include <deque>
#include <string>

#include "Client.h"

class OnlineClient : public Client {
public:
    // Updates after a load-ready message before it is sent again, while
    // nothing arrives.
    static const int READY_RESEND_UPDATES = 30;

    // Replaces client 0 by a new online one.
    static OnlineClient* CreateInstance();
    // Client 0 when it is an online one.
    static OnlineClient* GetClientInstance();

    explicit OnlineClient(int joinState);
    ~OnlineClient() override = default;

    // The room's start: the seats from the joined room, this device's seat,
    // the room's rules and the start message in the own inbox. Drops what
    // the inbox still holds of an earlier match.
    void InitOnlineStart();
    void update() override;
    // Applies every message the inbox holds, as an update does first.
    void ApplyInbox();
    // Always goes to the facade, which drops it while not logged in.
    bool SendMsg(Message& msg) override;
    virtual bool GetMsg(Message& msg);

    // body: [sender seat][n][n message bytes], len bytes in all.
    static void AddMsg(const uint8_t* body, int len);
    // A copy of msg with this device's seat as sender.
    static void AddLocalMessage(const Message& msg);
    // The host's "leave the room": takes it (true) and has the facade leave.
    static bool ProcessOnlieMsg(Message& msg);
    static void ClearInbox() { msgList.clear(); }
    static size_t InboxSize() { return msgList.size(); }

    int SendReadyTick() const { return m_sendReadyTick; }

    std::string serverIPString;
    int m_linkFrame;

private:
    int m_sendReadyTick;

    static std::deque<Message> msgList;
};
