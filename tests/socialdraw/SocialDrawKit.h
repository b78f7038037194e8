// Helpers of the social drawing tests: a graphics back end that records
// what reaches it, textures made from pixel functions, and a font sprite of
// solid glyph boxes.
#pragma once

#include "CGLImage.h"
#include "CVQLiveASprite.h"
#include "CVQLiveGraphics.h"
#include "CVQLiveResFile.h"
#include "SocialSpriteWriter.h"
#include "support/EglTestContext.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// The logical 400x320 screen read back, row by row.
struct LogicalScreen {
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * 400 + x]; }
};

struct RecordedRegion {
    int sx, sy, w, h, transform, x, y;
    bool operator==(const RecordedRegion& o) const {
        return sx == o.sx && sy == o.sy && w == o.w && h == o.h && transform == o.transform && x == o.x && y == o.y;
    }
};

// Back end that draws nothing and keeps the primitives it was handed.
class RecordingGraphics : public vqlive::CVQLiveGraphics {
public:
    unsigned ToNativeColor(unsigned) override { return 0; }
    unsigned ToRGB24Color(unsigned) override { return 0; }
    void SetPixel(int, int, unsigned) override {}
    void DrawRegion_NoClip_NoTranslat(vqlive::CVQLiveImage*, int sx, int sy, int w, int h, int transform, int x,
                                      int y, unsigned) override {
        regions.push_back({sx, sy, w, h, transform, x, y});
    }
    void FillRect(int x, int y, int w, int h) override { fills.push_back({x, y, w, h}); }
    void DrawArc(int, int, int, int) override {}
    void DrawLine_NoClip_NoTranslat(int x1, int y1, int x2, int y2) override { lines.push_back({x1, y1, x2, y2}); }
    void DrawCircle(int cx, int cy, int r) override {
        circles.push_back({cx, cy, r, ClipLeft(), ClipTop(), ClipRight(), ClipBottom()});
    }
    void FillCircle(int, int, int) override {}
    void FillHLineT(int, int, int, int, vqlive::CVQLiveImage*, void*, int, int, unsigned) override {}

    std::vector<RecordedRegion> regions;
    std::vector<std::vector<int>> fills;
    std::vector<std::vector<int>> lines;
    std::vector<std::vector<int>> circles;  // centre, radius, then the clip in force
};

// A texture from an RGBA ".gtx" record whose pixel (x, y) is colour(x, y)
// as 0xAARRGGBB; needs a current GL context.
std::unique_ptr<vqlive::CGLImage> RgbaTexture(int w, int h, const std::function<uint32_t(int, int)>& colour);

// Font sprite: glyph g of frame 0 is a module of width GlyphWidth(g) and
// height 10 at a place of its own in a 256 x 256 texture; glyph 0 (space)
// and the unknown glyph are present.
struct GlyphFont {
    static int GlyphWidth(int glyph) { return glyph == 0 ? 4 : 2 + glyph % 5; }
    static const int kGlyphs = 222;
    static const int kHeight = 10;
    static SocialSpriteLayout Layout(int glyphs = kGlyphs);
};

// A test with a GL context and one pack the build made, open in a resource
// manager over the application folder while Load runs.
class SocialPackTest : public EglTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Opens the pack and calls Load; the pack is closed again afterwards.
    virtual const char* PackName() const = 0;
    virtual void Load() = 0;
    // Drops what Load made, while the GL context is still there.
    virtual void Unload() = 0;

    vqlive::CVQLiveResourceManager manager;
    vqlive::CVQLiveResFile pack;

private:
    char* mSaved = nullptr;
};
