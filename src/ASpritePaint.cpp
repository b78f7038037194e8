// Sprite painting: frames as textured quads clipped on the processor, the
// one-shot transform of the common render record, geometry queries and the
// 40 animation slots.
#include "ASprite.h"
#include "ContentGaps.h"
#include "FrameDraw.h"

#include "Graphics.h"
#include "TextureManager.h"

#include <GLES/gl.h>

#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <iterator>

int ASprite::clipX = 0;
int ASprite::clipY = 0;
int ASprite::clipW = 400;
int ASprite::clipH = 320;
bool ASprite::bIsUseCustomCenter = false;
int ASprite::CustomCenterX = 0;
int ASprite::CustomCenterY = 0;
bool ASprite::mbNeedVclip = false;
EStringRotType ASprite::meStringRotType = eStringRot0;

namespace {

const int kFixedOne = 65536;
const int kTransformMask = IS_LEAN | IS_SCALE | IS_ROT;

// A frame-module record as drawing reads it.
struct FModule {
    int module;
    int x;
    int y;
    int flags;
};

FModule decodeFModule(const signed char* rec) {
    const unsigned char* b = reinterpret_cast<const unsigned char*>(rec);
    FModule fm;
    fm.module = b[0] | ((b[5] & 0xC0) << 2);
    fm.x = static_cast<short>(b[1] | (b[2] << 8));
    fm.y = static_cast<short>(b[3] | (b[4] << 8));
    fm.flags = b[5] & 7;
    return fm;
}

// An animation-frame record as the players read it.
struct AFrame {
    int frame;
    int time;
    int x;
    int y;
    int flags;
};

AFrame decodeAFrame(const signed char* rec) {
    const unsigned char* b = reinterpret_cast<const unsigned char*>(rec);
    AFrame af;
    af.frame = b[0] | ((b[4] & 0xC0) << 2);
    af.time = b[1];
    af.x = rec[2];
    af.y = rec[3];
    af.flags = b[4] & 0xF;
    return af;
}

bool textTurned(bool drawingText) {
    return drawingText && ASprite::meStringRotType == eStringRot90;
}

// Screen and source rectangles of one module on its way to the screen.
struct ModuleRegion {
    int x, y;   // screen position
    int sx, sy; // source position in the texture
    int w, h;   // source size
};

// Trims the module's screen and source rectangles to the renderer's clip.
// A module that only touches the clip's left or top edge from outside is kept
// with a width or height of 0.
bool clipModule(ModuleRegion& r, int flags) {
    Graphics* gfx = Graphics::getInstance();
    const int cx = gfx->GetClipX(), cy = gfx->GetClipY();
    const int cr = cx + gfx->GetClipWidth(), cb = cy + gfx->GetClipHeight();
    if (r.x + r.w < cx || r.y + r.h < cy || r.x >= cr || r.y >= cb)
        return false;
    if (r.x < cx) {
        const int d = cx - r.x;
        r.w -= d;
        r.x = cx;
        if (!(flags & 1))
            r.sx += d;
    }
    if (r.x + r.w > cr) {
        const int d = r.x + r.w - cr;
        r.w -= d;
        if (flags & 1)
            r.sx += d;
    }
    if (r.y < cy) {
        const int d = cy - r.y;
        r.h -= d;
        r.y = cy;
        if (!(flags & 2))
            r.sy += d;
    }
    if (r.y + r.h > cb) {
        const int d = r.y + r.h - cb;
        r.h -= d;
        if (flags & 2)
            r.sy += d;
    }
    return true;
}

// Clipping of a module drawn turned by 90 degrees: it covers h x w pixels,
// the source's columns run down the screen and its rows right to left.
bool clipTurnedModule(ModuleRegion& r, int flags) {
    Graphics* gfx = Graphics::getInstance();
    const int cx = gfx->GetClipX(), cy = gfx->GetClipY();
    const int cr = cx + gfx->GetClipWidth(), cb = cy + gfx->GetClipHeight();
    int dw = r.h, dh = r.w;
    if (r.x + dw < cx || r.y + dh < cy || r.x >= cr || r.y >= cb)
        return false;
    // The quad's left edge shows the source's bottom row and its right edge
    // the top row (the other way round when mirrored vertically): a cut
    // removes the rows that lay under it.
    if (r.x < cx) {
        const int d = cx - r.x;
        dw -= d;
        r.x = cx;
        if (flags & 2)
            r.sy += d;
    }
    if (r.x + dw > cr) {
        const int d = r.x + dw - cr;
        dw -= d;
        if (!(flags & 2))
            r.sy += d;
    }
    if (r.y < cy) {
        const int d = cy - r.y;
        dh -= d;
        r.y = cy;
        if (!(flags & 1))
            r.sx += d;
    }
    if (r.y + dh > cb) {
        const int d = r.y + dh - cb;
        dh -= d;
        if (flags & 1)
            r.sx += d;
    }
    r.h = dw;
    r.w = dh;
    return true;
}

void drawTexturedStrip(unsigned int textureName, const GLfloat* vertices, const GLfloat* texCoords, bool opaque) {
    GLfixed color[4] = {kFixedOne, kFixedOne, kFixedOne, kFixedOne};
    if (g2DCommRI.transform & IS_UNIFORMCOLOR) {
        const Graphics* gfx = Graphics::getInstance();
        color[0] = gfx->_texColorR;
        color[1] = gfx->_texColorG;
        color[2] = gfx->_texColorB;
        color[3] = gfx->_texColorA;
    }
    FrameDraw::getInstance()->Quad(textureName, color, vertices, texCoords, opaque);
}

ASprite* globalSprite(int id) {
    return (id >= 0 && id < ASprite::kSpriteCount) ? ASprite::gSprite[id] : nullptr;
}

bool hasFrameRect(const ASprite& s, int frame) {
    return s._frames_rc != nullptr && frame >= 0 && frame < s._nFrames;
}

const signed char* aframeRecord(const ASprite& s, int anim, int aframe) {
    return s._aframes + 5 * (s._anims_af_start[anim] + aframe);
}

// Index of the slot's current animation-frame record.
int slotRecord(const ASprite& s, int slot) {
    return s._anims_af_start[s._current_animation[slot]] + s._current_frame[slot];
}

// The slot's animation and frame exist in this sprite's file.
bool slotPlayable(const ASprite& s, int slot) {
    assert(slot >= 0 && slot < ASprite::kAnimSlots);
    const int anim = s._current_animation[slot];
    const int frame = s._current_frame[slot];
    return anim >= 0 && anim < s._nAnims && frame >= 0 && frame < s._anims_naf[anim];
}

// One update: a frame stays for its time byte's number of calls (at least
// one); a slot that does not loop holds its last frame while time goes on.
void advanceSlot(ASprite& s, int slot) {
    const AFrame af = decodeAFrame(s._aframes + 5 * slotRecord(s, slot));
    s._current_frame_time[slot] += 1;
    if (s._current_frame_time[slot] < af.time)
        return;
    s._current_frame[slot] += 1;
    if (s._current_frame[slot] < s._anims_naf[s._current_animation[slot]]) {
        s._current_frame_time[slot] = 0;
    } else if (s._is_looping[slot]) {
        s._current_frame[slot] = 0;
        s._current_frame_time[slot] = 0;
    } else {
        s._current_frame[slot] -= 1;
    }
}

void clearOneShotTransform() {
    g2DCommRI.transform = 0;
    g2DCommRI.rot = 0;
    g2DCommRI.scaleX = kFixedOne;
    g2DCommRI.scaleY = kFixedOne;
    g2DCommRI.lean = 0;
}

// The transform of the next frame drawing as a GL matrix about (px, py).
void applyOneShotTransform(float px, float py) {
    const ObjCommonRenderInfo& ri = g2DCommRI;
    FrameDraw* draw = FrameDraw::getInstance();
    draw->Translate(px, py);
    if (ri.transform & IS_LEAN) {
        GLfixed shear[16] = {kFixedOne, 0, 0, 0, -ri.lean, kFixedOne, 0, 0,
                             0,         0, kFixedOne, 0, 0, 0, 0, kFixedOne};
        draw->MultMatrix(shear);
    }
    if (ri.transform & IS_SCALE)
        draw->Scale(ri.scaleX, ri.scaleY, kFixedOne);
    if (ri.transform & IS_ROT) {
        draw->Rotate(-ri.rot, (ri.transform & IS_X) ? kFixedOne : 0, (ri.transform & IS_Y) ? kFixedOne : 0,
                     (ri.transform & IS_Z) ? kFixedOne : 0);
    }
    draw->Translate(-px, -py);
}

} // namespace

