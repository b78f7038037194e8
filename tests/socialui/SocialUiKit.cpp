/*
 * Application object and touches for the widget and screen tests. After Start, Frame is the one
 * place that feeds a touch and runs an update; Tap, Frames and PumpUntil all go through it, so
 * each step of a gesture gets its own frame.
 */
#include "SocialUiKit.h"

#include <unistd.h>

#include "CVQLiveGraphics.h"

extern char* g_vqliveAdsolutePath;

vqlive::_event Touch(int phase, int x, int y) {
    vqlive::_event e;
    e.justPressed = phase == vqlive::TOUCH_DOWN;
    e.phase = phase;
    e.x = x;
    e.y = y;
    return e;
}

vqlive::_TouchRect Rect(int x, int y, int w, int h) {
    vqlive::_TouchRect r;
    r.Set(static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(w), static_cast<int16_t>(h));
    return r;
}

void SocialUiTest::SetUp() {
    EglTest::SetUp();
    if (IsSkipped())
        return;
    mSavedPath = g_vqliveAdsolutePath;
    g_vqliveAdsolutePath = const_cast<char*>(ZAX_APP_DIR);
}

void SocialUiTest::TearDown() {
    if (!IsSkipped()) {
        delete app;
        app = nullptr;
        g_vqliveAdsolutePath = mSavedPath;
    }
    EglTest::TearDown();
}

PlainScreen* SocialUiTest::Start(int lang) {
    app = new CVQLive(nullptr, nullptr, nullptr, lang, nullptr, true);
    app->Update();
    // The first update put up a screen of its own; it is removed so that the plain one stands
    // alone.
    app->PopVQLiveState(false);
    PlainScreen* screen = new PlainScreen(app);
    app->PushVQLiveState(screen);
    app->Update();
    return screen;
}

// The touchpad turns the raw portrait touch into the logical screen:
// logical (x, y) is raw (320 - y, x).
void SocialUiTest::Frame(int x, int y, bool down) {
    // Logical (40, 220) goes in as raw (100, 40).
    app->handleTouch(static_cast<float>(320 - y), static_cast<float>(x), down);
    mLastX = x;
    mLastY = y;
    app->Update();
}

void SocialUiTest::Frames(int n) {
    for (int i = 0; i < n; ++i)
        Frame(mLastX, mLastY, false);
}

bool SocialUiTest::PumpUntil(const std::function<bool()>& done, int frames) {
    for (int i = 0; i < frames; ++i) {
        if (done())
            return true;
        Frames(1);
        usleep(2000);
    }
    // A last look, for a condition met by the final frame.
    return done();
}

void SocialUiTest::Tap(int x, int y) {
    Frame(x, y, true);
    Frame(x, y, false);
}

void SocialUiTest::PaintPass(const std::function<void()>& paint) {
    Gl().Clear(0xFF000000u);
    vqlive::CVQLiveGraphics* g = app->GetGraphics();
    // The pass takes the raw portrait size, not the logical 400 x 320.
    g->BeginDraw2D(320, 400);
    paint();
    g->EndDraw2D();
}
