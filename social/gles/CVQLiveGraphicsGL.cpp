/*
 * Draws 2D images and shapes through GL ES fixed-point vertex arrays. BeginDraw2D sets up a
 * projection that turns landscape coordinates onto the portrait viewport, draw calls follow, and
 * EndDraw2D flushes and restores the matrices, so the two must be paired. Without batching, quads
 * go to GL at once in call order. With batching they are collected by texture and colour and drawn
 * in EndDraw2D, while a rising depth value keeps later quads on top. Scale and 3D modes build on
 * the same begin and end pair.
 */
#include "CVQLiveGraphicsGL.h"

#include "CGLImage.h"

#include <GLES/gl.h>

#include <cmath>
#include <utility>

namespace vqlive {

namespace {

// Two triangles sharing the diagonal from corner 0 to corner 2, for corners ordered top-left,
// bottom-left, bottom-right, top-right.
const GLushort kQuadIndices[6] = {0, 3, 2, 0, 2, 1};
const GLushort kTriangleIndices[3] = {0, 1, 2};

// Which source corner (A top-left, B bottom-left, C bottom-right, D
// top-right of the region) each quad corner shows, per transform; quad
// corners in the order top-left, bottom-left, bottom-right, top-right.
enum { kA, kB, kC, kD };
// Rows 0 to 3 are the plain region, upside down, mirrored and half turned; rows 4 to 7 swap the
// image's rows and columns. In row 5 the source's top-left corner A lands at the quad's
// bottom-left.
const int kCornerTable[8][4] = {
    {kA, kB, kC, kD}, {kB, kA, kD, kC}, {kD, kC, kB, kA}, {kC, kD, kA, kB},
    {kC, kB, kA, kD}, {kD, kA, kB, kC}, {kB, kC, kD, kA}, {kA, kD, kC, kB},
};

// Whole pixels to 16.16 (a multiply: coordinates may be negative).
int Fx(int v) { return v * 65536; }

// Divides by 255, not 256, so a full channel becomes exactly 1.0: 255 gives 65536 and 128 gives
// 32896.
GLfixed ChannelToFixed(unsigned c) { return static_cast<GLfixed>(c / 255.0f * 65536.0f); }

void SetGlColour(unsigned argb) {
    glColor4x(ChannelToFixed((argb >> 16) & 0xFF), ChannelToFixed((argb >> 8) & 0xFF), ChannelToFixed(argb & 0xFF),
              ChannelToFixed(argb >> 24));
}

void SetGlWhite() { glColor4x(0x10000, 0x10000, 0x10000, 0x10000); }

GLTvertexUV TexCoord(int px, int py, float w, float h) {
    GLTvertexUV uv;
    uv.u = static_cast<int>(px / w * 65536.0f);
    // v runs upwards while py runs down: in a 64 pixel high texture, py = 16 gives 0.75 and py = 0
    // gives 1.0.
    uv.v = static_cast<int>((h - py) / h * 65536.0f);
    return uv;
}

// Corners top-left, bottom-left, bottom-right, top-right of a rectangle.
void QuadVertices(GLTvec3D* v, int x, int y, int w, int h, int z) {
    // z is passed through unscaled because it is already 16.16.
    v[0] = GLTvec3D(Fx(x), Fx(y), z);
    v[1] = GLTvec3D(Fx(x), Fx(y + h), z);
    v[2] = GLTvec3D(Fx(x + w), Fx(y + h), z);
    v[3] = GLTvec3D(Fx(x + w), Fx(y), z);
}

// Draws untextured vertices in the given colour.
void DrawPlain(GLenum mode, const void* vertices, int components, int count, const GLushort* indices,
               unsigned argb) {
    // Texturing and the coordinate array stay off afterwards; DrawQuad and RenderRegions switch
    // both on again before they draw.
    glPushMatrix();
    glDisable(GL_TEXTURE_2D);
    // No texture coordinates go with plain shapes: an array left enabled
    // would point at the last textured quad's coordinates.
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(components, GL_FIXED, 0, vertices);
    SetGlColour(argb);
    if (indices)
        glDrawElements(mode, count, GL_UNSIGNED_SHORT, indices);
    else
        glDrawArrays(mode, 0, count);
    SetGlWhite();
    glPopMatrix();
}

}  // namespace

CVQLiveGraphicsGL::CVQLiveGraphicsGL() : mBatches(), miBatches(0), mQuadIndices(), miDepth(0), mbBatch(false) {
    ResetRegions();
    EnableBatch(false);
}

void CVQLiveGraphicsGL::ResetRegions() {
    miBatches = 0;
    for (int i = 0; i < TexRegions::kQuads; ++i) {
        // Quad i owns vertices 4i to 4i + 3, so quad 2 gets 8, 11, 10, 8, 10, 9. The largest
        // index, 2047, fits 16 bits.
        for (int k = 0; k < 6; ++k)
            mQuadIndices[6 * i + k] = static_cast<uint16_t>(4 * i + kQuadIndices[k]);
    }
}

// Turns a size into absolute edges, right and bottom exclusive: with the origin at (10, 20), (5,
// 5, 100, 50) is stored as 15, 25, 115, 75.
void CVQLiveGraphicsGL::SetClip(int x, int y, int w, int h) {
    const int left = msOrigin[0] + x, top = msOrigin[1] + y;
    SetClipRaw(left, top, left + w, top + h);
}

void CVQLiveGraphicsGL::ResetClip() { SetClipRaw(0, 0, 400, 320); }

void CVQLiveGraphicsGL::DrawRegion(CVQLiveImage* image, int sx, int sy, int w, int h, int transform, int x, int y,
                                   unsigned palette) {
    ClipRegion(image, sx, sy, w, h, transform, x, y, palette);
}

// A step is 1/256 unit, and larger z is nearer under BeginDraw2D's projection. The 100 units
// towards the viewer leave room for 25600 steps per pass. Without batching, call order is enough
// and the depth stays put.
void CVQLiveGraphicsGL::NextDepth() {
    if (mbBatch)
        miDepth += 256;
}

void CVQLiveGraphicsGL::DrawQuad(unsigned texture, const GLTvec3D* vertices, const GLTvertexUV* coords,
                                 unsigned argb) {
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexEnvx(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(3, GL_FIXED, 0, vertices);
    glTexCoordPointer(2, GL_FIXED, 0, coords);
    // GL_MODULATE multiplies the texture by this colour, alpha included. The colour and both
    // arrays stay set on return: the reflection reuses the coordinates, and the caller restores
    // white.
    SetGlColour(argb);
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, kQuadIndices);
}

void CVQLiveGraphicsGL::DrawRegion_NoClip_NoTranslat(CVQLiveImage* image, int sx, int sy, int w, int h,
                                                     int transform, int x, int y, unsigned) {
    // transform indexes the eight rows of kCornerTable, so other values must stop here.
    if (!image || transform < 0 || transform > 7)
        return;
    // Unchecked cast: images given to this class must be CGLImage objects.
    CGLImage* texture = static_cast<CGLImage*>(image);
    const float W = static_cast<float>(texture->GetWidth()), H = static_cast<float>(texture->GetHeight());
    const GLTvertexUV corners[4] = {TexCoord(sx, sy, W, H), TexCoord(sx, sy + h, W, H),
                                    TexCoord(sx + w, sy + h, W, H), TexCoord(sx + w, sy, W, H)};
    GLTvertexUV coords[4];
    for (int i = 0; i < 4; ++i)
        coords[i] = corners[kCornerTable[transform][i]];
    GLTvec3D vertices[4];
    QuadVertices(vertices, x, y, w, h, miDepth);
    // This overwrites the current colour itself, so shapes drawn afterwards are also white until a
    // colour is set again.
    if (!mbTextureBlend)
        muColor = 0xFFFFFFFFu;
    // This path returns before the reflection below, so batched regions have none.
    if (mbBatch) {
        miDepth += 256;
        AddRegion(static_cast<int>(texture->GLName()), muColor, vertices, coords);
        return;
    }
    DrawQuad(texture->GLName(), vertices, coords, muColor);
    if (mbShadow) {
        // The reflection: the region upside down at half its height, under it.
        GLTvec3D mirror[4];
        QuadVertices(mirror, x, y + h, w, h / 2, miDepth);
        // Swapping top and bottom positions while the texture coordinates stay in place flips the
        // picture. For y = 100 and h = 40 the reflection covers 140 to 160, with its alpha cut to
        // a quarter.
        std::swap(mirror[0], mirror[1]);
        std::swap(mirror[2], mirror[3]);
        glVertexPointer(3, GL_FIXED, 0, mirror);
        glColor4x(ChannelToFixed((muColor >> 16) & 0xFF), ChannelToFixed((muColor >> 8) & 0xFF),
                  ChannelToFixed(muColor & 0xFF), static_cast<GLfixed>((muColor >> 24) / 255.0f / 4.0f * 65536.0f));
        glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, kQuadIndices);
    }
    SetGlWhite();
}

