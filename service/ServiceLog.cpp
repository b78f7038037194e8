/*
 * Line appends whole lines to one byte queue and Flush takes bytes off its front, so a line can
 * leave in several pieces.
 */
#include "ServiceLog.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <poll.h>
#include <unistd.h>

ServiceLog::ServiceLog(int fd, size_t limit) : miFd(fd), mLimit(limit) {}

void ServiceLog::Line(const std::string& line) {
    // Emptying what it can first may make the room this line needs.
    Flush();
    std::string note;
    if (mDropped)
        note = "zaxservice: " + std::to_string(mDropped) + " log lines dropped\n";
    // The note must fit together with the line; otherwise the count stays for a later one.
    if (mQueue.size() + note.size() + line.size() + 1 > mLimit) {
        ++mDropped;
    } else {
        mQueue += note + line + '\n';
        mDropped = 0;
    }
    Flush();
}

void ServiceLog::Flush() {
    while (!mQueue.empty()) {
        pollfd p = {miFd, POLLOUT, 0};
        // With a zero timeout this never waits; what is left stays queued.
        if (poll(&p, 1, 0) != 1)
            return;
        // An output that is gone takes nothing more: the service goes on.
        if (p.revents & (POLLERR | POLLNVAL)) {
            mQueue.clear();
            return;
        }
        // A pipe that polls writable takes PIPE_BUF bytes without blocking.
        ssize_t n = write(miFd, mQueue.data(), std::min(mQueue.size(), size_t(PIPE_BUF)));
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            return;
        if (n <= 0) {
            mQueue.clear();
            return;
        }
        mQueue.erase(0, size_t(n));
    }
}
