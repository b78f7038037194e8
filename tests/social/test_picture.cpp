// Avatar pictures: centre square, bilinear scaling and the small PNG.
#include <gtest/gtest.h>

#include <SDL/SDL.h>
#include <png.h>

#include <string>
#include <vector>

#include "PictureLoad.h"
#include "PictureScale.h"
#include "SocialFixture.h"

using namespace vqlive;

namespace {

// Decodes a PNG with libpng's simplified reader as RGBA.
bool DecodeRgba(const void* png, int length, int& w, int& h, std::vector<unsigned char>& rgba,
                int& colourType) {
    // The simplified API needs a zeroed structure with its version set before the first call.
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png, length))
        return false;
    // The file's own format must be read before the next line replaces it with the wanted output
    // format. 6 is the PNG colour type for RGBA; every other format is reported as -1.
    colourType = image.format == PNG_FORMAT_RGBA ? 6 : -1;
    image.format = PNG_FORMAT_RGBA;
    w = image.width;
    h = image.height;
    // PNG_IMAGE_SIZE depends on `format`, so the buffer is sized after RGBA is set: 4 * w * h
    // bytes. The 0 passed below as row stride means tightly packed rows.
    rgba.resize(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr) != 0;
}

// Red left of column 25, blue from column 75, green between: the centre
// square of a 100 x 50 picture is all green.
unsigned Bands(int x, int) { return x < 25 ? 0xFFFF0000 : x >= 75 ? 0xFF0000FF : 0xFF20C040; }

TEST(SocialPicture, SmallPngIsA64SquareOfTheCentre) {
    // The three sources differ in pixel size and file type, yet each must come out as an RGBA PNG.
    // The centre square of 100 x 50 starts at column (100 - 50) / 2 = 25 and ends at column 74,
    // exactly the green band.
    struct Case { const char* what; std::vector<unsigned char> data; int type; } cases[] = {
        {"RGBA PNG", MakePng(100, 50, true, Bands), 0},
        {"RGB PNG", MakePng(100, 50, false, Bands), 0},
        {"BMP", MakeBmp(100, 50, Bands), 1},
    };
    for (Case& c : cases) {
        void* png = nullptr;
        int length = 0;
        testing::internal::CaptureStdout();
        ASSERT_EQ(createSmallPNG(c.data.data(), (int)c.data.size(), c.type, png, &length), 1) << c.what;
        std::string said = testing::internal::GetCapturedStdout();
        EXPECT_NE(said.find("Write header"), std::string::npos);
        int w = 0, h = 0, colourType = 0;
        std::vector<unsigned char> rgba;
        ASSERT_TRUE(DecodeRgba(png, length, w, h, rgba, colourType)) << c.what;
        // The PNG is an unsigned char array owned by the caller. It arrives as void*, and delete[]
        // needs the real type.
        delete[](unsigned char*) png;
        EXPECT_EQ(w, 64);
        EXPECT_EQ(h, 64);
        EXPECT_EQ(colourType, 6) << c.what;
        // Byte offsets of three corners: top left, top right (252) and bottom right (16380). A cut
        // one column off, or scaling that reads past the square, would mix in red or blue there.
        for (int i : {0, 63 * 4, 64 * 64 * 4 - 4}) {
            EXPECT_EQ(rgba[i], 0x20) << c.what << " at " << i;
            EXPECT_EQ(rgba[i + 1], 0xC0) << c.what;
            EXPECT_EQ(rgba[i + 2], 0x40) << c.what;
            EXPECT_EQ(rgba[i + 3], 0xFF) << c.what;
        }
    }
}

