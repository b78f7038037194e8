/*
 * Keeps a fixed table of packs and loads resources by name, from the first pack that holds the
 * name or else from disk. A pack is itself loaded as a resource: Initialize goes through Read to
 * LoadFile, which checks the table, and LeaveOnDisk may then swap the bytes in memory for an open
 * file descriptor. Later reads go through ReadResource, which finds the record by hash, unpacks it
 * and passes it to the loader callback as a stream. Record pointers refer into the pack's own
 * table and end with it.
 */
#include "CResFile.h"

#include <SDL.h>
#include <lzo/lzo1x.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cassert>
#include <cstdio>
#include <cstring>
#include <vector>

#include "ResourceHash.h"

namespace {
CResFile _resPack[CResFile::kPackCount];

// LZO must be initialised before its other calls; the static local does this once, at the first
// record read, and remembers the outcome.
bool LzoReady() {
    static const bool ready = lzo_init() == LZO_E_OK;
    return ready;
}

unsigned int (*gTickSource)() = nullptr;
}  // namespace

unsigned int GetMicroseconds() { return gTickSource ? gTickSource() : SDL_GetTicks(); }

void SetMicrosecondsSource(unsigned int (*source)()) { gTickSource = source; }

// ---- the pack table

CResFile& CResFile::Slot(int index) {
    assert(index >= 0 && index < kPackCount);
    return _resPack[index];
}

int CResFile::LoadPack(const char* FileName, bool AutoRelease) {
    // A name already in the table returns its slot without loading again, and AutoRelease is then
    // ignored. The FileName[0] test matters because closed slots have an empty name, which an
    // empty request would match.
    for (int i = 0; i < kPackCount; i++)
        if (strcmp(_resPack[i].ResFileName, FileName) == 0 && FileName[0])
            return i;
    // kMaxName counts the terminating zero. A longer name would be cut in ResFileName, and later
    // lookups by the full name would miss the slot.
    if (strlen(FileName) >= size_t(CFileStream::kMaxName)) {
        printf("\nPack name too long (at most %d characters): %s", CFileStream::kMaxName - 1, FileName);
        return -1;
    }
    int slot = IndexFirstEmptyPack();
    if (slot < 0)
        return -1;
    _resPack[slot].Close();
    _resPack[slot].Initialize(FileName);
    _resPack[slot].mbRleaseAuto = AutoRelease;
    return slot;
}

void CResFile::LoadPacks_NameInList(const char* const* FileNameList, int ListLength) {
    for (int i = 0; i < ListLength; i++)
        LoadPack(FileNameList[i], true);
}

// Also matches a slot that is still loading, whereas IndexIsPackLoaded wants the finished state.
int CResFile::IndexPackByName(const char* FileName) {
    for (int i = 0; i < kPackCount; i++)
        if (_resPack[i].meResFileState != eResEmpty && strcmp(_resPack[i].ResFileName, FileName) == 0)
            return i;
    return -1;
}

int CResFile::IndexIsPackLoaded(const char* FileName) {
    for (int i = 0; i < kPackCount; i++)
        if (_resPack[i].meResFileState == eResLoaded && strcmp(_resPack[i].ResFileName, FileName) == 0)
            return i;
    return -1;
}

int CResFile::IndexFirstEmptyPack() {
    for (int i = 0; i < kPackCount; i++)
        if (_resPack[i].meResFileState == eResEmpty)
            return i;
    printf("\nNo empty pack found, release other pack ,or enlarge the pack num");
    return -1;
}

bool CResFile::IsResPacksReady(const char* const* FileNameList, int ListLength) {
    for (int i = 0; i < ListLength; i++)
        if (IndexPackByName(FileNameList[i]) < 0)
            return false;
    return true;
}

void CResFile::UnloadPack(const char* FileName) {
    int slot = IndexPackByName(FileName);
    if (slot >= 0)
        _resPack[slot].Close();
}

bool CResFile::InList(const char* name, const char* const* list, int n) {
    for (int i = 0; i < n; i++)
        if (strcmp(name, list[i]) == 0)
            return true;
    return false;
}

void CResFile::UnloadPacks_NameInList(const char* const* FileNameList, int ListLength) {
    for (CResFile& pack : _resPack)
        if (pack.meResFileState == eResLoaded && InList(pack.ResFileName, FileNameList, ListLength))
            pack.Close();
}

