/*
 * Moves whole files between disk and memory and decodes integers from byte streams. For a
 * resource, ReadBinFile builds the path, loads the bytes into a CFileStream, calls the loader and
 * then deletes the stream, so a loader that keeps the bytes must take them with
 * CMemoryStream::Attach before it returns. Saves go through RequestRead and RequestWrite with the
 * caller's own buffer. The request ring shares static counters, and ServiceRequests turns its
 * pending records into the loading bar's globals.
 */
#include "CStream.h"

#include "LoadingProgress.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
// Whole-file reads are held in int-sized streams; nothing the game ships comes near.
const long kMaxFileSize = 1L << 30;
}

// ---- CStream readers: bytes composed explicitly, missing bytes read as zero.

unsigned char CStream::ReadUChar() {
    unsigned char b[1] = {0};
    Read(b, 1);
    return b[0];
}

// Low byte first: 34 12 gives 0x1234, and FF FF gives -1. If only the byte 34 is left, the result
// is 0x0034.
short CStream::ReadShort() {
    unsigned char b[2] = {0, 0};
    Read(b, 2);
    return short(b[0] | (b[1] << 8));
}

// High byte first: if only the byte 12 is left, the zero fill makes 0x1200.
short CStream::ReadShortBE() {
    unsigned char b[2] = {0, 0};
    Read(b, 2);
    return short((b[0] << 8) | b[1]);
}

unsigned int CStream::ReadUIntLE() {
    unsigned char b[4] = {0, 0, 0, 0};
    Read(b, 4);
    // Each byte is widened to unsigned before the shift; as a plain int, a top byte of 0x80 or
    // more would be shifted into the sign bit.
    return unsigned(b[0]) | (unsigned(b[1]) << 8) | (unsigned(b[2]) << 16) | (unsigned(b[3]) << 24);
}

int CStream::ReadIntLE() { return int(ReadUIntLE()); }

// ---- CMemoryStream

CMemoryStream::CMemoryStream() {}

// The buffer stays the caller's: mbNeedFreeBuffer is false until SetNeedFreeBuffer or Attach
// changes it.
CMemoryStream::CMemoryStream(char* buf, unsigned long size) : mpData(buf), miLength(int(size)) {}

CMemoryStream::~CMemoryStream() {
    if (mbNeedFreeBuffer && mpData) {
        printf("\nfree memstream addr 0x%lx", (unsigned long)mpData);
        ::operator delete[](mpData, 0);
        mpData = nullptr;
    }
}

// This form hides the ordinary new, so creating a stream on the heap must name a memory type.
void* CMemoryStream::operator new(size_t size, tMemoryType memType) { return ::operator new(size, memType); }
void CMemoryStream::operator delete(void* p) { ::operator delete(p, 0); }

// Releases a buffer this stream owns before taking the new one. With freeNow false neither stream
// frees the block afterwards, so some other owner has to.
void CMemoryStream::Attach(CFileStream& fs, bool freeNow) {
    if (mbNeedFreeBuffer && mpData)
        ::operator delete[](mpData, 0);
    mpData = fs.mBuffer;
    miLength = int(fs.miLength);
    miPosition = 0;
    mbNeedFreeBuffer = freeNow;
    // Without this the file stream's Clean would free the block that this stream now uses.
    fs.mBuffer = nullptr;
    fs.miLength = 0;
}

int CMemoryStream::SetPosition(int pos) {
    assert(mpData);
    if (pos < 0 || pos >= miLength)
        return 0;
    // The signed distance moved: from 10 to 4 gives -6. Setting the current position again gives
    // 0, the same answer as a refusal.
    int moved = pos - miPosition;
    miPosition = pos;
    return moved;
}

// The number of bytes of a read or write of size that fit before the end.
long CMemoryStream::Clip(long size) const {
    if (size <= 0)
        return 0;
    // With length 10 and position 8, a request for 4 is cut to 2; at position 10 it becomes 0.
    long left = long(miLength) - miPosition;
    return size < left ? size : left;
}

