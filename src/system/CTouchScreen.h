// The single touch tracker: keeps the one touch in progress, decides whether
// it is still a tap, copies its position into the touch fields it is given
// (the application object's) and hit-tests the touch-button table.
#pragma once

// Touch-button table: 512 buttons in button space (the logical 400x320 screen),
// in six drag groups. The shell fills it; the tracker's hit test marks the
// buttons under the finger in gBnActive.
enum BnType { RECT_BUTTON = 0, CIRCLE_BUTTON = 1 };
const int BN_COUNT = 512;
const int BN_GROUP_COUNT = 6;
extern BnType gBnType[BN_COUNT];
extern int gBnX[BN_COUNT], gBnY[BN_COUNT], gBnW[BN_COUNT], gBnH[BN_COUNT], gBnG[BN_COUNT];
extern bool gBnActive[BN_COUNT];
extern int gBnGroupOffX[BN_GROUP_COUNT], gBnGroupOffY[BN_GROUP_COUNT];
// A button's left and top edge, its group's drag offset included.
inline int BN_Left(int id) { return gBnX[id] + gBnGroupOffX[gBnG[id]]; }
inline int BN_Top(int id) { return gBnY[id] + gBnGroupOffY[gBnG[id]]; }

// The touch fields the tracker writes and the game's steps read: positions
// in raw coordinates, drags measured from where the touch began, and the
// landscape button-space position.
struct sTouchInput {
    int mitouchX = 0, mitouchY = 0;
    int mitouchBeginX = 0, mitouchBeginY = 0;
    bool mbCanResponse = true;
    bool mbTouchOver = false;  // a release waits to be consumed
    int miMovedLengthX = 0, miMovedLengthY = 0;
    int miLastMovedLengthX = 0, miLastMovedLengthY = 0;
    int gBnTouchX = 0, gBnTouchLastX = 0, gBnTouchY = 0, gBnTouchLastY = 0;
};

// A position in raw coordinates of the device's portrait surface.
class CTouchPoint {
public:
    CTouchPoint() : m_x(0), m_y(0) {}
    CTouchPoint(float x, float y) : m_x(x), m_y(y) {}
    float GetPosX() const { return m_x; }
    float GetPosY() const { return m_y; }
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
    // The fields to write; null (before the application object exists) keeps
    // only the tracker's own state moving.
    void SetInput(sTouchInput* input) { mpInput = input; }
    sTouchInput* GetInput() const { return mpInput; }

    bool m_select = false;      // a release waits to be consumed
    bool isClick = false;       // the touch has not moved beyond the tap slop
    bool processClick = false;  // the release is in its visible frame
    bool moved = false;         // the position changed since the last hit test
    bool touchScreen = false;   // a finger is down
    CTouchPoint m_BeganTouchPos;
    CTouchPoint m_EndedTouchPos;

private:
    CTouchScreen() { ClearTouchData(); }

    sTouchInput* mpInput = nullptr;
};
