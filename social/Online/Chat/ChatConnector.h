// The chat's TCP connect, name resolution included, on a detached worker
// thread (as the web socket's connect): no frame waits for the name service
// or a server that does not answer. The main thread polls it once a frame
// and takes the connected socket over.
#pragma once

#include <memory>
#include <string>

namespace vqlive {

struct ChatConnectJob;

class ChatConnector {
public:
    enum State { Idle, Pending, Done, Failed };

    ChatConnector() = default;
    ~ChatConnector() { Abandon(); }
    ChatConnector(const ChatConnector&) = delete;
    ChatConnector& operator=(const ChatConnector&) = delete;

    // Starts resolving host and connecting to port (5222 for -1: no SRV
    // look-up) within timeoutMs; false when no worker could start.
    bool Start(const std::string& host, int port, int timeoutMs);
    // Done hands the connected (blocking) socket to *socket, once; the
    // worker's outcome is read without waiting.
    State Poll(int* socket);
    // Forgets the connect in progress: the worker closes what it opened.
    void Abandon();

private:
    std::shared_ptr<ChatConnectJob> mpJob;
};

// The worker's body, also callable on its own: a connected blocking socket
// to host:port, or -1 when the name does not resolve or no address answers
// within timeoutMs.
int ConnectWithin(const std::string& host, int port, int timeoutMs);

}  // namespace vqlive
