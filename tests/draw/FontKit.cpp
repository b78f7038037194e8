/*
 * Builds fonts whose glyphs each sample their own texel, so a recorded texture coordinate tells
 * which frame was drawn. The layout function places frame f on a 16-column grid and frameOfTexel
 * inverts that, which ties both to the 64-texel coordinate texture. Latin and map fonts share the
 * layout and differ in how the sprite finds a character's frame.
 */
#include "FontKit.h"

#include "FontCharTables.h"

#include <cmath>

namespace {

// Glyph frame f draws a 1 x 1 module at texel (4 (f mod 16), 4 (f / 16)).
SpriteLayout glyphLayout(const std::vector<int>& widths, int height) {
    // The grid step of 4 texels fits 16 by 16 glyphs, so at most 256 frames stay distinct.
    SpriteLayout l;
    for (size_t f = 0; f < widths.size(); ++f) {
        const int i = static_cast<int>(f);
        l.modules.push_back({4 * (i % 16), 4 * (i / 16), 1, 1});
        l.fmodules.push_back({i, 0, 0, 0});
        // The frame carries the glyph's width while the module stays 1 x 1, so widths never move
        // the sampled texel.
        l.frames.push_back({i, 1, 0, 0, widths[f], height, {0, 0, 0, 0}});
    }
    return l;
}

int frameOfTexel(float s, float t) {
    // 64 is the texture side. Texel (12, 8) gives column 3 and row 2, hence frame 35.
    const int x = static_cast<int>(std::lround(s * 64)) / 4;
    const int y = static_cast<int>(std::lround(t * 64)) / 4;
    return y * 16 + x;
}

} // namespace

int FontTest::FrameOf(int code) {
    for (int f = 0; f < kFontCharCount; ++f) {
        // The cast keeps codes above 0x7F from comparing as negative numbers.
        if (static_cast<unsigned char>(FONT_CharTable[f]) == code)
            return f;
    }
    // A code that is not in the table counts as frame 0, the one LatinFont gives the space width.
    return 0;
}

ASprite* FontTest::LatinFont(const std::map<int, int>& widths, int spriteId) {
    std::vector<int> w(kFontCharCount, kLatinWidth);
    w[0] = kSpaceWidth;
    for (const auto& cw : widths)
        w[FrameOf(cw.first)] = cw.second;
    ASprite* font = MakeSprite(glyphLayout(w, kGlyphHeight));
    font->FontSpriteID = spriteId;
    font->nFontCharNum = kFontCharCount;
    font->pFontCHarTable = FONT_CharTable;
    return font;
}

ASprite* FontTest::MapFont(int spriteId, const std::vector<int>& chars, int glyphWidth, int spaceWidth) {
    std::vector<int> w;
    for (int c : chars)
        w.push_back(c == ' ' ? spaceWidth : glyphWidth);
    ASprite* font = MakeSprite(glyphLayout(w, kGlyphHeight));
    font->FontSpriteID = spriteId;
    // No character table here: the frame order comes from MapFile alone.
    font->nFontCharNum = -1;
    font->pFontCHarTable = nullptr;
    // The map file: a byte-order mark, then one UTF-16LE code unit a frame.
    font->BufferLength = 2 + 2 * static_cast<int>(chars.size());
    font->MapFile = new (POOL_DYNAMIC) unsigned char[font->BufferLength];
    font->MapFile[0] = 0xFF;
    font->MapFile[1] = 0xFE;
    for (size_t i = 0; i < chars.size(); ++i) {
        // Low byte first: 0x3042 is stored as 0x42, 0x30. Codes must fit in 16 bits.
        font->MapFile[2 + 2 * i] = static_cast<unsigned char>(chars[i] & 0xFF);
        font->MapFile[3 + 2 * i] = static_cast<unsigned char>(chars[i] >> 8);
    }
    return font;
}

std::vector<DrawnGlyph> FontTest::Glyphs() const {
    std::vector<DrawnGlyph> out;
    for (const RecordedDraw& d : Draws()) {
        // Untextured draws have no texture coordinates and would pass for frame 0.
        if (!d.textured)
            continue;
        // Vertex 0 carries the module's top-left texel and stays on the
        // drawing position when the glyph is turned.
        DrawnGlyph g{frameOfTexel(d.s[0], d.t[0]), d.x[0], d.y[0], {0, 0, 0, 0}};
        for (int i = 0; i < 4; ++i)
            g.color[i] = d.color[i];
        out.push_back(g);
    }
    return out;
}

std::vector<int> FontTest::GlyphFrames() const {
    std::vector<int> frames;
    for (const DrawnGlyph& g : Glyphs())
        frames.push_back(g.frame);
    return frames;
}
