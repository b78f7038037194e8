// An RGBA picture with 8 bits per channel, row 0 at the top; the content
// tool paints into it and the texture writer converts it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

struct Rgba {
    uint8_t r, g, b, a;
};

inline bool operator==(Rgba x, Rgba y) { return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a; }

// 0xAARRGGBB, the game's colour word.
inline Rgba ArgbToRgba(uint32_t argb) {
    return Rgba{uint8_t(argb >> 16), uint8_t(argb >> 8), uint8_t(argb), uint8_t(argb >> 24)};
}

class Image {
public:
    Image() : mW(0), mH(0) {}
    Image(int w, int h) : mW(w), mH(h), mPix(size_t(w) * h, Rgba{0, 0, 0, 0}) {}
    int Width() const { return mW; }
    int Height() const { return mH; }
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < mW && y < mH; }
    Rgba At(int x, int y) const { return mPix[size_t(y) * mW + x]; }
    void Set(int x, int y, Rgba c) {
        if (Inside(x, y)) mPix[size_t(y) * mW + x] = c;
    }
    // Source-over blending of c with coverage (0 to 255) onto the pixel.
    void Blend(int x, int y, Rgba c, int coverage = 255);
    void Fill(int x, int y, int w, int h, Rgba c);
    void BlendRect(int x, int y, int w, int h, Rgba c);
    // Draws src over the picture with its top-left corner at (x, y).
    void Blit(const Image& src, int x, int y);
    bool IsOpaque() const;
    // The picture turned a quarter to the left: its top row becomes the left
    // column, read from the bottom up.
    Image TurnedLeft() const;
    // The picture shrunk to w x h, each pixel the mean of the ones it covers
    // (colours weighted by their alpha).
    Image Shrunk(int w, int h) const;

private:
    int mW, mH;
    std::vector<Rgba> mPix;
};