TEST(SocialPicture, UnusablePicturesGiveNoPng) {
    // An 8-bit surface is saved with its palette: 54 header bytes, 1024 for 256 colours and 256
    // pixels make 1334 bytes, which fit the 4096 of the buffer.
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, 16, 16, 8, 0, 0, 0, 0);
    std::vector<unsigned char> bmp8(4096);
    SDL_RWops* rw = SDL_RWFromMem(bmp8.data(), (int)bmp8.size());
    SDL_SaveBMP_RW(s, rw, 0);
    // The write position is the file's length. Passing 0 to SDL_SaveBMP_RW kept the stream open so
    // that it can be asked here, before the close.
    bmp8.resize(SDL_RWtell(rw));
    SDL_RWclose(rw);
    SDL_FreeSurface(s);
    struct Case { const char* what; std::vector<unsigned char> data; int type; } cases[] = {
        {"8-bit BMP", bmp8, 1},
        {"no picture", std::vector<unsigned char>(100, 7), 0},
        {"60000 x 60000 header", PngHeaderOnly(60000, 60000), 0},
    };
    for (Case& c : cases) {
        // Both outputs start with recognisable values, because a failed call must leave them as
        // they were.
        void* png = &c;
        int length = -5;
        testing::internal::CaptureStdout();
        EXPECT_EQ(createSmallPNG(c.data.data(), (int)c.data.size(), c.type, png, &length), 0) << c.what;
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(png, &c);
        EXPECT_EQ(length, -5);
    }
}

TEST(SocialPicture, CentreSquareUsesThePitch) {
    // 5 x 3 pictures of 3 bytes per pixel padded to a pitch of 16: byte
    // value = 16 * row + column.
    std::vector<unsigned char> wide(16 * 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            for (int c = 0; c < 3; ++c)
                wide[y * 16 + x * 3 + c] = (unsigned char)(16 * y + x);
    int w = 0, h = 0;
    // The side is the shorter one, 3, and the cut starts at column (5 - 3) / 2 = 1. The result is
    // a new array that the caller frees.
    unsigned char* sq = cutRectCanvas(wide.data(), 3, 5, 3, 16, &w, &h);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 3);
    EXPECT_EQ(sq[0], 1);           // row 0, column 1
    // The square is packed without padding, 9 bytes a row, so its row 2 starts at 18 and byte 24
    // is its column 2, column 3 of the source. Stepping through the source by 15 instead of the
    // pitch of 16 would give 34 here, not 35.
    EXPECT_EQ(sq[3 * 3 * 2 + 6], 16 * 2 + 3);  // row 2, column 3
    delete[] sq;
    // 2 x 4 of 4 bytes per pixel: rows 1 and 2.
    std::vector<unsigned char> tall(8 * 4);
    for (int i = 0; i < 32; ++i)
        tall[i] = (unsigned char)i;
    // Now the height is the longer side: row (4 - 2) / 2 = 1 starts at byte 8, and the last of the
    // 16 copied bytes is 8 + 15 = 23.
    sq = cutRectCanvas(tall.data(), 4, 2, 4, 8, &w, &h);
    EXPECT_EQ(w, 2);
    EXPECT_EQ(sq[0], 8);
    EXPECT_EQ(sq[15], 23);
    delete[] sq;
}

TEST(SocialPicture, BilinearScalingSamplesUpToTheLastPixel) {
    std::vector<unsigned char> flat(4 * 4 * 3, 0x10);
    int* r = resizeBilinear24(flat.data(), 4, 4, 64, 64);
    for (int i : {0, 100, 4095})
        EXPECT_EQ((unsigned)r[i], 0xFF101010u);
    delete[] r;
    // 2 x 2: column 0 black, column 1 with 64 in every byte.
    int two[4] = {0, 0x40404040, 0, 0x40404040};
    // The source position is x * (width - 1) / 64, so column 32 lies at 0.5 and gives 64 * 0.5 =
    // 32. Column 63 lies at 63/64 and gives 63, so the last pixel is approached but not reached.
    r = resizeBilinear32(two, 2, 2, 64, 64);
    EXPECT_EQ(r[0], 0);
    EXPECT_EQ(r[32] & 0xFF, 32);  // halfway
    EXPECT_EQ(r[63] & 0xFF, 63);  // 63/64 of the way
    // The 32-bit version blends the top byte like the other three, while the 24-bit version sets
    // it to 0xFF.
    EXPECT_EQ((unsigned)r[63] >> 24, 63u);
    delete[] r;
    // One pixel wide: the missing neighbour has no weight.
    unsigned char column[2 * 3] = {10, 20, 30, 10, 20, 30};
    r = resizeBilinear24(column, 1, 2, 4, 4);
    // Width - 1 is 0, so every column samples position 0. The first source byte (10, 0x0A) ends up
    // lowest in the result and the third (30, 0x1E) above the other two.
    EXPECT_EQ((unsigned)r[15], 0xFF1E140Au);
    delete[] r;
}

