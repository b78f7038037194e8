// Fixture of the drawing tests: a real GL context with the game's display
// set-up, sprites built from layouts written by the content writers, a
// coordinate texture whose texels tell where they came from, and read-back
// of the logical screen.
#pragma once

#include "ASprite.h"
#include "BSpriteWriter.h"
#include "GlRecorder.h"
#include "Image.h"
#include "support/EglTestContext.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// The logical 400x320 screen as 0xAARRGGBB, row by row.
struct Screen {
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * 400 + x]; }
};

// Texel (x, y) of a coordinate texture is red 4x, green 4y, blue 0x80.
struct Texel {
    int x, y;
    bool operator==(const Texel& o) const { return x == o.x && y == o.y; }
};
bool IsSpritePixel(uint32_t argb);
Texel TexelOf(uint32_t argb);
// A filtered pixel that shows texel want or one of its neighbours.
bool NearTexel(uint32_t argb, Texel want);

class DrawTest : public EglTest {
protected:
    static constexpr int kTex = 5;       // the coordinate texture, which test sprites draw from
    static constexpr int kTexSide = 64;  // side of the coordinate texture

    void SetUp() override;
    void TearDown() override;

    static Image CoordImage(int w, int h);
    void UploadTexture(int texIdx, const Image& img);
    // A sprite of the layout drawing from texture texIdx; freed by TearDown.
    ASprite* MakeSprite(const SpriteLayout& layout, int texIdx = kTex);
    // A sprite of one frame: module (sx, sy, w, h) placed at (0, 0) with flags.
    ASprite* OneModuleSprite(int sx, int sy, int w, int h, int flags);
    Screen ReadScreen() const;
    void ClearScreen() const;
    // Every pixel of the w x h screen rectangle at (x, y) shows texel
    // expect(i, j); the pixels around it show nothing.
    template <class F>
    void ExpectTexels(const Screen& s, int x, int y, int w, int h, F expect) {
        for (int j = 0; j < h; ++j) {
            for (int i = 0; i < w; ++i) {
                const uint32_t p = s.At(x + i, y + j);
                ASSERT_TRUE(IsSpritePixel(p)) << "pixel " << x + i << "," << y + j;
                const Texel want = expect(i, j);
                const Texel got = TexelOf(p);
                ASSERT_TRUE(got == want) << "pixel " << x + i << "," << y + j << " shows texel " << got.x << ","
                                         << got.y << ", not " << want.x << "," << want.y;
            }
        }
        for (int i = -1; i <= w; ++i) {
            EXPECT_FALSE(IsSpritePixel(s.At(x + i, y - 1)));
            EXPECT_FALSE(IsSpritePixel(s.At(x + i, y + h)));
        }
        for (int j = 0; j < h; ++j) {
            EXPECT_FALSE(IsSpritePixel(s.At(x - 1, y + j)));
            EXPECT_FALSE(IsSpritePixel(s.At(x + w, y + j)));
        }
    }

    const std::vector<RecordedDraw>& Draws() const { return GlRecorder::Draws(); }

private:
    std::vector<ASprite*> mSprites;
};
