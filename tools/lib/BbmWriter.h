// Writer of texture files (.bbm): a format byte, 16-bit width and height, then
// the pixels in one of six formats, rows from the top, no padding.
#pragma once
#include "ByteWriter.h"
#include "Image.h"

enum BbmFormat {
    BBM_RGBA4444 = 2,
    BBM_RGBA5551 = 4,
    BBM_RGB565 = 8,
    BBM_RGBA8888 = 16,
    BBM_PALETTE8_RGBA8 = 17, // 256 RGBA palette entries, then one index per texel
    BBM_ALPHA = 32,
};

// The file bytes; empty when the picture does not fit the format: sides
// outside 1 to 2048, or for the paletted format sides that are not powers of
// two or more than 256 distinct colours.
Bytes WriteBbm(const Image& img, BbmFormat fmt);
