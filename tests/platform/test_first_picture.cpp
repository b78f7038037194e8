// The first picture made without GL: a sprite frame composed from its file
// and a 5-6-5 image, and the screen turned onto the panel.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "DisplayEmu.h"
#include "FirstPicture.h"

namespace {

struct Module {
    int x, y, w, h;
};
struct FModule {
    int module, x, y, flags;
};

void Put16(std::vector<char>* b, int v) {
    b->push_back((char)(v & 0xFF));
    b->push_back((char)((v >> 8) & 0xFF));
}

// A sprite file with one frame made of the frame-modules given.
std::vector<char> Sprite(const std::vector<Module>& modules, const std::vector<FModule>& fms) {
    std::vector<char> b;
    Put16(&b, 1);  // version
    Put16(&b, 0x1000);
    Put16(&b, 0);  // flags: no frame rectangles
    Put16(&b, (int)modules.size());
    for (const Module& m : modules) {
        b.push_back(0);
        Put16(&b, m.x);
        Put16(&b, m.y);
        Put16(&b, m.w);
        Put16(&b, m.h);
    }
    Put16(&b, (int)fms.size());
    for (const FModule& f : fms) {
        b.push_back((char)(f.module & 0xFF));
        Put16(&b, f.x);
        Put16(&b, f.y);
        b.push_back((char)(f.flags | (f.module >> 8) << 6));
    }
    Put16(&b, 1);  // one frame of all of them
    b.push_back((char)fms.size());
    b.push_back(0);
    Put16(&b, 0);
    Put16(&b, 0);  // no animation frames
    Put16(&b, 0);  // no animations
    return b;
}

// A w x h image of one 5-6-5 colour, with texel (0, 0) set apart.
std::vector<char> Image(int w, int h, int color, int corner, int format = 8) {
    std::vector<char> b;
    b.push_back((char)format);
    Put16(&b, w);
    Put16(&b, h);
    for (int i = 0; i < w * h; i++)
        Put16(&b, i == 0 ? corner : color);
    return b;
}

const uint32_t kBlack = 0xFF000000u;
const uint32_t kRed = 0xFFFF0000u;   // 0xF800
const uint32_t kGrey = 0xFF848284u;  // 0x8410: each channel's top bits repeated below it

// Each module of the frame lands where the frame puts it, over black; what
// lies off the screen or outside the image is left out, the rest drawn.
TEST(FirstPictureCompose, PlacesTheFramesModulesOverBlack) {
    struct Pixel {
        int x, y;
        uint32_t color;
    };
    struct Case {
        const char* what;
        std::vector<char> sprite;
        std::vector<Pixel> expected;
    } cases[] = {
        // Module 1 is the image's lower right 4x4 corner; module 0 its corner texel.
        {"placed modules",
         Sprite({{0, 0, 1, 1}, {4, 4, 4, 4}}, {{1, 10, 20, 0}, {0, 0, 0, 0}}),
         {{0, 0, kRed}, {10, 20, kGrey}, {13, 23, kGrey}, {14, 23, kBlack}, {13, 24, kBlack}, {1, 0, kBlack},
          {399, 319, kBlack}}},
        // Module 1 reaches 3 texels past the image: only its 2x2 inside shows.
        {"modules clipped",
         Sprite({{0, 0, 8, 8}, {6, 6, 5, 5}}, {{0, 396, 316, 0}, {0, -6, -6, 0}, {1, 100, 100, 0}}),
         {{396, 316, kRed}, {399, 319, kGrey}, {0, 0, kGrey}, {1, 1, kGrey}, {2, 2, kBlack}, {101, 101, kGrey},
          {102, 100, kBlack}, {100, 102, kBlack}}},
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> screen = FirstPicture::Compose(c.sprite, Image(8, 8, 0x8410, 0xF800));
        ASSERT_EQ((size_t)400 * 320, screen.size()) << c.what;
        for (const Pixel& p : c.expected)
            EXPECT_EQ(p.color, screen[(size_t)p.y * 400 + p.x]) << c.what << " at " << p.x << "," << p.y;
    }
}

TEST(FirstPictureCompose, WhatItDoesNotDrawGivesNoPicture) {
    const std::vector<char> image = Image(8, 8, 0x8410, 0xF800);
    const std::vector<char> good = Sprite({{0, 0, 8, 8}}, {{0, 0, 0, 0}});
    struct Case {
        const char* what;
        std::vector<char> sprite;
        std::vector<char> image;
    } cases[] = {
        {"a mirrored module", Sprite({{0, 0, 8, 8}}, {{0, 0, 0, 1}}), image},
        {"a turned module", Sprite({{0, 0, 8, 8}}, {{0, 0, 0, 4}}), image},
        {"a missing module", Sprite({{0, 0, 8, 8}}, {{1, 0, 0, 0}}), image},
        {"a sprite cut inside its modules", std::vector<char>(good.begin(), good.begin() + 12), image},
        {"a sprite cut inside its frame-modules", std::vector<char>(good.begin(), good.begin() + 20), image},
        {"a sprite without its frames", std::vector<char>(good.begin(), good.begin() + 25), image},
        {"a sprite cut inside its frame", std::vector<char>(good.begin(), good.begin() + 29), image},
        {"no sprite", {}, image},
        {"an image with alpha", good, Image(8, 8, 0x8410, 0xF800, 4)},
        {"an image short of its pixels", good, std::vector<char>(image.begin(), image.end() - 2)},
    };
    ASSERT_EQ((size_t)400 * 320, FirstPicture::Compose(good, image).size());
    for (const Case& c : cases)
        EXPECT_TRUE(FirstPicture::Compose(c.sprite, c.image).empty()) << c.what;
}

// Screen (x, y) is panel pixel (319 - y, 399 - x), rows up from the panel's
// foot; the 80 rows above the viewport are black.
TEST(FirstPictureOnPanel, TurnsTheScreenIntoTheViewport) {
    std::vector<uint32_t> screen((size_t)400 * 320, kBlack);
    screen[0] = 0xFF102030u;
    screen[399] = 0xFF405060u;
    screen[(size_t)319 * 400] = 0xFF708090u;
    std::vector<unsigned char> panel = FirstPicture::OnPanel(screen);
    ASSERT_EQ((size_t)PANEL_W * PANEL_H * 4, panel.size());
    auto pixel = [&](int col, int row) {
        const unsigned char* p = &panel[((size_t)row * PANEL_W + col) * 4];
        return (uint32_t)p[3] << 24 | (uint32_t)p[0] << 16 | (uint32_t)p[1] << 8 | p[2];
    };
    EXPECT_EQ(0xFF102030u, pixel(319, 399));
    EXPECT_EQ(0xFF405060u, pixel(319, 0));
    EXPECT_EQ(0xFF708090u, pixel(0, 399));
    EXPECT_EQ(kBlack, pixel(0, 0));
    EXPECT_EQ(kBlack, pixel(319, 400));
    EXPECT_EQ(kBlack, pixel(0, 479));
    EXPECT_TRUE(FirstPicture::OnPanel({}).empty());
}

}  // namespace
