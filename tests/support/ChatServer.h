// A private XMPP server for the chat tests: prosody on a free loopback port,
// with its own config, data folder and log, a multi-user chat service at
// "conference.localhost" and accounts registered before use. Stopped (and
// its folder removed) when the object goes away.
#pragma once

#include <sys/types.h>

#include <string>

#include "TempDir.h"

class ChatServer {
public:
    ChatServer() = default;
    ~ChatServer();
    ChatServer(const ChatServer&) = delete;
    ChatServer& operator=(const ChatServer&) = delete;

    // Starts the server and waits (bounded) until it takes connections.
    bool Start();
    // Called first: the server then requires TLS, with a certificate for
    // "localhost" signed by an authority of its own (made with openssl).
    bool UseTls();
    // That authority's certificate.
    std::string CACertPath() const { return mDir.Path() + "certs/ca.pem"; }
    // Registers user@localhost with the password; the server may be running.
    bool AddUser(const std::string& user, const std::string& password);
    void Stop();
    // Stops the server's process without closing anything (SIGSTOP), as a
    // server that hangs, and lets it go on (SIGCONT).
    void Freeze();
    void Thaw();

    int Port() const { return miPort; }
    const char* Domain() const { return "localhost"; }
    const char* RoomDomain() const { return "conference.localhost"; }
    // The server's storage ("<host>/<store>/<user>.dat"), for a state
    // written before it starts.
    std::string DataFolder() const { return mDir.Path() + "data/"; }
    // The server's own log, for a failing test's message.
    std::string Log() const { return mDir.Read("prosody.log"); }

private:
    bool WriteConfig();
    bool WaitUntilUp();
    std::string TlsConfig() const;

    TempDir mDir;
    std::string msConfig;
    int miPort = 0;
    bool mbTls = false;
    pid_t miPid = -1;
};
