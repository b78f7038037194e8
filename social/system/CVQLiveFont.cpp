/*
 * Draws, measures, cuts and wraps text, one sprite module per glyph. GetChar turns UTF-8 bytes
 * into character values for the measuring, drawing and line-breaking loops, and Advance gives them
 * the pen steps. Measuring leaves its result in miWidth and miHeight, which anchoring and
 * scrolling then read, so a later measurement replaces an earlier one. BreakLines stores line ends
 * that DrawPage uses to draw the same text line by line through the sub-string range, so InitPage
 * has to run first, with that text.
 */
#include "CVQLiveFont.h"

#include "CVQLiveASprite.h"
#include "CVQLiveGraphics.h"
#include "CVQLiveImage.h"
#include "VQLiveCharMap.h"

#include <cstring>

namespace {

// Glyph values of the code points 0x80..0xFF; the rest show the unknown glyph.
struct CharMap {
    unsigned char glyph[128];
    CharMap() {
        std::memset(glyph, vqlive::kGlyphUnknown, sizeof glyph);
        for (const vqlive::CodeGlyph& p : vqlive::kLatinGlyphs)
            glyph[p.code - 0x80] = static_cast<unsigned char>(p.glyph);
    }
};

const CharMap& TheCharMap() {
    static const CharMap m;
    return m;
}

const unsigned kBrewStringColor[9] = {0xFFFFFF00, 0xFF000000, 0x00FF0000, 0x0000FF00, 0x00000000,
                                      0xDDDDEE00, 0x11112200, 0x00CFFF00, 0x00005200};

const int kSpaceGlyph = 0;

bool IsBlankOrEnd(char c) { return c == ' ' || c == '\n' || c == '\0'; }

}  // namespace

// Input and output of a link search: x and y are the text's origin, start and end are byte
// offsets, and out receives the start point and then the end point.
struct CVQLiveFont::Link {
    int x, y, start, end;
    int* out;
};

CVQLiveFont::~CVQLiveFont() {
    if (mbOwnsSprite) {
        delete mpSprite;
        delete mpPaletteImage;
    }
}

bool CVQLiveFont::Load(const char* name, const char* image, CVQLiveImageCache* cache) {
    mbOwnsSprite = true;
    mpSprite = new CVQLiveASprite(name, image, 1, false, cache);
    return mpSprite->GetModules() > 0 && mpSprite->GetFrames() > 0;
}

// Only what the font owns is deleted: a sprite or image handed in by a
// caller stays that caller's to free.
void CVQLiveFont::InitFont(CVQLiveASprite* sprite, vqlive::CVQLiveIndexedImage* paletteImage) {
    // A sprite passed in again is kept, since it is about to be stored as the current one.
    if (mbOwnsSprite && sprite != mpSprite)
        delete mpSprite;
    if (mbOwnsSprite && paletteImage != mpPaletteImage)
        delete mpPaletteImage;
    mpSprite = sprite;
    mpPaletteImage = paletteImage;
    if (paletteImage && sprite)
        sprite->SetImage(paletteImage, true);
}

vqlive::CVQLiveImage* CVQLiveFont::GetImage() const { return mpSprite ? mpSprite->GetImage() : nullptr; }

int CVQLiveFont::Glyph0Height() const {
    return mpSprite && mpSprite->GetModules() > 0 ? mpSprite->GetModuleHeight(0) : 0;
}

void CVQLiveFont::SetLineSpacingToDefault() { miLineSpacing = Glyph0Height() / 2; }

int CVQLiveFont::GetLineHeight() const { return miLineSpacing + Glyph0Height(); }

void CVQLiveFont::SetTextColor(int code) {
    int first = 1, second = 0;
    switch (code) {
    case 2: first = 0, second = 0; break;
    case 4: first = 4, second = 4; break;
    case 8: first = 3, second = 3; break;
    case 16: first = 4, second = 0; break;
    case 32: first = 0, second = 4; break;
    default: break;
    }
    muColors[0] = kBrewStringColor[first];
    muColors[1] = kBrewStringColor[second];
}

bool CVQLiveFont::HasGlyph(int glyph) const {
    return mpSprite && mpSprite->GetFrames() > 0 && glyph >= 0 && glyph < mpSprite->GetFModules(0);
}

// A missing glyph is 0 wide, so Advance still moves the pen by the character spacing.
int CVQLiveFont::GlyphWidth(int glyph) const { return HasGlyph(glyph) ? mpSprite->GetFrameModuleWidth(0, glyph) : 0; }

