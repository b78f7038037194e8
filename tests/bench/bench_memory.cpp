// Pool allocation against the heap: a push and pop at either end, a frame's
// worth of blocks freed out of order, and the hit test of the button table.
#include "CGame.h"
#include "CMemoryPool.h"
#include "CTouchScreen.h"
#include "Memory.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

static void BM_PoolPushPop(benchmark::State& state) {
    CMemoryPool pool;
    pool.Open(46080);
    bool top = state.range(1) != 0;
    for (auto _ : state) {
        void* p = pool.Allocate(state.range(0), top);
        benchmark::DoNotOptimize(p);
        pool.Free(p);
    }
}
BENCHMARK(BM_PoolPushPop)->Args({16, 0})->Args({16, 1})->Args({256, 0})->Args({4096, 0});

static void BM_HeapMallocFree(benchmark::State& state) {
    for (auto _ : state) {
        void* p = calloc(state.range(0), 1);
        benchmark::DoNotOptimize(p);
        free(p);
    }
}
BENCHMARK(BM_HeapMallocFree)->Arg(16)->Arg(256)->Arg(4096);

// 64 blocks, every other one freed out of order, then the rest newest first:
// the marks wait and are reclaimed in one walk.
static void BM_PoolOutOfOrder(benchmark::State& state) {
    CMemoryPool pool;
    pool.Open(46080);
    std::vector<void*> blocks(64);
    for (auto _ : state) {
        for (void*& p : blocks)
            p = pool.AllocateBottom(48);
        for (size_t i = 0; i < blocks.size(); i += 2)
            pool.Free(blocks[i]);
        for (size_t i = blocks.size() - 1; i < blocks.size(); i -= 2)
            pool.Free(blocks[i]);
        pool.ResetAll();
    }
    state.SetItemsProcessed(state.iterations() * blocks.size());
}
BENCHMARK(BM_PoolOutOfOrder);

static void BM_OperatorNewLevelPool(benchmark::State& state) {
    initializeMemoryPool();
    for (auto _ : state) {
        void* p = operator new(64, POOL_LEVEL_BOTTOM);
        benchmark::DoNotOptimize(p);
        operator delete(p, 0);
    }
}
BENCHMARK(BM_OperatorNewLevelPool);

static void BM_OperatorDeleteOfHeapPointer(benchmark::State& state) {
    initializeMemoryPool();
    for (auto _ : state) {
        void* p = operator new(64, POOL_DYNAMIC);
        benchmark::DoNotOptimize(p);
        operator delete(p, 0);
    }
}
BENCHMARK(BM_OperatorDeleteOfHeapPointer);

// One hit test of all 512 buttons, half rectangles and half ellipses.
static void BM_TouchHitTest(benchmark::State& state) {
    CGame* game = new (POOL_DYNAMIC) CGame();
    gp_GameApp = game;
    for (int id = 0; id < BN_COUNT; id++)
        game->SetBnRect(id, id % 2 ? CIRCLE_BUTTON : RECT_BUTTON, id % 400, id % 320, 30, 20, id % BN_GROUP_COUNT);
    CTouchScreen* ts = CTouchScreen::GetInstance();
    float x = 1;
    for (auto _ : state) {
        ts->Response(x, 200);
        x = x < 319 ? x + 1 : 1;
    }
    gp_GameApp = nullptr;
    delete game;
}
BENCHMARK(BM_TouchHitTest);

BENCHMARK_MAIN();
