/*
 * Makes textures and glyph sheets in memory for the drawing tests, and sets up what a pack needs
 * to load. RgbaTexture writes a picture record and has CGLImage read it back, while Layout only
 * describes a sheet that the caller still has to write out. The pack fixture redirects the global
 * path and the global resource manager for the length of a test, then restores the path and clears
 * the manager.
 */
#include "SocialDrawKit.h"

#include "CVQLiveStream.h"
#include "GtxWriter.h"

extern char* g_vqliveAdsolutePath;

std::unique_ptr<vqlive::CGLImage> RgbaTexture(int w, int h, const std::function<uint32_t(int, int)>& colour) {
    Image picture(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            picture.Set(x, y, ArgbToRgba(colour(x, y)));
    }
    Bytes bytes = WriteGtx(picture, GTX_KIND_RGBA8888);
    vqlive::CVQLiveMemoryStream stream(bytes.data(), static_cast<int>(bytes.size()));
    return std::unique_ptr<vqlive::CGLImage>(new vqlive::CGLImage(stream, false));
}

// Glyph modules stand side by side in rows of kHeight pixels, each at a
// place of its own, so a drawn region tells its glyph.
SocialSpriteLayout GlyphFont::Layout(int glyphs) {
    SocialSpriteLayout l;
    SocialSpriteLayout::Frame frame = {};
    int x = 0, y = 0;
    for (int g = 0; g < glyphs; ++g) {
        const int w = GlyphWidth(g);
        if (x + w > 256) {
            x = 0;
            y += kHeight;
        }
        l.modules.push_back({x, y, w, kHeight});
        frame.fmodules.push_back({g, 0, 0, 0});
        x += w;
    }
    frame.rect[2] = 20;
    frame.rect[3] = kHeight;
    l.frames.push_back(frame);
    return l;
}

void SocialPackTest::SetUp() {
    EglTest::SetUp();
    // A skip in the base only leaves the base's own SetUp, so it has to be asked for here.
    if (IsSkipped())
        return;
    mSaved = g_vqliveAdsolutePath;
    g_vqliveAdsolutePath = const_cast<char*>(ZAX_APP_DIR);
    vqlive::SetResourceManager(&manager);
    ASSERT_EQ(pack.Open(PackName()), 1) << "build the data (target zaxdata) first";
    manager.AddResFile(&pack);
    Load();
    manager.RemoveResFile(&pack);
}

void SocialPackTest::TearDown() {
    // This also runs when opening the pack failed, so Unload has to cope with a Load that never
    // ran.
    if (!IsSkipped()) {
        Unload();
        vqlive::SetResourceManager(nullptr);
        g_vqliveAdsolutePath = mSaved;
    }
    EglTest::TearDown();
}
