/*
 * Puts BSD socket calls behind ff_ functions and builds on them a class that owns one non-blocking
 * descriptor. Both constructors end in start_up, which sets the options, and Close marks the
 * descriptor as gone with -1. Since a non-blocking connect usually returns before it is finished,
 * Connect waits for it with poll, while ConnectStart and ConnectCheck spread it over several
 * calls; both ways end in ConnectResult. Failures show as negative results with the reason in
 * errno, which has to be read before another call changes it.
 */
#include "Socket.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

int ff_socket(int family, int type, int protocol) {
    // Writing to a connection the peer has closed would otherwise raise SIGPIPE and end the
    // process. The setting is process-wide; the sends also pass MSG_NOSIGNAL.
    signal(SIGPIPE, SIG_IGN);
    return socket(family, type, protocol);
}

int ff_close(int fd) {
    if (fd >= 0)
        close(fd);
    return 0;
}

// The fixed length of 16 fits an IPv4 sockaddr_in but not the longer IPv6 address, here and in the
// other calls that take an address.
int ff_connect(int fd, const sockaddr* addr) { return connect(fd, addr, 16); }
int ff_shutdown(int fd, int how) { return shutdown(fd, how); }
int ff_bind(int fd, const sockaddr* addr) { return bind(fd, addr, 16); }
int ff_listen(int fd, int backlog) { return listen(fd, backlog); }

int ff_accept(int fd, sockaddr* addr) {
    socklen_t len = 16;
    return accept(fd, addr, &len);
}

int ff_errno() { return errno; }
int ff_send(int fd, const void* buf, int n, int flags) { return (int)send(fd, buf, n, flags | MSG_NOSIGNAL); }
int ff_recv(int fd, void* buf, int n, int flags) { return (int)recv(fd, buf, n, flags); }

int ff_sendto(int fd, const void* buf, int n, int flags, const sockaddr* addr) {
    return (int)sendto(fd, buf, n, flags | MSG_NOSIGNAL, addr, 16);
}

int ff_recvfrom(int fd, void* buf, int n, int flags, sockaddr* addr) {
    socklen_t len = 16;
    return (int)recvfrom(fd, buf, n, flags, addr, &len);
}

int ff_ioctl(int fd, unsigned long cmd, void* argp) { return ioctl(fd, cmd, argp); }

int ff_setsockopt(int fd, int level, int name, const void* value, int length) {
    return setsockopt(fd, level, name, value, (socklen_t)length);
}

int ff_getsockopt(int fd, int level, int name, void* value, int* length) {
    // The length goes in as the buffer's size and comes back as the size written; a null length
    // counts as 0.
    socklen_t len = length ? (socklen_t)*length : 0;
    int r = getsockopt(fd, level, name, value, &len);
    if (length)
        *length = (int)len;
    return r;
}

int ff_sockname(int fd, sockaddr* addr) {
    socklen_t len = 16;
    return getsockname(fd, addr, &len);
}

int ff_peername(int fd, sockaddr* addr) {
    socklen_t len = 16;
    return getpeername(fd, addr, &len);
}

// sock must be -1 before Open, which first closes whatever descriptor it finds. A failed open is
// not reported here; Handle() is then negative.
Socket::Socket(int family, int type, int protocol) : sock(-1) {
    Open(family, type, protocol);
    start_up(type);
}

Socket::Socket(int fd) : sock(fd) { start_up(SOCK_STREAM); }

Socket::~Socket() { Close(); }

// Replaces any open descriptor. The new one is blocking and has no options until start_up is
// called.
int Socket::Open(int family, int type, int protocol) {
    Close();
    sock = ff_socket(family, type, protocol);
    return sock < 0 ? -1 : 0;
}

int Socket::Close() {
    if (sock >= 0) {
        ff_close(sock);
        // Makes a second Close, such as the destructor's, do nothing; the system may have given
        // the old number to another descriptor by then.
        sock = -1;
    }
    return 0;
}

// Every later step runs even when one fails.
void Socket::start_up(int type) {
    int on = 1;
    if (Ioctl(FIONBIO, &on) < 0)
        printf("\n[Socket::start_up] Ioctl errno = %d\n", errno);
    if (SetOption(SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on)) < 0)
        printf("\n[Socket::start_up] SetOption errno = %d\n", errno);
    if (type == SOCK_DGRAM && SetOption(SOL_SOCKET, SO_BROADCAST, &on, sizeof(on)) < 0)
        printf("\n[Socket::start_up] SetOption broadcast errno = %d\n", errno);
    // Every message goes out when sent. Held back for the peer's late
    // acknowledgement, it would sit in a host that is lost meanwhile while the
    // other seats already have it, and their copies of the match would part.
    if (type == SOCK_STREAM && SetOption(IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on)) < 0)
        printf("\n[Socket::start_up] SetOption no delay errno = %d\n", errno);
}

// The socket is non-blocking: a connect in progress is waited for, but never
// longer than the bounded wait. poll has no descriptor-number limit.
int Socket::Connect(const sockaddr* addr) {
    if (ff_connect(sock, addr) == 0)
        return 0;
    if (errno != EINPROGRESS)
        return -1;
    pollfd p = {sock, POLLOUT, 0};
    int ready = poll(&p, 1, CONNECT_WAIT_SECONDS * 1000);
    // 0 means the wait of 5 * 1000 ms ran out, below 0 that poll itself failed.
    if (ready <= 0) {
        printf("\n[Socket::Connect] error 1, errno = %d, ret = %d\n", errno, ready);
        return -1;
    }
    return ConnectResult();
}

int Socket::ConnectStart(const sockaddr* addr) {
    if (ff_connect(sock, addr) == 0)
        return 0;
    return errno == EINPROGRESS ? 1 : -1;
}

int Socket::ConnectCheck() {
    // A timeout of 0 only looks, so this can be called every frame.
    pollfd p = {sock, POLLOUT, 0};
    int ready = poll(&p, 1, 0);
    if (ready < 0)
        return -1;
    return ready == 0 ? 1 : ConnectResult();
}

// Once the socket is writable: 0 when the connect succeeded, -1 when it failed.
int Socket::ConnectResult() {
    // A failed connect makes the socket writable too, so only SO_ERROR tells the outcome. Reading
    // it clears the error; the first answer is the one to keep.
    int pending = 0;
    int length = sizeof(pending);
    int r = GetOption(SOL_SOCKET, SO_ERROR, &pending, &length);
    if (r < 0 || pending != 0) {
        printf("\n[Socket::Connect] error 2, errno = %d, ret = %d\n", pending ? pending : errno, r);
        return -1;
    }
    return 0;
}
