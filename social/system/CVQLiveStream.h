// The social layer's byte streams: every resource it loads is read through
// one of these. Memory streams never step outside their buffer; file streams
// report short reads through their results.
#pragma once

#include "CVQLiveRawFile.h"

namespace vqlive {

class CVQLiveResourceManager;

class CVQLiveStream {
public:
    virtual ~CVQLiveStream() {}
    virtual int GetLength() = 0;
    virtual int GetPosition() = 0;
    virtual int SetPosition(int pos) = 0;
    virtual int Skip(int n) = 0;
    virtual bool IsReadOnly() = 0;
    virtual int Read(void* dst, int n) = 0;
    virtual int ReadByte() = 0;
    virtual int ReadUByte() = 0;
    virtual int ReadShortLE() = 0;
    virtual int ReadUShortLE() = 0;
    virtual int ReadIntLE() = 0;
    virtual int ReadUIntLE() = 0;
    virtual int ReadShortBE() = 0;
    virtual int ReadUShortBE() = 0;
    virtual int ReadIntBE() = 0;
    virtual int ReadUIntBE() = 0;
    virtual int Write(const void* src, int n) = 0;
    virtual void WriteByte(int v) = 0;
    virtual void WriteShortLE(int v) = 0;
    virtual void WriteIntLE(int v) = 0;
    virtual void WriteShortBE(int v) = 0;
    virtual void WriteIntBE(int v) = 0;
    virtual void Close() = 0;
};

// The numeric forms, assembled from bytes fetched with the stream's own Read
// and stored with its own Write.
class CVQLiveByteStream : public CVQLiveStream {
public:
    int ReadByte() override;
    int ReadUByte() override;
    int ReadShortLE() override;
    int ReadUShortLE() override;
    int ReadIntLE() override;
    int ReadUIntLE() override;
    int ReadShortBE() override;
    int ReadUShortBE() override;
    int ReadIntBE() override;
    int ReadUIntBE() override;
    void WriteByte(int v) override;
    void WriteShortLE(int v) override;
    void WriteIntLE(int v) override;
    void WriteShortBE(int v) override;
    void WriteIntBE(int v) override;

private:
    // Reads n bytes into b; bytes past the end read as 0.
    void Fetch(unsigned char* b, int n);
};

class CVQLiveMemoryStream : public CVQLiveByteStream {
public:
    // Over the caller's buffer, which the stream does not own.
    CVQLiveMemoryStream(void* buffer, int length);
    // Over a new buffer of size bytes that the stream owns.
    explicit CVQLiveMemoryStream(int size);
    // The whole named resource, from the open packs or else a plain file of
    // the data folder; a name found nowhere gives length 0.
    explicit CVQLiveMemoryStream(const char* name);
    ~CVQLiveMemoryStream() override;
    CVQLiveMemoryStream(const CVQLiveMemoryStream&) = delete;
    CVQLiveMemoryStream& operator=(const CVQLiveMemoryStream&) = delete;

    int GetLength() override { return m_iLength; }
    int GetPosition() override;
    // Positions are kept within 0 and the length.
    int SetPosition(int pos) override;
    int Skip(int n) override;
    bool IsReadOnly() override { return false; }
    // Reads and writes stop at the end of the buffer and return what they moved.
    int Read(void* dst, int n) override;
    int Write(const void* src, int n) override;
    void Close() override;
    unsigned char* GetBuffer() { return m_pBuffer; }
    // Replaces the contents with the named resource from manager's packs or
    // else the data folder; false (length 0) when it is in neither.
    bool Load(const char* name, CVQLiveResourceManager* manager);

private:
    void Allocate(int size);
    // How many of n bytes fit between the cursor and the end.
    int Room(int n);

    unsigned char* m_pBuffer = nullptr;
    unsigned char* m_pCursor = nullptr;
    int m_iLength = 0;
    int m_bOwnsBuffer = 0;
};

class CVQLiveFileStream : public CVQLiveByteStream {
public:
    CVQLiveFileStream() {}
    ~CVQLiveFileStream() override { m_file.Close(); }

    bool Open(const char* name, int mode);
    bool OpenMacOtherPath(const char* name, int mode);
    int GetLength() override { return m_file.GetLength(); }
    int GetPosition() override { return m_file.GetPosition(); }
    int SetPosition(int pos) override { return m_file.Seek(pos, 0) ? 1 : 0; }
    int Skip(int n) override { return m_file.Seek(n, 1) ? 1 : 0; }
    bool IsReadOnly() override { return m_iMode == 1; }
    int Read(void* dst, int n) override;
    int Write(const void* src, int n) override;
    void Close() override { m_file.Close(); }

private:
    CVQLiveRawFile m_file;
    int m_iMode = 0;
};

}  // namespace vqlive
