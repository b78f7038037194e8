// Thin wrappers over the BSD socket calls, and one non-blocking socket
// descriptor with its start-up options, a connect that waits a bounded time
// and a connect that never waits.
#pragma once

#include <sys/socket.h>

int ff_socket(int family, int type, int protocol);
int ff_close(int fd);
int ff_connect(int fd, const sockaddr* addr);
int ff_shutdown(int fd, int how);
int ff_bind(int fd, const sockaddr* addr);
int ff_listen(int fd, int backlog);
int ff_accept(int fd, sockaddr* addr);
int ff_errno();
int ff_send(int fd, const void* buf, int n, int flags);
int ff_recv(int fd, void* buf, int n, int flags);
int ff_sendto(int fd, const void* buf, int n, int flags, const sockaddr* addr);
int ff_recvfrom(int fd, void* buf, int n, int flags, sockaddr* addr);
int ff_ioctl(int fd, unsigned long cmd, void* argp);
int ff_setsockopt(int fd, int level, int name, const void* value, int length);
int ff_getsockopt(int fd, int level, int name, void* value, int* length);
int ff_sockname(int fd, sockaddr* addr);
int ff_peername(int fd, sockaddr* addr);

class Socket {
public:
    // Seconds Connect may wait.
    static constexpr int CONNECT_WAIT_SECONDS = 5;

    Socket(int family, int type, int protocol);
    // Wraps an accepted stream descriptor.
    explicit Socket(int fd);
    virtual ~Socket();

    void init() { sock = -1; }
    int Open(int family, int type, int protocol);
    int Close();
    void start_up(int type);
    // Waits up to CONNECT_WAIT_SECONDS: for tools and tests, never the frame loop.
    int Connect(const sockaddr* addr);
    // The connect that never waits: ConnectStart begins it, ConnectCheck
    // looks at it. Each gives 0 connected, 1 still under way, -1 failed.
    int ConnectStart(const sockaddr* addr);
    int ConnectCheck();

    int Send(const void* buf, int size, int flags) { return ff_send(sock, buf, size, flags); }
    int Recv(void* buf, int size, int flags) { return ff_recv(sock, buf, size, flags); }
    int SendTo(const void* buf, int size, int flags, const sockaddr* addr) { return ff_sendto(sock, buf, size, flags, addr); }
    int RecvFrom(void* buf, int size, int flags, sockaddr* addr) { return ff_recvfrom(sock, buf, size, flags, addr); }
    int Ioctl(unsigned long cmd, void* argp) { return ff_ioctl(sock, cmd, argp); }
    int SetOption(int level, int name, const void* value, int length) { return ff_setsockopt(sock, level, name, value, length); }
    int GetOption(int level, int name, void* value, int* length) { return ff_getsockopt(sock, level, name, value, length); }
    int Accept(sockaddr* addr) { return ff_accept(sock, addr); }
    int Listen(int backlog) { return ff_listen(sock, backlog); }
    int Bind(const sockaddr* addr) { return ff_bind(sock, addr); }
    int Shutdown(int how) { return ff_shutdown(sock, how); }
    static int Peername(int fd, sockaddr* addr) { return ff_peername(fd, addr); }
    static int Sockname(int fd, sockaddr* addr) { return ff_sockname(fd, addr); }
    void SetHandle(int fd) { sock = fd; }
    int Handle() const { return sock; }
    static int ErrNo() { return ff_errno(); }

protected:
    int sock;

private:
    int ConnectResult();
};
