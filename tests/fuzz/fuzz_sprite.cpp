// Sprite files: a sprite that loads has every record inside its tables.
#include <cstdint>
#include <cstdio>

#include "ASprite.h"

namespace {
void Check(bool ok) {
    if (!ok)
        __builtin_trap();
}

// The promise drawing relies on: frames, frame-modules, animations and
// animation frames name only records that exist.
void CheckIndexes(const ASprite& s) {
    const unsigned char* fm = reinterpret_cast<const unsigned char*>(s._fmodules);
    const unsigned char* af = reinterpret_cast<const unsigned char*>(s._aframes);
    for (int f = 0; f < s._nFrames; f++)
        for (int i = s._frames_fm_start[f]; i < s._frames_fm_start[f] + s._frames_nfm[f]; i++)
            Check(i >= 0 && i < s._nFModules && (fm[i * 6] | ((fm[i * 6 + 5] & 0xC0) << 2)) < s._nModules);
    for (int a = 0; a < s._nAnims; a++)
        for (int i = s._anims_af_start[a]; i < s._anims_af_start[a] + s._anims_naf[a]; i++)
            Check(i >= 0 && i < s._nAFrames && (af[i * 5] | ((af[i * 5 + 4] & 0xC0) << 2)) < s._nFrames);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ASprite* sprite = new (POOL_DYNAMIC) ASprite(nullptr, POOL_DYNAMIC);
    const char* why = nullptr;
    if (sprite->Load(reinterpret_cast<const char*>(data), int(size), 0, &why))
        CheckIndexes(*sprite);
    else
        Check(why && sprite->_nModules == 0 && sprite->_nFrames == 0 && sprite->_nAnims == 0);
    delete sprite;
    return 0;
}
