// The table model's per-hand and per-frame work: building and releasing a
// deck (every card leaves the registry), dealing and playing through many
// refills, and lighting and laying out a ten-card south hand after a change.
#include "CCard.h"
#include "CCardList.h"
#include "CCardManager.h"
#include "CGameStateMatch.h"
#include "CPlayer.h"
#include "CRandom.h"

#include <benchmark/benchmark.h>

static void BM_DeckBuildAndRelease(benchmark::State& state) {
    g_bCardLogOn = false;
    for (auto _ : state) {
        CCardManager m(POOL_DYNAMIC);
        m.Initialize();
        benchmark::DoNotOptimize(m.mpDrawPile->GetLength());
    }
}
BENCHMARK(BM_DeckBuildAndRelease);

// Deals until the pile has been refilled many times: each deal a random
// position, each played card straight to the discard pile.
static void BM_DealAndPlayThroughRefills(benchmark::State& state) {
    g_bCardLogOn = false;
    CRandom::GetInstance()->Seed(5);
    CCardManager m(POOL_DYNAMIC);
    m.Initialize();
    m.DealCardFirst(m.mpDiscardPile, nullptr, nullptr);
    for (auto _ : state) {
        int seat = 0;
        for (int i = 0; i < 200; ++i, seat = (seat + 1) % 4) {
            m.DealCards(m.mpPlayerCards[seat], nullptr, nullptr, -1, -1);
            CCardList* hand = m.mpPlayerCards[seat];
            CCardList::MoveBetweenTwoList(hand, i % hand->GetLength(), m.mpDiscardPile, m.mpDiscardPile->GetLength());
        }
    }
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_DealAndPlayThroughRefills);

static void BM_LightAndLayOutSouthHand(benchmark::State& state) {
    g_bCardLogOn = false;
    CCard::init_CardCoordConst();
    CCardManager m(POOL_DYNAMIC);
    m.Initialize();
    for (int i = 0; i < 10; ++i)
        m.DealCards(m.mpPlayerCards[eSouth], nullptr, nullptr, -1, -1);
    CPlayer* p = CPlayerFactory::CreateSouthHumanPlayer(&m, "p", m.mpPlayerCards[eSouth], POOL_DYNAMIC);
    p->SetTurn(true, 0);
    int color = 1;
    for (auto _ : state) {
        color = color % 4 + 1;  // a different pile each frame changes the lit cards
        p->UpdateBright(5, color, color);
        p->UpdatePlayerCardsCoord();
        p->mpCardList->EndListMotion();  // the cards arrive before the next change
    }
    delete p;
}
BENCHMARK(BM_LightAndLayOutSouthHand);

BENCHMARK_MAIN();
