// Writer of sprite layout files (.bsprite): modules (texture rectangles),
// frame-modules (a module placed in a frame), frames, animation frames and
// animations, little-endian and without padding.
#pragma once
#include <vector>

#include "ByteWriter.h"

struct SpriteModule {
    int x, y, w, h; // rectangle in the texture, texels
};

struct SpriteFModule {
    int module;     // 0 to 1023
    int ox, oy;     // offset inside the frame
    int flags;      // 1 mirror x, 2 mirror y, 4 turn by 90 degrees
};

struct SpriteFrame {
    int firstFModule; // index of the first frame-module record
    int nFModules;    // 0 to 255
    int rx, ry, rw, rh; // frame rectangle
    int coll[4];        // collision box (written only with kBSpriteHasCollision)
};

struct SpriteAFrame {
    int frame; // 0 to 1023
    int time;  // updates the frame stays
    int ox, oy;
    int flags; // 1, 2, 4 as for frame-modules
};

struct SpriteAnim {
    int firstAFrame;
    int nAFrames; // 0 to 255
};

const unsigned kBSpriteNoFrameRects = 0x1000;
const unsigned kBSpriteHasCollision = 0x2000;

struct SpriteLayout {
    unsigned flags = 0;
    std::vector<SpriteModule> modules;
    std::vector<SpriteFModule> fmodules;
    std::vector<SpriteFrame> frames;
    std::vector<SpriteAFrame> aframes;
    std::vector<SpriteAnim> anims;
};

Bytes WriteBSprite(const SpriteLayout& s);
