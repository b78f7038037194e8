// The social layer's 2D graphics on OpenGL ES 1.1: the 320x400 portrait
// viewport turned into the 400x320 landscape space, textured and plain
// quads in fixed-point arrays, optional batching per texture and colour.
#pragma once

#include "CVQLiveGraphics.h"
#include "GLTMath.h"

#include <cstdint>

namespace vqlive {

// One batch: the quads of one texture and one colour.
struct TexRegions {
    static constexpr int kQuads = 512;
    GLTvec3D vertices[kQuads * 4];
    GLTvertexUV coords[kQuads * 4];
    int16_t texture;
    int16_t quads;
    uint32_t colour;
};

class CVQLiveGraphicsGL : public CVQLiveGraphics {
public:
    static constexpr int kBatches = 32;

    CVQLiveGraphicsGL();
    ~CVQLiveGraphicsGL() override {}
    CVQLiveGraphicsGL(const CVQLiveGraphicsGL&) = delete;
    CVQLiveGraphicsGL& operator=(const CVQLiveGraphicsGL&) = delete;

    void SetClip(int x, int y, int w, int h) override;
    void ResetClip() override;
    unsigned ToNativeColor(unsigned) override { return 0; }
    unsigned ToRGB24Color(unsigned) override { return 0; }
    void SetPixel(int, int, unsigned) override {}
    void DrawRegion(CVQLiveImage* image, int sx, int sy, int w, int h, int transform, int x, int y,
                    unsigned palette) override;
    void DrawRegion_NoClip_NoTranslat(CVQLiveImage* image, int sx, int sy, int w, int h, int transform, int x,
                                      int y, unsigned palette) override;
    void FillRect(int x, int y, int w, int h) override;
    void DrawArc(int, int, int, int) override {}
    void DrawLine_NoClip_NoTranslat(int x1, int y1, int x2, int y2) override;
    void DrawCircle(int, int, int) override {}
    void FillCircle(int, int, int) override {}
    void FillTriangle(int x1, int y1, int x2, int y2, int x3, int y3) override;
    void BeginDraw2D(int width, int height) override;
    void EndDraw2D() override;
    void BeginScale(float sx, float sy, int px, int py) override;
    void EndScale() override;
    void BeginScaleIn3D(float sx, float sy, int px, int py) override;
    void EndScaleIn3D() override;
    void EnableBatch(bool on) override { mbBatch = on; }
    void BeginDraw3D() override;
    void EndDraw3D() override;
    void BeginRotate(float degrees, int px, int py) override;
    void EndRotate() override;
    void FillHLineT(int, int, int, int, CVQLiveImage*, void*, int, int, unsigned) override {}

    void ResetRegions();
    // Appends a quad to the batch of its texture and colour; false when the
    // batch or the batch table is full and the quad was dropped.
    bool AddRegion(int texture, unsigned colour, const GLTvec3D* vertices, const GLTvertexUV* coords);
    void RenderRegions();

    int BatchesInUse() const { return miBatches; }
    const TexRegions& Batch(int i) const { return mBatches[i]; }
    int Depth() const { return miDepth; }

private:
    // Sets the clip so that it covers the saved clip's screen area under a
    // scale of (sx, sy) about an offset of (ox, oy).
    void ScaleClip(float sx, float sy, float ox, float oy);
    void DrawQuad(unsigned texture, const GLTvec3D* vertices, const GLTvertexUV* coords, unsigned argb);
    void NextDepth();

    TexRegions mBatches[kBatches];
    int miBatches;
    uint16_t mQuadIndices[TexRegions::kQuads * 6];
    int miDepth;
    bool mbBatch;
};

// Multiplies the current GL matrix by a perspective projection.
void PerspectiveMatrix(float fovy, float aspect, float zNear, float zFar);

}  // namespace vqlive
