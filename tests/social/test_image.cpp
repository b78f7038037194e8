// Textures from ".gtx" records and from picture files, read back through a
// headless GL context.
#include <gtest/gtest.h>

#include <GLES/gl.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "CGLImage.h"
#include "CVQLiveStream.h"
#include "GtxWriter.h"
#include "PictureLoad.h"
#include "PictureScale.h"
#include "SocialFixture.h"
#include "support/EglTestContext.h"

using namespace vqlive;

namespace {

class SocialTexture : public EglTest {
protected:
    // Texel (x, r) of a square texture: r counts rows of the upload.
    uint32_t Texel(unsigned name, int side, int x, int r) { return Gl().ReadTexel(name, side, side, x, r); }
    std::unique_ptr<CGLImage> FromGtx(Bytes gtx, bool flip = false) {
        CVQLiveMemoryStream s(gtx.data(), (int)gtx.size());
        return std::unique_ptr<CGLImage>(new CGLImage(s, flip));
    }
};

unsigned Quadrants(int x, int y) {
    return x < 50 ? (y < 30 ? 0xFFFF0000 : 0xFF00FF00) : (y < 30 ? 0xFF0000FF : 0xFFFFFF00);
}

TEST_F(SocialTexture, PngIsPlacedInTheBottomRowsOfASquareTexture) {
    std::vector<unsigned char> png = MakePng(100, 60, true, Quadrants);
    CGLImage img((char*)png.data(), (int)png.size());
    ASSERT_FALSE(img.IsNull());
    EXPECT_EQ(img.GetWidth(), 128);
    EXPECT_EQ(img.GetHeight(), 128);
    EXPECT_EQ(img.GetPitch(), 512);
    const unsigned name = img.GLName();
    EXPECT_EQ(Texel(name, 128, 0, 68), 0xFFFF0000u);    // picture (0, 0)
    EXPECT_EQ(Texel(name, 128, 99, 68), 0xFF0000FFu);   // picture (99, 0)
    EXPECT_EQ(Texel(name, 128, 0, 127), 0xFF00FF00u);   // picture (0, 59)
    EXPECT_EQ(Texel(name, 128, 99, 127), 0xFFFFFF00u);  // picture (99, 59)
    EXPECT_EQ(Texel(name, 128, 0, 67), 0u);
    EXPECT_EQ(Texel(name, 128, 100, 127), 0u);
}

TEST_F(SocialTexture, SidesGrowFrom64ByDoubling) {
    struct Case { int w, h, side; } cases[] = {{64, 64, 64}, {65, 10, 128}, {10, 200, 256}};
    for (const Case& c : cases) {
        std::vector<unsigned char> png = MakePng(c.w, c.h, false, Quadrants);
        int w = 0, h = 0;
        int name = GenTextureFromFileBuf((char*)png.data(), (int)png.size(), w, h, false, 0);
        ASSERT_GE(name, 0) << c.w << "x" << c.h;
        EXPECT_EQ(w, c.side);
        EXPECT_EQ(h, c.side);
        // The picture's bottom left pixel lands in the texture's last row.
        EXPECT_EQ(Texel(name, c.side, 0, c.side - 1), Quadrants(0, c.h - 1)) << c.w;
    }
}

// An uncompressed 24-bit TGA of one colour (its bytes blue, green, red).
std::vector<unsigned char> MakeTga(int w, int h, unsigned char r, unsigned char g, unsigned char b) {
    std::vector<unsigned char> tga(18, 0);
    tga[2] = 2;  // true colour, uncompressed
    tga[12] = (unsigned char)w;
    tga[13] = (unsigned char)(w >> 8);
    tga[14] = (unsigned char)h;
    tga[15] = (unsigned char)(h >> 8);
    tga[16] = 24;
    for (int i = 0; i < w * h; i++)
        tga.insert(tga.end(), {b, g, r});
    return tga;
}

TEST_F(SocialTexture, BmpAndTgaColoursComeOutAsInThePicture) {
    struct Case { std::vector<unsigned char> data; int type; } cases[] = {
        {MakeBmp(70, 20, [](int, int) { return 0xFF102030u; }), PICTURE_BMP},  // red 0x10, blue 0x30
        {MakeTga(70, 20, 0x10, 0x20, 0x30), PICTURE_TGA},
    };
    for (const Case& c : cases) {
        for (bool crop : {false, true}) {
            CGLImage img((char*)c.data.data(), (int)c.data.size(), crop, c.type);
            ASSERT_FALSE(img.IsNull()) << c.type << " crop " << crop;
            int side = img.GetWidth();
            EXPECT_EQ(Texel(img.GLName(), side, 5, side - 1), 0xFF102030u) << c.type << " crop " << crop;
        }
    }
}

TEST_F(SocialTexture, HugePicturesAreRefusedFromTheirHeader) {
    // A network picture over 1024 a side; over 100 megapixels even cropped.
    struct Case { int w, h; bool crop; } cases[] = {
        {60000, 60000, false}, {60000, 60000, true}, {1025, 10, false},
        {10, 1025, false},     {20000, 5001, true},
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> pic = PngHeaderOnly(c.w, c.h);
        int w = 7, h = 7;
        testing::internal::CaptureStdout();
        EXPECT_EQ(GenTextureFromFileBuf((char*)pic.data(), (int)pic.size(), w, h, c.crop, 0), -1);
        EXPECT_NE(testing::internal::GetCapturedStdout().find("refused"), std::string::npos)
            << c.w << "x" << c.h << " crop " << c.crop;
        EXPECT_EQ(w, 7);
    }
}

TEST_F(SocialTexture, LargePhotoOnTheCropPathGivesItsAvatar) {
    std::vector<unsigned char> png = MakePng(4000, 3000, false, [](int x, int) {
        return x < 500 || x >= 3500 ? 0xFFFF0000u : 0xFF0000FFu;
    });
    CGLImage img((char*)png.data(), (int)png.size(), true, 0);
    ASSERT_FALSE(img.IsNull());
    EXPECT_EQ(img.GetWidth(), 64);
    EXPECT_EQ(Texel(img.GLName(), 64, 0, 0), 0xFF0000FFu);
    EXPECT_EQ(Texel(img.GLName(), 64, 63, 63), 0xFF0000FFu);
    // Shown as it is, the same photo is too large.
    testing::internal::CaptureStdout();
    CGLImage shown((char*)png.data(), (int)png.size());
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(shown.IsNull());
}

TEST_F(SocialTexture, DataThatIsNoUsablePictureGivesANullImage) {
    std::vector<unsigned char> noise(200, 0x5A);
    std::vector<unsigned char> cut = MakePng(30, 30, true, Quadrants);
    cut.resize(cut.size() / 2);
    for (const auto& d : {noise, cut}) {
        for (int type = 0; type <= 4; ++type) {
            CGLImage img((char*)d.data(), (int)d.size(), type % 2 == 0, type);
            EXPECT_TRUE(img.IsNull()) << type;
        }
    }
}

// GIF pictures decode only to palettised surfaces, which are never used: they
// are refused before the decoder, which reads this one, whose extension runs
// past the data, forever.
TEST_F(SocialTexture, GifIsRefusedBeforeItIsDecoded) {
    std::vector<unsigned char> gif = {'G', 'I', 'F', '8', '9', 'a', 4, 0, 4, 0, 0, 0, 0};
    gif.insert(gif.end(), {0x21, 0xF9, 4, 0, 0, 0});  // an extension whose chain never ends
    testing::internal::CaptureStdout();
    CGLImage img((char*)gif.data(), (int)gif.size(), false, PICTURE_GIF);
    std::string said = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(img.IsNull());
    EXPECT_NE(said.find("GIF picture refused"), std::string::npos);
    void* png = nullptr;
    int pngLength = 0;
    testing::internal::CaptureStdout();
    EXPECT_EQ(createSmallPNG(gif.data(), (int)gif.size(), PICTURE_GIF, png, &pngLength), 0);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(png, nullptr);
}

// Headers the decoders would size a picture from without a check: an empty
// picture and a BMP header of no known size are refused before decoding.
TEST_F(SocialTexture, EmptyPicturesAndUnknownBmpHeadersAreRefused) {
    std::vector<unsigned char> tga(18 + 12, 0);
    tga[2] = 2;  // true colour, width and height 0
    tga[16] = 24;
    std::vector<unsigned char> bmp(60, 0);
    bmp[0] = 'B';
    bmp[1] = 'M';
    bmp[14] = 0x29;  // header size 0x29, no BMP version has it
    bmp[18] = 2;     // 2 x 2
    bmp[22] = 2;
    bmp[28] = 24;
    testing::internal::CaptureStdout();
    CGLImage empty((char*)tga.data(), (int)tga.size(), true, PICTURE_TGA);
    CGLImage odd((char*)bmp.data(), (int)bmp.size(), false, PICTURE_BMP);
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(empty.IsNull());
    EXPECT_TRUE(odd.IsNull());
}

TEST_F(SocialTexture, GtxRowsComeBottomFirst) {
    Image pic(64, 64);
    pic.Fill(0, 0, 64, 32, Rgba{255, 0, 0, 255});   // top half red
    pic.Fill(0, 32, 64, 32, Rgba{0, 0, 255, 128});  // bottom half half-clear blue
    for (GtxKind kind : {GTX_KIND_RGBA8888, GTX_KIND_RGBA4444}) {
        auto img = FromGtx(WriteGtx(pic, kind));
        ASSERT_FALSE(img->IsNull()) << kind;
        EXPECT_EQ(img->GetType(), 0x1908);
        EXPECT_EQ(Texel(img->GLName(), 64, 0, 0) & 0xFFFFFF, 0x0000FFu) << kind;
        EXPECT_EQ(Texel(img->GLName(), 64, 0, 63), 0xFFFF0000u) << kind;
        auto flipped = FromGtx(WriteGtx(pic, kind), true);
        EXPECT_EQ(Texel(flipped->GLName(), 64, 0, 0), 0xFFFF0000u) << kind;
    }
}

TEST_F(SocialTexture, PalettedGtxKeepsMagentaTransparent) {
    Image pic(64, 64);
    pic.Fill(0, 0, 64, 64, Rgba{0, 0, 255, 255});
    pic.Fill(0, 0, 1, 8, Rgba{0, 0, 0, 0});  // becomes 0xF81F; one column tells the nibble order
    for (GtxKind kind : {GTX_KIND_PALETTE8, GTX_KIND_PALETTE4}) {
        Bytes gtx = WriteGtx(pic, kind);
        ASSERT_FALSE(gtx.empty());
        bool hasMagenta = gtx[12] == 0x1F && gtx[13] == 0xF8;
        EXPECT_TRUE(hasMagenta || (gtx[14] == 0x1F && gtx[15] == 0xF8)) << kind;
        auto img = FromGtx(gtx);
        ASSERT_FALSE(img->IsNull()) << kind;
        EXPECT_EQ(Texel(img->GLName(), 64, 0, 63) >> 24, 0u) << kind;  // top left, alpha 0
        EXPECT_EQ(Texel(img->GLName(), 64, 1, 63), 0xFF0000FFu) << kind;
        EXPECT_EQ(Texel(img->GLName(), 64, 20, 20), 0xFF0000FFu) << kind;
    }
}

TEST_F(SocialTexture, ShortOrUnknownGtxRecordsGiveANullImage) {
    Image pic(16, 16);
    pic.Fill(0, 0, 16, 16, Rgba{1, 2, 3, 255});
    Bytes cut = WriteGtx(pic, GTX_KIND_RGBA8888);
    cut.pop_back();
    Bytes rgbBytes = WriteGtx(pic, GTX_KIND_RGBA8888);
    rgbBytes[0] = 0x07;  // GL_RGB with a byte type
    Bytes unknown = WriteGtx(pic, GTX_KIND_RGB565);
    unknown[0] = 0x34;
    for (const Bytes& b : {cut, rgbBytes, unknown, Bytes(5, 0)}) {
        testing::internal::CaptureStdout();
        auto img = FromGtx(b);
        EXPECT_NE(testing::internal::GetCapturedStdout().find("refused"), std::string::npos);
        EXPECT_TRUE(img->IsNull());
    }
}

}  // namespace

