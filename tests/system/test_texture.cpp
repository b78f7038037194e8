// Textures: the .bbm checks without GL, and uploads read back through a real
// OpenGL ES 1.1 context.
#include <gtest/gtest.h>

#include <GLES/gl.h>

#include <cstring>
#include <string>

#include "CResFile.h"
#include "BbmWriter.h"
#include "TextureManager.h"
#include "support/EglTestContext.h"
#include "support/TempDir.h"
#include "test_resfile_fixtures.h"

using namespace resfix;

namespace {

const int kArrow1 = 112, kArrow2 = 114;

bool Parses(const std::string& file, BbmImage* img = nullptr, const char** why = nullptr) {
    BbmImage local;
    const char* reason = nullptr;
    bool ok = TextureManager::ParseImage(reinterpret_cast<const unsigned char*>(file.data()), unsigned(file.size()),
                                         img ? img : &local, why ? why : &reason);
    return ok;
}

TEST(TextureParse, AcceptsEveryFormatWithEnoughPixels) {
    struct Case { int format; int texel; int shaderId; } cases[] = {
        {RGBA4444, 2, 5}, {RGBA5551, 2, 11}, {RGB565, 2, 8}, {RGBA8888, 4, 13}, {ALPHA, 1, 1},
    };
    for (const Case& c : cases) {
        BbmImage img;
        ASSERT_TRUE(Parses(Bbm(c.format, 3, 2, std::string(3 * 2 * c.texel, 'p')), &img)) << c.format;
        EXPECT_EQ(img.width, 3);
        EXPECT_EQ(img.height, 2);
        EXPECT_EQ(img.size, unsigned(6 * c.texel));
        EXPECT_EQ(img.shaderInfoId, c.shaderId);
        EXPECT_EQ(gGLShaders[img.shaderInfoId].imgFmt, c.format);
    }
    BbmImage img;
    ASSERT_TRUE(Parses(Bbm(17, 2048, 1, std::string(1024 + 2048, 'i')), &img));
    EXPECT_EQ(img.shaderInfoId, 3);
    EXPECT_EQ(img.size, 1024u + 2048u);
    // Pixel data past what the image needs is accepted and counted in size.
    ASSERT_TRUE(Parses(Bbm(ALPHA, 2048, 2048, std::string(2048 * 2048 + 7, 'a')), &img));
    EXPECT_EQ(img.size, 2048u * 2048u + 7u);
}

TEST(TextureParse, RefusesLyingHeaders) {
    struct Case { const char* what; std::string file; } cases[] = {
        {"empty", ""},
        {"header cut short", Bbm(RGBA4444, 1, 1, "").substr(0, 4)},
        {"format 0", Bbm(0, 1, 1, "xx")},
        {"format 1", Bbm(PAL256, 1, 1, std::string(1030, 'x'))},
        {"format 3", Bbm(3, 1, 1, "xx")},
        {"format 64", Bbm(64, 1, 1, "xxxx")},
        {"width 0", Bbm(RGBA4444, 0, 1, "xx")},
        {"height 0", Bbm(RGBA4444, 1, 0, "xx")},
        {"negative width", Bbm(RGBA4444, -1, 1, "xx")},
        {"width 2049", Bbm(ALPHA, 2049, 1, std::string(2049, 'x'))},
        {"height 32767", Bbm(ALPHA, 1, 32767, std::string(32767, 'x'))},
        {"one texel short", Bbm(RGBA4444, 3, 2, std::string(11, 'x'))},
        {"RGBA8888 counted as 16-bit", Bbm(RGBA8888, 3, 2, std::string(12, 'x'))},
        {"paletted, not a power of two", Bbm(17, 96, 64, std::string(1024 + 96 * 64, 'x'))},
        {"paletted, one byte short", Bbm(17, 64, 64, std::string(1024 + 64 * 64 - 1, 'x'))},
        {"paletted, one byte over", Bbm(17, 64, 64, std::string(1024 + 64 * 64 + 1, 'x'))},
        {"paletted, no palette", Bbm(17, 64, 64, std::string(64 * 64, 'x'))},
    };
    for (const Case& c : cases) {
        const char* why = nullptr;
        EXPECT_FALSE(Parses(c.file, nullptr, &why)) << c.what;
        EXPECT_NE(why, nullptr) << c.what;
    }
}

TEST(TexturePadding, SidesGrowToPowersOfTwoOfAtLeast64) {
    struct Case { int len, padded; } cases[] = {
        {1, 64}, {40, 64}, {64, 64}, {65, 128}, {100, 128}, {128, 128}, {129, 256}, {1025, 2048}, {2048, 2048},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextureManager::GetNewLeng(c.len), c.padded) << c.len;
}

TEST(TexturePadding, RowsLandAtThePaddedStride) {
    std::string pixels;
    for (int i = 0; i < 3 * 2; i++)
        pixels += std::string{char(0x10 + i), char(0x20 + i), char(0x30 + i), char(0x40 + i)};
    BbmImage img;
    std::string file = Bbm(RGBA8888, 3, 2, pixels);  // the image points into it
    ASSERT_TRUE(Parses(file, &img));
    int w = 0, h = 0;
    char* buf = TextureManager::PadImage(img, &w, &h);
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 64);
    EXPECT_EQ(std::string(buf, 12), pixels.substr(0, 12));
    EXPECT_EQ(std::string(buf + 64 * 4, 12), pixels.substr(12, 12));
    for (int i = 0; i < 64 * 64 * 4; i++) {
        bool inImage = (i < 12) || (i >= 256 && i < 256 + 12);
        if (!inImage) {
            ASSERT_EQ(buf[i], 0) << "byte " << i;
        }
    }
    ::operator delete[](buf, 0);
}

