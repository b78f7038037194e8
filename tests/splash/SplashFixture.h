// The game as the program runs it, headless: a real GL context, the generated
// data of the application folder, a fresh profile and a save folder of its
// own, and helpers to run frames and tap the screen the way the frame loop
// and the touch-button table see them.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "CGame.h"
#include "CGameProfile.h"
#include "CGameStateSplash.h"
#include "support/HeadlessGameTest.h"

class SplashFixture : public HeadlessGameTest {
protected:
    void SetUp() override;

    // The profile as a first start finds it (no settings file) or as a stored
    // one with `users` users read from both files.
    void FirstStart();
    void StoredUsers(int users, int current);
    // Builds the application object; the first frame then makes the splash.
    void StartGame();

    // One pass of the frame loop: sprite refresh, update, state change, paint.
    void Frame();
    void Frames(int n);
    // A released tap on button 0 (the whole screen) visible during one update.
    void TapFrame();
    CGameStateSplash* Splash() const;
    // Frames until the splash shows the title, at most `limit`.
    bool RunToTitle(int limit = 400);
    sUserProfile& User(int slot) { return CGameProfile::getInstance()->msProfile.msUserData[slot]; }
};