// An empty list unloads every loaded pack.
void CResFile::UnloadPacks_NameNotInList(const char* const* FileNameList, int ListLength) {
    for (CResFile& pack : _resPack)
        if (pack.meResFileState == eResLoaded && !InList(pack.ResFileName, FileNameList, ListLength))
            pack.Close();
}

void CResFile::UnloadAllPack() {
    for (CResFile& pack : _resPack)
        pack.Close();
    printf("\nunload all pack ");
}

void CResFile::PrintInfo() {
    for (int i = 0; i < kPackCount; i++)
        printf("\n--pack %d, name %s, state %d", i, _resPack[i].ResFileName, int(_resPack[i].meResFileState));
}

// ---- one pack

void CResFile::Initialize(const char* packedFile) {
    meResFileState = eResLoading;
    // A pack found inside another open pack has no file of its own to go back to.
    bool onDisk = !InOpenPack(packedFile);
    snprintf(ResFileName, sizeof(ResFileName), "%s", packedFile);
    // Goes through the same lookup as other resources. This slot already has its name but no
    // records yet, so the search passes over it.
    Read<CResFile>(packedFile, this, nullptr, -1);
    if (onDisk)
        LeaveOnDisk(packedFile);
}

bool CResFile::InOpenPack(const char* name) {
    for (const CResFile& pack : _resPack)
        if (pack.ResFileName[0] && pack.FindRecord(name))
            return true;
    return false;
}

// Once its table is read, a pack's records are read from its file when they
// are wanted: the whole file is not kept in memory. The file stays open, so a
// file replaced later does not mix with the table; a file that is no longer
// the one just read (another length or table) leaves the pack in memory.
void CResFile::LeaveOnDisk(const char* packedFile) {
    char path[512];
    // m_file is null here if the table was refused, because LoadFile has then dropped it; such a
    // pack has nothing to read later.
    if (!m_file || m_recordNumber <= 0 || !CFileStream::ResourcePath(packedFile, path, sizeof(path)))
        return;
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat st;
    // The count word plus N + 1 entries of 8 bytes: two records give 4 + 3 * 8 = 28 bytes to
    // compare.
    size_t table = 4 + (size_t(m_recordNumber) + 1) * sizeof(Record);
    std::vector<char> head(table);
    // The checks use the same descriptor that is kept, so what was compared is the file that later
    // reads come from.
    if (fstat(fd, &st) != 0 || st.st_size != m_file->getLength() ||
        pread(fd, head.data(), table, 0) != ssize_t(table) || memcmp(head.data(), m_file->getData(), table) != 0) {
        close(fd);
        return;
    }
    m_fd = fd;
    // Copied while m_file still exists; afterwards PackLength has only m_length to answer from.
    m_length = m_file->getLength();
    m_file->SetNeedFreeBuffer(true);
    delete m_file;
    // A null m_file is what turns ReadBytes and ReadRecord to the descriptor.
    m_file = nullptr;
}

// Bytes [offset, offset + size) of the pack, from memory or from its file.
bool CResFile::ReadBytes(unsigned int offset, void* out, unsigned int size) const {
    // Summed in 64 bits: in 32 bits, offset 0xFFFFFFFC plus size 8 would wrap to 4 and pass the
    // test.
    if ((unsigned long long)offset + size > (unsigned long long)PackLength())
        return false;
    if (m_file) {
        memcpy(out, m_file->getData() + offset, size);
        return true;
    }
    unsigned int done = 0;
    // pread may deliver fewer bytes than asked, so reading goes on until all have come; an end of
    // file before that counts as failure.
    while (done < size) {
        ssize_t got = pread(m_fd, static_cast<char*>(out) + done, size - done, off_t(offset) + done);
        if (got <= 0)
            return false;
        done += unsigned(got);
    }
    return true;
}

long long CResFile::PackLength() const {
    if (m_file)
        return m_file->getLength();
    return m_fd >= 0 ? m_length : 0;
}

// Callback for Read<CResFile>. A pack with a refused table still ends as eResLoaded, so it keeps
// its slot and name, and lookups in it find nothing.
void CResFile::LoadFile(void* object, CFileStream* pFS) {
    CResFile* pThis = static_cast<CResFile*>(object);
    snprintf(pThis->ResFileName, sizeof(pThis->ResFileName), "%s", pFS->mFilename);
    pThis->m_file = new (POOL_DYNAMIC) CMemoryStream;
    pThis->m_file->Attach(*pFS, pThis->mbRleaseAuto);
    if (!pThis->ReadTable()) {
        printf("\nPack %s has a bad table: opened as an empty pack", pThis->ResFileName);
        // Has to come before DropTable, since IsTextPack looks at the bytes in m_file.
        pThis->mbDamaged = !pThis->IsTextPack();
        pThis->DropTable();
    }
    pThis->meResFileState = eResLoaded;
}

