/*
 * Parses a binary sprite layout into parallel tables and draws its frames and animations through
 * CVQLiveGraphics. Loading reads the sections in their fixed order with a bounds-checked reader,
 * then CheckIndices verifies the links between tables, which the accessors later follow with no
 * more than asserts. Drawing narrows from an animation step to a frame, to its placed modules, to
 * one texture region, combining offsets and flip bits on the way. Twelve slots hold independent
 * playback positions; SetCurrentAnimation starts one and StepAnimation moves it on by one tick per
 * call.
 */
#include "CVQLiveASprite.h"

#include "CGLImage.h"
#include "CVQLiveGraphics.h"
#include "CVQLiveStream.h"
#include "ContentGaps.h"

#include <cassert>
#include <cstdio>
#include <cstring>

namespace {

// Bits of the layout's flag word, telling which optional fields follow. kNoFrameRects works the
// other way round: when it is set, the rectangles are absent.
enum {
    kHasSize = 0x0010,
    kHasPosition = 0x0020,
    kFModule6 = 0x0400,
    kNoFrameRects = 0x1000,
    kHasCollision = 0x2000,
};

// Byte 0 is the low part of the module number, bytes 1-2 and 3-4 are signed x and y, and byte 5
// holds transform flags in its low bits and module bits 8 and 9 in its top two. Bytes 5 and 0x41
// at the two ends give module 0x100 + 5 = 261 with flag 1.
const int kFModuleSize = 6;
// Graphics transform number for the sprite's flip and turn bits.
const int kTransformOfFlags[8] = {0, 2, 1, 3, 5, 7, 4, 6};

// Little-endian reads that stop at the end of the record.
class RecordReader {
public:
    RecordReader(const uint8_t* data, int length, int pos) : mData(data), miLength(length), miPos(pos) {}
    bool Ok() const { return mbOk; }
    int Pos() const { return miPos; }
    // Failure is sticky: after one read past the end, every later read fails too, returning 0
    // without moving. The parser can therefore read on and test Ok() at the end. Subtracting n
    // from the length, rather than adding it to the position, keeps a large n from overflowing.
    bool Has(int n) {
        if (n < 0 || miPos > miLength - n)
            mbOk = false;
        return mbOk;
    }
    int U8() { return Has(1) ? mData[miPos++] : 0; }
    int Peek() { return Has(1) ? mData[miPos] : -1; }
    int U16() {
        if (!Has(2))
            return 0;
        const int v = mData[miPos] | (mData[miPos + 1] << 8);
        miPos += 2;
        return v;
    }
    int S16() { return static_cast<int16_t>(U16()); }
    int U32() {
        // The low half is read in its own statement because the two reads must happen in this
        // order.
        const int lo = U16();
        return lo | (U16() << 16);
    }
    const uint8_t* Bytes(int n) {
        if (!Has(n))
            return nullptr;
        const uint8_t* p = mData + miPos;
        miPos += n;
        return p;
    }

private:
    const uint8_t* mData;
    int miLength;
    int miPos;
    bool mbOk = true;
};

// name followed by suffix, bounded to the name buffer.
bool ResourceName(char* out, const char* name, const char* suffix) {
    // snprintf returns the length the full name would have had, so a result of kNameSize or more
    // means it was cut. The longest name that fits has 255 characters.
    const int n = std::snprintf(out, CVQLiveASprite::kNameSize, "%s%s", name, suffix);
    if (n < 0 || n >= CVQLiveASprite::kNameSize) {
        std::fprintf(stderr, "[CVQLiveASprite] resource name too long: %.40s...\n", name);
        return false;
    }
    return true;
}

}  // namespace

CVQLiveASprite::CVQLiveASprite() {}

CVQLiveASprite::CVQLiveASprite(const char* name, const char* image, int n, bool flip, CVQLiveImageCache* cache) {
    Load(name, image, n, flip, cache);
}

CVQLiveASprite::CVQLiveASprite(const uint8_t* data, int length, int offset) { Load(data, length, offset); }

