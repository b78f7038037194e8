// Small resource files built by hand for the reader tests.
#pragma once

#include <lzo/lzo1x.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "CResFile.h"

namespace resfix {

inline void PutU32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; i++)
        s += char(v >> (8 * i));
}

inline void PutU16(std::string& s, unsigned v) {
    s += char(v & 0xFF);
    s += char((v >> 8) & 0xFF);
}

inline std::string Compress(const std::string& in) {
    static const bool ready = lzo_init() == LZO_E_OK;
    (void)ready;
    std::vector<unsigned char> work(LZO1X_1_MEM_COMPRESS);
    std::string out(in.size() + in.size() / 16 + 64 + 3, '\0');
    lzo_uint outLen = out.size();
    lzo1x_1_compress(reinterpret_cast<const unsigned char*>(in.data()), in.size(),
                     reinterpret_cast<unsigned char*>(&out[0]), &outLen, work.data());
    out.resize(outLen);
    return out;
}

// A record as stored: the unpacked size, then the packed bytes.
inline std::string Record(const std::string& content) {
    std::string r;
    PutU32(r, uint32_t(content.size()));
    return r + Compress(content);
}

// A pack of (name, content) files, its table sorted by hash.
inline std::string Pack(std::vector<std::pair<std::string, std::string>> files) {
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) {
        return CResFile::ComputeHash(a.first.c_str()) < CResFile::ComputeHash(b.first.c_str());
    });
    std::string table, records;
    uint32_t offset = 4 + 8 * uint32_t(files.size() + 1);
    for (const auto& f : files) {
        std::string rec = Record(f.second);
        PutU32(table, CResFile::ComputeHash(f.first.c_str()));
        PutU32(table, offset + uint32_t(records.size()));
        records += rec;
    }
    PutU32(table, 0);
    PutU32(table, offset + uint32_t(records.size()));
    std::string pack;
    PutU32(pack, uint32_t(files.size()));
    return pack + table + records;
}

// A text pack: count, two spare bytes, then each text with its 16-bit length.
inline std::string TextPack(const std::vector<std::string>& texts, unsigned spare = 0x7FFF) {
    std::string s;
    PutU16(s, unsigned(texts.size()));
    PutU16(s, spare);
    for (const std::string& t : texts) {
        PutU16(s, unsigned(t.size()));
        s += t;
    }
    return s;
}

// A ".bbm" image: format, 16-bit width and height, then the pixel bytes.
inline std::string Bbm(int format, int width, int height, const std::string& pixels) {
    std::string s(1, char(format));
    PutU16(s, unsigned(width) & 0xFFFF);
    PutU16(s, unsigned(height) & 0xFFFF);
    return s + pixels;
}

// width x height texels of 16 bits, each of the given value.
inline std::string Texels16(int width, int height, unsigned value) {
    std::string s;
    for (int i = 0; i < width * height; i++)
        PutU16(s, value);
    return s;
}

// The parts of a ".bsprite" file, as plain numbers.
struct SpriteSpec {
    unsigned version = 1;
    unsigned flags = 0;
    std::vector<std::array<int, 4>> modules;  // x, y, w, h
    std::vector<std::array<int, 4>> fmodules;  // module, x, y, flags
    std::vector<std::array<int, 2>> frames;  // frame-module count, first frame-module
    std::vector<std::array<int, 4>> rects;  // one a frame, unless flags has 0x1000
    std::vector<std::array<int, 4>> coll;  // one a frame, when flags has 0x2000
    std::vector<std::array<int, 5>> aframes;  // frame, time, x, y, flags
    std::vector<std::array<int, 2>> anims;  // animation-frame count, first animation frame
};

inline std::string BSprite(const SpriteSpec& sp) {
    std::string s;
    PutU16(s, sp.version);
    PutU32(s, sp.flags);
    PutU16(s, unsigned(sp.modules.size()));
    for (const auto& m : sp.modules) {
        s += '\0';
        for (int v : m)
            PutU16(s, unsigned(v) & 0xFFFF);
    }
    PutU16(s, unsigned(sp.fmodules.size()));
    for (const auto& f : sp.fmodules) {
        s += char(f[0] & 0xFF);
        PutU16(s, unsigned(f[1]) & 0xFFFF);
        PutU16(s, unsigned(f[2]) & 0xFFFF);
        s += char(f[3] | ((f[0] >> 8) << 6));
    }
    PutU16(s, unsigned(sp.frames.size()));
    for (const auto& f : sp.frames) {
        s += char(f[0]);
        s += '\0';
        PutU16(s, unsigned(f[1]) & 0xFFFF);
    }
    for (const auto& r : sp.rects)
        for (int v : r)
            PutU16(s, unsigned(v) & 0xFFFF);
    for (const auto& c : sp.coll)
        for (int v : c)
            s += char(v);
    PutU16(s, unsigned(sp.aframes.size()));
    for (const auto& a : sp.aframes) {
        s += char(a[0] & 0xFF);
        s += char(a[1]);
        s += char(a[2]);
        s += char(a[3]);
        s += char(a[4] | ((a[0] >> 8) << 6));
    }
    PutU16(s, unsigned(sp.anims.size()));
    for (const auto& a : sp.anims) {
        s += char(a[0]);
        s += '\0';
        PutU16(s, unsigned(a[1]) & 0xFFFF);
    }
    return s;
}

// A small sprite with every section: two modules, three frame-modules, two
// frames with rectangles, three animation frames and two animations.
inline SpriteSpec SmallSprite() {
    SpriteSpec sp;
    sp.modules = {{0, 0, 16, 8}, {16, 0, 300, -2}};
    sp.fmodules = {{0, 1, 2, 0}, {1, -3, 4, 1}, {0, 0, 0, 4}};
    sp.frames = {{2, 0}, {1, 2}};
    sp.rects = {{0, 0, 20, 10}, {-1, -2, 16, 8}};
    sp.aframes = {{0, 3, 1, -1, 0}, {1, 2, 0, 0, 1}, {1, 255, -128, 127, 2}};
    sp.anims = {{2, 0}, {1, 2}};
    return sp;
}

}  // namespace resfix
