/*
 * Turns bytes into integers of either byte order over two sources, a memory buffer and an open
 * file. The typed reads go through Fetch and the typed writes through Write, so a source supplies
 * only raw transfer and positioning. A memory stream wraps the caller's buffer, allocates its own,
 * or loads a named resource whole, trying the resource packs first and a plain file second.
 */
#include "CVQLiveStream.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "CVQLiveResFile.h"

namespace vqlive {

// Bytes that could not be read become 0 and no error is reported: with only 34 12 left, ReadIntLE
// gives 0x1234.
void CVQLiveByteStream::Fetch(unsigned char* b, int n) {
    int got = Read(b, n);
    if (got < 0)
        got = 0;
    memset(b + got, 0, n - got);
}

int CVQLiveByteStream::ReadByte() {
    unsigned char b[1];
    Fetch(b, 1);
    return (signed char)b[0];
}

int CVQLiveByteStream::ReadUByte() {
    unsigned char b[1];
    Fetch(b, 1);
    return b[0];
}

// The cast to short restores the sign: bytes FE FF make 65534 unsigned and -2 here.
int CVQLiveByteStream::ReadShortLE() { return (short)ReadUShortLE(); }

int CVQLiveByteStream::ReadUShortLE() {
    unsigned char b[2];
    Fetch(b, 2);
    return b[0] | b[1] << 8;
}

int CVQLiveByteStream::ReadIntLE() { return ReadUIntLE(); }

int CVQLiveByteStream::ReadUIntLE() {
    unsigned char b[4];
    Fetch(b, 4);
    // b[3] is made unsigned first because a top byte of 0x80 or more, shifted by 24, does not fit
    // an int. Bytes FF FF FF FF return -1.
    return (int)(b[0] | b[1] << 8 | b[2] << 16 | (unsigned)b[3] << 24);
}

int CVQLiveByteStream::ReadShortBE() { return (short)ReadUShortBE(); }

int CVQLiveByteStream::ReadUShortBE() {
    unsigned char b[2];
    Fetch(b, 2);
    return b[0] << 8 | b[1];
}

int CVQLiveByteStream::ReadIntBE() { return ReadUIntBE(); }

int CVQLiveByteStream::ReadUIntBE() {
    unsigned char b[4];
    Fetch(b, 4);
    return (int)((unsigned)b[0] << 24 | b[1] << 16 | b[2] << 8 | b[3]);
}

void CVQLiveByteStream::WriteByte(int v) {
    unsigned char b[1] = {(unsigned char)v};
    Write(b, 1);
}

void CVQLiveByteStream::WriteShortLE(int v) {
    unsigned char b[2] = {(unsigned char)v, (unsigned char)(v >> 8)};
    Write(b, 2);
}

void CVQLiveByteStream::WriteIntLE(int v) {
    unsigned char b[4] = {(unsigned char)v, (unsigned char)(v >> 8), (unsigned char)(v >> 16),
                          (unsigned char)(v >> 24)};
    Write(b, 4);
}

void CVQLiveByteStream::WriteShortBE(int v) {
    unsigned char b[2] = {(unsigned char)(v >> 8), (unsigned char)v};
    Write(b, 2);
}

void CVQLiveByteStream::WriteIntBE(int v) {
    unsigned char b[4] = {(unsigned char)(v >> 24), (unsigned char)(v >> 16),
                          (unsigned char)(v >> 8), (unsigned char)v};
    Write(b, 4);
}

// Keeps the caller's pointer without copying, so the buffer must outlive the stream's use of it.
CVQLiveMemoryStream::CVQLiveMemoryStream(void* buffer, int length)
    : m_pBuffer((unsigned char*)buffer), m_pCursor((unsigned char*)buffer),
      m_iLength(length < 0 ? 0 : length) {}

CVQLiveMemoryStream::CVQLiveMemoryStream(int size) { Allocate(size); }

CVQLiveMemoryStream::CVQLiveMemoryStream(const char* name) { Load(name, GetResourceManager()); }

bool CVQLiveMemoryStream::Load(const char* name, CVQLiveResourceManager* manager) {
    Close();
    void* record = nullptr;
    CVQLiveResFile* pack = nullptr;
    int size = 0;
    if (manager)
        manager->FindRecord(name, &record, &pack, size);
    if (record) {
        Allocate(size);
        // A damaged record still counts as loaded: ReadRecord has filled the buffer with zeros.
        pack->ReadRecord(record, m_pBuffer, m_iLength);
        return true;
    }
    CVQLiveFileStream file;
    if (!file.Open(name, VQL_FILE_READ)) {
        Allocate(0);
        return false;
    }
    Allocate(file.GetLength());
    // Fewer bytes may arrive than GetLength promised, so the length becomes what was really read.
    m_iLength = file.Read(m_pBuffer, m_iLength);
    return true;
}

CVQLiveMemoryStream::~CVQLiveMemoryStream() { Close(); }

// Does not free an earlier buffer, which is why Load calls Close first.
void CVQLiveMemoryStream::Allocate(int size) {
    m_iLength = size < 0 ? 0 : size;
    // One spare byte so that an empty resource still has a buffer.
    m_pBuffer = (unsigned char*)malloc(m_iLength + 1);
    if (!m_pBuffer) {
        printf("[CVQLiveMemoryStream] Out of memory for %d bytes\n", size);
        m_iLength = 0;
    }
    m_pCursor = m_pBuffer;
    m_bOwnsBuffer = 1;
}

int CVQLiveMemoryStream::GetPosition() { return (int)(m_pCursor - m_pBuffer); }

// Clamps instead of failing: in a 10-byte stream 15 becomes 10 and -1 becomes 0.
int CVQLiveMemoryStream::SetPosition(int pos) {
    if (pos < 0)
        pos = 0;
    if (pos > m_iLength)
        pos = m_iLength;
    m_pCursor = m_pBuffer + pos;
    return 1;
}

int CVQLiveMemoryStream::Skip(int n) { return SetPosition(GetPosition() + n); }

// Limits n to the bytes left: at position 8 of 10, asking for 4 gives 2 and asking for -3 gives 0.
// Read and Write advance by this result, so they cannot pass the end, and the buffer never grows.
int CVQLiveMemoryStream::Room(int n) {
    int left = m_pBuffer ? m_iLength - GetPosition() : 0;
    return n < left ? (n > 0 ? n : 0) : left;
}

int CVQLiveMemoryStream::Read(void* dst, int n) {
    n = Room(n);
    if (n > 0)
        memcpy(dst, m_pCursor, n);
    m_pCursor += n;
    return n;
}

int CVQLiveMemoryStream::Write(const void* src, int n) {
    n = Room(n);
    if (n > 0)
        memcpy(m_pCursor, src, n);
    m_pCursor += n;
    return n;
}

void CVQLiveMemoryStream::Close() {
    if (m_bOwnsBuffer)
        free(m_pBuffer);
    m_pBuffer = nullptr;
}

bool CVQLiveFileStream::Open(const char* name, int mode) {
    m_iMode = mode;
    return m_file.Open(name, mode);
}

bool CVQLiveFileStream::OpenMacOtherPath(const char* name, int mode) {
    m_iMode = mode;
    return m_file.OpenMacOtherPath(name, mode);
}

// m_file takes an unsigned count, so a negative n must stop here: -1 would turn into 4294967295.
int CVQLiveFileStream::Read(void* dst, int n) { return n > 0 ? m_file.Read(dst, n) : 0; }

int CVQLiveFileStream::Write(const void* src, int n) { return n > 0 ? m_file.Write(src, n) : 0; }

}  // namespace vqlive
