// The glyph cells of the font sprites: each glyph lies whole inside a cell one
// line of its font high, on the font's one baseline, and no two characters of
// a font look alike.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "ContentBuilder.h"
#include "ContentTestData.h"
#include "GlyphCells.h"

namespace {

struct FontSprite {
    int id = 0;
    FontRasterizer face, latin;
    bool hasLatin = false;
    std::vector<char32_t> chars;
    std::vector<Image> cells;

    // Index of a character's cell; -1 when the font lacks it.
    int CellOf(char32_t c) const {
        for (size_t i = 0; i < chars.size(); ++i)
            if (chars[i] == c) return int(i);
        return -1;
    }
};

class GlyphCells : public testing::Test {
protected:
    static void SetUpTestSuite() {
        sBuilder.reset(new ContentBuilder);
        std::string err;
        ASSERT_TRUE(sBuilder->Load(SourceFile("tools/content"), &err)) << err;
        for (int id : {34, 35, 36, 37, 38, 39, 40}) {
            const SpriteSpec& s = sBuilder->GetManifest().sprites.at(id);
            std::unique_ptr<FontSprite> f(new FontSprite);
            f->id = id;
            ASSERT_TRUE(sBuilder->OpenFont(s.fontKey, &f->face, &err)) << err;
            f->hasLatin = !s.latinFontKey.empty();
            if (f->hasLatin) {
                ASSERT_TRUE(sBuilder->OpenFont(s.latinFontKey, &f->latin, &err)) << err;
            }
            f->chars = sBuilder->FontChars(s);
            f->cells = RenderGlyphCells(f->face, f->hasLatin ? &f->latin : nullptr, f->chars);
            sFonts.push_back(std::move(f));
        }
    }
    void SetUp() override { ASSERT_EQ(sFonts.size(), 7u) << "the font sprites could not be built"; }
    static void TearDownTestSuite() {
        sFonts.clear();
        sBuilder.reset();
    }

    static std::unique_ptr<ContentBuilder> sBuilder;
    static std::vector<std::unique_ptr<FontSprite>> sFonts;
};
std::unique_ptr<ContentBuilder> GlyphCells::sBuilder;
std::vector<std::unique_ptr<FontSprite>> GlyphCells::sFonts;

long InkSum(const Image& img) {
    long sum = 0;
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x) sum += img.At(x, y).a;
    return sum;
}

long CoverageSum(const FontRasterizer& f, char32_t c, bool hinted) {
    GlyphBitmap g;
    if (!f.Render(c, &g, hinted)) return -1;
    long sum = 0;
    for (uint8_t v : g.coverage) sum += v;
    return sum;
}

// Lowest row of a cell that holds ink; -1 for a blank cell.
int LowestInkRow(const Image& img) {
    for (int y = img.Height() - 1; y >= 0; --y)
        for (int x = 0; x < img.Width(); ++x)
            if (img.At(x, y).a) return y;
    return -1;
}

// Where ink is, with the cell's size: what a player tells glyphs apart by.
std::vector<int> InkMask(const Image& img) {
    std::vector<int> m = {img.Width(), img.Height()};
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x) m.push_back(img.At(x, y).a != 0);
    return m;
}

// Every cell is one line of the font high (text layout takes frame 0's
// height as the line height), and holds all the ink of its glyph: nothing
// falls below the cell (the low line, descenders) or above it (accents).
TEST_F(GlyphCells, EveryGlyphLiesWholeInACellOneLineHigh) {
    for (const auto& f : sFonts) {
        SCOPED_TRACE("font sprite " + std::to_string(f->id));
        ASSERT_EQ(f->cells.size(), f->chars.size());
        for (size_t i = 0; i < f->chars.size(); ++i) {
            const char32_t c = f->chars[i];
            EXPECT_EQ(f->cells[i].Height(), f->face.LineHeight()) << "U+" << std::hex << unsigned(c);
            if (c == ' ') continue;
            const FontRasterizer& from = f->hasLatin && c < 0x250 && f->latin.HasGlyph(c) ? f->latin : f->face;
            const long ink = InkSum(f->cells[i]);
            EXPECT_TRUE(ink == CoverageSum(from, c, true) || ink == CoverageSum(from, c, false))
                << "U+" << std::hex << unsigned(c) << " is cut";
        }
        const int low = f->CellOf('_');
        ASSERT_GE(low, 0);
        EXPECT_GT(InkSum(f->cells[low]), 0) << "the low line is blank";
    }
}

// The letters stand on one baseline; the low line and the descenders reach
// below it.
TEST_F(GlyphCells, LowLineAndDescendersReachBelowTheBaseline) {
    for (const auto& f : sFonts) {
        SCOPED_TRACE("font sprite " + std::to_string(f->id));
        const int baseline = LowestInkRow(f->cells[f->CellOf('x')]);
        for (char32_t c : {U'a', U'I', U'H', U'0'})
            EXPECT_EQ(LowestInkRow(f->cells[f->CellOf(c)]), baseline) << char(c);
        for (char32_t c : {U'_', U'g', U'j', U'p', U'q', U'y'})
            EXPECT_GT(LowestInkRow(f->cells[f->CellOf(c)]), baseline) << char(c);
    }
}

// Every character of a font has a picture of its own: I, i and l above all,
// which hinting or a face's small Latin letters can make alike.
TEST_F(GlyphCells, NoTwoCharactersOfAFontLookAlike) {
    for (const auto& f : sFonts) {
        SCOPED_TRACE("font sprite " + std::to_string(f->id));
        std::map<std::vector<int>, char32_t> seen;
        for (size_t i = 0; i < f->chars.size(); ++i) {
            const char32_t c = f->chars[i];
            auto it = seen.emplace(InkMask(f->cells[i]), c).first;
            EXPECT_EQ(it->second, c) << std::hex << "U+" << unsigned(c) << " looks like U+" << unsigned(it->second);
        }
        for (char32_t c : {U'I', U'i', U'l'}) EXPECT_GE(f->CellOf(c), 0) << char(c);
    }
}

} // namespace
