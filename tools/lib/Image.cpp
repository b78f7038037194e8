#include "Image.h"

void Image::Blend(int x, int y, Rgba c, int coverage) {
    if (!Inside(x, y)) return;
    Rgba& d = mPix[size_t(y) * mW + x];
    int sa = c.a * coverage / 255;
    if (sa == 0) return;
    int da = d.a * (255 - sa) / 255;
    int oa = sa + da;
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
