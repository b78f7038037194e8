// The social layer's resource packs: many named records in one file, found
// by a hash of the name through a sorted table, stored or zlib-compressed.
#pragma once

#include <cstdint>

namespace vqlive {

class CVQLiveFileStream;

// Lower-cases a zero-terminated text in place.
void strlwr(char* text);

class CVQLiveResFile {
public:
    enum { MODE_STORED = 0, MODE_ZLIB = 1 };
    // Names are shorter than this.
    enum { NAME_BUFFER = 128 };

    CVQLiveResFile() {}
    virtual ~CVQLiveResFile() { Close(); }
    CVQLiveResFile(const CVQLiveResFile&) = delete;
    CVQLiveResFile& operator=(const CVQLiveResFile&) = delete;

    // 1 when the pack opened; 0 for a missing file, a table longer than the
    // file or a storage mode other than stored or zlib.
    int Open(const char* name);
    void Close();
    // The name's hash; a name of 128 characters or more is refused with a
    // message and hashes to 0.
    static uint32_t ComputeHash(const char* name);
    // The record's table entry, or null.
    void* FindRecord(const char* name);
    int GetRecordPackedSize(void* record);
    // The record's unpacked size; 0, with a message, when the size cannot be
    // that of the record (mode 0: not its stored length; mode 1: more than
    // zlib can make of its bytes).
    int GetRecordSize(void* record);
    // Reads the record into dst: 0 when dst received the whole record, -1
    // (with a message, dst zeroed) when the record is damaged or does not fit.
    int ReadRecord(void* record, void* dst, unsigned capacity);

private:
    struct Entry {
        uint32_t hash;
        uint32_t offset;
    };
    static bool HashName(const char* name, uint32_t& hash);
    // The record's bytes after its size field; negative for a broken table.
    static int64_t DataBytes(const Entry* e);
    int ReadStored(const Entry* e, unsigned char* dst, unsigned capacity);
    int ReadZlib(const Entry* e, unsigned char* dst, unsigned capacity);

    int m_iCount = 0;
    Entry* m_pTable = nullptr;
    CVQLiveFileStream* m_pStream = nullptr;
    uint32_t m_uMode = 0;
};

class CVQLiveMemoryStream;

// Tells in which of up to two open packs a named resource lies. It does not
// own the packs.
class CVQLiveResourceManager {
public:
    CVQLiveResourceManager() {}
    virtual ~CVQLiveResourceManager() {}

    void AddResFile(CVQLiveResFile* pack);
    void RemoveResFile(CVQLiveResFile* pack);
    void FindRecord(const char* name, void** record, CVQLiveResFile** pack, int& size);
    // A new stream of the named resource (owned by the caller), or null.
    CVQLiveMemoryStream* GetResourceAsStream(const char* name);

private:
    CVQLiveResFile* m_pPacks[2] = {nullptr, nullptr};
};

// The social layer's resource manager: the application object hands its own
// here while it lives (null otherwise).
CVQLiveResourceManager* GetResourceManager();
void SetResourceManager(CVQLiveResourceManager* manager);

}  // namespace vqlive