// ---- Frames and modules ----

void ASprite::PaintFrame(int frame, int posX, int posY, int anchor, int hx, int hy) {
    if (mbDEBUG)
        printf("\n-piant frame %d, pos%d,%d, flags%d, hx%d,%d", frame, posX, posY, anchor, hx, hy);
    if (frame < 0 || frame >= _nFrames)
        return;
    ContentGaps::FrameDrawn(FontSpriteID, frame);
    const Graphics* gfx = Graphics::getInstance();
    if (gfx->mfTransX != 0 || gfx->mfTransY != 0) {
        posX += gfx->mfTransX / kFixedOne;
        posY += gfx->mfTransY / kFixedOne;
    }
    if (textTurned(mbIsDrawString)) {
        g2DCommRI.rot = 90 * kFixedOne;
        g2DCommRI.transform |= IS_ROT | IS_Z;
    }
    const bool transformed = (g2DCommRI.transform & kTransformMask) != 0;
    if (transformed)
        PushFrameTransform(frame, posX, posY);
    const int count = _frames_nfm[frame];
    const int first = _frames_fm_start[frame];
    for (int i = 0; i < count; ++i) {
        const FModule fm = decodeFModule(_fmodules + 6 * (first + i));
        PaintModuleFromTexture(fm.module, posX + fm.x, posY + fm.y, fm.flags);
    }
    if (!m_ForceSetClip)
        ResetClip();
    if (transformed)
        FrameDraw::getInstance()->PopMatrix();
    clearOneShotTransform();
}

