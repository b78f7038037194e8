// The single touch tracker: keeps the one touch in progress, decides whether
// it is still a tap, copies its position into the application object and
// hit-tests the touch-button table.
#pragma once

// A position in raw coordinates of the device's portrait surface.
class CTouchPoint {
public:
    CTouchPoint() : m_x(0), m_y(0) {}
    CTouchPoint(float x, float y) : m_x(x), m_y(y) {}
    float m_x, m_y;
};

class CTouchScreen {
public:
    // A touch stays a tap while it keeps within this many pixels of where it
    // began, in either axis.
    static const int TAP_SLOP = 5;

    static CTouchScreen* GetInstance();
    static CTouchScreen* mpTouchscreen;

    void TouchBegan(CTouchPoint point);
    void TouchMoved(CTouchPoint point);
    void TouchEnded(CTouchPoint point);
    // Once per frame, before the game updates.
    void Update();
    // Hit test of the whole button table at a raw position.
    void Response(float x, float y);

    static bool PointInRect(float px, float py, int x, int y, int w, int h);
    static bool PointInCircle(float px, float py, int cx, int cy, int a, int b);

    void ClearTouchData();
    bool IsScreenTouch() const { return touchScreen; }
    bool IsClick() const { return isClick; }
    void GetBeganPoint(CTouchPoint& point) const { point = m_BeganTouchPos; }
    void Pause() {}
    // Drops the button flags and the finger, so a touch held across a pause
    // does not click.
    void Resume();

    bool m_select = false;      // a release waits to be consumed
    bool isClick = false;       // the touch has not moved beyond the tap slop
    bool processClick = false;  // the release is in its visible frame
    bool moved = false;         // the position changed since the last hit test
    bool touchScreen = false;   // a finger is down
    CTouchPoint m_BeganTouchPos;
    CTouchPoint m_EndedTouchPos;

private:
    CTouchScreen() { ClearTouchData(); }
};
