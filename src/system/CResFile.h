// Resource packs and resource loading. A pack (".bin") holds many small files,
// each compressed with LZO1X and found by a 32-bit hash of its name:
//
//   int32 N; then N + 1 entries (uint32 hash, uint32 offset from the file's
//   start), sorted by hash, the last one only marking the end of the last
//   record; each record is its unpacked size (uint32), then the packed bytes.
//
// A file whose table fails its checks (count within the file, hashes strictly
// ascending, offsets ascending, at least 4 bytes a record, inside the file) is
// opened as an empty pack. Text packs rely on this when they are opened as
// packs: their two unused bytes at offset 2 hold 0x7FFF, which makes the count
// far larger than the file.
//
// A pack opened from its file keeps only its table in memory and reads each
// record from the file when it is wanted; one found inside another pack, or
// handed over as bytes, is kept whole.
#pragma once

#include "CStream.h"

class CResFile {
public:
    enum EResFileState { eResEmpty = 0, eResLoading = 1, eResLoaded = 2 };
    struct Record {
        unsigned int m_hash;
        unsigned int m_offset;
    };
    static const int kPackCount = 30;
    // Records unpack into memory whole; nothing the game ships is near this.
    static const unsigned int kMaxUnpackedSize = 32u << 20;

    CResFile() {}
    virtual ~CResFile() { Close(); }
    CResFile(const CResFile&) = delete;
    CResFile& operator=(const CResFile&) = delete;

    // The pack table of kPackCount slots.
    static int LoadPack(const char* FileName, bool AutoRelease);
    static void LoadPacks_NameInList(const char* const* FileNameList, int ListLength);
    static int IndexPackByName(const char* FileName);
    static int IndexIsPackLoaded(const char* FileName);
    static int IndexFirstEmptyPack();
    static bool IsResPacksReady(const char* const* FileNameList, int ListLength);
    static void UnloadPack(const char* FileName);
    static void UnloadPacks_NameInList(const char* const* FileNameList, int ListLength);
    static void UnloadPacks_NameNotInList(const char* const* FileNameList, int ListLength);
    static void UnloadAllPack();
    static void PrintInfo();
    static CResFile& Slot(int index);

    // One pack.
    void Initialize(const char* packedFile);
    static void LoadFile(void* object, CFileStream* pFS);
    void Close();
    const Record* FindRecord(const char* pName) const;
    // Record i of the table (0 to N - 1), null outside it.
    const Record* GetRecord(int i) const;
    unsigned int GetRecordSize(const void* hRecord) const;
    unsigned int GetRecordPackedSize(const void* hRecord) const;
    // Bytes unpacked into pBuf, or -1 when the record is refused (larger than
    // len, corrupt, or not of its stated size).
    int ReadRecord(const void* hRecord, void* pBuf, unsigned int len) const;
    static unsigned int ComputeHash(const char* s);

    // Finds name in the open packs (lowest slot first), else on disk, and
    // hands the whole file to f. Used through Read<T>.
    static void ReadResource(const char* name, FileLoadFunc f, void* object, void* data, long len);

    const char* GetName() const { return ResFileName; }
    EResFileState GetState() const { return meResFileState; }
    int GetRecordNumber() const { return m_recordNumber; }

private:
    bool ReadTable();
    bool TableIsSound() const;
    bool IsTextPack() const;
    void DropTable();
    static bool InOpenPack(const char* name);
    void LeaveOnDisk(const char* packedFile);
    bool ReadBytes(unsigned int offset, void* out, unsigned int size) const;
    long long PackLength() const;
    static bool InList(const char* name, const char* const* list, int n);
    void ReadFromPack(const Record* rec, const char* name, FileLoadFunc f, void* object, void* data) const;

    bool mbRleaseAuto = true;
    bool mbDamaged = false;  // the table failed its checks (a text pack's does by design)
    char ResFileName[CFileStream::kMaxName] = {0};
    EResFileState meResFileState = eResEmpty;
    int m_recordNumber = 0;
    Record* m_records = nullptr;
    CMemoryStream* m_file = nullptr;  // the whole pack, until it is read from its file
    int m_fd = -1;                    // the pack's file, once its table is read
    long long m_length = 0;           // that file's length
};

// Loads a resource into object through T::LoadFile(object, CFileStream*).
template <class T>
void Read(const char* name, T* object, void* data, long len) {
    CResFile::ReadResource(name, &T::LoadFile, object, data, len);
}

// Milliseconds since the platform library started.
unsigned int GetMicroseconds();
// Lets a test drive the tick count; null gives SDL's back.
void SetMicrosecondsSource(unsigned int (*source)());