long CMemoryStream::Read(void* out, long size) {
    assert(out);
    assert(mpData);
    // At the end nothing is copied and out keeps its contents, which is why the integer readers
    // zero their bytes first.
    size = Clip(size);
    if (size > 0)
        memcpy(out, mpData + miPosition, size_t(size));
    miPosition += int(size);
    return size;
}

long CMemoryStream::Write(void* in, long size) {
    assert(in);
    assert(mpData);
    // The buffer never grows: bytes past its end are dropped, and the result tells how many were
    // stored.
    size = Clip(size);
    if (size > 0)
        memcpy(mpData + miPosition, in, size_t(size));
    miPosition += int(size);
    return size;
}

// ---- CFileStream

void* CFileStream::operator new(size_t size) { return ::operator new(size, POOL_DYNAMIC); }
void CFileStream::operator delete(void* p) { ::operator delete(p, 0); }

// Frees the buffer and makes the stream idle again. The pointer is nulled, so a later call, such
// as the destructor's, frees nothing twice. The name and callback stay.
void CFileStream::Clean() {
    miLength = 0;
    miOffset = 0;
    mStatus = FSR_IDLE;
    if (mBuffer) {
        ::operator delete[](mBuffer, 0);
        mBuffer = nullptr;
    }
}

bool CFileStream::SetFilename(const char* name) {
    if (strlen(name) >= size_t(kMaxName)) {
        printf("\nResource name too long (at most %d characters): %s", kMaxName - 1, name);
        mFilename[0] = 0;
        return false;
    }
    strcpy(mFilename, name);
    return true;
}

// The data the build makes is incomplete: the player learns which file and how
// to get it back, and the program ends before anything is saved.
void CFileStream::MissingResource(const char* name, bool damaged) {
    char path[512];
    // A name that gives no valid path is printed as it was passed.
    if (!ResourcePath(name, path, sizeof(path)))
        snprintf(path, sizeof(path), "%s", name);
    printf("\nThe game's data file %s is %s: rebuild the game to make it again\n", path,
           damaged ? "damaged" : "missing");
    // _exit does not flush stdio, so the message could be lost without this.
    fflush(stdout);
    _exit(1);
}

