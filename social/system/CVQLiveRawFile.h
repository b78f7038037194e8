// A stdio file of the social layer's data folder.
#pragma once

#include <cstdio>

namespace vqlive {

// Mode bits of every Open: 1 read, 2 or 4 write (create or truncate), 8 append.
enum { VQL_FILE_READ = 1, VQL_FILE_WRITE = 2, VQL_FILE_CREATE = 4, VQL_FILE_APPEND = 8 };

class CVQLiveRawFile {
public:
    CVQLiveRawFile();
    virtual ~CVQLiveRawFile() { Close(); }
    CVQLiveRawFile(const CVQLiveRawFile&) = delete;
    CVQLiveRawFile& operator=(const CVQLiveRawFile&) = delete;

    // name within the data folder; a path over 255 characters is refused.
    bool Open(const char* name, int mode);
    // name straight after the save folder; a path over 511 characters is refused.
    bool OpenMacOtherPath(const char* name, int mode);
    int Read(void* buf, unsigned n);
    int Write(const void* buf, unsigned n);
    int GetPosition();
    // The file's size, 0 with no file open; the position is kept.
    int GetLength();
    // origin 0 start, 1 current, 2 end; any other origin fails without moving.
    bool Seek(int offset, int origin);
    void Close();

private:
    // Opens folder + separator + name when the path fits `room` bytes.
    bool OpenIn(int room, const char* folder, const char* separator, const char* name, int mode);
    bool OpenPath(const char* path, int mode);

    FILE* m_pFile = nullptr;
};

}  // namespace vqlive

extern char* g_vqliveAdsolutePath;
extern const char* g_vqlSavePath;