CVQLiveASprite::~CVQLiveASprite() { FreeOwnedImage(); }

// mpImage is cleared only when it points at the owned texture; an image borrowed from the cache or
// given through SetImage is left in place and never deleted here.
void CVQLiveASprite::FreeOwnedImage() {
    if (mpImage == mpOwnedImage)
        mpImage = nullptr;
    delete mpOwnedImage;
    mpOwnedImage = nullptr;
}

bool CVQLiveASprite::Load(const char* name, const char* image, int n, bool flip, CVQLiveImageCache* cache) {
    FreeOwnedImage();
    // Both loads run before the results are combined, so a bad layout does not keep the texture
    // from loading.
    const bool layout = LoadSprite(name);
    const bool texture = LoadImage(image ? image : name, n, flip, cache);
    return layout && texture;
}

bool CVQLiveASprite::LoadSprite(const char* name) {
    char resource[kNameSize];
    if (!ResourceName(resource, name, ".bsprite"))
        return false;
    vqlive::CVQLiveMemoryStream stream(resource);
    const int length = stream.GetLength();
    if (length <= 0)
        return false;
    std::vector<uint8_t> buffer(static_cast<size_t>(length));
    const int got = stream.Read(buffer.data(), length);
    stream.Close();
    // The parser copies what it needs into the sprite's tables, so the buffer can go when this
    // returns. A failure before this point leaves the earlier layout untouched, while one inside
    // the parser empties it.
    return got == length && Load(buffer.data(), length, 0);
}

bool CVQLiveASprite::LoadImage(const char* name, int, bool flip, CVQLiveImageCache* cache) {
    char resource[kNameSize];
    if (!ResourceName(resource, name, ".gtx"))
        return false;
    if (cache) {
        // The lookup key is the full resource name with its suffix, the same string that
        // RegisterImage gets below. A texture found this way is borrowed, so mpOwnedImage stays as
        // it is.
        if (vqlive::CVQLiveImage* shared = cache->GetImageByName(resource)) {
            mpImage = shared;
            return true;
        }
    }
    vqlive::CVQLiveMemoryStream stream(resource);
    vqlive::CGLImage* texture = new vqlive::CGLImage(stream, flip);
    stream.Close();
    mpOwnedImage = mpImage = texture;
    if (cache)
        cache->RegisterImage(resource, texture);
    return !texture->IsNull();
}

// Empties the layout tables only. Image, palette number and animation slots survive, so a slot may
// need SetCurrentAnimation again after a different layout is loaded.
void CVQLiveASprite::Clear() {
    miModules = 0;
    mModuleX.clear();
    mModuleY.clear();
    mModuleW.clear();
    mModuleH.clear();
    mFrameFModules.clear();
    mFrameFirst.clear();
    mFrameRects.clear();
    mFrameCollision.clear();
    mFModules.clear();
    mAnimAFrames.clear();
    mAnimFirst.clear();
    mAFrames.clear();
}

