/*
 * Turns a sprite layout into bytes, one table after another, from modules to animations. The main
 * tables start with a 16-bit count and hold no offsets, so they can only be read in this order,
 * and a change to a record's size shifts all that follows. Frames and animations name their parts
 * by a first index and a count, so those parts must lie side by side in their table.
 */
#include "BSpriteWriter.h"

#include <cassert>

namespace {

void WriteModules(ByteWriter& w, const SpriteLayout& s) {
    w.U16(unsigned(s.modules.size()));
    for (const SpriteModule& m : s.modules) {
        w.U8(0);
        w.S16(m.x);
        w.S16(m.y);
        w.S16(m.w);
        w.S16(m.h);
    }
}

void WriteFModules(ByteWriter& w, const SpriteLayout& s) {
    w.U16(unsigned(s.fmodules.size()));
    for (const SpriteFModule& fm : s.fmodules) {
        // The record has room for ten bits: module 600 goes out as 0x58 in the first byte and 0x80
        // in the flags byte.
        assert(fm.module >= 0 && fm.module < 1024);
        w.U8(fm.module & 0xFF);
        w.S16(fm.ox);
        w.S16(fm.oy);
        // Bits 6 and 7 of the flags carry bits 8 and 9 of the module number.
        w.U8((fm.flags & 0x0F) | ((fm.module >> 2) & 0xC0));
    }
}

void WriteFrames(ByteWriter& w, const SpriteLayout& s) {
    w.U16(unsigned(s.frames.size()));
    for (const SpriteFrame& f : s.frames) {
        assert(f.nFModules >= 0 && f.nFModules < 256);
        w.U8(f.nFModules);
        w.U8(0);
        w.S16(f.firstFModule);
    }
    if (s.frames.empty()) return;
    // The rectangles and collision boxes have no count of their own: the flags at the head tell
    // whether they are there, and the number of frames tells how many.
    if (!(s.flags & kBSpriteNoFrameRects)) {
        for (const SpriteFrame& f : s.frames) {
            w.S16(f.rx);
            w.S16(f.ry);
            w.S16(f.rw);
            w.S16(f.rh);
        }
    }
    if (s.flags & kBSpriteHasCollision) {
        for (const SpriteFrame& f : s.frames)
            for (int c : f.coll) w.U8(unsigned(int8_t(c)));
    }
}

void WriteAnimations(ByteWriter& w, const SpriteLayout& s) {
    w.U16(unsigned(s.aframes.size()));
    for (const SpriteAFrame& af : s.aframes) {
        assert(af.frame >= 0 && af.frame < 1024);
        w.U8(af.frame & 0xFF);
        w.U8(af.time);
        // Offsets are single signed bytes here, -128 to 127, unlike the 16-bit ones of
        // frame-modules.
        w.U8(unsigned(int8_t(af.ox)));
        w.U8(unsigned(int8_t(af.oy)));
        w.U8((af.flags & 0x0F) | ((af.frame >> 2) & 0xC0));
    }
    w.U16(unsigned(s.anims.size()));
    for (const SpriteAnim& a : s.anims) {
        assert(a.nAFrames >= 0 && a.nAFrames < 256);
        w.U8(a.nAFrames);
        w.U8(0);
        w.S16(a.firstAFrame);
    }
}

} // namespace

Bytes WriteBSprite(const SpriteLayout& s) {
    ByteWriter w;
    w.U16(1); // version, not read by the game
    w.U32(s.flags);
    WriteModules(w, s);
    WriteFModules(w, s);
    WriteFrames(w, s);
    WriteAnimations(w, s);
    return w.Take();
}