bool CFileStream::ResourcePath(const char* filename, char* path, int size) {
    std::string rel(filename);
    for (char& c : rel)
        if (c == '\\')
            c = '/';
    // A name never reaches outside the folder: refuse any ".." part.
    size_t start = 0;
    // Whole parts are compared: "a/../b" is refused, while "a..b" passes.
    while (start <= rel.size()) {
        size_t end = rel.find('/', start);
        if (end == std::string::npos)
            end = rel.size();
        if (rel.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    // The two strings are joined as they are; no slash is put between them.
    int n = snprintf(path, size_t(size), "%s%s", g_moudlePath, rel.c_str());
    // snprintf returns the length it needed, so a value of size or more means that the path was
    // cut.
    return n >= 0 && n < size;
}

// On success the caller owns the block. On failure *buf and *len keep their old values. An empty
// file succeeds with length 0.
bool CFileStream::ReadWholeFile(const char* path, char** buf, unsigned int* len) {
    FILE* f = fopen(path, "rb");
    if (!f)
        return false;
    struct stat st;
    // The open file itself is examined, so the size belongs to the file being read. Folders and
    // other special files are refused.
    bool ok = fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kMaxFileSize;
    char* data = nullptr;
    size_t size = ok ? size_t(st.st_size) : 0;
    if (ok) {
        data = static_cast<char*>(::operator new[](size, POOL_DYNAMIC));
        ok = fread(data, 1, size, f) == size;
    }
    fclose(f);
    if (!ok) {
        ::operator delete[](data, 0);
        return false;
    }
    *buf = data;
    *len = unsigned(size);
    return true;
}

void CFileStream::ReadBinFile(const char* filename, FileLoadFunc f, void* obj, void* data, long len) {
    CFileStream* stream = new CFileStream;
    char path[512];
    // MissingResource does not return, so below this point path is valid.
    if (!stream->SetFilename(filename) || !ResourcePath(filename, path, sizeof(path)))
        MissingResource(filename);
    stream->mFunction = f;
    stream->mObject = obj;
    stream->mpUseData = data;
    // Only a starting value: the read below replaces it with the file's real size.
    stream->miLength = unsigned(len);
    stream->mStatus = FSR_INIT;
    if (!ReadWholeFile(path, &stream->mBuffer, &stream->miLength))
        MissingResource(filename);
    stream->mStatus = FSR_READY;
    if (f)
        f(obj, stream);
    // Frees the buffer too, unless the callback took it over.
    delete stream;
}

bool CFileStream::RequestRead(const char* filename, char* buf, unsigned long buf_size) {
    FILE* f = fopen(filename, "rb");
    if (!f)
        return false;
    // A shorter file is not an error; a read that fails (EIO, a folder) is.
    size_t got = fread(buf, 1, buf_size, f);
    bool ok = got == buf_size || !ferror(f);
    fclose(f);
    return ok;
}

// Written to a temporary file that replaces the old one only once it is
// complete, so a full disk or a crash never leaves a half-written save.
bool CFileStream::RequestWrite(const char* filename, void* data, unsigned long data_size) {
    std::string tmp = std::string(filename) + ".tmp";
    FILE* f = fopen(tmp.c_str(), "wb+");
    if (!f)
        return false;
    bool ok = fwrite(data, 1, data_size, f) == data_size;
    // The call stands before "&& ok" so that it runs even after a failure; in the same way the
    // file is always closed.
    ok = fflush(f) == 0 && ok;
    // The data must reach the disk before the rename gives it the real name.
    ok = fsync(fileno(f)) == 0 && ok;
    ok = fclose(f) == 0 && ok;
    if (ok && rename(tmp.c_str(), filename) == 0)
        return true;
    remove(tmp.c_str());
    return false;
}

// ---- The request ring

int CFileStream::sRequestStart = 0;
int CFileStream::sRequestEnd = 0;
int CFileStream::sRequestNum = 0;
int CFileStream::mFlags = 0;

namespace {
CFileStream sRequest[CFileStream::kRequestSlots];
}

void CFileStream::AddRequest(const char* filename, FileLoadFunc f, void* obj, void* data, long len) {
    // The counter runs on without wrapping and the remainder picks the slot: 31 gives slot 1.
    CFileStream& r = sRequest[sRequestEnd % kRequestSlots];
    strncpy(r.mFilename, filename, kMaxName - 1);
    // strncpy writes no terminator when the name fills the space. Longer names are cut to 31
    // characters here, where SetFilename refuses them.
    r.mFilename[kMaxName - 1] = 0;
    r.mFunction = f;
    r.mObject = obj;
    r.mpUseData = data;
    r.miLength = unsigned(len);
    r.miOffset = 0;
    r.mStatus = FSR_INIT;
    sRequestEnd++;
    sRequestNum++;
}

bool CFileStream::ServiceRequests() {
    GetLoadingInfo();
    // Moves the start past idle records and stops at the first pending one; sRequestNum returns to
    // 0 only when none is left.
    for (; sRequestStart < sRequestEnd; sRequestStart++)
        if (sRequest[sRequestStart % kRequestSlots].mStatus != FSR_IDLE)
            return true;
    sRequestNum = 0;
    return false;
}

void CFileStream::GetLoadingInfo() {
    int pending = 0;
    for (const CFileStream& r : sRequest)
        if (r.mStatus != FSR_IDLE)
            pending++;
    if (pending == 0) {
        if (gLoadingNum != 0)
            gLoadingPaint_100 = 10;
        gLoadingNum = 0;
        gLoadingLeftNum = 0;
        gLoadingPercent = 0.05f;
        return;
    }
    // gLoadingNum keeps the highest pending count since the ring was last empty. With a peak of 10
    // and 4 pending, the progress is 0.6.
    if (gLoadingNum < pending)
        gLoadingNum = pending;
    gLoadingLeftNum = pending;
    gLoadingPercent = float(gLoadingNum - pending) / float(gLoadingNum);
    if (gLoadingPercent < 0.05f)
        gLoadingPercent = 0.05f;
    // With a peak of 30 and 1 pending, 0.967 is shown as 1.
    if (gLoadingPercent >= 0.95f)
        gLoadingPercent = 1.0f;
}
