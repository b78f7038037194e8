// Text packs: a pack that loads has every text inside the file.
#include <cstdint>
#include <cstring>

#include "FuzzFile.h"
#include "cString.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SilenceStdout();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CFileStream fs;
    HoldFile(fs, "text_fuzz.bin", data, size);
    cString texts;
    cString::LoadFile(&texts, &fs);
    size_t total = 0;
    for (int i = 0; i < texts.GetCount(); i++)
        total += strlen(texts.GetString(i)) + 2;
    if (total + 4 > size && texts.GetCount() > 0)
        __builtin_trap();
    return 0;
}
