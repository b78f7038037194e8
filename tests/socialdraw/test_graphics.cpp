// The abstract graphics: colour and switches, clip bookkeeping, clipping of
// image regions and lines, anchors, rectangles, and the display's half turn.
#include "CVQLiveDisplay.h"
#include "CVQLiveImage.h"
#include "CVQLiveRaster.h"
#include "SocialDrawKit.h"

#include <gtest/gtest.h>

using vqlive::CVQLiveGraphics;

namespace {

// SetColor replaces only the red, green and blue and keeps the alpha, and SetOpacity does the
// reverse. Starting from 0x80000000 the two calls give 0x80123456 and then 0x40123456.
TEST(SocialGraphics, StartsOpaqueBlackWithSwitchesOff) {
    RecordingGraphics g;
    EXPECT_EQ(g.GetColor(), 0xFF000000u);
    EXPECT_FALSE(g.IsTextureBlend());
    EXPECT_FALSE(g.IsShadow());
    EXPECT_EQ(g.ToRawX(7), 7);
    g.SetARGBColor(0x80000000u);
    g.SetColor(0x123456);
    EXPECT_EQ(g.GetColor(), 0x80123456u);
    g.SetOpacity(0x40);
    EXPECT_EQ(g.GetColor(), 0x40123456u);
}

// In the flags, 1 is mirror (left and right swapped), 2 is flip (top and bottom swapped) and 4 is
// a quarter turn. Transform 4 is 6, a turn with a flip, and transform 7 is 5, a turn with a
// mirror. Numbers outside 0 to 7 give -1.
TEST(SocialGraphics, TransformNumbersGiveTheirMirrorAndTurnBits) {
    const int flags[8] = {0, 2, 1, 3, 6, 4, 7, 5};
    for (int t = 0; t < 8; ++t)
        EXPECT_EQ(CVQLiveGraphics::TransformToFlag(t), flags[t]) << t;
    EXPECT_EQ(CVQLiveGraphics::TransformToFlag(8), -1);
    EXPECT_EQ(CVQLiveGraphics::TransformToFlag(-1), -1);
}

TEST(SocialGraphics, SetClipIsBoundedByTheTargetImage) {
    RecordingGraphics g;
    vqlive::CVQLiveMutableImage target(100, 100, 16);
    g.SetImage(&target);
    EXPECT_EQ(g.ClipRight(), 100);
    g.SetClip(-10, -10, 50, 50);
    EXPECT_EQ(g.ClipLeft(), 0);
    EXPECT_EQ(g.ClipTop(), 0);
    // The right edge is worked out from the position asked for, -10 + 50 = 40. Moving the left
    // edge to 0 doesn't carry the width along, so the clip ends up 40 wide.
    EXPECT_EQ(g.ClipRight(), 40);
    EXPECT_EQ(g.ClipBottom(), 40);
    g.SetClip(90, 90, 50, 50);
    EXPECT_EQ(g.ClipRight(), 100);
    EXPECT_EQ(g.ClipBottom(), 100);
    // The saved clip is the one already cut to the image, (90, 90) to (100, 100), and LoadClip
    // brings exactly that back.
    g.SaveClip();
    g.SetClip(1, 2, 3, 4);
    EXPECT_EQ(g.GetClipY(), 2);
    EXPECT_EQ(g.GetClipHeight(), 4);
    g.LoadClip();
    EXPECT_EQ(g.ClipLeft(), 90);
    EXPECT_EQ(g.ClipBottom(), 100);
}

// Region trimming against the clip (0, 0)-(100, 80), by transform.
TEST(SocialGraphics, RegionsAreTrimmedToTheClipByTheirTransform) {
    // The source loses the rows or columns that fall outside, and which end it loses depends on
    // the transform. With x at -5, an unmirrored region drops its first 5 columns, so sx goes from
    // 10 to 15. A mirrored one shows its last columns on the left and so keeps sx at 10. Both
    // become 15 wide. In turned regions a cut in x shortens h and a cut in y shortens w: y at -6
    // takes w from 20 to 14.
    const struct {
        const char* what;
        int sx, sy, w, h, transform, x, y;
        RecordedRegion want;
    } cases[] = {
        {"inside", 10, 20, 20, 10, 0, 5, 5, {10, 20, 20, 10, 0, 5, 5}},
        {"left cut", 10, 20, 20, 10, 0, -5, 5, {15, 20, 15, 10, 0, 0, 5}},
        {"left cut mirrored", 10, 20, 20, 10, 2, -5, 5, {10, 20, 15, 10, 2, 0, 5}},
        {"right cut", 10, 20, 20, 10, 0, 90, 5, {10, 20, 10, 10, 0, 90, 5}},
        {"right cut mirrored", 10, 20, 20, 10, 2, 90, 5, {20, 20, 10, 10, 2, 90, 5}},
        {"top cut", 10, 20, 20, 10, 0, 5, -4, {10, 24, 20, 6, 0, 5, 0}},
        {"top cut flipped", 10, 20, 20, 10, 1, 5, -4, {10, 20, 20, 6, 1, 5, 0}},
        {"bottom cut", 10, 20, 20, 10, 0, 5, 75, {10, 20, 20, 5, 0, 5, 75}},
        {"bottom cut flipped", 10, 20, 20, 10, 1, 5, 75, {10, 25, 20, 5, 1, 5, 75}},
        // Turned (transform 5: turn only): h across, w down.
        {"turned left cut", 10, 20, 20, 10, 5, -3, 5, {10, 20, 20, 7, 5, 0, 5}},
        {"turned right cut", 10, 20, 20, 10, 5, 95, 5, {10, 25, 20, 5, 5, 95, 5}},
        {"turned top cut", 10, 20, 20, 10, 5, 5, -6, {16, 20, 14, 10, 5, 5, 0}},
        {"turned bottom cut", 10, 20, 20, 10, 5, 5, 70, {10, 20, 10, 10, 5, 5, 70}},
        // Transform 4 (turn, flip) moves the source on a left cut.
        {"turned flipped left cut", 10, 20, 20, 10, 4, -3, 5, {10, 23, 20, 7, 4, 0, 5}},
        // Transform 7 (turn, mirror) moves it on a bottom cut.
        {"turned mirrored bottom cut", 10, 20, 20, 10, 7, 5, 70, {20, 20, 10, 10, 7, 5, 70}},
    };
    for (const auto& c : cases) {
        // A fresh recorder for each case, so regions[0] can only come from that case.
        RecordingGraphics g;
        g.SetClip(0, 0, 100, 80);
        // The image may be null here because trimming works on the numbers alone and the recorder
        // just stores them.
        g.DrawRegion(nullptr, c.sx, c.sy, c.w, c.h, c.transform, c.x, c.y, 0);
        ASSERT_EQ(g.regions.size(), 1u) << c.what;
        EXPECT_EQ(g.regions[0], c.want) << c.what;
    }
}

// The positions lie right on the limits: x 100 is the first column past the clip, x -20 with width
// 20 ends just before column 0, and y 80 is the first row below. The other calls have a transform
// outside 0 to 7 or a width of 0.
TEST(SocialGraphics, RegionsOutsideTheClipOrWithABadTransformDrawNothing) {
    RecordingGraphics g;
    g.SetClip(0, 0, 100, 80);
    g.DrawRegion(nullptr, 0, 0, 20, 10, 0, 100, 5, 0);
    g.DrawRegion(nullptr, 0, 0, 20, 10, 0, -20, 5, 0);
    g.DrawRegion(nullptr, 0, 0, 20, 10, 0, 5, 80, 0);
    g.DrawRegion(nullptr, 0, 0, 20, 10, 8, 5, 5, 0);
    g.DrawRegion(nullptr, 0, 0, 20, 10, -1, 5, 5, 0);
    g.DrawRegion(nullptr, 0, 0, 0, 10, 0, 5, 5, 0);
    EXPECT_TRUE(g.regions.empty());
}

// The anchor names the point of the image that lies on (100, 100). For the 40 x 30 image, centring
// subtracts 20 across or 15 down, and right or bottom subtracts 40 or 30. No anchor means left and
// top. If centre and right are both given, the centre wins, as in the last case.
TEST(SocialGraphics, DrawImageAnchorsTheWholeImage) {
    vqlive::CVQLiveMutableImage image(40, 30, 16);
    const struct {
        int anchor, x, y;
    } cases[] = {
        {0, 100, 100},
        {vqlive::kAnchorLeft | vqlive::kAnchorTop, 100, 100},
        {vqlive::kAnchorHCenter | vqlive::kAnchorBottom, 80, 70},
        {vqlive::kAnchorRight | vqlive::kAnchorVCenter, 60, 85},
        {vqlive::kAnchorHCenter | vqlive::kAnchorRight, 80, 100},
    };
    for (const auto& c : cases) {
        RecordingGraphics g;
        g.SetClip(0, 0, 400, 320);
        g.DrawImage(&image, 100, 100, c.anchor);
        ASSERT_EQ(g.regions.size(), 1u);
        EXPECT_EQ(g.regions[0], (RecordedRegion{0, 0, 40, 30, 0, c.x, c.y})) << c.anchor;
    }
}

TEST(SocialGraphics, LinesAreClippedAndRectanglesAreFourLines) {
    RecordingGraphics g;
    g.SetClip(0, 0, 400, 320);
    g.DrawLine(-100, 160, 500, 160);
    g.DrawLine(-10, -10, -1, 50);
    ASSERT_EQ(g.lines.size(), 1u);
    // Only the first line is recorded; the second lies wholly left of the clip. Line ends are
    // inclusive, so the cut goes to 399 and not to the clip's right edge of 400.
    EXPECT_EQ(g.lines[0], (std::vector<int>{0, 160, 399, 160}));
    g.lines.clear();
    g.DrawRect(10, 20, 30, 40);
    // The far sides lie at x + w = 40 and y + h = 60, so the outline of a 30 x 40 rectangle spans
    // 31 x 41 pixels.
    const std::vector<std::vector<int>> want = {{10, 20, 40, 20}, {10, 60, 40, 60}, {10, 20, 10, 60}, {40, 20, 40, 60}};
    EXPECT_EQ(g.lines, want);
}

TEST(SocialGraphics, RoundRectDrawsCornersInTheirOwnClipsAndRestoresTheClip) {
    RecordingGraphics g;
    g.SetClip(5, 6, 300, 200);
    g.DrawRoundRect(10, 20, 100, 50, 8, 8);
    EXPECT_EQ(g.lines.size(), 4u);
    ASSERT_EQ(g.circles.size(), 4u);
    // Bottom-right corner: centre (102, 62), clip (102, 62) 9 x 9.
    EXPECT_EQ(g.circles[3], (std::vector<int>{102, 62, 8, 102, 62, 111, 71}));
    EXPECT_EQ(g.circles[0], (std::vector<int>{18, 28, 8, 10, 20, 19, 29}));
    EXPECT_EQ(g.ClipLeft(), 5);
    EXPECT_EQ(g.ClipTop(), 6);
    EXPECT_EQ(g.ClipRight(), 305);
    EXPECT_EQ(g.ClipBottom(), 206);
}

TEST(SocialDisplay, UpsideDownTurnsTheScreenImageHalfATurn) {
    vqlive::CVQLiveDisplay display;
    display.UpdateOrientation();  // no screen image: nothing to touch
    auto* image = new vqlive::CVQLiveMutableImage(400, 320, 16);
    uint16_t* px = reinterpret_cast<uint16_t*>(image->GetPixelData());
    const int count = 400 * 320;
    // 128000 pixels are more than 16 bits can number, so the values start again at 65536. The
    // expected values below go through the same cast.
    for (int i = 0; i < count; ++i)
        px[i] = static_cast<uint16_t>(i);
    display.SetScreenImage(image);
    display.UpdateOrientation();  // orientation 1: untouched
    EXPECT_EQ(px[0], 0);
    display.SetDeviceOrientation(4);
    display.UpdateOrientation();
    // A half turn swaps pixel i with pixel count - 1 - i. The count is even, so no pixel stays in
    // place, and the two in the middle trade values.
    EXPECT_EQ(px[0], static_cast<uint16_t>(count - 1));
    EXPECT_EQ(px[1], static_cast<uint16_t>(count - 2));
    EXPECT_EQ(px[count - 1], 0);
    EXPECT_EQ(px[count / 2], static_cast<uint16_t>(count / 2 - 1));
}

// The rectangle is x, y, width and height, and the last column that can be drawn is x + width - 1:
// from 100 with width 10, a line to 120 ends at 109. ClipLine writes the cut ends back into the
// line, while a rejected line keeps its values.
TEST(SocialClipLine, KeepsCutsOrRejectsLines) {
    const struct {
        int rect[4];
        int line[4];
        bool kept;
        int want[4];
    } cases[] = {
        {{0, 0, 400, 320}, {10, 10, 20, 20}, true, {10, 10, 20, 20}},
        {{0, 0, 400, 320}, {-10, -10, -1, 50}, false, {-10, -10, -1, 50}},
        {{0, 0, 400, 320}, {-100, 160, 500, 160}, true, {0, 160, 399, 160}},
        {{0, 0, 10, 10}, {5, -5, 5, 5}, true, {5, 0, 5, 5}},
        {{0, 0, 10, 10}, {5, 5, 5, 20}, true, {5, 5, 5, 9}},
        {{0, 0, 10, 10}, {20, 0, 30, 9}, false, {20, 0, 30, 9}},
        {{100, 50, 10, 10}, {90, 55, 120, 55}, true, {100, 55, 109, 55}},
        {{0, 0, 10, 10}, {-5, -5, 14, 14}, true, {0, 0, 9, 9}},
    };
    for (const auto& c : cases) {
        // The calls get copies, because the table is const and ClipLine changes its line in place.
        int rect[4], line[4];
        for (int i = 0; i < 4; ++i) {
            rect[i] = c.rect[i];
            line[i] = c.line[i];
        }
        EXPECT_EQ(vqlive::ClipLine(rect, line), c.kept) << c.line[0] << "," << c.line[1];
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(line[i], c.want[i]) << c.line[0] << "," << c.line[1] << " value " << i;
    }
}

}  // namespace
