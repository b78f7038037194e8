// The game's sprite: modules (texture rectangles), frame-modules (a module
// placed in a frame), frames, animation frames and animations, read from a
// ".bsprite" file and drawn from the sprite's images (texture numbers). The
// global table gSprite holds one sprite per sprite id; the built-in table
// kBSpriteFile (ResourceNames.h) names the file and images of ids 0 to 126.
//
// .bsprite, little-endian, no padding:
//   uint16 version (ignored), uint32 flags (0x1000: no frame rectangles,
//   0x2000: collision boxes), uint16 module count, then per module 1 byte
//   (ignored) and int16 x, y, w, h;
//   uint16 count, then frame-module records of 6 bytes;
//   uint16 count, then per frame uint8 frame-module count, 1 byte (ignored),
//   int16 first frame-module; then, when there are frames, int16 x, y, w, h
//   per frame unless 0x1000, and int8 left, top, right, bottom per frame if 0x2000;
//   uint16 count, then animation-frame records of 5 bytes;
//   uint16 count, then per animation uint8 animation-frame count, 1 byte
//   (ignored), int16 first animation-frame.
// A file whose sections run past its end, or whose records point outside
// their tables, is refused with a message and leaves the sprite empty.
#pragma once

#include "Memory.h"
#include "ResourceNames.h"

class CFileStream;
class CMemoryStream;

// Nonzero: a sprite created by id loads its textures at once.
extern unsigned char gAutoLoadTex[256];

class ASprite {
public:
    enum { ANIM_STOP = 0, ANIM_PLAYING = 1, ANIM_PAUSED = 2 };
    static const int kSpriteCount = 256;
    static const int kMaxImages = 25;
    static const int kAnimSlots = 40;
    static const int kColorRuns = 10;
    static const unsigned int kNoFrameRects = 0x1000;
    static const unsigned int kHasCollision = 0x2000;

    // ---- creation, loading and the sprite table (ASprite.cpp)

    // The sprite of entry spriteId of kBSpriteFile. palIdx 0 to 24 picks that
    // image of the entry as the only one; any other value takes all images.
    ASprite(int spriteId, int palIdx, tMemoryType memType);
    // A sprite from a .bsprite file by name, without images; with a null
    // name, an empty sprite for Load.
    ASprite(const char* fname, tMemoryType memType);
    virtual ~ASprite();
    ASprite(const ASprite&) = delete;
    ASprite& operator=(const ASprite&) = delete;

    static void* operator new(size_t size, tMemoryType memType);
    static void operator delete(void* ptr);

    // Loader for Read<ASprite>.
    static void LoadFile(void* object, CFileStream* pFS);
    // Parses the .bsprite that begins offset bytes into file (length bytes in
    // all). False, with the reason in why, when the file is refused; the
    // sprite is then left without layout.
    bool Load(const char* file, int length, int offset, const char** why = nullptr);
    void _ResetInit();

    static void LoadGSprite(int s, int palIdx, tMemoryType memType);
    static void UnloadGSprite(int s);
    // Rebuilds every loaded sprite of the table in place, textures included,
    // so pointers taken from the table stay valid.
    static void RefreshGSprite();
    static void ReleaseAllAsprite();

    void SetCurrentPalette(int pal) { _crt_img = pal; }
    int GetCurrentPalette() const { return _crt_img; }
    // The texture drawing uses; -1 when the current image is not one of the sprite's.
    int GetCurrentTexIndex() const;

    // ---- painting and animation (ASpritePaint.cpp)

    // ---- bitmap-font text (ASpriteText.cpp)

    // ---- data

    static ASprite* gSprite[kSpriteCount];
    static bool mbNeedRefresh;      // a loaded sprite was unloaded since the last refresh
    static bool mbIsRefreshSprite;  // RefreshGSprite is running
    static bool mbDEBUG;            // trace lines while drawing
    static bool mbNoClip;           // kept for callers; no sprite operation reads it

    tMemoryType _memType;
    int BufferLength = 0;               // bytes of MapFile
    unsigned char* MapFile = nullptr;   // glyph map of the font sprites 37 and 38, owned

    int _nModules = 0;
    short* _modules_x = nullptr;
    short* _modules_y = nullptr;
    short* _modules_w = nullptr;
    short* _modules_h = nullptr;
    int _nFModules = 0;
    signed char* _fmodules = nullptr;   // 6 bytes a record, as in the file
    int _nFrames = 0;
    unsigned char* _frames_nfm = nullptr;
    short* _frames_fm_start = nullptr;
    short* _frames_rc = nullptr;        // x, y, w, h a frame; null without rectangles
    signed char* _frames_coll = nullptr;  // left, top, right, bottom a frame; null without
    int _nAFrames = 0;
    signed char* _aframes = nullptr;    // 5 bytes a record, as in the file
    int _nAnims = 0;
    unsigned char* _anims_naf = nullptr;
    short* _anims_af_start = nullptr;

    unsigned int _img[kMaxImages] = {0};  // texture numbers
    int _img_num = 0;
    int _crt_img = 0;

    int* _current_animation = nullptr;  // kAnimSlots entries each
    int* _current_frame = nullptr;
    int* _current_frame_time = nullptr;
    bool* _is_looping = nullptr;
    int _animState = ANIM_STOP;
    int _DrawObjSelectedCount = 4;
    int _objSelected = -1;

    int FontSpriteID = -1;
    int nFontCharNum = 0;
    const char* pFontCHarTable = nullptr;
    bool m_ForceSetClip = false;
    int m_color = 0;
    int m_rotate = 0;
    int m_scaleX = 65536;
    int m_scaleY = 65536;
    float m_lean = 0;
    bool mbUseColorString = false;
    int miPageColor[kColorRuns];
    int miPageColorIndex[kColorRuns];
    int miLineColor[kColorRuns];
    int miLineColorIndex[kColorRuns];
    bool mbIsDrawString = false;

private:
    void LoadGlyphMap(const char* name);
    void SetUpImages(int spriteId, int palIdx);
    bool ReadLayout(CMemoryStream& s, const char** why);
    bool ReadModules(CMemoryStream& s);
    bool ReadRecords(CMemoryStream& s, int recordSize, int* count, signed char** records);
    bool ReadRuns(CMemoryStream& s, int* count, unsigned char** lengths, short** starts);
    bool ReadFrameBoxes(CMemoryStream& s, unsigned int flags);
    bool IndexesAreSound(const char** why) const;
    static bool Refuse(const char** why, const char* reason);
    void FreeLayout();
    template <class T>
    T* Alloc(int count);
};
