// Byte streams and whole-file access. Every file the game reads is read whole
// into memory and parsed from there: a CFileStream carries one whole file on
// its way to a loader; a CMemoryStream reads (or takes over) such a buffer.
#pragma once

#include "AppPath.h"  // g_moudlePath: the application folder, where resources lie
#include "Memory.h"

class CFileStream;

// A byte stream with fixed-endian integer readers. The readers zero-fill the
// bytes that the stream cannot deliver, so a short stream reads as zeros.
class CStream {
public:
    enum { SeekBegin = 0, SeekCurrent = 1, SeekEnd = 2 };

    virtual ~CStream() {}
    virtual int SetPosition(int pos) = 0;
    virtual long Read(void* out, long size) = 0;
    virtual long Write(void* in, long size) = 0;
    virtual void Seek(int offset, int type) = 0;

    unsigned char ReadUChar();
    short ReadShort();
    short ReadShortBE();
    int ReadIntLE();
    unsigned int ReadUIntLE();
};

class CMemoryStream : public CStream {
public:
    CMemoryStream();
    CMemoryStream(char* buf, unsigned long size);
    ~CMemoryStream() override;

    static void* operator new(size_t size, tMemoryType memType);
    static void operator delete(void* p);

    // Takes the file stream's buffer over; the file stream no longer frees it.
    void Attach(CFileStream& fs, bool freeNow);
    void SetNeedFreeBuffer(bool need) { mbNeedFreeBuffer = need; }
    char* getData() const { return mpData; }
    int getLength() const { return miLength; }
    int getPosition() const { return miPosition; }

    // The end position itself cannot be set: returns 0 and keeps the position.
    int SetPosition(int pos) override;
    void Seek(int offset) { SetPosition(offset); }
    void Seek(int, int) override {}
    long Read(void* out, long size) override;
    long Write(void* in, long size) override;

private:
    long Clip(long size) const;

    char* mpData = nullptr;
    int miPosition = 0;
    int miLength = 0;
    bool mbNeedFreeBuffer = false;
};

enum eFSTATUS { FSR_IDLE = 0, FSR_INIT = 1, FSR_OPNNING = 2, FSR_SEEKING = 3, FSR_READING = 4, FSR_READY = 5 };

typedef void (*FileLoadFunc)(void* object, CFileStream* stream);

// One whole file in memory, handed to a loader callback.
class CFileStream {
public:
    static const int kMaxName = 32;  // mFilename holds at most 31 characters

    CFileStream() {}
    ~CFileStream() { Clean(); }
    CFileStream(const CFileStream&) = delete;
    CFileStream& operator=(const CFileStream&) = delete;

    static void* operator new(size_t size);
    static void operator delete(void* p);

    char* getData() const { return mBuffer; }
    unsigned int getLength() const { return miLength; }
    void Clean();
    // Stores the name; a name of 32 characters or more is refused with a message.
    bool SetFilename(const char* name);

    // Reads the file of the application folder whole and calls f(obj, stream).
    // A missing file, or a name that would leave the folder, stops the program.
    static void ReadBinFile(const char* filename, FileLoadFunc f, void* obj, void* data, long len);
    // Builds the path of a resource name in the application folder into path
    // (size bytes): backslashes become '/'; false for a name with a ".." part
    // or a path that does not fit.
    static bool ResourcePath(const char* filename, char* path, int size);
    // Reads a whole file into a heap block (pool-aware new[], POOL_DYNAMIC);
    // false when it cannot be opened or read.
    static bool ReadWholeFile(const char* path, char** buf, unsigned int* len);
    // Ends the program (status 1) for a file that is missing or damaged,
    // naming it and the remedy.
    [[noreturn]] static void MissingResource(const char* name, bool damaged = false);

    // Save files, by full path. RequestRead leaves the tail of buf alone when
    // the file is shorter and answers false when the read fails; RequestWrite replaces the file whole or not at all.
    static bool RequestRead(const char* filename, char* buf, unsigned long buf_size);
    static bool RequestWrite(const char* filename, void* data, unsigned long data_size);

    // The asynchronous request ring: 30 records that are queued but never
    // started, so a queued request stays pending. Not used by the game.
    static const int kRequestSlots = 30;
    static void AddRequest(const char* filename, FileLoadFunc f, void* obj, void* data, long len);
    // True while a queued record is not idle; publishes the ring's progress
    // to the loading bar first.
    static bool ServiceRequests();
    static int GetReqFlags() { return sRequestEnd - sRequestStart; }
    static int GetTransFerPercent() { return 0; }
    static int sRequestStart;
    static int sRequestEnd;
    static int sRequestNum;
    static int mFlags;

    eFSTATUS mStatus = FSR_IDLE;
    void* mpUseData = nullptr;
    char mFilename[kMaxName] = {0};
    char* mBuffer = nullptr;
    unsigned int miLength = 0;
    int miOffset = 0;
    FileLoadFunc mFunction = nullptr;
    void* mObject = nullptr;
    int mFileID = 0;  // not used

private:
    static void GetLoadingInfo();
};
