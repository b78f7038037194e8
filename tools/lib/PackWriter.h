// Writer of resource packs: a count, a table of (name hash, offset) sorted by
// unsigned hash with an end entry, then one record per file: its unpacked size
// and its bytes compressed with LZO1X-1. Records are filed under the game's
// own name hash (ResNameHash).
#pragma once
#include <map>
#include <string>

#include "ByteWriter.h"

// LZO1X-1 compression of a whole buffer.
Bytes LzoCompress(const Bytes& in);

class PackWriter {
public:
    // Adds a file under its name. Refuses (false, with the reason in *err) a
    // name whose hash is already taken in this pack, by the same or another name.
    bool Add(const std::string& name, const Bytes& data, std::string* err);
    size_t Count() const { return mRecords.size(); }
    // The whole pack file.
    Bytes Build() const;

private:
    struct Record {
        std::string name;
        Bytes data;
    };
    std::map<uint32_t, Record> mRecords; // ordered by unsigned hash
};
