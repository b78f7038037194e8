// ".gtx" records: the texture reader (without GL) and the software images.
#include <cstdint>
#include <cstdlib>
#include <initializer_list>

#include "CVQLiveImage.h"
#include "CVQLiveStream.h"
#include "FuzzFile.h"

using namespace vqlive;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SilenceStdout();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (bool flip : {false, true}) {
        CVQLiveMemoryStream s((void*)data, (int)size);
        GtxTexture t = {};
        if (ReadGtxTexture(s, flip, t)) {
            // A texture that reads has at least one byte and no more than follow the header: with
            // GTX_HEADER + 10 bytes of input, 1 to 10.
            if (t.size <= 0 || (size_t)t.size > size - GTX_HEADER)
                __builtin_trap();
            free(t.data);
        }
    }
    CVQLiveMemoryStream s((void*)data, (int)size);
    CVQLiveImage::GetImageType(s);
    delete CVQLiveImage::CreateImage(s);
    // Reading moves the stream's position, so each image starts again from the first byte.
    s.SetPosition(0);
    CVQLiveRgbImage rgb(s);
    s.SetPosition(0);
    CVQLiveIndexedImage indexed(s);
    // No rewind here: the mask is read from where the indexed image stopped.
    indexed.LoadMaskBitmap(s);
    return 0;
}
