#include "CTouchScreen.h"

#include "CGame.h"

#include <cassert>
#include <cstdlib>
#include <cstring>

CTouchScreen* CTouchScreen::mpTouchscreen = nullptr;

CTouchScreen* CTouchScreen::GetInstance() {
    if (!mpTouchscreen)
        mpTouchscreen = new CTouchScreen();
    return mpTouchscreen;
}

void CTouchScreen::TouchBegan(CTouchPoint point) {
    touchScreen = moved = isClick = true;
    m_BeganTouchPos = point;
    CGame* game = gp_GameApp;
    if (!game)
        return;
    game->mitouchBeginX = game->mitouchX = (int)point.m_x;
    game->mitouchBeginY = game->mitouchY = (int)point.m_y;
    game->mbCanResponse = true;
    game->miLastMovedLengthX = game->miLastMovedLengthY = 0;
    // Button space is the landscape screen: (raw y, 320 - raw x).
    game->gBnTouchX = game->gBnTouchLastX = game->mitouchY;
    game->gBnTouchY = game->gBnTouchLastY = 320 - game->mitouchX;
}

void CTouchScreen::TouchMoved(CTouchPoint point) {
    touchScreen = moved = true;
    CGame* game = gp_GameApp;
    if (!game)
        return;
    // Measured from where the touch began, not from the previous move.
    int dx = (int)(point.m_x - m_BeganTouchPos.m_x);
    int dy = (int)(point.m_y - m_BeganTouchPos.m_y);
    game->mitouchX = (int)point.m_x;
    game->mitouchY = (int)point.m_y;
    if (abs(dx) > TAP_SLOP)
        game->miMovedLengthX = dx;
    if (abs(dy) > TAP_SLOP)
        game->miMovedLengthY = dy;
    game->miLastMovedLengthX = game->miMovedLengthX;
    game->miLastMovedLengthY = game->miMovedLengthY;
    if (abs(game->miMovedLengthX) > TAP_SLOP || abs(game->miMovedLengthY) > TAP_SLOP)
        isClick = false;
}

void CTouchScreen::TouchEnded(CTouchPoint point) {
    touchScreen = false;
    m_select = true;
    CGame* game = gp_GameApp;
    if (!game)
        return;
    // The release point is not hit-tested: the flags keep the last down or move.
    game->mitouchX = (int)point.m_x;
    game->mitouchY = (int)point.m_y;
    game->mbCanResponse = true;
    game->mbTouchOver = true;
    game->miMovedLengthX = game->miMovedLengthY = 0;
}

void CTouchScreen::Update() {
    // A release stays visible for exactly one frame, then everything clears.
    if (m_select) {
        if (!processClick)
            processClick = true;
        else
            ClearTouchData();
    }
    if (moved) {
        moved = false;
        if (gp_GameApp)
            Response((float)gp_GameApp->mitouchX, (float)gp_GameApp->mitouchY);
    }
}

void CTouchScreen::Response(float x, float y) {
    int bx = (int)y;
    int by = (int)(320 - x);
    if (bx == 0 && by == 0)
        return;
    for (int id = 0; id < BN_COUNT; id++) {
        int group = gBnG[id];
        assert(group >= 0 && group < BN_GROUP_COUNT);
        int left = gBnX[id] + gBnGroupOffX[group];
        int top = gBnY[id] + gBnGroupOffY[group];
        if (gBnType[id] == RECT_BUTTON)
            gBnActive[id] = PointInRect(bx, by, left, top, gBnW[id], gBnH[id]);
        else if (gBnType[id] == CIRCLE_BUTTON)
            gBnActive[id] = PointInCircle(bx, by, left, top, gBnW[id], gBnH[id]);
    }
}

bool CTouchScreen::PointInRect(float px, float py, int x, int y, int w, int h) {
    return x <= px && px <= x + w && y <= py && py <= y + h;
}

bool CTouchScreen::PointInCircle(float px, float py, int cx, int cy, int a, int b) {
    float dx = cx - px, dy = py - cy;
    float a2 = (float)a * a, b2 = (float)b * b;
    return dx * dx * b2 + dy * dy * a2 <= a2 * b2;
}

void CTouchScreen::ClearTouchData() {
    memset(gBnActive, 0, sizeof gBnActive);
    m_select = processClick = moved = touchScreen = false;
    if (gp_GameApp)
        gp_GameApp->mbTouchOver = false;
}

void CTouchScreen::Resume() {
    memset(gBnActive, 0, sizeof gBnActive);
    touchScreen = false;
}
