// Test fonts: a Latin font of the Latin character table and a glyph-map
// font, both of whose glyphs can be told apart in the recorded draw calls.
#pragma once

#include "DrawTestKit.h"

#include <map>
#include <string>
#include <vector>

struct DrawnGlyph {
    int frame;
    float x, y; // the glyph's drawing position (its unturned top-left corner)
    float color[4];
};

class FontTest : public DrawTest {
protected:
    static constexpr int kGlyphHeight = 10;
    static constexpr int kLatinWidth = 6;
    static constexpr int kSpaceWidth = 3;

    // Frame of a Latin code in the character table.
    static int FrameOf(int code);
    // A Latin font (sprite id 34 unless given) whose glyph widths are 6, the
    // space 3, and as listed in widths by code.
    ASprite* LatinFont(const std::map<int, int>& widths = {}, int spriteId = 34);
    // A glyph-map font (37 Japanese, 38 Korean) of the given characters, in
    // frame order, each glyphWidth wide, the space spaceWidth.
    ASprite* MapFont(int spriteId, const std::vector<int>& chars, int glyphWidth, int spaceWidth);
    // Glyphs drawn since the recorder was last cleared.
    std::vector<DrawnGlyph> Glyphs() const;
    std::vector<int> GlyphFrames() const;
};
