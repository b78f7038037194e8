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

#include <initializer_list>

class CFileStream;
class CMemoryStream;
class Graphics;

// The signed little-endian 16-bit value at p + *offset; advances *offset by 2.
short GetShort(const char* p, int* offset);

// Nonzero: a sprite created by id loads its textures at once.
extern unsigned char gAutoLoadTex[256];

// Rotation of text drawing (ASpriteText.cpp); frame drawing acts on
// eStringRot90 only.
enum EStringRotType { eStringRot0 = 0, eStringRot90 = 1, eStringRot180 = 2, eStringRot270 = 3 };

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

    // The sprite of entry spriteId of kBSpriteFile. palIdx and the further
    // ints list image positions of the entry, ended by the first value below
    // 0 or above 24; positions beyond the entry's images are skipped. A list
    // that gives no image takes all images of the entry.
    template <class... More>
    ASprite(int spriteId, int palIdx, tMemoryType memType, More... more)
        : ASprite(spriteId, memType, {palIdx, int(more)..., -1}) {}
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

    static int clipX, clipY, clipW, clipH;  // clip restored after every frame drawing
    static bool bIsUseCustomCenter;         // transforms pivot about the custom centre
    static int CustomCenterX, CustomCenterY;
    static bool mbNeedVclip;                // turned modules clip in turned coordinates
    static EStringRotType meStringRotType;  // rotation of all text drawing

    // Draws a frame with its origin at (posX, posY), applying and clearing the
    // one-shot transform of g2DCommRI; anchor and hotspot only reach the trace.
    void PaintFrame(int frame, int posX, int posY, int anchor, int hx, int hy);
    // Clips one module against the renderer's clip and draws it (flags: 1
    // mirror horizontally, 2 vertically, 4 turn by 90 degrees).
    void PaintModuleFromTexture(int module, int posX, int posY, int flags);
    // `opaque`: the texture has no alpha channel.
    void drawRegion(unsigned int texture_name, int dx, int dy, int sx, int sy, int sw, int sh, int textureWidth,
                    int textureHeight, int flags, bool opaque = false);
    // A frame scaled and turned by rot degrees about its centre.
    void PaintSpecialFrame(int frame, int posX, int posY, int flags, float scale, int rot);
    // One step of a move, scale and fade of a frame of a global sprite.
    static void PaintMoveAnim(int spriteID, int frame, float srcx, float srcy, float desx, float desy, float frameCtrl,
                              float frameNum, float SrcScale, float DesScale, float SrcAlpha, float DesAlpha,
                              int coverSpriteID, int coverFrame, bool paintCover);

    // Transform of the next frame drawing.
    void scale(float scaleX, float scaleY);
    float GetScaleX() const;
    float GetScaleY() const;
    void lean(float lean);
    void setColor(int color);
    static void SetCustomCenter(int x, int y);
    static void UnsetCustomCenter();
    void resetTransform();
    static void SetRotType(EStringRotType type);

    static void SetClip(int x, int y, int w, int h);
    static void ResetClip();
    static void SetVclip(bool on);

    // Geometry; positions in 8.8 fixed point are pixels x 256.
    int GetModuleWidth(int module) const;
    int GetModuleHeight(int module) const;
    int GetFModules(int frame) const;
    int GetFrameWidth(int frame) const;
    int GetFrameHeight(int frame) const;
    void GetFrameCenter(int frame, int& centerX, int& centerY) const;
    int GetFrameCollisionLeft(int frame) const;
    int GetFrameCollisionTop(int frame) const;
    int GetFrameCollisionRight(int frame) const;
    int GetFrameCollisionBottom(int frame) const;
    int GetFrameModuleX(int frame, int fmodule) const;
    int GetFrameModuleY(int frame, int fmodule) const;
    int GetFrameModuleWidth(int frame, int fmodule) const;
    int GetFrameModuleHeight(int frame, int fmodule) const;
    int GetAFrames(int anim) const;
    int GetAFrameTime(int anim, int aframe) const;
    int GetAnimFrame(int anim, int aframe) const;
    void GetFrameRect(int* rc, int frame, int posX, int posY, int flags, int hx, int hy) const;
    void GetAFrameRect(int* rc, int anim, int aframe, int posX, int posY, int flags, int hx, int hy) const;
    void GetFModuleRect(int* rc, int frame, int fmodule, int posX, int posY, int flags, int hx, int hy) const;
    void GetModuleRect(int* rc, int module, int posX, int posY, int flags) const;

    // Animation slots 0 to 39: (animation, animation frame, time, loop).
    void SetCurrentAnimation(int animIndex, int anim, bool loop, int startFrame);
    void SetCurrentAnimation(int anim, bool loop);
    int GetCurrentAnimation(int animIndex = 0) const;
    int GetCurrentAnimationFrame(int animIndex = 0) const;
    void ResetAnimation(int animIndex);
    void StartAnim(int animIndex, bool restart);
    void StopAnim(int animIndex);
    void PauseAnim(int animIndex);
    void ResumeAnim(int animIndex, bool restart);
    bool IsFreeAnim(int animIndex) const;
    bool IsAnimationDone(int animIndex = 0) const;
    bool IsAnimationDone2(int animIndex) const;
    // Draws the slot's animation frame and advances the slot by one update;
    // returns the slot's animation frame after the update.
    int PaintAndUpdateCurrentAnimation(int animIndex, int posX, int posY, int flags, int hx, int hy);
    // The same, advancing only while the play state is ANIM_PLAYING.
    int PlayAnim(int animIndex, int posX, int posY, int flags, int hx, int hy);
    void PaintAFrame(int anim, int aframe, int posX, int posY, int flags, int hx, int hy);

    // ---- further painters and the batch path (ASpriteBatch.cpp); the game
    // uses none of them.

    // The application's frame counter, handed in by the application object;
    // PaintFlashFrame's veil steps with it.
    static const int* mpFrameCounter;

    // A frame under a white veil whose alpha steps 63, 71, 79, 87, 95 every 7 frames.
    void PaintFlashFrame(int frame, int posX, int posY, int flags, int hx, int hy);
    // Selection zoom: seven zoom steps when the slot's first frame changes.
    int PaintAniOutIn(int anim, int posX, int posY, float inScale);
    static void EndFrmOutIn();
    // Kept for callers of the zoom effect; they draw nothing and return true.
    bool BeginFrmOutIn(int frame, float scale, int posX, int posY);
    bool PaintFrmUD(int frame, int posX, int posY);

    // Rectangle of the batch path; T is not above B.
    struct tRect {
        int L, R, B, T;
    };
    static bool PointInRect(int x, int y, tRect rect);
    static void GetClipRect(tRect src, tRect clip, tRect& Result);

    void BeginBatchFrm(int x, int y);
    void AddFrm(int frame, int posX, int posY, int flags, int hx, int hy);
    void AddFModule(int frame, int indexf, int posX, int posY, int flags, int hx, int hy);
    // For sprites whose frame-modules are laid out by character code.
    void AddFModule2(int frame, int indexf, int posX, int posY, int flags, int hx, int hy);
    void EndBatchFrm();
    void PaintModule(int module, int posX, int posY, int flags);
    void PaintFModule(int frame, int index, int posX, int posY, int flags);
    void PaintModuleIn3D(int module, int posX, int posY);
    // Turns a 16.16 point by g2DCommRI's rotation.
    static void MatrixCoordChange(int x, int y, int& destX, int& destY);

    // Replaces the sprite's images by one texture given by file name.
    void LoadImage(const char* filename);
    // A palette derived from pal: type < 0 gives pal itself, 0 null, 4 greys
    // (a new array from the sprite's memory type, owned by the caller).
    int* GenPalette(int type, int* pal, int length);

    // ---- bitmap-font text (ASpriteText.cpp)

    static const int kMaxPageLines = 24;     // lines of a Latin page
    static const int kMaxPageEntries = 255;  // glyphs and line marks of a Japanese or Korean page

    static bool mbPaintSpecialChar;  // a two-byte Latin letter is pending across calls
    static int miPaintSpecialType;   // its lead byte: 2 (C2) or 3 (C3); 0 none

    // A wide character as two bytes, high byte first.
    static void W2C(wchar_t pw, char* pc);
    // The first min(length, len) characters as byte pairs, then a zero byte;
    // false when either pointer is null.
    static bool wstr2cstr(const wchar_t* pwstr, char* pcstr, int len);
    // Decodes the UTF-8 character at byte i and leaves i on its last byte.
    static int GetNextChar(const char* s, int& i);
    int SearchFrame(int target);
    // Width in 16.16 pixels of the first nChars bytes (-1: all), scaled.
    int GetStringWidth(const char* str, int nChars);
    static bool isSplitChar(short c);
    static bool isLineBreak(short c);
    void GetPageLine(const char* str, int width, int* pLine);
    int GetPageLineJap(const char* str, int width);
    int GetPageLineKr(const char* str, int width);
    // Latin line breaking into off[0..*lines] (kMaxPageLines + 1 entries).
    void updatePage(const char* pUTF16, int nChar, int width, int* off, int* lines);

    void DrawPage(const char* str, int x, int y, int width, int color, int anchor);
    void DrawStringDirect(const char* str, int x, int y, int anchor, int nChars);
    // Kept for callers of the clipped form; it draws nothing.
    void DrawStringDirect(const char* str, int x, int y, int anchor, int nChars, bool bUseClip);
    void DrawStringPart(const char* str, int x, int y, int nChars);
    // Entries are frames or line marks (low 16 bits 0xFFFF).
    void DrawStringLine_Japan(const unsigned int* pUTF16, int x, int y, int anchor, int nInts);
    void DrawChar(int charNo, int x, int y);
    void DrawChar_Japan(int frame, int x, int y);

    void SetUseColorString(bool use);
    // Bytes of the page up to indexColor (exclusive) are drawn in color.
    void SetColorString(int indexColor, int color);
    void ResetColorString();
    void GetLineColor(int IndexBegin, int IndexEnd);