// Pushes the transform of the next frame drawing. Processor clipping works in
// untransformed coordinates, so it is switched off for a transformed frame.
void ASprite::PushFrameTransform(int frame, int& posX, int& posY) {
    if (!m_ForceSetClip)
        Graphics::getInstance()->ResetClip();
    int centerX = 0, centerY = 0;
    if (bIsUseCustomCenter) {
        centerX = CustomCenterX;
        centerY = CustomCenterY;
        posX -= centerX;
        posY -= centerY;
    } else {
        GetFrameCenter(frame, centerX, centerY);
    }
    FrameDraw::getInstance()->PushMatrix();
    if (textTurned(mbIsDrawString)) {
        // A glyph turns about its own drawing position.
        centerX = centerY = 0;
        g2DCommRI.rot = 90 * kFixedOne;
        g2DCommRI.transform |= IS_ROT | IS_Z;
    }
    applyOneShotTransform(static_cast<float>(centerX + posX), static_cast<float>(centerY + posY));
}

void ASprite::PaintModuleFromTexture(int module, int posX, int posY, int flags) {
    if (module < 0 || module >= _nModules)
        return;
    ModuleRegion r;
    r.x = posX;
    r.y = posY;
    r.sx = static_cast<unsigned short>(_modules_x[module]);
    r.sy = static_cast<unsigned short>(_modules_y[module]);
    r.w = static_cast<unsigned short>(_modules_w[module]);
    r.h = static_cast<unsigned short>(_modules_h[module]);
    if (r.w == 0 || r.h == 0)
        return;
    if (Graphics::getInstance()->UseClip()) {
        // A turned module is clipped as if it were not turned unless vclip is on.
        const bool visible = (mbNeedVclip && (flags & 4)) ? clipTurnedModule(r, flags) : clipModule(r, flags);
        if (!visible)
            return;
    }
    TextureManager* textures = TextureManager::getInstance();
    const int texIdx = GetCurrentTexIndex();
    const TexInfo* tex = textures->Use(texIdx);
    if (tex == nullptr || tex->name == static_cast<GLuint>(-1))
        return; // the image has no GL texture: nothing to draw from
    // An image without alpha paints every pixel of the module opaque; so does
    // one whose texels there are all opaque. Drawn as it is, each pixel shows
    // one texel; scaled or turned, filtering also reaches the ring round them.
    const int row = tex->ShaderInfoId;
    const bool opaque =
        (row >= 0 && row < (int)std::size(gGLShaders) && gGLShaders[row].InternalFormat == GL_RGB) ||
        (FrameDraw::getInstance()->Untransformed() ? textures->IsOpaque(texIdx, r.sx, r.sy, r.w, r.h)
                                                   : textures->IsOpaque(texIdx, r.sx - 1, r.sy - 1, r.w + 2, r.h + 2));
    drawRegion(tex->name, r.x, r.y, r.sx, r.sy, r.w, r.h, tex->width, tex->height, flags, opaque);
}

