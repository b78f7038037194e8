// The sprite's further painters and its batch path, which queues fixed-point
// quads in the renderer's queue and draws them with one flush. The game draws
// every sprite through PaintFrame instead.
#include "ASprite.h"

#include "CMath.h"
#include "Graphics.h"
#include "TextureManager.h"

#include <algorithm>
#include <cmath>

// Builds quads for whole frames, single frame modules or bare modules, and adds selection and
// flash effects on top of PaintFrame. A batch runs BeginBatchFrm, then AddFrm, AddFModule or
// AddFModule2, then EndBatchFrm; the adders reach the queue through QueueQuad, which places,
// mirrors, turns and optionally clips. The origin in g2DCommRI and the quad count in gRenderQI are
// shared state, so PaintModule, which starts a batch of its own, must not be called while another
// is open.
const int* ASprite::mpFrameCounter = nullptr;

namespace {
const int kOne = 65536;

// Assembles a little-endian value from unsigned bytes, then narrows to short so the sign returns:
// bytes FE FF give -2.
int ReadShort(const signed char* p) {
    const unsigned char* b = reinterpret_cast<const unsigned char*>(p);
    return short(b[0] | (b[1] << 8));
}

bool SavedClipIsScreen() {
    return ASprite::clipX == 0 && ASprite::clipY == 0 && ASprite::clipW == Graphics::SCREEN_W &&
           ASprite::clipH == Graphics::SCREEN_H;
}

// Bilinear texture coordinate at fractions (fx, fy) of a quad whose corners
// (left low, left high, right high, right low) carry c.
int Lerp2(const int* c, int k, double fx, double fy) {
    const double v = (1 - fx) * (1 - fy) * c[0 + k] + (1 - fx) * fy * c[2 + k] + fx * fy * c[4 + k] +
                     fx * (1 - fy) * c[6 + k];
    return int(std::lround(v));
}
}  // namespace

// ---- further painters

void ASprite::PaintFlashFrame(int frame, int posX, int posY, int flags, int hx, int hy) {
    PaintFrame(frame, posX, posY, flags, hx, hy);
    const int counter = mpFrameCounter ? *mpFrameCounter : 0;
    // The overlay's alpha climbs through 63, 71, 79, 87 and 95, moving on every 7 counts and
    // starting over after 35. A counter of 20 gives 20 / 7 = 2, hence 79; without a counter it
    // stays at 63.
    const int alpha = 0x3F + 8 * ((counter / 7) % 5);
    Graphics* gfx = Graphics::getInstance();
    gfx->SetColor(int((unsigned(alpha) << 24) | 0xFFFFFFu));
    const int w = GetFrameWidth(frame), h = GetFrameHeight(frame);
    gfx->FillRect(posX - w / 2, posY - h / 2, w, h);
}

int ASprite::PaintAniOutIn(int s, int posX, int posY, float inScale) {
    const int f = GetAnimFrame(_current_animation[s], 0);
    // A new selection is recognised by its animation's first frame number, and only once the
    // previous zoom has come to rest at exactly 4. The count therefore has to stay even.
    if (f != _objSelected && _DrawObjSelectedCount == 4) {
        _DrawObjSelectedCount = -10;
        _objSelected = f;
    }
    if (_DrawObjSelectedCount > 3) {
        GFX_SetScale(inScale, inScale);
        const int result = PaintAndUpdateCurrentAnimation(s, posX, posY, 0, 0, 0);
        GFX_ResetScale();
        return result;
    }
    // Seven calls take the count from -10 to 2 and the factor through 0.7, 0.8, 0.9, 1.0, 1.1, 1.2
    // and 1.1. The slot's animation does not advance until the count reaches 4.
    const float zoom = (1.2f - CMath::Abs(_DrawObjSelectedCount) / 20.0f) * inScale;
    GFX_SetScale(zoom, zoom);
    PaintFrame(f, posX, posY, 0, 0, 0);
    GFX_ResetScale();
    _DrawObjSelectedCount += 2;
    return _current_frame[s];
}

void ASprite::EndFrmOutIn() { GFX_ResetScale(); }

bool ASprite::BeginFrmOutIn(int, float, int, int) { return true; }

bool ASprite::PaintFrmUD(int, int, int) { return true; }

