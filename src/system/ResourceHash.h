// The name hash that resource packs are searched by. The game's pack reader
// and the content tool's pack writer both use this one function, so that a
// written record is always found under its name.
#pragma once

// Each byte counts as a signed value and '/' as '\', so that either path
// separator finds the same record; hash = hash * 31 + value, wrapping in 32 bits.
inline unsigned int ResNameHash(const char* s) {
    unsigned int hash = 0;
    for (; *s; s++) {
        signed char c = (*s == '/') ? '\\' : static_cast<signed char>(*s);
        hash = hash * 31 + static_cast<unsigned int>(static_cast<int>(c));
    }
    return hash;
}
