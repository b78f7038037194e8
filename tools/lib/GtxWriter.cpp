/*
 * Turns a picture into texture bytes: a header, then the pixels from the bottom row up. Direct
 * kinds are packed pixel by pixel, while paletted kinds go through WritePaletted, which puts the
 * whole palette before the indices. A picture with too many colours gives an empty result, and the
 * header already written is dropped.
 */
#include "GtxWriter.h"

#include <map>

namespace {
const uint16_t kTransparent = 0xF81F;

uint16_t Rgb565(Rgba c) { return uint16_t((c.r >> 3) << 11 | (c.g >> 2) << 5 | (c.b >> 3)); }

uint16_t Colour(Rgba c) {
    if (c.a < 128)
        return kTransparent;
    // Red and blue from 248 up with green below 4 pack to 0xF81F; flipping the lowest green bit
    // gives 0xF83F.
    uint16_t v = Rgb565(c);
    return v == kTransparent ? uint16_t(kTransparent ^ 0x20) : v;  // keep opaque magenta opaque
}

bool WritePaletted(const Image& img, int bits, ByteWriter& w) {
    std::map<uint16_t, int> index;
    std::vector<uint16_t> palette;
    Bytes indices;
    for (int y = img.Height() - 1; y >= 0; --y) {
        for (int x = 0; x < img.Width(); ++x) {
            uint16_t c = Colour(img.At(x, y));
            auto it = index.find(c);
            if (it == index.end()) {
                // Transparent pixels share one entry, which counts towards the limit of 16 or 256.
                if (palette.size() == (1u << bits))
                    return false;
                it = index.emplace(c, int(palette.size())).first;
                palette.push_back(c);
            }
            indices.push_back(uint8_t(it->second));
        }
    }
    // Unused entries are filled with 0, so the indices start at the same offset however few
    // colours there are.
    palette.resize(size_t(1) << bits, 0);
    for (uint16_t c : palette)
        w.U16(c);
    if (bits == 8) {
        w.Append(indices);
        return true;
    }
    // Indices 3 and 10 become the byte 0x3A.
    for (size_t i = 0; i + 1 < indices.size(); i += 2)
        w.U8(indices[i] << 4 | indices[i + 1]);  // first pixel in the high half
    return true;
}
}  // namespace

Bytes WriteGtx(const Image& img, GtxKind kind) {
    // Both tables are indexed by GtxKind and must keep its order.
    static const uint16_t kFormat[] = {0x1908, 0x1908, 0x1907, 0x8B97, 0x8B92};
    static const uint16_t kType[] = {0x1401, 0x8033, 0x8363, 0, 0};
    ByteWriter w;
    w.U16(kFormat[kind]);
    w.U16(kType[kind]);
    w.U16(img.Width());
    w.U16(img.Height());
    w.U32(0);
    if (kind == GTX_KIND_PALETTE8 || kind == GTX_KIND_PALETTE4)
        return WritePaletted(img, kind == GTX_KIND_PALETTE8 ? 8 : 4, w) ? w.Take() : Bytes();
    for (int y = img.Height() - 1; y >= 0; --y) {
        for (int x = 0; x < img.Width(); ++x) {
            Rgba c = img.At(x, y);
            if (kind == GTX_KIND_RGBA8888) {
                w.U8(c.r), w.U8(c.g), w.U8(c.b), w.U8(c.a);
            } else if (kind == GTX_KIND_RGBA4444) {
                // (255, 128, 0, 255) packs to 0xF80F.
                w.U16((c.r >> 4) << 12 | (c.g >> 4) << 8 | (c.b >> 4) << 4 | (c.a >> 4));
            } else {
                w.U16(Rgb565(c));
            }
        }
    }
    return w.Take();
}
