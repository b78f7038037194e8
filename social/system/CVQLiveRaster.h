// Software drawing of the social layer into memory images: line clipping,
// blitters between pixel formats, fills, lines and textured spans.
#pragma once

#include <cstdint>

namespace vqlive {

class CVQLiveImage;

// Cohen-Sutherland clip of line (x1, y1, x2, y2) against rect (left, top,
// width, height), in place; false when nothing is left (line untouched).
bool ClipLine(int* rect, int* line);

}  // namespace vqlive
