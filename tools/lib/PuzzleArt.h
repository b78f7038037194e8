// Pictures of the reward puzzle: its board (the 3 by 3 cells and the nine
// waiting slots, where the game lays them out) and the pieces of a picture,
// a large symbol on a shaded ground cut into nine tiles.
#pragma once
#include <cstdint>

#include "Image.h"

// The board as drawn at (0, 20) of the screen: 400 by 240.
void PaintPuzzleBoard(Image& img, uint32_t colour);
// Tile `tile` (0 to 8, reading order) of the picture made of `symbol` (a
// lettered picture of any size, stretched over the middle of the picture)
// on a ground of `colour`; img is the tile's size.
void PaintPuzzleTile(Image& img, const Image& symbol, uint32_t colour, int tile);
