// Writer of the social layer's sprite layouts (".bsprite"): modules,
// frames of placed modules, and animations.
#pragma once

#include "ByteWriter.h"

#include <vector>

struct SocialSpriteLayout {
    struct Module {
        int x, y, w, h;
    };
    struct FModule {
        int module, x, y, flags;
    };
    struct Frame {
        std::vector<FModule> fmodules;
        int rect[4];       // x, y, width, height
        int collision[4];  // left, top, right, bottom
    };
    struct AFrame {
        int frame, time, x, y, flags;
    };
    struct Anim {
        std::vector<AFrame> aframes;
    };

    // 991 is the compact variant (1-byte frame rectangles, no zero bytes
    // before the modules); any other value writes the full form.
    int version = 991;
    bool frameRects = true;
    bool collision = false;
    std::vector<Module> modules;
    std::vector<Frame> frames;
    std::vector<Anim> anims;
};

Bytes WriteSocialSprite(const SocialSpriteLayout& layout);
