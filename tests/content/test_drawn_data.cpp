// The generated data drawn by the game's own loaders and painter in a real
// (headless) GL context: a card face, a background and a line of text show
// the colours they were made with, where they were drawn.
#include <gtest/gtest.h>

#include <cstring>

#include "ASprite.h"
#include "CResFile.h"
#include "ContentTestData.h"
#include "support/EglTestContext.h"
#include "Graphics.h"
#include "TextureManager.h"

namespace {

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
        for (const char* pack : {"splash.bin", "font.bin", "RANDBG0.bin"}) ASSERT_GE(CResFile::LoadPack(pack, true), 0);
        for (int id : {95, 36, 74}) ASprite::LoadGSprite(id, -1, POOL_DYNAMIC);
        testing::internal::GetCapturedStdout();
        Gl().Clear(0xFF000000);
    }
    void TearDown() override {
        if (loaded) {
            testing::internal::CaptureStdout();
            for (int id : {95, 36, 74}) ASprite::UnloadGSprite(id);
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

} // namespace
