/*
 * Turns the bytes of a text pack into terminated strings and hands them out by number. LoadFile
 * empties the object, has Measure check the count and each length against the file size, and only
 * then lets Fill allocate and copy, because Fill does no bounds checks. The array and its strings
 * belong to the object and go back to POOL_DYNAMIC, where they came from.
 */
#include "cString.h"

#include "ContentGaps.h"

#include <cassert>
#include <cstdio>
#include <cstring>

#include "CResFile.h"

namespace {
const char kErrorText[] = "ERROR TEXT";

// Values from 0x8000 up come out negative, which Measure refuses.
int Length16(const unsigned char* p) { return short(p[0] | (p[1] << 8)); }
}  // namespace

cString::cString(const char* filename) { Read<cString>(filename, this, nullptr, -1); }

void* cString::operator new(size_t size) { return ::operator new(size, POOL_DYNAMIC); }
void cString::operator delete(void* p) { ::operator delete(p, POOL_DYNAMIC); }

void cString::LoadFile(void* object, CFileStream* pFS) {
    cString* pThis = static_cast<cString*>(object);
    const unsigned char* data = reinterpret_cast<const unsigned char*>(pFS->getData());
    const char* why = nullptr;
    // Must come before Fill, which overwrites the array pointer without freeing it.
    pThis->Clean();
    if (!Measure(data, pFS->getLength(), &why)) {
        printf("\nText pack %s refused: %s", pFS->mFilename, why);
        return;
    }
    pThis->Fill(data);
}

// Checks that the count is at least 1 and that every entry lies inside the file.
bool cString::Measure(const unsigned char* data, unsigned int len, const char** why) {
    if (!data || len < 4) {
        *why = "shorter than its header";
        return false;
    }
    int count = data[0] | (data[1] << 8);
    if (count == 0) {
        *why = "no entries";
        return false;
    }
    unsigned long pos = 4;
    for (int i = 0; i < count; i++) {
        // -1 marks a length field cut off by the end of the file and fails like a negative length.
        // With one entry in a 9-byte file, length 3 ends at 4 + 2 + 3 = 9 and passes; length 4 is
        // refused.
        int length = pos + 2 <= len ? Length16(data + pos) : -1;
        if (length < 0 || pos + 2 + unsigned(length) > len) {
            *why = "an entry runs past the end of the file";
            return false;
        }
        pos += 2 + unsigned(length);
    }
    return true;
}

void cString::Fill(const unsigned char* data) {
    miNumString = data[0] | (data[1] << 8);
    mpTextStr = static_cast<char**>(::operator new[](sizeof(char*) * size_t(miNumString), POOL_DYNAMIC));
    const unsigned char* p = data + 4;
    for (int i = 0; i < miNumString; i++) {
        int length = Length16(p);
        char* text = static_cast<char*>(::operator new[](size_t(length) + 1, POOL_DYNAMIC));
        memcpy(text, p + 2, size_t(length));
        text[length] = 0;
        mpTextStr[i] = text;
        p += 2 + length;
    }
}

const char* cString::GetString(int index) const {
    if (index < 0 || !mpTextStr) {
        ContentGaps::TextShown(index, nullptr);
        return kErrorText;
    }
    assert(index < miNumString);
    ContentGaps::TextShown(index, mpTextStr[index]);
    return mpTextStr[index] ? mpTextStr[index] : kErrorText;
}

// Unlike GetString, this has no error text to fall back on: the index must be in range, so an
// empty pack has no valid index.
const char* cString::operator[](int index) const {
    assert(index >= 0 && index < miNumString);
    ContentGaps::TextShown(index, mpTextStr[index]);
    return mpTextStr[index];
}

void cString::Clean() {
    for (int i = 0; mpTextStr && i < miNumString; i++)
        ::operator delete[](mpTextStr[i], POOL_DYNAMIC);
    ::operator delete[](mpTextStr, POOL_DYNAMIC);
    mpTextStr = nullptr;
    miNumString = 0;
}
