// Glyph numbers of the social fonts for the Latin-1 letters and signs they
// draw; shared by the font and the content tool that makes the fonts.
#pragma once

namespace vqlive {

// Glyph numbers past printable ASCII (glyphs 0..95 are code points 32..127).
enum {
    kGlyphUnknown = 160,
    kGlyphEuro = 213,
    kGlyphTrademark = 216,
    kGlyphBullet = 217,
    kGlyphYAcute = 219,
    kGlyphThorn = 220,
    kGlyphYDiaeresis = 221,
    kGlyphCount = 222,
};

struct CodeGlyph {
    int code;
    int glyph;
};

// Latin-1 code points with a glyph of their own; every other code point
// from 0x80 to 0xFF shows the unknown glyph. 0xA4 shares the euro's glyph.
const CodeGlyph kLatinGlyphs[] = {
    {0xA1, 212}, {0xA3, 214}, {0xA4, 213}, {0xA5, 215}, {0xB0, 218}, {0xBF, 209}, {0xC0, 161}, {0xC1, 162},
    {0xC2, 163}, {0xC3, 164}, {0xC4, 165}, {0xC7, 210}, {0xC8, 166}, {0xC9, 167}, {0xCA, 168}, {0xCB, 169},
    {0xCC, 170}, {0xCD, 171}, {0xCE, 172}, {0xCF, 173}, {0xD1, 183}, {0xD2, 174}, {0xD3, 175}, {0xD4, 176},
    {0xD5, 177}, {0xD6, 178}, {0xD9, 179}, {0xDA, 180}, {0xDB, 181}, {0xDC, 182}, {0xDF, 207}, {0xE0, 184},
    {0xE1, 185}, {0xE2, 186}, {0xE3, 187}, {0xE4, 188}, {0xE7, 211}, {0xE8, 189}, {0xE9, 190}, {0xEA, 191},
    {0xEB, 192}, {0xEC, 193}, {0xED, 194}, {0xEE, 195}, {0xEF, 196}, {0xF1, 206}, {0xF2, 197}, {0xF3, 198},
    {0xF4, 199}, {0xF5, 200}, {0xF6, 201}, {0xF9, 202}, {0xFA, 203}, {0xFB, 204}, {0xFC, 205},
    {0xFD, kGlyphYAcute}, {0xFE, kGlyphThorn}, {0xFF, kGlyphYDiaeresis},
};

}  // namespace vqlive
