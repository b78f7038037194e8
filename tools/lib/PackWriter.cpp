/*
 * Add gathers files in a map keyed by name hash, and Build walks that map in order, so table and
 * records share one ascending order whatever the order of adding. Build leaves the map as it is
 * and can be called again after further adds.
 */
#include "PackWriter.h"

#include <cassert>
#include <lzo/lzo1x.h>

#include "ResourceHash.h"

Bytes LzoCompress(const Bytes& in) {
    static const bool sInit = (lzo_init() == LZO_E_OK);
    assert(sInit);
    (void)sInit;
    // Room for LZO's worst case, input that does not shrink: 1600 bytes get 1600 + 100 + 67 =
    // 1767.
    Bytes out(in.size() + in.size() / 16 + 64 + 3);
    std::vector<unsigned char> work(LZO1X_1_MEM_COMPRESS);
    lzo_uint outLen = out.size();
    int r = lzo1x_1_compress(in.data(), in.size(), out.data(), &outLen, work.data());
    assert(r == LZO_E_OK); // cannot fail with an output buffer of this size
    (void)r;
    out.resize(outLen);
    return out;
}

bool PackWriter::Add(const std::string& name, const Bytes& data, std::string* err) {
    uint32_t hash = ResNameHash(name.c_str());
    auto it = mRecords.find(hash);
    if (it != mRecords.end()) {
        if (err) *err = "name hash collision in pack: \"" + name + "\" and \"" + it->second.name + "\"";
        return false;
    }
    mRecords[hash] = Record{name, data};
    return true;
}

Bytes PackWriter::Build() const {
    ByteWriter w;
    w.U32(uint32_t(mRecords.size()));
    size_t tableAt = w.Size();
    // One pass more than there are records, for the end entry. With two files the first record
    // starts at 4 + 3 * 8 = 28.
    for (size_t i = 0; i <= mRecords.size(); ++i) {
        w.U32(0);
        w.U32(0);
    }
    size_t i = 0;
    for (const auto& kv : mRecords) {
        w.PatchU32(tableAt + 8 * i, kv.first);
        // Taken before the size word is written, so the offset points at the unpacked size.
        w.PatchU32(tableAt + 8 * i + 4, uint32_t(w.Size()));
        w.U32(uint32_t(kv.second.data.size()));
        w.Append(LzoCompress(kv.second.data));
        ++i;
    }
    // End entry: only its offset (the end of the last record) counts.
    w.PatchU32(tableAt + 8 * i + 4, uint32_t(w.Size()));
    return w.Take();
}
