// Bitmap-font text: a font is a sprite whose frames are glyphs. Decoding,
// glyph lookup, measuring, line breaking, anchoring, colour runs and the
// Japanese and Korean page layouts.
#include "ASprite.h"

#include "Graphics.h"
#include "Utf8Text.h"
#include "fontManager.h"

#include <cstring>

bool ASprite::mbPaintSpecialChar = false;
int ASprite::miPaintSpecialType = 0;

namespace {

// Anchor flags of the text calls.
const int kHCenter = 32;
const int kRight = 64;
const int kVCenter = 512;
const int kBottom = 1024;

const int kLangJapanese = 1;
const int kLangKorean = 6;

const int kMenuFontSprite = 36;
const float kMenuFontMaxScale = 0.9f;
const double kMenuFontMaxFixed = 58982.4; // 0.9 in 16.16

// Colour runs are drawn white unless they ask for this one.
const int kRunHighlight = static_cast<int>(0xFF00F6FFu);
const unsigned kLineMark = 0xFFFFFFFFu;

// Latin fonts: frame widths above this count as 0 when breaking lines.
const int kMaxBreakGlyphWidth = 20;

unsigned char byteAt(const char* s, int i) {
    return static_cast<unsigned char>(s[i]);
}

bool isLineMark(unsigned entry) {
    return (entry & 0xFFFF) == 0xFFFF;
}

// Second byte of a two-byte sequence led by C2 (type 2) or C3 (type 3), as
// the ISO 8859-1 code of the same character.
int latinCodeOf(int type, int byte) {
    if (type == 2)
        return byte == 0xBA ? 0xA4 : byte; // the masculine ordinal shares a glyph
    static const unsigned char kShifted[] = {0x80, 0x81, 0x84, 0x88, 0x89, 0x8D, 0x93, 0x9A, 0x9C, 0x9F,
                                             0xA0, 0xA1, 0xA2, 0xA4, 0xA7, 0xA8, 0xA9, 0xAA, 0xAC, 0xAD,
                                             0xAE, 0xAF, 0xB1, 0xB2, 0xB3, 0xB4, 0xB6, 0xB9, 0xBA, 0xBB, 0xBC};
    for (unsigned char b : kShifted) {
        if (b == byte)
            return byte + 0x40;
    }
    return byte;
}

bool isGlyphMapFont(const ASprite& font) {
    return font.FontSpriteID == 37 || font.FontSpriteID == 38;
}

int horizontalShift(int lineWidth, int anchor) {
    if (anchor & kHCenter)
        return lineWidth / 2;
    if (anchor & kRight)
        return lineWidth;
    return 0;
}

} // namespace

// ---- Decoding and measuring ----

void ASprite::W2C(wchar_t pw, char* pc) {
    pc[0] = char((pw >> 8) & 0xFF);
    pc[1] = char(pw & 0xFF);
}

bool ASprite::wstr2cstr(const wchar_t* pwstr, char* pcstr, int len) {
    if (!pwstr || !pcstr)
        return false;
    int n = 0;
    for (; n < len && pwstr[n]; ++n)
        W2C(pwstr[n], pcstr + 2 * n);
    pcstr[2 * n] = 0;
    return true;
}

int ASprite::GetNextChar(const char* s, int& i) {
    int bytes = 1;
    const int value = UTF8_Decode(s + i, bytes);
    i += bytes - 1;
    return value;
}

int ASprite::SearchFrame(int target) {
    if (target < 0)
        return 0;
    if (isGlyphMapFont(*this)) {
        if (MapFile == nullptr)
            return 0;
        const int unit = target & 0xFFFF;
        const int count = BufferLength / 2 - 1;
        for (int f = 0; f < count; ++f) {
            if ((MapFile[2 + 2 * f] | (MapFile[3 + 2 * f] << 8)) == unit)
                return f;
        }
        return 0;
    }
    if (pFontCHarTable == nullptr || target > 255)
        return 0;
    for (int f = 0; f < nFontCharNum; ++f) {
        if (static_cast<unsigned char>(pFontCHarTable[f]) == target)
            return f;
    }
    return 0;
}

