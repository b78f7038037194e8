/*
 * Feeds short manifest texts to ParseManifest and checks what comes out. Accepted text fills a
 * Manifest, whose packs, sprites, frames and animations are then compared with the written lines;
 * refused text must return false and leave a message in err. The texts are built in the code, so
 * no content file is read.
 */
#include <gtest/gtest.h>

#include "Manifest.h"

namespace {

TEST(ManifestSource, ReadsPacksSpritesFramesAndAnimations) {
    const char* text =
        "lang EN JP\n"
        "pack Menu.bin   # comment\n"
        "pack title_%L.bin\n"
        "pack CopyRight_%L.bin\n"
        "sprite 96 title_%L.bin frames=4 size=200x20 color=#102030 also=CopyRight_%L.bin\n"
        "frame 96 1-2 card value=3 color=FF00FF\n"
        "frame 96 6 button text=\"two words\" origin=42,62\n"
        "anim 96 0 1:3 2:4\n";
    Manifest m;
    std::string err;
    ASSERT_TRUE(ParseManifest(text, &m, &err)) << err;
    // A name with %L becomes one pack per language, in the order of the lang line, before the next
    // pack line is expanded; Menu.bin has no %L and appears once.
    EXPECT_EQ(m.ExpandedPacks(), (std::vector<std::string>{"Menu.bin", "title_EN.bin", "title_JP.bin",
                                                           "CopyRight_EN.bin", "CopyRight_JP.bin"}));
    const SpriteSpec& s = m.sprites.at(96);
    EXPECT_EQ(s.Packs(), (std::vector<std::string>{"title_%L.bin", "CopyRight_%L.bin"}));
    // frames=4 alone would cover frames 0 to 3; describing frame 6 makes the count 6 + 1 = 7.
    EXPECT_EQ(s.frameCount, 7); // raised by frame 6
    EXPECT_EQ(s.w, 200);
    EXPECT_EQ(s.colour, 0xFF102030u);
    EXPECT_EQ(s.frames.at(2).value, 4); // a card range counts its value up
    EXPECT_EQ(s.frames.at(6).text, "two words");
    int x = 0, y = 0;
    EXPECT_TRUE(OriginCentre(s.frames.at(6).origin, &x, &y));
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(42, 62));
    // x and y still hold 42 and 62 here, so the zeros checked next must have been written by this
    // call.
    EXPECT_TRUE(OriginCentre("center", &x, &y));
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(0, 0));
    EXPECT_FALSE(OriginCentre("topleft", &x, &y));
    EXPECT_EQ(s.anims.at(0).frames, (std::vector<std::pair<int, int>>{{1, 3}, {2, 4}}));
}

// A range of numbered pictures (cards, puzzle pieces, flags, avatars, wait
// steps) counts its value up frame by frame; other kinds repeat it.
TEST(ManifestSource, RangesOfNumberedPicturesCountTheirValueUp) {
    // thirdValue is expected at frame 12 of the range 10-12: a counting kind gives 5 + (12 - 10) =
    // 7, a repeating one stays at 5.
    const struct {
        const char* kind;
        int thirdValue;
    } cases[] = {{"card", 7}, {"tile", 7}, {"flag", 7}, {"avatar", 7}, {"waitdots", 7}, {"ring", 5}, {"scene", 5}};
    for (const auto& c : cases) {
        Manifest m;
        std::string err;
        std::string text = std::string("pack a.bin\nsprite 1 a.bin\nframe 1 10-12 ") + c.kind + " value=5\n";
        ASSERT_TRUE(ParseManifest(text, &m, &err)) << err;
        EXPECT_EQ(m.sprites.at(1).frames.at(10).value, 5) << c.kind;
        EXPECT_EQ(m.sprites.at(1).frames.at(12).value, c.thirdValue) << c.kind;
    }
}

TEST(ManifestSource, RejectsMalformedLinesWithTheirNumber) {
    const char* bad[] = {
        "pack a.bin\nsprite 1 b.bin\n",          // undeclared pack
        "pack a.bin\nsprite 1 a.bin also=b.bin\n",
        "pack a_%L.bin\npack b.bin\nsprite 1 a_%L.bin also=b.bin\n", // per-language and shared
        "pack a.bin\nsprite 1 a.bin frames=0\n", // no frames
        "pack a.bin\nframe 1 0 label\n",         // frame of an undeclared sprite
        "pack a.bin\nsprite 1 a.bin\nsprite 1 a.bin\n",
        "pack a.bin\nsprite 1 a.bin size=10\n",
        "pack a.bin\nsprite 1 a.bin origin=middle\n",
        "pack a.bin\nsprite 1 a.bin\nframe 1 0 card origin=42\n",
        "pack a.bin\nsprite 1 a.bin\nanim 1 0 5\n",
        "bogus line\n",
    };
    // A new err for each text means a message can't be left over from the case before.
    for (const char* text : bad) {
        Manifest m;
        std::string err;
        EXPECT_FALSE(ParseManifest(text, &m, &err)) << text;
        EXPECT_FALSE(err.empty());
    }
    Manifest m;
    std::string err;
    ParseManifest("pack a.bin\n\nsprite x a.bin\n", &m, &err);
    EXPECT_EQ(err.compare(0, 7, "line 3:"), 0) << err;
}

} // namespace