void CVQLiveGraphicsGL::FillRect(int x, int y, int w, int h) {
    x = ToRawX(x);
    y = ToRawY(y);
    if (w <= 0 || h <= 0)
        return;
    // The left edge is trimmed before the right because the right-hand test uses the moved x. With
    // a clip from 0 to 400, x = -10 and w = 30 become x = 0 and w = 20.
    if (msClip[0] > x) {
        w -= msClip[0] - x;
        x = msClip[0];
        if (w <= 0)
            return;
    }
    if (x + w > msClip[2]) {
        w = msClip[2] - x;
        if (w <= 0)
            return;
    }
    if (msClip[1] > y) {
        h -= msClip[1] - y;
        y = msClip[1];
        if (h <= 0)
            return;
    }
    if (y + h > msClip[3]) {
        h = msClip[3] - y;
        if (h <= 0)
            return;
    }
    GLTvec3D vertices[4];
    QuadVertices(vertices, x, y, w, h, miDepth);
    NextDepth();
    DrawPlain(GL_TRIANGLES, vertices, 3, 6, kQuadIndices, muColor);
}

// (2 * x + 1) * 32768 is x + 0.5 in 16.16, so x = 10 gives 688128, or 10.5.
void CVQLiveGraphicsGL::DrawLine_NoClip_NoTranslat(int x1, int y1, int x2, int y2) {
    // Through the pixel centres.
    const GLTvec3D vertices[2] = {GLTvec3D((2 * x1 + 1) * 32768, (2 * y1 + 1) * 32768, miDepth),
                                  GLTvec3D((2 * x2 + 1) * 32768, (2 * y2 + 1) * 32768, miDepth)};
    NextDepth();
    DrawPlain(GL_LINES, vertices, 3, 2, nullptr, muColor);
}

