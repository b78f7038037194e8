// CPU cost of one frame pass of the real program: the game's step and
// painting, presenting the panel in the window and the event pump, without the
// pacing sleep; CPU time of all threads (the GL rasteriser has its own). Needs an X display (scripts/bench.sh runs it under Xvfb).
#include "DisplayEmu.h"
#include "FrameLoop.h"
#include "PDL.h"

#include <SDL/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace {

void NoDelay(unsigned int) {}

bool OpenProgram() {
    static int sState = 0;  // 0 not tried, 1 open, -1 failed
    if (sState == 0) {
        bool ok = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE) == 0 &&
                  DisplayEmu::GetInstance()->Open("Device Emulator") && InitGame();
        if (!ok)
            fprintf(stderr, "cannot open the program: %s\n", SDL_GetError());
        PDL_SetOrientation(PDL_ORIENTATION_270);
        gpfnFrameDelay = NoDelay;
        sState = ok ? 1 : -1;
    }
    return sState == 1;
}

void BM_FramePass(benchmark::State& state) {
    if (!OpenProgram()) {
        state.SkipWithError("no display");
        return;
    }
    for (auto _ : state)
        RunFramePass();
}
BENCHMARK(BM_FramePass)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_PresentPanel(benchmark::State& state) {
    if (!OpenProgram()) {
        state.SkipWithError("no display");
        return;
    }
    for (auto _ : state)
        DisplayEmu::GetInstance()->Present();
}
BENCHMARK(BM_PresentPanel)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
