/*
 * Reads packs made of a count, a storage mode, a table of hash and offset pairs, and records that
 * begin with a 4-byte unpacked size. Open loads the table, FindRecord searches it, and
 * GetRecordSize and ReadRecord take the entry it returns. The table has one entry more than there
 * are records, so entry i + 1 marks where record i ends. The calls that read a record share the
 * pack's one stream and move its position.
 */
#include "CVQLiveResFile.h"

#include <zlib.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "CVQLiveStream.h"
#include "VQLiveNameHash.h"

namespace vqlive {

namespace {
CVQLiveResourceManager* g_pResourceManager = nullptr;
// deflate never shrinks data by more than about 1032:1.
const int64_t kMaxZlibRatio = 1032;
}  // namespace

CVQLiveResourceManager* GetResourceManager() { return g_pResourceManager; }

void SetResourceManager(CVQLiveResourceManager* manager) { g_pResourceManager = manager; }

void strlwr(char* text) {
    for (; *text; ++text)
        *text = (char)tolower((unsigned char)*text);
}

int CVQLiveResFile::Open(const char* name) {
    Close();
    m_pStream = new CVQLiveFileStream();
    if (!m_pStream->Open(name, VQL_FILE_READ)) {
        Close();
        return 0;
    }
    int count = m_pStream->ReadIntLE();
    m_uMode = (uint32_t)m_pStream->ReadIntLE();
    int64_t left = (int64_t)m_pStream->GetLength() - m_pStream->GetPosition();
    // The table needs (count + 1) * 8 bytes, 24 for 2 records. The 64-bit sum keeps a huge count
    // from wrapping, and testing before new lets the file's length bound the allocation.
    if (count < 0 || left < ((int64_t)count + 1) * 8) {
        Close();
        return 0;
    }
    if (m_uMode != MODE_STORED && m_uMode != MODE_ZLIB) {
        printf("[CVQLiveResFile] %s: unknown storage mode %d\n", name, (int)m_uMode);
        Close();
        return 0;
    }
    m_iCount = count;
    m_pTable = new Entry[count + 1];
    for (int i = 0; i <= count; ++i) {
        m_pTable[i].hash = (uint32_t)m_pStream->ReadIntLE();
        m_pTable[i].offset = (uint32_t)m_pStream->ReadIntLE();
    }
    return 1;
}

void CVQLiveResFile::Close() {
    delete[] m_pTable;
    m_pTable = nullptr;
    delete m_pStream;
    m_pStream = nullptr;
    m_iCount = 0;
}

bool CVQLiveResFile::HashName(const char* name, uint32_t& hash) {
    size_t n = strlen(name);
    if (n >= NAME_BUFFER) {
        printf("[CVQLiveResFile] Name too long: %d characters\n", (int)n);
        return false;
    }
    hash = VQLiveNameHash(name, n);
    return true;
}

uint32_t CVQLiveResFile::ComputeHash(const char* name) {
    uint32_t hash = 0;
    return HashName(name, hash) ? hash : 0;
}

// Only hashes are compared, so the table must be sorted by ascending unsigned hash, and two names
// with one hash find the same record. The pointer leads into m_pTable and is invalid after Close
// or the next Open.
void* CVQLiveResFile::FindRecord(const char* name) {
    uint32_t h = 0;
    if (m_iCount <= 0 || !HashName(name, h))
        return nullptr;
    int lo = 0, hi = m_iCount - 1, mid = m_iCount / 2;
    for (;;) {
        if (m_pTable[mid].hash == h)
            return &m_pTable[mid];
        // Tested after the comparison, so that a range of one entry is still looked at. With 2
        // entries mid starts at 1; a smaller hash sets hi to 0, and entry 0 is tried before giving
        // up.
        if (hi <= lo)
            return nullptr;
        if (m_pTable[mid].hash > h)
            hi = mid - 1;
        else
            lo = mid + 1;
        mid = (lo + hi) / 2;
        if (mid < 0 || mid >= m_iCount)
            return nullptr;
    }
}

int CVQLiveResFile::GetRecordPackedSize(void* record) {
    const Entry* e = (const Entry*)record;
    return (int)(e[1].offset - e[0].offset);
}

// Offsets 100 and 150 give 46: the 50 bytes of GetRecordPackedSize less the size field. The 64-bit
// subtraction lets a falling offset show as a negative count.
int64_t CVQLiveResFile::DataBytes(const Entry* e) { return (int64_t)e[1].offset - e[0].offset - 4; }

int CVQLiveResFile::GetRecordSize(void* record) {
    const Entry* e = (const Entry*)record;
    m_pStream->SetPosition((int)e->offset);
    int size = m_pStream->ReadUIntLE();
    int64_t data = DataBytes(e);
    bool inside = e[0].offset <= e[1].offset && (int64_t)e[1].offset <= m_pStream->GetLength();
    // A stored record must match exactly, while 10 compressed bytes may declare up to 10320. An
    // empty stored record also returns 0, so 0 alone does not mean damage.
    bool plausible = m_uMode == MODE_STORED ? size >= 0 && size == data
                                            : size >= 0 && data > 0 && size <= data * kMaxZlibRatio;
    if (!inside || !plausible) {
        printf("[CVQLiveResFile] Record at %d declares %d bytes\n", (int)e->offset, size);
        return 0;
    }
    return size;
}

int CVQLiveResFile::ReadRecord(void* record, void* dst, unsigned capacity) {
    const Entry* e = (const Entry*)record;
    unsigned char* out = (unsigned char*)dst;
    int result = m_uMode == MODE_STORED ? ReadStored(e, out, capacity) : ReadZlib(e, out, capacity);
    if (result != 0) {
        printf("[CVQLiveResFile] Damaged record at %d\n", (int)e->offset);
        memset(dst, 0, capacity);
    }
    return result;
}

int CVQLiveResFile::ReadStored(const Entry* e, unsigned char* dst, unsigned capacity) {
    int64_t packed = DataBytes(e);
    if (packed < 0 || packed > capacity)
        return -1;
    if (!m_pStream->SetPosition((int)e->offset + 4))
        return -1;
    return m_pStream->Read(dst, (int)packed) == packed ? 0 : -1;
}

int CVQLiveResFile::ReadZlib(const Entry* e, unsigned char* dst, unsigned capacity) {
    int64_t packed = DataBytes(e);
    int64_t left = (int64_t)m_pStream->GetLength() - e->offset - 4;
    // Checked before malloc, so that the buffer for the packed bytes is never larger than the rest
    // of the file.
    if (packed <= 0 || packed > left)
        return -1;
    if (!m_pStream->SetPosition((int)e->offset))
        return -1;
    unsigned size = (unsigned)m_pStream->ReadUIntLE();
    if (size > capacity)
        return -1;
    unsigned char* in = (unsigned char*)malloc(packed);
    if (!in)
        return -1;
    int got = m_pStream->Read(in, (int)packed);
    uLongf made = size;
    // made goes in as the room in dst and comes back as the bytes produced, so data that unpacks
    // to less than the declared size is refused as well as data that needs more.
    int z = got == packed ? uncompress(dst, &made, in, packed) : Z_DATA_ERROR;
    free(in);
    return z == Z_OK && made == size ? 0 : -1;
}

void CVQLiveResourceManager::AddResFile(CVQLiveResFile* pack) {
    for (CVQLiveResFile*& slot : m_pPacks) {
        if (slot == pack)
            return;
        if (!slot) {
            slot = pack;
            return;
        }
    }
}

void CVQLiveResourceManager::RemoveResFile(CVQLiveResFile* pack) {
    for (CVQLiveResFile*& slot : m_pPacks) {
        if (slot == pack) {
            slot = nullptr;
            return;
        }
    }
}

// The first slot holding the name wins. After a miss *pack can still point to the last pack asked,
// so callers must test *record.
void CVQLiveResourceManager::FindRecord(const char* name, void** record, CVQLiveResFile** pack,
                                        int& size) {
    *record = nullptr;
    *pack = nullptr;
    size = 0;
    for (CVQLiveResFile* slot : m_pPacks) {
        if (!slot)
            continue;
        *pack = slot;
        *record = slot->FindRecord(name);
        if (*record) {
            size = slot->GetRecordSize(*record);
            return;
        }
    }
}

CVQLiveMemoryStream* CVQLiveResourceManager::GetResourceAsStream(const char* name) {
    CVQLiveMemoryStream* stream = new CVQLiveMemoryStream(0);
    if (stream->Load(name, this))
        return stream;
    delete stream;
    return nullptr;
}

}  // namespace vqlive