TEST(TextureTable, RecordsFollowTheImageList) {
    TextureManager mgr;
    EXPECT_EQ(mgr.GetTex(0), nullptr);  // before Init
    ASSERT_TRUE(mgr.Init());
    EXPECT_EQ(mgr.GetTex(-1), nullptr);
    EXPECT_EQ(mgr.GetTex(129), nullptr);
    const TexInfo* r = mgr.GetTex(5);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->name, kNoTexture);
    EXPECT_STREQ(r->filename, "\\cardElement.bbm");
    EXPECT_EQ(r->width, 0);
    EXPECT_STREQ(mgr.GetTex(128)->filename, "\\text_small.bbm");
}

// Uploads through the shared manager into a fresh context per test.
class TextureGlTest : public ResourceGlTest {
protected:
    void WriteTex(int texIdx, const std::string& file) { dir.Write(kImageList[texIdx] + 1, file); }
    // Loads a texture and returns what it printed.
    std::string Load(int texIdx) {
        testing::internal::CaptureStdout();
        LoadTexture(texIdx);
        return testing::internal::GetCapturedStdout();
    }
    // Draws texture texIdx 1:1 into the lower left corner (texel (x, y) at
    // window (x, y)) and reads back the colour without alpha.
    uint32_t Texel(int texIdx, int x, int y) {
        const TexInfo* r = mgr->GetTex(texIdx);
        return Gl().ReadTexel(r->name, r->width, r->height, x, y) & 0xFFFFFF;
    }
    TextureManager* mgr = TextureManager::getInstance();
};

TEST_F(TextureGlTest, UncompressedImageIsPaddedWithZeros) {
    WriteTex(0, Bbm(RGBA4444, 100, 40, Texels16(100, 40, 0xF00F)));
    Load(0);
    const TexInfo* r = mgr->GetTex(0);
    ASSERT_NE(r->name, kNoTexture);
    EXPECT_EQ(r->width, 128);
    EXPECT_EQ(r->height, 64);
    EXPECT_EQ(r->size, 100u * 40u * 2u);
    EXPECT_EQ(r->ShaderInfoId, 5);
    EXPECT_EQ(Texel(0, 0, 0), 0xFF0000u);
    EXPECT_EQ(Texel(0, 99, 39), 0xFF0000u);
    EXPECT_EQ(Texel(0, 100, 0), 0u);
    EXPECT_EQ(Texel(0, 0, 40), 0u);
    EXPECT_EQ(Texel(0, 127, 63), 0u);
}