// ASCII comes back as its code and other characters as a glyph number, which is why callers
// subtract 32 from values up to 127. A stray continuation byte gives the unknown glyph and uses up
// just itself.
int CVQLiveFont::GetChar(const char* text, int& i) const {
    const unsigned b0 = static_cast<unsigned char>(text[i]);
    // Nothing past the terminator is read: b1 is fetched only when b0 is not zero, and the third
    // byte only when b1 is a continuation byte.
    const unsigned b1 = b0 ? static_cast<unsigned char>(text[i + 1]) : 0;
    int c = -1;
    if ((b0 & 0xE0) == 0xE0 && (b1 & 0xC0) == 0x80 && (static_cast<unsigned char>(text[i + 2]) & 0xC0) == 0x80) {
        // The mask drops the marker bits of the lead byte: E2 82 AC gives 0x2000, 0x80 and 0x2C,
        // together 0x20AC, the euro sign.
        c = static_cast<int>(((b0 << 12) & 0xFFFF) | ((b1 & 0x3F) << 6) | (text[i + 2] & 0x3F));
        i += 2;
    } else if ((b0 & 0xC0) == 0xC0 && (b1 & 0xC0) == 0x80) {
        c = static_cast<int>(((b0 & 0x3F) << 6) | (b1 & 0x3F));
        i += 1;
    } else if (b0 < 0x80) {
        c = static_cast<int>(b0);
    }
    if (c < 0 || c > 255) {
        if (c == 0x2122)
            return vqlive::kGlyphTrademark;
        if (c == 0x20AC)
            return vqlive::kGlyphEuro;
        if (c == 0x2022)
            return vqlive::kGlyphBullet;
        return kUnknownGlyph;
    }
    if (c >= 128) {
        const int g = TheCharMap().glyph[c - 128];
        // The font may lack the three letters past the table's old end.
        if (g >= kGlyphYAcute && mpSprite && !HasGlyph(g))
            return kUnknownGlyph;
        return g;
    }
    return c;
}

// Measures the sub-string range, or the whole text while both ends are -1. The width is that of
// the widest line; the height starts at one glyph, so empty text is still one line high. text must
// not be null.
void CVQLiveFont::UpdateStringSizeEN(const char* text) {
    AdjustTextSpace();
    const int h0 = Glyph0Height();
    const int len = static_cast<int>(std::strlen(text));
    const int start = miSubStart < 0 ? 0 : miSubStart;
    const int end = (miSubEnd < 0 || miSubEnd > len) ? len : miSubEnd;
    int line = 0, widest = 0;
    miHeight = h0;
    for (int i = start; i < end; ++i) {
        const int c = GetChar(text, i);
        if (c == ' ') {
            line += miCharSpacing + (mpSprite && mpSprite->GetModules() > 0 ? mpSprite->GetModuleWidth(0) : 0);
        } else if (c == '\n') {
            miHeight += miLineSpacing + h0;
            line = 0;
        } else if (c >= 32) {
            line += Advance(c <= 127 ? c - 32 : c);
        }
        if (line > widest)
            widest = line;
    }
    miWidth = widest;
    RestoreTextSpace();
}

// Thousands separator character of the language: 0 for none.
int CVQLiveFont::Separator() const {
    switch (miLanguage) {
    case 0:
    case 1: return ',';
    case 2: return '.';
    case 3:
    case 4:
    case 5: return ' ';
    default: return 0;
    }
}

// Adds up the digit widths and then the separators: 7 digits have (7 - 1) / 3 = 2 of them. It also
// sets mbNoSeparator, which DrawNumber reads afterwards.
void CVQLiveFont::UpdateStringSize(int n) {
    miHeight = Glyph0Height();
    mbNoSeparator = false;
    // The wider type lets -2147483648 be negated.
    long long v = n;
    int width = 0;
    if (v < 0) {
        width += Advance(kMinusGlyph);
        v = -v;
    }
    int digits = 0;
    // Runs at least once, so 0 is measured as one digit.
    do {
        width += Advance(kDigitGlyph + static_cast<int>(v % 10));
        v /= 10;
        ++digits;
    } while (v > 0);
    const int sep = Separator();
    if (digits >= 4 && sep) {
        // Languages 3 and 5 leave a four-digit number ungrouped: 1234 stays 1234, but 12345
        // becomes 12 345.
        if (digits == 4 && (miLanguage == 3 || miLanguage == 5))
            mbNoSeparator = true;
        else
            width += ((digits - 1) / 3) * Advance(sep - 32);
    }
    miWidth = width;
}

