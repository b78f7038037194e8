// 2D renderer on the logical 400x320 landscape screen: drawing colour, sprite
// tint, clip rectangle, a translation for sprite painting, and the untextured
// primitives. Sprites draw their own textured quads with its tint and clip.
#pragma once

#include <GLES/gl.h>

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

// Built-in GL state vectors (GLState.h); each name says what it sets.
enum tKSLBuiltinStateVector {
    KSL_BSV_INVALID = -1,
    KSL_BSV_EXPERIMENTAL = 0,
    KSL_BSV_UNIFORMBLENDING = 1,
    KSL_BSV_COLOR = 2,
    KSL_BSV_COLORBLENDING = 3,
    KSL_BSV_COLORDEPTH = 4,
    KSL_BSV_A8NEARESTMODWITHUNIFORM = 5,
    KSL_BSV_A8NEARESTMODWITHUNIFORMBLENDING = 6,
    KSL_BSV_A8LINEARMODWITHUNIFORM = 7,
    KSL_BSV_A8LINEARMODWITHUNIFORMBLENDING = 8,
    KSL_BSV_A8NEARESTMODWITHCOLORBLENDING = 9,
    KSL_BSV_A8LINEARMODWITHCOLORBLENDING = 10,
    KSL_BSV_4444NEAREST = 11,
    KSL_BSV_4444LINEAR = 12,
    KSL_BSV_4444NEARESTBLENDING = 13,
    KSL_BSV_4444LINEARBLENDING = 14,
    KSL_BSV_4444NEARESTMODWITHUNIFORMBLENDING = 15,
    KSL_BSV_4444LINEARMODWITHUNIFORMBLENDING = 16,
    KSL_BSV_4444LINEARMODWITHUNIFORMADDITIVEBLENDING = 17,
    KSL_BSV_565NEAREST = 18,
    KSL_BSV_565NEARESTMODWITHUNIFORM = 19,
    KSL_BSV_565NEARESTMASKWITHA8NEARESTBLENDING = 20,
    KSL_BSV_565LINEAR = 21,
    KSL_BSV_565LINEARMODWITHUNIFORM = 22,
    KSL_BSV_565LINEARMODWITHCOLOR = 23,
    KSL_BSV_5551NEAREST = 24,
    KSL_BSV_5551NEARESTBLENDING = 25,
    KSL_BSV_5551LINEAR = 26,
    KSL_BSV_5551LINEARBLENDING = 27,
    KSL_BSV_5551LINEARMODWITHUNIFORMBLENDING = 28,
    KSL_BSV_8888NEAREST = 29,
    KSL_BSV_8888LINEAR = 30,
    KSL_BSV_8888NEARESTBLENDING = 31,
    KSL_BSV_8888NEARESTMODWITHUNIFORMBLENDING = 32,
    KSL_BSV_8888LINEARBLENDING = 33,
    KSL_BSV_8888LINEARMODWITHUNIFORMBLENDING = 34,
    KSL_BSV_8888LINEARMODWITHCOLORBLENDING = 35,
    KSL_BSV_8888LINEARMODWITHUNIFORMADDITIVEBLENDING = 36,
    KSL_BSV_8888NEARESTMODWITHCOLORBLENDING = 37,
    KSL_BSV_P8_565NEAREST = 38,
    KSL_BSV_P8_8888NEARESTBLENDING = 39,
    KSL_BSV_P8_8888LINEARBLENDING = 40,
    KSL_BSV_CUSTOM_1 = 41,
    KSL_BSV_CUSTOM_2 = 42,
    KSL_BSV_CUSTOM_3 = 43,
    KSL_BSV_CUSTOM_4 = 44,
    KSL_BSV_CUSTOM_5 = 45,
    KSL_BSV_CUSTOM_6 = 46,
    KSL_BSV_CUSTOM_7 = 47,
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

// Display functions of the batch and 3D paths: clear, and 2D or 3D matrices
// pushed and popped around them.
void GFX_Clear(int col);
void GFX_2DBeginRendering();
void GFX_2DEndRendering();
void Begin3D();
void End3D();
// Model-view of the batch paths' y-up convention: (x, y) lands on the logical
// screen at (x, 320 - y), shifted by the origin given.
void GFX_LoadUpwardFrame(float originX, float originY);

// 16.16 rectangle of the batch paths, y measured upwards.
struct tKSLRect {
    int mX, mY, mW, mH;
};
// Intersection of src and clip into dest; false (dest untouched) when they
// do not overlap.
bool KSLRect_Clip(tKSLRect* dest, const tKSLRect* src, const tKSLRect* clip);

// Vertex arrays for the geometry drawers; 16.16 values.
struct tKSLGeometry {
    GLenum mGeometryMode;
    int mCount;
    const int* mpVertexPositions;  // 4 values a vertex
    const int* mpVertexColors;     // 4 values a vertex
    const int* mpTextureCoords;    // 2 values a vertex (texture unit 0)
    const int* mpTextureCoords1;
    const int* mpVertexNormals;    // 3 values a vertex
};
struct tKSLGeometry_Float {
    GLenum mGeometryMode;
    int mCount;
    const float* mpVertexPositions;  // 3 values a vertex
    const float* mpVertexColors;
    const float* mpTextureCoords;    // 2 values a vertex
    const float* mpTextureCoords1;
    const float* mpVertexNormals;
    const unsigned short* mpTextureIndex;
};
void KSLGeometry_DrawDirect(const tKSLGeometry* geom);
void KSLGeometry_DrawDirect_Float(const tKSLGeometry_Float* geom);
void KSLGeometry_DrawObject(const tKSLGeometry* geom);

// Quads queued by the sprite's batch path: four vertices (x, y, z, w) and four
// texture coordinates in texels a quad, 16.16.
struct ObjRenderQueueInfo {
    static const int kMaxQuads = 1280;
    int v[kMaxQuads * 16];
    int t[kMaxQuads * 8];
    int dx[kMaxQuads * 2], dy[kMaxQuads * 2];
    int texName[kMaxQuads / 2], quadHead[kMaxQuads / 2];
    int count;
    int objCount;
};
extern ObjRenderQueueInfo gRenderQI;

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

