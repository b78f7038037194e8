// Turns the latest raw touch of each frame into the frame's one touch event.
#pragma once

#include "VQLiveTouch.h"

namespace vqlive {

class CVQLiveTouchpad {
public:
    // Once a frame, with the raw portrait position truncated to integers.
    void Update(float x, float y, bool pressed);
    // The event of the frame: phase from the previous and the current press,
    // the position of the previous frame (of this one on a new press).
    void SetTouchEvent(_event& e) const;
    // The event position on the 400 x 320 landscape screen.
    _TouchPoint GetPosition() const;

private:
    int m_iX = 0;
    int m_iY = 0;
    int m_iLastX = 0;
    int m_iLastY = 0;
    bool m_bPressed = false;
    bool m_bLastPressed = false;
};

}  // namespace vqlive
