// The texture font: its key table, its texture file, its UTF-16 cache and its
// glyph drawing.
#include "EntryFacilities.h"
#include "GameFont.h"
#include "HashTable.h"
#include "support/EglTestContext.h"
#include "test_resfile_fixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using resfix::TempAppFolder;

namespace {

// Counts the objects the table passes to its clear callback.
int gCleared = 0;
void CountClear(void*) { gCleared++; }
// Positive when b is larger, so larger keys sort first.
int Descending(int a, int b) { return b - a; }

std::vector<int> ChainKeys() {
    std::vector<int> keys;
    for (const HashTable::Entry& e : hashTable.chain)
        keys.push_back(e.key);
    return keys;
}

// The table holds three keys here. Each case runs the same puts, so only the order of the chain
// may differ between the default and the custom comparison.
TEST(HashTable, KeepsKeysInOrderAndEmptiesWholeWhenFull) {
    int objs[5];
    struct Case {
        HashCompareFunc compare;
        std::vector<int> order;
    };
    const Case cases[] = {{nullptr, {1, 3, 5}}, {Descending, {5, 3, 1}}};
    for (const Case& c : cases) {
        hashTable_init(3, CountClear, c.compare);
        // Zeroed after the init call, so that anything cleared there is not counted.
        gCleared = 0;
        EXPECT_EQ(hashTable_put(5, &objs[0]), nullptr);
        EXPECT_EQ(hashTable_put(1, &objs[1]), nullptr);
        EXPECT_EQ(hashTable_put(3, &objs[2]), nullptr);
        EXPECT_EQ(ChainKeys(), c.order);
        // The visiting list keeps the order of insertion, whatever the comparison says.
        EXPECT_EQ(hashTable.visiting, (std::vector<int>{5, 1, 3}));
        EXPECT_EQ(hashTable_put(3, &objs[3]), &objs[2]);  // replaced, handed back
        EXPECT_EQ(hashTable_find(3), &objs[3]);
        EXPECT_EQ(hashTable_find(2), nullptr);
        EXPECT_EQ(gCleared, 0);
        // Key 7 does not fit, so the three held objects go through the callback first. The
        // replaced objs[2] is not among them, as it was handed back to the caller.
        EXPECT_EQ(hashTable_put(7, &objs[4]), nullptr);  // a fourth key: emptied first
        EXPECT_EQ(gCleared, 3);
        EXPECT_EQ(ChainKeys(), std::vector<int>{7});
        EXPECT_EQ(hashTable_find(5), nullptr);
    }
    // The table is global but objs is local to this test, so the table is set up anew and the
    // callback dropped before objs goes away.
    hashTable_init(0, CountClear, nullptr);
    hashTable.clear = nullptr;
}

// Width and height are little-endian 16-bit values at offsets 1 and 3, and each texel takes two
// bytes. A 2 x 1 texture therefore needs 5 + 2 * 1 * 2 = 9 bytes, and bytes 1, 1 give a width of 1
// + 256 = 257.
TEST(FontTexture, HeaderAndTexelsMustBeWhole) {
    struct Case {
        std::vector<uint8_t> bytes;
        bool ok;
        int w, h;
    };
    const Case cases[] = {
        {{2, 2, 0, 1, 0, 1, 2, 3, 4}, true, 2, 1},
        {{2, 1, 1, 1, 0}, false, 257, 1},            // header only, no texels
        {{2, 1, 0, 1, 0, 9, 9, 9}, true, 1, 1},      // trailing bytes are ignored
        {{2, 2, 0, 1, 0, 1, 2, 3}, false, 2, 1},     // one byte short
        {{2, 0, 0, 5, 0}, false, 0, 5},              // empty
        {{2, 1, 0}, false, 0, 0},                    // cut header
    };
    for (const Case& c : cases) {
        FontTexture tex;
        EXPECT_EQ(GameFont::ParseTexture(c.bytes.data(), c.bytes.size(), &tex), c.ok);
        // A zero in the table means the dimension is not checked. The others are checked even for
        // refused data, since the header is read before the texels are found missing.
        if (c.w) {
            EXPECT_EQ(tex.width, c.w);
        }
        if (c.h) {
            EXPECT_EQ(tex.height, c.h);
        }
    }
    FontTexture tex;
    EXPECT_FALSE(GameFont::ParseTexture(nullptr, 9, &tex));
}

// The font makes its texture in the GL context that EglTest sets up, so it is built after the base
// SetUp and deleted before the base TearDown. When the test is skipped, font stays null and
// deleting it does nothing.
class GameFontTest : public EglTest {
protected:
    void SetUp() override {
        EglTest::SetUp();
        if (IsSkipped())
            return;
        app.dir.Write("font.tab", "abc");
        // A 2x2 texture of opaque red texels (RGBA 4444, little endian).
        app.dir.Write("font.tex", std::vector<unsigned char>{2, 2, 0, 2, 0, 0x0F, 0xF0, 0x0F, 0xF0, 0x0F, 0xF0,
                                                              0x0F, 0xF0});
        font = new GameFont("font.tab", "font.tex");
    }
    void TearDown() override {
        delete font;
        EglTest::TearDown();
    }
    TempAppFolder app;
    GameFont* font = nullptr;
};

TEST_F(GameFontTest, GlyphGeometryIsDrawnWithTheFontTexture) {
    ASSERT_NE(font->GetTexture(), 0u);
    ReSizeGLScene(320, 400);  // units are window pixels from the lower left
    Gl().Clear(0xFF000000);
    // Four corners of a 4 x 4 square, three floats each, in triangle strip order.
    const float pos[] = {0, 0, 0, 4, 0, 0, 0, 4, 0, 4, 4, 0};
    const float uv[] = {0, 0, 1, 0, 0, 1, 1, 1};
    tKSLGeometry_Float geom = {GL_TRIANGLE_STRIP, 4, pos, nullptr, uv, nullptr, nullptr, nullptr};
    font->setColor(int(0xFFFFFFFF));
    font->scale(2, 2);  // 4 units become 8 pixels
    // Drawn from (10, 20) at double size, the square covers x 10 to 17 and y 20 to 27. Pixel (17,
    // 27) is its last one, while (18, 27) and (9, 20) lie just outside.
    font->flushFontGeom(&geom, 10, 20);
    const uint32_t inside = Gl().ReadPixel(17, 27);
    EXPECT_GT((inside >> 16) & 0xFF, 0xF0u);
    EXPECT_EQ(inside & 0xFFFF, 0u);
    EXPECT_EQ(Gl().ReadPixel(18, 27) & 0xFFFFFF, 0u);
    EXPECT_EQ(Gl().ReadPixel(9, 20) & 0xFFFFFF, 0u);
}

TEST_F(GameFontTest, ConvertedTextsAreCachedAndKeyClashesStayApart) {
    const uint16_t* dia = font->convertUTF8toUTF16("D\xC3\xAD" "a");
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(dia)), u"D\u00EDa");
    EXPECT_EQ(font->convertUTF8toUTF16("D\xC3\xAD" "a"), dia);  // the same buffer again
    // Same length, first, middle and last bytes: the same pool key.
    font->convertUTF8toUTF16("abcd");
    // Only the second byte differs from "abcd", so a lookup by key alone would return the wrong
    // text.
    const uint16_t* two = font->convertUTF8toUTF16("aXcd");
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(two)), u"aXcd");
    // The first text must still read correctly after the clash.
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(font->convertUTF8toUTF16("abcd"))), u"abcd");
}

}  // namespace
