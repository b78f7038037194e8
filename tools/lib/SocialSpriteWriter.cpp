/*
 * Serialises a SocialSpriteLayout into one byte stream: the version, a 32-bit flag word, then
 * modules, frames and animations, with a 16-bit count ahead of each list. WriteSocialSprite passes
 * one ByteWriter through the three section writers, so their call order is the file order. The
 * flag word must agree with the optional blocks WriteFrames emits, because both are decided from
 * the same layout fields.
 */
#include "SocialSpriteWriter.h"

namespace {

const unsigned kHasSize = 0x0010, kHasPosition = 0x0020, kFModule6 = 0x0400, kNoFrameRects = 0x1000,
               kHasCollision = 0x2000;

void WriteModules(ByteWriter& w, const SocialSpriteLayout& l) {
    w.U16(static_cast<unsigned>(l.modules.size()));
    for (const auto& m : l.modules) {
        // The full form puts a zero byte before each module's position; the compact version 991
        // goes straight to the coordinates.
        if (l.version != 991)
            w.U8(0);
        w.S16(m.x);
        w.S16(m.y);
        w.U16(static_cast<unsigned>(m.w));
        w.U16(static_cast<unsigned>(m.h));
    }
}

void WriteFrames(ByteWriter& w, const SocialSpriteLayout& l) {
    size_t count = 0;
    for (const auto& f : l.frames)
        count += f.fmodules.size();
    w.U16(static_cast<unsigned>(count));
    for (const auto& f : l.frames) {
        for (const auto& fm : f.fmodules) {
            w.U8(static_cast<unsigned>(fm.module & 0xFF));
            w.S16(fm.x);
            w.S16(fm.y);
            // A module index takes ten bits: the low eight went out first, and bits 8 and 9 land
            // in bits 6 and 7 here, above the four flag bits. Module 517 with flags 1 gives the
            // bytes 0x05 and 0x81.
            w.U8(static_cast<unsigned>((fm.flags & 0x0F) | ((fm.module >> 8) & 3) << 6));
        }
    }
    w.U16(static_cast<unsigned>(l.frames.size()));
    int first = 0;
    for (const auto& f : l.frames) {
        w.U8(static_cast<unsigned>(f.fmodules.size()));
        w.U8(0);
        // Placed modules lie in one flat list, so a frame stores its count and the index of its
        // first entry. Frames with 3, 0 and 2 modules start at 0, 3 and 3.
        w.S16(first);
        first += static_cast<int>(f.fmodules.size());
    }
    if (l.frames.empty())
        return;
    if (l.frameRects) {
        for (const auto& f : l.frames) {
            for (int v : f.rect) {
                if (l.version == 991)
                    w.U8(static_cast<unsigned>(v));
                else
                    w.U16(static_cast<unsigned>(v));
            }
        }
    }
    if (l.collision) {
        for (const auto& f : l.frames) {
            // The mask keeps the low byte of a negative edge: -5 is stored as 0xFB.
            for (int v : f.collision)
                w.U8(static_cast<unsigned>(v & 0xFF));
        }
    }
}

void WriteAnims(ByteWriter& w, const SocialSpriteLayout& l) {
    size_t count = 0;
    for (const auto& a : l.anims)
        count += a.aframes.size();
    w.U16(static_cast<unsigned>(count));
    for (const auto& a : l.anims) {
        for (const auto& af : a.aframes) {
            w.U8(static_cast<unsigned>(af.frame));
            w.U8(static_cast<unsigned>(af.time));
            w.S16(af.x);
            w.S16(af.y);
            w.U8(static_cast<unsigned>(af.flags));
        }
    }
    w.U16(static_cast<unsigned>(l.anims.size()));
    int first = 0;
    for (const auto& a : l.anims) {
        w.U8(static_cast<unsigned>(a.aframes.size()));
        w.U8(0);
        w.S16(first);
        first += static_cast<int>(a.aframes.size());
    }
}

}  // namespace

Bytes WriteSocialSprite(const SocialSpriteLayout& l) {
    ByteWriter w;
    w.U16(static_cast<unsigned>(l.version));
    unsigned flags = kHasSize | kHasPosition | kFModule6;
    // The two options are flagged in opposite senses: this bit marks rectangles as absent, while
    // the collision bit marks its block as present.
    if (!l.frameRects)
        flags |= kNoFrameRects;
    if (l.collision)
        flags |= kHasCollision;
    w.U32(flags);
    WriteModules(w, l);
    WriteFrames(w, l);
    WriteAnims(w, l);
    return w.Take();
}