// Images written by the content tool's writer read back in every format.
TEST_F(TextureGlTest, EveryFormatUploadsItsColours) {
    struct Case { BbmFormat format; uint32_t argb; uint32_t colour; } cases[] = {
        {BBM_RGBA4444, 0xFFFF0000, 0xFF0000},
        {BBM_RGBA5551, 0xFF00FF00, 0x00FF00},
        {BBM_RGB565, 0xFF0000FF, 0x0000FF},
        {BBM_RGBA8888, 0xFF102030, 0x102030},
        {BBM_ALPHA, 0xFF102030, 0xFFFFFF},  // alpha only: the colour stays white
        {BBM_PALETTE8_RGBA8, 0xFF102030, 0x102030},
    };
    for (const Case& c : cases) {
        Image img(64, 64);
        img.Fill(0, 0, 64, 64, ArgbToRgba(c.argb));
        Bytes file = WriteBbm(img, c.format);
        ASSERT_FALSE(file.empty()) << c.format;
        WriteTex(1, Str(file));
        Load(1);
        EXPECT_EQ(mgr->GetTex(1)->width, 64) << c.format;
        EXPECT_EQ(Texel(1, 10, 10), c.colour) << c.format;
    }
}

TEST_F(TextureGlTest, RowZeroIsAtTheTopOfTheFile) {
    std::string pixels = Texels16(65, 1, 0xF00F) + Texels16(65, 1, 0x00FF);
    WriteTex(2, Bbm(RGBA4444, 65, 2, pixels));
    Load(2);
    EXPECT_EQ(mgr->GetTex(2)->width, 128);
    EXPECT_EQ(mgr->GetTex(2)->height, 64);
    EXPECT_EQ(Texel(2, 64, 0), 0xFF0000u);
    EXPECT_EQ(Texel(2, 64, 1), 0x0000FFu);
}

TEST_F(TextureGlTest, PalettedImageIsUploadedAsItIs) {
    std::string palette(1024, '\0');
    memcpy(&palette[4], "\x00\xFF\x00\xFF", 4);  // entry 1 green
    memcpy(&palette[8], "\xFF\x00\x00\xFF", 4);  // entry 2 red
    std::string indices;
    for (int y = 0; y < 128; y++)
        for (int x = 0; x < 128; x++)
            indices += char(x < 64 ? 1 : 2);
    std::string file = Bbm(17, 128, 128, palette + indices);
    WriteTex(3, file);
    Load(3);
    const TexInfo* r = mgr->GetTex(3);
    ASSERT_NE(r->name, kNoTexture);
    EXPECT_EQ(r->width, 128);
    EXPECT_EQ(r->height, 128);
    EXPECT_EQ(r->size, unsigned(file.size() - 5));
    EXPECT_EQ(r->ShaderInfoId, 3);
    EXPECT_EQ(Texel(3, 10, 10), 0x00FF00u);
    EXPECT_EQ(Texel(3, 100, 120), 0xFF0000u);
}

TEST_F(TextureGlTest, ReloadingKeepsOneName) {
    WriteTex(4, Bbm(RGBA4444, 8, 8, Texels16(8, 8, 0xF00F)));
    Load(4);
    GLuint first = mgr->GetTex(4)->name;
    WriteTex(4, Bbm(RGBA4444, 8, 8, Texels16(8, 8, 0x0F0F)));
    std::string out = Load(4);
    EXPECT_EQ(mgr->GetTex(4)->name, first);
    EXPECT_EQ(Texel(4, 1, 1), 0x00FF00u);
    EXPECT_NE(out.find("\nTex|Load| \\shou.bbm|Ref| 0"), std::string::npos);
}

