// The generated data drawn by the game's own loaders and painter in a real
// (headless) GL context: a card face, a background and a line of text show
// the colours they were made with, where they were drawn; the pictures that
// must fit a place stay inside it.
#include <gtest/gtest.h>

#include <cstring>

#include "ASprite.h"
#include "CResFile.h"
#include "ContentTestData.h"
#include "support/EglTestContext.h"
#include "Graphics.h"
#include "TextureManager.h"

namespace {

const char* const kPacks[] = {"splash.bin", "font.bin", "RANDBG0.bin", "interface_EN.bin",
                              "ZAXBG.bin", "ZAXBG1.bin", "Menu.bin"};
// The title, the menu font, a background, the skipped banner, the chooser's
// tiles, the first table and the orientation page's pictures.
const int kSprites[] = {95, 36, 74, 21, 108, 109, 63};

class DrawnData : public EglTest {
protected:
    void SetUp() override {
        EglTest::SetUp();
        if (IsSkipped()) return;
        saved = g_moudlePath;
        strcpy(g_moudlePath, ZAX_APP_DIR);
        loaded = true;
        GFX_Initialize();
        TextureManager::getInstance()->Init();
        memset(gAutoLoadTex, 1, sizeof gAutoLoadTex);
        testing::internal::CaptureStdout();
        for (const char* pack : kPacks) ASSERT_GE(CResFile::LoadPack(pack, true), 0);
        for (int id : kSprites) ASprite::LoadGSprite(id, -1, POOL_DYNAMIC);
        testing::internal::GetCapturedStdout();
        Gl().Clear(0xFF000000);
    }
    void TearDown() override {
        if (loaded) {
            testing::internal::CaptureStdout();
            for (int id : kSprites) ASprite::UnloadGSprite(id);
            CResFile::UnloadAllPack();
            testing::internal::GetCapturedStdout();
            strcpy(g_moudlePath, saved.c_str());
        }
        EglTest::TearDown();
    }
    static bool Near(uint32_t argb, uint32_t want, int tol = 24) {
        for (int s = 0; s < 24; s += 8)
            if (std::abs(int((argb >> s) & 0xFF) - int((want >> s) & 0xFF)) > tol) return false;
        return true;
    }
    std::string saved;
    bool loaded = false;
};

TEST_F(DrawnData, CardFaceShowsItsColourAroundTheCentre) {
    ASprite* title = ASprite::gSprite[95];
    ASSERT_NE(title, nullptr);
    title->PaintFrame(6, 200, 160, 0, 0, 0); // the red 7 of the title's fan, 64 x 96, centred
    EXPECT_TRUE(Near(Gl().ReadLogicalPixel(172, 160), 0xFFD8322A)) << std::hex << Gl().ReadLogicalPixel(172, 160);
    EXPECT_TRUE(Near(Gl().ReadLogicalPixel(200, 200), 0xFFD8322A)) << std::hex << Gl().ReadLogicalPixel(200, 200);
    EXPECT_TRUE(Near(Gl().ReadLogicalPixel(160, 160), 0xFF000000)); // left of the card
    EXPECT_TRUE(Near(Gl().ReadLogicalPixel(240, 160), 0xFF000000)); // right of it
}

TEST_F(DrawnData, BackgroundFillsTheScreen) {
    ASprite::gSprite[74]->PaintFrame(0, 0, 0, 0, 0, 0);
    for (int x : {1, 200, 398})
        for (int y : {1, 318}) EXPECT_FALSE(Near(Gl().ReadLogicalPixel(x, y), 0xFF000000, 4)) << x << "," << y;
}

TEST_F(DrawnData, MenuFontDrawsWhiteLettersOnlyWhereTheTextIs) {
    ASprite* font = ASprite::gSprite[36];
    ASSERT_NE(font, nullptr);
    font->resetTransform();
    font->setColor(-1);
    font->DrawStringDirect("Play", 100, 100, 0, -1);
    int lit = 0;
    for (int y = 90; y < 140; ++y)
        for (int x = 90; x < 200; ++x) {
            uint32_t p = Gl().ReadLogicalPixel(x, y);
            if (Near(p, 0xFFFFFFFF, 40)) {
                ++lit;
                EXPECT_GE(x, 100);
                EXPECT_GE(y, 100);
                EXPECT_LT(y, 100 + font->GetFrameHeight(0));
            }
        }
    EXPECT_GT(lit, 40);
}

// Beside a side seat (the west one at x 72, 10 further right in English)
// the banner stays on the screen, also at its beat's largest, 1.3 times,
// when the painter pushes it outward by the growth.
TEST_F(DrawnData, SkippedBannerStaysOnTheScreenBesideASideSeat) {
    ASprite* banner = ASprite::gSprite[21];
    ASSERT_NE(banner, nullptr);
    static const uint32_t kIconColours[4] = {0xFFB8322A, 0xFFC8A020, 0xFF2E8E3E, 0xFF1E5AC8};
    for (int colour = 0; colour < 4; ++colour) {
        Gl().Clear(0xFF000000);
        banner->PaintFrame(colour, 82, 154, 0, 0, 0);
        EXPECT_TRUE(Near(Gl().ReadLogicalPixel(0, 154), 0xFF000000)) << colour;
        EXPECT_TRUE(Near(Gl().ReadLogicalPixel(400 - 82, 154), 0xFF000000)) << colour;
        EXPECT_TRUE(Near(Gl().ReadLogicalPixel(82 - 50, 154), kIconColours[colour], 40))
            << colour << " " << std::hex << Gl().ReadLogicalPixel(82 - 50, 154);
        int w = banner->GetFrameWidth(colour);
        EXPECT_GE(82 + 0.3 * w - 1.3 * w / 2, 0) << colour;
        EXPECT_LE(400 - 82 - 0.3 * w + 1.3 * w / 2, 400) << colour;
    }
}

// A chooser's tile is its table shrunk: the cloth in a corner of the tile is
// the table's cloth in that corner, and the discard pile's red card lies
// right of the middle.
TEST_F(DrawnData, ChooserTileShowsItsTable) {
    ASprite::gSprite[109]->PaintFrame(0, 0, 0, 0, 0, 0);
    uint32_t cloth = Gl().ReadLogicalPixel(390, 300);
    Gl().Clear(0xFF000000);
    ASprite::gSprite[108]->PaintFrame(0, 200, 160, 0, 0, 0); // 160 x 120, centred
    EXPECT_TRUE(Near(Gl().ReadLogicalPixel(200 + 78, 160 + 56), cloth, 16))
        << std::hex << Gl().ReadLogicalPixel(278, 216) << " " << cloth;
    EXPECT_TRUE(Near(Gl().ReadLogicalPixel(214, 147), 0xFFD8322A, 40)) << std::hex << Gl().ReadLogicalPixel(214, 147);
    EXPECT_TRUE(Near(Gl().ReadLogicalPixel(200 + 82, 160), 0xFF000000)); // right of the tile
}

// The orientation page's pictures lie over their touch buttons (22, 68 and
// 216, 68, each 170 x 130), with the phone in the middle.
TEST_F(DrawnData, OrientationPicturesLieOverTheirButtons) {
    for (int k = 0; k < 2; ++k) {
        Gl().Clear(0xFF000000);
        ASprite::gSprite[63]->PaintFrame(163 + k, 0, 0, 0, 0, 0);
        int left = k == 0 ? 22 : 216;
        EXPECT_FALSE(Near(Gl().ReadLogicalPixel(left + 85, 68 + 65), 0xFF000000, 8)) << k;
        for (int x : {left - 4, left + 174}) EXPECT_TRUE(Near(Gl().ReadLogicalPixel(x, 133), 0xFF000000)) << k;
        EXPECT_TRUE(Near(Gl().ReadLogicalPixel(left + 85, 68 + 134), 0xFF000000)) << k;
    }
}

} // namespace
