// Packs the pictures of one sprite into one texture, shelf by shelf.
#pragma once
#include <vector>

#include "Image.h"

struct AtlasPlace {
    int x, y;
};

// Places every picture (1 texel apart) in the narrowest power-of-two width
// from 64 to 2048 whose height stays within that width; the texture's height
// is the used height, raised to a power of two when powerOfTwo is set. False
// when the pictures do not fit 2048 x 2048.
bool PackAtlas(const std::vector<Image>& pictures, bool powerOfTwo, std::vector<AtlasPlace>* places,
               Image* texture);
