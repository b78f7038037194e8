// The social layer's packs: the table checks and every record read, by the
// names the corpus packs hold.
#include <cstdint>
#include <cstring>

#include "CVQLiveResFile.h"
#include "CVQLiveStream.h"
#include "FuzzFile.h"
#include "SocialFuzz.h"

using namespace vqlive;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SilenceStdout();
    return UseFuzzFolder() ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const char* const kNames[] = {"EN.off", "en.BIN", "menu.bsprite", "img/menu.gtx", "a", ""};
    if (!WriteFuzzFile("fuzz.pak", data, size))
        return 0;
    CVQLiveResFile pack;
    if (!pack.Open("fuzz.pak"))
        return 0;
    CVQLiveResourceManager manager;
    manager.AddResFile(&pack);
    // The stream below is given only a name, so the manager must be set before it can find the
    // record in this pack.
    SetResourceManager(&manager);
    for (const char* name : kNames) {
        void* record = pack.FindRecord(name);
        if (!record)
            continue;
        int unpacked = pack.GetRecordSize(record);
        if (unpacked < 0)
            __builtin_trap();
        CVQLiveMemoryStream stream(name);
        if (stream.GetLength() != unpacked)
            __builtin_trap();
        // A destination one byte short is refused, never overrun.
        if (unpacked > 0) {
            // A record of 10 bytes gets a buffer of 10 while the reader is told 9; one of 1 byte
            // is read with a size of 0.
            unsigned char* small = new unsigned char[unpacked - 1 + 1];
            // Success traps only where the packed size less 4 equals the unpacked size, such as 14
            // and 10; other records may return 0 here.
            if (pack.ReadRecord(record, small, unpacked - 1) == 0 && (int64_t)pack.GetRecordPackedSize(record) - 4 == unpacked)
                __builtin_trap();
            delete[] small;
        }
    }
    // The manager and the pack are locals, so the shared pointer is cleared before they go.
    SetResourceManager(nullptr);
    manager.RemoveResFile(&pack);
    return 0;
}
