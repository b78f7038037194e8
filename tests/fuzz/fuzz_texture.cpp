// Texture files: the header checks, the padding copy and the opaque texels,
// without GL.
#include <cstdint>
#include <cstring>

#include "Memory.h"
#include "OpaqueTexels.h"
#include "TextureManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    BbmImage img;
    const char* why = nullptr;
    if (!TextureManager::ParseImage(data, unsigned(size), &img, &why))
        return 0;
    if (img.size + 5 != size || img.width < 1 || img.height < 1)
        __builtin_trap();
    if (img.format & 1)
        return 0;  // the paletted image is uploaded as it is
    int w = 0, h = 0;
    char* padded = TextureManager::PadImage(img, &w, &h);
    int texel = TextureManager::TexelSize(img.format);
    // The last texel of the image, at its place in the padded buffer.
    size_t last = (size_t(img.height - 1) * size_t(w) + size_t(img.width - 1)) * size_t(texel);
    if (w < img.width || h < img.height ||
        memcmp(padded + last, img.pixels + (size_t(img.width) * size_t(img.height) - 1) * size_t(texel), size_t(texel)))
        __builtin_trap();
    ::operator delete[](padded, 0);
    // The texels' alpha, and a region over the texture's sides.
    OpaqueTexels opaque;
    opaque.Build(img, w, h);
    opaque.Covers(img.width / 2, img.height / 2, img.width, img.height);
    // The padding is never opaque.
    if ((w > img.width || h > img.height) && opaque.Covers(-1, -1, w + 2, h + 2))
        __builtin_trap();
    return 0;
}
