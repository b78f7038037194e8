/*
 * Maps the portrait GL surface to the landscape screen and holds the state that drawing reads:
 * 16.16 colour, tint and clip in the one Graphics object, scale and rotation in the global
 * g2DCommRI. The GFX setters and SetTexColor write to that record, and their values stay until a
 * reset. Lines and outlines reduce to FillRect, which hands one quad in the current colour to
 * FrameDraw and does not consult the clip.
 */
#include "Graphics.h"

#include "FrameDraw.h"
#include "Memory.h"

#include <GLES/gl.h>

#include <cassert>
#include <cstdlib>

ObjCommonRenderInfo g2DCommRI;
ObjCommonRenderInfo g3DCommRI;
int g2DCustomShaderVector = KSL_BSV_INVALID;

namespace {
const int FIXED_ONE = 65536;

// ARGB byte to 16.16: byte x 256, so a full byte is 255/256, not 1.0.
int Channel(int argb, int shift) { return ((argb >> shift) & 0xFF) * 256; }
}  // namespace

void GFX_Initialize() {
    // What the panel holds was drawn some other way.
    FrameDraw::getInstance()->Invalidate();
    glViewport(0, 0, 320, 400);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrthof(0, 320, 0, 400, -1, 1);
    // Applied to a vertex in reverse order: shift, half turn about x, quarter turn about z.
    // Logical (0, 0) becomes (-400, -320), then (-400, 320), then (320, 400), the surface's top
    // right corner.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glRotatef(-90, 0, 0, 1);
    glRotatef(180, 1, 0, 0);
    glTranslatef(-400, -320, 0);
}

void GFX_SetScale(float x, float y, int ax, int ay) {
    g2DCommRI.scaleX = (int)(x * FIXED_ONE);
    g2DCommRI.scaleY = (int)(y * FIXED_ONE);
    g2DCommRI.oX_is = ax;
    g2DCommRI.oY_is = ay;
    g2DCommRI.transform |= IS_SCALE;
    // Without an anchor, anchorType keeps its earlier value, and oX_is and oY_is hold the marker,
    // not a position.
    if (ax != GFX_NO_ANCHOR && ay != GFX_NO_ANCHOR)
        g2DCommRI.anchorType = IS_HVCENTER | IS_MUTILFRAME;
}

void GFX_ResetScale() {
    g2DCommRI.scaleX = g2DCommRI.scaleY = FIXED_ONE;
    g2DCommRI.transform &= ~IS_SCALE;
    g2DCommRI.anchorType = IS_HVCENTER;
}

void GFX_SetRotate(float angle, char isXYZ) {
    g2DCommRI.rot = (int)(angle * FIXED_ONE);
    // The caller passes IS_ROT together with the axis bits, 34 for a turn about z; GFX_ResetRotate
    // clears only IS_ROT, so the axis bits stay until GFX_ResetSprCommRI.
    g2DCommRI.transform |= (signed char)isXYZ;
}

void GFX_ResetRotate() {
    g2DCommRI.rot = 0;
    g2DCommRI.transform &= ~IS_ROT;
}

void GFX_ResetSprCommRI() {
    ObjCommonRenderInfo& ri = g2DCommRI;
    ri.oX_is = ri.oY_is = ri.oX_if = ri.oY_if = 0;
    ri.scaleX = ri.scaleY = FIXED_ONE;
    ri.rot = 0;
    ri.lean = 0;
    ri.transform = IS_NONE;
    ri.anchorType = IS_HVCENTER;
    ri.bUseExtendXRotate = false;
    ri.fExtendXRotateAngle = 0.0f;
}

Graphics* Graphics::getInstance() {
    static Graphics instance;
    return &instance;
}

bool Graphics::mUseHVCenter = false;

Graphics::Graphics() {
    SetColor((int)0xFFFFFFFF);
    _pixBuffer = static_cast<unsigned char*>(::operator new[](kPixBufferBytes, POOL_DYNAMIC));
    ResetTexColor();
}

Graphics::~Graphics() { ::operator delete[](_pixBuffer, 0); }

void Graphics::SetColor(int argb) {
    _nativeColorR = Channel(argb, 16);
    _nativeColorG = Channel(argb, 8);
    _nativeColorB = Channel(argb, 0);
    _nativeColorA = Channel(argb, 24);
}

void Graphics::SetTexColor(int argb) {
    _texColorR = Channel(argb, 16);
    _texColorG = Channel(argb, 8);
    _texColorB = Channel(argb, 0);
    _texColorA = Channel(argb, 24);
    g2DCommRI.transform |= IS_UNIFORMCOLOR;
}

void Graphics::ResetTexColor() {
    // True 1.0, which Channel cannot reach, so untinted textures keep full brightness.
    _texColorR = _texColorG = _texColorB = _texColorA = FIXED_ONE;
}

void Graphics::SetClip(int x, int y, int width, int height) {
    // A rejected rectangle leaves the previous clip in force.
    if (x > SCREEN_W || y > SCREEN_H || width < 0 || height < 0)
        return;
    // The requested rectangle in GL window coordinates. The scissor test is
    // never enabled: sprites clip against _clipR on the processor.
    glScissor(320 - y - height, 400 - x - width, height, width);
    // Cutting off the left part must shrink the width too, or the right edge would move: x -10
    // with width 50 becomes x 0 with width 40.
    if (x < 0) {
        width += x;
        x = 0;
    }
    if (y < 0) {
        height += y;
        y = 0;
    }
    if (x + width > SCREEN_W)
        width = SCREEN_W - x;
    if (y + height > SCREEN_H)
        height = SCREEN_H - y;
    _clipR = {(int16_t)x, (int16_t)y, (int16_t)width, (int16_t)height};
    mUseClip = true;
}

void Graphics::ResetClip() {
    mUseClip = false;
    _clipR = {0, 0, SCREEN_W, SCREEN_H};
}

void Graphics::FillRect(int x, int y, int w, int h) {
    if (w < 1 || h < 1)
        return;
    const GLfloat v[12] = {(GLfloat)x,       (GLfloat)y,       0, (GLfloat)x,       (GLfloat)(y + h), 0,
                           (GLfloat)(x + w), (GLfloat)y,       0, (GLfloat)(x + w), (GLfloat)(y + h), 0};
    const GLfixed color[4] = {_nativeColorR, _nativeColorG, _nativeColorB, _nativeColorA};
    FrameDraw::getInstance()->Quad(0, color, v, nullptr);
}

void Graphics::DrawColorRect(int xB, int yB, int xE, int yE, int color) {
    SetColor(color);
    int x = xB < xE ? xB : xE;
    int y = yB < yE ? yB : yE;
    int w = abs(xE - xB);
    int h = abs(yE - yB);
    FillRect(x, y, w, 1);
    FillRect(x, y + h, w, 1);
    FillRect(x, y, 1, h);
    FillRect(x + w, y, 1, h);
}

// The end coordinate is left out: from 10 to 50 covers 10 to 49, and equal points draw nothing.
// The width grows to the right or downwards.
void Graphics::DrawLine(int xB, int yB, int xE, int yE, int lineWidth) {
    if (xB == xE) {
        FillRect(xB, yB < yE ? yB : yE, lineWidth, abs(yE - yB));
    } else if (yB == yE) {
        FillRect(xB < xE ? xB : xE, yB, abs(xE - xB), lineWidth);
    } else {
        assert(false);  // only horizontal and vertical lines exist
    }
}
