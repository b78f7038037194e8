// Time to load the start-up data set the way the splash does: its packs, the
// menu text pack, and its sprites with their textures (uploaded to a headless
// OpenGL ES 1.1 context), from the data the content tool generates into the
// application folder. Also the sprite refresh the splash runs on that set.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "ASprite.h"
#include "CResFile.h"
#include "TextureManager.h"
#include "cString.h"
#include "support/EglTestContext.h"

namespace {

const char* const kStartupPacks[] = {
    "font.bin", "font2.bin", "CopyRight_EN.bin", "Menu.bin", "Loading.bin", "splash.bin", "RANDBG0.bin",
    "text_menu_en.bin", "MatchMenu.bin", "title_EN.bin", "RANDCOLOR0.bin", "MainMenu.bin", "IGMMenu.bin",
    "iconlib.bin", "MenuInterface.bin", "RewardCups.bin", "RewardGrids.bin", "Score.bin", "interface_EN.bin",
    "OutInterface_EN.bin",
};
const int kStartupSprites[] = {
    30, 95, 32, 33, 34, 36, 35, 37, 39, 40, 74, 47, 96, 58, 60, 67, 64, 65, 66, 69, 68, 41,
    49, 46, 86, 88, 89, 90, 91, 4,  51, 43, 87, 52, 72, 73, 45, 94, 70, 71, 80,
};

// The loaders print a line per file; keep them out of the figures.
class QuietStdout {
public:
    QuietStdout() {
        fflush(stdout);
        mSaved = dup(1);
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        close(null);
    }
    ~QuietStdout() {
        fflush(stdout);
        dup2(mSaved, 1);
        close(mSaved);
    }

private:
    int mSaved;
};

void LoadStartupSet(cString** texts) {
    CResFile::LoadPacks_NameInList(kStartupPacks, int(sizeof(kStartupPacks) / sizeof(kStartupPacks[0])));
    *texts = new cString("text_menu_en.bin");
    for (int id : kStartupSprites)
        ASprite::LoadGSprite(id, -1, POOL_DYNAMIC);
}

void ReleaseStartupSet(cString* texts) {
    delete texts;
    ASprite::ReleaseAllAsprite();
    CResFile::UnloadAllPack();
}

bool Prepare(benchmark::State& state, EglTestContext& gl) {
    if (!gl.Ok()) {
        state.SkipWithError("no headless OpenGL ES 1.1 context");
        return false;
    }
    snprintf(g_moudlePath, sizeof(g_moudlePath), "%s", ZAX_APP_DIR);
    TextureManager::getInstance()->Init();
    memset(gAutoLoadTex, 1, sizeof(gAutoLoadTex));
    return true;
}

void BM_LoadStartupData(benchmark::State& state) {
    EglTestContext gl;
    if (!Prepare(state, gl))
        return;
    QuietStdout quiet;
    for (auto _ : state) {
        cString* texts = nullptr;
        LoadStartupSet(&texts);
        state.PauseTiming();
        ReleaseStartupSet(texts);
        state.ResumeTiming();
    }
    // What one load brings in, so the figure is known to cover the whole set.
    cString* texts = nullptr;
    LoadStartupSet(&texts);
    int sprites = 0, textures = 0, packs = 0;
    for (ASprite* s : ASprite::gSprite)
        sprites += s && s->_nFrames > 0;
    for (int i = 0; i < kImageCount; i++)
        textures += TextureManager::getInstance()->GetTex(i)->name != kNoTexture;
    for (int i = 0; i < CResFile::kPackCount; i++)
        packs += CResFile::Slot(i).GetRecordNumber() > 0;
    state.counters["packs"] = packs;
    state.counters["sprites"] = sprites;
    state.counters["textures"] = textures;
    state.counters["texts"] = texts->GetCount();
    ReleaseStartupSet(texts);
}
BENCHMARK(BM_LoadStartupData)->Unit(benchmark::kMillisecond);

void BM_RefreshStartupSprites(benchmark::State& state) {
    EglTestContext gl;
    if (!Prepare(state, gl))
        return;
    QuietStdout quiet;
    cString* texts = nullptr;
    LoadStartupSet(&texts);
    for (auto _ : state)
        ASprite::RefreshGSprite();
    ReleaseStartupSet(texts);
}
BENCHMARK(BM_RefreshStartupSprites)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
