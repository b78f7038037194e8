// Sprites and text through the program's own display path on a real X
// window: a card frame out of the generated card pack, and generated text in
// Latin, Japanese and Korean, upright and turned by 90 degrees. Needs an X
// display; tests/program/draw_panel.sh runs it on an Xvfb server of its own
// and keeps a screenshot of the window.
// gtest before the X11 headers, whose macros clash with its names.
#include <gtest/gtest.h>

#include "ASprite.h"
#include "CResFile.h"
#include "CStream.h"
#include "DisplayEmu.h"
#include "Graphics.h"
#include "PDL.h"
#include "TextureManager.h"
#include "fontManager.h"

#include <GLES/gl.h>
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

// Where the window shows logical pixel (x, y): right of the panel's 80-pixel
// strip above the game's viewport, upright, at scale 1.
const int kStripWidth = 80;

struct Box {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1; // inked pixels, inclusive
    int count = 0;
    int Width() const { return count ? x1 - x0 + 1 : 0; }
    int Height() const { return count ? y1 - y0 + 1 : 0; }
};

class PanelWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs an X display: tests/program/draw_panel.sh runs this";
        setenv("SDL_VIDEODRIVER", "x11", 1);
        setenv("ZAX_WINDOW_SCALE", "1", 1);
        // The server may take connections a moment after it is announced.
        int started = -1;
        for (int attempt = 0; attempt < 50 && started != 0; ++attempt) {
            started = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE);
            if (started != 0)
                usleep(100000);
        }
        ASSERT_EQ(0, started) << SDL_GetError() << " on " << getenv("DISPLAY");
        mOpen = true;
        PDL_SetOrientation(PDL_ORIENTATION_270); // landscape, as the program starts
        ASSERT_TRUE(DisplayEmu::GetInstance()->Open("Device Emulator")) << SDL_GetError();
        GFX_Initialize();
        mSavedPath = g_moudlePath;
        snprintf(g_moudlePath, sizeof(g_moudlePath), "%s", ZAX_APP_DIR);
        TextureManager::getInstance()->Init();
        memset(gAutoLoadTex, 1, sizeof(gAutoLoadTex));
        const char* const packs[] = {"font.bin", "font2.bin", "card.bin"};
        CResFile::LoadPacks_NameInList(packs, 3);
        for (int id : kSprites)
            ASprite::LoadGSprite(id, -1, POOL_DYNAMIC);
        mX = XOpenDisplay(nullptr);
        ASSERT_NE(mX, nullptr);
    }

    void TearDown() override {
        if (!mOpen)
            return;
        for (int id : kSprites)
            ASprite::UnloadGSprite(id);
        CResFile::UnloadAllPack();
        ASprite::SetRotType(eStringRot0);
        g_LanguageInternalId = 0;
        fontManager::getInstance()->reset();
        snprintf(g_moudlePath, sizeof(g_moudlePath), "%s", mSavedPath.c_str());
        if (mX)
            XCloseDisplay(mX);
        DisplayEmu::GetInstance()->Close();
        SDL_Quit();
        unsetenv("ZAX_WINDOW_SCALE");
    }

    // The picture: a red card, then upright and turned lines of text.
    static void Paint() {
        glClearColor(0.1f, 0.3f, 0.15f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        // Drawn as the card painter draws it, 42, 62 up and left: centred on (50, 70).
        ASprite::gSprite[8]->PaintFrame(7, 50 - 42, 70 - 62, 0, 0, 0);
        DrawText(0, 35, "D\xC3\xAD" "a Zax\xE2\x84\xA2 \xC2\xA1Ol\xC3\xA9!", 100, 40, eStringRot0);
        DrawText(1, 37, "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", 100, 80, eStringRot0); // 日本語
        DrawText(6, 38, "\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4", 100, 120, eStringRot0); // 한국어
        DrawText(0, 35, "Turned text", 330, 300, eStringRot90);
        DrawText(1, 37, "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", 365, 300, eStringRot90);
    }

    static void DrawText(int lang, int spriteId, const char* text, int x, int y, EStringRotType rot) {
        g_LanguageInternalId = lang;
        ASprite* font = ASprite::gSprite[spriteId];
        ASprite::SetRotType(rot);
        font->resetTransform();
        font->setColor(static_cast<int>(0xFFFFFFFF));
        font->DrawStringDirect(text, x, y, 0, -1);
        ASprite::SetRotType(eStringRot0);
        g_LanguageInternalId = 0;
    }

    Window XWindow() const {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        SDL_GetWMInfo(&info);
        return info.info.x11.window;
    }

    // Near-white pixels (the text) inside a logical rectangle, as the window shows it.
    Box InkIn(XImage* image, int x, int y, int w, int h) const {
        Box b;
        for (int ly = y; ly < y + h; ++ly) {
            for (int lx = x; lx < x + w; ++lx) {
                const unsigned long p = XGetPixel(image, kStripWidth + lx, ly);
                const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, bl = p & 0xFF;
                if (r < 200 || g < 200 || bl < 200)
                    continue;
                b.x0 = std::min(b.x0, lx);
                b.y0 = std::min(b.y0, ly);
                b.x1 = std::max(b.x1, lx);
                b.y1 = std::max(b.y1, ly);
                ++b.count;
            }
        }
        return b;
    }

    static bool IsRed(unsigned long p) {
        const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        return r > 180 && g < 100 && b < 100;
    }

    static constexpr int kSprites[] = {8, 35, 37, 38};
    bool mOpen = false;
    Display* mX = nullptr;
    std::string mSavedPath;
};

