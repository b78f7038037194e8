// Placeholder per-seat client: the table of four local clients and the calls
// the shell makes. The real client comes with the match engine.
#pragma once

class Message;

class Client {
public:
    static constexpr int SLOT_COUNT = 4;

    Client() = default;
    virtual ~Client() = default;
    virtual void update() {}
    // No connection yet: nothing is sent.
    virtual bool SendMsg(Message& msg) { return false; }
    int GetSlotID() const { return miSlotID; }

    static Client* CreateClientInstance(int join_state, int clientID);
    static Client* GetClientInstance(int clientID);
    static void ReleaseClientInstance(int slot);

    static Client* pClient[SLOT_COUNT];
    static int miClientCardID;

    int miSlotID = -1;
};
