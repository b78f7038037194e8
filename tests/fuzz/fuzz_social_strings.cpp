// String tables: the input's first two bytes say how many of the rest form
// the offsets; the others are the text block. Every id is read whole.
#include <cstdint>
#include <cstring>

#include "CVQLiveStream.h"
#include "FuzzFile.h"
#include "StringManager.h"

using namespace vqlive;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SilenceStdout();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    size_t split = data[0] | data[1] << 8;
    data += 2;
    size -= 2;
    if (split > size)
        split = size;
    CVQLiveMemoryStream off((void*)data, (int)split);
    CVQLiveMemoryStream bin((void*)(data + split), (int)(size - split));
    StringManager strings;
    strings.LoadTables(3, off, bin);
    size_t total = 0;
    for (int id = -1; id <= StringManager::STRING_COUNT; ++id)
        total += strlen(strings.getString(id, 3));
    strings.SetCurrentLanguage(3);
    return total == (size_t)-1 ? strlen(strings.getString(0, -1)) : 0;
}
