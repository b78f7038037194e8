// Social sprite layouts (.bsprite): any bytes either load into a sprite
// whose every frame and animation can be drawn, or are refused.
#include <cstddef>
#include <cstdint>

#include "CVQLiveASprite.h"
#include "CVQLiveGraphics.h"

namespace {

// Draws nothing; reading the sprite's tables is what is checked.
class NullGraphics : public vqlive::CVQLiveGraphics {
public:
    unsigned ToNativeColor(unsigned) override { return 0; }
    unsigned ToRGB24Color(unsigned) override { return 0; }
    void SetPixel(int, int, unsigned) override {}
    void DrawRegion_NoClip_NoTranslat(vqlive::CVQLiveImage*, int sx, int sy, int w, int h, int, int x, int y,
                                      unsigned) override {
        // Uses the region numbers worked out from the layout. The image pointer is left alone, so
        // a sprite can be painted here without any pixels loaded.
        sum += sx + sy + w + h + x + y;
    }
    void FillRect(int, int, int, int) override {}
    void DrawArc(int, int, int, int) override {}
    void DrawLine_NoClip_NoTranslat(int, int, int, int) override {}
    void DrawCircle(int, int, int) override {}
    void FillCircle(int, int, int) override {}
    void FillHLineT(int, int, int, int, vqlive::CVQLiveImage*, void*, int, int, unsigned) override {}
    long sum = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The shift binds before the comparison, so the limit is 1048576 bytes.
    if (size > 1 << 20)
        return 0;
    CVQLiveASprite sprite;
    // Refusing the bytes is a valid result; a sprite that loads must survive all the calls below.
    if (!sprite.Load(data, static_cast<int>(size), 0))
        return 0;
    NullGraphics g;
    // The drawing point 100, 100 used below lies inside this clip.
    g.SetClip(0, 0, 400, 320);
    for (int f = 0; f < sprite.GetFrames(); ++f) {
        // Values 0 to 7 cover every combination of the three lowest flag bits.
        for (int flags = 0; flags < 8; ++flags)
            sprite.PaintFrame(&g, f, 100, 100, flags);
        g.sum += sprite.GetFrameWidth(f) + sprite.GetFrameHeight(f) + sprite.GetFrameCollisionLeft(f);
        for (int i = 0; i < sprite.GetFModules(f); ++i)
            g.sum += sprite.GetFrameModuleWidth(f, i) + sprite.GetFrameModuleHeight(f, i);
    }
    for (int a = 0; a < sprite.GetAnims(); ++a) {
        // Indexes stay below the counts the sprite itself reports, so a wrong count shows up as a
        // bad read here. An animation with no frames is passed over.
        for (int i = 0; i < sprite.GetAFrames(a); ++i)
            sprite.PaintAFrame(&g, a, i, 100, 100, 0);
    }
    return 0;
}
