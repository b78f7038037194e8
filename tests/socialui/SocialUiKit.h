// Helpers of the social widget and screen tests: an observer that records
// the clicks it is told about, and an application object past its first
// frame, driven by touches given in the logical 400 x 320 screen.
#pragma once

#include "NEW_STYLE_Game/CVQLive.h"
#include "NEW_STYLE_Game/VQLiveState.h"
#include "support/EglTestContext.h"
#include "support/WebFakes.h"

#include <functional>
#include <vector>

// Writes down the ids of the clicks it is told about.
class ClickLog : public webtest::RecordingObserver {
public:
    void OnMenuItemClicked(int id) override { clicks.push_back(id); }

    std::vector<int> clicks;
};

vqlive::_event Touch(int phase, int x, int y);
vqlive::_TouchRect Rect(int x, int y, int w, int h);

// A plain screen with the base's behaviour, counting its SwitchState calls.
class PlainScreen : public VQLiveState {
public:
    explicit PlainScreen(VQLiveStateHandler* h, int id = VQLIVE_STATE_MENU) : VQLiveState(h, true), mId(id) {}
    void SwitchState() override { ++switches; }
    int State() override { return mId; }
    bool IsProcess() override { return false; }
    int switches = 0;

private:
    int mId;
};

class SocialUiTest : public EglTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // The application object past its first frame with a plain screen as
    // the only one; lang is the game's language index.
    PlainScreen* Start(int lang = 0);
    // One frame with the finger down or up at logical (x, y).
    void Frame(int x, int y, bool down);
    void Frames(int n);
    // Frames with the finger up (and a short nap, bounded) until done()
    // holds, FRAMES at most; the services answer from other processes
    // meanwhile.
    bool PumpUntil(const std::function<bool()>& done, int frames = 5000);
    // Down in one frame, up in the next.
    void Tap(int x, int y);
    // Clears to black and runs paint inside one 2D pass.
    void PaintPass(const std::function<void()>& paint);
    // The centre of a rectangle.
    void TapRect(const vqlive::_TouchRect& r) { Tap(r.x + r.width / 2, r.y + r.height / 2); }

    CVQLive* app = nullptr;

private:
    char* mSavedPath = nullptr;
    int mLastX = 0;
    int mLastY = 0;
};
