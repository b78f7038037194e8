// Writer of the social layer's textures (".gtx"): a 12-byte header (GL
// format, GL type, width, height, 0) and the pixels, rows bottom first.
// Paletted kinds hold RGB565 colours; 0xF81F marks transparent pixels.
#pragma once
#include "ByteWriter.h"
#include "Image.h"

enum GtxKind { GTX_KIND_RGBA8888, GTX_KIND_RGBA4444, GTX_KIND_RGB565, GTX_KIND_PALETTE8, GTX_KIND_PALETTE4 };

// Paletted kinds take pixels with alpha under 128 as transparent and fail
// (empty result) when the picture has more colours than the palette holds.
Bytes WriteGtx(const Image& img, GtxKind kind);
