// Glyphs of a free outline font rendered through FreeType into 8-bit
// coverage bitmaps, and text painted with them into pictures.
#pragma once
#include <string>
#include <vector>

#include "Image.h"

struct GlyphBitmap {
    int width = 0, height = 0;
    int left = 0;    // pen to the bitmap's left edge
    int top = 0;     // baseline to the bitmap's top edge (upwards)
    int advance = 0; // whole pixels
    std::vector<uint8_t> coverage;
};

class FontRasterizer {
public:
    FontRasterizer();
    ~FontRasterizer();
    FontRasterizer(const FontRasterizer&) = delete;
    FontRasterizer& operator=(const FontRasterizer&) = delete;

    // Opens face faceIndex of a font file at a pixel size; false with a reason.
    bool Open(const std::string& path, int faceIndex, int pixelSize, std::string* err);
    bool HasGlyph(char32_t c) const;
    // False when the font has no glyph for c. Unhinted outlines keep
    // differences that hinting snaps away (a stem a fraction taller).
    bool Render(char32_t c, GlyphBitmap* out, bool hinted = true) const;
    int Ascender() const { return mAscender; }
    int LineHeight() const { return mLineHeight; }

    // Width in pixels of a UTF-8 text on one line.
    int Measure(const std::string& utf8) const;
    // Paints a UTF-8 text with the top of its line at y; '\n' starts a new line.
    void Draw(Image& img, int x, int y, const std::string& utf8, Rgba colour) const;

private:
    void* mLib;  // FT_Library
    void* mFace; // FT_Face
    int mAscender, mLineHeight;
};