int ASprite::GetStringWidth(const char* str, int nChars) {
    if (nChars < 0)
        nChars = static_cast<int>(strlen(str));
    int sum = 0;
    for (int i = 0; i < nChars && str[i] != 0; ++i) {
        const int code = isGlyphMapFont(*this) ? GetNextChar(str, i) : byteAt(str, i);
        sum += GetFrameWidth(SearchFrame(code));
    }
    return static_cast<int>(sum * (m_scaleX / 65536.0f) * 65536.0f);
}

bool ASprite::isSplitChar(short c) {
    return c == ' ' || c == '!' || c == ',' || c == '.';
}

bool ASprite::isLineBreak(short c) {
    return c == '|' || c == '\n';
}

// ---- Glyphs ----

void ASprite::DrawChar(int charNo, int x, int y) {
    DrawChar_Japan(SearchFrame(charNo), x, y);
}

void ASprite::DrawChar_Japan(int frame, int x, int y) {
    g2DCommRI.transform |= IS_UNIFORMCOLOR;
    if (m_lean != 0) {
        g2DCommRI.lean = static_cast<int>(m_lean);
        g2DCommRI.transform |= IS_LEAN;
    }
    g2DCommRI.scaleX = m_scaleX;
    g2DCommRI.scaleY = m_scaleY;
    g2DCommRI.transform |= IS_SCALE;
    if (m_rotate != 0) {
        g2DCommRI.rot = m_rotate;
        g2DCommRI.transform |= IS_ROT;
    }
    mbIsDrawString = true;
    PaintFrame(frame, x, y, 0, 0, 0);
    mbIsDrawString = false;
}

// Moves the pen past a glyph: right in upright text, up in turned text.
void ASprite::AdvancePen(int frame, int& x, int& y) {
    const float a = GetScaleX() * GetFrameWidth(frame);
    if (meStringRotType == eStringRot0)
        x = static_cast<int>(x + a);
    else if (meStringRotType == eStringRot90)
        y = static_cast<int>(y - a);
}

void ASprite::DrawStringPart(const char* str, int x, int y, int nChars) {
    if (nChars < 0)
        nChars = static_cast<int>(strlen(str));
    for (int i = 0; i < nChars && str[i] != 0; ++i) {
        int frame;
        if (isGlyphMapFont(*this)) {
            frame = SearchFrame(GetNextChar(str, i));
        } else {
            const int code = NextLatinCode(str, i, nChars);
            if (code < 0)
                continue;
            frame = SearchFrame(code);
        }
        DrawChar_Japan(frame, x, y);
        AdvancePen(frame, x, y);
    }
}

// The code to draw for byte i of a Latin text, or -1 while a two-byte letter
// is pending. The pending lead byte lives across calls, so a letter split
// between two colour runs still comes out as one glyph.
int ASprite::NextLatinCode(const char* str, int& i, int nChars) {
    const int c = byteAt(str, i);
    if (!mbPaintSpecialChar && (c == 0xC2 || c == 0xC3)) {
        mbPaintSpecialChar = true;
        miPaintSpecialType = c == 0xC2 ? 2 : 3;
        return -1;
    }
    if (mbPaintSpecialChar) {
        mbPaintSpecialChar = false;
        const int type = miPaintSpecialType;
        miPaintSpecialType = 0;
        return latinCodeOf(type, c);
    }
    // The trademark sign E2 84 A2 has a glyph of its own.
    if (c == 0xE2 && i + 2 < nChars && byteAt(str, i + 1) == 0x84 && byteAt(str, i + 2) == 0xA2) {
        i += 2;
        return 0xFE;
    }
    return c;
}

// ---- One line ----

