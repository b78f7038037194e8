// The touch types handed to the social screens, in the 400 x 320 screen space.
#pragma once
#include <cstdint>

namespace vqlive {

enum TouchPhase { TOUCH_NONE = 0, TOUCH_DOWN = 1, TOUCH_UP = 2, TOUCH_HELD = 3 };

// One frame's touch, handed to a screen's HandleEvent by value.
struct _event {
    bool justPressed = false;  // the finger went down this frame
    int32_t phase = TOUCH_NONE;
    int32_t x = 0;
    int32_t y = 0;
};
typedef _event _TOUCH_EVENT;

struct _TouchPoint {
    int32_t x = 0;
    int32_t y = 0;
};

struct _TouchRect {
    int16_t x = 0;
    int16_t y = 0;
    int16_t width = 0;
    int16_t height = 0;

    void Set(int16_t rx, int16_t ry, int16_t rw, int16_t rh) {
        x = rx;
        y = ry;
        width = rw;
        height = rh;
    }
    // Right and bottom edges are outside; sums in 32 bits so no edge wraps.
    bool Contain(_TouchPoint p) const {
        return x <= p.x && p.x < int32_t(x) + width && y <= p.y && p.y < int32_t(y) + height;
    }
};

}  // namespace vqlive