// ---- rectangles

bool ASprite::PointInRect(int x, int y, tRect rect) {
    // All four edges are inside, so L = 10 and R = 20 accept 21 columns.
    return rect.L <= x && x <= rect.R && rect.T <= y && y <= rect.B;
}

void ASprite::GetClipRect(tRect src, tRect clip, tRect& Result) {
    Result.L = std::max(src.L, clip.L);
    Result.R = std::min(src.R, clip.R);
    Result.T = std::max(src.T, clip.T);
    Result.B = std::min(src.B, clip.B);
    // Rectangles that are apart or merely touch become all zeros, which lets QueueQuad detect an
    // empty cut by comparing opposite edges.
    if (Result.L >= Result.R || Result.T >= Result.B)
        Result = {0, 0, 0, 0};
}

void ASprite::MatrixCoordChange(int x, int y, int& destX, int& destY) {
    // The angle is in 16.16 fixed-point degrees: 90 * 65536 turns (10, 0) into (0, 10). A
    // completed PaintFrame sets rot back to 0, so call this before painting.
    const double radians = g2DCommRI.rot / 65536.0 * 6.2831853 / 360.0;
    const double c = std::cos(radians), s = std::sin(radians);
    destX = int(x * c - y * s);
    destY = int(x * s + y * c);
}

// ---- the batch path

const _TexInfo* ASprite::CurrentTexture() const {
    return TextureManager::getInstance()->Use(GetCurrentTexIndex());
}

void ASprite::BeginBatchFrm(int x, int y) {
    g2DCommRI.destX = x;
    // Quads are measured upwards from the bottom of the screen, so the downward y is flipped here.
    // Resetting the count discards whatever was queued and not yet flushed.
    g2DCommRI.destY = Graphics::SCREEN_H - y;
    gRenderQI.count = 0;
}

// Appends the quad of one module; offsets are the frame-module's, the flags
// the caller's XOR the record's. False when nothing was queued.
bool ASprite::QueueQuad(int module, int offX, int offY, int posX, int posY, int flags, int hx, int hy, bool clip) {
    // A full queue refuses the quad; AddFModule and AddFModule2 ignore the result, so surplus
    // modules are simply not drawn.
    if (module < 0 || module >= _nModules || gRenderQI.count >= ObjRenderQueueInfo::kMaxQuads)
        return false;
    const int mw = _modules_w[module] & 0xFFFF, mh = _modules_h[module] & 0xFFFF;
    if (mw == 0 || mh == 0)
        return false;
    // Bits 8 and 9 mirror the module's place within the frame, while the low byte orients its
    // texture. They are separate because a caller's mirror can cancel the record's: the picture is
    // then unmirrored, yet its offset must still move to the other side.
    const int callerFlags = flags >> 8;
    const int eff = flags & 0xFF;
    if (callerFlags & 1)
        offX = -offX - mw;
    if (callerFlags & 2)
        offY = -offY - mh;
    int w = mw, h = mh;
    if (eff & 4)
        std::swap(w, h);
    double x0 = offX + posX + hx, x1 = x0 + w;
    double y0 = hy - h - (offY + posY), y1 = hy - (offY + posY);
    // Texture corners in texels: (left, low), (left, high), (right, high), (right, low).
    int l = _modules_x[module] & 0xFFFF, r = l + mw, hi = _modules_y[module] & 0xFFFF, lo = hi + mh;
    if (eff & 1)
        std::swap(l, r);
    if (eff & 2)
        std::swap(lo, hi);
    int c[8] = {l, lo, l, hi, r, hi, r, lo};
    if (eff & 4) {
        // Shifting the corners by one gives a clockwise quarter turn: the source's top edge runs
        // down the quad's right edge. Mirroring came first, so it acts along the source's own
        // axes.
        const int turned[8] = {c[6], c[7], c[0], c[1], c[2], c[3], c[4], c[5]};
        std::copy(turned, turned + 8, c);
    }
    double fx0 = 0, fx1 = 1, fy0 = 0, fy1 = 1;
    // Clipping uses the rectangle saved in the sprite's statics, not the renderer's current one,
    // and is skipped when that covers the whole screen.
    if (clip && !SavedClipIsScreen()) {
        // The quad on the screen, y downwards, against the saved clip.
        const int dX = g2DCommRI.destX, dY = g2DCommRI.destY;
        tRect quad = {int(dX + x0), int(dX + x1), int(Graphics::SCREEN_H - (dY + y0)),
                      int(Graphics::SCREEN_H - (dY + y1))};
        tRect cut;
        GetClipRect(quad, {clipX, clipX + clipW, clipY + clipH, clipY}, cut);
        if (cut.L == cut.R || cut.T == cut.B)
            return false;
        // The cut is kept as fractions so that position and texture shrink alike. A quad 20 wide
        // at 90 against a clip starting at 100 gives fx0 = 0.5, dropping its left half.
        fx0 = (cut.L - quad.L) / double(w);
        fx1 = (cut.R - quad.L) / double(w);
        fy0 = (quad.B - cut.B) / double(h);
        fy1 = (quad.B - cut.T) / double(h);
        // x1 goes first because both edges are computed from the uncut x0; low preserves y0 for
        // the same reason.
        x1 = x0 + fx1 * w;
        x0 = x0 + fx0 * w;
        const double low = y0;
        y0 = low + fy0 * h;
        y1 = low + fy1 * h;
    }
    int* v = gRenderQI.v + gRenderQI.count * 16;
    int* t = gRenderQI.t + gRenderQI.count * 8;
    // The corner order must match that of c, or the texture would be twisted across the quad.
    const double vx[4] = {x0, x0, x1, x1}, vy[4] = {y0, y1, y1, y0};
    const double fx[4] = {fx0, fx0, fx1, fx1}, fy[4] = {fy0, fy1, fy1, fy0};
    for (int k = 0; k < 4; ++k) {
        v[k * 4 + 0] = int(vx[k] * kOne);
        v[k * 4 + 1] = int(vy[k] * kOne);
        v[k * 4 + 2] = 0;
        v[k * 4 + 3] = kOne;
        // Texture coordinates are whole texels in 16.16, not fractions of the texture size.
        t[k * 2 + 0] = Lerp2(c, 0, fx[k], fy[k]) * kOne;
        t[k * 2 + 1] = Lerp2(c, 1, fx[k], fy[k]) * kOne;
    }
    ++gRenderQI.count;
    return true;
}

