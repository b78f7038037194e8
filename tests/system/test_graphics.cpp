// Renderer state arithmetic: colours in 16.16, the clip rectangle, the
// one-shot render record.
#include "Graphics.h"

#include <gtest/gtest.h>

namespace {

// Each test puts the singleton back as it was built, so the first test
// below sees the constructor's state whichever test ran before it.
void RestoreDefaults() {
    Graphics* g = Graphics::getInstance();
    g->ResetClip();
    g->ResetTexColor();
    g->SetColor((int)0xFFFFFFFF);
    // Replaced as a whole and last, because ResetTexColor leaves IS_UNIFORMCOLOR set in this
    // record, which is a global outside the singleton.
    g2DCommRI = ObjCommonRenderInfo();
}

TEST(GraphicsInit, StartsOpaqueWhiteUntintedAndUnclipped) {
    const Graphics* g = Graphics::getInstance();
    // The drawing colour starts at 255 * 256 = 0xFF00, slightly below one in 16.16, while the tint
    // starts at exactly one, 65536.
    EXPECT_EQ(g->_nativeColorR, 0xFF00);
    EXPECT_EQ(g->_nativeColorA, 0xFF00);
    EXPECT_EQ(g->_texColorR, 65536);
    EXPECT_EQ(g->_texColorA, 65536);
    EXPECT_FALSE(g->UseClip());
    EXPECT_EQ(g->GetClipX(), 0);
    EXPECT_EQ(g->GetClipY(), 0);
    EXPECT_EQ(g->GetClipWidth(), 400);
    EXPECT_EQ(g->GetClipHeight(), 320);
    // The OR is zero only when all three offsets are zero.
    EXPECT_EQ(g->mfTransX | g->mfTransY | g->mfTransZ, 0);
    EXPECT_EQ(g2DCommRI.transform, 0);
    EXPECT_EQ(g2DCustomShaderVector, KSL_BSV_INVALID);
}

// Defaults are restored both before and after each test: before, so that state left by other
// suites does not matter, and after, so that nothing leaks from the shared singleton.
class GraphicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        g = Graphics::getInstance();
        RestoreDefaults();
    }
    void TearDown() override { RestoreDefaults(); }
    Graphics* g = nullptr;
};

// A packed colour and the four channel values expected from it.
struct ColourCase {
    uint32_t argb;
    int r, g, b, a;
};

// Each byte is shifted up by eight: 0x80 becomes 0x8000, half of 65536. The 0x01020304 row gives
// every channel its own value, so swapped channels would show.
const ColourCase kColours[] = {
    {0x80FF0000, 0xFF00, 0, 0, 0x8000},
    {0xFFFFFFFF, 0xFF00, 0xFF00, 0xFF00, 0xFF00},
    {0x00000000, 0, 0, 0, 0},
    {0x01020304, 0x0200, 0x0300, 0x0400, 0x0100},
    {0x7F80C0FF, 0x8000, 0xC000, 0xFF00, 0x7F00},
};

TEST_F(GraphicsTest, SetColorTurnsEachByteIntoByteTimes256) {
    for (const ColourCase& c : kColours) {
        g->SetColor((int)c.argb);
        EXPECT_EQ(g->_nativeColorR, c.r) << std::hex << c.argb;
        EXPECT_EQ(g->_nativeColorG, c.g) << std::hex << c.argb;
        EXPECT_EQ(g->_nativeColorB, c.b) << std::hex << c.argb;
        EXPECT_EQ(g->_nativeColorA, c.a) << std::hex << c.argb;
    }
}

// The flag must be added to the record, not assigned: IS_ROT is set beforehand and has to survive.
TEST_F(GraphicsTest, SetTexColorSetsTheTintAndMarksItActive) {
    for (const ColourCase& c : kColours) {
        g2DCommRI.transform = IS_ROT;
        g->SetTexColor((int)c.argb);
        EXPECT_EQ(g->_texColorR, c.r) << std::hex << c.argb;
        EXPECT_EQ(g->_texColorG, c.g) << std::hex << c.argb;
        EXPECT_EQ(g->_texColorB, c.b) << std::hex << c.argb;
        EXPECT_EQ(g->_texColorA, c.a) << std::hex << c.argb;
        EXPECT_EQ(g2DCommRI.transform, IS_ROT | IS_UNIFORMCOLOR);
    }
    // The drawing colour is a separate value.
    EXPECT_EQ(g->_nativeColorR, 0xFF00);
}

