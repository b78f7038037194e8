// Start-up of the real program as a player meets it: from SDL's start to the
// first painted frame of the title, through the logo and the copyright
// picture, with the generated data and no save files (a first start). Prints
// the wall time (paced at 30 passes a second, as the program runs), the part
// of it spent working rather than sleeping, the passes, and the peak resident
// memory at the title. Needs an X display (scripts/bench.sh runs it under
// Xvfb). ZAX_BENCH_NO_PACING=1 skips the sleeps between passes.
#include "AppPath.h"
#include "CGame.h"
#include "CGameStateSplash.h"
#include "DisplayEmu.h"
#include "FrameLoop.h"
#include "PDL.h"
#include "support/TempDir.h"

#include <SDL/SDL.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

using Clock = std::chrono::steady_clock;

double gSleptMs = 0;
bool gPacing = true;

void CountedDelay(unsigned int ms) {
    gSleptMs += ms;
    if (gPacing)
        SDL_Delay(ms);
}

CGameStateSplash* Splash() {
    if (!gp_GameApp || gp_GameApp->GetCrtGameState() != CGameState::GameStateSplash)
        return nullptr;
    return static_cast<CGameStateSplash*>(gp_GameApp->GetCtrGameStatePointer());
}

// The title has been painted once the state is on it, ready, and its lag
// counter (advanced by its updates) has moved.
bool TitlePainted() {
    CGameStateSplash* s = Splash();
    return s && s->meState == CGameStateSplash::eSplashAnyKey && s->IsClassReady() && s->miSplashLag >= 1;
}

void BM_StartToTitle(benchmark::State& state) {
    static TempDir saves;  // a first start: no save files
    gPacing = !getenv("ZAX_BENCH_NO_PACING");
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        snprintf(g_moudlePath, sizeof(g_moudlePath), "%s", ZAX_APP_DIR);
        snprintf(sav_path, sizeof(sav_path), "%s", saves.Path().c_str());
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_NOPARACHUTE) != 0 ||
            !DisplayEmu::GetInstance()->Open("Device Emulator") || !InitGame()) {
            state.SkipWithError("cannot open the program (no display?)");
            return;
        }
        PDL_SetOrientation(PDL_ORIENTATION_270);
        gpfnFrameDelay = CountedDelay;
        int passes = 0;
        while (!TitlePainted() && passes < 2000) {
            RunFramePass();
            passes++;
        }
        double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        if (!TitlePainted()) {
            state.SkipWithError("the title never showed");
            return;
        }
        struct rusage usage;
        getrusage(RUSAGE_SELF, &usage);
        state.counters["passes"] = passes;
        state.counters["work_ms"] = seconds * 1000 - (gPacing ? gSleptMs : 0);
        state.counters["peak_rss_MiB"] = usage.ru_maxrss / 1024.0;
    }
}
// The splash runs once per process, so one start-up is measured.
BENCHMARK(BM_StartToTitle)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
