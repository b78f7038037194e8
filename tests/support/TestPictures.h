// Small pictures made by tests: PNG and BMP files in memory.
#pragma once

#include <vector>

// A w x h PNG (RGBA, or RGB when alpha is false) whose pixel (x, y) is
// colour(x, y) as 0xAARRGGBB.
std::vector<unsigned char> MakePng(int w, int h, bool alpha, unsigned (*colour)(int x, int y));
// The same picture as a 24-bit BMP, blue first as BMP stores it.
std::vector<unsigned char> MakeBmp(int w, int h, unsigned (*colour)(int x, int y));
// A PNG signature and header declaring w x h, with no image data.
std::vector<unsigned char> PngHeaderOnly(int w, int h);
