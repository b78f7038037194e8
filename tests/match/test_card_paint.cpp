// Cards painted from the generated card sprites into a headless GL context.
#include "ASprite.h"
#include "CCard.h"
#include "CCardList.h"
#include "CResFile.h"
#include "Graphics.h"
#include "TextureManager.h"
#include "support/EglTestContext.h"

#include <gtest/gtest.h>

#include <GLES/gl.h>

#include <cstring>
#include <string>

namespace {

// One unit in 16.16 fixed point, used for pixels, degrees and scales alike: 200 pixels is 200 *
// 65536 = 13107200.
const int FX = 0x10000;
// Opaque black. Painted() takes a pixel of exactly this colour as untouched, so pure black parts
// of a card are not counted.
const uint32_t CLEAR = 0xFF000000;

// Starts inside out, so the first painted pixel sets all four edges. With count 0 a raw width
// would be -1 - 400 + 1 = -400, hence the guard in Width() and Height().
struct Box {
    int minX = 400, minY = 320, maxX = -1, maxY = -1, count = 0;
    int Width() const { return count ? maxX - minX + 1 : 0; }
    int Height() const { return count ? maxY - minY + 1 : 0; }
};

class CardPaintTest : public EglTest {
protected:
    void SetUp() override {
        EglTest::SetUp();
        // A skip raised in the base SetUp() does not leave this method by itself.
        if (IsSkipped())
            return;
        g_bCardLogOn = false;
        mSavedPath = g_moudlePath;
        std::strcpy(g_moudlePath, ZAX_APP_DIR);
        GFX_Initialize();
        TextureManager::getInstance()->Init();
        Graphics::getInstance()->ResetClip();
        for (int id = 5; id <= 11; ++id)
            gAutoLoadTex[id] = 1;  // as the application object sets them
        // The loading output is captured and dropped. The capture ends before the assertions,
        // because a failed ASSERT leaves SetUp() at once and stdout would stay redirected.
        testing::internal::CaptureStdout();
        mPack = CResFile::LoadPack("card.bin", true);
        CCard::loadAllCards();
        testing::internal::GetCapturedStdout();
        ASSERT_GE(mPack, 0);
        for (int id : {5, 6, 7, 8, 9, 11})
            ASSERT_NE(ASprite::gSprite[id], nullptr) << id;
    }
    void TearDown() override {
        // After a skip mSavedPath was never filled, and copying it back would blank g_moudlePath.
        if (!IsSkipped()) {
            list.RemoveAll();
            CCard::unloadAllCard();
            CResFile::UnloadAllPack();
            std::strcpy(g_moudlePath, mSavedPath.c_str());
            CCard::release();
        }
        EglTest::TearDown();
    }
    // Takes whole pixels and degrees and converts them to fixed point. The new card is read back
    // from the right end of the list.
    CCard* Card(int type, int color, int x, int y, int xAngle, int bright) {
        list.Append(type, color, x * FX, y * FX, 0, xAngle * FX, FX, FX, FX);
        CCard* c = list.GetRightHead()->data;
        c->miBright = bright;
        return c;
    }
    Box Painted(CCard* c) {
        // Clearing here lets a test paint one card several times and measure each result alone.
        Gl().Clear(CLEAR);
        c->paint(true, 0);
        Box b;
        for (int y = 0; y < 320; ++y)
            for (int x = 0; x < 400; ++x)
                if (Gl().ReadLogicalPixel(x, y) != CLEAR) {
                    b.minX = std::min(b.minX, x);
                    b.maxX = std::max(b.maxX, x);
                    b.minY = std::min(b.minY, y);
                    b.maxY = std::max(b.maxY, y);
                    ++b.count;
                }
        return b;
    }
    // Plain sum of the three colour bytes, 0 to 765, without alpha: 0xFF102030 gives 16 + 32 + 48
    // = 96.
    static int Luma(uint32_t argb) { return ((argb >> 16) & 0xFF) + ((argb >> 8) & 0xFF) + (argb & 0xFF); }

    CCardList list{POOL_DYNAMIC};
    int mPack = -1;
    std::string mSavedPath;
};

TEST_F(CardPaintTest, FaceUpCardCoversItsPlaceAndLeavesNoDrawingState) {
    CCard* c = Card(7, 3, 200, 160, 0, 1);
    Box b = Painted(c);
    ASSERT_GT(b.count, 0);
    EXPECT_GT(b.Width(), 30);
    EXPECT_GT(b.Height(), 50);
    // The frame goes 42, 62 pixels up and left; the picture lands centred on
    // the card's place.
    EXPECT_NEAR((b.minX + b.maxX) / 2.0, 200, 1.0);
    EXPECT_NEAR((b.minY + b.maxY) / 2.0, 160, 1.0);
    EXPECT_EQ(g2DCustomShaderVector, -1);
    EXPECT_EQ(g2DCommRI.transform & (IS_ROT | IS_SCALE), 0);
    EXPECT_EQ(g2DCommRI.scaleX, FX);
    EXPECT_EQ(g2DCommRI.rot, 0);
}

TEST_F(CardPaintTest, UnlitFaceIsShaded) {
    CCard* lit = Card(7, 3, 200, 160, 0, 1);
    Box b = Painted(lit);
    ASSERT_GT(b.count, 0);
    // The centre is measured once, on the lit card, so both sums read the same column of 21
    // pixels.
    int cx = (b.minX + b.maxX) / 2, cy = (b.minY + b.maxY) / 2;
    int bright = 0;
    for (int dy = -10; dy <= 10; ++dy)
        bright += Luma(Gl().ReadLogicalPixel(cx, cy + dy));
    lit->miBright = 0;
    Painted(lit);
    int shaded = 0;
    for (int dy = -10; dy <= 10; ++dy)
        shaded += Luma(Gl().ReadLogicalPixel(cx, cy + dy));
    EXPECT_LT(shaded, bright);
}

TEST_F(CardPaintTest, EdgeOnCardIsNarrowAndScaledBackIsSmaller) {
    CCard* flat = Card(4, 2, 200, 160, 0, 1);
    int flatWidth = Painted(flat).Width();
    // One degree short of edge on: a strip must remain, but less than half as wide as the flat
    // card.
    flat->mfXAngle = 89 * FX;
    int edgeWidth = Painted(flat).Width();
    EXPECT_GT(edgeWidth, 0);
    EXPECT_LT(edgeWidth * 2, flatWidth);

    CCard* back = Card(4, 2, 200, 160, 180, 1);
    // 65536 * 16 / 10 = 104857, a scale of about 1.6.
    back->mfScale = FX * 16 / 10;  // frame 0 with the scale
    int bigBack = Painted(back).Height();
    // 39321 is 0.6 in fixed point, rounded down.
    back->mfScale = 39321;  // frame 30 at its natural size
    int pileBack = Painted(back).Height();
    EXPECT_GT(pileBack, 0);
    EXPECT_GT(bigBack, pileBack);
}

TEST_F(CardPaintTest, HiddenCardDrawsNothing) {
    CCard* c = Card(4, 2, 200, 160, 0, 1);
    c->mbCanPaint = false;
    EXPECT_EQ(Painted(c).count, 0);
}

}  // namespace
