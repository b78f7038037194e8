/*
 * Gives each drawing test a known GL state and reads results back by colour. SetUp resets the
 * shared painter statics, uploads the coordinate texture and starts the recorder last, so set-up
 * work leaves no recorded draws. Sprites from MakeSprite belong to the fixture until TearDown,
 * which resets the statics again for whatever runs next.
 */
#include "DrawTestKit.h"

#include "CStream.h"
#include "Graphics.h"
#include "TextureManager.h"
#include "BbmWriter.h"
#include "fontManager.h"

#include <cstdlib>

// Blue 0x80 marks the coordinate texture; a cleared pixel has blue 0 and fails.
bool IsSpritePixel(uint32_t argb) {
    return (argb & 0xFF) == 0x80;
}

Texel TexelOf(uint32_t argb) {
    // Undoes CoordImage's factor of 4: red 40, green 20 is texel (10, 5).
    return Texel{static_cast<int>((argb >> 16) & 0xFF) / 4, static_cast<int>((argb >> 8) & 0xFF) / 4};
}

bool NearTexel(uint32_t argb, Texel want) {
    const int x = static_cast<int>((argb >> 16) & 0xFF), y = static_cast<int>((argb >> 8) & 0xFF);
    // A tolerance of 4 colour steps is one texel: for want.x 10, red 36 to 44 passes.
    return IsSpritePixel(argb) && std::abs(x - 4 * want.x) <= 4 && std::abs(y - 4 * want.y) <= 4;
}

// Every static the painters share back at its program-start value.
static void resetDrawState() {
    Graphics* gfx = Graphics::getInstance();
    gfx->ResetClip();
    gfx->mfTransX = gfx->mfTransY = 0;
    gfx->ResetTexColor();
    g2DCommRI = ObjCommonRenderInfo();
    // 65536 is scale one in 16.16 fixed point.
    g2DCommRI.scaleX = g2DCommRI.scaleY = 65536;
    ASprite::clipX = ASprite::clipY = 0;
    ASprite::clipW = 400;
    ASprite::clipH = 320;
    ASprite::UnsetCustomCenter();
    ASprite::SetVclip(false);
    ASprite::SetRotType(eStringRot0);
    ASprite::mbPaintSpecialChar = false;
    ASprite::miPaintSpecialType = 0;
    ASprite::mbDEBUG = false;
    g_LanguageInternalId = 0;
    fontManager::getInstance()->reset();
}

void DrawTest::SetUp() {
    EglTest::SetUp();
    // A skip in the base only marks the test, so this override has to return by itself.
    if (IsSkipped())
        return;
    GFX_Initialize();
    TextureManager::getInstance()->Init();
    resetDrawState();
    UploadTexture(kTex, CoordImage(kTexSide, kTexSide));
    ClearScreen();
    GlRecorder::Clear();
    GlRecorder::Start();
}

void DrawTest::TearDown() {
    GlRecorder::Stop();
    GlRecorder::Clear();
    for (ASprite* s : mSprites)
        delete s;
    mSprites.clear();
    resetDrawState();
    EglTest::TearDown();
}

Image DrawTest::CoordImage(int w, int h) {
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.Set(x, y, Rgba{uint8_t(4 * x), uint8_t(4 * y), 0x80, 0xFF});
    return img;
}

void DrawTest::UploadTexture(int texIdx, const Image& img) {
    Bytes bbm = WriteBbm(img, BBM_RGBA8888);
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_FALSE(bbm.empty());
    CMemoryStream stream(reinterpret_cast<char*>(bbm.data()), bbm.size());
    TextureManager::getInstance()->GenTex(&stream, texIdx);
    ASSERT_NE(TextureManager::getInstance()->GetTex(texIdx)->name, kNoTexture);
}

ASprite* DrawTest::MakeSprite(const SpriteLayout& layout, int texIdx) {
    const Bytes file = WriteBSprite(layout);
    ASprite* s = new (POOL_DYNAMIC) ASprite(static_cast<const char*>(nullptr), POOL_DYNAMIC);
    const char* why = nullptr;
    const bool loaded = s->Load(reinterpret_cast<const char*>(file.data()), static_cast<int>(file.size()), 0, &why);
    // EXPECT, because ASSERT cannot be used in a function that returns a value; a sprite that
    // failed to load is still returned and freed.
    EXPECT_TRUE(loaded) << (why ? why : "");
    // Points the sprite's only image at the uploaded texture, so module coordinates are texels of
    // it.
    s->_img[0] = static_cast<unsigned>(texIdx);
    s->_img_num = 1;
    mSprites.push_back(s);
    return s;
}

ASprite* DrawTest::OneModuleSprite(int sx, int sy, int w, int h, int flags) {
    SpriteLayout l;
    l.modules.push_back({sx, sy, w, h});
    l.fmodules.push_back({0, 0, 0, flags});
    l.frames.push_back({0, 1, 0, 0, w, h, {0, 0, 0, 0}});
    return MakeSprite(l);
}

Screen DrawTest::ReadScreen() const { return Screen{Gl().ReadLogicalScreen()}; }

void DrawTest::ClearScreen() const { Gl().Clear(0); }
