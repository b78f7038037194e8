/*
 * Wraps plain POSIX sockets so that one test thread can play both ends of a connection. Listeners
 * bind port 0 and read back the port the kernel chose, so tests running side by side do not
 * collide. Helpers that return a descriptor hand it to the caller to close, and give -1 on
 * failure. The message helpers work on raw bytes: some write copies of an encoded message, another
 * splits what has arrived back into codes.
 */
#include "NetTestSupport.h"

#include <arpa/inet.h>
#include <net/if.h>
#include <poll.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <vector>
#include <cstdlib>
#include <cstring>

bool RunsInCi() {
    const char* ci = getenv("CI");
    // Just the exact text "true" counts; CI=1 or an unset variable reads as a developer's machine.
    return ci && strcmp(ci, "true") == 0;
}

bool LoopbackOnlyEnvironment::smMade = false;

bool EnterLoopbackOnlyNamespace() {
    // Needs the privilege to create namespaces. It moves the calling thread, and threads started
    // later inherit the new namespace, so call it before starting others.
    if (unshare(CLONE_NEWNET) != 0)
        return false;
    // A new namespace starts with its loopback down. The socket carries no traffic; it is just a
    // handle for the ioctl that brings the interface up.
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    ifreq ifr = {};
    strcpy(ifr.ifr_name, "lo");
    ifr.ifr_flags = IFF_UP | IFF_LOOPBACK | IFF_RUNNING;
    bool ok = fd >= 0 && ioctl(fd, SIOCSIFFLAGS, &ifr) == 0;
    if (fd >= 0)
        close(fd);
    return ok;
}

int BoundPort(const Socket& s) {
    // Zeroed first, so a failed lookup gives port 0.
    sockaddr_in a = {};
    Socket::Sockname(s.Handle(), reinterpret_cast<sockaddr*>(&a));
    return ntohs(a.sin_port);
}

int AcceptWithin(CommonSocket& listener, int ms) {
    pollfd p = {listener.Handle(), POLLIN, 0};
    // A timeout (0) and a poll error (-1) both end as -1, without reaching an accept that could
    // block.
    if (poll(&p, 1, ms) <= 0)
        return -1;
    EndPoint from;
    return listener.Accept(from);
}

SocketPair MakeLoopbackPair() {
    SocketPair pair;
    CommonSocket listener(true);
    EndPoint at("127.0.0.1", 0);
    if (listener.do_listen(at, 5) < 0)
        return pair;
    EndPoint to("127.0.0.1", BoundPort(listener));
    auto client = std::make_unique<CommonSocket>(true);
    // The kernel completes the handshake from the listen queue, so connecting before accepting
    // works on a single thread.
    if (client->do_connect(to) < 0)
        return pair;
    int fd = AcceptWithin(listener);
    if (fd < 0)
        return pair;
    pair.client = std::move(client);
    pair.server = std::make_unique<CommonSocket>(fd);
    return pair;
}

int RawListen(int& port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) < 0 || listen(fd, 1) < 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) < 0) {
        if (fd >= 0)
            close(fd);
        return -1;
    }
    port = ntohs(addr.sin_port);
    return fd;
}

namespace {
// A non-blocking connect to address:port that is made within 200 ms: its
// descriptor, or -1 (and closed) when it was not.
int ConnectsSoon(const sockaddr_in& to) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    // The result is ignored because a non-blocking connect normally reports that it is still in
    // progress; the outcome is read below.
    connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof(to));
    pollfd p = {fd, POLLOUT, 0};
    int err = 0;
    socklen_t len = sizeof(err);
    // A refused connection also wakes poll, so SO_ERROR has to tell success from failure.
    if (poll(&p, 1, 200) == 1 && getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0)
        return fd;
    close(fd);
    return -1;
}
}  // namespace

int UnansweringListener(const char* address, int& port, std::vector<int>& fillers) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    socklen_t len = sizeof addr;
    if (fd < 0 || inet_pton(AF_INET, address, &addr.sin_addr) != 1 ||
        bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) < 0 || listen(fd, 0) < 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) < 0) {
        if (fd >= 0)
            close(fd);
        return -1;
    }
    port = ntohs(addr.sin_port);
    // A few callers fill the queue of a listener that takes none.
    for (int i = 0; i < 8; i++) {
        // The first connect that does not finish in 200 ms shows the queue is full, which is the
        // success case. If all eight get through, the listener is given up. Connections already in
        // fillers are the caller's to close either way.
        int filler = ConnectsSoon(addr);
        if (filler < 0)
            return fd;
        fillers.push_back(filler);
    }
    close(fd);
    return -1;
}

