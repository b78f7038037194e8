#include "VQLiveWebLink.h"

#include <strings.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vqlive {

namespace {

// The length of the scheme with its "//", or 0.
size_t SchemeLength(const char* url) {
    if (strncasecmp(url, "http://", 7) == 0)
        return 7;
    if (strncasecmp(url, "https://", 8) == 0)
        return 8;
    return 0;
}

}  // namespace

bool IsWebLink(const char* url) {
    if (!url)
        return false;
    const size_t scheme = SchemeLength(url);
    if (scheme == 0 || url[scheme] == '\0')
        return false;
    for (const char* p = url; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c <= ' ' || c == 0x7F)
            return false;
    }
    return true;
}

// Two forks: the middle child ends at once and is reaped here, so the
// opener is never left a zombie of the game.
bool OpenWebLink(const char* url, const char* opener) {
    if (!IsWebLink(url) || !opener)
        return false;
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        if (fork() == 0) {
            char* const argv[] = {const_cast<char*>(opener), const_cast<char*>(url), nullptr};
            execvp(opener, argv);
        }
        _exit(0);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return true;
}

}  // namespace vqlive