void ASprite::drawRegion(unsigned int texture_name, int dx, int dy, int sx, int sy, int sw, int sh,
                         int textureWidth, int textureHeight, int flags, bool opaque) {
    if (flags & 1) {
        sx += sw;
        sw = -sw;
    }
    if (flags & 2) {
        sy += sh;
        sh = -sh;
    }
    GLfloat left = 0, top = 1, right = 1, bottom = 0;
    if (textureWidth != 0 && textureHeight != 0) {
        left = static_cast<GLfloat>(sx) / textureWidth;
        top = static_cast<GLfloat>(sy) / textureHeight;
        right = static_cast<GLfloat>(sx + sw) / textureWidth;
        bottom = static_cast<GLfloat>(sy + sh) / textureHeight;
    }
    const GLfloat x = static_cast<GLfloat>(dx), y = static_cast<GLfloat>(dy);
    const GLfloat w = static_cast<GLfloat>(std::abs(sw)), h = static_cast<GLfloat>(std::abs(sh));
    const GLfloat upright[12] = {x, y, 0, x, y + h, 0, x + w, y, 0, x + w, y + h, 0};
    // Turned: h wide and w high; the source's top edge runs down the right edge.
    const GLfloat turned[12] = {x + h, y, 0, x, y, 0, x + h, y + w, 0, x, y + w, 0};
    const GLfloat texCoords[8] = {left, top, left, bottom, right, top, right, bottom};
    drawTexturedStrip(texture_name, (flags & 4) ? turned : upright, texCoords, opaque);
}

// ---- Transformed painters ----

void ASprite::PaintSpecialFrame(int frame, int posX, int posY, int flags, float scale, int rot) {
    const int turnAndScale = IS_LEAN | IS_Z | IS_SCALE | IS_ROT;
    g2DCommRI.transform |= turnAndScale;
    g2DCommRI.scaleX = g2DCommRI.scaleY = static_cast<int>(scale * kFixedOne);
    g2DCommRI.rot = rot * kFixedOne;
    PaintFrame(frame, posX, posY, flags, 0, 0);
    g2DCommRI.scaleX = g2DCommRI.scaleY = kFixedOne;
    g2DCommRI.rot = 0;
    g2DCommRI.transform &= ~turnAndScale;
}

