// The social layer's TCP socket over SDL_net. The connect, name resolution
// included, runs on a worker thread so that no frame waits for the name
// service or a handshake; the main thread polls it through Connect.
#pragma once

#include <SDL_net.h>

#include <cstdint>
#include <memory>

#include "VQZephnetSocket.h"

namespace vqlive {

// A resolved host: SDL_net's address (network byte order), held by value.
struct VQZephnetAddress {
    uint32_t host = 0;
    uint16_t port = 0;
};

// Names resolved once are kept, newest first, in this many records.
const int DOZA_HOST_CACHE_SLOTS = 4;
// Longest host name looked up.
const int DOZA_HOST_NAME_MAX = 511;

struct DozaConnectJob;

class CDozaSocket : public VQZephnetSocket {
public:
    CDozaSocket(const char* host, int port, VQZephnetSocketObserver* observer);
    ~CDozaSocket() override;

    // SDL_net for the whole process, and an empty host cache.
    static void Startup();
    static void Clearup();

    // The address of name with port, from the cache or newly resolved (the
    // caller's thread waits for the name service); false for a null name,
    // one longer than DOZA_HOST_NAME_MAX or one that does not resolve.
    static bool GetHostByName(const char* name, int port, VQZephnetAddress& out);
    // How many cached records a lookup searches (at most 3).
    static int CachedHostCount();

    bool CreateSocket() override { return true; }
    bool Connect() override;
    bool CloseSocket() override;
    int Select(int flag) override { return flag != 0 ? 1 : (IsReadyForRW() ? 1 : 0); }
    int Send(const char* data, int length) override;
    int Recv(char* buffer, int size) override;
    int GetLastError() override { return 0; }

    bool IsReadyForRW();
    bool IsOpen() const { return mTcp != nullptr; }
    int GetConnectState() const { return miConnectState; }

private:
    bool StartWorker();
    void PollWorker();

    SDLNet_SocketSet mSet = nullptr;
    TCPsocket mTcp = nullptr;
    // The connect in progress, shared with its worker; a closed socket
    // abandons it and the worker closes what it opened by itself.
    std::shared_ptr<DozaConnectJob> mpJob;
};

// Makes the socket of every web exchange; tests put a maker of their own in
// its place (null restores the platform socket).
class VQZephnetSocketFactory {
public:
    typedef VQZephnetSocket* (*Maker)(const char* host, int port, VQZephnetSocketObserver* observer);
    static VQZephnetSocket* GetSocket(const char* host, int port, VQZephnetSocketObserver* observer);
    static void SetMaker(Maker maker);
};

}  // namespace vqlive
