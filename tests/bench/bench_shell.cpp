// The application object's frame: one pass of update, state change and paint
// with a ready state, a state change with the pool reset, and the per-frame
// touch-button step with a group settling.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "AppPath.h"
#include "CGame.h"
#include "CGameProfile.h"
#include "CMenu.h"
#include "Graphics.h"
#include "Memory.h"
#include "support/EglTestContext.h"
#include "support/HeadlessMatch.h"

namespace {
// The data path is written before StartHeadlessGame runs. The caller owns the returned game and
// deletes it.
CGame* MakeGame() {
    // The generated data, wherever the benchmark is started from.
    snprintf(g_moudlePath, sizeof(g_moudlePath), "%s", ZAX_APP_DIR);
    CGameProfile* profile = CGameProfile::getInstance();
    profile->miCallLoadSettingCount = profile->miCallLoadMatchCount = 1;
    return StartHeadlessGame();
}

// One frame in fixed order: a state asked for during the update is switched to before the paint.
void Pass(CGame* game) {
    game->Update(0);
    game->ExecuteChangeGameState();
    game->Paint();
}
}  // namespace

static void BM_FramePass(benchmark::State& state) {
    // Declared first, so the context is there for GFX_Initialize and outlives the game deleted
    // below.
    EglTestContext gl;
    GFX_Initialize();
    CGame* game = MakeGame();
    // Five untimed passes keep the first frames' one-time work out of the figure.
    for (int i = 0; i < 5; i++)
        Pass(game);
    for (auto _ : state)
        Pass(game);
    delete game;
}
BENCHMARK(BM_FramePass);

static void BM_StateChange(benchmark::State& state) {
    CGame* game = MakeGame();
    game->Update(0);
    game->ExecuteChangeGameState();
    CGameState::EState next = CGameState::GameStateMainMenu;
    for (auto _ : state) {
        game->SetGameState(next);
        game->ExecuteChangeGameState();
        // Alternates main menu, score board, main menu, so each iteration asks for a different
        // state than the one before; the figure averages both directions.
        next = next == CGameState::GameStateMainMenu ? CGameState::GameStateScoreBoard : CGameState::GameStateMainMenu;
    }
    delete game;
}
BENCHMARK(BM_StateChange);

static void BM_TouchStepWithSettling(benchmark::State& state) {
    CGame* game = MakeGame();
    for (auto _ : state) {
        // Set again in each iteration, since the steps below use the offset up; otherwise later
        // iterations would time a group already at rest.
        gBnGroupOffY[1] = 25;
        game->mbNotMove = true;
        // One iteration is four steps, so the reported time covers four calls.
        for (int i = 0; i < 4; i++)
            game->updateTouch();
    }
    delete game;
}
BENCHMARK(BM_TouchStepWithSettling);

static void BM_MenuUpdate(benchmark::State& state) {
    CGame* game = MakeGame();
    static const char* items[6] = {"a", "b", "c", "d", "e", "f"};
    CMenu menu(CGame::moKeypad, fontManager::fontMenu, nullptr, POOL_DYNAMIC);
    menu.Initialize(6, items, false);
    for (auto _ : state) {
        // Moves the selection before each update, wrapping from 5 to 0 to stay within the six
        // items.
        menu.miCurrentSelect = (menu.miCurrentSelect + 1) % 6;
        menu.Update();
    }
    delete game;
}
BENCHMARK(BM_MenuUpdate);

BENCHMARK_MAIN();
