/*
 * Starts the program and runs its frame loop pass by pass, keeping wall time and slept time apart.
 * The constructor resets the file-wide sleep count, Open installs the hook that feeds it, and the
 * passes run by RunUntil add to it.
 */
#include "support/ProgramRun.h"

#include <SDL/SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "AppPath.h"
#include "DisplayEmu.h"
#include "FrameLoop.h"
#include "PDL.h"

namespace {
// The frame loop's delay hook is a plain function, so its count is global.
double sSleptMs = 0;
bool sPacing = true;

void CountedDelay(unsigned int ms) {
    sSleptMs += ms;
    if (sPacing)
        SDL_Delay(ms);
}

// A steady clock has no fixed zero, so only differences between two readings mean anything.
double NowSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
}  // namespace

ProgramRun::ProgramRun() : mStart(NowSeconds()), mPacing(!getenv("ZAX_BENCH_NO_PACING")) {
    sSleptMs = 0;
    sPacing = mPacing;
}

bool ProgramRun::Open(const std::string& saveDir) {
    snprintf(g_moudlePath, sizeof(g_moudlePath), "%s", ZAX_APP_DIR);
    snprintf(sav_path, sizeof(sav_path), "%s", saveDir.c_str());
    // The steps build on each other and stop at the first failure: SDL, then the window, then the
    // game. Both paths are filled in before the game starts.
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_NOPARACHUTE) != 0 ||
        !DisplayEmu::GetInstance()->Open("Device Emulator") || !InitGame())
        return false;
    PDL_SetOrientation(PDL_ORIENTATION_270);
    gpfnFrameDelay = CountedDelay;
    return true;
}

int ProgramRun::RunUntil(const std::function<bool()>& done, int limit,
                         const std::function<void(int)>& afterPass) {
    int passes = 0;
    // done is asked before each pass, so a condition that already holds costs no pass and gives 0.
    while (!done() && passes < limit) {
        RunFramePass();
        passes++;
        if (afterPass)
            afterPass(passes);
    }
    return passes;
}

double ProgramRun::Seconds() const { return NowSeconds() - mStart; }

// CountedDelay adds up the requested milliseconds even when it skips the sleep, so without pacing
// the sum is not time that passed.
double ProgramRun::SleptMs() const { return mPacing ? sSleptMs : 0; }