void CVQLiveGraphicsGL::FillTriangle(int x1, int y1, int x2, int y2, int x3, int y3) {
    const GLTvec2D vertices[3] = {{Fx(x1), Fx(y1)}, {Fx(x2), Fx(y2)}, {Fx(x3), Fx(y3)}};
    DrawPlain(GL_TRIANGLES, vertices, 2, 3, kTriangleIndices, muColor);
}

void CVQLiveGraphicsGL::BeginDraw2D(int width, int height) {
    miDepth = 0;
    miBatches = 0;
    if (mbBatch)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
    glClear(GL_DEPTH_BUFFER_BIT);
    SetARGBColor(0xFFFFFFFFu);
    // The reflection's swapped corners reverse its winding, so culling would drop either it or the
    // upright quads.
    glDisable(GL_CULL_FACE);
    glDisable(GL_ALPHA_TEST);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glViewport(0, 0, width, height);
    // Bottom is height and top is 0, which makes y grow downwards. Depth values from -100 to 100
    // are visible.
    glOrthox(0, width << 16, height << 16, 0, -(100 << 16), 100 << 16);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    SetGlWhite();
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glLoadIdentity();
    // Logical (x, y) lands on viewport pixel (width - y, x): a quarter turn.
    glTranslatex(width << 16, 0, 0);
    glRotatex(90 << 16, 0, 0, 1 << 16);
}

void CVQLiveGraphicsGL::EndDraw2D() {
    // Must come before the pops: batched quads are drawn with the matrices current now, not those
    // at the time they were added. The batch count is left for BeginDraw2D to clear, and the
    // matrix mode ends as GL_PROJECTION.
    RenderRegions();
    glFlush();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
}

bool CVQLiveGraphicsGL::AddRegion(int texture, unsigned colour, const GLTvec3D* vertices,
                                  const GLTvertexUV* coords) {
    int i = 0;
    while (i < miBatches && !(mBatches[i].texture == texture && mBatches[i].colour == colour))
        ++i;
    if (i == miBatches) {
        // A 33rd texture and colour pair is refused, but quads for the 32 known pairs are still
        // accepted.
        if (miBatches == kBatches)
            return false;
        mBatches[i].texture = static_cast<int16_t>(texture);
        mBatches[i].colour = colour;
        // Slots are reused after miBatches goes back to 0, so the old count must be cleared.
        mBatches[i].quads = 0;
        ++miBatches;
    }
    TexRegions& batch = mBatches[i];
    if (batch.quads == TexRegions::kQuads)
        return false;
    const int n = batch.quads;
    for (int k = 0; k < 4; ++k) {
        batch.vertices[4 * n + k] = vertices[k];
        batch.coords[4 * n + k] = coords[k];
    }
    ++batch.quads;
    return true;
}

void CVQLiveGraphicsGL::RenderRegions() {
    // Batches are drawn in the order they were opened, not the order of their quads; the depth
    // test puts overlapping quads right.
    for (int i = 0; i < miBatches; ++i) {
        const TexRegions& batch = mBatches[i];
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(batch.texture));
        glTexEnvx(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glVertexPointer(3, GL_FIXED, 0, batch.vertices);
        glTexCoordPointer(2, GL_FIXED, 0, batch.coords);
        SetGlColour(batch.colour);
        glDrawElements(GL_TRIANGLES, 6 * batch.quads, GL_UNSIGNED_SHORT, mQuadIndices);
        SetGlWhite();
    }
}

