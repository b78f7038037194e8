// Text packs: a pack that loads has every text inside the file.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "CStream.h"
#include "cString.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!freopen("/dev/null", "w", stdout))  // the loader's messages
        return 0;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CFileStream fs;
    fs.SetFilename("text_fuzz.bin");
    fs.mBuffer = static_cast<char*>(::operator new[](size, POOL_DYNAMIC));
    memcpy(fs.mBuffer, data, size);
    fs.miLength = unsigned(size);
    cString texts;
    cString::LoadFile(&texts, &fs);
    size_t total = 0;
    for (int i = 0; i < texts.GetCount(); i++)
        total += strlen(texts.GetString(i)) + 2;
    if (total + 4 > size && texts.GetCount() > 0)
        __builtin_trap();
    return 0;
}
