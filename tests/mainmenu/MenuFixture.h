// The main menu made by the application object as the real program makes it,
// with the generated data, a profile store of the test's own and taps on the
// touch-button table.
#pragma once

#include <string>

#include "CGameStateMainMenu.h"
#include "shell/ShellFixture.h"
#include "support/TempDir.h"

class MenuFixture : public ShellFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Leaves the first screen for the main menu at sub-state `sub` (-1: none)
    // and runs frames until it is ready.
    CGameStateMainMenu* Enter(int sub = -1);
    // The title, then options and the profile manager by taps.
    CGameStateMainMenu* OpenProfileManager();
    CGameStateMainMenu* Menu() const;
    // A tap released over `button` in one frame, then that frame's steps.
    void Tap(int button);
    // Frames until no menu flash is running, at most `limit`.
    void Settle(int limit = 20);
    // Adds a user record named `name` in the next slot.
    void AddUser(const char* name, int icon = 0);
    // Everything the program printed while `run` ran.
    template <typename F>
    std::string Printed(F run) {
        testing::internal::CaptureStdout();
        run();
        fflush(stdout);
        return testing::internal::GetCapturedStdout();
    }
};
