// Resource files for the reader tests: valid ones from the content tool's
// writers, malformed ones by hand.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "ASprite.h"
#include "BSpriteWriter.h"
#include "CResFile.h"
#include "TextureManager.h"
#include "support/EglTestContext.h"
#include "support/TempDir.h"
#include "PackWriter.h"
#include "TextPackWriter.h"

namespace resfix {

// A temporary folder that stands in for the application folder while it lives.
class TempAppFolder {
public:
    TempAppFolder() : mSaved(g_moudlePath) { Set(dir.Path()); }
    ~TempAppFolder() { Set(mSaved); }
    TempAppFolder(const TempAppFolder&) = delete;
    TempAppFolder& operator=(const TempAppFolder&) = delete;
    TempDir dir;

private:
    static void Set(const std::string& path) { snprintf(g_moudlePath, sizeof(g_moudlePath), "%s", path.c_str()); }
    std::string mSaved;
};

// A GL context, a fresh texture table and a temporary application folder for
// each test; sprites loaded by the test are released after it.
class ResourceGlTest : public EglTest {
protected:
    void SetUp() override {
        EglTest::SetUp();
        if (!IsSkipped())
            TextureManager::getInstance()->Init();
    }
    void TearDown() override {
        ASprite::ReleaseAllAsprite();
        memset(gAutoLoadTex, 0, sizeof(gAutoLoadTex));
        EglTest::TearDown();
    }
    TempAppFolder app;
    const TempDir& dir = app.dir;
};

inline void PutU32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; i++)
        s += char(v >> (8 * i));
}

inline void PutU16(std::string& s, unsigned v) {
    s += char(v & 0xFF);
    s += char((v >> 8) & 0xFF);
}

inline std::string Str(const Bytes& b) { return std::string(b.begin(), b.end()); }
inline Bytes Data(const std::string& s) { return Bytes(s.begin(), s.end()); }

inline std::string Compress(const std::string& in) { return Str(LzoCompress(Data(in))); }

// A record as stored: the unpacked size, then the packed bytes.
inline std::string Record(const std::string& content) {
    std::string r;
    PutU32(r, uint32_t(content.size()));
    return r + Compress(content);
}

// A pack of (name, content) files, made by the content tool's writer.
inline std::string Pack(const std::vector<std::pair<std::string, std::string>>& files) {
    PackWriter w;
    for (const auto& f : files) {
        std::string err;
        if (!w.Add(f.first, Data(f.second), &err))
            ADD_FAILURE() << err;
    }
    return Str(w.Build());
}

// A text pack made by the content tool's writer, with other spare bytes if asked.
inline std::string TextPack(const std::vector<std::string>& texts, unsigned spare = kTextPackSpare) {
    std::string s = Str(WriteTextPack(texts));
    if (s.size() >= 4 && spare != kTextPackSpare) {
        s[2] = char(spare & 0xFF);
        s[3] = char(spare >> 8);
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
    unsigned flags = 0;
    std::vector<std::array<int, 4>> modules;  // x, y, w, h
    std::vector<std::array<int, 4>> fmodules;  // module, x, y, flags
    std::vector<std::array<int, 2>> frames;  // frame-module count, first frame-module
    std::vector<std::array<int, 4>> rects;  // one a frame, unless flags has 0x1000
    std::vector<std::array<int, 4>> coll;  // one a frame, when flags has 0x2000
    std::vector<std::array<int, 5>> aframes;  // frame, time, x, y, flags
    std::vector<std::array<int, 2>> anims;  // animation-frame count, first animation frame
};

// The file of a sprite, made by the content tool's writer.
inline std::string BSprite(const SpriteSpec& sp) {
    SpriteLayout l;
    l.flags = sp.flags;
    for (const auto& m : sp.modules)
        l.modules.push_back({m[0], m[1], m[2], m[3]});
    for (const auto& f : sp.fmodules)
        l.fmodules.push_back({f[0], f[1], f[2], f[3]});
    for (size_t i = 0; i < sp.frames.size(); i++) {
        SpriteFrame f{sp.frames[i][1], sp.frames[i][0], 0, 0, 0, 0, {0, 0, 0, 0}};
        if (i < sp.rects.size()) {
            f.rx = sp.rects[i][0];
            f.ry = sp.rects[i][1];
            f.rw = sp.rects[i][2];
            f.rh = sp.rects[i][3];
        }
        for (int c = 0; c < 4 && i < sp.coll.size(); c++)
            f.coll[c] = sp.coll[i][c];
        l.frames.push_back(f);
    }
    for (const auto& a : sp.aframes)
        l.aframes.push_back({a[0], a[1], a[2], a[3], a[4]});
    for (const auto& a : sp.anims)
        l.anims.push_back({a[1], a[0]});
    return Str(WriteBSprite(l));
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
