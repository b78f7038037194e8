// The social layer's font pack (vql_font.pak): sprites font1 to font14,
// each a frame 0 of one glyph cell per glyph number (ASCII, then the
// Latin-1 letters of the fonts' map), all drawn from the texture font.gtx.
#pragma once
#include <string>
#include <vector>

#include "ByteWriter.h"

struct SocialFontSpec {
    int number;
    std::string file;  // resolved path
    int pixelSize;
};

// Reads the font list (see tools/content/social/fonts.txt), finding each
// file in one of fontDirs; false with the reason.
bool LoadSocialFontList(const std::string& path, const std::vector<std::string>& fontDirs,
                        std::vector<SocialFontSpec>* out, std::string* err);

// The code point a font draws for a glyph number; 0 for none.
char32_t SocialGlyphCode(int glyph);

// The pack, zlib-compressed.
bool BuildSocialFontPack(const std::vector<SocialFontSpec>& fonts, Bytes* pak, std::string* err);
