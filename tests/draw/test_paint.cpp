// Sprite painting: module placement, mirroring and turning, processor
// clipping, the one-shot transform, tint and translation.
#include "DrawTestKit.h"

#include "Graphics.h"
#include "TextureManager.h"

#include <gtest/gtest.h>

namespace {

// Draws sprites and judges the result in two ways: by the quads that GlRecorder caught, read
// through Draws(), and by the pixels from ReadScreen(). A call such as scale, lean or setColor
// leaves a pending setting that the next drawn frame uses up. Clipping depends on the renderer's
// clip, the one saved in ASprite and the m_ForceSetClip flag, so tests set these before painting.
// Draws pile up until GlRecorder::Clear(), which is why loops that count them clear first.
class PaintTest : public DrawTest {};

TEST_F(PaintTest, MirroredModulesShowTheirTexelsExactly) {
    for (int flags = 0; flags < 4; ++flags) {
        SCOPED_TRACE("flags " + std::to_string(flags));
        ClearScreen();
        ASprite* s = OneModuleSprite(8, 4, 10, 6, flags);
        s->PaintFrame(0, 100, 50, 0, 0, 0);
        // i and j count pixels from the quad's top-left corner. The source spans columns 8 to 17
        // and rows 4 to 9; flag 1 reads the columns from 17 down, flag 2 the rows from 9 down.
        ExpectTexels(ReadScreen(), 100, 50, 10, 6, [flags](int i, int j) {
            return Texel{flags & 1 ? 17 - i : 8 + i, flags & 2 ? 9 - j : 4 + j};
        });
    }
}

TEST_F(PaintTest, TurnedModuleCoversItsSidesSwapped) {
    // A 20 x 8 source turned by 90 degrees covers 8 x 20 pixels; its top-left
    // texel lands at the right end of the quad's top edge.
    for (int mirror = 0; mirror < 4; ++mirror) {
        SCOPED_TRACE("mirror " + std::to_string(mirror));
        ClearScreen();
        GlRecorder::Clear();
        ASprite* s = OneModuleSprite(3, 5, 20, 8, 4 | mirror);
        s->PaintFrame(0, 200, 100, 0, 0, 0);
        ASSERT_EQ(Draws().size(), 1u);
        EXPECT_EQ(Draws()[0].Width(), 8);
        EXPECT_EQ(Draws()[0].Height(), 20);
        // Moving down the screen steps through source columns and moving right goes back through
        // its rows, so pixel (0, 0) shows texel (3, 12) when not mirrored. The mirror flags act on
        // the source, before the turn: flag 1 reverses the columns, which now run vertically.
        ExpectTexels(ReadScreen(), 200, 100, 8, 20, [mirror](int i, int j) {
            return Texel{mirror & 1 ? 22 - j : 3 + j, mirror & 2 ? 5 + i : 12 - i};
        });
    }
}

TEST_F(PaintTest, FrameModulesAreDrawnInOrderAtTheirOffsets) {
    SpriteLayout l;
    l.modules = {{0, 0, 4, 4}, {10, 10, 4, 4}};
    // Module 1 twice, the second over module 0.
    l.fmodules = {{1, -3, 2, 0}, {0, 5, 5, 0}, {1, 6, 6, 0}};
    l.frames = {{0, 3, 0, 0, 12, 12, {0, 0, 0, 0}}};
    ASprite* s = MakeSprite(l);
    s->PaintFrame(0, 50, 60, 0, 0, 0);
    ASSERT_EQ(Draws().size(), 3u);
    EXPECT_EQ(Draws()[0].MinX(), 47);
    EXPECT_EQ(Draws()[0].MinY(), 62);
    const Screen screen = ReadScreen();
    EXPECT_TRUE(TexelOf(screen.At(47, 62)) == (Texel{10, 10}));
    // Module 0 keeps its first pixel visible because the last module starts one pixel further
    // right and down.
    EXPECT_TRUE(TexelOf(screen.At(55, 65)) == (Texel{0, 0}));
    EXPECT_TRUE(TexelOf(screen.At(56, 66)) == (Texel{10, 10})); // later modules lie over earlier ones
}

TEST_F(PaintTest, ModuleNumbersHaveTenBits) {
    SpriteLayout l;
    // Fills the slots below 300 with modules from row 0, so a number cut to 8 bits, 300 - 256 =
    // 44, would show texel (44, 0) instead of (33, 44).
    for (int m = 0; m < 301; ++m)
        l.modules.push_back({m % 60, 0, 1, 1});
    l.modules[300] = {33, 44, 2, 2};
    l.fmodules = {{300, 0, 0, 0}};
    l.frames = {{0, 1, 0, 0, 2, 2, {0, 0, 0, 0}}};
    ASprite* s = MakeSprite(l);
    s->PaintFrame(0, 10, 10, 0, 0, 0);
    EXPECT_TRUE(TexelOf(ReadScreen().At(10, 10)) == (Texel{33, 44}));
}

TEST_F(PaintTest, AnchorAndHotspotDoNotMoveTheFrame) {
    ASprite* s = OneModuleSprite(0, 0, 6, 6, 0);
    s->PaintFrame(0, 30, 30, 0, 0, 0);
    // Neither the flags nor the hotspot (7, 9) may shift the frame, and flag 1, which mirrors a
    // module, does not mirror here.
    s->PaintFrame(0, 30, 30, 64 | 1, 7, 9);
    s->PaintFrame(0, 30, 30, 16, 0, 0);
    ASSERT_EQ(Draws().size(), 3u);
    for (const RecordedDraw& d : Draws()) {
        EXPECT_EQ(d.MinX(), 30);
        EXPECT_EQ(d.MinY(), 30);
        EXPECT_LT(d.s[0], d.s[2]); // not mirrored
    }
}

TEST_F(PaintTest, FramesOutsideTheSpriteDrawNothingAndKeepTheTransform) {
    ASprite* s = OneModuleSprite(0, 0, 10, 6, 0);
    s->scale(2.0f, 2.0f);
    // Frame 1 is one past the only frame. A rejected frame must not use up the pending scale.
    s->PaintFrame(1, 100, 100, 0, 0, 0);
    s->PaintFrame(-1, 100, 100, 0, 0, 0);
    EXPECT_TRUE(Draws().empty());
    EXPECT_TRUE(g2DCommRI.transform & IS_SCALE);
    s->PaintFrame(0, 100, 100, 0, 0, 0);
    ASSERT_EQ(Draws().size(), 1u);
    EXPECT_EQ(Draws()[0].Width(), 20); // the pending scale applied here
    EXPECT_EQ(g2DCommRI.transform, 0);
}

// ---- clipping ----

struct ClipCase {
    const char* what;
    int x, y;
};

// Inside the clip the clipped drawing equals the unclipped one; outside it
// nothing is drawn. Turned modules are clipped in turned coordinates.
TEST_F(PaintTest, ClippedModulesShowExactlyTheVisiblePart) {
    const ClipCase cases[] = {
        {"left", 40, 60},  {"right", 140, 60}, {"top", 70, 35},  {"bottom", 70, 95},
        {"top left", 45, 36}, {"bottom right", 145, 96}, {"inside", 80, 60}, {"outside", 10, 10},
    };
    // Needed for flags 4 to 7: without it a turned module is cut by its upright sides.
    ASprite::SetVclip(true);
    Graphics* gfx = Graphics::getInstance();
    for (int flags = 0; flags < 8; ++flags) {
        // With the turn flag the module is 8 wide, so the left case ends at 48, short of the clip,
        // and must leave it empty.
        ASprite* s = OneModuleSprite(2, 3, 20, 8, flags);
        for (const ClipCase& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", flags " + std::to_string(flags));
            gfx->ResetClip();
            ClearScreen();
            s->m_ForceSetClip = true; // keep the renderer's clip as set here
            s->PaintFrame(0, c.x, c.y, 0, 0, 0);
            const Screen whole = ReadScreen();
            gfx->SetClip(50, 40, 100, 60);
            ClearScreen();
            s->PaintFrame(0, c.x, c.y, 0, 0, 0);
            const Screen clipped = ReadScreen();
            for (int y = 0; y < 320; ++y) {
                for (int x = 0; x < 400; ++x) {
                    const bool inside = x >= 50 && x < 150 && y >= 40 && y < 100;
                    ASSERT_EQ(clipped.At(x, y), inside ? whole.At(x, y) : 0u) << "pixel " << x << "," << y;
                }
            }
        }
    }
}