bool CVQLiveASprite::Load(const uint8_t* data, int length, int offset) {
    Clear();
    if (!data || offset < 0 || offset > length)
        return false;
    RecordReader r(data, length, offset);
    const int version = r.U16();
    const int flags = r.U32();
    // Every reader decodes 6-byte frame-modules: a layout of 4-byte ones
    // cannot be drawn.
    if (!(flags & kFModule6))
        return false;
    const int modules = r.U16();
    for (int m = 0; m < modules && r.Ok(); ++m) {
        // Outside the compact version a module may be preceded by a zero byte, which is skipped.
        // Any other value is left unread, as it already belongs to the module's fields.
        if (version != kVersionCompact && r.Peek() == 0)
            r.U8();
        // Absent fields are stored as 0 so that the four module tables keep equal lengths and
        // share one index.
        const int x = (flags & kHasPosition) ? r.S16() : 0;
        const int y = (flags & kHasPosition) ? r.S16() : 0;
        const int w = (flags & kHasSize) ? r.U16() : 0;
        const int h = (flags & kHasSize) ? r.U16() : 0;
        mModuleX.push_back(static_cast<int16_t>(x));
        mModuleY.push_back(static_cast<int16_t>(y));
        mModuleW.push_back(static_cast<uint16_t>(w));
        mModuleH.push_back(static_cast<uint16_t>(h));
    }
    miModules = modules;
    const int fmodules = r.U16();
    // A null block leaves the table empty and the reader failed, which the final check turns into
    // a refusal.
    if (const uint8_t* block = r.Bytes(fmodules * kFModuleSize))
        mFModules.assign(block, block + fmodules * kFModuleSize);
    const int frames = r.U16();
    for (int f = 0; f < frames && r.Ok(); ++f) {
        mFrameFModules.push_back(static_cast<uint8_t>(r.U8()));
        // The count takes one byte, so a frame has at most 255 frame-modules; the byte after it is
        // skipped.
        r.U8();
        mFrameFirst.push_back(static_cast<int16_t>(r.S16()));
    }
    if (frames > 0 && !(flags & kNoFrameRects)) {
        // Four values per frame: x, y, width and height, one byte each in the compact version and
        // two otherwise.
        for (int k = 0; k < 4 * frames && r.Ok(); ++k)
            mFrameRects.push_back(static_cast<uint16_t>(version == kVersionCompact ? r.U8() : r.U16()));
    }
    if (frames > 0 && (flags & kHasCollision)) {
        for (int k = 0; k < 4 * frames && r.Ok(); ++k)
            mFrameCollision.push_back(static_cast<int8_t>(r.U8()));
    }
    const int aframes = r.U16();
    for (int a = 0; a < aframes && r.Ok(); ++a) {
        AFrame af;
        af.frame = static_cast<int16_t>(r.U8());
        af.time = static_cast<int16_t>(r.U8());
        af.x = static_cast<int16_t>(r.S16());
        af.y = static_cast<int16_t>(r.S16());
        af.flags = static_cast<int16_t>(r.U8());
        mAFrames.push_back(af);
    }
    const int anims = r.U16();
    for (int a = 0; a < anims && r.Ok(); ++a) {
        mAnimAFrames.push_back(static_cast<uint8_t>(r.U8()));
        r.U8();
        mAnimFirst.push_back(static_cast<int16_t>(r.S16()));
    }
    // The loops above stop early on a failed read, so the tables can be shorter than their counts
    // until this test has passed.
    if (!r.Ok() || !CheckIndices()) {
        Clear();
        return false;
    }
    return true;
}

// Frames, aframes and animations must point inside the record's tables.
bool CVQLiveASprite::CheckIndices() const {
    const int fmodules = static_cast<int>(mFModules.size()) / kFModuleSize;
    for (size_t f = 0; f < mFrameFModules.size(); ++f) {
        const int first = mFrameFirst[f], count = mFrameFModules[f];
        // An empty frame may start exactly at the end of the table, since first + 0 is still
        // within it.
        if (first < 0 || first + count > fmodules)
            return false;
    }
    for (int i = 0; i < fmodules; ++i) {
        const uint8_t* fm = &mFModules[static_cast<size_t>(i) * kFModuleSize];
        // Compares the full ten-bit module number, the one PaintFModule builds to index the module
        // tables.
        if ((fm[0] | ((fm[5] & 0xC0) << 2)) >= miModules)
            return false;
    }
    for (const AFrame& af : mAFrames) {
        // The frame number was read from an unsigned byte, so only the upper bound needs a test.
        if (af.frame >= GetFrames())
            return false;
    }
    for (size_t a = 0; a < mAnimAFrames.size(); ++a) {
        const int first = mAnimFirst[a], count = mAnimAFrames[a];
        if (first < 0 || first + count > static_cast<int>(mAFrames.size()))
            return false;
    }
    return true;
}

