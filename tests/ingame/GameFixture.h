// A quick match played through the application object as the program runs
// it: the rules server and client 0 on a loopback port, the seats set up as
// the quick-play start does, the match state created by the state machine
// and loaded from the generated data set, every frame stepped and painted
// into a headless GL context, and touches handed to the touch tracker
// between frames.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "CGame.h"
#include "CGameProfile.h"
#include "CGameStateMatch.h"
#include "support/CanvasLog.h"
#include "support/HeadlessGameTest.h"
#include "support/RoomTestSupport.h"

class GameTest : public HeadlessGameTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // One pass of the frame loop.
    void Frame();
    // Frames until cond holds (checked before each), at most limit; false
    // when it never held.
    bool RunUntil(const std::function<bool()>& cond, int limit = 300);
    // A finger put down on a button in one frame and lifted in the next.
    void Tap(int button);
    // A finger put down at (x0, y0), moved to (x1, y1) over some frames and
    // lifted there; button space.
    void Drag(int x0, int y0, int x1, int y1);
    // Up to the table with the cards dealt and the objective closed.
    bool ReachPlay();
    // Pause through the pause button, and the in-game menu open.
    bool OpenMenu();
    // Chooses an entry of the current in-game menu and waits for its action.
    void Choose(int button);
    // Frames (and the tap that closes the loading screen) until the match
    // state is loaded again.
    bool FinishLoading();

    // Messages of a code the rules server has sent.
    int ServerSent(int code) const;
    bool PackLoaded(const char* name) const;

    CGameStateMatch* Match() const;
    sUserProfile& User();

    RecordingServer* server = nullptr;
    CanvasLog log;  // the calls of the last painted frame (they are drawn too)

private:
    void CloseLoadingScreen();
    std::vector<std::function<void()>> mPending;
};
