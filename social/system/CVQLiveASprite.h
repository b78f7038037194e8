// The social layer's sprite: modules (texture rectangles), frames made of
// placed modules, and animations of frames, read from a ".bsprite" layout
// and drawn from one ".gtx" texture.
#pragma once

#include <cstdint>
#include <vector>

namespace vqlive {
class CVQLiveGraphics;
class CVQLiveImage;
class CVQLiveIndexedImage;
}  // namespace vqlive

// Textures shared between sprites by name; the application object is one.
class CVQLiveImageCache {
public:
    virtual ~CVQLiveImageCache() {}
    virtual vqlive::CVQLiveImage* GetImageByName(const char* name) = 0;
    virtual void RegisterImage(const char* name, vqlive::CVQLiveImage* image) = 0;
};

class CVQLiveASprite {
public:
    static constexpr int kSlots = 12;
    static constexpr int kVersionCompact = 991;
    // Resource names are built in a buffer of this size.
    static constexpr int kNameSize = 256;

    CVQLiveASprite();
    CVQLiveASprite(const char* name, const char* image, int, bool flip, CVQLiveImageCache* cache = nullptr);
    CVQLiveASprite(const uint8_t* data, int length, int offset);
    ~CVQLiveASprite();
    CVQLiveASprite(const CVQLiveASprite&) = delete;
    CVQLiveASprite& operator=(const CVQLiveASprite&) = delete;

    // Loads the layout and the texture; false when either is missing or bad.
    bool Load(const char* name, const char* image, int, bool flip, CVQLiveImageCache* cache = nullptr);
    bool LoadSprite(const char* name);
    bool LoadImage(const char* name, int, bool flip, CVQLiveImageCache* cache = nullptr);
    // Parses a layout of length bytes from offset; a record that is cut
    // short, or whose indices point outside its own tables, is refused and
    // leaves the sprite empty.
    bool Load(const uint8_t* data, int length, int offset);
    void SetImage(vqlive::CVQLiveIndexedImage* image, bool colorKey);
    vqlive::CVQLiveImage* GetImage() const { return mpImage; }
    static void arraycopy(const void* src, int srcOffset, void* dst, int dstOffset, int length);

    int GetModules() const { return miModules; }
    int GetModuleWidth(int module) const;
    int GetModuleHeight(int module) const;
    int GetFrames() const { return static_cast<int>(mFrameFModules.size()); }
    int GetFrameWidth(int frame) const;
    int GetFrameHeight(int frame) const;
    int GetFrameCollisionLeft(int frame) const { return CollisionAt(frame, 0); }
    int GetFrameCollisionTop(int frame) const { return CollisionAt(frame, 1); }
    int GetFrameCollisionRight(int frame) const { return CollisionAt(frame, 2); }
    int GetFrameCollisionBottom(int frame) const { return CollisionAt(frame, 3); }
    int GetFModules(int frame) const;
    int GetFrameModuleX(int frame, int i) const;
    int GetFrameModuleY(int frame, int i) const;
    int GetFrameModuleWidth(int frame, int i) const;
    int GetFrameModuleHeight(int frame, int i) const;
    int GetAnims() const { return static_cast<int>(mAnimAFrames.size()); }
    int GetAFrames(int anim) const;
    int GetAnimFrame(int anim, int i) const;
    int GetAFrameTime(int anim, int i) const;
    int GetCurrentAnimation(int slot = 0) const { return mSlots[slot].anim; }
    int GetCurrentAnimationFrame(int slot = 0) const;
    bool IsAnimationDone(int slot = 0) const;
    int GetCurrentPalette() const { return miPalette; }
    void SetCurrentPalette(int n) { miPalette = n; }

    // Rectangles in 8.8 fixed point: left, top, right, bottom.
    void GetModuleRect(int* out, int module, int x, int y) const;
    void GetFModuleRect(int* out, int frame, int i, int, int, int, int, int) const;
    void GetFrameRect(int* out, int frame, int x, int y, int flags, int hx, int hy) const;
    void GetAFrameRect(int* out, int anim, int i, int x, int y, int flags, int hx, int hy) const;

    void PaintModule(vqlive::CVQLiveGraphics* g, int module, int x, int y, int flags) const;
    void PaintFModule(vqlive::CVQLiveGraphics* g, int frame, int i, int x, int y, int flags, int hx = 0,
                      int hy = 0) const;
    // A screen's sprite reports, under this name, any frame it is asked to
    // draw that holds no picture (a font's blank glyphs are not reported).
    void ReportEmptyFrames(const char* name) { mpScreenName = name; }
    void PaintFrame(vqlive::CVQLiveGraphics* g, int frame, int x, int y, int flags, int hx = 0, int hy = 0) const;
    void PaintAFrame(vqlive::CVQLiveGraphics* g, int anim, int i, int x, int y, int flags, int hx = 0,
                     int hy = 0) const;
    int PaintAndUpdateCurrentAnimation(vqlive::CVQLiveGraphics* g, int slot, int x, int y, int flags, int hx,
                                       int hy);
    int PaintAndUpdateCurrentAnimation(vqlive::CVQLiveGraphics* g, int x, int y, int flags, int hx, int hy) {
        return PaintAndUpdateCurrentAnimation(g, 0, x, y, flags, hx, hy);
    }
    void SetCurrentAnimation(int slot, int anim, bool loop);
    void SetCurrentAnimation(int anim, bool loop) { SetCurrentAnimation(0, anim, loop); }

    // A palette of count colours made from colours: mode below 0 gives the
    // colours themselves, 0 nothing, 4 grey; the caller frees a new array.
    static unsigned* GenPalette(int mode, unsigned* colours, int count);
    // The sprite holds no pixel data: the texture has it.
    int DecodeImage(int, int) { return 0; }

private:
    struct AFrame {
        int16_t frame, time, x, y, flags;
    };
    struct Slot {
        int anim = 0;
        int aframe = 0;
        int ticks = 0;
        bool loop = false;
    };

    void Clear();
    void FreeOwnedImage();
    bool CheckIndices() const;
    bool HasFrame(int frame) const;
    const uint8_t* FModule(int frame, int i) const;
    int CollisionAt(int frame, int k) const;
    const AFrame& AFrameOf(int anim, int i) const;
    void StepAnimation(int slot);

    int miModules = 0;
    std::vector<int16_t> mModuleX;
    std::vector<int16_t> mModuleY;
    std::vector<uint16_t> mModuleW;
    std::vector<uint16_t> mModuleH;
    std::vector<uint8_t> mFrameFModules;
    const char* mpScreenName = nullptr;
    std::vector<int16_t> mFrameFirst;
    std::vector<uint16_t> mFrameRects;
    std::vector<int8_t> mFrameCollision;
    std::vector<uint8_t> mFModules;
    std::vector<uint8_t> mAnimAFrames;
    std::vector<int16_t> mAnimFirst;
    std::vector<AFrame> mAFrames;
    vqlive::CVQLiveImage* mpImage = nullptr;
    vqlive::CVQLiveImage* mpOwnedImage = nullptr;
    int miPalette = 0;
    Slot mSlots[kSlots];
};
