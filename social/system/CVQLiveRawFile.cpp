/*
 * Wraps one stdio handle. Both public opens build a full path in OpenIn, and OpenPath then closes
 * the earlier file and opens the new one. Reading, writing and positioning work on that handle and
 * give 0 or false while none is open. Constructing an object points the global save folder at the
 * data folder when that is set.
 */
#include "CVQLiveRawFile.h"

#include <cstdio>

namespace {
const char kEmptyPath[] = "";
}

const char* g_vqlSavePath = kEmptyPath;

namespace vqlive {

CVQLiveRawFile::CVQLiveRawFile() {
    if (g_vqliveAdsolutePath)
        g_vqlSavePath = g_vqliveAdsolutePath;
}

bool CVQLiveRawFile::Open(const char* name, int mode) {
    return OpenIn(256, g_vqliveAdsolutePath ? g_vqliveAdsolutePath : "", "/", name, mode);
}

bool CVQLiveRawFile::OpenMacOtherPath(const char* name, int mode) {
    return OpenIn(512, g_vqlSavePath, "", name, mode);
}

bool CVQLiveRawFile::OpenIn(int room, const char* folder, const char* separator, const char* name,
                            int mode) {
    char path[512];
    int n = snprintf(path, sizeof path, "%s%s%s", folder, separator, name);
    // n leaves out the terminating zero, so with room 256 a length of 255 passes and 256 fails. A
    // refusal comes before OpenPath, so a file already open stays open.
    if (n < 0 || n >= room) {
        printf("[CVQLiveRawFile] Path too long: %s\n", name);
        return false;
    }
    return OpenPath(path, mode);
}

bool CVQLiveRawFile::OpenPath(const char* path, int mode) {
    Close();
    char text[3] = {'r', 'b', 0};
    // Write wins over append and read: mode 3 (read and write) gives wb, which truncates the file
    // and cannot read it.
    if (mode & (VQL_FILE_WRITE | VQL_FILE_CREATE))
        text[0] = 'w';
    else if (mode & VQL_FILE_APPEND)
        text[0] = 'a';
    m_pFile = fopen(path, text);
    return m_pFile != nullptr;
}

int CVQLiveRawFile::Read(void* buf, unsigned n) {
    return m_pFile ? (int)fread(buf, 1, n, m_pFile) : 0;
}

int CVQLiveRawFile::Write(const void* buf, unsigned n) {
    return m_pFile ? (int)fwrite(buf, 1, n, m_pFile) : 0;
}

int CVQLiveRawFile::GetPosition() { return m_pFile ? (int)ftell(m_pFile) : 0; }

int CVQLiveRawFile::GetLength() {
    if (!m_pFile)
        return 0;
    long pos = ftell(m_pFile);
    fseek(m_pFile, 0, SEEK_END);
    long end = ftell(m_pFile);
    fseek(m_pFile, pos, SEEK_SET);
    return (int)end;
}

bool CVQLiveRawFile::Seek(int offset, int origin) {
    static const int kOrigins[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    if (!m_pFile || origin < 0 || origin > 2)
        return false;
    return fseek(m_pFile, offset, kOrigins[origin]) == 0;
}

void CVQLiveRawFile::Close() {
    if (m_pFile) {
        fclose(m_pFile);
        m_pFile = nullptr;
    }
}

}  // namespace vqlive