TEST_F(PaintTest, ModuleOverTheLeftEdgeLosesSourceOnTheCutSide) {
    Graphics::getInstance()->SetClip(50, 0, 300, 320);
    // Not mirrored: the source starts 10 texels further right and is 10
    // narrower. Mirrored: the start stays and only the width shrinks.
    struct {
        int flags;
        float left, right;
    } cases[] = {{0, 12, 22}, {1, 12, 2}};
    for (const auto& c : cases) {
        GlRecorder::Clear();
        ASprite* s = OneModuleSprite(2, 3, 20, 8, c.flags);
        s->m_ForceSetClip = true;
        s->PaintFrame(0, 40, 60, 0, 0, 0);
        ASSERT_EQ(Draws().size(), 1u);
        const RecordedDraw& d = Draws()[0];
        EXPECT_EQ(d.MinX(), 50);
        EXPECT_EQ(d.Width(), 10);
        // s times kTexSide gives texels. Vertex 0 is on the left edge: 12 to 22 reads the right
        // half of the source, and 12 down to 2 the left half, mirrored.
        EXPECT_FLOAT_EQ(d.s[0] * kTexSide, c.left) << "flags " << c.flags;
        EXPECT_FLOAT_EQ(d.s[2] * kTexSide, c.right) << "flags " << c.flags;
    }
}

