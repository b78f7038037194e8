// The renderer's batch, quad and 3D paths and display functions. The game
// draws through FillRect and the sprite painter instead; these draw straight
// to GL, so a frame that uses them is drawn whole.
#include "Graphics.h"

#include "FrameDraw.h"
#include "GLState.h"
#include "TextureManager.h"

#include <EGL/egl.h>
#include <GLES/glext.h>

#include <cmath>

ObjRenderQueueInfo gRenderQI;

namespace {
const int FIXED_ONE = 65536;
// One slot for both begin and end pairs, so they must not be nested: the inner begin would
// overwrite the mode the outer end restores.
GLint sSavedMatrixMode = GL_MODELVIEW;

// Texture coordinates of the batch paths are in texels.
void TexelMatrix(const _TexInfo* tex) {
    // Must be paired with EndTexelMatrix, which pops the texture matrix. With a width of 256,
    // texel 64 becomes 0.25; a record without a size keeps the identity, which avoids dividing by
    // zero.
    glMatrixMode(GL_TEXTURE);
    glPushMatrix();
    glLoadIdentity();
    if (tex->width && tex->height)
        glScalef(1.0f / tex->width, 1.0f / tex->height, 1);
    glMatrixMode(GL_MODELVIEW);
}

void EndTexelMatrix() {
    glMatrixMode(GL_TEXTURE);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

void RotateFlagged(const ObjCommonRenderInfo& ri) {
    if (ri.transform & IS_ROT)
        glRotatex(ri.rot, (ri.transform & IS_X) ? FIXED_ONE : 0, (ri.transform & IS_Y) ? FIXED_ONE : 0,
                  (ri.transform & IS_Z) ? FIXED_ONE : 0);
}

// Draws quads of four 4-component vertices as triangles.
void DrawQuads(const int* v, const int* t, int count) {
    // Room for six vertices a quad and 1280 quads, 122880 and 61440 bytes, too much for a small
    // stack; count must not exceed kMaxQuads.
    static GLfixed tris[ObjRenderQueueInfo::kMaxQuads * 6 * 4];
    static GLfixed texTris[ObjRenderQueueInfo::kMaxQuads * 6 * 2];
    const int n = _GLState::ConvertQuadsToTris(v, count, 4, tris);
    _GLState::ConvertQuadsToTris(t, count, 2, texTris);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(4, GL_FIXED, 0, tris);
    glTexCoordPointer(2, GL_FIXED, 0, texTris);
    glDrawArrays(GL_TRIANGLES, 0, n);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

// The quad's texture coordinates for a region, permuted by the flip and
// turn flags: order (left, low), (left, high), (right, high), (right, low).
void RegionTexCoords(int sx, int sy, int sw, int sh, int flags, int* t) {
    int l = sx, r = sx + sw, lo = sy + sh, hi = sy;
    if (flags & Graphics::FLIP_X)
        std::swap(l, r);
    if (flags & Graphics::FLIP_Y)
        std::swap(lo, hi);
    int c[8] = {l, lo, l, hi, r, hi, r, lo};
    if (flags & Graphics::ROTATE_90) {
        // Each vertex takes the coordinates of the one before it, which turns the picture a
        // quarter clockwise after the flips. For region (10, 20, 30, 40) without flips the left
        // low vertex gets (40, 60) instead of (10, 60).
        int turned[8] = {c[6], c[7], c[0], c[1], c[2], c[3], c[4], c[5]};
        std::copy(turned, turned + 8, c);
    }
    for (int i = 0; i < 8; ++i)
        t[i] = c[i] * FIXED_ONE;
}

void QuadVertices(int x0, int y0, int x1, int y1, int z, int* v) {
    const int q[16] = {x0, y0, z, FIXED_ONE, x0, y1, z, FIXED_ONE, x1, y1, z, FIXED_ONE, x1, y0, z, FIXED_ONE};
    std::copy(q, q + 16, v);
}

// Sets the record's state vector and binds its texture; callers must stop on false, as the earlier
// texture is still bound then.
bool BindRecord(const _TexInfo* tex) {
    if (!tex || tex->name == kNoTexture)
        return false;
    setStateVector(tex->ShaderInfoId);
    glBindTexture(GL_TEXTURE_2D, tex->name);
    return true;
}
}  // namespace

void GFX_LoadUpwardFrame(float originX, float originY) {
    // Replaces the current matrix, so callers push it first. The shift by 320 and the y flip are
    // added to the logical screen's own transform: with origin (0, 0), (10, 50) lands at logical
    // (10, 270).
    glLoadIdentity();
    glRotatef(-90, 0, 0, 1);
    glRotatef(180, 1, 0, 0);
    glTranslatef(-400, -320, 0);
    glTranslatef(0, 320, 0);
    glScalef(1, -1, 1);
    glTranslatef(originX, originY, 0);
}

void GFX_Clear(int col) {
    FrameDraw::getInstance()->DirectDraw();
    glClearColor(((col >> 16) & 0xFF) / 256.0f, ((col >> 8) & 0xFF) / 256.0f, (col & 0xFF) / 256.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    KSLGLStateVector_SetCurrentToBuiltin(KSL_BSV_UNIFORMBLENDING);
}

void GFX_2DBeginRendering() {
    glGetIntegerv(GL_MATRIX_MODE, &sSavedMatrixMode);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
}

void GFX_2DEndRendering() {
    // Needs the model-view mode still current, as the begin calls leave it; this first pop would
    // otherwise take from another stack.
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(sSavedMatrixMode);
}

void Begin3D() {
    glGetIntegerv(GL_MATRIX_MODE, &sSavedMatrixMode);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrthof(-160, 160, -120, 120, -200, 200);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glClear(GL_DEPTH_BUFFER_BIT);
}

void End3D() { GFX_2DEndRendering(); }

bool Graphics::IsHVCenter() const {
    return (g2DCommRI.transform & (IS_ROT | IS_SCALE)) || mUseHVCenter;
}

void Graphics::DrawRegion(const _TexInfo* tex, int dx, int dy, int sx, int sy, int sw, int sh, int flags) {
    if (!tex || tex->name == kNoTexture)
        return;
    if ((flags & HV_CENTER) == HV_CENTER)
        mUseHVCenter = true;
    FrameDraw::getInstance()->DirectDraw();
    const ObjCommonRenderInfo& ri = g2DCommRI;
    BindRecord(tex);
    glPushMatrix();
    GFX_LoadUpwardFrame(0, 0);
    glColor4x(_texColorR, _texColorG, _texColorB, _texColorA);
    glTranslatex(dx * FIXED_ONE, (SCREEN_H - dy) * FIXED_ONE, 0);
    RotateFlagged(ri);
    if (ri.transform & IS_SCALE) {
        glTranslatex(ri.oX_if * FIXED_ONE, ri.oY_if * FIXED_ONE, 0);
        glScalex(ri.scaleX, ri.scaleY, FIXED_ONE);
    }
    // The turn is made in the texture coordinates only, so the quad itself swaps its sides: a 30 x
    // 40 region covers 40 x 30.
    int w = sw, h = sh;
    if (flags & ROTATE_90)
        std::swap(w, h);
    // By default the quad hangs below (dx, dy), its top left corner there. Centred, an odd width
    // of 5 runs from -2 to 3.
    int x0 = 0, y0 = -h;
    if (IsHVCenter() || ri.anchorType == 0x340) {
        x0 = -w / 2;
        y0 = -h / 2;
    }
    int v[16], t[8];
    QuadVertices(x0 * FIXED_ONE, y0 * FIXED_ONE, (x0 + w) * FIXED_ONE, (y0 + h) * FIXED_ONE, 0, v);
    RegionTexCoords(sx, sy, sw, sh, flags, t);
    TexelMatrix(tex);
    DrawQuads(v, t, 1);
    EndTexelMatrix();
    glPopMatrix();
    // Centring and tint last for one call; g2DCommRI's scale and rotation are left for the caller
    // to reset.
    mUseHVCenter = false;
    ResetTexColor();
}

void Graphics::Flush2D() {
    Flush2DGeom(nullptr);
    gRenderQI.count = 0;
}

void Graphics::Flush2DGeom(const tKSLGeometry* geom) {
    ObjCommonRenderInfo& ri = g2DCommRI;
    if (!BindRecord(ri.tex))
        return;
    FrameDraw::getInstance()->DirectDraw();
    glPushMatrix();
    GFX_LoadUpwardFrame(0, 0);
    if (mfTransX || mfTransY)
        glTranslatex(mfTransX, -mfTransY, 0);
    glColor4x(_texColorR, _texColorG, _texColorB, _texColorA);
    const bool anchored = ri.anchorType == (IS_HVCENTER | IS_MUTILFRAME) && (ri.transform & IS_SCALE);
    // Moves to the anchor, and the shift back after scaling keeps that point fixed: with destX
    // 100, oX_is 20 and scale 2, x 20 stays at 120 and x 0 goes to 80. oY_is counts downwards,
    // hence its opposite sign.
    if (anchored)
        glTranslatex((ri.destX + ri.oX_is) * FIXED_ONE, (ri.destY - ri.oY_is) * FIXED_ONE, 0);
    else
        glTranslatex(ri.destX * FIXED_ONE, ri.destY * FIXED_ONE, 0);
    if (ri.transform & IS_LEAN) {
        // Column-major: x grows by lean times y, so 0.25 moves a point 10 units up by 2.5 to the
        // right.
        GLfixed shear[16] = {FIXED_ONE, 0, 0, 0, ri.lean, FIXED_ONE, 0, 0, 0, 0, FIXED_ONE, 0, 0, 0, 0, FIXED_ONE};
        glMultMatrixx(shear);
    }
    const bool scaled = (ri.transform & IS_SCALE) != 0;
    // The call made last acts on the vertices first, so scaling before RotateFlagged here means
    // the quad is rotated, then scaled.
    if (scaled && mbRotFirst)
        glScalex(ri.scaleX, ri.scaleY, FIXED_ONE);
    RotateFlagged(ri);
    if (ri.bUseExtendXRotate)
        glRotatef(ri.fExtendXRotateAngle, 1, 0, 0);
    if (scaled && !mbRotFirst)
        glScalex(ri.scaleX, ri.scaleY, FIXED_ONE);
    if (anchored)
        glTranslatex(-ri.oX_is * FIXED_ONE, ri.oY_is * FIXED_ONE, 0);
    mbRotFirst = false;
    TexelMatrix(ri.tex);
    if (geom)
        KSLGeometry_DrawDirect(geom);
    else
        DrawQuads(gRenderQI.v, gRenderQI.t, gRenderQI.count);
    EndTexelMatrix();
    glPopMatrix();
    _bUseTexColor = false;
    ri.transform &= ~IS_UNIFORMCOLOR;
    ResetTexColor();
}

void Graphics::DrawRegionIn3D(const ObjCommonRenderInfo& texInfo) {
    g3DCommRI = texInfo;
    // Units of 1/320 of the screen width, in 16.16.
    const int w = texInfo.modW * FIXED_ONE / 320, h = texInfo.modH * FIXED_ONE / 320;
    // IS_TOP puts the quad's top edge on the point, IS_BOTTOM its bottom edge; without either it
    // is centred.
    int y0 = -h / 2;
    if (texInfo.anchorType & IS_TOP)
        y0 = -h;
    else if (texInfo.anchorType & IS_BOTTOM)
        y0 = 0;
    // Takes the first slot of the shared queue, so quads waiting for Flush2D are overwritten.
    QuadVertices(-w / 2, y0, w / 2, y0 + h, 0, gRenderQI.v);
    RegionTexCoords(texInfo.modX, texInfo.modY, texInfo.modW, texInfo.modH, 0, gRenderQI.t);
    gRenderQI.count = 1;
    Flush3D();
}

void Graphics::Flush3D() {
    const ObjCommonRenderInfo& ri = g3DCommRI;
    if (!BindRecord(ri.tex) || gRenderQI.count == 0)
        return;
    FrameDraw::getInstance()->DirectDraw();
    glPushMatrix();
    GFX_LoadUpwardFrame(200, 160);
    // One unit is the screen's width; depth does not show in the flat view.
    glScalef(320, 320, 0);
    // The frame's origin is the screen centre: destX 280 gives 0.25, which times 320 is 80 to the
    // right of 200.
    glTranslatef((ri.destX - 200) / 320.0f, (160 - ri.destY) / 320.0f, ri.destZ / 120.0f - 1.2f);
    RotateFlagged(ri);
    if (ri.transform & IS_SCALE)
        glScalex(ri.scaleX, ri.scaleY, FIXED_ONE);
    TexelMatrix(ri.tex);
    DrawQuads(gRenderQI.v, gRenderQI.t, gRenderQI.count);
    EndTexelMatrix();
    glPopMatrix();
    gRenderQI.count = 0;
}

void Graphics::DrawImage(int iTex, int dx, int dy) {
    if (!_pTexMgr)
        return;
    const _TexInfo* tex = _pTexMgr->Use(iTex);
    typedef void (*DrawTexFn)(GLint, GLint, GLint, GLint, GLint);
    // Looked up once, on the first call; when the lookup gives null, nothing is drawn.
    static DrawTexFn drawTex = reinterpret_cast<DrawTexFn>(eglGetProcAddress("glDrawTexiOES"));
    if (!tex || tex->name == kNoTexture || !drawTex)
        return;
    FrameDraw::getInstance()->DirectDraw();
    glBindTexture(GL_TEXTURE_2D, tex->name);
    const GLint crop[4] = {0, 0, tex->width, tex->height};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_CROP_RECT_OES, crop);
    glEnable(GL_TEXTURE_2D);
    // Takes window coordinates and ignores the matrices, so neither the landscape turn nor a
    // g2DCommRI transform applies.
    drawTex(dx, SCREEN_H - dy, 0, tex->width, tex->height);
    glDisable(GL_TEXTURE_2D);
}
