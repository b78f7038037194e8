/*
 * Loads one face of a font file through FreeType and turns its glyphs into coverage bitmaps, which
 * it also measures and paints as text. Open has to succeed first: until then Render finds no
 * glyph, so Measure gives 0 and Draw paints nothing. Both walk the text with the same rounded
 * advances, so line breaks and pen steps agree between them.
 */
#include "FontRasterizer.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include "Utf8.h"

namespace {
FT_Face Face(void* f) { return static_cast<FT_Face>(f); }
} // namespace

FontRasterizer::FontRasterizer() : mLib(nullptr), mFace(nullptr), mAscender(0), mLineHeight(0) {}

FontRasterizer::~FontRasterizer() {
    // The face goes before the library, because FT_Done_FreeType also destroys faces still open
    // and would leave mFace dangling.
    if (mFace) FT_Done_Face(Face(mFace));
    if (mLib) FT_Done_FreeType(static_cast<FT_Library>(mLib));
}

bool FontRasterizer::Open(const std::string& path, int faceIndex, int pixelSize, std::string* err) {
    FT_Library lib;
    if (!mLib) {
        if (FT_Init_FreeType(&lib) != 0) {
            if (err) *err = "cannot start FreeType";
            return false;
        }
        mLib = lib;
    }
    FT_Face face;
    // The new face is opened into a local, so a failure leaves the earlier face and its metrics in
    // use.
    if (FT_New_Face(static_cast<FT_Library>(mLib), path.c_str(), faceIndex, &face) != 0) {
        if (err) *err = "cannot open font " + path + " (install fonts-dejavu-core, fonts-wqy-zenhei)";
        return false;
    }
    if (mFace) FT_Done_Face(Face(mFace));
    mFace = face;
    FT_Set_Pixel_Sizes(face, 0, pixelSize);
    // FreeType gives these in 1/64 pixel; adding 63 rounds up, so 1000 (15.6 pixels) becomes 16.
    mAscender = int((face->size->metrics.ascender + 63) >> 6);
    mLineHeight = int((face->size->metrics.height + 63) >> 6);
    return true;
}

bool FontRasterizer::HasGlyph(char32_t c) const {
    return mFace && FT_Get_Char_Index(Face(mFace), c) != 0;
}

bool FontRasterizer::Render(char32_t c, GlyphBitmap* out, bool hinted) const {
    FT_Face face = Face(mFace);
    FT_UInt index = face ? FT_Get_Char_Index(face, c) : 0;
    // Index 0 is FreeType's answer for a character the font lacks.
    if (index == 0) return false;
    FT_Int32 flags = FT_LOAD_RENDER | (hinted ? FT_LOAD_TARGET_NORMAL : FT_LOAD_NO_HINTING);
    if (FT_Load_Glyph(face, index, flags) != 0) return false;
    FT_GlyphSlot g = face->glyph;
    out->width = int(g->bitmap.width);
    out->height = int(g->bitmap.rows);
    out->left = g->bitmap_left;
    out->top = g->bitmap_top;
    // Rounded to the nearest pixel: 620/64 is 9.7 and becomes 10.
    out->advance = int((g->advance.x + 32) >> 6);
    out->coverage.assign(size_t(out->width) * out->height, 0);
    for (int y = 0; y < out->height; ++y)
        for (int x = 0; x < out->width; ++x)
            out->coverage[size_t(y) * out->width + x] = g->bitmap.buffer[y * g->bitmap.pitch + x];
    return true;
}

int FontRasterizer::Measure(const std::string& utf8) const {
    std::vector<char32_t> cps;
    if (!Utf8Decode(utf8, &cps)) return 0;
    int w = 0, best = 0;
    GlyphBitmap g;
    for (char32_t c : cps) {
        if (c == '\n') {
            w = 0;
            continue;
        }
        if (Render(c, &g)) w += g.advance;
        // The widest line counts, not the sum of the lines.
        if (w > best) best = w;
    }
    return best;
}

void FontRasterizer::Draw(Image& img, int x, int y, const std::string& utf8, Rgba colour) const {
    std::vector<char32_t> cps;
    if (!Utf8Decode(utf8, &cps)) return;
    int penX = x, baseY = y + mAscender;
    GlyphBitmap g;
    for (char32_t c : cps) {
        if (c == '\n') {
            penX = x;
            baseY += mLineHeight;
            continue;
        }
        if (!Render(c, &g)) continue;
        // top counts upwards from the baseline while picture rows count downwards, hence the
        // subtraction.
        for (int j = 0; j < g.height; ++j)
            for (int i = 0; i < g.width; ++i)
                img.Blend(penX + g.left + i, baseY - g.top + j, colour, g.coverage[size_t(j) * g.width + i]);
        penX += g.advance;
    }
}
