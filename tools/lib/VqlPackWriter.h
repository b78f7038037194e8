// Writer of the social layer's packs (".pak"): a count, a storage mode
// (0 stored, 1 zlib), a table of (name hash, offset) sorted by unsigned hash
// with an end entry, then each record: its unpacked size and its bytes.
#pragma once
#include <map>
#include <string>

#include "ByteWriter.h"

class VqlPackWriter {
public:
    enum Mode { STORED = 0, ZLIB = 1 };
    // Refuses (false, the reason in *err) a name of 128 characters or more
    // and a name whose hash is already taken in this pack.
    bool Add(const std::string& name, const Bytes& data, std::string* err);
    size_t Count() const { return mRecords.size(); }
    Bytes Build(Mode mode) const;

private:
    std::map<uint32_t, std::pair<std::string, Bytes>> mRecords;  // by unsigned hash
};
