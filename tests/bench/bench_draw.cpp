// Time to lay out and draw a full screen of text, and to draw the 108 cards
// of a deck as sprite frames, with the fonts and cards that the content tool
// generates into the application folder, on a headless OpenGL ES 1.1 context.
#include <benchmark/benchmark.h>

#include <GLES/gl.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "ASprite.h"
#include "CResFile.h"
#include "Graphics.h"
#include "TextureManager.h"
#include "fontManager.h"
#include "support/EglTestContext.h"

namespace {

const int kFontSmall = 34;
const int kCardSprites[] = {6, 7, 8, 9}; // one per colour, 15 faces each
const int kDeckSize = 108;

// A paragraph long enough to fill the screen at the small font.
std::string ScreenOfText() {
    const char* sentence = "Play a card of the same colour or number as the top of the pile, "
                           "or a wild card. Draw when you cannot play. Call Zax with one card left! ";
    std::string text;
    while (text.size() < 2000)
        text += sentence;
    return text;
}

// The loaders print a line per file: send them to /dev/null while loading.
int MuteStdout() {
    fflush(stdout);
    const int saved = dup(1);
    const int devNull = open("/dev/null", O_WRONLY);
    dup2(devNull, 1);
    close(devNull);
    return saved;
}

void UnmuteStdout(int saved) {
    fflush(stdout);
    dup2(saved, 1);
    close(saved);
}

bool Prepare(benchmark::State& state, EglTestContext& gl) {
    if (!gl.Ok()) {
        state.SkipWithError("no headless OpenGL ES 1.1 context");
        return false;
    }
    const int saved = MuteStdout();
    snprintf(g_moudlePath, sizeof(g_moudlePath), "%s", ZAX_APP_DIR);
    TextureManager::getInstance()->Init();
    memset(gAutoLoadTex, 1, sizeof(gAutoLoadTex));
    GFX_Initialize();
    const char* const packs[] = {"font.bin", "card.bin"};
    CResFile::LoadPacks_NameInList(packs, 2);
    ASprite::LoadGSprite(kFontSmall, -1, POOL_DYNAMIC);
    for (int id : kCardSprites)
        ASprite::LoadGSprite(id, -1, POOL_DYNAMIC);
    g_LanguageInternalId = 0;
    fontManager::getInstance()->reset();
    UnmuteStdout(saved);
    return true;
}

void Release() {
    const int saved = MuteStdout();
    fontManager::getInstance()->reset();
    ASprite::ReleaseAllAsprite();
    CResFile::UnloadAllPack();
    UnmuteStdout(saved);
}

// Argument 0: lay the page out only (count its lines); 1: lay it out and draw it.
void BM_ScreenOfText(benchmark::State& state) {
    EglTestContext gl;
    if (!Prepare(state, gl))
        return;
    ASprite* font = ASprite::gSprite[kFontSmall];
    const std::string text = ScreenOfText();
    const bool draw = state.range(0) != 0;
    int lines = 0;
    for (auto _ : state) {
        if (draw) {
            glClear(GL_COLOR_BUFFER_BIT);
            font->resetTransform();
            font->DrawPage(text.c_str(), 10, 4, 380, static_cast<int>(0xFFFFFFFF), 0);
            glFinish();
        } else {
            font->GetPageLine(text.c_str(), 380, &lines);
            benchmark::DoNotOptimize(lines);
        }
    }
    font->GetPageLine(text.c_str(), 380, &lines);
    state.counters["lines"] = lines;
    Release();
}
BENCHMARK(BM_ScreenOfText)->ArgName("draw")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_DrawDeckOfCards(benchmark::State& state) {
    EglTestContext gl;
    if (!Prepare(state, gl))
        return;
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT);
        for (int i = 0; i < kDeckSize; ++i) {
            ASprite* cards = ASprite::gSprite[kCardSprites[i % 4]];
            cards->PaintFrame((i / 4) % 15, (i % 18) * 21, (i / 18) * 45, 0, 0, 0);
        }
        glFinish();
    }
    state.counters["cards"] = kDeckSize;
    Release();
}
BENCHMARK(BM_DrawDeckOfCards)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
