// The reward puzzle's pictures: a manifest range of tiles numbers its
// pieces, every piece is opaque and shows which way up it belongs (a turned
// piece never looks like the upright one), and the symbol lies across the
// middle piece.
#include <gtest/gtest.h>

#include "Manifest.h"
#include "PuzzleArt.h"

namespace {

Image Turned(const Image& img) {
    Image out(img.Height(), img.Width());
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x) out.Set(img.Height() - 1 - y, x, img.At(x, y));
    return out;
}

bool Same(const Image& a, const Image& b) {
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (!(a.At(x, y) == b.At(x, y))) return false;
    return true;
}

TEST(PuzzleArt, ATileRangeNumbersItsPieces) {
    Manifest m;
    std::string err;
    ASSERT_TRUE(ParseManifest("pack R.bin\nsprite 89 R.bin frames=16\nframe 89 0-8 tile text=\"Q\"\n", &m, &err)) << err;
    for (int i = 0; i < 9; ++i) EXPECT_EQ(m.sprites.at(89).frames.at(i).value, i);
}

TEST(PuzzleArt, EveryPieceIsOpaqueAndShowsWhichWayUp) {
    Image symbol(64, 64);
    symbol.Fill(16, 16, 32, 32, Rgba{255, 255, 255, 255});
    for (int t = 0; t < 9; ++t) {
        SCOPED_TRACE(t);
        Image tile(59, 59);
        PaintPuzzleTile(tile, symbol, 0xFF2E9E3E, t);
        EXPECT_TRUE(tile.IsOpaque());
        Image turned = tile;
        for (int q = 1; q < 4; ++q) {
            turned = Turned(turned);
            EXPECT_FALSE(Same(turned, tile)) << q << " quarter turns";
        }
        if (t == 4) {
            EXPECT_GT(tile.At(29, 29).g, 230);  // nearly white: the symbol
        }
    }
}

} // namespace