// The reset gives exactly 65536, which SetTexColor cannot reach, as its largest channel value is
// 0xFF00. The flag stays set until the render record itself is reset.
TEST_F(GraphicsTest, ResetTexColorRestoresFullTintButLeavesTheFlag) {
    g->SetTexColor((int)0x80FFFFFF);
    EXPECT_EQ(g->_texColorA, 0x8000);
    g->ResetTexColor();
    EXPECT_EQ(g->_texColorR, 65536);
    EXPECT_EQ(g->_texColorG, 65536);
    EXPECT_EQ(g->_texColorB, 65536);
    EXPECT_EQ(g->_texColorA, 65536);
    EXPECT_TRUE(g2DCommRI.transform & IS_UNIFORMCOLOR);
}

// One SetClip call; the expected rectangle is read only when applied is true.
struct ClipCase {
    int x, y, w, h;
    bool applied;
    int cx, cy, cw, ch;  // stored rectangle when applied
};

// A part hanging over the left or top edge is taken off the size: x -10 with width 50 is stored as
// 0 and 40. At the far side, x 390 with width 50 leaves 10. An origin exactly on the far corner
// (400, 320) is still accepted, but one pixel further, or a negative size, the call is ignored.
TEST_F(GraphicsTest, SetClipCutsTheRectangleToTheScreenOrIgnoresIt) {
    const ClipCase cases[] = {
        {10, 20, 30, 40, true, 10, 20, 30, 40},
        {-10, 0, 50, 50, true, 0, 0, 40, 50},
        {0, -5, 50, 50, true, 0, 0, 50, 45},
        {390, 300, 50, 50, true, 390, 300, 10, 20},
        {-20, -20, 500, 400, true, 0, 0, 400, 320},
        {400, 320, 0, 0, true, 400, 320, 0, 0},
        {0, 0, 0, 0, true, 0, 0, 0, 0},
        {401, 0, 10, 10, false, 0, 0, 0, 0},
        {0, 321, 10, 10, false, 0, 0, 0, 0},
        {0, 0, -1, 10, false, 0, 0, 0, 0},
        {0, 0, 10, -1, false, 0, 0, 0, 0},
    };
    for (const ClipCase& c : cases) {
        // A known clip goes in first, so an ignored call shows as 5, 6, 7, 8 left in place. This
        // is also why UseClip holds in every case.
        g->SetClip(5, 6, 7, 8);
        g->SetClip(c.x, c.y, c.w, c.h);
        int ex = c.applied ? c.cx : 5, ey = c.applied ? c.cy : 6;
        int ew = c.applied ? c.cw : 7, eh = c.applied ? c.ch : 8;
        EXPECT_EQ(g->GetClipX(), ex) << c.x << "," << c.y << "," << c.w << "," << c.h;
        EXPECT_EQ(g->GetClipY(), ey) << c.x << "," << c.y << "," << c.w << "," << c.h;
        EXPECT_EQ(g->GetClipWidth(), ew) << c.x << "," << c.y << "," << c.w << "," << c.h;
        EXPECT_EQ(g->GetClipHeight(), eh) << c.x << "," << c.y << "," << c.w << "," << c.h;
        EXPECT_TRUE(g->UseClip());
    }
}

TEST_F(GraphicsTest, AnIgnoredClipLeavesClippingOff) {
    g->SetClip(401, 0, 10, 10);
    EXPECT_FALSE(g->UseClip());
    // A valid clip turns clipping on, so the checks after ResetClip prove that it clears both the
    // flag and the rectangle.
    g->SetClip(0, 0, 10, 10);
    g->ResetClip();
    EXPECT_FALSE(g->UseClip());
    EXPECT_EQ(g->GetClipX(), 0);
    EXPECT_EQ(g->GetClipWidth(), 400);
    EXPECT_EQ(g->GetClipHeight(), 320);
}