TEST(SocialPicture, OutputDoublesFrom64) {
    PngOutput out = {nullptr, 0, 0};
    unsigned char bytes[100] = {};
    // Capacities after each append: 8 bytes take the first 64, 33 still fit, and 133 exceed both
    // 64 and 128, so the buffer grows to 256.
    struct Step { int count, capacity; } steps[] = {{8, 64}, {25, 64}, {100, 256}};
    for (const Step& s : steps) {
        ASSERT_TRUE(AppendPngBytes(out, bytes, s.count));
        EXPECT_EQ(out.capacity, s.capacity);
    }
    EXPECT_EQ(out.length, 133);
    delete[] out.data;
}

TEST(SocialPicture, HeadersGiveTheirSize) {
    std::vector<unsigned char> png = MakePng(33, 17, false, Bands);
    std::vector<unsigned char> bmp = MakeBmp(33, 17, Bands);
    // The logical screen says 10 x 10, but the size comes from the image descriptor (0x2C) behind
    // the extension: width 0x2C, 1 is 300 and height is 20.
    const unsigned char gif[] = {'G', 'I', 'F', '8', '9', 'a', 10, 0, 10, 0, 0, 0, 0,
                                 0x21, 0xF9, 4, 0, 0, 0, 0, 0, 0x2C, 0, 0, 0, 0, 0x2C, 1, 20, 0};
    // The APP0 segment has to be skipped by its length of 4 to reach the frame header (0xC0). That
    // holds the height first, high byte first: 0x012C = 300, then 0x00C8 = 200.
    const unsigned char jpeg[] = {0xFF, 0xD8, 0xFF, 0xE0, 0, 4, 0, 0, 0xFF, 0xC0, 0, 11, 8, 0x01, 0x2C, 0x00, 0xC8};
    unsigned char tga[18] = {};
    // The TGA size is stored low byte first: width 0x0320 = 800 at byte 12, height 16 at byte 14.
    tga[12] = 0x20, tga[13] = 0x03, tga[14] = 0x10;
    struct Case { const unsigned char* d; int n, type, w, h; } cases[] = {
        {png.data(), (int)png.size(), 0, 33, 17}, {bmp.data(), (int)bmp.size(), 1, 33, 17},
        {gif, sizeof gif, 3, 300, 20},            {jpeg, sizeof jpeg, 2, 200, 300},
        {tga, sizeof tga, 4, 800, 16},
    };
    for (const Case& c : cases) {
        int w = 0, h = 0;
        ASSERT_TRUE(ReadPictureSize(c.d, c.n, c.type, w, h)) << c.type;
        EXPECT_EQ(w, c.w) << c.type;
        EXPECT_EQ(h, c.h) << c.type;
    }
    int w = 0, h = 0;
    // A PNG keeps its width in bytes 16 to 19 and its height in 20 to 23, so 20 bytes lack the
    // height. The JPEG is cut right after the 0xFF that introduces its frame header.
    EXPECT_FALSE(ReadPictureSize(png.data(), 20, 0, w, h));
    EXPECT_FALSE(ReadPictureSize(jpeg, 9, 2, w, h));
}

}  // namespace
