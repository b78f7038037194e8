#include "OpaqueTexels.h"

#include "TextureManager.h"

#include <algorithm>
#include <cstring>

namespace {

// Whether texel i of a row of the image's format is fully opaque.
bool TexelOpaque(int format, const unsigned char* row, int i) {
    uint16_t v = 0;
    switch (format) {
    case RGBA4444:
        memcpy(&v, row + i * 2, 2);
        return (v & 0xF) == 0xF;
    case RGBA5551:
        memcpy(&v, row + i * 2, 2);
        return (v & 1) != 0;
    case RGBA8888:
        return row[i * 4 + 3] == 0xFF;
    default:
        return false;
    }
}

}  // namespace

void OpaqueTexels::Clear() {
    mWidth = mHeight = 0;
    std::vector<uint64_t>().swap(mBits);
}

void OpaqueTexels::Build(const BbmImage& img, int paddedWidth, int paddedHeight) {
    Clear();
    const int format = img.format;
    if (format != RGBA4444 && format != RGBA5551 && format != RGBA8888)
        return;
    // Padded sides are powers of two of at least 64: whole words a row.
    if (paddedWidth < 64 || paddedWidth % 64 != 0 || paddedHeight <= 0 || img.width > paddedWidth ||
        img.height > paddedHeight)
        return;
    const size_t words = (size_t)paddedWidth / 64;
    std::vector<uint64_t> bits(words * (size_t)paddedHeight, 0);
    const size_t stride = (size_t)img.width * (size_t)TextureManager::TexelSize(format);
    bool any = false;
    for (int y = 0; y < img.height; y++) {
        const unsigned char* row = img.pixels + stride * (size_t)y;
        uint64_t* out = &bits[words * (size_t)y];
        for (int x = 0; x < img.width; x++) {
            if (TexelOpaque(format, row, x)) {
                out[x / 64] |= uint64_t(1) << (x % 64);
                any = true;
            }
        }
    }
    // A texture with no opaque texel keeps no bits.
    if (!any)
        return;
    mWidth = paddedWidth;
    mHeight = paddedHeight;
    mBits.swap(bits);
}

// Texels [from, to) of the row, 0 <= from < to <= mWidth.
bool OpaqueTexels::RowCovers(const uint64_t* row, int from, int to) const {
    for (int x = from; x < to;) {
        const int bit = x % 64, n = std::min(64 - bit, to - x);
        const uint64_t mask = (n == 64 ? ~uint64_t(0) : ((uint64_t(1) << n) - 1)) << bit;
        if ((row[x / 64] & mask) != mask)
            return false;
        x += n;
    }
    return true;
}

bool OpaqueTexels::Covers(int x, int y, int w, int h) const {
    if (mBits.empty() || w <= 0 || h <= 0)
        return false;
    const size_t words = (size_t)mWidth / 64;
    // Past a whole turn the region holds every column (or row) anyway.
    const int cols = std::min(w, mWidth), rows = std::min(h, mHeight);
    const int x0 = ((x % mWidth) + mWidth) % mWidth, y0 = ((y % mHeight) + mHeight) % mHeight;
    for (int k = 0; k < rows; k++) {
        const uint64_t* row = &mBits[words * (size_t)((y0 + k) % mHeight)];
        const int end = x0 + cols;
        if (!RowCovers(row, x0, std::min(end, mWidth)) || (end > mWidth && !RowCovers(row, 0, end - mWidth)))
            return false;
    }
    return true;
}
