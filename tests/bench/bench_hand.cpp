// CPU time of one whole headless hand, from the deal to the winner: the rules
// server and client 0 over the loopback socket, three computer seats, seat 0
// played by touches through the match state, which is updated and painted
// every frame, into a recorder that keeps the painting from GL, or into a
// real headless GL context with the table's resources. The counters give the
// frames of a hand and the CPU time per frame.
#include <benchmark/benchmark.h>

#include "support/EglTestContext.h"
#include "support/HeadlessHand.h"

namespace {

const int kFrameLimit = 30000;
const tHandRules kAllRules = {true, true, true, true, true};

void PlayHands(benchmark::State& state, HeadlessHand::EPaint paint) {
    unsigned seed = 1;
    long frames = 0, hands = 0;
    for (auto _ : state) {
        state.PauseTiming();
        HeadlessHand* hand = new HeadlessHand(kAllRules, 7919u * seed++, paint);
        state.ResumeTiming();
        if (!hand->Problem().empty()) {
            state.SkipWithError(hand->Problem().c_str());
            delete hand;
            return;
        }
        int n = hand->PlayOut(kFrameLimit);
        frames += n > 0 ? n : kFrameLimit;
        hands++;
        state.PauseTiming();
        delete hand;
        state.ResumeTiming();
    }
    state.counters["frames_per_hand"] = benchmark::Counter(hands ? (double)frames / hands : 0);
    state.counters["per_frame"] =
        benchmark::Counter((double)frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_HandRecordedPaint(benchmark::State& state) { PlayHands(state, HeadlessHand::ePaintRecorded); }
BENCHMARK(BM_HandRecordedPaint)->Unit(benchmark::kMillisecond)->Iterations(8);

void BM_HandRealPaint(benchmark::State& state) {
    EglTestContext gl;
    if (!gl.Ok()) {
        state.SkipWithError(gl.Error().c_str());
        return;
    }
    PlayHands(state, HeadlessHand::ePaintReal);
}
BENCHMARK(BM_HandRealPaint)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
