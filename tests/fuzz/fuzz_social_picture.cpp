// Picture files from the network or the device: GenTextureFromFileBuf and
// createSmallPNG with any bytes. The first byte picks the decoder (its low
// three bits) and the crop path (bit 3); GL calls go nowhere without a context.
#include <cstdint>

#include "CGLImage.h"
#include "FuzzFile.h"
#include "PictureScale.h"

using namespace vqlive;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SilenceStdout();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    int type = data[0] & 7;
    bool crop = (data[0] & 8) != 0;
    char* picture = (char*)data + 1;
    int length = (int)size - 1;
    int w = -7, h = -7;
    int name = GenTextureFromFileBuf(picture, length, w, h, crop, type);
    if (name >= 0 && (w != h || w < 64 || w > 1024 || (crop && w != 64)))
        __builtin_trap();
    if (name < 0 && (w != -7 || h != -7))
        __builtin_trap();
    if (crop) {
        void* png = nullptr;
        int pngLength = 0;
        if (createSmallPNG(picture, length, type, png, &pngLength))
            delete[](unsigned char*) png;
    }
    return 0;
}
