// Touches handed to the touch tracker as the frame loop's event pump hands
// them over (between frames), with positions in button space (the landscape
// screen), and a point to touch inside a button.
#pragma once

#include "CGame.h"
#include "CTouchScreen.h"

enum ETestTouch { eTestTouchBegin, eTestTouchMove, eTestTouchEnd };

inline void SendTouch(int kind, int x, int y) {
    CTouchPoint raw((float)(320 - y), (float)x);
    CTouchScreen* t = CTouchScreen::GetInstance();
    if (kind == eTestTouchBegin)
        t->TouchBegan(raw);
    else if (kind == eTestTouchMove)
        t->TouchMoved(raw);
    else
        t->TouchEnded(raw);
}

// The centre of a button where it stands now (group offset included), kept
// away from the screen's edges.
inline void ButtonPoint(int button, int& x, int& y) {
    const int g = gBnG[button];
    if (gBnType[button] == CIRCLE_BUTTON) {
        x = gBnX[button] + gBnGroupOffX[g];
        y = gBnY[button] + gBnGroupOffY[g];
    } else {
        x = gBnX[button] + gBnGroupOffX[g] + gBnW[button] / 2;
        y = gBnY[button] + gBnGroupOffY[g] + gBnH[button] / 2;
    }
    x = x < 2 ? 2 : x > 397 ? 397 : x;
    y = y < 2 ? 2 : y > 317 ? 317 : y;
}