void CVQLiveASprite::SetImage(vqlive::CVQLiveIndexedImage* image, bool colorKey) {
    // The caller keeps ownership of the image. A texture the sprite owns is not freed here but at
    // the next FreeOwnedImage.
    mpImage = image;
    if (colorKey && image) {
        image->EnableColorKey(true);
        // Palette entry 0 becomes the transparent colour, or 0 when the image has no palette.
        image->SetColorKey(image->GetPaletteData() ? image->GetPaletteData()[0] : 0);
    }
}

void CVQLiveASprite::arraycopy(const void* src, int srcOffset, void* dst, int dstOffset, int length) {
    // Offsets and length count bytes, and memmove lets the two ranges overlap.
    std::memmove(static_cast<uint8_t*>(dst) + dstOffset, static_cast<const uint8_t*>(src) + srcOffset,
                 static_cast<size_t>(length));
}

int CVQLiveASprite::GetModuleWidth(int module) const {
    assert(module >= 0 && module < miModules);
    return mModuleW[module];
}

int CVQLiveASprite::GetModuleHeight(int module) const {
    assert(module >= 0 && module < miModules);
    return mModuleH[module] & 0xFF;
}

// A frame the sprite lacks (a sprite that failed to load, or an older
// pack) measures 0 and draws nothing, rather than reading past the tables.
bool CVQLiveASprite::HasFrame(int frame) const { return frame >= 0 && frame < GetFrames(); }

int CVQLiveASprite::GetFrameWidth(int frame) const {
    return mFrameRects.empty() || !HasFrame(frame) ? 0 : mFrameRects[4 * frame + 2] & 0xFF;
}

int CVQLiveASprite::GetFrameHeight(int frame) const {
    return mFrameRects.empty() || !HasFrame(frame) ? 0 : mFrameRects[4 * frame + 3] & 0xFF;
}

int CVQLiveASprite::CollisionAt(int frame, int k) const {
    return mFrameCollision.empty() ? 0 : mFrameCollision[4 * frame + k];
}

int CVQLiveASprite::GetFModules(int frame) const {
    assert(frame >= 0 && frame < GetFrames());
    return mFrameFModules[frame];
}

const uint8_t* CVQLiveASprite::FModule(int frame, int i) const {
    assert(frame >= 0 && frame < GetFrames() && i >= 0 && i < mFrameFModules[frame]);
    // Points into the table, so the result is valid only until the next layout load. With a first
    // index of 10 and i of 2, the entry starts at byte 72.
    return &mFModules[static_cast<size_t>(mFrameFirst[frame] + i) * kFModuleSize];
}

int CVQLiveASprite::GetFrameModuleX(int frame, int i) const {
    const uint8_t* fm = FModule(frame, i);
    // Little-endian and signed: bytes 0xFE, 0xFF give -2.
    return static_cast<int16_t>(fm[1] | (fm[2] << 8));
}

int CVQLiveASprite::GetFrameModuleY(int frame, int i) const {
    const uint8_t* fm = FModule(frame, i);
    return static_cast<int16_t>(fm[3] | (fm[4] << 8));
}

int CVQLiveASprite::GetFrameModuleWidth(int frame, int i) const {
    const int module = FModule(frame, i)[0];
    return module < miModules ? mModuleW[module] : 0;
}

int CVQLiveASprite::GetFrameModuleHeight(int frame, int i) const {
    const int module = FModule(frame, i)[0];
    return module < miModules ? mModuleH[module] & 0xFF : 0;
}

int CVQLiveASprite::GetAFrames(int anim) const {
    assert(anim >= 0 && anim < GetAnims());
    return mAnimAFrames[anim];
}

const CVQLiveASprite::AFrame& CVQLiveASprite::AFrameOf(int anim, int i) const {
    assert(anim >= 0 && anim < GetAnims() && i >= 0 && i < mAnimAFrames[anim]);
    return mAFrames[static_cast<size_t>(mAnimFirst[anim] + i)];
}

int CVQLiveASprite::GetAnimFrame(int anim, int i) const { return AFrameOf(anim, i).frame; }
int CVQLiveASprite::GetAFrameTime(int anim, int i) const { return AFrameOf(anim, i).time; }

