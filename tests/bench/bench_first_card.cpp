// A new player's way from the program's start to the first card dealt in
// quick play, as the player meets it: the logo and the copyright picture,
// the title, name entry (the preset name), a colour and an icon, the title
// menu's quick play at easy, the match's loading screen, the objective card
// and the controls pages, and the deal. Taps come as soon as each screen
// takes them. Prints the wall time (paced at 30 passes a second, as the
// program runs), the part of it spent working rather than sleeping, and the
// passes. Needs an X display (scripts/bench.sh runs it under Xvfb).
// ZAX_BENCH_NO_PACING=1 skips the sleeps between passes.
#include "CCardList.h"
#include "CGame.h"
#include "CGameStateMainMenu.h"
#include "CGameStateMatch.h"
#include "CGameStateSplash.h"
#include "CPlayer.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"
#include "support/TouchSupport.h"

#include <benchmark/benchmark.h>

namespace {

// A finger's tap at a point of the 400 x 320 screen.
void Tap(int x, int y) {
    SendTouch(eTestTouchBegin, x, y);
    SendTouch(eTestTouchEnd, x, y);
}

bool FirstCardDealt() {
    CGameStateMatch* m = RunningState<CGameStateMatch>(CGameState::GameStateMatch);
    if (!m || !m->mbCanDealCards)
        return false;
    CPlayer* south = m->GetSoutchPlayer();
    return south && south->mpCardList && south->mpCardList->GetLength() > 0;
}

// Where the player taps next; false while nothing is to be tapped.
bool NextTap(int& x, int& y) {
    x = 200, y = 160;
    if (gp_GameApp->mbDrawLoading)
        return gp_GameApp->mbLoadingOver;
    if (CGameStateSplash* s = RunningState<CGameStateSplash>(CGameState::GameStateSplash))
        return s->meState == CGameStateSplash::eSplashAnyKey;
    if (CGameStateMainMenu* m = RunningState<CGameStateMainMenu>(CGameState::GameStateMainMenu)) {
        switch (m->meMenuCtrlState) {
        case CGameState::eMainMenu_NameInput:
        case CGameState::eMainMenu_NameIcon: x = 360, y = 301; return true;
        case CGameState::eMainMenu_NameColor: x = 162, y = 131; return true;
        case CGameState::eMainMenu_MM:
        case CGameState::eMainMenu_QuickChooseHardEsay: x = 250, y = 83; return true;
        default: return false;
        }
    }
    if (CGameStateMatch* m = RunningState<CGameStateMatch>(CGameState::GameStateMatch)) {
        if (m->mbShowContrl)
            x = 360, y = 301;
        return m->mbPaintInIDLE;
    }
    return false;
}

void BM_StartToFirstCard(benchmark::State& state) {
    static TempDir saves;  // a first start: no save files
    for (auto _ : state) {
        ProgramRun run;
        if (!run.Open(saves.Path())) {
            state.SkipWithError("cannot open the program (no display?)");
            return;
        }
        // A person's taps come a few frames apart; a tap that a screen does
        // not take yet is simply made again.
        const int kTapEvery = 8;
        int passes = run.RunUntil(FirstCardDealt, 6000, [](int done) {
            int x, y;
            if (done % kTapEvery == 0 && NextTap(x, y))
                Tap(x, y);
        });
        double seconds = run.Seconds();
        state.SetIterationTime(seconds);
        if (!FirstCardDealt()) {
            state.SkipWithError("no card was dealt");
            return;
        }
        state.counters["passes"] = passes;
        state.counters["work_ms"] = seconds * 1000 - run.SleptMs();
    }
}
// The first screen runs once per process, so one start is measured.
BENCHMARK(BM_StartToFirstCard)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
