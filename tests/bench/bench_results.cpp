// The results state's frame on its score board: input, update and paint of
// the counting board with its rows, icons, names and scores drawn through the
// real renderer from the generated data (headless GL), and of a reward page
// with its banner animation.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "AppPath.h"
#include "CGame.h"
#include "CGameProfile.h"
#include "CGameStateScoreBoard.h"
#include "CPlayer.h"
#include "FrameLoop.h"
#include "Graphics.h"
#include "Memory.h"
#include "cString.h"
#include "support/EglTestContext.h"
#include "support/TempDir.h"

namespace {
using S = CGameStateScoreBoard;

// An application object with one profile and a finished quick-play hand won
// by seat 0, and the results state loaded through the application object.
CGameStateScoreBoard* OpenBoard(CGame*& game) {
    static bool pools = false;
    if (!pools) {
        initializeMemoryPool();
        pools = true;
    }
    static TempDir saves;
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    snprintf(g_moudlePath, sizeof(g_moudlePath), "%s", ZAX_APP_DIR);
    snprintf(sav_path, sizeof(sav_path), "%s", saves.Path().c_str());
    GFX_Initialize();
    CGameProfile* profile = CGameProfile::getInstance();
    profile->msProfile = sProfile();
    profile->miCallLoadSettingCount = profile->miCallLoadMatchCount = 1;
    profile->msProfile.miUserCount = 1;
    sUserProfile& u = profile->msProfile.msUserData[0];
    snprintf(u.Name, sizeof(u.Name), "Alice");
    u.QuickUserScore = 9000, u.OppQuickIconScore1 = 4000, u.OppQuickIconScore2 = 6000, u.OppQuickIconScore3 = 5000;
    for (sPlayer& p : profile->msProfile.msMatchSave[0].msPlayer) {
        p.mePlayerType = CPlayer::eNPCPlayer;
        snprintf(p.msName, sizeof(p.msName), "Computer");
    }
    game = new (POOL_DYNAMIC) CGame();
    gp_GameApp = game;
    game->Initialize();
    game->GetLanguageName();
    game->SetMenuTextPack(new cString(langTextFilename[0]));
    game->meGameMode = CGame::eQuickPlay;
    game->miLastWinner = 0;
    game->miLastScore[0] = 8999;
    game->SetGameState(CGameState::GameStateScoreBoard);
    game->ExecuteChangeGameState();
    for (int i = 0; i < 300 && !game->GetCtrGameStatePointer()->mbIsInit; i++) {
        game->Update(0);
        game->Paint();
    }
    return static_cast<CGameStateScoreBoard*>(game->GetCtrGameStatePointer());
}

void Pass(CGame* game) {
    game->Update(0);
    game->Paint();
}

void BM_ScoreBoardFrame(benchmark::State& state) {
    EglTestContext gl;
    if (!gl.Ok()) {
        state.SkipWithError("no EGL");
        return;
    }
    CGame* game = nullptr;
    CGameStateScoreBoard* board = OpenBoard(game);
    if (!board || !board->mbIsInit) {
        state.SkipWithError("the results state did not load");
        return;
    }
    Pass(game);
    Pass(game);
    for (auto _ : state) {
        // Keep the board counting: a long count from the old totals.
        if (board->mbScoreRiseEnd) {
            board->mbScoreRiseEnd = false;
            for (int s = 0; s < S::SEATS; s++)
                board->miPaintScore[s] = board->miInitScore[s];
        }
        Pass(game);
    }
    delete game;
    gp_GameApp = nullptr;
    resetPool(1);
}
BENCHMARK(BM_ScoreBoardFrame)->Unit(benchmark::kMicrosecond);

void BM_RewardPageFrame(benchmark::State& state) {
    EglTestContext gl;
    if (!gl.Ok()) {
        state.SkipWithError("no EGL");
        return;
    }
    CGame* game = nullptr;
    CGameStateScoreBoard* board = OpenBoard(game);
    if (!board || !board->mbIsInit) {
        state.SkipWithError("the results state did not load");
        return;
    }
    Pass(game);
    Pass(game);
    board->rewardType[0] = S::eFirstWin;
    board->meScoreState = S::eScoreRewardPaint;
    for (auto _ : state) {
        // Cycle through the whole animation, roll-in to rest.
        if (board->miUnlockAnimCtrl > 60)
            board->miUnlockAnimCtrl = 0;
        Pass(game);
    }
    delete game;
    gp_GameApp = nullptr;
    resetPool(1);
}
BENCHMARK(BM_RewardPageFrame)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