void CVQLiveFont::DrawString(vqlive::CVQLiveGraphics* g, const char* text, int x, int y, int anchor) {
    g->EnableTextureBlend(true);
    g->SetARGBColor(muFontColor);
    DrawStringEN(g, text, x, y, anchor, false);
    g->EnableTextureBlend(false);
}

// The anchor moves the text as one block, and a line feed returns the pen to the same x, so lines
// are not centred separately.
void CVQLiveFont::DrawStringEN(vqlive::CVQLiveGraphics* g, const char* text, int x, int y, int anchor,
                               bool special) {
    if (!text || !mpSprite || mpSprite->GetFrames() == 0)
        return;
    AdjustTextSpace();
    if (anchor & (vqlive::kAnchorHCenter | vqlive::kAnchorVCenter | vqlive::kAnchorRight | vqlive::kAnchorBottom)) {
        UpdateStringSizeEN(text);
        Anchor(anchor, x, y);
    }
    const int lineStart = x + (miCharSpacing >> 1);
    int pen = lineStart;
    const int len = static_cast<int>(std::strlen(text));
    const int start = miSubStart < 0 ? 0 : miSubStart;
    const int end = (miSubEnd < 0 || miSubEnd > len) ? len : miSubEnd;
    for (int i = start; i < end; ++i) {
        const int c = GetChar(text, i);
        if (c == ' ') {
            pen += Advance(kSpaceGlyph);
        } else if (c == '\n') {
            pen = lineStart;
            y += miLineSpacing + Glyph0Height();
            RestoreTextSpace();
            AdjustTextSpace();
        } else if (c >= 32) {
            const int glyph = c <= 127 ? c - 32 : c;
            // The special minus is module 0 of frame 13, painted 3 pixels lower; the pen still
            // advances by the ordinary one's width.
            if (special && glyph == kMinusGlyph && mpSprite->GetFrames() > kMinusGlyph &&
                mpSprite->GetFModules(kMinusGlyph) > 0) {
                mpSprite->PaintFModule(g, kMinusGlyph, 0, pen, y + 3, 0);
            } else if (HasGlyph(glyph)) {
                mpSprite->PaintFModule(g, 0, glyph, pen, y, 0);
            }
            pen += Advance(glyph);
        }
    }
    RestoreTextSpace();
}

// Moves the point by the last measured size as the anchor bits say.
void CVQLiveFont::Anchor(int anchor, int& x, int& y) const {
    if (anchor & vqlive::kAnchorRight)
        x -= miWidth;
    else if (anchor & vqlive::kAnchorHCenter)
        x -= miWidth >> 1;
    if (anchor & vqlive::kAnchorBottom)
        y -= miHeight;
    else if (anchor & vqlive::kAnchorVCenter)
        y -= miHeight >> 1;
}

int CVQLiveFont::MeasureWidth(const std::string& s) {
    UpdateStringSizeEN(s.c_str());
    return miWidth;
}

// "word .." is shown "word...".
void CVQLiveFont::EndWithDots(std::string& s) {
    const size_t n = s.size();
    if (n > 3 && s.compare(n - 3, 3, " ..") == 0)
        s[n - 3] = '.';
}

// The first cut: the last two bytes become "..", or the first byte goes
// and the next two become "..".
void CVQLiveFont::FirstCut(std::string& s, bool atEnd) {
    if (atEnd && s.size() >= 2)
        s.replace(s.size() - 2, 2, "..");
    else if (atEnd && s.size() == 1)
        s = ".";
    else if (!atEnd && s.size() >= 3)
        s = ".." + s.substr(3);
}

// One byte fewer, keeping the dots at the cut end; false when nothing
// shorter is left to try.
bool CVQLiveFont::ShortenCut(std::string& s, bool atEnd) {
    // At the end "Hel.." goes to "He..", "H..", "H.", ".." and "."; at the start "..lo" goes to
    // "..o", ".o", ".." and ".".
    const size_t n = s.size();
    if (n > 3 && atEnd) {
        s[n - 3] = '.';
        s[n - 2] = '.';
        s.resize(n - 1);
    } else if (n > 3) {
        s.erase(0, 1);
        s[1] = '.';
    } else if (n == 3 && atEnd) {
        s = s.substr(0, 1) + (s.compare(1, 2, "..") == 0 ? "." : "..");
    } else if (n == 3) {
        s = (s.compare(0, 2, "..") == 0 ? "." : "..") + s.substr(2);
    } else if (n == 2) {
        s = s == ".." ? "." : "..";
    } else if (n == 1 && s != ".") {
        s = ".";
    } else {
        return false;
    }
    return true;
}

