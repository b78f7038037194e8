/*
 * Keeps the current and the previous touch sample and derives the frame's event from the pair, so
 * Update has to run before SetTouchEvent.
 */
#include "CVQLiveTouchpad.h"

namespace vqlive {

void CVQLiveTouchpad::Update(float x, float y, bool pressed) {
    m_iLastX = m_iX;
    m_iLastY = m_iY;
    m_bLastPressed = m_bPressed;
    m_iX = static_cast<int>(x);
    m_iY = static_cast<int>(y);
    m_bPressed = pressed;
    // A new press carries no stale position from the touch before it.
    if (pressed && !m_bLastPressed) {
        m_iLastX = m_iX;
        m_iLastY = m_iY;
    }
}

void CVQLiveTouchpad::SetTouchEvent(_event& e) const {
    e.justPressed = m_bPressed && !m_bLastPressed;
    const _TouchPoint p = GetPosition();
    e.x = p.x;
    e.y = p.y;
    // A release reports the last pressed position, whatever coordinates came with the release
    // itself.
    if (m_bLastPressed)
        e.phase = m_bPressed ? TOUCH_HELD : TOUCH_UP;
    else
        e.phase = m_bPressed ? TOUCH_DOWN : TOUCH_NONE;
}

_TouchPoint CVQLiveTouchpad::GetPosition() const {
    _TouchPoint p;
    // Turns portrait into landscape: raw (100, 50) becomes (50, 220).
    p.x = m_iLastY;
    p.y = 320 - m_iLastX;
    return p;
}

}  // namespace vqlive
