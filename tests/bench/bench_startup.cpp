// Start-up of the real program as a player meets it: from SDL's start to the
// first painted frame of the title, through the logo and the copyright
// picture, with the generated data and no save files (a first start). Prints
// the wall time (paced at 30 passes a second, as the program runs), the part
// of it spent working rather than sleeping, the passes, and the peak resident
// memory at the title. Needs an X display (scripts/bench.sh runs it under
// Xvfb). ZAX_BENCH_NO_PACING=1 skips the sleeps between passes.
#include "CGame.h"
#include "CGameStateSplash.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace {

CGameStateSplash* Splash() { return RunningState<CGameStateSplash>(CGameState::GameStateSplash); }

// The title has been painted once the state is on it, ready, and its lag
// counter (advanced by its updates) has moved.
bool TitlePainted() {
    CGameStateSplash* s = Splash();
    return s && s->meState == CGameStateSplash::eSplashAnyKey && s->IsClassReady() && s->miSplashLag >= 1;
}

void BM_StartToTitle(benchmark::State& state) {
    static TempDir saves;  // a first start: no save files
    for (auto _ : state) {
        ProgramRun run;
        if (!run.Open(saves.Path())) {
            state.SkipWithError("cannot open the program (no display?)");
            return;
        }
        int passes = run.RunUntil(TitlePainted, 2000);
        double seconds = run.Seconds();
        state.SetIterationTime(seconds);
        if (!TitlePainted()) {
            state.SkipWithError("the title never showed");
            return;
        }
        struct rusage usage;
        getrusage(RUSAGE_SELF, &usage);
        state.counters["passes"] = passes;
        state.counters["work_ms"] = seconds * 1000 - run.SleptMs();
        state.counters["peak_rss_MiB"] = usage.ru_maxrss / 1024.0;
    }
}
// The splash runs once per process, so one start-up is measured.
BENCHMARK(BM_StartToTitle)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
