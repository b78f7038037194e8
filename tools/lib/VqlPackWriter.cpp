/*
 * Collects named records and writes them as a hash-indexed pack. Add keeps them in a map by name
 * hash, whose order gives Build its sorted table; Build reserves that table, then appends the
 * records and patches in their offsets.
 */
#include "VqlPackWriter.h"

#include <zlib.h>

#include "VQLiveNameHash.h"

namespace {
Bytes ZlibCompress(const Bytes& in) {
    uLongf size = compressBound(in.size());
    Bytes out(size);
    if (compress(out.data(), &size, in.data(), in.size()) != Z_OK)
        return Bytes();
    out.resize(size);
    return out;
}
}  // namespace

bool VqlPackWriter::Add(const std::string& name, const Bytes& data, std::string* err) {
    if (name.size() >= 128) {
        *err = "name too long: " + name;
        return false;
    }
    uint32_t h = vqlive::VQLiveNameHash(name.c_str(), name.size());
    // The pack stores hashes but no names, so two names sharing a hash could not be told apart.
    auto it = mRecords.find(h);
    if (it != mRecords.end()) {
        *err = "hash of " + name + " already taken by " + it->second.first;
        return false;
    }
    mRecords[h] = {name, data};
    return true;
}

Bytes VqlPackWriter::Build(Mode mode) const {
    ByteWriter w;
    w.U32(uint32_t(mRecords.size()));
    w.U32(mode);
    size_t table = w.Size();
    // The extra slot is the end entry.
    for (size_t i = 0; i <= mRecords.size(); ++i) {
        w.U32(0);
        w.U32(0);
    }
    size_t entry = table;
    for (const auto& r : mRecords) {
        w.PatchU32(entry, r.first);
        w.PatchU32(entry + 4, uint32_t(w.Size()));
        entry += 8;
        const Bytes& data = r.second.second;
        w.U32(uint32_t(data.size()));
        w.Append(mode == ZLIB ? ZlibCompress(data) : data);
    }
    // The end entry keeps hash 0 and points past the last record, so a record's stored size
    // follows from the next offset.
    w.PatchU32(entry + 4, uint32_t(w.Size()));
    return w.Take();
}