void ASprite::DrawStringDirect(const char* str, int x, int y, int anchor, int nChars) {
    if (FontSpriteID == kMenuFontSprite && (m_scaleX > kMenuFontMaxFixed || m_scaleY > kMenuFontMaxFixed))
        scale(kMenuFontMaxScale, kMenuFontMaxScale);
    if (nChars < 0)
        nChars = static_cast<int>(strlen(str));
    AnchorLine(str, nChars, anchor, x, y);
    if (mbUseColorString && miLineColorIndex[0] != -1 && miLineColorIndex[0] < nChars)
        DrawColorRuns(str, x, y, nChars);
    else
        DrawStringPart(str, x, y, nChars);
}

void ASprite::DrawStringDirect(const char*, int, int, int, int, bool) {}

void ASprite::AnchorLine(const char* str, int nChars, int anchor, int& x, int& y) {
    const int w = GetStringWidth(str, nChars);
    const int h = GetFrameHeight(0);
    if (meStringRotType == eStringRot0) {
        if (anchor & kHCenter)
            x -= (w / 2) / 65536;
        if (anchor & kRight)
            x -= w / 65536;
        if (anchor & kVCenter)
            y -= h / 2;
    } else if (meStringRotType == eStringRot90) {
        if (anchor & kHCenter)
            y += (w / 2) / 65536;
        if (anchor & kRight)
            y += w / 65536;
        if (anchor & kVCenter)
            x -= h / 2;
    }
}

// Each run ends at its line-table offset. Offsets come from the callers'
// pairs; one that runs backwards is skipped, so no run reaches past the line.
void ASprite::DrawColorRuns(const char* str, int x, int y, int nChars) {
    int start = 0;
    for (int k = 0; k < kColorRuns && miLineColorIndex[k] != -1 && miLineColorIndex[k] <= nChars; ++k) {
        const int length = miLineColorIndex[k] - start;
        if (length < 0)
            continue;
        if (miLineColor[k] != -1 && miLineColor[k] != kRunHighlight)
            miLineColor[k] = -1;
        setColor(miLineColor[k]);
        // Each run starts where the one before it ended, in every language:
        // a run moved back would overlap the word before it.
        const int runWidth = GetStringWidth(str + start, length);
        DrawStringPart(str + start, x, y, length);
        if (meStringRotType == eStringRot0)
            x += runWidth / 65536;
        else if (meStringRotType == eStringRot90)
            y -= runWidth / 65536;
        start += length;
    }
}

// ---- Colour runs ----

void ASprite::SetUseColorString(bool use) {
    mbUseColorString = use;
}

void ASprite::SetColorString(int indexColor, int color) {
    for (int k = 0; k < kColorRuns; ++k) {
        if (miPageColorIndex[k] == -1 && miPageColor[k] == -1) {
            miPageColorIndex[k] = indexColor;
            miPageColor[k] = color;
            return;
        }
    }
}

void ASprite::ResetColorString() {
    mbUseColorString = false;
    for (int k = 0; k < kColorRuns; ++k) {
        miPageColor[k] = miPageColorIndex[k] = -1;
        miLineColor[k] = miLineColorIndex[k] = -1;
    }
}

// The page's colour pairs that fall inside the line, relative to its start,
// then the end pair, coloured as the run that holds the line's end. At most
// 9 changes fit beside the end pair; further ones are dropped.
void ASprite::GetLineColor(int IndexBegin, int IndexEnd) {
    if (!mbUseColorString)
        return;
    for (int k = 0; k < kColorRuns; ++k)
        miLineColor[k] = miLineColorIndex[k] = -1;
    int p = 0;
    while (p < kColorRuns && miPageColorIndex[p] != -1 && miPageColorIndex[p] < IndexBegin)
        ++p;
    int n = 0;
    for (; p < kColorRuns && n < kColorRuns - 1; ++p) {
        if (miPageColorIndex[p] == -1 || miPageColorIndex[p] > IndexEnd)
            break;
        miLineColorIndex[n] = miPageColorIndex[p] - IndexBegin;
        miLineColor[n] = miPageColor[p];
        ++n;
    }
    miLineColorIndex[n] = IndexEnd - IndexBegin;
    miLineColor[n] = m_color == 0 ? -1 : m_color;
    // A run that goes on past the line's end colours the line's tail too.
    if (p < kColorRuns && miPageColorIndex[p] > IndexEnd)
        miLineColor[n] = miPageColor[p];
}

