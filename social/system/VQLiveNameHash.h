// The name hash of the social layer's packs, shared with the content tool
// that writes them: lower-cased bytes, "/" counted as a backslash, h = h * 31 + c.
#pragma once

#include <cctype>
#include <cstddef>
#include <cstdint>

namespace vqlive {

inline uint32_t VQLiveNameHash(const char* name, size_t length) {
    uint32_t h = 0;
    for (size_t i = 0; i < length; ++i) {
        unsigned c = (unsigned char)tolower((unsigned char)name[i]);
        h = h * 31 + (c == '/' ? '\\' : c);
    }
    return h;
}

}  // namespace vqlive