TEST_F(TextureGlTest, ArrowsShareOneTexture) {
    WriteTex(kArrow1, Bbm(RGBA4444, 70, 8, Texels16(70, 8, 0xF00F)));
    WriteTex(kArrow2, Bbm(RGBA4444, 8, 8, Texels16(8, 8, 0x00FF)));
    EXPECT_EQ(Load(kArrow1).find("Replace"), std::string::npos);
    GLuint shared = mgr->GetTex(kArrow1)->name;
    std::string out = Load(kArrow2);
    EXPECT_NE(out.find("\n-----------Replace Tex from \\jiantou_01.bbm to \\jiantou_02.bbm"), std::string::npos);
    EXPECT_EQ(out.find("Replace", out.find("Replace") + 1), std::string::npos);
    EXPECT_EQ(mgr->GetTex(kArrow1)->name, kNoTexture);
    EXPECT_EQ(mgr->GetTex(kArrow1)->width, 128);  // the old record keeps its sizes
    EXPECT_EQ(mgr->GetTex(kArrow2)->name, shared);
    EXPECT_EQ(Texel(kArrow2, 1, 1), 0x0000FFu);
    // The holder loaded again replaces itself and keeps the name.
    out = Load(kArrow2);
    EXPECT_NE(out.find("Replace Tex from \\jiantou_02.bbm to \\jiantou_02.bbm"), std::string::npos);
    EXPECT_EQ(mgr->GetTex(kArrow2)->name, shared);
    // Releasing the replaced member leaves the holder's texture alone.
    mgr->Release(kArrow1);
    EXPECT_TRUE(glIsTexture(shared));
}