// ---- Pages ----

// Latin line breaking: fills off[0..lines] with the byte offsets of the line
// starts, the last being the end of the text; off holds kMaxPageLines + 1
// entries. A word wider than the line is broken where the next character
// does not fit, and text beyond kMaxPageLines lines is dropped.
void ASprite::updatePage(const char* pUTF16, int nChar, int width, int* off, int* lines) {
    int k = 0, w = 0, p = 0, s = 0;
    off[0] = 0;
    while (p < nChar) {
        const int c = byteAt(pUTF16, p);
        int next = -1; // start of a new line, when this byte breaks one
        if (isLineBreak(c)) {
            next = p + 1;
        } else {
            if (isSplitChar(c))
                s = p + 1;
            int cw = GetFrameWidth(SearchFrame(c));
            if (cw > kMaxBreakGlyphWidth)
                cw = 0;
            if (w + cw < width || (s >= nChar || pUTF16[s] == 0)) {
                // Fits, or the last split character ends the text.
                w += cw;
                ++p;
                continue;
            }
            if (s > off[k]) {
                if (isLineBreak(byteAt(pUTF16, s)))
                    ++s;
                next = s;
            } else if (p > off[k]) {
                next = p; // no split point on this line
            } else {
                w += cw; // one glyph wider than the line stays on it
                ++p;
                continue;
            }
        }
        if (k + 1 == kMaxPageLines) {
            off[++k] = next;
            *lines = k;
            return;
        }
        off[++k] = next;
        p = s = next;
        w = 0;
    }
    off[++k] = nChar;
    *lines = k;
}

void ASprite::DrawPage(const char* str, int x, int y, int width, int color, int anchor) {
    setColor(color);
    if (g_LanguageInternalId == kLangJapanese || g_LanguageInternalId == kLangKorean) {
        DrawGlyphMapPage(str, x, y, width, anchor, g_LanguageInternalId == kLangKorean);
        return;
    }
    int off[kMaxPageLines + 1];
    int lines = 0;
    updatePage(str, static_cast<int>(strlen(str)), width, off, &lines);
    const int lh = static_cast<int>(GetFrameHeight(0) * (m_scaleY / 65536.0f));
    int& across = meStringRotType == eStringRot90 ? x : y;
    if (anchor & kVCenter)
        across -= ((lines - 1) * lh) >> 1;
    else if (anchor & kBottom)
        across += lh * (1 - lines);
    for (int j = 0; j < lines; ++j) {
        int start = off[j];
        if (str[start] == ' ')
            ++start;
        int length = off[j + 1] - start;
        if (length > 0 && isLineBreak(byteAt(str, start + length - 1)))
            --length;
        if (length < 0)
            length = 0;
        GetLineColor(start, start + length);
        DrawStringDirect(str + start, x, y, anchor, length);
        across += lh;
    }
    if (mbUseColorString)
        ResetColorString();
}

void ASprite::DrawGlyphMapPage(const char* str, int x, int y, int width, int anchor, bool korean) {
    unsigned int entries[kMaxPageEntries];
    int count = 0;
    const int lines = LayoutGlyphMapPage(str, width, korean, entries, &count);
    const int lh = static_cast<int>(GetFrameHeight(0) * (m_scaleY / 65536.0f));
    if (anchor & kVCenter)
        y -= (lh * lines) >> 1;
    else if (anchor & kBottom)
        y -= lh * lines;
    DrawStringLine_Japan(entries, x, y - 8, anchor, count);
}