bool CResFile::ReadTable() {
    long long length = m_file->getLength();
    if (length < 4 || !m_file->getData())
        return false;
    int n = m_file->ReadIntLE();
    // The table must fit the rest of the file: counted in 64 bits, so no count wraps.
    if (n < 0 || (static_cast<long long>(n) + 1) * long(sizeof(Record)) > length - 4)
        return false;
    m_recordNumber = n;
    // One entry more than there are records, so that the end of the last record can be read like
    // any other. If a later check fails, LoadFile frees the array through DropTable.
    m_records = static_cast<Record*>(::operator new[](sizeof(Record) * (size_t(n) + 1), POOL_DYNAMIC));
    for (int i = 0; i <= n; i++) {
        m_records[i].m_hash = m_file->ReadUIntLE();
        m_records[i].m_offset = m_file->ReadUIntLE();
    }
    return TableIsSound();
}

// Hashes strictly ascending (the search relies on it); every record lies after
// the table, holds at least its size word and ends where the next begins.
bool CResFile::TableIsSound() const {
    if (m_recordNumber == 0)
        return true;
    unsigned long long tableEnd = 4 + (unsigned long long)(m_recordNumber + 1) * sizeof(Record);
    // Only the first and last offsets are held against the table and the file; the ascending order
    // checked below keeps those between them in range.
    if (m_records[0].m_offset < tableEnd || m_records[m_recordNumber].m_offset > unsigned(m_file->getLength()))
        return false;
    for (int i = 0; i < m_recordNumber; i++) {
        if (i > 0 && m_records[i].m_hash <= m_records[i - 1].m_hash)
            return false;
        // Guarantees that the packed size minus 4 in ReadRecord cannot go below zero. Offsets 28
        // and 31 are refused, as 28 + 4 is past 31.
        if ((unsigned long long)m_records[i].m_offset + 4 > m_records[i + 1].m_offset)
            return false;
    }
    return true;
}

// A text pack opened as a pack: bytes 2 and 3 hold 0x7FFF (see the header).
bool CResFile::IsTextPack() const {
    const unsigned char* p = m_file ? reinterpret_cast<const unsigned char*>(m_file->getData()) : nullptr;
    return p && m_file->getLength() >= 4 && p[2] == 0xFF && p[3] == 0x7F;
}

void CResFile::DropTable() {
    ::operator delete[](m_records, 0);
    m_records = nullptr;
    m_recordNumber = 0;
    if (m_file) {
        m_file->SetNeedFreeBuffer(true);
        delete m_file;
        m_file = nullptr;
    }
    if (m_fd >= 0)
        close(m_fd);
    m_fd = -1;
    m_length = 0;
}

void CResFile::Close() {
    DropTable();
    mbDamaged = false;
    // The empty name matters as much as the state: LoadPack, InOpenPack and ReadResource go by the
    // name alone.
    ResFileName[0] = 0;
    meResFileState = eResEmpty;
}

// Binary search over the ascending hashes. Only the hash is compared, as the table holds no names.
// The result points into m_records and is valid until the table is dropped.
const CResFile::Record* CResFile::FindRecord(const char* pName) const {
    if (PackLength() <= 0 || m_recordNumber <= 0 || !m_records)
        return nullptr;
    unsigned int hash = ComputeHash(pName);
    int lo = 0, hi = m_recordNumber - 1;
    while (lo <= hi) {
        int mid = lo + (hi - lo) / 2;
        if (m_records[mid].m_hash == hash)
            return &m_records[mid];
        if (m_records[mid].m_hash > hash)
            hi = mid - 1;
        else
            lo = mid + 1;
    }
    return nullptr;
}

const CResFile::Record* CResFile::GetRecord(int i) const {
    return (m_records && i >= 0 && i < m_recordNumber) ? &m_records[i] : nullptr;
}

