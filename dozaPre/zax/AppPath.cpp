#include "AppPath.h"

#include "SocialEntry.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <unistd.h>

char* applicationPath = nullptr;
char g_moudlePath[APP_PATH_CAPACITY];
char sav_path[APP_PATH_CAPACITY];

namespace {

// Length of the folder part of `path` with its trailing '/', or 0 when the
// path has no '/'.
size_t FolderLength(const char* path) {
    if (!path)
        return 0;
    const char* slash = strrchr(path, '/');
    return slash ? (size_t)(slash - path) + 1 : 0;
}

}  // namespace

bool ResolveApplicationFolder(const char* argv0, const char* exePath, char* out, size_t capacity) {
    const char* candidates[] = {argv0, exePath};
    bool anyFolder = false;
    for (const char* path : candidates) {
        size_t len = FolderLength(path);
        if (len == 0)
            continue;
        anyFolder = true;
        if (len < capacity) {
            memcpy(out, path, len);
            out[len] = '\0';
            return true;
        }
    }
    if (anyFolder)
        return false;
    // Started by bare name and no link to follow: data is looked up relative
    // to the current folder.
    out[0] = '\0';
    return true;
}

bool setApplicationPath(const char* path) {
    char exe[PATH_MAX];
    ssize_t len = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
    if (len >= 0)
        exe[len] = '\0';
    char folder[APP_PATH_CAPACITY];
    if (!ResolveApplicationFolder(path, len >= 0 ? exe : nullptr, folder, sizeof(folder)))
        return false;
    applicationPath = strdup(folder);
    return applicationPath != nullptr;
}

void CopyApplicationPath() {
    snprintf(g_moudlePath, sizeof(g_moudlePath), "%s", applicationPath ? applicationPath : "");
    snprintf(sav_path, sizeof(sav_path), "%s", g_moudlePath);
    g_vqliveAdsolutePath = sav_path;
}
