#include "GlyphCells.h"

#include <algorithm>

namespace {

const char32_t kLatinEnd = 0x250; // Basic Latin to Latin Extended-B

struct Glyph {
    char32_t c = 0;
    bool drawn = false;
    GlyphBitmap bmp;
};

bool SameInk(const GlyphBitmap& a, const GlyphBitmap& b) {
    if (a.width != b.width || a.height != b.height || a.left != b.left || a.top != b.top || a.advance != b.advance)
        return false;
    for (size_t i = 0; i < a.coverage.size(); ++i)
        if ((a.coverage[i] != 0) != (b.coverage[i] != 0)) return false;
    return true;
}

bool HasTwin(const std::vector<Glyph>& done, const Glyph& g) {
    for (const Glyph& d : done)
        if (d.drawn && d.c != g.c && SameInk(d.bmp, g.bmp)) return true;
    return false;
}

Glyph RenderGlyph(const FontRasterizer& face, const FontRasterizer* latin, char32_t c,
                  const std::vector<Glyph>& done) {
    Glyph g;
    g.c = c;
    if (c == ' ') return g;
    const FontRasterizer& f = latin && c < kLatinEnd && latin->HasGlyph(c) ? *latin : face;
    g.drawn = f.Render(c, &g.bmp);
    // Hinting can snap outlines that differ by a fraction of a pixel onto one
    // picture (I and l of a sans-serif face); unhinted, the difference shows.
    if (g.drawn && HasTwin(done, g)) f.Render(c, &g.bmp, false);
    return g;
}

// The face's own baseline where every glyph fits below it; else raised until
// the lowest ink fits, but never so far that the highest ink is cut.
int Baseline(const std::vector<Glyph>& glyphs, int ascender, int cellH) {
    int top = 0, bottom = 0;
    for (const Glyph& g : glyphs) {
        if (!g.drawn || g.bmp.height == 0) continue;
        top = std::max(top, g.bmp.top);
        bottom = std::min(bottom, g.bmp.top - g.bmp.height);
    }
    return std::max(std::min(ascender, cellH + bottom), top);
}

Image Cell(const Glyph& g, int baseline, int cellH, int spaceWidth) {
    if (!g.drawn) return Image(spaceWidth, cellH);
    const GlyphBitmap& b = g.bmp;
    int x0 = std::max(0, b.left);
    Image cell(std::max({1, b.advance, x0 + b.width}), cellH);
    // A glyph still reaching past the cell (the low line of a face whose
    // accented capitals fill the line) moves inside it.
    int y0 = std::min(std::max(0, baseline - b.top), std::max(0, cellH - b.height));
    for (int j = 0; j < b.height; ++j)
        for (int i = 0; i < b.width; ++i)
            cell.Blend(x0 + i, y0 + j, Rgba{255, 255, 255, 255}, b.coverage[size_t(j) * b.width + i]);
    return cell;
}

} // namespace

std::vector<Image> RenderGlyphCells(const FontRasterizer& face, const FontRasterizer* latin,
                                    const std::vector<char32_t>& chars) {
    std::vector<Glyph> glyphs;
    for (char32_t c : chars) glyphs.push_back(RenderGlyph(face, latin, c, glyphs));
    GlyphBitmap space;
    int spaceWidth = face.Render(' ', &space) ? std::max(1, space.advance) : std::max(1, face.LineHeight() / 4);
    int cellH = face.LineHeight();
    int baseline = Baseline(glyphs, face.Ascender(), cellH);
    std::vector<Image> cells;
    for (const Glyph& g : glyphs) cells.push_back(Cell(g, baseline, cellH, spaceWidth));
    return cells;
}
