/*
 * Maps a name to a cache file name: a name that passes the character check is kept readable, and
 * any other is replaced by its hash. The same name gives the same file each time, so the cache can
 * be looked up by name alone.
 */
#include "PictureCacheName.h"

#include <sodium.h>

#include <cstring>

namespace vqlive {

namespace {

// Longest name kept as it is; a longer one is hashed like any unsafe name.
const size_t PLAIN_NAME_MAX = 127;

bool IsPlainName(const char* name) {
    size_t length = strlen(name);
    // An empty name would become ".png", a hidden file, so it is hashed as well.
    if (length == 0 || length > PLAIN_NAME_MAX || name[0] == '.' || strstr(name, "..") != nullptr)
        return false;
    for (const char* p = name; *p; p++) {
        char c = *p;
        // c is never zero here, so strchr cannot match the list's own terminator.
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                     strchr("@_-.", c) != nullptr;
        if (!plain)
            return false;
    }
    return true;
}

}  // namespace

std::string PictureCacheFileName(const char* name) {
    const char* text = name ? name : "";
    if (IsPlainName(text))
        return std::string(text) + ".png";
    unsigned char hash[16];
    crypto_generichash(hash, sizeof(hash), reinterpret_cast<const unsigned char*>(text), strlen(text), nullptr, 0);
    // 16 hash bytes give 32 hex digits, plus the terminator that sodium_bin2hex writes.
    char hex[sizeof(hash) * 2 + 1];
    sodium_bin2hex(hex, sizeof(hex), hash, sizeof(hash));
    return std::string("h") + hex + ".png";
}

std::string PictureCachePath(const char* folder, const char* name) {
    return std::string(folder ? folder : ".") + "/" + PictureCacheFileName(name);
}

}  // namespace vqlive