void ASprite::PaintMoveAnim(int spriteID, int frame, float srcx, float srcy, float desx, float desy,
                            float frameCtrl, float frameNum, float SrcScale, float DesScale, float SrcAlpha,
                            float DesAlpha, int coverSpriteID, int coverFrame, bool paintCover) {
    // A move of no steps stands at its end.
    const float t = frameNum != 0 ? frameCtrl / frameNum : 1.0f;
    const int x = static_cast<int>(srcx + (desx - srcx) * t);
    const int y = static_cast<int>(srcy + (desy - srcy) * t);
    g2DCommRI.transform |= IS_SCALE;
    g2DCommRI.scaleX = g2DCommRI.scaleY = static_cast<int>((SrcScale + (DesScale - SrcScale) * t) * kFixedOne);
    const unsigned alpha = static_cast<unsigned>(static_cast<int>(SrcAlpha + (DesAlpha - SrcAlpha) * t)) & 0xFF;
    Graphics::getInstance()->SetTexColor(static_cast<int>((alpha << 24) | 0xFFFFFFu));
    if (ASprite* sprite = globalSprite(spriteID))
        sprite->PaintFrame(frame, x, y, 0, 0, 0);
    // The frame drawing above cleared the transform: the cover is plain.
    ASprite* cover = paintCover ? globalSprite(coverSpriteID) : nullptr;
    if (cover != nullptr)
        cover->PaintFrame(coverFrame, x, y, 0, 0, 0);
    g2DCommRI.transform &= ~IS_SCALE;
    g2DCommRI.scaleX = g2DCommRI.scaleY = kFixedOne;
}

// ---- Transform of the next frame drawing ----

void ASprite::scale(float scaleX, float scaleY) {
    m_scaleX = static_cast<int>(scaleX * kFixedOne);
    m_scaleY = static_cast<int>(scaleY * kFixedOne);
    g2DCommRI.scaleX = m_scaleX;
    g2DCommRI.scaleY = m_scaleY;
    g2DCommRI.transform |= IS_SCALE;
}

float ASprite::GetScaleX() const {
    return m_scaleX / 65536.0f;
}

float ASprite::GetScaleY() const {
    return m_scaleY / 65536.0f;
}

void ASprite::lean(float l) {
    m_lean = l * kFixedOne;
    g2DCommRI.lean = static_cast<int>(m_lean);
    g2DCommRI.transform |= IS_LEAN;
}

void ASprite::setColor(int color) {
    Graphics::getInstance()->SetTexColor(color);
}

void ASprite::SetCustomCenter(int x, int y) {
    bIsUseCustomCenter = true;
    CustomCenterX = x;
    CustomCenterY = y;
}

void ASprite::UnsetCustomCenter() {
    bIsUseCustomCenter = false;
    CustomCenterX = 0;
    CustomCenterY = 0;
}

void ASprite::resetTransform() {
    m_scaleX = m_scaleY = kFixedOne;
    m_rotate = 0;
    m_lean = 0;
}

void ASprite::SetRotType(EStringRotType type) {
    meStringRotType = type;
}

// ---- Clipping ----

void ASprite::SetClip(int x, int y, int w, int h) {
    Graphics* gfx = Graphics::getInstance();
    clipX = gfx->GetClipX();
    clipY = gfx->GetClipY();
    clipW = gfx->GetClipWidth();
    clipH = gfx->GetClipHeight();
    gfx->SetClip(x, y, w, h);
}

void ASprite::ResetClip() {
    Graphics::getInstance()->SetClip(clipX, clipY, clipW, clipH);
}

void ASprite::SetVclip(bool on) {
    mbNeedVclip = on;
}

// ---- Geometry queries ----
// Frame rectangles read as 0 for a frame the sprite does not have, or when
// its file has none; the other queries trust their indexes.

int ASprite::GetModuleWidth(int module) const {
    return static_cast<unsigned short>(_modules_w[module]);
}

int ASprite::GetModuleHeight(int module) const {
    return static_cast<unsigned short>(_modules_h[module]);
}

int ASprite::GetFModules(int frame) const {
    return _frames_nfm[frame];
}

int ASprite::GetFrameWidth(int frame) const {
    return hasFrameRect(*this, frame) ? static_cast<unsigned short>(_frames_rc[4 * frame + 2]) : 0;
}

int ASprite::GetFrameHeight(int frame) const {
    return hasFrameRect(*this, frame) ? static_cast<unsigned short>(_frames_rc[4 * frame + 3]) : 0;
}

