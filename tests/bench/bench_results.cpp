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
#include "support/HeadlessMatch.h"
#include "support/TempDir.h"

namespace {
using S = CGameStateScoreBoard;

// An application object with one profile and a finished quick-play hand won
// by seat 0, and the results state loaded through the application object.
CGameStateScoreBoard* OpenBoard(CGame*& game) {
    static TempDir saves;
    snprintf(g_moudlePath, sizeof(g_moudlePath), "%s", ZAX_APP_DIR);
    snprintf(sav_path, sizeof(sav_path), "%s", saves.Path().c_str());
    GFX_Initialize();
    ResetProfile();
    sProfile& profile = CGameProfile::getInstance()->msProfile;
    sUserProfile& u = profile.msUserData[0];
    snprintf(u.Name, sizeof(u.Name), "Alice");
    u.QuickUserScore = 9000, u.OppQuickIconScore1 = 4000, u.OppQuickIconScore2 = 6000, u.OppQuickIconScore3 = 5000;
    for (sPlayer& p : profile.msMatchSave[0].msPlayer) {
        p.mePlayerType = CPlayer::eNPCPlayer;
        snprintf(p.msName, sizeof(p.msName), "Computer");
    }
    game = StartHeadlessGame();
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

// Frames of the loaded results state once it has settled: `setUp` once,
// then `keep` before each measured frame, to hold the page where it is.
template <class SetUp, class Keep>
void BoardFrames(benchmark::State& state, SetUp setUp, Keep keep) {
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
    setUp(board);
    for (auto _ : state) {
        keep(board);
        Pass(game);
    }
    delete game;
    gp_GameApp = nullptr;
    resetPool(1);
}

void BM_ScoreBoardFrame(benchmark::State& state) {
    BoardFrames(
        state, [](S*) {},
        [](S* board) {
            // Keep the board counting: a long count from the old totals.
            if (board->mbScoreRiseEnd) {
                board->mbScoreRiseEnd = false;
                for (int s = 0; s < S::SEATS; s++)
                    board->miPaintScore[s] = board->miInitScore[s];
            }
        });
}
BENCHMARK(BM_ScoreBoardFrame)->Unit(benchmark::kMicrosecond);

void BM_RewardPageFrame(benchmark::State& state) {
    BoardFrames(
        state,
        [](S* board) {
            board->rewardType[0] = S::eFirstWin;
            board->meScoreState = S::eScoreRewardPaint;
        },
        [](S* board) {
            // Cycle through the whole animation, roll-in to rest.
            if (board->miUnlockAnimCtrl > 60)
                board->miUnlockAnimCtrl = 0;
        });
}
BENCHMARK(BM_RewardPageFrame)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