// The frame index is not checked, and hx and hy have no effect. The closing ResetClip puts the
// saved clip back into the renderer.
void ASprite::AddFrm(int frame, int posX, int posY, int flags, int hx, int hy) {
    for (int i = 0; i < GetFModules(frame); ++i)
        AddFModule(frame, i, posX, posY, flags, 0, 0);
    (void)hx;
    (void)hy;
    ResetClip();
}

void ASprite::AddFModule(int frame, int indexf, int posX, int posY, int flags, int hx, int hy) {
    const signed char* rec = _fmodules + 6 * (_frames_fm_start[frame] + indexf);
    const int module = reinterpret_cast<const unsigned char*>(rec)[0];
    int offX = ReadShort(rec + 1), offY = ReadShort(rec + 3);
    // The centre is subtracted before QueueQuad mirrors, so the mirror acts about that centre:
    // offset 3, centre 8 and width 10 give -5, which mirrors to -5 again.
    if (bIsUseCustomCenter) {
        offX -= CustomCenterX;
        offY -= CustomCenterY;
    }
    const int eff = (flags ^ (reinterpret_cast<const unsigned char*>(rec)[5] & 0xF)) & 0xFF;
    QueueQuad(module, offX, offY, posX, posY, ((flags & 3) << 8) | eff, hx, hy, true);
}

// Here indexf is itself the module to draw; the record found through it supplies only offset and
// flags. Neither the custom centre nor the saved clip is applied.
void ASprite::AddFModule2(int frame, int indexf, int posX, int posY, int flags, int hx, int hy) {
    const int index = _frames_fm_start[frame] + indexf - 65;
    if (index < 0 || index >= _nFModules)
        return;
    const signed char* rec = _fmodules + 6 * index;
    const int eff = (flags ^ (reinterpret_cast<const unsigned char*>(rec)[5] & 0xF)) & 0xFF;
    QueueQuad(indexf, ReadShort(rec + 1), ReadShort(rec + 3), posX, posY, ((flags & 3) << 8) | eff, hx, hy, false);
}

