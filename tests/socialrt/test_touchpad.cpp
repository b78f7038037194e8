// The touch pad: one event a frame from the latest raw touch, in the
// landscape screen, with the position of the frame before.
#include <gtest/gtest.h>
#include "Online/Common/CVQLiveTouchpad.h"

using vqlive::_event;

namespace {

struct Frame {
    float rawX, rawY;
    bool down;
    bool justPressed;
    int phase, x, y;
};

void Play(const char* name, std::initializer_list<Frame> frames) {
    vqlive::CVQLiveTouchpad pad;
    int n = 0;
    for (const Frame& f : frames) {
        pad.Update(f.rawX, f.rawY, f.down);
        _event e;
        pad.SetTouchEvent(e);
        EXPECT_EQ(f.justPressed, e.justPressed) << name << " frame " << n;
        EXPECT_EQ(f.phase, e.phase) << name << " frame " << n;
        EXPECT_EQ(f.x, e.x) << name << " frame " << n;
        EXPECT_EQ(f.y, e.y) << name << " frame " << n;
        EXPECT_EQ(f.x, pad.GetPosition().x) << name << " frame " << n;
        ++n;
    }
}

}  // namespace

TEST(Touchpad, BeforeAnyTouchTheEventIsNoneAtTheRotatedOrigin) {
    vqlive::CVQLiveTouchpad pad;
    _event e;
    e.phase = 3;
    e.x = 7;
    pad.SetTouchEvent(e);
    EXPECT_FALSE(e.justPressed);
    EXPECT_EQ(0, e.phase);
    EXPECT_EQ(0, e.x);
    EXPECT_EQ(320, e.y);
}

TEST(Touchpad, PressHoldReleaseCarryThePositionOfTheFrameBefore) {
    // Raw (x, y) shows at landscape (y, 320 - x).
    Play("drag", {
                    {100.7f, 50.2f, true, true, 1, 50, 220},   // a new press: its own position
                    {110.f, 60.f, true, false, 3, 50, 220},    // held: last frame's position
                    {120.f, 70.f, true, false, 3, 60, 210},
                    {130.f, 80.f, false, false, 2, 70, 200},   // up: last position held down
                    {130.f, 80.f, false, false, 0, 80, 190},   // none: last known position
                });
    // The second press does not start from where the first one ended.
    Play("second press", {
                            {100.f, 50.f, true, true, 1, 50, 220},
                            {100.f, 50.f, false, false, 2, 50, 220},
                            {10.f, 300.f, true, true, 1, 300, 310},
                        });
}

TEST(Touchpad, AMoveAndLiftInOneFrameIsAnUpAtTheOldPosition) {
    Play("flick", {
                     {40.f, 40.f, true, true, 1, 40, 280},
                     {200.f, 200.f, false, false, 2, 40, 280},
                 });
}

TEST(Touchpad, RawPositionsAreTruncatedTowardsZero) {
    Play("negative", {
                        {-0.9f, -3.7f, true, true, 1, -3, 320},
                        {321.9f, 399.9f, true, false, 3, -3, 320},
                        {321.9f, 399.9f, true, false, 3, 399, -1},
                    });
}
