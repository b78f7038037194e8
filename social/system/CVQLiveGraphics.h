// Abstract 2D drawing of the social layer: clip bookkeeping, colour and
// switches, clipping of image regions and lines, anchored images and the
// shapes built from lines. A back end draws the primitives.
#pragma once

#include <cstdint>

namespace vqlive {

class CVQLiveImage;
class CVQLiveMutableImage;
class CFMath;

// Anchor bits of DrawImage and the fonts.
enum {
    kAnchorHCenter = 0x01,
    kAnchorVCenter = 0x02,
    kAnchorLeft = 0x04,
    kAnchorRight = 0x08,
    kAnchorTop = 0x10,
    kAnchorBottom = 0x20,
};

// Transform flag bits of an image region.
enum {
    kFlagMirrorX = 1,
    kFlagMirrorY = 2,
    kFlagTurn = 4,
};

class CVQLiveGraphics {
public:
    struct SpanT {
        int16_t left, right;  // right exclusive
        int uLeft, uRight, vLeft, vRight;  // 12.12
    };
    struct Vertex2D {
        int x, y, u, v;
    };
    // Rows of a polygon between two clip rows, filled edge by edge.
    class CSpanGenerator {
    public:
        static constexpr int kRows = 320;
        bool Prepare(int top, int bottom, int clipTop, int clipBottom);
        void EmitEdge(const Vertex2D* p, const Vertex2D* q);
        void EmitEdgeT(const Vertex2D* p, const Vertex2D* q);

        int miFirst = 0;
        int miEnd = 0;
        int miClipTop = 0;
        int miClipBottom = 0;
        SpanT mSpans[kRows];

    private:
        void Emit(const Vertex2D* p, const Vertex2D* q, bool textured);
    };

    CVQLiveGraphics();
    virtual ~CVQLiveGraphics() {}

    virtual void SetClip(int x, int y, int w, int h);
    virtual void ResetClip();
    virtual void SaveClip();
    virtual void LoadClip();
    virtual unsigned ToNativeColor(unsigned argb) = 0;
    virtual unsigned ToRGB24Color(unsigned argb) = 0;
    virtual void SetPixel(int x, int y, unsigned colour) = 0;
    virtual void DrawRegion(CVQLiveImage* image, int sx, int sy, int w, int h, int transform, int x, int y,
                            unsigned palette);
    virtual void DrawImage(CVQLiveImage* image, int x, int y, int anchor);
    virtual void DrawRegion_NoClip_NoTranslat(CVQLiveImage* image, int sx, int sy, int w, int h, int transform,
                                              int x, int y, unsigned palette) = 0;
    virtual void FillRect(int x, int y, int w, int h) = 0;
    virtual void DrawArc(int, int, int, int) = 0;
    virtual void DrawLine(int x1, int y1, int x2, int y2);
    virtual void DrawLine_NoClip_NoTranslat(int x1, int y1, int x2, int y2) = 0;
    virtual void DrawCircle(int cx, int cy, int r) = 0;
    virtual void FillCircle(int cx, int cy, int r) = 0;
    virtual void FillTriangle(int x1, int y1, int x2, int y2, int x3, int y3);
    virtual void BeginDraw2D(int, int) {}
    virtual void EndDraw2D() {}
    virtual void BeginScale(float, float, int, int) {}
    virtual void EndScale() {}
    virtual void BeginScaleIn3D(float, float, int, int) {}
    virtual void EndScaleIn3D() {}
    virtual void EnableBatch(bool) {}
    virtual void BeginDraw3D() {}
    virtual void EndDraw3D() {}
    virtual void BeginRotate(float, int, int) {}
    virtual void EndRotate() {}
    virtual void FillHLineT(int u, int du, int v, int dv, CVQLiveImage* image, void* row, int x, int count,
                            unsigned palette) = 0;

    void SetARGBColor(unsigned argb) { muColor = argb; }
    void SetColor(unsigned rgb) { muColor = (muColor & 0xFF000000u) | rgb; }
    void SetOpacity(unsigned alpha) { muColor = (muColor & 0x00FFFFFFu) | (alpha << 24); }
    unsigned GetColor() const { return muColor; }
    void EnableTextureBlend(bool on) { mbTextureBlend = on; }
    bool IsTextureBlend() const { return mbTextureBlend; }
    void EnableShadow(bool on) { mbShadow = on; }
    bool IsShadow() const { return mbShadow; }
    CVQLiveImage* GetImage() const { return mpImage; }
    void SetImage(CVQLiveMutableImage* image);

    int GetClipX() const { return msClip[0] - msOrigin[0]; }
    int GetClipY() const { return msClip[1] - msOrigin[1]; }
    int GetClipHeight() const { return msClip[3] - msClip[1]; }
    // Raw clip rectangle: left, top, right, bottom (right and bottom exclusive).
    int ClipLeft() const { return msClip[0]; }
    int ClipTop() const { return msClip[1]; }
    int ClipRight() const { return msClip[2]; }
    int ClipBottom() const { return msClip[3]; }
    int ToRawX(int x) const { return x + msOrigin[0]; }
    int ToRawY(int y) const { return y + msOrigin[1]; }

    // Mirror and turn bits of a transform number 0..7; -1 outside that range.
    static int TransformToFlag(int transform);

    void DrawRect(int x, int y, int w, int h);
    void DrawRoundRect(int x, int y, int w, int h, int r, int ry);

    // Software paths into the target image.
    void DrawSpanT(int y, const SpanT* span, CVQLiveImage* image, unsigned palette, CFMath* math);
    void DrawPoly3T(const Vertex2D* vertices, CVQLiveImage* image, unsigned palette);
    void DrawPoly4T(const Vertex2D* vertices, CVQLiveImage* image, unsigned palette);
    void DrawRegion(CVQLiveImage* image, int sx, int sy, int w, int h, int transform, int x, int y, int dw, int dh,
                    int pivotX, int pivotY, int angle, unsigned palette);

protected:
    // Trims a region to the clip (raw coordinates) and hands the rest on.
    void ClipRegion(CVQLiveImage* image, int sx, int sy, int w, int h, int transform, int x, int y,
                    unsigned palette);
    void SetClipRaw(int left, int top, int right, int bottom);
    int TargetWidth() const;
    int TargetHeight() const;

    int16_t msClip[4];
    int16_t msSavedClip[4];
    int16_t msOrigin[2];
    float mfScaleIn3D[4];
    unsigned muColor;
    CVQLiveImage* mpImage;
    bool mbTextureBlend;
    bool mbShadow;

private:
    void DrawPolyT(const Vertex2D* vertices, int count);
};

}  // namespace vqlive