// Which regions of an uploaded texture are opaque follows the alpha of its
// last upload: the padding and texels of less than full alpha are not, a
// region wraps round the sides as a repeating texture is sampled, and a
// texture released or taken over by its share group has none.
TEST_F(TextureGlTest, OpaqueRegionsFollowTheAlphaOfTheLastUpload) {
    // 100x40 opaque red (padded to 128x64) but for texel (30, 20), alpha 0.
    std::string pixels = Texels16(100, 40, 0xF00F);
    pixels[(20 * 100 + 30) * 2] = 0;
    WriteTex(0, Bbm(RGBA4444, 100, 40, pixels));
    Load(0);
    struct Case { int x, y, w, h; bool opaque; } cases[] = {
        {0, 0, 30, 40, true},    {31, 0, 69, 40, true},  {0, 21, 100, 19, true}, {30, 20, 1, 1, false},
        {0, 0, 100, 40, false},  {31, 0, 70, 40, false}, {0, 21, 100, 20, false}, {-1, 0, 2, 1, false},
        {99, 39, 1, 1, true},    {0, 0, 0, 5, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mgr->IsOpaque(0, c.x, c.y, c.w, c.h), c.opaque) << c.x << "," << c.y << " " << c.w << "x" << c.h;

    // A whole 64x64 texture: regions over its sides, and past them, wrap.
    WriteTex(1, Bbm(RGBA4444, 64, 64, Texels16(64, 64, 0x0F0F)));
    Load(1);
    EXPECT_TRUE(mgr->IsOpaque(1, 60, 62, 8, 4));
    EXPECT_TRUE(mgr->IsOpaque(1, -3, -70, 200, 200));
    // Loaded again with alpha just short of full, none of it is.
    WriteTex(1, Bbm(RGBA4444, 64, 64, Texels16(64, 64, 0x0F0E)));
    Load(1);
    EXPECT_FALSE(mgr->IsOpaque(1, 0, 0, 1, 1));
    mgr->Release(0);
    EXPECT_FALSE(mgr->IsOpaque(0, 0, 0, 30, 40));
}

// Each format with alpha is read by its own alpha bits; an image without
// alpha is opaque by its format, which this does not report.
TEST_F(TextureGlTest, OpaqueTexelsOfEveryFormatWithAlpha) {
    auto texels8888 = [](unsigned char alpha) {
        std::string s;
        for (int i = 0; i < 64 * 64; i++)
            s += std::string("\x10\x20\x30", 3) + char(alpha);
        return s;
    };
    struct Case { const char* name; std::string file; bool opaque; } cases[] = {
        {"4444 full", Bbm(RGBA4444, 64, 64, Texels16(64, 64, 0x000F)), true},
        {"4444 short", Bbm(RGBA4444, 64, 64, Texels16(64, 64, 0xFFF7)), false},
        {"5551 set", Bbm(RGBA5551, 64, 64, Texels16(64, 64, 0x0001)), true},
        {"5551 clear", Bbm(RGBA5551, 64, 64, Texels16(64, 64, 0xFFFE)), false},
        {"8888 full", Bbm(RGBA8888, 64, 64, texels8888(0xFF)), true},
        {"8888 short", Bbm(RGBA8888, 64, 64, texels8888(0xFE)), false},
        {"565", Bbm(RGB565, 64, 64, Texels16(64, 64, 0xFFFF)), false},
    };
    for (const Case& c : cases) {
        WriteTex(2, c.file);
        Load(2);
        ASSERT_NE(mgr->GetTex(2)->name, kNoTexture) << c.name;
        EXPECT_EQ(mgr->IsOpaque(2, 0, 0, 64, 64), c.opaque) << c.name;
    }
}

TEST_F(TextureGlTest, AReplacedShareMemberHasNoOpaqueTexels) {
    WriteTex(kArrow1, Bbm(RGBA4444, 70, 8, Texels16(70, 8, 0xF00F)));
    WriteTex(kArrow2, Bbm(RGBA4444, 8, 8, Texels16(8, 8, 0x00FF)));
    Load(kArrow1);
    EXPECT_TRUE(mgr->IsOpaque(kArrow1, 0, 0, 70, 8));
    Load(kArrow2);
    EXPECT_FALSE(mgr->IsOpaque(kArrow1, 0, 0, 8, 8));
    EXPECT_TRUE(mgr->IsOpaque(kArrow2, 0, 0, 8, 8));
}

TEST_F(TextureGlTest, ReleasedHolderGivesTheSharedNameUp) {
    WriteTex(kArrow1, Bbm(RGBA4444, 8, 8, Texels16(8, 8, 0xF00F)));
    WriteTex(kArrow2, Bbm(RGBA4444, 8, 8, Texels16(8, 8, 0x00FF)));
    Load(kArrow1);
    GLuint deleted = mgr->GetTex(kArrow1)->name;
    mgr->Release(kArrow1);
    EXPECT_EQ(mgr->GetTex(kArrow1)->name, kNoTexture);
    EXPECT_FALSE(glIsTexture(deleted));
    std::string out = Load(kArrow2);
    EXPECT_EQ(out.find("Replace"), std::string::npos);
    // A freed name may be handed to another texture; the group must not reuse it.
    EXPECT_NE(mgr->GetTex(kArrow2)->name, deleted);
    EXPECT_EQ(Texel(kArrow2, 1, 1), 0x0000FFu);
}

TEST_F(TextureGlTest, DeleteTextureAllForgetsEverything) {
    mgr->DeleteTextureAll();  // nothing loaded: nothing to delete
    WriteTex(6, Bbm(RGBA4444, 8, 8, Texels16(8, 8, 0xF00F)));
    WriteTex(kArrow1, Bbm(RGBA4444, 8, 8, Texels16(8, 8, 0xF00F)));
    WriteTex(kArrow2, Bbm(RGBA4444, 8, 8, Texels16(8, 8, 0xF00F)));
    Load(6);
    Load(kArrow1);
    GLuint a = mgr->GetTex(6)->name, b = mgr->GetTex(kArrow1)->name;
    mgr->DeleteTextureAll();
    for (int i = 0; i < kImageCount; i++) {
        EXPECT_EQ(mgr->GetTex(i)->name, kNoTexture) << i;
        EXPECT_EQ(mgr->GetTex(i)->width, 0) << i;
    }
    EXPECT_FALSE(glIsTexture(a));
    EXPECT_FALSE(glIsTexture(b));
    EXPECT_EQ(Load(kArrow2).find("Replace"), std::string::npos);  // groups are reset too
}

TEST_F(TextureGlTest, RefusedFilesLeaveTheTextureUnloaded) {
    WriteTex(7, Bbm(RGBA4444, 4000, 8, Texels16(8, 8, 0xF00F)));
    std::string out = Load(7);
    EXPECT_NE(out.find("\nTexture \\pai1.bbm refused: width or height outside 1 to 2048"), std::string::npos);
    EXPECT_EQ(mgr->GetTex(7)->name, kNoTexture);
    EXPECT_EQ(mgr->GetTex(7)->width, 0);
}

// A sprite's image waits for its first draw: a screen's sprites hold the
// images of every sub-screen, and most of them never show.
TEST_F(TextureGlTest, WantedImageLoadsAtItsFirstUseOnly) {
    WriteTex(8, Bbm(RGBA4444, 8, 8, Texels16(8, 8, 0xF00F)));
    testing::internal::CaptureStdout();
    mgr->Want(8);
    EXPECT_EQ(mgr->GetTex(8)->name, kNoTexture);
    const TexInfo* r = mgr->Use(8);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Tex|Load| \\pai2.bbm"), std::string::npos);
    ASSERT_NE(r->name, kNoTexture);
    EXPECT_EQ(Texel(8, 1, 1), 0xFF0000u);
    // Drawn again, or wanted again while loaded, it is not read again.
    testing::internal::CaptureStdout();
    mgr->Use(8);
    mgr->Want(8);
    mgr->Use(8);
    EXPECT_EQ(testing::internal::GetCapturedStdout().find("Tex|Load"), std::string::npos);
    // A release forgets the wish: the released image stays unloaded.
    mgr->Release(8);
    EXPECT_EQ(mgr->Use(8)->name, kNoTexture);
    EXPECT_EQ(mgr->Use(-1), nullptr);
    EXPECT_EQ(mgr->Use(kImageCount), nullptr);
}

TEST_F(TextureGlTest, RefusedWantedImageIsTriedOnce) {
    WriteTex(7, Bbm(RGBA4444, 4000, 8, Texels16(8, 8, 0xF00F)));
    testing::internal::CaptureStdout();
    mgr->Want(7);
    mgr->Use(7);
    mgr->Use(7);
    std::string out = testing::internal::GetCapturedStdout();
    size_t first = out.find("refused");
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(out.find("refused", first + 1), std::string::npos);
    EXPECT_EQ(mgr->GetTex(7)->name, kNoTexture);
}

// The holder of a shared texture is the member loaded last, so a wanted
// member loads at once, in the order the sprites ask for them.
TEST_F(TextureGlTest, SharedMembersLoadWhenWanted) {
    WriteTex(kArrow1, Bbm(RGBA4444, 8, 8, Texels16(8, 8, 0xF00F)));
    WriteTex(kArrow2, Bbm(RGBA4444, 8, 8, Texels16(8, 8, 0x00FF)));
    testing::internal::CaptureStdout();
    mgr->Want(kArrow1);
    mgr->Want(kArrow2);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(mgr->GetTex(kArrow1)->name, kNoTexture);
    ASSERT_NE(mgr->GetTex(kArrow2)->name, kNoTexture);
    EXPECT_EQ(Texel(kArrow2, 1, 1), 0x0000FFu);
}

}  // namespace
