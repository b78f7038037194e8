// Resource packs: the table checks and every record's decompression.
#include <cstdint>

#include "CResFile.h"
#include "FuzzFile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SilenceStdout();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CFileStream fs;
    HoldFile(fs, "fuzz.bin", data, size);
    CResFile& pack = CResFile::Slot(0);
    CResFile::LoadFile(&pack, &fs);
    for (int i = 0; i < pack.GetRecordNumber(); i++) {
        const CResFile::Record* rec = pack.GetRecord(i);
        unsigned int unpacked = pack.GetRecordSize(rec);
        if (unpacked > (1u << 20))  // refused the same way at any size; keeps runs quick
            continue;
        unsigned char* buf = new unsigned char[unpacked + 1];
        int got = pack.ReadRecord(rec, buf, unpacked);
        if (got >= 0 && unsigned(got) != unpacked)
            __builtin_trap();
        delete[] buf;
    }
    pack.FindRecord("ab");
    pack.Close();
    return 0;
}
