// Owned text copies of the social widgets, released with delete[].
#pragma once

#include <cstring>

namespace vqlive {

// Releases slot and stores a copy of text there (null stays null).
inline void ReplaceText(char*& slot, const char* text) {
    char* copy = nullptr;
    if (text) {
        const size_t n = strlen(text) + 1;
        copy = new char[n];
        memcpy(copy, text, n);
    }
    delete[] slot;
    slot = copy;
}

}  // namespace vqlive
