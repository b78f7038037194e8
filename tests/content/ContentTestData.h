// Helpers of the content tests: reading the generated files back without the
// game's loaders (an independent check of the written formats).
#pragma once
#include <lzo/lzo1x.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "ByteWriter.h"

inline std::string AppFile(const std::string& name) { return std::string(ZAX_APP_DIR) + name; }
inline std::string SourceFile(const std::string& name) { return std::string(ZAX_SOURCE_DIR) + name; }

inline uint32_t LeU32(const Bytes& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
inline unsigned LeU16(const Bytes& b, size_t at) { return unsigned(b[at]) | unsigned(b[at + 1]) << 8; }

// A resource pack read back: records by name hash, unpacked. ok is false
// when the table or a record does not hold together.
struct ReadPack {
    bool ok = false;
    std::vector<uint32_t> hashes; // in file order
    std::map<uint32_t, Bytes> records;
};

inline ReadPack ReadPackBytes(const Bytes& b) {
    ReadPack p;
    if (b.size() < 4) return p;
    int64_t n = int32_t(LeU32(b, 0));
    if (n < 0 || 4 + (n + 1) * 8 > int64_t(b.size())) return p;
    for (int64_t i = 0; i < n; ++i) {
        uint32_t hash = LeU32(b, 4 + 8 * i), off = LeU32(b, 8 + 8 * i), next = LeU32(b, 16 + 8 * i);
        if (off + 4 > next || next > b.size()) return p;
        Bytes out(LeU32(b, off));
        lzo_uint outLen = out.size();
        if (lzo1x_decompress_safe(b.data() + off + 4, next - off - 4, out.data(), &outLen, nullptr) != LZO_E_OK ||
            outLen != out.size())
            return p;
        p.hashes.push_back(hash);
        p.records[hash] = out;
    }
    p.ok = true;
    return p;
}

inline ReadPack ReadPackFile(const std::string& path) {
    Bytes b;
    if (!ReadWholeFile(path, &b)) return ReadPack();
    return ReadPackBytes(b);
}

// A text pack read back; empty when malformed.
inline std::vector<std::string> ReadTextPack(const Bytes& b) {
    std::vector<std::string> out;
    if (b.size() < 4) return out;
    unsigned n = LeU16(b, 0);
    size_t at = 4;
    for (unsigned i = 0; i < n; ++i) {
        if (at + 2 > b.size()) return {};
        unsigned len = LeU16(b, at);
        if (at + 2 + len > b.size()) return {};
        out.push_back(std::string(b.begin() + at + 2, b.begin() + at + 2 + len));
        at += 2 + len;
    }
    return out;
}
