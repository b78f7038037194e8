// Which texels of a texture are fully opaque, one bit each over the uploaded
// (power-of-two) size. A quad drawn from a region of such texels hides what
// lies under it even though its image has an alpha channel: a small changed
// rectangle over a picture like that need not be cleared nor drawn under it.
#pragma once

#include <cstdint>
#include <vector>

struct BbmImage;

class OpaqueTexels {
public:
    // The texels of the image whose alpha is full, in a texture of the given
    // padded sides (the padding is not opaque). Images without an alpha
    // channel, or in a format not read here, leave nothing opaque.
    void Build(const BbmImage& img, int paddedWidth, int paddedHeight);
    void Clear();
    // Every texel of the w x h region at (x, y) is opaque; the region wraps
    // round the texture's sides, as a repeating texture is sampled.
    bool Covers(int x, int y, int w, int h) const;

private:
    bool RowCovers(const uint64_t* row, int from, int to) const;

    int mWidth = 0, mHeight = 0;
    std::vector<uint64_t> mBits;  // rows of mWidth / 64 words
};