void ASprite::EndBatchFrm() {
    if (gRenderQI.count == 0)
        return;
    const int texIdx = GetCurrentTexIndex();
    const _TexInfo* tex = CurrentTexture();
    g2DCommRI.tex = tex;
    if (tex && tex->name == kNoTexture)
        LoadTexture(texIdx);
    // The name is read again after the load, so a texture that has just received one is drawn in
    // this same call.
    if (tex && tex->name != kNoTexture)
        Graphics::getInstance()->Flush2D();
}

void ASprite::PaintModule(int module, int posX, int posY, int flags) {
    if (module < 0 || module >= _nModules)
        return;
    BeginBatchFrm(posX, posY);
    // Either centring flag centres both axes.
    const bool centred = (flags & (Graphics::HCENTER | Graphics::VCENTER)) != 0;
    int w = GetModuleWidth(module), h = GetModuleHeight(module);
    // A turned module covers h by w pixels, so centring needs the swapped size.
    if (flags & 4)
        std::swap(w, h);
    // The quad spans x from 0 and y from -h when not centred.
    const int offX = centred ? -w / 2 : 0;
    const int offY = centred ? -h / 2 : 0;
    if (!QueueQuad(module, offX, offY, 0, 0, flags & 7, 0, 0, false))
        return;
    g2DCommRI.tex = CurrentTexture();
    Graphics::getInstance()->Flush2D();
}

// The caller's flags alone orient the module; the record's are not used. Frame and index must be
// valid, since the record is read before any check.
void ASprite::PaintFModule(int frame, int index, int posX, int posY, int flags) {
    const signed char* rec = _fmodules + 6 * (_frames_fm_start[frame] + index);
    const int module = reinterpret_cast<const unsigned char*>(rec)[0];
    if (module >= _nModules)
        return;
    Graphics::getInstance()->DrawRegion(CurrentTexture(), posX + ReadShort(rec + 1), posY + ReadShort(rec + 3),
                                        _modules_x[module] & 0xFFFF, _modules_y[module] & 0xFFFF,
                                        GetModuleWidth(module), GetModuleHeight(module), flags);
}

void ASprite::PaintModuleIn3D(int module, int posX, int posY) {
    if (module < 0 || module >= _nModules || GetModuleWidth(module) == 0 || GetModuleHeight(module) == 0)
        return;
    g3DCommRI.destX = posX;
    g3DCommRI.destY = posY;
    g3DCommRI.modX = _modules_x[module] & 0xFFFF;
    g3DCommRI.modY = _modules_y[module] & 0xFFFF;
    g3DCommRI.modW = GetModuleWidth(module);
    g3DCommRI.modH = GetModuleHeight(module);
    g3DCommRI.tex = CurrentTexture();
    Graphics::getInstance()->DrawRegionIn3D(g3DCommRI);
}

// ---- images

void ASprite::LoadImage(const char* filename) {
    TextureManager* mgr = TextureManager::getInstance();
    // The old images must be released while _img_num still holds their count; afterwards the
    // sprite has a single image at index 0.
    for (int i = 0; i < _img_num; ++i)
        mgr->Release(int(_img[i]));
    _img_num = 1;
    _crt_img = 0;
    _img[0] = unsigned(LoadTexture(filename));
}

// Ownership depends on type: a negative one returns the caller's own array, 0 returns null, and
// others return a new array allocated with _memType.
int* ASprite::GenPalette(int type, int* pal, int length) {
    if (type < 0)
        return pal;
    if (type == 0)
        return nullptr;
    int* out = static_cast<int*>(::operator new[](sizeof(int) * size_t(length > 0 ? length : 0), _memType));
    for (int i = 0; i < length; ++i) {
        const unsigned c = unsigned(pal[i]);
        if (type == 4) {
            // Grey is the plain average with alpha kept: 0x80FF0000 gives 255 / 3 = 85, hence
            // 0x80555555.
            const unsigned grey = (((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF)) / 3;
            out[i] = int((c & 0xFF000000u) | (grey << 16) | (grey << 8) | grey);
        } else {
            out[i] = pal[i];
        }
    }
    return out;
}