std::string CVQLiveFont::Cut(const char* text, int maxWidth, bool atEnd) {
    std::string s(text);
    if (MeasureWidth(s) > maxWidth) {
        FirstCut(s, atEnd);
        // Ends when the text fits or nothing shorter is left, so a single dot may still be wider
        // than maxWidth.
        while (MeasureWidth(s) > maxWidth && ShortenCut(s, atEnd)) {
        }
    }
    // Uncut text passes here too, so "word .." that fitted also becomes "word...".
    EndWithDots(s);
    return s;
}

void CVQLiveFont::DrawString(vqlive::CVQLiveGraphics* g, const char* text, int x, int y, int anchor,
                             int maxWidth) {
    if (!text)
        return;
    const std::string shown = CutEnd(text, maxWidth);
    DrawString(g, shown.c_str(), x, y, anchor);
}

void CVQLiveFont::DrawStringEx(vqlive::CVQLiveGraphics* g, const char* text, int x, int y, int anchor,
                               int maxWidth) {
    if (!text)
        return;
    const std::string shown = CutStart(text, maxWidth);
    DrawString(g, shown.c_str(), x, y, anchor);
}

// Records the end of one more line; false once the table is full.
bool CVQLiveFont::EndLine(int end) {
    miLineEnds[miLines++] = end;
    return miLines < kMaxLines;
}

// Stores for each line the byte index where it stops; the next line starts one past it. That index
// is the blank or line feed at a break, the line's last byte when a word is split, and the text
// length at the end. Once 1000 lines are stored the remaining text is left out.
int CVQLiveFont::BreakLines(const char* text, int width, Link* link) {
    miLines = 0;
    miWidth = 0;
    int pen = 0, remembered = -1, top = 0, lineStart = 0;
    const int len = static_cast<int>(std::strlen(text));
    const int lineHeight = miLineSpacing + Glyph0Height();
    // Runs before the character at i is read, so pen has not moved past it yet. An offset inside a
    // multi-byte character matches nothing and leaves its part of out untouched.
    auto mark = [&](int i) {
        if (!link)
            return;
        if (i == link->start) {
            link->out[0] = link->x + pen;
            link->out[1] = link->y + top;
        }
        if (i == link->end && link->end != link->start) {
            link->out[2] = link->x + pen;
            link->out[3] = link->y + top;
        }
    };
    for (int i = 0; i < len; ++i) {
        mark(i);
        const int first = i;
        const int c = GetChar(text, i);
        int glyph = c <= 127 ? c - 32 : c;
        if (c == ' ') {
            // The open line's entry doubles as a note of its last blank, used if a later character
            // overflows.
            miLineEnds[miLines] = first;
            pen += Advance(kSpaceGlyph);
            remembered = pen;
            if (pen < width)
                continue;
            glyph = kSpaceGlyph;
        } else if (c == '\n') {
            pen = 0;
            remembered = -1;
            top += lineHeight;
            lineStart = i + 1;
            if (!EndLine(first))
                return miLines;
            continue;
        } else if (glyph < 0) {
            continue;
        }
        pen += Advance(glyph);
        miWidth = pen;
        if (pen <= width)
            continue;
        int end;
        if (remembered >= 0) {
            // Letters read since the blank move to the new line, so their width is carried over:
            // pen 104, remembered 60 and spacing 1 leave 43.
            pen = pen - remembered - miCharSpacing;
            miWidth = remembered;
            end = miLineEnds[miLines];
            lineStart = end + 1;
        } else if (first == lineStart) {
            // Wider than the whole line: it stands on a line of its own.
            pen = 0;
            // Without this case the step back below would read the same character forever.
            end = i;
            lineStart = i + 1;
        } else {
            end = first - 1;
            lineStart = first;
            pen = 0;
            // Steps back so that the loop's ++i reads this character again at the start of the new
            // line.
            i = first - 1;
        }
        remembered = -1;
        top += lineHeight;
        if (!EndLine(end))
            return miLines;
    }
    mark(len);
    EndLine(len);
    return miLines;
}