// Scales and angles are stored in 16.16: 1.5 * 65536 = 98304 and -45.5 * 65536 = -2981888. The
// setters add their flags to transform, and each reset takes away only its own.
TEST_F(GraphicsTest, ScaleAndRotateSettersFillTheRenderRecord) {
    GFX_SetScale(1.5f, 0.25f);
    EXPECT_EQ(g2DCommRI.scaleX, 98304);
    EXPECT_EQ(g2DCommRI.scaleY, 16384);
    EXPECT_EQ(g2DCommRI.transform, IS_SCALE);
    EXPECT_EQ(g2DCommRI.anchorType, 0) << "no anchor given";
    GFX_SetScale(2.0f, 2.0f, 10, 20);
    EXPECT_EQ(g2DCommRI.oX_is, 10);
    EXPECT_EQ(g2DCommRI.oY_is, 20);
    EXPECT_EQ(g2DCommRI.anchorType, 0x900);
    GFX_SetRotate(-45.5f, IS_ROT | IS_Z);
    EXPECT_EQ(g2DCommRI.rot, -2981888);
    EXPECT_EQ(g2DCommRI.transform, IS_SCALE | IS_ROT | IS_Z);
    // IS_Z came in with the rotation but is not removed with it; it outlasts ResetScale too.
    GFX_ResetRotate();
    EXPECT_EQ(g2DCommRI.rot, 0);
    EXPECT_EQ(g2DCommRI.transform, IS_SCALE | IS_Z);
    GFX_ResetScale();
    EXPECT_EQ(g2DCommRI.scaleX, 65536);
    EXPECT_EQ(g2DCommRI.scaleY, 65536);
    EXPECT_EQ(g2DCommRI.transform, IS_Z);
    EXPECT_EQ(g2DCommRI.anchorType, IS_HVCENTER);
}

// Every field is given a value other than its default, so one that the reset misses, or wrongly
// clears, shows up.
TEST_F(GraphicsTest, ResetSprCommRIKeepsPositionModuleAndTexture) {
    g2DCommRI.destX = 3;
    g2DCommRI.modW = 4;
    g2DCommRI.oX_if = 9;
    g2DCommRI.lean = 100;
    g2DCommRI.transform = IS_LEAN | IS_ROT;
    g2DCommRI.bUseExtendXRotate = true;
    g2DCommRI.fExtendXRotateAngle = 30.0f;
    GFX_ResetSprCommRI();
    EXPECT_EQ(g2DCommRI.destX, 3);
    EXPECT_EQ(g2DCommRI.modW, 4);
    EXPECT_EQ(g2DCommRI.oX_if, 0);
    EXPECT_EQ(g2DCommRI.lean, 0);
    EXPECT_EQ(g2DCommRI.scaleX, 65536);
    EXPECT_EQ(g2DCommRI.transform, IS_NONE);
    EXPECT_EQ(g2DCommRI.anchorType, IS_HVCENTER);
    EXPECT_FALSE(g2DCommRI.bUseExtendXRotate);
    EXPECT_EQ(g2DCommRI.fExtendXRotateAngle, 0.0f);
}

TEST_F(GraphicsTest, SetRotFirstIsAFlagForTheNextFlush) {
    // Cleared first, so the check can pass only through SetRotFirst.
    g->mbRotFirst = false;
    g->SetRotFirst();
    EXPECT_TRUE(g->mbRotFirst);
}

}  // namespace

namespace {
// DrawLine takes horizontal and vertical lines only and asserts on others. The threadsafe style
// runs the test binary afresh for the child process, which avoids forking with other threads
// running.
TEST(GraphicsDeath, ADiagonalLineIsACallerError) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(Graphics::getInstance()->DrawLine(0, 0, 10, 10, 1), "false");
}
}  // namespace
