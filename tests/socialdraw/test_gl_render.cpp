// The OpenGL ES renderer on a headless 320x400 surface, read back through
// the logical 400x320 screen: the quarter turn, fills, the corner table of
// the transforms, tint, reflection, scale, batching and one line of text.
#include "CVQLiveFont.h"
#include "CVQLiveGraphicsGL.h"
#include "SocialDrawKit.h"
#include "support/EglTestContext.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <memory>

using vqlive::CVQLiveGraphicsGL;

namespace {

// Texel (x, y) of the coordinate texture: red 8x, green 8y, blue 0x80.
uint32_t CoordColour(int x, int y) { return 0xFF000080u | (uint32_t(x * 8) << 16) | (uint32_t(y * 8) << 8); }

// A position in the coordinate texture, in texels, not in screen pixels.
struct Texel {
    int x, y;
};

// Inverts CoordColour. With 8 steps per texel, x and y fit a byte only up to 31 (8 * 31 = 248),
// which is why the coordinate textures are 32 x 32. The division drops up to 7 units of excess:
// red 72 to 79 all give x = 9. A value even one unit too low gives the texel before.
Texel TexelOf(uint32_t argb) { return {int((argb >> 16) & 0xFF) / 8, int((argb >> 8) & 0xFF) / 8}; }

// Ignores alpha, since the cleared background is 0xFF000000. Texel (0, 0) of the coordinate
// texture still counts as lit, thanks to its constant blue of 0x80.
bool Lit(uint32_t argb) { return (argb & 0x00FFFFFFu) != 0; }

class SocialGlTest : public EglTest {
protected:
    // A skip raised in the base SetUp ends only that function, so it has to be tested for here.
    // Otherwise the graphics would be created and the surface cleared in a test that is not going
    // to run.
    void SetUp() override {
        EglTest::SetUp();
        if (IsSkipped())
            return;
        g.reset(new CVQLiveGraphicsGL());
        Gl().Clear(0xFF000000u);
    }
    // Destroys the graphics before the base class tears down, so its destructor still runs with
    // the test's GL set-up in place. After a skipped SetUp the pointer is null and the reset does
    // nothing.
    void TearDown() override {
        g.reset();
        EglTest::TearDown();
    }
    // The frame is begun with the window's size, 320 x 400, while drawing and clipping use the
    // turned screen: after ResetClip the clip is 400 wide and 320 high.
    void Begin() {
        g->BeginDraw2D(320, 400);
        g->ResetClip();
    }

