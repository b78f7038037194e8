// Painting one whole frame of the match table mid-hand (background, ring,
// draw pile, plates, discard pile, four hands of seven, icons, names, timer,
// a banner and a landing animation): into a real headless GL context from
// the generated data, and through the recording canvas alone (the painters'
// own cost without GL).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "CCard.h"
#include "CCardList.h"
#include "CGame.h"
#include "CGameStateMatch.h"
#include "CMatchCanvas.h"
#include "Graphics.h"
#include "Memory.h"
#include "support/EglTestContext.h"
#include "support/MatchPaintScene.h"

namespace {

class NullRecorder : public CMatchCanvas::Recorder {
public:
    void OnOp(const CMatchCanvas::tOp&) override { ++ops; }
    long ops = 0;
};

// A busy frame: the banner up, the timer running and a skip landing; both
// restart whenever they end so every frame draws them.
void KeepBusy(CGameStateMatch* match) {
    if (!CGameStateMatch::mbLogPaint || CGameStateMatch::miLogTimeCtrl < 5) {
        match->ActiveLog(CGameStateMatch::eLogSkip, eNorth, 0);
        CGameStateMatch::miLogTimeCtrl = 30;  // past its first frame: no diagnostic line
    }
    CCard* top = match->mpCardManager->mpDiscardPile->GetRightHead()->data;
    if (top->mbPaintAnimOver || top->miType != CCard::eTypeSkip) {
        top->SetCardType(CCard::eTypeSkip, 2);
        top->mbPaintAnimOver = false;
        CGameStateMatch::miCardAnimCtrl = 0;
    }
    match->miPlayCardTimer = 7;
}

void PaintFrames(benchmark::State& state, bool realGl) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    EglTestContext gl;
    if (!gl.Ok()) {
        state.SkipWithError("no headless GL context");
        return;
    }
    GFX_Initialize();
    CGame* game = new (POOL_DYNAMIC) CGame();
    gp_GameApp = game;
    game->meGameMode = CGame::eQuickPlay;
    {
        MatchPaintScene scene(game);
        if (!scene.Ready()) {
            state.SkipWithError("table sprites missing");
        } else {
            NullRecorder recorder;
            CMatchCanvas::SetRecorder(realGl ? nullptr : &recorder, false);
            CGameStateMatch* match = scene.Match();
            for (auto _ : state) {
                KeepBusy(match);
                match->updateAnimCtrl();
                match->Paint();
                ++match->miFrameCounter;
            }
            if (realGl)
                gl.ReadPixel(0, 0);  // let the GL queue drain before the figures are taken
            CMatchCanvas::SetRecorder(nullptr, true);
            state.counters["ops/frame"] = realGl ? 0 : static_cast<double>(recorder.ops) / state.iterations();
        }
    }
    gp_GameApp = nullptr;
    delete game;
}

}  // namespace

static void BM_PaintTableFrame(benchmark::State& state) { PaintFrames(state, true); }
BENCHMARK(BM_PaintTableFrame)->Unit(benchmark::kMicrosecond);

static void BM_PaintTableFrameRecorded(benchmark::State& state) { PaintFrames(state, false); }
BENCHMARK(BM_PaintTableFrameRecorded)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
