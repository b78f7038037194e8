// The glyph cells of a font sprite: one picture per character, all one line
// of the font high, with the glyphs on one baseline.
#pragma once
#include <vector>

#include "FontRasterizer.h"
#include "Image.h"

// Renders chars in white with face; characters below U+0250 come from latin
// instead when it is given and has them (a Latin face drawn beside Japanese
// and Korean). The space, and characters neither face has, become blank cells
// one space wide. Every cell is face.LineHeight() high, the line height that
// text layout takes from frame 0, and holds its whole glyph.
std::vector<Image> RenderGlyphCells(const FontRasterizer& face, const FontRasterizer* latin,
                                    const std::vector<char32_t>& chars);
