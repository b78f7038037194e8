// A computer seat's turn decision on a dealt four-seat table: lighting the
// seat's hand and choosing its card, for each computer level, with every
// house rule on. The pile changes each decision so the lit cards vary.
#include "CCard.h"
#include "CCardList.h"
#include "CCardManager.h"
#include "CGame.h"
#include "CGameStateMatch.h"
#include "CPlayer.h"
#include "CRandom.h"

#include <benchmark/benchmark.h>

static void BM_ComputerTurnDecision(benchmark::State& state) {
    g_bCardLogOn = false;
    CRandom::GetInstance()->Seed(11);
    CGame game;
    gp_GameApp = &game;
    for (bool& r : game.roomRules)
        r = true;
    CCard::init_CardCoordConst();
    CGameStateMatch match(&game, CGameState::GameStateMatch);
    match.CreateTable(POOL_DYNAMIC);
    match.mpCardManager->Initialize();
    for (int seat = 0; seat < eLocationCount; ++seat)
        for (int i = 0; i < 8; ++i)
            match.mpCardManager->DealCards(match.mpCardManager->mpPlayerCards[seat], nullptr, nullptr, -1, -1);
    CPlayer* p = match.mpPlayerList[eWest];
    p->ResetInit();
    p->mpCardList->EndListMotion();
    p->meAI = static_cast<CGameState::EMatchDifficulty>(state.range(0));
    match.meCrtTurn = eWest;
    int turn = 0;
    for (auto _ : state) {
        int type = turn % 13, color = turn % 4 + 1;
        ++turn;
        p->SetTurn(true, 0);
        p->UpdateBright(type, color, color);
        benchmark::DoNotOptimize(p->GetBestChoose(color, type, &match));
    }
    gp_GameApp = nullptr;
}
BENCHMARK(BM_ComputerTurnDecision)->Arg(1)->Arg(2)->Arg(3);
BENCHMARK_MAIN();
