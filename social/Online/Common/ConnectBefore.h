// A TCP connect that gives up at a deadline, for the connect workers of the
// web and chat sockets: a blocking connect to an address that drops the
// handshake waits for the system's SYN resends, about two minutes.
#pragma once

#include <sys/socket.h>

#include <chrono>

namespace vqlive {

// The connected socket, non-blocking and close-on-exec, or -1 when the
// address refuses or the deadline passes first.
int ConnectBefore(const sockaddr* address, socklen_t length, std::chrono::steady_clock::time_point deadline);

}  // namespace vqlive