void CVQLiveGraphicsGL::ScaleClip(float sx, float sy, float ox, float oy) {
    SaveClip();
    const int16_t* c = msSavedClip;
    // Inverts screen = logical * scale + offset. With the origin at 0, a clip of 0 to 400 under
    // scale 2 and offset -200 becomes 100 to 300.
    SetClip(static_cast<int>((c[0] - ox) / sx), static_cast<int>((c[1] - oy) / sy),
            static_cast<int>((c[2] - c[0]) / sx), static_cast<int>((c[3] - c[1]) / sy));
}

void CVQLiveGraphicsGL::BeginScale(float sx, float sy, int px, int py) {
    // Ending the pass draws waiting quads before the scale applies. The new pass also resets
    // colour to white, so callers set their colour after this.
    EndDraw2D();
    BeginDraw2D(320, 400);
    // This offset keeps the pivot still: for px = 200 and sx = 2 it is -200, and 200 * 2 - 200 is
    // 200 again.
    const int ox = static_cast<int>(px * (1 - sx)), oy = static_cast<int>(py * (1 - sy));
    glTranslatef(static_cast<float>(ox), static_cast<float>(oy), 0);
    glScalef(sx, sy, 1);
    ScaleClip(sx, sy, static_cast<float>(ox), static_cast<float>(oy));
}

void CVQLiveGraphicsGL::EndScale() {
    EndDraw2D();
    BeginDraw2D(320, 400);
    LoadClip();
}

void CVQLiveGraphicsGL::BeginScaleIn3D(float sx, float sy, int px, int py) {
    // Kept so that EndScaleIn3D can undo the matrix. There is one set of values, so these calls
    // must not be nested, and neither scale may be 0.
    mfScaleIn3D[0] = sx;
    mfScaleIn3D[1] = sy;
    mfScaleIn3D[2] = px * (1 - sx);
    mfScaleIn3D[3] = py * (1 - sy);
    glTranslatef(mfScaleIn3D[2], mfScaleIn3D[3], 0);
    glScalef(sx, sy, 1);
    ScaleClip(sx, sy, mfScaleIn3D[2], mfScaleIn3D[3]);
}

void CVQLiveGraphicsGL::EndScaleIn3D() {
    // Undoes the scale first and the move second, the reverse of how they were applied.
    glScalef(1 / mfScaleIn3D[0], 1 / mfScaleIn3D[1], 1);
    glTranslatef(-mfScaleIn3D[2], -mfScaleIn3D[3], 0);
    LoadClip();
}

void CVQLiveGraphicsGL::BeginRotate(float degrees, int px, int py) {
    glPushMatrix();
    // Read from the bottom up: move the pivot to the origin, rotate, move back.
    glTranslatef(static_cast<float>(px), static_cast<float>(py), 0);
    glRotatef(degrees, 0, 0, 1);
    glTranslatef(static_cast<float>(-px), static_cast<float>(-py), 0);
}

void CVQLiveGraphicsGL::EndRotate() { glPopMatrix(); }

void CVQLiveGraphicsGL::BeginDraw3D() {
    EndDraw2D();
    // Batching stays off after EndDraw3D as well, until a caller enables it again.
    EnableBatch(false);
    glDisable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    // These two pushes are undone by the EndDraw2D call inside EndDraw3D.
    glPushMatrix();
    glLoadIdentity();
    PerspectiveMatrix(60, 0.8f, 0, 1000);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // Together the two turns send (x, y, z) to (-y, -x, -z): x runs down the portrait screen, as
    // in 2D, and positive z points away from the viewer.
    glRotatef(-90, 0, 0, 1);
    glRotatef(180, 1, 0, 0);
}

void CVQLiveGraphicsGL::EndDraw3D() {
    EndDraw2D();
    BeginDraw2D(320, 400);
}

void PerspectiveMatrix(float fovy, float aspect, float zNear, float zFar) {
    // The factor is pi / 360, turning full degrees into half an angle in radians. For 60 degrees f
    // is about 1.732.
    const float f = 1.0f / std::tan(fovy * 0.008726646f);
    GLfloat m[16] = {};
    m[0] = f / aspect;
    m[5] = f;
    // zNear and zFar must differ. With the zNear of 0 used by BeginDraw3D, m[10] is -1 and m[14]
    // is 0, so points share one depth and draw order decides what is on top.
    m[10] = (zFar + zNear) / (zNear - zFar);
    m[11] = -1;
    m[14] = 2 * zFar * zNear / (zNear - zFar);
    glMultMatrixf(m);
}

}  // namespace vqlive
