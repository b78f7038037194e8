// Writer of the glyph maps of the Japanese and Korean fonts: a UTF-16LE
// byte-order mark, then one code unit per font frame, frame 0 first.
#pragma once
#include <vector>

#include "ByteWriter.h"

Bytes WriteGlyphMap(const std::vector<char16_t>& frames);
