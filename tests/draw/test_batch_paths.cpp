// The sprite's batch path and further painters, and the renderer's quad and
// clip helpers: pictures read back from a real GL context.
#include "DrawTestKit.h"

#include "GLState.h"
#include "Graphics.h"
#include "TextureManager.h"

#include <gtest/gtest.h>

namespace {

// Draws a one-module sprite, texture regions and plain shapes at known places, then checks which
// texel or colour reached the screen. The batch tests call BeginBatchFrm, AddFrm and EndBatchFrm
// in that order, with gRenderQI.count showing what is still queued. The veil and zoom tests check
// the native alpha and the recorded quad widths instead of pixels. The clip, the frame counter and
// the recorder are static or singleton state that outlives a call, so the order of setting,
// clearing and checking matters. The tests at the end use no fixture and compare rectangle numbers
// only.
class BatchTest : public DrawTest {};

TEST_F(BatchTest, BatchedModuleLandsWherePaintFrameDrawsIt) {
    for (int flags = 0; flags < 4; ++flags) {
        SCOPED_TRACE("flags " + std::to_string(flags));
        ClearScreen();
        ASprite* s = OneModuleSprite(8, 4, 10, 6, flags);
        s->BeginBatchFrm(0, 0);
        s->AddFrm(0, 100, 50, 0, 0, 0);
        ASSERT_EQ(gRenderQI.count, 1);
        s->EndBatchFrm();
        EXPECT_EQ(gRenderQI.count, 0);
        // Bit 1 mirrors x and bit 2 mirrors y. The module covers texels 8..17 by 4..9, so a
        // mirrored column i reads 17 - i and a mirrored row j reads 9 - j.
        ExpectTexels(ReadScreen(), 100, 50, 10, 6, [flags](int i, int j) {
            return Texel{flags & 1 ? 17 - i : 8 + i, flags & 2 ? 9 - j : 4 + j};
        });
    }
}

TEST_F(BatchTest, BatchQuadIsCutToTheSavedClip) {
    ASprite* s = OneModuleSprite(8, 4, 10, 6, 0);
    ASprite::clipX = 105;
    ASprite::clipY = 52;
    ASprite::clipW = 100;
    ASprite::clipH = 100;
    s->BeginBatchFrm(0, 0);
    s->AddFrm(0, 100, 50, 0, 0, 0);
    s->EndBatchFrm();
    // The clip starts 5 columns and 2 rows inside the quad at (100, 50), so 5x4 pixels remain and
    // the first one shows texel (8 + 5, 4 + 2).
    ExpectTexels(ReadScreen(), 105, 52, 5, 4, [](int i, int j) { return Texel{13 + i, 6 + j}; });

    // Wholly outside the saved clip: nothing is queued.
    s->BeginBatchFrm(0, 0);
    s->AddFrm(0, 10, 10, 0, 0, 0);
    EXPECT_EQ(gRenderQI.count, 0);
}

TEST_F(BatchTest, PaintModuleCentresOnRequest) {
    ASprite* s = OneModuleSprite(8, 4, 10, 6, 0);
    s->PaintModule(0, 100, 50, 0);
    ExpectTexels(ReadScreen(), 100, 50, 10, 6, [](int i, int j) { return Texel{8 + i, 4 + j}; });
    ClearScreen();
    // HCENTER alone centres on both axes: 100 - 10/2 = 95 and 50 - 6/2 = 47.
    s->PaintModule(0, 100, 50, Graphics::HCENTER);
    ExpectTexels(ReadScreen(), 95, 47, 10, 6, [](int i, int j) { return Texel{8 + i, 4 + j}; });
    // A module the sprite lacks draws nothing.
    ClearScreen();
    s->PaintModule(3, 100, 50, 0);
    EXPECT_FALSE(IsSpritePixel(ReadScreen().At(100, 50)));
}

TEST_F(BatchTest, FlashVeilStepsEverySevenFrames) {
    ASprite* s = OneModuleSprite(8, 4, 10, 6, 0);
    int counter = 0;
    ASprite::mpFrameCounter = &counter;
    // Alpha is 63 + 8 * (frame / 7 % 5): frame 28 gives 63 + 8 * 4 = 95, and frame 35 wraps back
    // to 63.
    const struct { int frame, alpha; } cases[] = {{0, 63}, {7, 71}, {14, 79}, {21, 87}, {28, 95}, {35, 63}, {6, 63}};
    for (const auto& c : cases) {
        counter = c.frame;
        s->PaintFlashFrame(0, 100, 50, 0, 0, 0);
        EXPECT_EQ(Graphics::getInstance()->_nativeColorA, c.alpha * 256) << "frame " << c.frame;
    }
    // The counter is a local, so the static pointer must not outlive this test.
    ASprite::mpFrameCounter = nullptr;
}

TEST_F(BatchTest, SelectionZoomRunsSevenStepsThenPlaysNormally) {
    SpriteLayout l;
    l.modules.push_back({0, 0, 20, 20});
    l.fmodules.push_back({0, 0, 0, 0});
    l.frames.push_back({0, 1, -10, -10, 20, 20, {0, 0, 0, 0}});
    l.aframes.push_back({0, 1, 0, 0, 0});
    l.anims.push_back({0, 1});
    ASprite* s = MakeSprite(l);
    s->SetCurrentAnimation(0, 0, true, 0);
    // The frame is 20 wide. The first seven calls pass scale 1 and zoom by 0.7 up to 1.2, then
    // 1.1; the last two pass scale 2 and give a plain 40.
    const float widths[] = {14, 16, 18, 20, 22, 24, 22, 40, 40};
    for (float w : widths) {
        // Cleared before each call, so the one draw counted is that step's own.
        GlRecorder::Clear();
        s->PaintAniOutIn(0, 200, 160, 2.0f * (w == 40 ? 1 : 0.5f));
        ASSERT_EQ(Draws().size(), 1u);
        EXPECT_NEAR(Draws()[0].Width(), w, 0.01f);
    }
    EXPECT_EQ(s->_DrawObjSelectedCount, 4);
    GlRecorder::Clear();
    EXPECT_TRUE(s->BeginFrmOutIn(0, 1.5f, 200, 160));
    // A true result does not mean that anything was drawn: the recorder stays empty.
    EXPECT_TRUE(s->PaintFrmUD(0, 200, 160));
    EXPECT_TRUE(Draws().empty());
}

TEST_F(BatchTest, QuadPathDrawsARegionWhereTheSpriteWould) {
    Graphics::getInstance()->DrawRegion(TextureManager::getInstance()->GetTex(kTex), 100, 50, 8, 4, 10, 6, 0);
    ExpectTexels(ReadScreen(), 100, 50, 10, 6, [](int i, int j) { return Texel{8 + i, 4 + j}; });
    ClearScreen();
    Graphics::getInstance()->DrawRegion(TextureManager::getInstance()->GetTex(kTex), 100, 50, 8, 4, 10, 6,
                                        Graphics::FLIP_X);
    ExpectTexels(ReadScreen(), 100, 50, 10, 6, [](int i, int j) { return Texel{17 - i, 4 + j}; });
}

TEST_F(BatchTest, PrimitivesOfTheOtherConventionsLandOnTheLogicalScreen) {
    Graphics* g = Graphics::getInstance();
    g->SetColor(int(0xFF00FF00));
    g->FillTriangle(10, 10, 60, 10, 10, 60);
    g->DrawRect(200, 100, 40, 30, 3);
    g->DrawColorPoint(300, 200, int(0xFFFF0000));
    g->SetColor(int(0xFF0000FF));
    g->DrawCircle2(350, 60, 20);
    const Screen s = ReadScreen();
    // Which of red, green, blue is lit (a full byte draws as 255/256).
    auto lit = [&s](int x, int y) {
        const uint32_t p = s.At(x, y);
        return ((p >> 16 & 0xFF) > 0xF0 ? 4 : 0) | ((p >> 8 & 0xFF) > 0xF0 ? 2 : 0) | ((p & 0xFF) > 0xF0 ? 1 : 0);
    };
    EXPECT_EQ(lit(15, 15), 2);
    // The hypotenuse is x + y = 70; this point sums to 116, while (15, 15) sums to 30.
    EXPECT_EQ(lit(58, 58), 0);    // beyond the hypotenuse
    EXPECT_EQ(lit(201, 101), 2);  // the frame
    EXPECT_EQ(lit(220, 115), 0);  // its inside
    EXPECT_EQ(lit(300, 200), 4);
    EXPECT_EQ(lit(350, 60), 0);   // a circle, not a disc
    int ring = 0;
    // The window reaches 12 pixels from the centre, so the 20 passed to DrawCircle2 has to act as
    // a diameter: a ring of radius 20 would miss the window entirely.
    for (int y = 48; y <= 72; ++y)
        for (int x = 338; x <= 362; ++x)
            ring += lit(x, y) == 1;
    EXPECT_GT(ring, 40);
}

TEST(SpriteRects, PointInRectAndClipRect) {
    // T is less than B, as y grows downwards. All four edges count as inside, so (50, 40) is a hit
    // and x = 51 is not.
    const ASprite::tRect r = {10, 50, 40, 20};  // L R B T
    EXPECT_TRUE(ASprite::PointInRect(10, 20, r));
    EXPECT_TRUE(ASprite::PointInRect(50, 40, r));
    EXPECT_FALSE(ASprite::PointInRect(51, 30, r));
    EXPECT_FALSE(ASprite::PointInRect(30, 19, r));
    ASprite::tRect out;
    ASprite::GetClipRect({0, 100, 100, 0}, r, out);  // a rectangle holding the clip gives the clip
    EXPECT_EQ(out.L, 10);
    EXPECT_EQ(out.R, 50);
    EXPECT_EQ(out.B, 40);
    EXPECT_EQ(out.T, 20);
    ASprite::GetClipRect({60, 70, 40, 20}, r, out);
    // L = 60 lies past the clip's R = 50. No overlap gives an all-zero rectangle, and the OR is
    // zero only if every edge is.
    EXPECT_EQ(out.L | out.R | out.B | out.T, 0);
}

TEST(RendererClip, KSLRectClipAndClipRectInUpwardUnits) {
    tKSLRect dest = {1, 2, 3, 4};
    const tKSLRect a = {0, 0, 100, 100}, b = {50, 60, 100, 100}, far = {200, 0, 10, 10};
    // The overlap runs from (50, 60) to (100, 100), hence 50 wide and 40 high.
    ASSERT_TRUE(KSLRect_Clip(&dest, &a, &b));
    EXPECT_EQ(dest.mX, 50);
    EXPECT_EQ(dest.mY, 60);
    EXPECT_EQ(dest.mW, 50);
    EXPECT_EQ(dest.mH, 40);
    EXPECT_FALSE(KSLRect_Clip(&dest, &a, &far));
    EXPECT_EQ(dest.mX, 50);  // untouched

    Graphics* g = Graphics::getInstance();
    g->SetClip(10, 20, 30, 40);
    tKSLRect clip;
    g->GetClipRect(&clip);
    EXPECT_EQ(clip.mX, 10 << 16);
    // The result is 16.16 fixed point with y measured up from the bottom of the 320-high screen:
    // 320 - 20 - 40 = 260.
    EXPECT_EQ(clip.mY, (320 - 20 - 40) << 16);
    int dx = 5, dy = 25, sx = 0, sy = 0, sw = 10, sh = 10;
    // The arguments are changed in place: x 5..15 against a clip starting at 10 loses 5 columns.
    ASSERT_TRUE(g->_clipRect2Tex(dx, dy, sx, sy, sw, sh));
    EXPECT_EQ(dx, 10);
    EXPECT_EQ(sx, 5);  // a left cut advances the source
    EXPECT_EQ(sw, 5);
    dx = 100;
    EXPECT_FALSE(g->_clipRect2Tex(dx, dy, sx, sy, sw, sh));
    // The clip lives in the Graphics singleton, so it is put back for whatever draws next.
    g->ResetClip();
}

}  // namespace