int CVQLiveASprite::GetCurrentAnimationFrame(int slot) const {
    return GetAnimFrame(mSlots[slot].anim, mSlots[slot].aframe);
}

bool CVQLiveASprite::IsAnimationDone(int slot) const {
    const Slot& s = mSlots[slot];
    const int last = GetAFrames(s.anim) - 1;
    // Relies on StepAnimation leaving a finished slot on its last step with the ticks not reset. A
    // looping slot is never done.
    return !s.loop && s.aframe == last && s.ticks >= GetAFrameTime(s.anim, last);
}

void CVQLiveASprite::GetModuleRect(int* out, int module, int x, int y) const {
    out[0] = x;
    out[1] = y;
    // x and y are already in 8.8 while module sizes are in pixels: x = 2560 and a width of 20 give
    // a right edge of 2560 + 5120 = 7680.
    out[2] = x + GetModuleWidth(module) * 256;
    out[3] = y + mModuleH[module] * 256;
}

// Gives the rectangle relative to the frame's origin, with no flip applied; the unnamed arguments
// have no effect.
void CVQLiveASprite::GetFModuleRect(int* out, int frame, int i, int, int, int, int, int) const {
    const int module = FModule(frame, i)[0];
    const int ox = GetFrameModuleX(frame, i), oy = GetFrameModuleY(frame, i);
    out[0] = ox * 256;
    out[1] = oy * 256;
    out[2] = (ox + mModuleW[module]) * 256;
    out[3] = (oy + mModuleH[module]) * 256;
}

void CVQLiveASprite::GetFrameRect(int* out, int frame, int x, int y, int flags, int hx, int hy) const {
    const int rx = mFrameRects.empty() ? 0 : static_cast<int16_t>(mFrameRects[4 * frame]);
    const int ry = mFrameRects.empty() ? 0 : static_cast<int16_t>(mFrameRects[4 * frame + 1]);
    const int rw = GetFrameWidth(frame), rh = GetFrameHeight(frame);
    // hx and hy are whole pixels subtracted from the position. A flip mirrors the rectangle about
    // the origin: with x and hx 0, rx 2 and rw 10, it spans pixels 2 to 12 unflipped and -12 to -2
    // flipped.
    hx = (flags & 1) ? hx + rx + rw : hx - rx;
    hy = (flags & 2) ? hy + ry + rh : hy - ry;
    out[0] = x - hx * 256;
    out[1] = y - hy * 256;
    out[2] = out[0] + rw * 256;
    out[3] = out[1] + rh * 256;
}

void CVQLiveASprite::GetAFrameRect(int* out, int anim, int i, int x, int y, int flags, int hx, int hy) const {
    const AFrame& af = AFrameOf(anim, i);
    // The step's own offset counts only when the caller sets bit 0x20, whereas PaintAFrame applies
    // it unconditionally.
    if (flags & 0x20) {
        hx = (flags & 1) ? hx + af.x : hx - af.x;
        hy = (flags & 2) ? hy + af.y : hy - af.y;
    }
    // Exclusive or lets a flip asked for by the caller cancel one stored in the step.
    GetFrameRect(out, af.frame, x, y, flags ^ (af.flags & 0x0F), hx, hy);
}

void CVQLiveASprite::PaintModule(vqlive::CVQLiveGraphics* g, int module, int x, int y, int flags) const {
    const int w = mModuleW[module], h = mModuleH[module];
    if (w == 0 || h == 0)
        return;
    g->DrawRegion(mpImage, mModuleX[module], mModuleY[module], w, h, kTransformOfFlags[flags & 7], x, y,
                  static_cast<unsigned>(miPalette));
}