void ASprite::GetFrameCenter(int frame, int& centerX, int& centerY) const {
    centerX = centerY = 0;
    if (!hasFrameRect(*this, frame))
        return; // such a frame turns about its origin
    centerX = _frames_rc[4 * frame] + GetFrameWidth(frame) / 2;
    centerY = _frames_rc[4 * frame + 1] + GetFrameHeight(frame) / 2;
}

int ASprite::GetFrameCollisionLeft(int frame) const {
    return _frames_coll[4 * frame];
}

int ASprite::GetFrameCollisionTop(int frame) const {
    return _frames_coll[4 * frame + 1];
}

int ASprite::GetFrameCollisionRight(int frame) const {
    return _frames_coll[4 * frame + 2];
}

int ASprite::GetFrameCollisionBottom(int frame) const {
    return _frames_coll[4 * frame + 3];
}

int ASprite::GetFrameModuleX(int frame, int fmodule) const {
    return decodeFModule(_fmodules + 6 * (_frames_fm_start[frame] + fmodule)).x;
}

int ASprite::GetFrameModuleY(int frame, int fmodule) const {
    return decodeFModule(_fmodules + 6 * (_frames_fm_start[frame] + fmodule)).y;
}

int ASprite::GetFrameModuleWidth(int frame, int fmodule) const {
    return GetModuleWidth(static_cast<unsigned char>(_fmodules[6 * (_frames_fm_start[frame] + fmodule)]));
}

int ASprite::GetFrameModuleHeight(int frame, int fmodule) const {
    return GetModuleHeight(static_cast<unsigned char>(_fmodules[6 * (_frames_fm_start[frame] + fmodule)]));
}

int ASprite::GetAFrames(int anim) const {
    return _anims_naf[anim];
}

int ASprite::GetAFrameTime(int anim, int aframe) const {
    return decodeAFrame(aframeRecord(*this, anim, aframe)).time;
}

int ASprite::GetAnimFrame(int anim, int aframe) const {
    return static_cast<unsigned char>(aframeRecord(*this, anim, aframe)[0]);
}

void ASprite::GetFrameRect(int* rc, int frame, int posX, int posY, int flags, int hx, int hy) const {
    int x = 0, y = 0;
    const int w = GetFrameWidth(frame), h = GetFrameHeight(frame);
    if (hasFrameRect(*this, frame)) {
        x = _frames_rc[4 * frame];
        y = _frames_rc[4 * frame + 1];
    }
    hx += (flags & 1) ? x + w : -x;
    hy += (flags & 2) ? y + h : -y;
    rc[0] = posX - 256 * hx;
    rc[1] = posY - 256 * hy;
    rc[2] = rc[0] + 256 * w;
    rc[3] = rc[1] + 256 * h;
}

void ASprite::GetAFrameRect(int* rc, int anim, int aframe, int posX, int posY, int flags, int hx, int hy) const {
    const AFrame af = decodeAFrame(aframeRecord(*this, anim, aframe));
    if (flags & 0x20) {
        hx += (flags & 1) ? af.x : -af.x;
        hy += (flags & 2) ? af.y : -af.y;
    }
    GetFrameRect(rc, af.frame, posX, posY, flags ^ af.flags, hx, hy);
}

void ASprite::GetFModuleRect(int* rc, int frame, int fmodule, int, int, int, int, int) const {
    rc[0] = 256 * GetFrameModuleX(frame, fmodule);
    rc[1] = 256 * GetFrameModuleY(frame, fmodule);
    rc[2] = rc[0] + 256 * GetFrameModuleWidth(frame, fmodule);
    rc[3] = rc[1] + 256 * GetFrameModuleHeight(frame, fmodule);
}

void ASprite::GetModuleRect(int* rc, int module, int posX, int posY, int) const {
    rc[0] = posX;
    rc[1] = posY;
    rc[2] = posX + 256 * GetModuleWidth(module);
    rc[3] = posY + 256 * GetModuleHeight(module);
}

// ---- Animation slots ----

