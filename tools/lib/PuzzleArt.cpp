#include "PuzzleArt.h"

#include <algorithm>
#include <cmath>

namespace {
// Cells and slots in the picture's coordinates (the screen's, 20 higher).
const int kCell = 59;
const int kBoardLeft = 22, kBoardTop = 44;
const int kSlotW = 58, kSlotH = 63;
const int kSlotsLeft = 224, kSlotsTop = 45;

Rgba Mix(Rgba a, Rgba b, double t) {
    auto ch = [&](int x, int y) { return uint8_t(std::lround(x + (y - x) * t)); };
    return Rgba{ch(a.r, b.r), ch(a.g, b.g), ch(a.b, b.b), ch(a.a, b.a)};
}

void Outline(Image& img, int x, int y, int w, int h, Rgba c) {
    img.Fill(x, y, w, 1, c);
    img.Fill(x, y + h - 1, w, 1, c);
    img.Fill(x, y, 1, h, c);
    img.Fill(x + w - 1, y, 1, h, c);
}

// Bilinear sample of src at (u, v) in its own pixels.
Rgba Sample(const Image& src, double u, double v) {
    int x0 = int(std::floor(u)), y0 = int(std::floor(v));
    double fx = u - x0, fy = v - y0;
    auto at = [&](int x, int y) { return src.Inside(x, y) ? src.At(x, y) : Rgba{0, 0, 0, 0}; };
    return Mix(Mix(at(x0, y0), at(x0 + 1, y0), fx), Mix(at(x0, y0 + 1), at(x0 + 1, y0 + 1), fx), fy);
}
}  // namespace

void PaintPuzzleBoard(Image& img, uint32_t colour) {
    const Rgba base = ArgbToRgba(colour);
    const Rgba back{base.r, base.g, base.b, 200};
    const Rgba line{255, 255, 255, 140};
    img.BlendRect(kBoardLeft - 4, kBoardTop - 4, 3 * kCell + 8, 3 * kCell + 8, back);
    for (int i = 0; i < 9; i++)
        Outline(img, kBoardLeft + kCell * (i % 3), kBoardTop + kCell * (i / 3), kCell, kCell, line);
    img.BlendRect(kSlotsLeft - 3, kSlotsTop - 3, 3 * kSlotW + 6, 3 * kSlotH + 6, Rgba{0, 0, 0, 110});
    for (int i = 0; i < 9; i++)
        Outline(img, kSlotsLeft + kSlotW * (i % 3) + 4, kSlotsTop + kSlotH * (i / 3) + 6, kSlotW - 8, kSlotH - 12,
                Rgba{255, 255, 255, 70});
}

void PaintPuzzleTile(Image& img, const Image& symbol, uint32_t colour, int tile) {
    const int w = img.Width(), h = img.Height();
    const int ox = w * (tile % 3), oy = h * (tile / 3);
    const double size = 3.0 * std::min(w, h);
    const Rgba light = Mix(ArgbToRgba(colour), Rgba{255, 255, 255, 255}, 0.45);
    const Rgba dark = Mix(ArgbToRgba(colour), Rgba{0, 0, 0, 255}, 0.55);
    // The ground darkens from the top-left corner and carries a ring round
    // the middle, so every tile shows which way up it belongs.
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const double px = ox + x + 0.5, py = oy + y + 0.5;
            Rgba c = Mix(light, dark, (px + 2 * py) / (3 * size));
            c.a = 255;
            const double r = std::hypot(px - size / 2, py - size / 2) / size;
            if (std::fabs(r - 0.42) < 0.02) c = Mix(c, Rgba{255, 255, 255, 255}, 0.5);
            img.Set(x, y, c);
        }
    // The symbol stretched over the middle 80 % of the picture, the ground
    // showing through it a little so that no piece looks the same turned.
    const double margin = size * 0.1, span = size * 0.8;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const double u = (ox + x + 0.5 - margin) / span * symbol.Width() - 0.5;
            const double v = (oy + y + 0.5 - margin) / span * symbol.Height() - 0.5;
            const Rgba s = Sample(symbol, u, v);
            img.Blend(x, y, Rgba{s.r, s.g, s.b, 255}, s.a * 7 / 8);
        }
    Outline(img, 0, 0, w, h, Rgba{0, 0, 0, 255});
}
