// Placeholder rules server: only the single instance and the calls the shell
// makes each frame. The real server comes with the match engine.
#pragma once

class Message;

class Server {
public:
    Server() = default;
    virtual ~Server() = default;
    virtual void update() {}
    virtual void sendmsg(Message& msg, int seat) {}

    static Server* CreateServerInstance(const char* name, int mode);
    static Server* GetServerInstance() { return pServer; }
    static void ReleaseServerInstance();

    static Server* pServer;
    static int miServerCardID;
};