void ASprite::SetCurrentAnimation(int animIndex, int anim, bool loop, int startFrame) {
    _current_animation[animIndex] = anim;
    _current_frame[animIndex] = startFrame;
    _current_frame_time[animIndex] = 0;
    _is_looping[animIndex] = loop;
}

void ASprite::SetCurrentAnimation(int anim, bool loop) {
    SetCurrentAnimation(anim, anim, loop, 0);
}

int ASprite::GetCurrentAnimation(int animIndex) const {
    return _current_animation[animIndex];
}

int ASprite::GetCurrentAnimationFrame(int animIndex) const {
    return static_cast<unsigned char>(_aframes[5 * slotRecord(*this, animIndex)]);
}

void ASprite::ResetAnimation(int animIndex) {
    _current_frame[animIndex] = 0;
    _current_frame_time[animIndex] = 0;
}

void ASprite::StartAnim(int animIndex, bool) {
    ResetAnimation(animIndex);
    _animState = ANIM_PLAYING;
}

void ASprite::StopAnim(int animIndex) {
    ResetAnimation(animIndex);
    _animState = ANIM_STOP;
}

void ASprite::PauseAnim(int) {
    _animState = ANIM_PAUSED;
}

void ASprite::ResumeAnim(int, bool) {
    _animState = ANIM_PLAYING;
}

bool ASprite::IsFreeAnim(int animIndex) const {
    return _current_frame[animIndex] == 0;
}

bool ASprite::IsAnimationDone(int animIndex) const {
    assert(animIndex < 40 && "animIndex < 40");
    return _current_frame[animIndex] + 1 == GetAFrames(_current_animation[animIndex]);
}

bool ASprite::IsAnimationDone2(int animIndex) const {
    assert(animIndex < 40 && "animIndex < 40");
    const int anim = _current_animation[animIndex];
    const int frame = _current_frame[animIndex];
    return frame + 1 == GetAFrames(anim) && _current_frame_time[animIndex] >= GetAFrameTime(anim, frame);
}

// A slot whose animation the sprite does not have draws nothing and stays.
int ASprite::PaintAndUpdateCurrentAnimation(int animIndex, int posX, int posY, int flags, int hx, int hy) {
    if (mbDEBUG) {
        printf("\n---paint and update cur animation, animindex%d, pos %d, %d, flag%d, hx%d,%d", animIndex, posX,
               posY, flags, hx, hy);
    }
    if (!slotPlayable(*this, animIndex))
        return _current_frame[animIndex];
    if (mbDEBUG) {
        const int rec = slotRecord(*this, animIndex);
        printf("\nget off %d, frame%d, curanim%d, curframe%d", 5 * rec, static_cast<unsigned char>(_aframes[5 * rec]),
               _current_animation[animIndex], _current_frame[animIndex]);
    }
    PaintAFrame(_current_animation[animIndex], _current_frame[animIndex], posX, posY, flags, hx, hy);
    advanceSlot(*this, animIndex);
    return _current_frame[animIndex];
}

int ASprite::PlayAnim(int animIndex, int posX, int posY, int flags, int hx, int hy) {
    if (!slotPlayable(*this, animIndex))
        return _current_frame[animIndex];
    PaintAFrame(_current_animation[animIndex], _current_frame[animIndex], posX, posY, flags, hx, hy);
    if (_animState == ANIM_PLAYING)
        advanceSlot(*this, animIndex);
    return _current_frame[animIndex];
}

// The mirror bits choose the sign of the animation frame's offset; the frame
// itself is not mirrored.
void ASprite::PaintAFrame(int anim, int aframe, int posX, int posY, int flags, int hx, int hy) {
    const AFrame af = decodeAFrame(aframeRecord(*this, anim, aframe));
    hx = (flags & 1) ? hx + af.x : hx - af.x;
    hy = (flags & 2) ? hy + af.y : hy - af.y;
    PaintFrame(af.frame, posX - hx, posY - hy, flags ^ af.flags, hx, hy);
}
