// Primitives, clip helpers and geometry drawers of the renderer that the game
// does not call. Points and circles use a centred, y-up frame; triangles and
// frames the y-up screen; the colour point, ellipse and cross draw on the
// logical screen through FillRect like the primitives the game uses.
#include "Graphics.h"

#include "FrameDraw.h"
#include "GLState.h"

#include <cassert>
#include <cmath>
#include <cstdio>

namespace {
const int FIXED_ONE = 65536;

// Draws untextured vertices (2 floats each) in the drawing colour.
void DrawUntextured(const Graphics& g, GLenum mode, const GLfloat* v, int count, GLfloat originX, GLfloat originY) {
    FrameDraw::getInstance()->DirectDraw();
    KSLGLStateVector_SetCurrentToBuiltin(KSL_BSV_UNIFORMBLENDING);
    // The matrix is pushed because GFX_LoadUpwardFrame replaces it; vertices are shifted by the
    // origin given, so callers with centred coordinates pass (200, 160).
    glPushMatrix();
    GFX_LoadUpwardFrame(originX, originY);
    glColor4x(g._nativeColorR, g._nativeColorG, g._nativeColorB, g._nativeColorA);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, v);
    glDrawArrays(mode, 0, count);
    glDisableClientState(GL_VERTEX_ARRAY);
    glPopMatrix();
}
}  // namespace

void Graphics::DrawPoint(int x, int y) { _drawPoint(x, y); }

void Graphics::_drawPoint(int x, int y) {
    // The centred coordinates and the origin cancel out: (10, 20) becomes (-190, 140), is shifted
    // to (10, 300) and shows at logical (10, 20).
    const GLfloat v[2] = {GLfloat(x - 200), GLfloat(160 - y)};
    DrawUntextured(*this, GL_POINTS, v, 1, 200, 160);
}

void Graphics::DrawSymetryPoints(int xc, int yc, int x, int y) {
    // One octant mirrored into eight; with x 0 or x equal to y some of the points coincide and are
    // drawn twice.
    const int p[8][2] = {{x, y}, {-x, y}, {x, -y}, {-x, -y}, {y, x}, {-y, x}, {y, -x}, {-y, -x}};
    for (const auto& d : p)
        _drawPoint(xc + d[0], yc + d[1]);
}

void Graphics::DrawCircle2(int orgX, int orgY, int width) {
    const int r = width / 2;
    // d tells whether the midpoint between the two next candidate pixels lies inside the circle:
    // negative keeps y, otherwise y steps in. Width 10 gives r 5 and d -4, and the octant (0, 5),
    // (1, 5), (2, 5), (3, 4) before x passes y. An odd width loses its half pixel.
    int x = 0, y = r, d = 1 - r;
    while (x <= y) {
        DrawSymetryPoints(orgX, orgY, x, y);
        if (d < 0) {
            d += 2 * x + 3;
        } else {
            d += 2 * (x - y) + 5;
            --y;
        }
        ++x;
    }
}

void Graphics::DrawArc(int x, int y, int width, int, int, int) { DrawCircle2(x + width / 2, y + width / 2, width); }

void Graphics::FillTriangle(int x1, int y1, int x2, int y2, int x3, int y3) {
    const GLfloat v[6] = {GLfloat(x1), GLfloat(SCREEN_H - y1), GLfloat(x2),
                          GLfloat(SCREEN_H - y2), GLfloat(x3), GLfloat(SCREEN_H - y3)};
    DrawUntextured(*this, GL_TRIANGLES, v, 3, 0, 0);
}

void Graphics::DrawRect(int x, int y, int w, int h, int border) {
    // Outer and inner corners in turn, closed: one strip around the frame.
    const GLfloat top = GLfloat(SCREEN_H - y), bottom = GLfloat(SCREEN_H - y - h);
    // The border lies inside the rectangle: x 10, w 100 and border 5 put the inner edges at 15 and
    // 105.
    const GLfloat ox[4] = {GLfloat(x), GLfloat(x + w), GLfloat(x + w), GLfloat(x)};
    const GLfloat oy[4] = {top, top, bottom, bottom};
    const GLfloat ix[4] = {GLfloat(x + border), GLfloat(x + w - border), GLfloat(x + w - border), GLfloat(x + border)};
    const GLfloat iy[4] = {top - border, top - border, bottom + border, bottom + border};
    GLfloat v[20];
    for (int i = 0; i < 5; ++i) {
        // The fifth round repeats the first corner pair, which closes the strip: ten vertices,
        // eight triangles, two a side.
        const int k = i % 4;
        v[i * 4 + 0] = ox[k];
        v[i * 4 + 1] = oy[k];
        v[i * 4 + 2] = ix[k];
        v[i * 4 + 3] = iy[k];
    }
    DrawUntextured(*this, GL_TRIANGLE_STRIP, v, 10, 0, 0);
}

void Graphics::DrawRect(const tKSLRect*) { assert(false); }

void Graphics::DrawColorPoint(int x, int y, int color) {
    SetColor(color);
    FillRect(x, y, 1, 1);
}

void Graphics::DrawColorCircle(int x, int y, int a, int b, int color) {
    SetColor(color);
    for (int deg = 0; deg < 360; ++deg) {
        const double r = deg * 3.14159265358979 / 180.0;
        // Rounds to the nearest pixel, as truncating would pull points towards the centre. With
        // one sample a degree, small circles hit pixels repeatedly, and above a radius of 57
        // neighbouring samples can lie more than a pixel apart.
        FillRect(x + int(std::lround(a * std::cos(r))), y + int(std::lround(b * std::sin(r))), 1, 1);
    }
}