void CVQLiveASprite::PaintFModule(vqlive::CVQLiveGraphics* g, int frame, int i, int x, int y, int flags, int,
                                  int) const {
    const uint8_t* fm = FModule(frame, i);
    const int module = fm[0] | ((fm[5] & 0xC0) << 2);
    const int ox = GetFrameModuleX(frame, i), oy = GetFrameModuleY(frame, i);
    // A flip mirrors the module about the frame's origin, so its far edge becomes the near one and
    // its size comes off as well. With x = 100, ox = 10 and a width of 20, the module covers 110
    // to 130 unflipped and 70 to 90 flipped.
    x = (flags & 1) ? x - ox : x + ox;
    y = (flags & 2) ? y - oy : y + oy;
    if (flags & 1)
        x -= mModuleW[module];
    if (flags & 2)
        y -= mModuleH[module];
    PaintModule(g, module, x, y, (fm[5] & 0x0F) ^ flags);
}

void CVQLiveASprite::PaintFrame(vqlive::CVQLiveGraphics* g, int frame, int x, int y, int flags, int hx,
                                int hy) const {
    // The report comes before the early return so that a missing frame is reported as well as an
    // empty one.
    if (mpScreenName)
        ContentGaps::SocialFrameDrawn(mpScreenName, frame, HasFrame(frame) && GetFModules(frame) > 0);
    if (!HasFrame(frame))
        return;
    for (int i = 0; i < GetFModules(frame); ++i)
        PaintFModule(g, frame, i, x, y, flags, hx, hy);
}

void CVQLiveASprite::PaintAFrame(vqlive::CVQLiveGraphics* g, int anim, int i, int x, int y, int flags, int hx,
                                 int hy) const {
    const AFrame& af = AFrameOf(anim, i);
    // Subtracting hx afterwards turns the sign around: with x = 100, hx = 0 and af.x = 5, the
    // frame is drawn at 105, or at 95 when flipped.
    hx = (flags & 1) ? hx + af.x : hx - af.x;
    hy = (flags & 2) ? hy + af.y : hy - af.y;
    PaintFrame(g, af.frame, x - hx, y - hy, flags ^ (af.flags & 0x0F), hx, hy);
}

int CVQLiveASprite::PaintAndUpdateCurrentAnimation(vqlive::CVQLiveGraphics* g, int slot, int x, int y, int flags,
                                                   int hx, int hy) {
    PaintAFrame(g, mSlots[slot].anim, mSlots[slot].aframe, x, y, flags, hx, hy);
    StepAnimation(slot);
    // The slot has been stepped since the drawing, so this is the step the next call will draw,
    // not the one just shown.
    return mSlots[slot].aframe;
}

void CVQLiveASprite::StepAnimation(int slot) {
    Slot& s = mSlots[slot];
    s.ticks += 1;
    // A step with time 0 still lasts one tick, because the count goes up before the test.
    if (s.ticks < GetAFrameTime(s.anim, s.aframe))
        return;
    s.aframe += 1;
    if (s.aframe < GetAFrames(s.anim)) {
        s.ticks = 0;
    } else if (s.loop) {
        s.aframe = 0;
        s.ticks = 0;
    } else {
        // Going back to the last step with the ticks kept is what IsAnimationDone looks for. Three
        // steps of time 2, played once, are done after the sixth call.
        s.aframe -= 1;
    }
}

// Restarts from the first step even if the same animation is already playing in the slot.
void CVQLiveASprite::SetCurrentAnimation(int slot, int anim, bool loop) {
    mSlots[slot].anim = anim;
    mSlots[slot].loop = loop;
    mSlots[slot].aframe = 0;
    mSlots[slot].ticks = 0;
}

unsigned* CVQLiveASprite::GenPalette(int mode, unsigned* colours, int count) {
    if (mode < 0)
        return colours;
    if (mode == 0 || count <= 0)
        return nullptr;
    unsigned* out = new unsigned[count];
    for (int i = 0; i < count; ++i) {
        const unsigned c = colours[i];
        if (mode == 4) {
            // Grey is the plain mean of the three channels, with alpha kept: 0xFF306090 gives (48
            // + 96 + 144) / 3 = 96, so 0xFF606060. Other positive modes copy the colours
            // unchanged.
            const unsigned grey = (((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF)) / 3;
            out[i] = (c & 0xFF000000u) | (grey << 16) | (grey << 8) | grey;
        } else {
            out[i] = c;
        }
    }
    return out;
}
