// Font texture files: the header and the texel count, without GL.
#include <cstdint>

#include "GameFont.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FontTexture tex;
    if (!GameFont::ParseTexture(data, size, &tex))
        return 0;
    const size_t bytes = size_t(tex.width) * size_t(tex.height) * 2;
    if (bytes == 0 || tex.pixels != data + 5 || bytes > size - 5)
        __builtin_trap();
    // Every texel the upload would read lies inside the input.
    volatile uint8_t last = tex.pixels[bytes - 1];
    (void)last;
    return 0;
}
