/*
 * Writes a picture as a format byte, width and height, then its texels row by row in the layout
 * the format asks for. The paletted format puts a colour table ahead of one index byte per texel.
 * A picture that cannot be written gives empty Bytes, which is the only sign of failure.
 */
#include "BbmWriter.h"

#include <map>

namespace {

// Rounds to the nearest step instead of cutting bits off: at 4 bits, 10 becomes (150 + 127) / 255
// = 1, and 255 becomes 15.
unsigned Bits(uint8_t v, int bits) {
    unsigned max = (1u << bits) - 1;
    return (v * max + 127) / 255;
}

uint16_t Pack16(Rgba p, BbmFormat fmt) {
    switch (fmt) {
    case BBM_RGBA4444:
        return uint16_t(Bits(p.r, 4) << 12 | Bits(p.g, 4) << 8 | Bits(p.b, 4) << 4 | Bits(p.a, 4));
    case BBM_RGBA5551:
        return uint16_t(Bits(p.r, 5) << 11 | Bits(p.g, 5) << 6 | Bits(p.b, 5) << 1 | (p.a >= 128 ? 1 : 0));
    default:
        return uint16_t(Bits(p.r, 5) << 11 | Bits(p.g, 6) << 5 | Bits(p.b, 5));
    }
}

bool PowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

bool WritePaletted(const Image& img, ByteWriter& w) {
    if (!PowerOfTwo(img.Width()) || !PowerOfTwo(img.Height())) return false;
    std::map<uint32_t, int> index;
    std::vector<uint8_t> texels;
    texels.reserve(size_t(img.Width()) * img.Height());
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x) {
            Rgba p = img.At(x, y);
            // Alpha is part of the key, so one colour at two alphas takes two palette entries.
            uint32_t key = uint32_t(p.r) << 24 | p.g << 16 | p.b << 8 | p.a;
            auto it = index.find(key);
            if (it == index.end()) {
                // Indexes must fit a byte, so the 257th different colour ends the attempt.
                if (index.size() == 256) return false;
                it = index.emplace(key, int(index.size())).first;
            }
            texels.push_back(uint8_t(it->second));
        }
    // Unused entries stay 0 and are written too, so the texels start at the same offset however
    // few colours there are.
    std::vector<uint32_t> palette(256, 0);
    for (const auto& kv : index) palette[kv.second] = kv.first;
    for (uint32_t c : palette) {
        w.U8(c >> 24);
        w.U8(c >> 16);
        w.U8(c >> 8);
        w.U8(c);
    }
    w.Append(texels.data(), texels.size());
    return true;
}

} // namespace

Bytes WriteBbm(const Image& img, BbmFormat fmt) {
    if (img.Width() < 1 || img.Height() < 1 || img.Width() > 2048 || img.Height() > 2048) return Bytes();
    ByteWriter w;
    w.U8(fmt);
    w.U16(img.Width());
    w.U16(img.Height());
    // The header is already in w when the palette fails, so w is dropped whole.
    if (fmt == BBM_PALETTE8_RGBA8) return WritePaletted(img, w) ? w.Take() : Bytes();
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x) {
            Rgba p = img.At(x, y);
            if (fmt == BBM_RGBA8888) {
                w.U8(p.r);
                w.U8(p.g);
                w.U8(p.b);
                w.U8(p.a);
            } else if (fmt == BBM_ALPHA) {
                w.U8(p.a);
            } else {
                w.U16(Pack16(p, fmt));
            }
        }
    return w.Take();
}
