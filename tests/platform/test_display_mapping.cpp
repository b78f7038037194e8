// Where the emulated panel shows up in the window, and which raw touch point a
// mouse press at a window pixel gives the touch tracker.
#include "DisplayEmu.h"
#include "PDL.h"

#include <gtest/gtest.h>

namespace {

struct WindowPixel {
    int x, y;
};

// Window pixel that shows panel pixel (column c, GL row r counted from the
// bottom) at scale 1: landscape 3 turns the panel so its top is on the left,
// 1 so its top is on the right, 2 shows it upside down.
WindowPixel ShownAt(int c, int r, int orientation) {
    switch (orientation) {
    case PDL_ORIENTATION_0: return {c, 479 - r};
    case PDL_ORIENTATION_90: return {r, c};
    case PDL_ORIENTATION_180: return {319 - c, r};
    default: return {479 - r, 319 - c};
    }
}

// Button space as the touch tracker derives it from a raw point.
WindowPixel ButtonSpace(PanelPoint raw) { return {(int)raw.y, 320 - (int)raw.x}; }

TEST(DisplayMapping, WindowTakesTheShapeOfTheOrientation) {
    struct Case {
        int orientation, scale, w, h;
    };
    const Case cases[] = {
        {PDL_ORIENTATION_270, 1, 480, 320}, {PDL_ORIENTATION_270, 2, 960, 640}, {PDL_ORIENTATION_90, 1, 480, 320},
        {PDL_ORIENTATION_0, 1, 320, 480},   {PDL_ORIENTATION_0, 3, 960, 1440},  {PDL_ORIENTATION_180, 2, 640, 960},
    };
    for (const Case& c : cases) {
        int w = 0, h = 0;
        DisplayEmu::WindowSize(c.orientation, c.scale, &w, &h);
        EXPECT_EQ(c.w, w) << c.orientation << " x" << c.scale;
        EXPECT_EQ(c.h, h) << c.orientation << " x" << c.scale;
    }
}

TEST(DisplayMapping, ScaleIsTheSettingThatFitsOrTwoWhereEitherShapeFits) {
    struct Case {
        const char* setting;
        int screenW, screenH, expected;
    };
    const Case cases[] = {
        {nullptr, 1920, 1080, 2}, {nullptr, 1280, 1024, 2}, {nullptr, 1024, 960, 2}, {nullptr, 1366, 768, 1},
        {nullptr, 2000, 959, 1},  {nullptr, 0, 0, 1},       {"", 1920, 1080, 2},     {"1", 1920, 1080, 1},
        {"3", 1920, 1440, 3},     {"8", 0, 0, 8},           {"0", 1920, 1080, 2},    {"9", 1920, 1080, 2},
        {"-1", 1366, 768, 1},     {"2x", 1366, 768, 1},     {"1.5", 1920, 1080, 2},  {"two", 1920, 1080, 2},
        // Too large for the screen: the largest factor at which both shapes fit.
        {"2", 1366, 768, 1},      {"3", 640, 480, 1},       {"8", 1920, 1080, 2},    {"4", 3840, 1439, 2},
        {"2", 400, 300, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, DisplayEmu::ChooseScale(c.setting, c.screenW, c.screenH))
            << (c.setting ? c.setting : "(unset)") << " on " << c.screenW << "x" << c.screenH;
    }
}

TEST(DisplayMapping, PressesGiveTheRawPointOfThePanelPixelUnderThem) {
    struct Case {
        int orientation, scale, wx, wy;
        float rawX, rawY;
    };
    const Case cases[] = {
        // Landscape: the viewport fills the window right of an 80-pixel strip.
        {PDL_ORIENTATION_270, 1, 80, 0, 319, 0},
        {PDL_ORIENTATION_270, 1, 479, 319, 0, 399},
        {PDL_ORIENTATION_270, 1, 85, 10, 309, 5},
        {PDL_ORIENTATION_270, 1, 0, 0, 319, -80},  // above the viewport
        {PDL_ORIENTATION_270, 2, 170, 20, 309, 5},
        {PDL_ORIENTATION_270, 2, 171, 21, 309, 5},
        {PDL_ORIENTATION_270, 3, 1439, 959, 0, 399},
        // Portrait: the panel as it is, the viewport below an 80-pixel strip.
        {PDL_ORIENTATION_0, 1, 0, 80, 0, 0},
        {PDL_ORIENTATION_0, 1, 319, 479, 319, 399},
        {PDL_ORIENTATION_0, 1, 5, 90, 5, 10},
        {PDL_ORIENTATION_0, 1, 0, 0, 0, -80},
        {PDL_ORIENTATION_0, 2, 11, 181, 5, 10},
        {PDL_ORIENTATION_90, 1, 0, 0, 0, 399},
        {PDL_ORIENTATION_90, 1, 399, 0, 0, 0},
        {PDL_ORIENTATION_90, 1, 479, 319, 319, -80},
        {PDL_ORIENTATION_180, 1, 0, 0, 319, 399},
        {PDL_ORIENTATION_180, 1, 319, 399, 0, 0},
        {PDL_ORIENTATION_180, 1, 0, 479, 319, -80},
    };
    for (const Case& c : cases) {
        PanelPoint raw = DisplayEmu::RawFromWindow(c.wx, c.wy, c.orientation, c.scale);
        EXPECT_FLOAT_EQ(c.rawX, raw.x) << c.orientation << " x" << c.scale << " at " << c.wx << "," << c.wy;
        EXPECT_FLOAT_EQ(c.rawY, raw.y) << c.orientation << " x" << c.scale << " at " << c.wx << "," << c.wy;
    }
}

// The renderer puts logical pixel (x, y) at panel pixel (319 - y, 399 - x).
// A press wherever the window shows it reaches the touch tracker as the same
// raw point in every orientation and at every scale, and so at button space
// (x, y + 1) - the tracker's own rounding, the same on the phone.
TEST(DisplayMapping, APressLandsOnTheLogicalPixelDrawnUnderIt) {
    for (int orientation = PDL_ORIENTATION_0; orientation <= PDL_ORIENTATION_270; orientation++) {
        for (int scale : {1, 2, 3}) {
            for (int x = 0; x < 400; x += 7) {
                for (int y = 0; y < 320; y += 5) {
                    WindowPixel w = ShownAt(319 - y, 399 - x, orientation);
                    // Every window pixel of the enlarged panel pixel.
                    for (int d = 0; d < scale * scale; d += scale + 1) {
                        PanelPoint raw = DisplayEmu::RawFromWindow(w.x * scale + d % scale, w.y * scale + d / scale,
                                                                  orientation, scale);
                        WindowPixel b = ButtonSpace(raw);
                        ASSERT_EQ(x, b.x) << orientation << " x" << scale << " logical " << x << "," << y;
                        ASSERT_EQ(y + 1, b.y) << orientation << " x" << scale << " logical " << x << "," << y;
                    }
                }
            }
        }
    }
}

TEST(DisplayMapping, LandscapeShowsTheLogicalScreenUpright) {
    // Logical x runs rightwards and y downwards in the landscape window.
    PanelPoint topLeft = DisplayEmu::PanelFromWindow(80, 0, PDL_ORIENTATION_270);
    PanelPoint bottomRight = DisplayEmu::PanelFromWindow(480, 320, PDL_ORIENTATION_270);
    // Logical (0, 0) is GL (320, 400); logical (400, 320) is GL (0, 0).
    EXPECT_FLOAT_EQ(320, topLeft.x);
    EXPECT_FLOAT_EQ(400, topLeft.y);
    EXPECT_FLOAT_EQ(0, bottomRight.x);
    EXPECT_FLOAT_EQ(0, bottomRight.y);
}

}  // namespace
