// A language text pack: every screen text by number.
//
// File: uint16 count N (at least 1), two bytes the loader does not read, then
// N entries of an int16 length L (0 to 32767) and L bytes, without terminator.
#pragma once

#include <cstddef>

class CFileStream;

class cString {
public:
    // An empty pack: every text reads "ERROR TEXT".
    cString() {}
    // Loads the pack from the open resource packs or the application folder.
    explicit cString(const char* filename);
    ~cString() { Clean(); }
    cString(const cString&) = delete;
    cString& operator=(const cString&) = delete;

    static void* operator new(size_t size);
    static void operator delete(void* p);

    // Loader for Read<cString>: fills the pack object; a malformed pack is
    // refused with a message and leaves it empty.
    static void LoadFile(void* object, CFileStream* pFS);

    // Text of entry index; "ERROR TEXT" for a negative index or an empty pack.
    const char* GetString(int index) const;
    const char* operator[](int index) const;
    int GetCount() const { return miNumString; }
    void Clean();

private:
    static bool Measure(const unsigned char* data, unsigned int len, const char** why);
    void Fill(const unsigned char* data);

    int miNumString = 0;
    char** mpTextStr = nullptr;
};
