// 2D renderer on the logical 400x320 landscape screen: drawing colour, sprite
// tint, clip rectangle, a translation for sprite painting, and the untextured
// primitives. Sprites draw their own textured quads with its tint and clip.
#pragma once

#include <cstdint>

// Texture record of the texture manager.
struct _TexInfo;
class TextureManager;

// Viewport and matrices that turn the 320x400 portrait GL surface into the
// logical screen: logical (x, y) lands at GL window (320 - y, 400 - x).
void GFX_Initialize();

// Flags of ObjCommonRenderInfo::transform and ::anchorType.
enum {
    IS_NONE = 1,
    IS_ROT = 2,
    IS_SCALE = 4,
    IS_X = 8,
    IS_Y = 16,
    IS_Z = 32,
    IS_TOP = 64,
    IS_BOTTOM = 128,
    IS_HVCENTER = 256,
    IS_LEFT = 512,
    IS_RIGHT = 1024,
    IS_MUTILFRAME = 2048,
    IS_UNIFORMCOLOR = 4096,
    IS_LEAN = 8192
};

// Built-in GL drawing states; only the selector g2DCustomShaderVector and the
// texture formats refer to them.
enum tKSLBuiltinStateVector {
    KSL_BSV_INVALID = -1,
    KSL_BSV_EXPERIMENTAL = 0,
    KSL_BSV_UNIFORMBLENDING = 1,
    KSL_BSV_COLOR = 2,
    KSL_BSV_COLORDEPTH = 4,
    KSL_BSV_A8NEARESTMODWITHUNIFORMBLENDING = 6,
    KSL_BSV_A8LINEARMODWITHUNIFORMBLENDING = 8,
    KSL_BSV_4444NEARESTBLENDING = 13,
    KSL_BSV_4444LINEARBLENDING = 14,
    KSL_BSV_4444LINEARMODWITHUNIFORMBLENDING = 16,
    KSL_BSV_4444LINEARMODWITHUNIFORMADDITIVEBLENDING = 17,
    KSL_BSV_565NEAREST = 18,
    KSL_BSV_565NEARESTMASKWITHA8NEARESTBLENDING = 20,
    KSL_BSV_565LINEAR = 21,
    KSL_BSV_565LINEARMODWITHUNIFORM = 22,
    KSL_BSV_5551NEARESTBLENDING = 25,
    KSL_BSV_5551LINEARBLENDING = 27,
    KSL_BSV_8888NEARESTBLENDING = 31,
    KSL_BSV_8888LINEARBLENDING = 33,
    KSL_BSV_P8_565NEAREST = 38,
    KSL_BSV_P8_8888NEARESTBLENDING = 39,
    KSL_BSV_P8_8888LINEARBLENDING = 40,
    KSL_BSV_CUSTOM_1 = 41,
    KSL_BSV_CUSTOM_8 = 48,
    KSL_BSV_NUM_VECTORS = 49
};

// Forced drawing state of the texture state selection; KSL_BSV_INVALID lets
// it choose.
extern int g2DCustomShaderVector;

// One-shot transform of the next sprite frame drawing; scale, rotation and
// shear are 16.16 fixed point, the rotation in degrees.
struct ObjCommonRenderInfo {
    int destX, destY, destZ;
    int modX, modY, modW, modH;
    int oX_is, oY_is;
    int oX_if, oY_if;
    int scaleX, scaleY;
    int rot;
    int lean;
    int transform;
    int anchorType;
    const _TexInfo* tex;
    bool bUseExtendXRotate;
    float fExtendXRotateAngle;
};

extern ObjCommonRenderInfo g2DCommRI;
extern ObjCommonRenderInfo g3DCommRI;

// GFX_SetScale without an anchor point.
const int GFX_NO_ANCHOR = (int)0xb26c9b26;

void GFX_SetScale(float x, float y, int ax = GFX_NO_ANCHOR, int ay = GFX_NO_ANCHOR);
void GFX_ResetScale();
void GFX_SetRotate(float angle, char isXYZ);
void GFX_ResetRotate();
void GFX_ResetSprCommRI();

struct Rect2D {
    int16_t x, y, w, h;
};

class Graphics {
public:
    enum {
        HCENTER = 32,
        VCENTER = 512,
        LEFT = 16,
        RIGHT = 64,
        TOP = 0,
        BOTTOM = 1024,
        BASELINE = 0,
        SOLID = 0,
        DOTTED = 1,
        FLIP_X = 1,
        FLIP_Y = 2,
        ROTATE_90 = 4,
        ALPHA_BLEND = 8,
        LEFT_TOP = 16,
        HV_CENTER = 544
    };
    static constexpr int SCREEN_W = 400;
    static constexpr int SCREEN_H = 320;

    static Graphics* getInstance();

    void SetTexMgr(TextureManager* texMgr) { _pTexMgr = texMgr; }

    // ARGB; each byte becomes byte x 256 in 16.16, so 255 is 0xFF00.
    void SetColor(int argb);
    // Tint of textured drawing; also marks the tint active in g2DCommRI.
    void SetTexColor(int argb);
    void ResetTexColor();

    void SetClip(int x, int y, int width, int height);
    void ResetClip();
    bool UseClip() const { return mUseClip; }
    int GetClipX() const { return _clipR.x; }
    int GetClipY() const { return _clipR.y; }
    int GetClipWidth() const { return _clipR.w; }
    int GetClipHeight() const { return _clipR.h; }

    // Alpha-blended fill in the drawing colour; not clipped.
    void FillRect(int x, int y, int w, int h);
    // One-pixel outline of the rectangle spanned by two corners in any order.
    void DrawColorRect(int xB, int yB, int xE, int yE, int color);
    // Horizontal or vertical line of the given width; others are caller errors.
    void DrawLine(int xB, int yB, int xE, int yE, int lineWidth);

    void SetRotFirst() { mbRotFirst = true; }

    // Read directly by the sprite painter.
    int mfTransX = 0, mfTransY = 0, mfTransZ = 0;  // 16.16
    Rect2D _clipR = {0, 0, SCREEN_W, SCREEN_H};
    TextureManager* _pTexMgr = nullptr;
    bool mUseClip = false;
    bool mbRotFirst = false;
    int _nativeColorR = 0, _nativeColorG = 0, _nativeColorB = 0, _nativeColorA = 0;
    int _texColorR = 0, _texColorG = 0, _texColorB = 0, _texColorA = 0;

private:
    Graphics();
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;
};
