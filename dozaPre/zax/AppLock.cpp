/*
 * Takes a non-blocking flock on a file in the folder, so a second process learns at once.
 */
#include "AppLock.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

const char* const APP_LOCK_FILE = "ZAX.lock";

bool LockApplicationFolder(const char* folder) {
    char path[600];
    // No separator is added: a non-empty folder must end in '/'.
    snprintf(path, sizeof(path), "%s%s", folder, APP_LOCK_FILE);
    int fd = open(path, O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        printf("\nCannot make the lock file %s; running without it\n", path);
        return true;
    }
    int rc;
    // Retries only when a signal interrupts flock.
    while ((rc = flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (rc == 0)
        return true;  // held until the process ends
    close(fd);
    return errno != EWOULDBLOCK;
}
