// The built-in sprite table and image list that the loaders and the content tool share.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <strings.h>

#include "ResourceNames.h"

namespace {

// Checks that the sprite table and the image list agree. Each sprite entry carries a two-byte pair
// that decodes to an index into the image list, and both files must share a base name.
// FirstTexture makes that step for the tests and needs a valid id and two readable image bytes.
int FirstTexture(int spriteId) {
    const char* img = kBSpriteFile[spriteId].images;
    return ImagePairToTexture(img[0], img[1]);
}

TEST(SpriteNames, ImagePairsDecodeBothHalves) {
    // The expected index is (b1 - 1) * 128 + b0 - 2, so the pair 1, 2 gives 128 + 1 - 2 = 127.
    struct Case { unsigned char b0, b1; int tex; } cases[] = {
        {1, 1, -1}, {2, 1, 0}, {4, 1, 2}, {128, 1, 126}, {1, 2, 127}, {2, 2, 128}, {128, 128, 16382},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ImagePairToTexture(c.b0, c.b1), c.tex) << int(c.b0) << "," << int(c.b1);
}

TEST(SpriteNames, EveryEntryHasOneImageWithItsOwnName) {
    for (int id = 0; id < kBSpriteCount; id++) {
        const BSpriteEntry& e = kBSpriteFile[id];
        ASSERT_EQ(e.file[0], '\\') << id;
        // Asserted first because FirstTexture reads both bytes; the range asserts below guard the
        // kImageList lookup.
        ASSERT_EQ(std::strlen(e.images), 2u) << id;
        int tex = FirstTexture(id);
        ASSERT_GE(tex, 0) << id;
        ASSERT_LT(tex, kImageCount) << id;
        // "\name.bsprite" draws from "\name.bbm" (two names differ in letter case only).
        std::string sprite(e.file), image(kImageList[tex]);
        sprite = sprite.substr(0, sprite.size() - 8);
        image = image.substr(0, image.size() - 4);
        EXPECT_EQ(strcasecmp(sprite.c_str(), image.c_str()), 0) << id << " " << e.file << " " << kImageList[tex];
    }
}

TEST(SpriteNames, KnownEntries) {
    EXPECT_STREQ(kBSpriteFile[14].file, "\\ZAX.bsprite");
    EXPECT_EQ(FirstTexture(14), 12);
    EXPECT_STREQ(kBSpriteFile[126].file, "\\text_small.bsprite");
    EXPECT_EQ(FirstTexture(126), 128);
    EXPECT_STREQ(kImageList[128], "\\text_small.bbm");
    EXPECT_STREQ(kImageList[50], kImageList[3]);
    EXPECT_STREQ(kImageList[97], kImageList[31]);
}

}  // namespace
