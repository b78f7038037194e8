// The social layer's socket: TCP for the web exchange, and a datagram half
// over SDL_net beside it. The connect, name resolution included, runs on a
// worker thread so that no frame waits for the name service or a handshake,
// and gives up at a deadline; the main thread polls it through Connect.
// The TCP socket is non-blocking: a send takes what fits and a receive what
// waits.
#pragma once

#include <SDL_net.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "VQZephnetSocket.h"

namespace vqlive {

// Names resolved once are kept, newest first, in this many records.
const int DOZA_HOST_CACHE_SLOTS = 4;
// Longest host name looked up.
const int DOZA_HOST_NAME_MAX = 511;
// Room for a dotted IPv4 text and its terminator.
const int DOZA_IP_TEXT_SIZE = 16;
// Bound of a TCP connect: a phone link that loses the first SYNs still
// connects after the 1 s and 3 s resends.
const int DOZA_CONNECT_TIMEOUT_MS = 10000;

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
    // Replaces a host name in text (size bytes) by its dotted address; the
    // text becomes empty when the name does not resolve or the address does
    // not fit.
    static void TransToIp(char* text, int size);
    static bool ResolveHost(const char* name, int port, IPaddress* out);
    // Body of the connect worker; arg is a new shared_ptr to its job, which
    // the worker takes over and deletes.
    static void* connectThread(void* arg);
    // Body of a worker that resolves the socket's host into the cache.
    static void* gethostThread(void* socket);
    // Dotted text of an address (out holds DOZA_IP_TEXT_SIZE bytes).
    static void getStringIP(const IPaddress* address, char* out);
    // The address of a dotted text, each number cut to 8 bits; missing
    // numbers read as 0.
    static uint32_t getIpFromString(const char* text);
    static uint16_t HostToNet16(int value);
    static uint32_t HostToNet32(unsigned long value);

    bool CreateSocket() override { return true; }
    bool Connect() override;
    bool CloseSocket() override;
    int Select(int flag) override { return flag != 0 ? 1 : (IsReadyForRW() ? 1 : 0); }
    int Send(const char* data, int length) override;
    int Recv(char* buffer, int size) override;
    int GetLastError() override { return 0; }

    bool GetLocalIP(char* out, int size) override;
    bool GetHostByName(const char* name, VQZephnetAddress& out) override;
    char* GetHostName(char** out) override;
    bool ConnectByName(const char* name) override;
    bool IsReadyForRW() override;
    bool Bind(const char* name, unsigned short port) override;
    int SendTo(const char* data, int length, const char* host, int port) override;
    bool CreateTcpSocket() override;
    bool CreateUdpSocket() override;
    unsigned short GetSocketPort() override { return static_cast<unsigned short>(GetPort()); }
    void SetBroadcast() override {}
    int SendBroadcast(const char* data, int length, int port) override;

    // Not supported: calling one is a programming error.
    void SetNonBlocking() override;
    int Accept() override;
    int RecvFrom(char* buffer, int length, const char* host, int port) override;
    int RecvFromUnkownIP(char* buffer, int length, char** host, int* port) override;
    int Listen(int backlog) override;
    int ConnectTo(const char* host, int port) override;
    int GetSocketAddr() override;

    // One waiting datagram, cut to length bytes: its length, -1 when none
    // waits; 0 in TCP mode or with no datagram socket open.
    int RecvFrom(char* buffer, int length);
    // One datagram to address: its length, -1 when nothing was sent; 0 in
    // TCP mode or with no datagram socket open.
    int SendTo(const char* data, int length, const IPaddress* address);
    // The sender of the last datagram received.
    IPaddress getRevcIP() const { return mLastSender; }

    bool IsOpen() const { return miTcp >= 0 || mUdp != nullptr; }
    // Another connect bound than DOZA_CONNECT_TIMEOUT_MS (tests use short ones).
    void SetConnectTimeout(int ms) { miConnectTimeoutMs = ms; }
    bool IsTcpMode() const { return mbTcpMode; }
    int GetConnectState() const { return miConnectState; }

private:
    bool StartWorker();
    void PollWorker();
    // Takes name (copied) and port as the host of the next connect.
    void SetOwnHost(const char* name, int port);

    SDLNet_SocketSet mSet = nullptr;
    int miTcp = -1;
    int miConnectTimeoutMs = DOZA_CONNECT_TIMEOUT_MS;
    std::chrono::steady_clock::time_point mConnectDeadline;
    UDPsocket mUdp = nullptr;
    bool mbTcpMode = true;
    IPaddress mLastSender = {0, 0};
    std::string msOwnHost;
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