TEST_F(PaintTest, ModuleTouchingTheClipEdgeIsDrawnWithNoSize) {
    // At the left and top an exact touch gets through: 30 + 20 = 50 still draws a quad of no
    // width, while 29 + 20 = 49 draws none. At the right and bottom an exact touch already counts
    // as outside.
    Graphics::getInstance()->SetClip(50, 40, 100, 60);
    struct {
        const char* what;
        int x, y;
        int draws;
        float w, h;
    } cases[] = {
        {"touches left", 30, 60, 1, 0, 8},  {"one pixel further left", 29, 60, 0, 0, 0},
        {"touches top", 70, 32, 1, 20, 0},  {"starts at the right edge", 150, 60, 0, 0, 0},
        {"starts at the bottom edge", 70, 100, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GlRecorder::Clear();
        ASprite* s = OneModuleSprite(0, 0, 20, 8, 0);
        s->m_ForceSetClip = true;
        s->PaintFrame(0, c.x, c.y, 0, 0, 0);
        ASSERT_EQ(static_cast<int>(Draws().size()), c.draws);
        if (c.draws == 1) {
            EXPECT_EQ(Draws()[0].Width(), c.w);
            EXPECT_EQ(Draws()[0].Height(), c.h);
        }
    }
}

// The clip cuts 5 rows at the top. A turned module shows its source columns vertically, so the
// height goes from 20 to 15 and the source starts at 2 + 5 = 7; mirrored, it runs down from 17
// instead of 22. Cut by its upright sides, 8 - 5 = 3 becomes the width after the turn.
TEST_F(PaintTest, TurnedModuleWithoutVclipIsCutAsIfUpright) {
    Graphics::getInstance()->SetClip(0, 40, 400, 200);
    struct {
        bool vclip;
        int mirror;
        float w, h, sLeft;
    } cases[] = {
        // Turned clipping: 5 leftmost source columns gone (rightmost when mirrored).
        {true, 0, 8, 15, 7},
        {true, 1, 8, 15, 17},
        // Upright clipping of a turned module: the height (8) loses 5 rows.
        {false, 0, 3, 20, 2},
    };
    for (const auto& c : cases) {
        GlRecorder::Clear();
        ASprite::SetVclip(c.vclip);
        ASprite* s = OneModuleSprite(2, 3, 20, 8, 4 | c.mirror);
        s->m_ForceSetClip = true;
        s->PaintFrame(0, 100, 35, 0, 0, 0);
        ASSERT_EQ(Draws().size(), 1u);
        const RecordedDraw& d = Draws()[0];
        EXPECT_EQ(d.MinY(), 40);
        EXPECT_EQ(d.Width(), c.w) << "vclip " << c.vclip;
        EXPECT_EQ(d.Height(), c.h) << "vclip " << c.vclip;
        // Vertex 0 carries the source's left column.
        EXPECT_FLOAT_EQ(d.s[0] * kTexSide, c.sLeft) << "vclip " << c.vclip << " mirror " << c.mirror;
    }
}

TEST_F(PaintTest, FrameDrawingRestoresTheSavedClipAndSwitchesItOn) {
    Graphics* gfx = Graphics::getInstance();
    gfx->ResetClip();
    // Saves the renderer's clip, here the full 400 x 320, before setting the new one; PaintFrame
    // later puts the saved one back.
    ASprite::SetClip(50, 40, 100, 60);
    EXPECT_EQ(ASprite::clipW, 400);
    ASprite* s = OneModuleSprite(0, 0, 20, 8, 0);
    s->PaintFrame(0, 40, 60, 0, 0, 0); // cut by (50, 40, 100, 60)
    ASSERT_EQ(Draws().size(), 1u);
    EXPECT_EQ(Draws()[0].Width(), 10);
    EXPECT_TRUE(gfx->UseClip());
    EXPECT_EQ(gfx->GetClipX(), 0);
    EXPECT_EQ(gfx->GetClipWidth(), 400);

    // A transformed frame is not clipped, and the saved clip follows it.
    gfx->ResetClip();
    ASprite::SetClip(50, 40, 100, 60);
    // A scale of 1 changes no size but still marks the frame as transformed.
    s->scale(1.0f, 1.0f);
    s->PaintFrame(0, 40, 60, 0, 0, 0);
    ASSERT_EQ(Draws().size(), 2u);
    EXPECT_EQ(Draws()[1].Width(), 20);
    EXPECT_TRUE(gfx->UseClip());
    EXPECT_EQ(gfx->GetClipHeight(), 320);
}

TEST_F(PaintTest, ForcedClipStaysOverManyDrawings) {
    Graphics* gfx = Graphics::getInstance();
    gfx->SetClip(50, 40, 100, 60);
    ASprite* s = OneModuleSprite(0, 0, 20, 8, 0);
    // With this flag PaintFrame leaves the renderer's clip in place rather than restoring the
    // saved one, so the second frame is cut as well.
    s->m_ForceSetClip = true;
    s->PaintFrame(0, 40, 60, 0, 0, 0);
    s->scale(1.0f, 1.0f);
    s->PaintFrame(0, 40, 60, 0, 0, 0); // transformed: still clipped in upright coordinates
    ASSERT_EQ(Draws().size(), 2u);
    EXPECT_EQ(Draws()[0].Width(), 10);
    EXPECT_EQ(Draws()[1].Width(), 10);
    EXPECT_EQ(gfx->GetClipX(), 50);
}

// ---- the one-shot transform ----

TEST_F(PaintTest, SpecialFrameScalesAndTurnsAboutTheFrameCentre) {
    ASprite* s = OneModuleSprite(0, 0, 10, 6, 0);
    s->PaintSpecialFrame(0, 100, 100, 0, 2.0f, 90);
    ASSERT_EQ(Draws().size(), 1u);
    const RecordedDraw& d = Draws()[0];
    // Centre (105, 103); 20 x 12 turned a quarter becomes 12 x 20.
    EXPECT_FLOAT_EQ(d.MinX(), 99);
    EXPECT_FLOAT_EQ(d.MaxX(), 111);
    EXPECT_FLOAT_EQ(d.MinY(), 93);
    EXPECT_FLOAT_EQ(d.MaxY(), 113);
    // A quarter turn counter-clockwise on the screen: the top-left corner of
    // the frame goes to the bottom left.
    EXPECT_NEAR(d.x[0], 99, 1e-3);
    EXPECT_NEAR(d.y[0], 113, 1e-3);
    // The frame has used up the transform: no flags, no turn, and both scales back at 65536, which
    // is 1.0 in 16.16 fixed point.
    EXPECT_EQ(g2DCommRI.transform, 0);
    EXPECT_EQ(g2DCommRI.rot, 0);
    EXPECT_EQ(g2DCommRI.scaleX, 65536);
    EXPECT_EQ(g2DCommRI.scaleY, 65536);
    // Scaled texels are filtered: compare to within one texel.
    const Screen screen = ReadScreen();
    // The centre of pixel (101, 110) is 2.5 from the left and bottom edges; at scale 2 that is
    // 1.25, so texel 1 both ways.
    EXPECT_TRUE(NearTexel(screen.At(101, 110), Texel{1, 1}));
    EXPECT_TRUE(NearTexel(screen.At(109, 94), Texel{8, 4}));
}

TEST_F(PaintTest, CustomCentreLandsOnThePositionAndIsThePivot) {
    ASprite* s = OneModuleSprite(0, 0, 10, 6, 0);
    // Point (2, 1) of the frame lands on (100, 100) and stays there under the scale: 100 - 2 x 2 =
    // 96 and 100 - 1 x 2 = 98.
    ASprite::SetCustomCenter(2, 1);
    s->PaintSpecialFrame(0, 100, 100, 0, 2.0f, 0);
    ASprite::UnsetCustomCenter();
    ASSERT_EQ(Draws().size(), 1u);
    EXPECT_FLOAT_EQ(Draws()[0].MinX(), 96);
    EXPECT_FLOAT_EQ(Draws()[0].MinY(), 98);
    EXPECT_FLOAT_EQ(Draws()[0].Width(), 20);
    EXPECT_FALSE(ASprite::bIsUseCustomCenter);
}

TEST_F(PaintTest, LeanShearsAboutTheFrameCentre) {
    ASprite* s = OneModuleSprite(0, 0, 10, 6, 0);
    s->lean(0.5f);
    EXPECT_FLOAT_EQ(s->m_lean, 32768);
    s->PaintFrame(0, 100, 100, 0, 0, 0);
    ASSERT_EQ(Draws().size(), 1u);
    // The top-left corner lies at (-5, -3) from the centre: -5 + 0.5 x 3 = -3.5 gives 101.5. The
    // bottom one has y = 3 and goes the other way, to 98.5, at an unchanged height.
    const RecordedDraw& d = Draws()[0];
    // x' = x - lean * y about the centre (105, 103).
    EXPECT_NEAR(d.x[0], 101.5, 1e-3); // top left
    EXPECT_NEAR(d.x[1], 98.5, 1e-3);  // bottom left
    EXPECT_NEAR(d.y[1], 106, 1e-3);
}

TEST_F(PaintTest, TintAppliesToTheNextFrameOnly) {
    ASprite* s = OneModuleSprite(0, 0, 4, 4, 0);
    // The colour is ARGB and each byte is divided by 256, not 255: 0x80 gives exactly 0.5, and
    // full red ends just below 1. An untinted frame gets exactly 1.
    s->setColor(static_cast<int>(0x80FF2000));
    s->PaintFrame(0, 10, 10, 0, 0, 0);
    s->PaintFrame(0, 20, 10, 0, 0, 0);
    ASSERT_EQ(Draws().size(), 2u);
    EXPECT_FLOAT_EQ(Draws()[0].color[0], 255.0f / 256);
    EXPECT_FLOAT_EQ(Draws()[0].color[1], 32.0f / 256);
    EXPECT_FLOAT_EQ(Draws()[0].color[2], 0);
    EXPECT_FLOAT_EQ(Draws()[0].color[3], 0.5f);
    for (float c : Draws()[1].color)
        EXPECT_FLOAT_EQ(c, 1.0f);
}

TEST_F(PaintTest, RendererTranslationMovesFramesInWholePixels) {
    Graphics* gfx = Graphics::getInstance();
    // This is 10.5 in 16.16 fixed point; the half is dropped, so the frame moves by 10.
    gfx->mfTransX = 10 * 65536 + 0x8000;
    gfx->mfTransY = -5 * 65536;
    ASprite* s = OneModuleSprite(0, 0, 4, 4, 0);
    s->PaintFrame(0, 100, 100, 0, 0, 0);
    ASSERT_EQ(Draws().size(), 1u);
    EXPECT_EQ(Draws()[0].MinX(), 110);
    EXPECT_EQ(Draws()[0].MinY(), 95);
    // Clipping sees the translated position.
    GlRecorder::Clear();
    gfx->SetClip(0, 0, 112, 320);
    s->m_ForceSetClip = true;
    s->PaintFrame(0, 100, 100, 0, 0, 0);
    ASSERT_EQ(Draws().size(), 1u);
    EXPECT_EQ(Draws()[0].Width(), 2);
}

TEST_F(PaintTest, MoveAnimationInterpolatesPoseScaleAndFade) {
    ASprite* s = OneModuleSprite(0, 0, 10, 6, 0);
    ASprite* cover = OneModuleSprite(20, 20, 10, 6, 0);
    ASprite::gSprite[200] = s;
    ASprite::gSprite[201] = cover;
    // Step 5 of 10 is halfway, and the alpha of 255 x 5 / 10 = 127.5 is cut to 127.
    ASprite::PaintMoveAnim(200, 0, 100, 50, 200, 150, 5, 10, 1.0f, 3.0f, 0, 255, 201, 0, true);
    // Cleared before the checks, because a failing ASSERT leaves the test at once and the table
    // would keep these pointers.
    ASprite::gSprite[200] = ASprite::gSprite[201] = nullptr;
    ASSERT_EQ(Draws().size(), 2u);
    // Halfway: at (150, 100), scale 2 about the centre (155, 103), alpha 127.
    EXPECT_FLOAT_EQ(Draws()[0].MinX(), 145);
    EXPECT_FLOAT_EQ(Draws()[0].Width(), 20);
    EXPECT_FLOAT_EQ(Draws()[0].color[3], 127.0f / 256);
    EXPECT_FLOAT_EQ(Draws()[0].color[0], 255.0f / 256);
    // The cover is drawn at the same place, plain.
    EXPECT_FLOAT_EQ(Draws()[1].MinX(), 150);
    EXPECT_FLOAT_EQ(Draws()[1].Width(), 10);
    EXPECT_FLOAT_EQ(Draws()[1].color[3], 1.0f);
    EXPECT_EQ(g2DCommRI.transform & IS_SCALE, 0);
    EXPECT_EQ(g2DCommRI.scaleX, 65536);
}

TEST_F(PaintTest, RegionOfATextureOfNoSizeMapsTheWholeTexture) {
    ASprite* s = OneModuleSprite(0, 0, 4, 4, 0);
    s->drawRegion(TextureManager::getInstance()->GetTex(kTex)->name, 10, 20, 3, 3, 8, 4, 0, 0, 0);
    ASSERT_EQ(Draws().size(), 1u);
    const RecordedDraw& d = Draws()[0];
    // The region 10, 20, 3, 3 has no effect on the coordinates, which run over the full 0 to 1.
    // The vertices go top left, bottom left, top right, bottom right, with t at 1 along the top.
    const float s0[4] = {0, 0, 1, 1}, t0[4] = {1, 0, 1, 0};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(d.s[i], s0[i]);
        EXPECT_FLOAT_EQ(d.t[i], t0[i]);
    }
    EXPECT_EQ(d.Width(), 8);
    EXPECT_EQ(d.Height(), 4);
}

TEST_F(PaintTest, SpriteWithoutATextureDrawsNothing) {
    ASprite* s = OneModuleSprite(0, 0, 4, 4, 0);
    s->_img[0] = 7; // never uploaded
    s->PaintFrame(0, 10, 10, 0, 0, 0);
    s->_img_num = 0; // no image at all
    s->PaintFrame(0, 10, 10, 0, 0, 0);
    // Neither an image number without a texture nor a sprite without images may lead to a draw
    // call.
    EXPECT_TRUE(Draws().empty());
}

} // namespace
