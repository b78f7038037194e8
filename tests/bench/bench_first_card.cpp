// A new player's way from the program's start to the first card dealt in
// quick play, as the player meets it: the logo and the copyright picture,
// the title, name entry (the preset name), a colour and an icon, the title
// menu's quick play at easy, the match's loading screen, the objective card
// and the controls pages, and the deal. Taps come as soon as each screen
// takes them. Prints the wall time (paced at 30 passes a second, as the
// program runs), the part of it spent working rather than sleeping, and the
// passes. Needs an X display (scripts/bench.sh runs it under Xvfb).
// ZAX_BENCH_NO_PACING=1 skips the sleeps between passes.
#include "AppPath.h"
#include "CCardList.h"
#include "CGame.h"
#include "CGameStateMainMenu.h"
#include "CGameStateMatch.h"
#include "CGameStateSplash.h"
#include "CPlayer.h"
#include "CTouchScreen.h"
#include "DisplayEmu.h"
#include "FrameLoop.h"
#include "PDL.h"
#include "support/TempDir.h"

#include <SDL/SDL.h>
#include <benchmark/benchmark.h>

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

// A finger's tap at a point of the 400 x 320 screen, as the event pump hands
// it to the touch tracker.
void Tap(int x, int y) {
    CTouchPoint raw((float)(320 - y), (float)x);
    CTouchScreen::GetInstance()->TouchBegan(raw);
    CTouchScreen::GetInstance()->TouchEnded(raw);
}

template <class T>
T* Current(CGameState::EState state) {
    if (!gp_GameApp || gp_GameApp->GetCrtGameState() != state)
        return nullptr;
    return static_cast<T*>(gp_GameApp->GetCtrGameStatePointer());
}

bool FirstCardDealt() {
    CGameStateMatch* m = Current<CGameStateMatch>(CGameState::GameStateMatch);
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
    if (CGameStateSplash* s = Current<CGameStateSplash>(CGameState::GameStateSplash))
        return s->meState == CGameStateSplash::eSplashAnyKey;
    if (CGameStateMainMenu* m = Current<CGameStateMainMenu>(CGameState::GameStateMainMenu)) {
        switch (m->meMenuCtrlState) {
        case CGameState::eMainMenu_NameInput:
        case CGameState::eMainMenu_NameIcon: x = 360, y = 301; return true;
        case CGameState::eMainMenu_NameColor: x = 162, y = 131; return true;
        case CGameState::eMainMenu_MM:
        case CGameState::eMainMenu_QuickChooseHardEsay: x = 250, y = 83; return true;
        default: return false;
        }
    }
    if (CGameStateMatch* m = Current<CGameStateMatch>(CGameState::GameStateMatch)) {
        if (m->mbShowContrl)
            x = 360, y = 301;
        return m->mbPaintInIDLE;
    }
    return false;
}

void BM_StartToFirstCard(benchmark::State& state) {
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
        // A person's taps come a few frames apart; a tap that a screen does
        // not take yet is simply made again.
        const int kTapEvery = 8;
        while (!FirstCardDealt() && passes < 6000) {
            RunFramePass();
            passes++;
            int x, y;
            if (passes % kTapEvery == 0 && NextTap(x, y))
                Tap(x, y);
        }
        double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        if (!FirstCardDealt()) {
            state.SkipWithError("no card was dealt");
            return;
        }
        state.counters["passes"] = passes;
        state.counters["work_ms"] = seconds * 1000 - (gPacing ? gSleptMs : 0);
    }
}
// The first screen runs once per process, so one start is measured.
BENCHMARK(BM_StartToFirstCard)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