constexpr int PanelWindowTest::kSprites[];

TEST_F(PanelWindowTest, CardAndTextUprightAndTurned) {
    XImage* image = nullptr;
    // A freshly mapped window may miss the first frames, for longer on a
    // loaded machine: a minute at most.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < giveUp) {
        Paint();
        ASSERT_TRUE(DisplayEmu::GetInstance()->Present());
        XSync(mX, False);
        if (image)
            XDestroyImage(image);
        image = XGetImage(mX, XWindow(), 0, 0, 480, 320, AllPlanes, ZPixmap);
        ASSERT_NE(image, nullptr);
        if (IsRed(XGetPixel(image, kStripWidth + 26, 70)))
            break;
        usleep(20000);
    }
    if (const char* shot = getenv("ZAX_PANEL_SHOT")) {
        const std::string command = "import -window " + std::to_string(XWindow()) + " '" + shot + "'";
        EXPECT_EQ(system(command.c_str()), 0) << command;
    }
    // The card's red face reaches 24 pixels left of its centre; the white
    // disc with the value lies across its middle.
    EXPECT_TRUE(IsRed(XGetPixel(image, kStripWidth + 26, 70))) << "no red card left of (50, 70)";
    EXPECT_FALSE(IsRed(XGetPixel(image, kStripWidth + 35, 70))) << "no disc in the card's middle";
    EXPECT_FALSE(IsRed(XGetPixel(image, kStripWidth + 26, 150))) << "the card is too long";

    // Upright lines run along x; the turned ones run up the screen.
    const Box latin = InkIn(image, 95, 35, 220, 30);
    const Box japanese = InkIn(image, 95, 75, 220, 35);
    const Box korean = InkIn(image, 95, 115, 220, 35);
    const Box turned = InkIn(image, 315, 150, 30, 160);
    const Box turnedJapanese = InkIn(image, 350, 200, 40, 110);
    EXPECT_GT(latin.Width(), 3 * latin.Height());
    EXPECT_GT(japanese.Width(), 2 * japanese.Height());
    EXPECT_GT(korean.Width(), 2 * korean.Height());
    EXPECT_GT(turned.Height(), 3 * turned.Width());
    EXPECT_GT(turnedJapanese.Height(), 2 * turnedJapanese.Width());
    // A turned line starts at its drawing position and runs upwards from it.
    EXPECT_LE(turned.y1, 300);
    EXPECT_GE(turned.y1, 290);
    EXPECT_GE(latin.x0, 100);
    EXPECT_LE(latin.x0, 104);

    XDestroyImage(image);
}

} // namespace