void Graphics::DrawPos(int x, int y) {
    SetColor(int(0xFFFFFFFF));
    DrawLine(0, y, SCREEN_W, y, 1);
    DrawLine(x, 0, x, SCREEN_H, 1);
    printf("\ndraw pos %d,%d", x, y);
}

// ---- clipping

bool KSLRect_Clip(tKSLRect* dest, const tKSLRect* src, const tKSLRect* clip) {
    const int x0 = src->mX > clip->mX ? src->mX : clip->mX;
    const int y0 = src->mY > clip->mY ? src->mY : clip->mY;
    // The far edges are added in 64 bits, as a 16.16 position plus size can exceed an int.
    const long long x1 = std::min((long long)src->mX + src->mW, (long long)clip->mX + clip->mW);
    const long long y1 = std::min((long long)src->mY + src->mH, (long long)clip->mY + clip->mH);
    // Rectangles that only touch do not overlap. The inputs have been read by now, so dest may be
    // src, as in _clipRect2Gfx.
    if (x1 <= x0 || y1 <= y0)
        return false;
    *dest = {x0, y0, int(x1 - x0), int(y1 - y0)};
    return true;
}

// The y-up rectangle starts at the clip's lower edge: y 20 with height 50 gives 250.
void Graphics::GetClipRect(tKSLRect* rect) const {
    *rect = {_clipR.x * FIXED_ONE, (SCREEN_H - _clipR.y - _clipR.h) * FIXED_ONE, _clipR.w * FIXED_ONE,
             _clipR.h * FIXED_ONE};
}

bool Graphics::_clipRect2Gfx(tKSLRect* rect) const {
    tKSLRect clip;
    GetClipRect(&clip);
    return KSLRect_Clip(rect, rect, &clip);
}

bool Graphics::_clipRect2Tex(int& dx, int& dy, int& sx, int& sy, int& sw, int& sh) const {
    if (!mUseClip)
        return true;
    const int cx = _clipR.x, cy = _clipR.y, cr = _clipR.x + _clipR.w, cb = _clipR.y + _clipR.h;
    if (dx >= cr || dy >= cb || dx + sw <= cx || dy + sh <= cy)
        return false;
    // Assumes one texel a pixel: clip x 50, dx 40, sw 30 and sx 5 give dx 50, sw 20 and sx 15. The
    // near edges go first, because the far ones below are measured from the moved dx and dy.
    if (dx < cx) {
        sx += cx - dx;
        sw -= cx - dx;
        dx = cx;
    }
    if (dy < cy) {
        sy += cy - dy;
        sh -= cy - dy;
        dy = cy;
    }
    if (dx + sw > cr)
        sw = cr - dx;
    if (dy + sh > cb)
        sh = cb - dy;
    return true;
}

unsigned char* Graphics::_getOffset(int x, int y) const {
    // Two bytes a pixel and 256 a row: (3, 2) is at 518. The upper bound is that of the whole
    // buffer, 128 rows, not of the row.
    const long offset = long(y) * _pixPitch + (long(x) << _pixShift);
    if (x < 0 || y < 0 || offset < 0 || offset >= kPixBufferBytes)
        return nullptr;
    return _pixBuffer + offset;
}

// ---- geometry drawers

void KSLGeometry_DrawDirect(const tKSLGeometry* geom) {
    // Uses the texture and colour the caller has set; mpVertexColors, mpVertexNormals and the
    // second coordinates are not read.
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(4, GL_FIXED, 0, geom->mpVertexPositions);
    if (geom->mpTextureCoords) {
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FIXED, 0, geom->mpTextureCoords);
    }
    glDrawArrays(geom->mGeometryMode, 0, geom->mCount);
    if (geom->mpTextureCoords)
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

void KSLGeometry_DrawDirect_Float(const tKSLGeometry_Float* geom) {
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, geom->mpVertexPositions);
    if (geom->mpTextureCoords) {
        glEnable(GL_TEXTURE_2D);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, 0, geom->mpTextureCoords);
    }
    glDrawArrays(geom->mGeometryMode, 0, geom->mCount);
    if (geom->mpTextureCoords) {
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glDisable(GL_TEXTURE_2D);
    }
    glDisableClientState(GL_VERTEX_ARRAY);
}

void KSLGeometry_DrawObject(const tKSLGeometry* geom) {
    if (geom->mCount < 1)
        return;
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(4, GL_FIXED, 0, geom->mpVertexPositions);
    const int* coords[2] = {geom->mpTextureCoords, geom->mpTextureCoords1};
    for (int u = 0; u < 2; ++u)
        if (coords[u]) {
            // Selects the unit that the next two calls apply to; unit 0 is selected again
            // afterwards, since the other drawers here set their coordinates without choosing a
            // unit.
            glClientActiveTexture(GL_TEXTURE0 + u);
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            glTexCoordPointer(2, GL_FIXED, 0, coords[u]);
        }
    glClientActiveTexture(GL_TEXTURE0);
    if (geom->mpVertexColors) {
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(4, GL_FIXED, 0, geom->mpVertexColors);
    }
    if (geom->mpVertexNormals) {
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FIXED, 0, geom->mpVertexNormals);
    }
    glDrawArrays(geom->mGeometryMode, 0, geom->mCount);
}
