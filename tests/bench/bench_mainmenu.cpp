// The main menu's frame (update and paint) on the title and on name entry,
// and the set-up of its 22 menus that each visit pays once.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "AppPath.h"
#include "CGame.h"
#include "CGameProfile.h"
#include "CGameStateMainMenu.h"
#include "Graphics.h"
#include "Memory.h"
#include "support/EglTestContext.h"
#include "support/HeadlessMatch.h"

namespace {
CGame* MakeGame() {
    snprintf(g_moudlePath, sizeof(g_moudlePath), "%s", ZAX_APP_DIR);
    ResetProfile();
    sUserProfile& u = CGameProfile::getInstance()->msProfile.msUserData[0];
    u.ResetUserProfile();
    snprintf(u.Name, sizeof(u.Name), "%s", "Bench");
    CGame* game = StartHeadlessGame();
    g_LanguageInternalId = 0;
    game->GetLanguageName();
    return game;
}

void Pass(CGame* game) {
    game->Update(0);
    game->ExecuteChangeGameState();
    game->Paint();
}

// The game with the main menu ready at sub-state `sub`, or null.
CGame* MenuAt(int sub) {
    CGame* game = MakeGame();
    Pass(game);
    game->SetGameState(CGameState::GameStateMainMenu);
    game->GetCtrGameStatePointer()->SetInitState(sub);
    game->ExecuteChangeGameState();
    for (int i = 0; i < 300; i++) {
        CGameState* s = game->GetCtrGameStatePointer();
        if (s && s->mbIsInit && !game->mbDrawLoading && game->GetCrtGameState() == CGameState::GameStateMainMenu)
            return game;
        Pass(game);
    }
    delete game;
    return nullptr;
}

void MenuFrames(benchmark::State& state, int sub) {
    EglTestContext gl;
    GFX_Initialize();
    CGame* game = MenuAt(sub);
    if (!game) {
        state.SkipWithError("the main menu did not get ready");
        return;
    }
    for (auto _ : state)
        Pass(game);
    delete game;
}
}  // namespace

static void BM_TitleFrame(benchmark::State& state) { MenuFrames(state, CGameState::eMainMenu_MM); }
BENCHMARK(BM_TitleFrame);

static void BM_NameEntryFrame(benchmark::State& state) { MenuFrames(state, CGameState::eMainMenu_NameInput); }
BENCHMARK(BM_NameEntryFrame);

// Construction and Initialize of the state: its 22 menus with their labels,
// taken from the level pool, which the next state change empties.
static void BM_MenuSetUp(benchmark::State& state) {
    CGame* game = MakeGame();
    for (auto _ : state) {
        CGameStateMainMenu* menu = new (POOL_LEVEL_TOP) CGameStateMainMenu(game, CGameState::GameStateMainMenu);
        menu->Initialize();
        delete menu;
        resetPool(1);
    }
    delete game;
}
BENCHMARK(BM_MenuSetUp);
BENCHMARK_MAIN();