// Lays out a Japanese (break chance '|', forced break '~') or Korean (break
// chance ' ', forced break '|') page into at most kMaxPageEntries frames and
// line marks; returns the line count. A line that has grown past the width
// at a break chance breaks at the chance before, when there is one.
int ASprite::LayoutGlyphMapPage(const char* str, int width, bool korean, unsigned int* entries, int* count) {
    const int breakChance = korean ? ' ' : '|';
    const int forcedBreak = korean ? '|' : '~';
    const int length = static_cast<int>(strlen(str));
    int n = 0, w = 0, lines = 1;
    int pendingEntry = -1, pendingByte = -1;
    for (int i = 0; i < length; ++i) {
        const int start = i;
        const int c = GetNextChar(str, i);
        const bool overLong = w > width;
        bool rewind = false;
        if (c == breakChance && overLong && pendingEntry >= 0) {
            rewind = true;
        } else if ((c == breakChance && overLong) || c == forcedBreak) {
            if (n >= kMaxPageEntries)
                break;
            entries[n++] = kLineMark;
            w = 0;
            pendingEntry = -1;
            ++lines;
        } else if (c == breakChance) {
            pendingEntry = n;
            pendingByte = start;
            if (korean && !AppendGlyph(c, entries, n, w))
                break;
        } else {
            if (!AppendGlyph(c, entries, n, w))
                break;
            rewind = i + 1 >= length && w > width && pendingEntry >= 0;
        }
        if (rewind) {
            entries[pendingEntry] = kLineMark;
            n = pendingEntry + 1;
            i = pendingByte; // reading resumes after the break chance
            pendingEntry = -1;
            w = 0;
            ++lines;
        }
    }
    *count = n;
    return lines;
}

bool ASprite::AppendGlyph(int c, unsigned int* entries, int& n, int& w) {
    if (n >= kMaxPageEntries)
        return false;
    const int frame = SearchFrame(c);
    entries[n++] = static_cast<unsigned int>(frame);
    w = static_cast<int>(w + GetScaleX() * GetFrameWidth(frame));
    return true;
}

// Width of the laid-out line that starts at entry k.
int ASprite::EntryLineWidth(const unsigned int* entries, int k, int nInts) {
    const float scaleX = m_scaleX / 65536.0f;
    int w = 0;
    for (; k < nInts && !isLineMark(entries[k]); ++k)
        w = static_cast<int>(w + GetFrameWidth(static_cast<int>(entries[k])) * scaleX);
    return w;
}

void ASprite::DrawStringLine_Japan(const unsigned int* pUTF16, int x, int y, int anchor, int nInts) {
    const int lh = static_cast<int>(GetFrameHeight(0) * (m_scaleY / 65536.0f));
    int penX = x - horizontalShift(EntryLineWidth(pUTF16, 0, nInts), anchor);
    int penY = y;
    for (int k = 0; k < nInts; ++k) {
        if (isLineMark(pUTF16[k])) {
            penY += lh;
            penX = x - horizontalShift(EntryLineWidth(pUTF16, k + 1, nInts), anchor);
            continue;
        }
        const int frame = static_cast<int>(pUTF16[k]);
        DrawChar_Japan(frame, penX, penY);
        penX = static_cast<int>(penX + GetScaleX() * GetFrameWidth(frame));
    }
}

// ---- Line counts ----

void ASprite::GetPageLine(const char* str, int width, int* pLine) {
    if (g_LanguageInternalId == kLangJapanese) {
        *pLine = GetPageLineJap(str, width);
    } else if (g_LanguageInternalId == kLangKorean) {
        *pLine = GetPageLineKr(str, width);
    } else {
        int off[kMaxPageLines + 1];
        updatePage(str, static_cast<int>(strlen(str)), width, off, pLine);
    }
}

int ASprite::GetPageLineJap(const char* str, int width) {
    if (g_LanguageInternalId == kLangKorean)
        return GetPageLineKr(str, width);
    unsigned int entries[kMaxPageEntries];
    int count = 0;
    return LayoutGlyphMapPage(str, width, false, entries, &count);
}

int ASprite::GetPageLineKr(const char* str, int width) {
    unsigned int entries[kMaxPageEntries];
    int count = 0;
    return LayoutGlyphMapPage(str, width, true, entries, &count);
}
