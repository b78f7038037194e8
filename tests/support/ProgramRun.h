// The real program started the way its main starts it (SDL, the emulated
// device's window, the game) on an X display, with the generated data and a
// save folder of the caller's, then run pass by pass through the frame loop.
// The sleeps between passes are counted, and skipped when
// ZAX_BENCH_NO_PACING is set, so a run tells its wall time apart from the
// time spent working. For the start-up benchmarks; the program starts once a
// process.
#pragma once

#include <functional>
#include <string>

#include "CGame.h"

class ProgramRun {
public:
    // Starts the clock.
    ProgramRun();

    // False when the program cannot be opened (no display?).
    bool Open(const std::string& saveDir);
    // Frame passes until `done` holds or `limit` passes have run, with
    // `afterPass` (given the passes so far) after each; the passes run.
    int RunUntil(const std::function<bool()>& done, int limit,
                 const std::function<void(int)>& afterPass = nullptr);

    // Since the clock started.
    double Seconds() const;
    // Of that, the part slept between passes (none without pacing).
    double SleptMs() const;

private:
    double mStart;
    bool mPacing;
};

// The program's current state as a T when it is `state`, else null.
template <class T>
T* RunningState(CGameState::EState state) {
    if (!gp_GameApp || gp_GameApp->GetCrtGameState() != state)
        return nullptr;
    return static_cast<T*>(gp_GameApp->GetCtrGameStatePointer());
}
