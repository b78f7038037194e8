/*
 * Writes the bytes FF FE, then each frame's code unit.
 */
#include "GlyphMapWriter.h"

Bytes WriteGlyphMap(const std::vector<char16_t>& frames) {
    ByteWriter w;
    w.U8(0xFF);
    w.U8(0xFE);
    for (char16_t c : frames) w.U16(c);
    return w.Take();
}