// A size word that cannot be read counts as too large, so the record is refused.
unsigned int CResFile::GetRecordSize(const void* hRecord) const {
    const Record* p = static_cast<const Record*>(hRecord);
    assert(p >= m_records && p < m_records + m_recordNumber);
    unsigned char word[4];
    if (!ReadBytes(p->m_offset, word, sizeof(word)))
        return ~0u;
    // Put together byte by byte, so the host's byte order does not matter: bytes 00 01 00 00 give
    // 256.
    return unsigned(word[0]) | unsigned(word[1]) << 8 | unsigned(word[2]) << 16 | unsigned(word[3]) << 24;
}

unsigned int CResFile::GetRecordPackedSize(const void* hRecord) const {
    const Record* p = static_cast<const Record*>(hRecord);
    assert(p >= m_records && p < m_records + m_recordNumber);
    // Reads the entry after p, so hRecord must point into the table itself, not to a copy of an
    // entry; for the last record that is the end marker.
    return p[1].m_offset - p[0].m_offset;
}

int CResFile::ReadRecord(const void* hRecord, void* pBuf, unsigned int len) const {
    const Record* p = static_cast<const Record*>(hRecord);
    unsigned int packed = GetRecordPackedSize(p) - 4;
    unsigned int unpacked = GetRecordSize(p);
    // The size limit also keeps the returned count within int, so -1 stays distinct from a length.
    if (unpacked > len || unpacked > kMaxUnpackedSize || !LzoReady())
        return -1;
    const unsigned char* src = nullptr;
    std::vector<unsigned char> read;
    if (m_file) {
        src = reinterpret_cast<const unsigned char*>(m_file->getData()) + p->m_offset + 4;
    } else {
        // At least one byte, so that data() is a real pointer even for a record without packed
        // bytes.
        read.resize(packed ? packed : 1);
        if (!ReadBytes(p->m_offset + 4, read.data(), packed))
            return -1;
        src = read.data();
    }
    // Goes in as the room in pBuf and comes back as the number of bytes written, which must equal
    // the stated size.
    lzo_uint out = len;
    int r = lzo1x_decompress_safe(src, packed, static_cast<unsigned char*>(pBuf), &out, nullptr);
    if (r != LZO_E_OK || out != unpacked)
        return -1;
    return int(out);
}

unsigned int CResFile::ComputeHash(const char* s) {
    return ResNameHash(s);
}

// ---- resource loading

void CResFile::ReadResource(const char* name, FileLoadFunc f, void* object, void* data, long len) {
    // The lowest slot holding the name wins, over later packs and over a file on disk, so load
    // order decides which copy is used.
    for (const CResFile& pack : _resPack) {
        if (!pack.ResFileName[0])
            continue;
        if (const Record* rec = pack.FindRecord(name)) {
            pack.ReadFromPack(rec, name, f, object, data);
            return;
        }
    }
    // What a damaged pack should have held is missing: the pack is named.
    char path[512];
    // Damaged packs are reported only when the name is not on disk either, since otherwise the
    // load can still succeed.
    if (!CFileStream::ResourcePath(name, path, sizeof(path)) || access(path, F_OK) != 0)
        for (const CResFile& pack : _resPack)
            if (pack.mbDamaged)
                CFileStream::MissingResource(pack.ResFileName, true);
    CFileStream::ReadBinFile(name, f, object, data, len);
}

// A refused record reaches the loader as an empty file, which every loader
// turns down with its own message.
void CResFile::ReadFromPack(const Record* rec, const char* name, FileLoadFunc f, void* object, void* data) const {
    CFileStream stream;
    if (!stream.SetFilename(name))
        CFileStream::MissingResource(name);
    stream.mpUseData = data;
    stream.mObject = object;
    stream.mFunction = f;
    unsigned int size = GetRecordSize(rec);
    // Checked before allocating, so that a corrupt size word, or the ~0u of an unreadable one,
    // does not ask for gigabytes.
    if (size <= kMaxUnpackedSize) {
        stream.mBuffer = static_cast<char*>(::operator new[](size, POOL_DYNAMIC));
        stream.miLength = size;
    }
    // The size test comes first because no buffer was allocated for an oversized record.
    if (size > kMaxUnpackedSize || ReadRecord(rec, stream.mBuffer, size) < 0) {
        printf("\nBad record %s in pack %s: handed over empty", name, ResFileName);
        stream.Clean();
    }
    // Called for refused records too. The stream is a local object, so a loader must not keep a
    // pointer to it after returning.
    f(object, &stream);
}
