/*
 * Starts a non-blocking connect and waits for its outcome with poll for no longer than the time
 * left. The caller owns the returned descriptor; on failure it is closed here.
 */
#include "ConnectBefore.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace vqlive {

int ConnectBefore(const sockaddr* address, socklen_t length, std::chrono::steady_clock::time_point deadline) {
    int fd = socket(address->sa_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    int rc = connect(fd, address, length);
    if (rc != 0 && errno == EINPROGRESS) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd p{fd, POLLOUT, 0};
        int err = 0;
        socklen_t len = sizeof err;
        // poll also wakes when the connect has failed, so only SO_ERROR tells whether it
        // succeeded.
        if (left.count() > 0 && poll(&p, 1, static_cast<int>(left.count())) == 1 &&
            getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0)
            rc = 0;
    }
    if (rc != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

}  // namespace vqlive
