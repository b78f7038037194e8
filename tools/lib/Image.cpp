/*
 * Paints into an RGBA pixel array and makes turned or shrunk copies of it. Painting goes through
 * Set, which replaces a pixel, or Blend, which mixes with it; both ignore places outside the
 * picture, so shapes may hang over its edges. TurnedLeft and Shrunk leave the source as it was.
 */
#include "Image.h"

#include <algorithm>

void Image::Blend(int x, int y, Rgba c, int coverage) {
    if (!Inside(x, y)) return;
    Rgba& d = mPix[size_t(y) * mW + x];
    int sa = c.a * coverage / 255;
    // Leaving here also keeps oa above 0 for the division in mix.
    if (sa == 0) return;
    int da = d.a * (255 - sa) / 255;
    int oa = sa + da;
    // Colours weigh by their share of the resulting alpha: white at coverage 128 over opaque black
    // gives 128.
    auto mix = [&](int s, int dd) { return uint8_t((s * sa + dd * da + oa / 2) / oa); };
    d = Rgba{mix(c.r, d.r), mix(c.g, d.g), mix(c.b, d.b), uint8_t(oa)};
}

void Image::Fill(int x, int y, int w, int h, Rgba c) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) Set(i, j, c);
}

void Image::BlendRect(int x, int y, int w, int h, Rgba c) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) Blend(i, j, c);
}

void Image::Blit(const Image& src, int x, int y) {
    for (int j = 0; j < src.mH; ++j)
        for (int i = 0; i < src.mW; ++i) Blend(x + i, y + j, src.At(i, j));
}

bool Image::IsOpaque() const {
    for (const Rgba& p : mPix)
        if (p.a != 255) return false;
    return true;
}

Image Image::TurnedLeft() const {
    Image out(mH, mW);
    // In a picture 3 wide, the top right pixel (2, 0) lands at (0, 0).
    for (int y = 0; y < mH; ++y)
        for (int x = 0; x < mW; ++x) out.Set(y, mW - 1 - x, At(x, y));
    return out;
}

Image Image::Shrunk(int w, int h) const {
    Image out(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Going from 5 columns to 2 takes columns 0-1, then 2-4; max keeps at least one source
            // column.
            int x0 = x * mW / w, x1 = std::max(x0 + 1, (x + 1) * mW / w);
            int y0 = y * mH / h, y1 = std::max(y0 + 1, (y + 1) * mH / h);
            long r = 0, g = 0, b = 0, a = 0, n = 0;
            for (int j = y0; j < y1; ++j)
                for (int i = x0; i < x1; ++i, ++n) {
                    Rgba p = At(i, j);
                    r += p.r * p.a, g += p.g * p.a, b += p.b * p.a, a += p.a;
                }
            // Colours divide by the summed alpha, so clear pixels do not darken edges.
            if (a > 0) out.Set(x, y, Rgba{uint8_t(r / a), uint8_t(g / a), uint8_t(b / a), uint8_t(a / n)});
        }
    return out;
}
