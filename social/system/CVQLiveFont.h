// The social layer's bitmap font: UTF-8 text drawn with the glyphs of one
// sprite (glyph g is frame-module g of frame 0), measured, cut to a width
// with "..", broken into pages, scrolled, and whole numbers with the
// language's thousands separator.
#pragma once

#include "VQLiveCharMap.h"

#include <string>

class CVQLiveASprite;
class CVQLiveImageCache;

namespace vqlive {
class CVQLiveGraphics;
class CVQLiveImage;
class CVQLiveIndexedImage;
}  // namespace vqlive

class CVQLiveFont {
public:
    static constexpr int kMaxLines = 1000;
    static constexpr int kUnknownGlyph = vqlive::kGlyphUnknown;
    static constexpr int kMinusGlyph = 13;
    static constexpr int kDigitGlyph = 16;
    // Glyphs of y acute, thorn and y diaeresis, where the font has them.
    static constexpr int kGlyphYAcute = vqlive::kGlyphYAcute;
    static constexpr int kGlyphThorn = vqlive::kGlyphThorn;
    static constexpr int kGlyphYDiaeresis = vqlive::kGlyphYDiaeresis;

    CVQLiveFont() {}
    ~CVQLiveFont();
    CVQLiveFont(const CVQLiveFont&) = delete;
    CVQLiveFont& operator=(const CVQLiveFont&) = delete;

    bool Load(const char* name, const char* image, CVQLiveImageCache* cache = nullptr);
    // Draws with a sprite the caller keeps (used by tests and by InitFont).
    void InitFont(CVQLiveASprite* sprite, vqlive::CVQLiveIndexedImage* paletteImage);
    vqlive::CVQLiveImage* GetImage() const;
    CVQLiveASprite* GetSprite() const { return mpSprite; }

    void SetCharSpacing(int n) { miCharSpacing = n; }
    int GetCharSpacing() const { return miCharSpacing; }
    void SetLineSpacing(int n) { miLineSpacing = n; }
    int GetLineSpacing() const { return miLineSpacing; }
    void SetLineSpacingToDefault();
    int GetLineHeight() const;
    void SetFontColor(unsigned argb) { muFontColor = argb; }
    void SetSubString(int start, int end) {
        miSubStart = start;
        miSubEnd = end;
    }
    void SetCurrentPalette(int n) { miPalette = n; }
    int GetCurrentPalette() const { return miPalette; }
    void SetColor(int) {}
    void SetTextColor(int code);
    void AdjustTextSpace() {}
    void RestoreTextSpace() {}
    // The language number whose thousands separator DrawNumber uses.
    void SetLanguage(int language) { miLanguage = language; }

    // Glyph of the character starting at text[i]; i is left on its last byte.
    int GetChar(const char* text, int& i) const;

    void UpdateStringSize(const char* text, bool) { UpdateStringSizeEN(text); }
    void UpdateStringSizeEN(const char* text);
    void UpdateStringSize(int n);
    int GetStringSize() const { return miWidth; }
    int GetStringHeight() const { return miHeight; }

    void DrawString(vqlive::CVQLiveGraphics* g, const char* text, int x, int y, int anchor);
    void DrawStringEN(vqlive::CVQLiveGraphics* g, const char* text, int x, int y, int anchor, bool special);
    void DrawString(vqlive::CVQLiveGraphics* g, const char* text, int x, int y, int anchor, int maxWidth);
    void DrawStringEx(vqlive::CVQLiveGraphics* g, const char* text, int x, int y, int anchor, int maxWidth);
    int InitPage(const char* text, int width);
    void InitLinkPosition(const char* text, int x, int y, int width, int linkStart, int linkEnd, int* out);
    void DrawPage(vqlive::CVQLiveGraphics* g, const char* text, int x, int y, int anchor, int maxLines);
    void DrawScrollString(vqlive::CVQLiveGraphics* g, const char* text, int x, int y, int width);
    void DrawNumber(vqlive::CVQLiveGraphics* g, int n, int x, int y, int anchor);
    // The page drawing of other text modes: nothing is drawn.
    void DrawStringCH() {}
    int DrawPageEN() { return 0; }
    int DrawPageCH(int x, int y, int width, int height, int firstLine, int lineCount) const {
        return firstLine + lineCount > miLines ? 0 : x + y + width * height;
    }
    int DrawPage(vqlive::CVQLiveGraphics*, const char*, int x, int y, int width, int height, int anchor,
                 int firstLine, int lineCount) {
        (void)anchor;
        return miTextMode > 5 ? DrawPageCH(x, y, width, height, firstLine, lineCount) : DrawPageEN();
    }

    int GetLineCount() const { return miLines; }
    int GetLineEnd(int line) const { return miLineEnds[line]; }
    // The text cut to maxWidth at its end, or at its start, as drawn.
    std::string CutEnd(const char* text, int maxWidth) { return Cut(text, maxWidth, true); }
    std::string CutStart(const char* text, int maxWidth) { return Cut(text, maxWidth, false); }

private:
    struct Link;

    int GlyphWidth(int glyph) const;
    int Advance(int glyph) const { return miCharSpacing + GlyphWidth(glyph); }
    int Glyph0Height() const;
    int Separator() const;
    bool HasGlyph(int glyph) const;
    int BreakLines(const char* text, int width, Link* link);
    bool EndLine(int end);
    int MeasureWidth(const std::string& s);
    void Anchor(int anchor, int& x, int& y) const;
    std::string Cut(const char* text, int maxWidth, bool atEnd);
    static void FirstCut(std::string& s, bool atEnd);
    static bool ShortenCut(std::string& s, bool atEnd);
    static void EndWithDots(std::string& s);

    unsigned muColors[2] = {0, 0};
    int miPalette = 0;
    vqlive::CVQLiveIndexedImage* mpPaletteImage = nullptr;
    CVQLiveASprite* mpSprite = nullptr;
    int miLineSpacing = 4;
    int miCharSpacing = 1;
    bool mbOwnsSprite = false;
    int miLineEnds[kMaxLines] = {};
    int miLines = 0;
    int miSubStart = -1;
    int miSubEnd = -1;
    int miWidth = 0;
    int miHeight = 0;
    int miTextMode = 0;  // read only by the nine-argument DrawPage
    unsigned muFontColor = 0xFFFFFFFFu;
    int miMarquee = 0;
    bool mbNoSeparator = false;
    int miLanguage = 0;
};