int CVQLiveFont::InitPage(const char* text, int width) { return text ? BreakLines(text, width, nullptr) : 0; }

void CVQLiveFont::InitLinkPosition(const char* text, int x, int y, int width, int linkStart, int linkEnd,
                                   int* out) {
    if (!text)
        return;
    Link link = {x, y, linkStart, linkEnd, out};
    BreakLines(text, width, &link);
}

// text must be the string that was broken, since the line ends are offsets into it. DrawString
// sees one line at a time, so the horizontal anchor aligns each line on its own.
void CVQLiveFont::DrawPage(vqlive::CVQLiveGraphics* g, const char* text, int x, int y, int anchor, int maxLines) {
    if (!text)
        return;
    // With too many lines the last place goes to the dots: 10 lines and maxLines 4 draw 3 lines
    // and "...".
    const int count = (maxLines > 0 && maxLines < miLines) ? maxLines - 1 : miLines;
    const int lineHeight = GetLineHeight();
    // DrawString anchors single lines, so y is moved to the first of them here: 3 lines of height
    // 18 go up 36 for bottom and 18 for centre.
    if (anchor & vqlive::kAnchorBottom)
        y += (1 - count) * lineHeight;
    else if (anchor & vqlive::kAnchorVCenter)
        y -= ((count - 1) * lineHeight) >> 1;
    for (int i = 0; i < count; ++i) {
        const int start = i == 0 ? 0 : miLineEnds[i - 1] + 1;
        const int e = miLineEnds[i];
        miSubStart = start;
        // A blank, line feed or terminator at the break is not drawn; the last byte of a split
        // word is, so the exclusive end lies one further.
        miSubEnd = IsBlankOrEnd(text[e]) ? e : e + 1;
        if (y + (i + 1) * lineHeight < g->GetClipY() ||
            y + (i - 1) * lineHeight > g->GetClipY() + g->GetClipHeight())
            continue;
        DrawString(g, text, x, y + i * lineHeight, anchor);
    }
    // The range has to be cleared before the dots are drawn, or it would be applied to "..." and
    // to later text as well.
    miSubStart = miSubEnd = -1;
    if (count < miLines)
        DrawString(g, "...", x, y + count * lineHeight, anchor);
}

// Each call moves the text one pixel left from the middle of the box. With text 60 wide and width
// 100 it starts over once miMarquee passes 110, when the text has left the box. miWidth must
// already hold this text's width, and texts scrolled with the same font share the counter.
void CVQLiveFont::DrawScrollString(vqlive::CVQLiveGraphics* g, const char* text, int x, int y, int width) {
    g->SaveClip();
    g->SetClip(x, y, width, Glyph0Height());
    miMarquee += 1;
    if (miMarquee > miWidth + width / 2 || miMarquee < 0)
        miMarquee = 0;
    DrawString(g, text, x + width / 2 - miMarquee, y, vqlive::kAnchorLeft | vqlive::kAnchorTop);
    g->LoadClip();
}

void CVQLiveFont::DrawNumber(vqlive::CVQLiveGraphics* g, int n, int x, int y, int anchor) {
    if (!mpSprite || mpSprite->GetFrames() == 0)
        return;
    long long v = n < 0 ? -static_cast<long long>(n) : n;
    // The number is measured without its sign, so a minus ends up left of the anchored width. The
    // limit matters for -2147483648 alone, whose positive value does not fit an int.
    UpdateStringSize(static_cast<int>(v > 0x7FFFFFFF ? 0x7FFFFFFF : v));
    Anchor(anchor, x, y);
    const int sep = Separator();
    int pen = x + miWidth;
    auto draw = [&](int glyph) {
        pen -= Advance(glyph);
        if (HasGlyph(glyph))
            mpSprite->PaintFModule(g, 0, glyph, pen, y, 0);
    };
    for (int k = 0;; ++k) {
        // Positions 3, 7 and 11 from the right belong to separators: in 1234 the digits 4, 3 and 2
        // take 0 to 2, and 1 takes 4.
        if (k >= 3 && k % 4 == 3) {
            if (sep && !(sep == ' ' && mbNoSeparator))
                draw(sep - 32);
            continue;
        }
        draw(kDigitGlyph + static_cast<int>(v % 10));
        v /= 10;
        if (v == 0)
            break;
    }
    if (n < 0)
        draw(kMinusGlyph);
}
