// Helpers of the resource fuzz targets: the fuzz input as a file handed to a
// loader, and the loaders' messages kept off the output.
#pragma once

#include <cstdio>
#include <cstring>

#include "CStream.h"

inline void SilenceStdout() {
    if (!freopen("/dev/null", "w", stdout))
        return;
}

// Fills fs as the resource loader would with a file of these bytes.
inline void HoldFile(CFileStream& fs, const char* name, const unsigned char* data, size_t size) {
    fs.SetFilename(name);
    fs.mBuffer = static_cast<char*>(::operator new[](size, POOL_DYNAMIC));
    memcpy(fs.mBuffer, data, size);
    fs.miLength = unsigned(size);
}
