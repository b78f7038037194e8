/*
 * Polls standard input without waiting and reads it byte by byte, passing on each line without its
 * newline.
 */
#include "StdinCommands.h"

#include <poll.h>
#include <unistd.h>

bool ReadStdinCommands(std::string& pending, const std::function<void(const std::string&)>& onLine) {
    pollfd p = {0, POLLIN, 0};
    while (poll(&p, 1, 0) > 0 && (p.revents & (POLLIN | POLLHUP))) {
        char c;
        // At the end of input read gives 0, which ends the call with false; an unfinished line
        // stays in pending.
        if (read(0, &c, 1) != 1)
            return false;
        if (c != '\n') {
            pending += c;
            continue;
        }
        onLine(pending);
        pending.clear();
    }
    return true;
}
