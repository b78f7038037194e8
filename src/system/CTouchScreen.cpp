/*
 * Turns raw touch events into tap and drag state and into the button flags. The event methods only
 * record positions and flags; Update, once per frame, ages a release and runs the hit test if the
 * position changed. Results reach the game through gBnActive and the sTouchInput given to
 * SetInput; while that is null, Update does no hit test.
 */
#include "CTouchScreen.h"

#include <cassert>
#include <cstdlib>
#include <cstring>

BnType gBnType[BN_COUNT];
int gBnX[BN_COUNT], gBnY[BN_COUNT], gBnW[BN_COUNT], gBnH[BN_COUNT], gBnG[BN_COUNT];
bool gBnActive[BN_COUNT];
int gBnGroupOffX[BN_GROUP_COUNT], gBnGroupOffY[BN_GROUP_COUNT];

CTouchScreen* CTouchScreen::mpTouchscreen = nullptr;

CTouchScreen* CTouchScreen::GetInstance() {
    if (!mpTouchscreen)
        mpTouchscreen = new CTouchScreen();
    return mpTouchscreen;
}

void CTouchScreen::TouchBegan(CTouchPoint point) {
    // Setting moved makes the next Update hit-test a press even if the finger stays still.
    touchScreen = moved = isClick = true;
    m_BeganTouchPos = point;
    sTouchInput* input = mpInput;
    if (!input)
        return;
    input->mitouchBeginX = input->mitouchX = (int)point.m_x;
    input->mitouchBeginY = input->mitouchY = (int)point.m_y;
    input->mbCanResponse = true;
    input->miLastMovedLengthX = input->miLastMovedLengthY = 0;
    // Button space is the landscape screen: (raw y, 320 - raw x).
    input->gBnTouchX = input->gBnTouchLastX = input->mitouchY;
    // Raw (100, 50) becomes button position (50, 220).
    input->gBnTouchY = input->gBnTouchLastY = 320 - input->mitouchX;
}

void CTouchScreen::TouchMoved(CTouchPoint point) {
    touchScreen = moved = true;
    sTouchInput* input = mpInput;
    if (!input)
        return;
    // Measured from where the touch began, not from the previous move.
    int dx = (int)(point.m_x - m_BeganTouchPos.m_x);
    int dy = (int)(point.m_y - m_BeganTouchPos.m_y);
    input->mitouchX = (int)point.m_x;
    input->mitouchY = (int)point.m_y;
    // Within the slop the stored length stays: a move to 20 followed by one to 3 still reports 20.
    if (abs(dx) > TAP_SLOP)
        input->miMovedLengthX = dx;
    if (abs(dy) > TAP_SLOP)
        input->miMovedLengthY = dy;
    input->miLastMovedLengthX = input->miMovedLengthX;
    input->miLastMovedLengthY = input->miMovedLengthY;
    // Once lost, the tap state comes back only with the next TouchBegan.
    if (abs(input->miMovedLengthX) > TAP_SLOP || abs(input->miMovedLengthY) > TAP_SLOP)
        isClick = false;
}

void CTouchScreen::TouchEnded(CTouchPoint point) {
    touchScreen = false;
    m_select = true;
    sTouchInput* input = mpInput;
    if (!input)
        return;
    // The release point is not hit-tested: the flags keep the last down or move.
    input->mitouchX = (int)point.m_x;
    input->mitouchY = (int)point.m_y;
    input->mbCanResponse = true;
    input->mbTouchOver = true;
    // The miLastMoved lengths are kept, so the drag can still be read after the release.
    input->miMovedLengthX = input->miMovedLengthY = 0;
}

void CTouchScreen::Update() {
    // A release stays visible for exactly one frame, then everything clears.
    if (m_select) {
        // The first Update after a release only marks it; the next one clears it.
        if (!processClick)
            processClick = true;
        else
            ClearTouchData();
    }
    if (moved) {
        moved = false;
        if (mpInput)
            Response((float)mpInput->mitouchX, (float)mpInput->mitouchY);
    }
}

void CTouchScreen::Response(float x, float y) {
    int bx = (int)y;
    int by = (int)(320 - x);
    // At the button-space origin, raw (320, 0), the flags keep their earlier values.
    if (bx == 0 && by == 0)
        return;
    for (int id = 0; id < BN_COUNT; id++) {
        // BN_Left and BN_Top index the group offsets with this value.
        assert(gBnG[id] >= 0 && gBnG[id] < BN_GROUP_COUNT);
        int left = BN_Left(id);
        int top = BN_Top(id);
        if (gBnType[id] == RECT_BUTTON)
            gBnActive[id] = PointInRect(bx, by, left, top, gBnW[id], gBnH[id]);
        else if (gBnType[id] == CIRCLE_BUTTON)
            gBnActive[id] = PointInCircle(bx, by, left, top, gBnW[id], gBnH[id]);
    }
}

bool CTouchScreen::PointInRect(float px, float py, int x, int y, int w, int h) {
    // All edges count as inside: x 10 with w 5 accepts 10 to 15.
    return x <= px && px <= x + w && y <= py && py <= y + h;
}

// An ellipse around (cx, cy) with half-axes a and b, multiplied out to avoid dividing. With a 4
// and b 2, a point 4 to the right gives 64 <= 64 and is inside.
bool CTouchScreen::PointInCircle(float px, float py, int cx, int cy, int a, int b) {
    float dx = cx - px, dy = py - cy;
    float a2 = (float)a * a, b2 = (float)b * b;
    return dx * dx * b2 + dy * dy * a2 <= a2 * b2;
}

// isClick and the recorded positions are left as they were.
void CTouchScreen::ClearTouchData() {
    memset(gBnActive, 0, sizeof gBnActive);
    m_select = processClick = moved = touchScreen = false;
    if (mpInput)
        mpInput->mbTouchOver = false;
}

void CTouchScreen::Resume() {
    memset(gBnActive, 0, sizeof gBnActive);
    touchScreen = false;
}