private:
    // Helpers of painting and text.
    void PushFrameTransform(int frame, int& posX, int& posY);
    void AdvancePen(int frame, int& x, int& y);
    int NextLatinCode(const char* str, int& i, int nChars);
    void AnchorLine(const char* str, int nChars, int anchor, int& x, int& y);
    void DrawColorRuns(const char* str, int x, int y, int nChars);
    void DrawGlyphMapPage(const char* str, int x, int y, int width, int anchor, bool korean);
    int LayoutGlyphMapPage(const char* str, int width, bool korean, unsigned int* entries, int* count);
    bool AppendGlyph(int c, unsigned int* entries, int& n, int& w);
    int EntryLineWidth(const unsigned int* entries, int k, int nInts);

public:

    // ---- data

    static ASprite* gSprite[kSpriteCount];
    static bool mbNeedRefresh;      // a loaded sprite was unloaded since the last refresh
    static bool mbIsRefreshSprite;  // RefreshGSprite is running
    static bool mbDEBUG;            // trace lines while drawing
    static bool mbNoClip;           // kept for callers; no sprite operation reads it

    tMemoryType _memType;
    Graphics* _gfx = nullptr;           // the renderer, stored by every constructor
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
    // Fields of the sprite record that no operation reads; zero from _ResetInit.
    bool _bNeedFixed = false;
    int _cur_map = 0;
    int _f_ox_if = 0, _f_oy_if = 0, _m_x_if = 0, _m_y_if = 0;
    int _animState = ANIM_STOP;
    int _DrawObjSelectedCount = 4;
    int _objSelected = -1;
    char _frmOutInNum = 0, _curFrmOutIn = 0;  // not used
    float _curScale = 0;                      // not used
    short _pixel_format = 0;                  // not used
    int _colors = 0;                          // not used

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
    ASprite(int spriteId, tMemoryType memType, std::initializer_list<int> images);
    bool QueueQuad(int module, int offX, int offY, int posX, int posY, int flags, int hx, int hy, bool clip);
    const struct _TexInfo* CurrentTexture() const;
    void LoadGlyphMap(const char* name);
    void SetUpImages(int spriteId, std::initializer_list<int> images);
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

// Set by a game state on its way out: the frame loop reloads all sprites at
// the start of the next pass.
extern bool mbNeedRefreshSprite;