    // ---- paths the game does not use (GraphicsPaths.cpp, GraphicsPrims.cpp).
    // They place a point (x, y) at (x, 320 - y), y upwards, unless told.

    // One textured quad of a texture's region; not clipped.
    void DrawRegion(const _TexInfo* tex, int dx, int dy, int sx, int sy, int sw, int sh, int flags);
    bool IsHVCenter() const;
    // Draws the queued quads with g2DCommRI's texture and transform.
    void Flush2D();
    void Flush2DGeom(const tKSLGeometry* geom);
    // One quad of the record's module rectangle through the 3D path.
    void DrawRegionIn3D(const ObjCommonRenderInfo& texInfo);
    void Flush3D();
    // A whole texture of the manager at (dx, 320 - dy).
    void DrawImage(int iTex, int dx, int dy);

    // Points and circles place (x, y) at (x - 200, 160 - y).
    void DrawPoint(int x, int y);
    void _drawPoint(int x, int y);
    void DrawSymetryPoints(int xc, int yc, int x, int y);
    void DrawCircle2(int orgX, int orgY, int width);
    void DrawArc(int x, int y, int width, int height, int startAngle, int arcAngle);
    void FillTriangle(int x1, int y1, int x2, int y2, int x3, int y3);
    void DrawRect(int x, int y, int w, int h, int border);
    void DrawRect(const tKSLRect* rect);
    // On the logical screen, like the primitives the game uses.
    void DrawColorPoint(int x, int y, int color);
    void DrawColorCircle(int x, int y, int a, int b, int color);
    void DrawPos(int x, int y);

    void GetClipRect(tKSLRect* rect) const;
    bool _clipRect2Gfx(tKSLRect* rect) const;
    bool _clipRect2Tex(int& dx, int& dy, int& sx, int& sy, int& sw, int& sh) const;
    unsigned char* _getOffset(int x, int y) const;

    // Read directly by the sprite painter.
    int mfTransX = 0, mfTransY = 0, mfTransZ = 0;  // 16.16
    Rect2D _clipR = {0, 0, SCREEN_W, SCREEN_H};
    TextureManager* _pTexMgr = nullptr;
    bool mUseClip = false;
    bool mbRotFirst = false;
    int _nativeColorR = 0, _nativeColorG = 0, _nativeColorB = 0, _nativeColorA = 0;
    int _texColorR = 0, _texColorG = 0, _texColorB = 0, _texColorA = 0;
    static bool mUseHVCenter;  // one-shot centring of the quad path
    bool _bUseTexColor = false;
    static const int kPixBufferBytes = 32768;
    int _pixShift = 1, _pixPitch = 128 * 2;
    unsigned char* _pixBuffer = nullptr;
    tKSLGeometry _geom = {};

private:
    Graphics();
    ~Graphics();
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;
};
