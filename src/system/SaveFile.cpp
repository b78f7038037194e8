/*
 * Provides the file steps of a save, each reporting failure to its caller. To replace a file
 * durably they go in order: WriteSynced to a temporary name, RenameStep over the real one, then
 * SyncFolderOf, since the rename itself lives in the folder. An optional hook hears of each of
 * these steps before it is taken.
 */
#include "SaveFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

void (*gpfnSaveStep)(const char* step, const char* path) = nullptr;

void SaveStep(const char* step, const char* path) {
    if (gpfnSaveStep)
        gpfnSaveStep(step, path);
}

ESaveRead ReadSaveBytes(const char* path, char* buf, size_t capacity, size_t* length, size_t* fileSize) {
    *length = 0;
    *fileSize = 0;
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    // A file that does not exist is told apart from one that cannot be opened.
    if (fd < 0)
        return errno == ENOENT ? eSaveReadMissing : eSaveReadError;
    struct stat st;
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (ok)
        *fileSize = static_cast<size_t>(st.st_size);
    // Stops at capacity without an error: a 100-byte file read into 64 gives length 64 and
    // fileSize 100, which shows the cut.
    while (ok && *length < capacity) {
        ssize_t n = read(fd, buf + *length, capacity - *length);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        *length += static_cast<size_t>(n);
    }
    close(fd);
    return ok ? eSaveReadOk : eSaveReadError;
}

static bool WriteAll(int fd, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    // write may take only part of the data, so the rest is offered again.
    while (size > 0) {
        ssize_t n = write(fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool WriteSynced(const char* path, const void* data, size_t size, int mode) {
    SaveStep("write", path);
    // Old contents are lost at once, and mode matters only when the file is created.
    int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0)
        return false;
    bool ok = WriteAll(fd, data, size);
    SaveStep("sync", path);
    ok = ok && fsync(fd) == 0;
    // close comes first in the expression, so the descriptor is released even after a failure.
    ok = close(fd) == 0 && ok;
    if (!ok)
        unlink(path);
    return ok;
}

bool RenameStep(const char* from, const char* to) {
    SaveStep("rename", to);
    return rename(from, to) == 0;
}

bool SyncFolderOf(const char* path) {
    SaveStep("sync folder", path);
    std::string p(path);
    size_t slash = p.rfind('/');
    // The slash is kept so that "/a" gives "/" and not an empty name.
    std::string folder = slash == std::string::npos ? "." : p.substr(0, slash + 1);
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = fsync(fd) == 0;
    close(fd);
    return ok;
}

bool FileExists(const char* path) {
    struct stat st;
    // lstat does not follow links, so a dangling link also counts as existing.
    return lstat(path, &st) == 0;
}

// The 64-bit FNV-1a hash: the order of bytes matters, and empty data gives the starting value.
uint64_t Fingerprint(const void* data, size_t size) {
    const unsigned char* p = static_cast<const unsigned char*>(data);
    uint64_t h = 14695981039346656037ull;
    for (size_t i = 0; i < size; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}
