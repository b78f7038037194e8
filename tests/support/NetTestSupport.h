// Loopback helpers of the network tests: a connected pair of message sockets
// and raw peers that write whatever bytes a test wants.
#pragma once

#include <atomic>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "CommonSocket.h"

struct SocketPair {
    std::unique_ptr<CommonSocket> client;  // connected with do_connect
    std::unique_ptr<CommonSocket> server;  // the accepted end
};

// A connected loopback pair; empty pointers when the loopback cannot be used.
SocketPair MakeLoopbackPair();
// Accepts one pending caller of a listening socket, waiting at most a second.
int AcceptWithin(CommonSocket& listener, int ms = 1000);
// A plain TCP connection to 127.0.0.1:port (blocking), -1 on failure; from
// another loopback address when `from` names one, and to an IPv6 address
// (::1) when `from` is IPv6 text.
int RawConnect(int port, const char* from = nullptr);
// A plain TCP connection to the IPv6 address to, at port; -1 on failure.
int RawConnect6(int port, const char* to);
// Whether this machine has the IPv6 loopback (::1) to test over.
bool HasIpv6Loopback();
// A plain TCP socket listening on 127.0.0.1 at a free port, which port
// receives; -1 on failure.
int RawListen(int& port);
// A TCP listener on `address` (a loopback address) that answers no further
// connect: its queue is filled by connections nobody accepts, which stay
// open in `fillers`, and new callers wait for ever. Its port goes to port;
// -1 when no such listener can be made.
int UnansweringListener(const char* address, int& port, std::vector<int>& fillers);
// The codes of the whole messages waiting on a plain descriptor, read
// without waiting; -1 last when the peer has closed.
std::vector<int> CodesWaiting(int fd);
// Writes all bytes on a plain descriptor.
bool RawWrite(int fd, const void* data, int len);
// Writes the message copied back to back, all at once: a head start that a
// reader finds waiting however slowly a flooding thread gets going.
bool SendCopies(int fd, Message& msg, int copies);
// Writes the message, copied back to back, on fd until stop is set, the
// peer closes or 20 MB have gone: a peer that sends without pause.
void FloodWith(int fd, Message& msg, const std::atomic<bool>& stop);
// Port a listening socket was given.
int BoundPort(const Socket& s);

// Moves this process into a network namespace of its own with only the
// loopback interface up, so that what a test sends (broadcasts included)
// never leaves it; false when no namespace can be made.
bool EnterLoopbackOnlyNamespace();

// A test program that must not reach any network registers this once (with
// ::testing::AddGlobalTestEnvironment): the whole program then runs in a
// loopback-only namespace; its tests check Made() and skip (fail in CI)
// without it.
class LoopbackOnlyEnvironment : public ::testing::Environment {
public:
    void SetUp() override { smMade = EnterLoopbackOnlyNamespace(); }
    static bool Made() { return smMade; }

private:
    static bool smMade;
};

// True when the tests run in CI (CI=true in the environment).
bool RunsInCi();

// A test that cannot make its loopback pair or network namespace skips on a
// developer's machine; CI must be able to make them, so there it fails.
#define SKIP_OR_FAIL_IN_CI(why)  \
    do {                         \
        if (RunsInCi())          \
            FAIL() << (why);     \
        GTEST_SKIP() << (why);   \
    } while (0)