int RawConnect(int port, const char* from) {
    // A colon marks IPv6 text, and from then names the destination instead of the source.
    if (from && strchr(from, ':'))
        return RawConnect6(port, from);
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in src = {};
    src.sin_family = AF_INET;
    // The source port stays 0, so the kernel picks one and just the address is fixed.
    if (from && (inet_pton(AF_INET, from, &src.sin_addr) != 1 ||
                 bind(fd, reinterpret_cast<sockaddr*>(&src), sizeof(src)) < 0)) {
        close(fd);
        return -1;
    }
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_port = htons((uint16_t)port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) < 0) {
        close(fd);
        return -1;
    }
    return fd;
}

int RawConnect6(int port, const char* from) {
    sockaddr_in6 a = {};
    a.sin6_family = AF_INET6;
    a.sin6_port = htons(uint16_t(port));
    a.sin6_addr = in6addr_loopback;
    int fd = socket(AF_INET6, SOCK_STREAM, 0);
    if (fd < 0)
        return -1;
    if (inet_pton(AF_INET6, from, &a.sin6_addr) != 1 ||
        connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) < 0) {
        close(fd);
        return -1;
    }
    return fd;
}

bool HasIpv6Loopback() {
    sockaddr_in6 a = {};
    a.sin6_family = AF_INET6;
    a.sin6_addr = in6addr_loopback;
    int fd = socket(AF_INET6, SOCK_STREAM, 0);
    // Binding succeeds only if the address exists here; port 0 avoids clashing with a port in use.
    bool bound = fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == 0;
    if (fd >= 0)
        close(fd);
    return bound;
}

bool RawWrite(int fd, const void* data, int len) {
    const char* p = static_cast<const char*>(data);
    while (len > 0) {
        // One write may take just part of the data, so the loop carries on from where it stopped.
        ssize_t n = write(fd, p, len);
        if (n <= 0)
            return false;
        p += n;
        len -= (int)n;
    }
    return true;
}

bool SendCopies(int fd, Message& msg, int copies) {
    // The header must be set before the bytes are copied, as each copy takes it along.
    msg.setHeader();
    std::vector<unsigned char> all;
    for (int i = 0; i < copies; i++)
        all.insert(all.end(), msg.data(), msg.data() + msg.length());
    return RawWrite(fd, all.data(), (int)all.size());
}

void FloodWith(int fd, Message& msg, const std::atomic<bool>& stop) {
    msg.setHeader();
    std::vector<unsigned char> burst;
    for (int i = 0; i < 200; i++)
        burst.insert(burst.end(), msg.data(), msg.data() + msg.length());
    for (int sent = 0; !stop && sent < 20 * 1024 * 1024;) {
        // MSG_NOSIGNAL makes a closed peer an error return that ends the loop, where SIGPIPE would
        // end the test program. The stop flag is looked at between sends.
        ssize_t n = send(fd, burst.data(), burst.size(), MSG_NOSIGNAL);
        if (n <= 0)
            break;
        sent += (int)n;
    }
}

std::vector<int> CodesWaiting(int fd) {
    std::vector<unsigned char> bytes;
    unsigned char buf[4096];
    bool closed = false;
    for (int i = 0; i < 1000; i++) {
        ssize_t n = recv(fd, buf, sizeof(buf), MSG_DONTWAIT);
        if (n <= 0) {
            // Zero bytes means the peer closed; an error, such as nothing waiting, does not count
            // as closed.
            closed = n == 0;
            break;
        }
        bytes.insert(bytes.end(), buf, buf + n);
    }
    std::vector<int> codes;
    // Byte 0 is the whole message's length, itself included, and the next four are the code, low
    // byte first: 05 2A 00 00 00 gives 42 and moves on by 5. A length below 5 or an incomplete
    // last message ends the walk.
    for (size_t at = 0; at + 5 <= bytes.size() && bytes[at] >= 5 && at + bytes[at] <= bytes.size(); at += bytes[at])
        codes.push_back(bytes[at + 1] | bytes[at + 2] << 8 | bytes[at + 3] << 16 | bytes[at + 4] << 24);
    if (closed)
        codes.push_back(-1);
    return codes;
}