    std::unique_ptr<CVQLiveGraphicsGL> g;
};

TEST_F(SocialGlTest, LogicalOriginIsTheViewportsTopRightCorner) {
    Begin();
    g->SetARGBColor(0xFFFF0000u);
    g->FillRect(0, 0, 10, 10);
    g->EndDraw2D();
    // Window coordinates count from the bottom left.
    for (int wy = 385; wy < 400; ++wy) {
        for (int wx = 305; wx < 320; ++wx) {
            // Logical x runs down the window and logical y runs to the left. The 10 x 10 fill at
            // the logical origin therefore lands on window x 310 to 319 and y 390 to 399. The scan
            // goes 5 pixels further on the two inner sides to catch a fill that is too large.
            const bool inside = wx >= 310 && wy >= 390;
            EXPECT_EQ(Gl().ReadPixel(wx, wy), inside ? 0xFFFF0000u : 0xFF000000u) << wx << "," << wy;
        }
    }
}

TEST_F(SocialGlTest, AFullScreenFillCoversTheWholeViewport) {
    Begin();
    g->SetARGBColor(0xFF00FF00u);
    g->FillRect(0, 0, 400, 320);
    g->EndDraw2D();
    // Nine samples: the four corners, the middles of the edges and the centre. The corners would
    // show a fill that is one pixel short on some side.
    for (int wy : {0, 200, 399}) {
        for (int wx : {0, 160, 319})
            EXPECT_EQ(Gl().ReadPixel(wx, wy), 0xFF00FF00u) << wx << "," << wy;
    }
}

TEST_F(SocialGlTest, FillsStayInsideTheClip) {
    Begin();
    g->SetClip(20, 30, 10, 5);
    g->SetARGBColor(0xFFFFFFFFu);
    g->FillRect(0, 0, 400, 320);
    // A fill of zero width must add nothing; the count of lit pixels below would give it away.
    g->FillRect(0, 0, 0, 320);
    g->EndDraw2D();
    const LogicalScreen s = {Gl().ReadLogicalScreen()};
    int lit = 0;
    for (int y = 0; y < 320; ++y) {
        for (int x = 0; x < 400; ++x) {
            const bool inside = x >= 20 && x < 30 && y >= 30 && y < 35;
            lit += Lit(s.At(x, y));
            if (Lit(s.At(x, y)) != inside)
                ADD_FAILURE() << x << "," << y;
        }
    }
    // The clip is 10 x 5, so exactly 50 pixels are lit although the fill asked for the whole
    // screen.
    EXPECT_EQ(lit, 50);
}

// Region (4, 2) 8 x 6 of the coordinate texture drawn at (100, 50): which
// texel each screen pixel (i, j) of the quad shows, by transform.
TEST_F(SocialGlTest, TransformsPlaceTheRegionsCornersAsTheTableSays) {
    auto tex = RgbaTexture(32, 32, CoordColour);
    ASSERT_FALSE(tex->IsNull());
    const int sx = 4, sy = 2;
    // Each want function maps quad pixel (i, j) to the texel it must show, with the region's
    // corner (4, 2) worked in. For transform 1 and height 6, pixel (0, 0) shows texel (4, 2 + 6 -
    // 1) = (4, 7). For transform 5 with a 6 x 6 region, it shows (4 + 6 - 1, 2) = (9, 2).
    const struct {
        int transform, w, h;
        Texel (*want)(int i, int j, int w, int h);
    } cases[] = {
        {0, 8, 6, [](int i, int j, int, int) { return Texel{4 + i, 2 + j}; }},
        {1, 8, 6, [](int i, int j, int, int h) { return Texel{4 + i, 2 + h - 1 - j}; }},
        {2, 8, 6, [](int i, int j, int w, int) { return Texel{4 + w - 1 - i, 2 + j}; }},
        {3, 8, 6, [](int i, int j, int w, int h) { return Texel{4 + w - 1 - i, 2 + h - 1 - j}; }},
        // Square regions for the turned ones: the quad is w across, h down.
        {4, 6, 6, [](int i, int j, int w, int h) { return Texel{4 + w - 1 - j, 2 + h - 1 - i}; }},
        {5, 6, 6, [](int i, int j, int w, int) { return Texel{4 + w - 1 - j, 2 + i}; }},
        {6, 6, 6, [](int i, int j, int, int h) { return Texel{4 + j, 2 + h - 1 - i}; }},
        {7, 6, 6, [](int i, int j, int, int) { return Texel{4 + j, 2 + i}; }},
    };
    for (const auto& c : cases) {
        // Each case starts from a black screen, or the wider quads of the earlier cases would
        // light the ring around the later ones.
        Gl().Clear(0xFF000000u);
        Begin();
        g->DrawRegion(tex.get(), sx, sy, c.w, c.h, c.transform, 100, 50, 0);
        g->EndDraw2D();
        const LogicalScreen s = {Gl().ReadLogicalScreen()};
        // Both loops start at -1 and run one past the end, so a ring one pixel wide around the
        // quad is read too. It must be black, which fixes the quad's size and position as well as
        // its content.
        for (int j = -1; j <= c.h; ++j) {
            for (int i = -1; i <= c.w; ++i) {
                const uint32_t p = s.At(100 + i, 50 + j);
                if (i < 0 || j < 0 || i == c.w || j == c.h) {
                    EXPECT_FALSE(Lit(p)) << "transform " << c.transform << " outside " << i << "," << j;
                    continue;
                }
                // The match is exact: sampling one texel off changes a channel by 8 and fails
                // here.
                const Texel want = c.want(i, j, c.w, c.h), got = TexelOf(p);
                EXPECT_TRUE(want.x == got.x && want.y == got.y)
                    << "transform " << c.transform << " pixel " << i << "," << j << " shows " << got.x << ","
                    << got.y << " not " << want.x << "," << want.y;
            }
        }
    }
}

TEST_F(SocialGlTest, TintAppliesOnlyWithTextureBlending) {
    auto white = RgbaTexture(16, 16, [](int, int) { return 0xFFFFFFFFu; });
    Begin();
    g->SetARGBColor(0xFF00FF00u);
    g->DrawRegion(white.get(), 0, 0, 4, 4, 0, 10, 10, 0);
    EXPECT_EQ(g->GetColor(), 0xFFFFFFFFu);  // blending off draws white and says so
    g->EnableTextureBlend(true);
    // The colour has to be set again, because the draw without blending left it white.
    g->SetARGBColor(0xFF00FF00u);
    g->DrawRegion(white.get(), 0, 0, 4, 4, 0, 20, 10, 0);
    g->EndDraw2D();
    // Both quads got green as the colour beforehand; only the one drawn with blending on shows it.
    EXPECT_EQ(Gl().ReadLogicalPixel(11, 11), 0xFFFFFFFFu);
    EXPECT_EQ(Gl().ReadLogicalPixel(21, 11), 0xFF00FF00u);
}

TEST_F(SocialGlTest, ReflectionHangsUpsideDownUnderTheRegionAtHalfHeight) {
    // Top half red, bottom half green.
    auto tex = RgbaTexture(64, 64, [](int, int y) { return y < 28 ? 0xFFFF0000u : 0xFF00FF00u; });
    Begin();
    g->EnableShadow(true);
    // The region is 57 rows high and drawn at y 40, so it fills rows 40 to 96. Texture rows 0 to
    // 27 are red and 28 to 56 green. The reflection gets half the height rounded down, 28 rows,
    // which are rows 97 to 124.
    g->DrawRegion(tex.get(), 0, 0, 20, 57, 0, 100, 40, 0);
    g->EnableShadow(false);
    g->EndDraw2D();
    const LogicalScreen s = {Gl().ReadLogicalScreen()};
    EXPECT_FALSE(Lit(s.At(110, 39)));
    EXPECT_EQ(s.At(110, 40), 0xFFFF0000u);
    EXPECT_EQ(s.At(110, 96), 0xFF00FF00u);
    for (int y = 97; y < 125; ++y)
        EXPECT_TRUE(Lit(s.At(110, y))) << y;
    EXPECT_FALSE(Lit(s.At(110, 125)));
    // Faint, and the region's bottom comes first.
    const uint32_t first = s.At(110, 98), last = s.At(110, 123);
    // Full green is 255 in the texture, so these bounds ask for roughly a sixth to a third of it.
    // The exact strength is left open. The other channel must be 0, which shows that the two
    // colours did not mix at these rows.
    EXPECT_GT((first >> 8) & 0xFF, 40u);
    EXPECT_LT((first >> 8) & 0xFF, 90u);
    EXPECT_EQ((first >> 16) & 0xFF, 0u);
    // Near the end of the reflection comes the region's top, which is red; an unmirrored copy
    // would have the two colours the other way round.
    EXPECT_GT((last >> 16) & 0xFF, 40u);
    EXPECT_EQ((last >> 8) & 0xFF, 0u);
}

TEST_F(SocialGlTest, BeginScaleScalesAboutThePointAndKeepsTheClipOnScreen) {
    Begin();
    g->SetARGBColor(0xFF123456u);
    g->BeginScale(2, 2, 100, 50);
    // BeginScale resets the colour to white, so a colour set before it is lost and has to be set
    // again inside the scale.
    EXPECT_EQ(g->GetColor(), 0xFFFFFFFFu);
    // The clip is carried back into scaled coordinates so that it still covers the whole screen.
    // Each edge e becomes p + (e - p) / 2 about the point p: left 100 - 100 / 2 = 50, right 100 +
    // 300 / 2 = 250, top 50 - 50 / 2 = 25, bottom 50 + 270 / 2 = 185.
    EXPECT_EQ(g->ClipLeft(), 50);
    EXPECT_EQ(g->ClipTop(), 25);
    EXPECT_EQ(g->ClipRight(), 250);
    EXPECT_EQ(g->ClipBottom(), 185);
    g->SetARGBColor(0xFFFF0000u);
    g->FillRect(100, 50, 1, 1);
    // A point x lands on 100 + 2 * (x - 100), so this single pixel covers columns 120 and 121. The
    // one at the fixed point grows to the right and down, into 100 and 101.
    g->FillRect(110, 50, 1, 1);
    g->EndScale();
    // EndScale gives back the clip that was in force before BeginScale.
    EXPECT_EQ(g->ClipLeft(), 0);
    EXPECT_EQ(g->ClipTop(), 0);
    EXPECT_EQ(g->ClipRight(), 400);
    EXPECT_EQ(g->ClipBottom(), 320);
    g->EndDraw2D();
    const LogicalScreen s = {Gl().ReadLogicalScreen()};
    for (int x : {100, 101, 120, 121}) {
        EXPECT_TRUE(Lit(s.At(x, 50))) << x;
        EXPECT_TRUE(Lit(s.At(x, 51))) << x;
    }
    for (int x : {99, 102, 119, 122})
        EXPECT_FALSE(Lit(s.At(x, 50))) << x;
    EXPECT_FALSE(Lit(s.At(120, 52)));
}

TEST_F(SocialGlTest, RotationTurnsAboutItsPointUntilItEnds) {
    Begin();
    g->SetARGBColor(0xFFFF0000u);
    g->BeginRotate(180, 100, 50);
    g->FillRect(110, 50, 4, 4);  // half a turn about (100, 50): x 86..89, y 46..49
    g->EndRotate();
    // Drawn after EndRotate, this one must appear where its coordinates say.
    g->FillRect(200, 100, 4, 4);
    g->EndDraw2D();
    const LogicalScreen s = {Gl().ReadLogicalScreen()};
    EXPECT_TRUE(Lit(s.At(88, 48)));
    // This is inside the place the first fill would have taken without the rotation.
    EXPECT_FALSE(Lit(s.At(112, 52)));
    EXPECT_TRUE(Lit(s.At(202, 102)));
}

TEST_F(SocialGlTest, BatchedRegionsAreDrawnWhenTheFrameEnds) {
    auto tex = RgbaTexture(32, 32, CoordColour);
    // Batching is on before the frame begins and stays on until it has ended, since EndDraw2D is
    // what draws the collected regions.
    g->EnableBatch(true);
    Begin();
    g->DrawRegion(tex.get(), 0, 0, 4, 4, 0, 10, 10, 0);
    g->DrawRegion(tex.get(), 8, 8, 4, 4, 0, 30, 10, 0);
    // The two regions share texture and colour, so they are two quads of a single batch.
    EXPECT_EQ(g->BatchesInUse(), 1);
    EXPECT_EQ(g->Batch(0).quads, 2);
    EXPECT_EQ(g->Depth(), 512);
    g->EndDraw2D();
    g->EnableBatch(false);
    const LogicalScreen s = {Gl().ReadLogicalScreen()};
    // The second sample is one pixel in and one down from the quad's corner at (30, 10). The
    // region starts at texel (8, 8), so it must show (9, 9).
    const Texel a = TexelOf(s.At(10, 10)), b = TexelOf(s.At(31, 11));
    EXPECT_EQ(a.x, 0);
    EXPECT_EQ(b.x, 9);
    EXPECT_EQ(b.y, 9);
}

// Uses TEST instead of the fixture, so no surface is set up: AddRegion only gathers quads, and the
// corners can all be zero because just the bookkeeping is checked.
TEST(SocialGlBatches, SameTextureAndColourShareABatchAndLimitsHold) {
    std::unique_ptr<CVQLiveGraphicsGL> g(new CVQLiveGraphicsGL());
    GLTvec3D v[4] = {};
    GLTvertexUV uv[4] = {};
    EXPECT_TRUE(g->AddRegion(7, 0xFFFFFFFFu, v, uv));
    EXPECT_TRUE(g->AddRegion(7, 0xFFFFFFFFu, v, uv));
    EXPECT_TRUE(g->AddRegion(7, 0x80FFFFFFu, v, uv));
    // The third call has the same texture but a different alpha, and the colour is part of what a
    // batch is matched by. Batch 0 holds the first two quads and batch 1 the third.
    EXPECT_EQ(g->BatchesInUse(), 2);
    EXPECT_EQ(g->Batch(0).quads, 2);
    // Textures 8 to 37 open 30 more batches, which with the two above makes 32.
    for (int t = 8; t < 8 + 30; ++t)
        EXPECT_TRUE(g->AddRegion(t, 0xFFFFFFFFu, v, uv));
    EXPECT_EQ(g->BatchesInUse(), CVQLiveGraphicsGL::kBatches);
    EXPECT_FALSE(g->AddRegion(99, 0xFFFFFFFFu, v, uv));  // a 33rd batch is dropped
    EXPECT_EQ(g->BatchesInUse(), CVQLiveGraphicsGL::kBatches);
    // Batch 0 already holds 2 quads, so the loop starts at 2 and fills it exactly. This also shows
    // that a known texture and colour are still accepted when no new batch can be opened.
    for (int n = 2; n < vqlive::TexRegions::kQuads; ++n)
        EXPECT_TRUE(g->AddRegion(7, 0xFFFFFFFFu, v, uv));
    EXPECT_FALSE(g->AddRegion(7, 0xFFFFFFFFu, v, uv));  // a 513th quad too
    EXPECT_EQ(g->Batch(0).quads, vqlive::TexRegions::kQuads);
    // Empties the batches without drawing them, which is why it works here with no frame begun.
    g->ResetRegions();
    EXPECT_EQ(g->BatchesInUse(), 0);
}

TEST_F(SocialGlTest, OneLineOfTextLightsItsGlyphBoxes) {
    auto tex = RgbaTexture(256, 256, [](int, int) { return 0xFFFFFFFFu; });
    // The sprite is built from a layout in memory. The bytes are declared before the sprite and so
    // outlive it, whatever it keeps of them.
    const Bytes layout = WriteSocialSprite(GlyphFont::Layout());
    CVQLiveASprite sprite(layout.data(), static_cast<int>(layout.size()), 0);
    ASSERT_EQ(sprite.GetFrames(), 1);
    sprite.SetImage(nullptr, false);
    CVQLiveFont font;
    font.InitFont(&sprite, nullptr);
    // The sprite draws from the test's texture.
    struct Borrow : CVQLiveImageCache {
        vqlive::CVQLiveImage* image;
        // Answers with the test's texture for whatever name is asked. The texture stays owned by
        // tex, and RegisterImage stores nothing.
        vqlive::CVQLiveImage* GetImageByName(const char*) override { return image; }
        void RegisterImage(const char*, vqlive::CVQLiveImage*) override {}
    } cache;
    cache.image = tex.get();
    ASSERT_TRUE(sprite.LoadImage("font", 1, false, &cache));
    font.SetCharSpacing(2);
    font.SetFontColor(0xFF00FF00u);
    // The accented letters are two bytes each, C3 A9, so the text has 7 characters in 9 bytes.
    // Taking bytes for characters would move every later box.
    const char* text = "Hi, \xC3\xA9t\xC3\xA9";
    Begin();
    font.DrawString(g.get(), text, 30, 100, 0);
    g->EndDraw2D();
    // Expected boxes: pen starts at x + spacing / 2 and moves by spacing +
    // glyph width; the space lights nothing.
    const int glyphs[] = {'H' - 32, 'i' - 32, ',' - 32, -1, 190, 't' - 32, 190};
    std::vector<bool> column(400, false);
    // Half of the spacing of 2 comes before the first glyph, so the pen starts at 31.
    int pen = 30 + 1;
    for (int glyph : glyphs) {
        const int w = GlyphFont::GlyphWidth(glyph < 0 ? 0 : glyph);
        for (int x = pen; x < pen + w && glyph >= 0; ++x)
            column[x] = true;
        pen += 2 + w;
    }
    const LogicalScreen s = {Gl().ReadLogicalScreen()};
    for (int x = 20; x < pen + 10; ++x) {
        for (int y = 98; y < 112; ++y) {
            // The texture is solid white, so each glyph must fill its box completely: 10 rows, y
            // 100 to 109. The rows and columns scanned around the text must stay black, as must
            // the gaps between the glyphs.
            const bool want = column[x] && y >= 100 && y < 110;
            EXPECT_EQ(s.At(x, y), want ? 0xFF00FF00u : 0xFF000000u) << x << "," << y;
        }
    }
}

}  // namespace
