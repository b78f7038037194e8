/*
 * Moves whole files between disk and byte buffers, reporting failure through the returned bool.
 */
#include "ByteWriter.h"

#include <cstdio>

bool WriteWholeFile(const std::string& path, const Bytes& data) {
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return false;
    size_t n = data.empty() ? 0 : fwrite(data.data(), 1, data.size(), f);
    bool ok = (n == data.size());
    // Closing flushes what is still buffered, so a full disk may show up only here.
    if (fclose(f) != 0) ok = false;
    return ok;
}

bool ReadWholeFile(const std::string& path, Bytes* out) {
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return false;
    out->clear();
    uint8_t buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) out->insert(out->end(), buf, buf + n);
    bool ok = !ferror(f);
    fclose(f);
    return ok;
}