namespace {

TEST(SocialGtx, PaletteTurnsIntoRgba5551) {
    uint16_t colours[] = {0xF81F, 0x001F, 0x07E0, 0xFFFF, 0x0000};
    const uint16_t want[] = {0xFFFE, 0x003F, 0x07C1, 0xFFFF, 0x0001};
    ConvertGtxPalette(colours, 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(colours[i], want[i]) << i;
}

TEST(SocialGtx, FlipKeepsThePaletteAndTheMiddleRow) {
    // An 8-bit paletted 2 x 3 record: index = row.
    Bytes gtx = {0x97, 0x8B, 0, 0, 2, 0, 3, 0, 0, 0, 0, 0};
    for (int i = 0; i < 256; ++i)
        gtx.push_back(uint8_t(i)), gtx.push_back(0);
    for (int row = 0; row < 3; ++row)
        gtx.push_back(uint8_t(row)), gtx.push_back(uint8_t(row));
    CVQLiveMemoryStream s(gtx.data(), (int)gtx.size());
    GtxTexture t = {};
    ASSERT_TRUE(ReadGtxTexture(s, true, t));
    EXPECT_EQ(t.size, 512 + 6);
    EXPECT_EQ(t.pitch, 2);
    EXPECT_EQ(t.data[0], 0x01);  // colour 0 converted, not moved
    EXPECT_EQ(t.data[2], 0x03);  // colour 1
    const uint8_t rows[] = {2, 2, 1, 1, 0, 0};
    EXPECT_EQ(0, memcmp(t.data + 512, rows, 6));
    free(t.data);
}

}  // namespace

namespace {

// An indexed record: 12-byte header (width, height, palette count), the
// palettes of 256 RGB565 entries, then one index byte per pixel.
void AppendIndexed(Bytes& out, int w, int h, int palettes, uint8_t fill) {
    const int head[6] = {0, 0, w, h, palettes, 0};
    for (int v : head)
        out.push_back(uint8_t(v)), out.push_back(uint8_t(v >> 8));
    out.insert(out.end(), size_t(palettes) * 512, 0);
    out.insert(out.end(), size_t(w * h), fill);
}

TEST(SocialIndexedImage, PalettesMasksAndColourEdits) {
    Bytes rec;
    AppendIndexed(rec, 2, 1, 1, 7);
    AppendIndexed(rec, 2, 1, 2, 9);  // the mask, behind two skipped palettes
    CVQLiveMemoryStream s(rec.data(), (int)rec.size());
    CVQLiveIndexedImage image(s);
    ASSERT_NE(image.GetPaletteData(), nullptr);
    EXPECT_EQ(image.GetPaletteCount(), 1);
    EXPECT_EQ(image.GetPixelData()[1], 7);
    ASSERT_TRUE(image.LoadMaskBitmap(s));
    EXPECT_EQ(image.GetMask()[0], 9);
    EXPECT_FALSE(image.LoadMaskBitmap(s));  // nothing left

    const struct {
        int rgb, index;
        uint16_t want;
    } colours[] = {{0xFF0000, 1, 0xF800}, {0x00FF00, 2, 0x07E0}, {0x0000FF, 255, 0x001F}, {0x0F0F0F, 3, 0x0861}};
    for (const auto& c : colours) {
        image.SetPaletteColor(c.rgb, c.index);
        EXPECT_EQ(image.GetPaletteData()[c.index], c.want) << c.index;
    }
    image.SetPaletteColor(0xFFFFFF, 256);  // past the only palette: ignored
    const unsigned short merged[] = {0x1234, 0x5678};
    image.MergePal(254, merged, 2);
    EXPECT_EQ(image.GetPaletteData()[254], 0x1234);
    EXPECT_EQ(image.GetPaletteData()[255], 0x5678);
    image.MergePal(255, merged, 2);  // would run past the palettes: ignored
    EXPECT_EQ(image.GetPaletteData()[255], 0x5678);
}

}  // namespace
