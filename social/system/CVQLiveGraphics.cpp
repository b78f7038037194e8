/*
 * Clips draw calls against the target image's clip and hands what is left to unclipped raster
 * calls. Callers' coordinates are first turned into raw target coordinates, in which the clip is
 * kept as left, top, right and bottom, the last two exclusive. The clip starts out empty, so
 * regions are not drawn until SetImage or SetClip has run, and SetImage resets both clip and
 * origin.
 */
#include "CVQLiveGraphics.h"

#include "CVQLiveImage.h"
#include "CVQLiveRaster.h"

namespace vqlive {

namespace {

// Indexed by transform number, giving the mirror and turn bits that ClipRegion tests; a number
// outside 0 to 7 becomes -1 and draws nothing.
const int kTransformFlags[8] = {0, 2, 1, 3, 6, 4, 7, 5};

}  // namespace

CVQLiveGraphics::CVQLiveGraphics()
    : msClip(), msSavedClip(), msOrigin(), mfScaleIn3D(), muColor(0), mpImage(nullptr), mbTextureBlend(false),
      mbShadow(false) {
    SetColor(0);
    EnableTextureBlend(false);
    EnableShadow(false);
    SetOpacity(255);
}

int CVQLiveGraphics::TargetWidth() const { return mpImage ? mpImage->GetWidth() : 0; }
int CVQLiveGraphics::TargetHeight() const { return mpImage ? mpImage->GetHeight() : 0; }

void CVQLiveGraphics::SetClipRaw(int left, int top, int right, int bottom) {
    msClip[0] = static_cast<int16_t>(left);
    msClip[1] = static_cast<int16_t>(top);
    msClip[2] = static_cast<int16_t>(right);
    msClip[3] = static_cast<int16_t>(bottom);
}

// The far edges are computed before the near ones are raised to 0, so with no origin x -10 and
// width 50 leave 0 to 40.
void CVQLiveGraphics::SetClip(int x, int y, int w, int h) {
    const int left = x + msOrigin[0];
    const int top = y + msOrigin[1];
    SetClipRaw(left, top, left + w, top + h);
    if (msClip[0] < 0)
        msClip[0] = 0;
    if (msClip[1] < 0)
        msClip[1] = 0;
    // Without a target image there is nothing to bound the clip by.
    if (mpImage) {
        if (msClip[2] > TargetWidth())
            msClip[2] = static_cast<int16_t>(TargetWidth());
        if (msClip[3] > TargetHeight())
            msClip[3] = static_cast<int16_t>(TargetHeight());
    }
}

void CVQLiveGraphics::ResetClip() { SetClipRaw(0, 0, TargetWidth(), TargetHeight()); }

void CVQLiveGraphics::SaveClip() {
    for (int i = 0; i < 4; ++i)
        msSavedClip[i] = msClip[i];
}

void CVQLiveGraphics::LoadClip() {
    SetClip(msSavedClip[0], msSavedClip[1], msSavedClip[2] - msSavedClip[0], msSavedClip[3] - msSavedClip[1]);
}

void CVQLiveGraphics::SetImage(CVQLiveMutableImage* image) {
    // The image is stored before ResetClip, which reads its size; a null image leaves an empty
    // clip.
    mpImage = image;
    ResetClip();
    msOrigin[0] = msOrigin[1] = 0;
}

int CVQLiveGraphics::TransformToFlag(int transform) {
    if (transform < 0 || transform > 7)
        return -1;
    return kTransformFlags[transform];
}

void CVQLiveGraphics::DrawRegion(CVQLiveImage* image, int sx, int sy, int w, int h, int transform, int x, int y,
                                 unsigned palette) {
    ClipRegion(image, sx, sy, w, h, transform, ToRawX(x), ToRawY(y), palette);
}

// A side cut off on the screen also shrinks the source region, whose start moves when that side
// shows its first column or row. With clip left 10, x 4 and width 20, 6 columns go and sx grows by
// 6. Mirrored in x, the left side shows the last columns, so w shrinks and sx stays.
void CVQLiveGraphics::ClipRegion(CVQLiveImage* image, int sx, int sy, int w, int h, int transform, int x, int y,
                                 unsigned palette) {
    const int flags = TransformToFlag(transform);
    if (flags < 0)
        return;
    const bool mx = flags & kFlagMirrorX, my = flags & kFlagMirrorY;
    if (!(flags & kFlagTurn)) {
        if (msClip[0] > x) {
            const int d = msClip[0] - x;
            if (!mx)
                sx += d;
            w -= d;
            x = msClip[0];
        }
        const int r = x + w - msClip[2];
        if (r > 0) {
            if (mx)
                sx += r;
            w -= r;
        }
        if (msClip[1] > y) {
            const int d = msClip[1] - y;
            if (!my)
                sy += d;
            h -= d;
            y = msClip[1];
        }
        const int b = y + h - msClip[3];
        if (b > 0) {
            if (my)
                sy += b;
            h -= b;
        }
    } else {
        // Turned: the region covers h pixels across and w down.
        if (msClip[0] > x) {
            // The last source row of a turned region lies at the left, so a cut there shortens h
            // and moves sy only when mirrored in y. The top shows the first source column, so a
            // cut there moves sx unless mirrored in x.
            const int d = msClip[0] - x;
            if (my)
                sy += d;
            h -= d;
            x = msClip[0];
        }
        const int r = x + h - msClip[2];
        if (r > 0) {
            if (!my)
                sy += r;
            h -= r;
        }
        if (msClip[1] > y) {
            const int d = msClip[1] - y;
            if (!mx)
                sx += d;
            w -= d;
            y = msClip[1];
        }
        const int b = y + w - msClip[3];
        if (b > 0) {
            if (mx)
                sx += b;
            w -= b;
        }
    }
    if (w < 1 || h < 1)
        return;
    DrawRegion_NoClip_NoTranslat(image, sx, sy, w, h, transform, x, y, palette);
}

void CVQLiveGraphics::DrawImage(CVQLiveImage* image, int x, int y, int anchor) {
    const int width = image->GetWidth(), height = image->GetHeight();
    if (anchor & kAnchorHCenter)
        x -= width >> 1;
    else if (anchor & kAnchorRight)
        x -= width;
    if (anchor & kAnchorVCenter)
        y -= height >> 1;
    else if (anchor & kAnchorBottom)
        y -= height;
    DrawRegion(image, 0, 0, width, height, 0, x, y, 0);
}

void CVQLiveGraphics::DrawLine(int x1, int y1, int x2, int y2) {
    int rect[4] = {msClip[0], msClip[1], msClip[2] - msClip[0], msClip[3] - msClip[1]};
    int line[4] = {ToRawX(x1), ToRawY(y1), ToRawX(x2), ToRawY(y2)};
    if (!ClipLine(rect, line))
        return;
    DrawLine_NoClip_NoTranslat(line[0], line[1], line[2], line[3]);
}

// The far edges lie at x + w and y + h: a width of 10 from 0 has its sides at columns 0 and 10.
void CVQLiveGraphics::DrawRect(int x, int y, int w, int h) {
    DrawLine(x, y, x + w, y);
    DrawLine(x, y + h, x + w, y + h);
    DrawLine(x, y, x, y + h);
    DrawLine(x + w, y, x + w, y + h);
}

void CVQLiveGraphics::DrawRoundRect(int x, int y, int w, int h, int r, int ry) {
    // A local copy of the clip leaves the slot used by SaveClip alone, and it is put back as raw
    // edges.
    int16_t kept[4];
    for (int i = 0; i < 4; ++i)
        kept[i] = msClip[i];
    const int right = x + w, bottom = y + h;
    DrawLine(x + r, y, right - r, y);
    DrawLine(x + r, bottom, right - r, bottom);
    DrawLine(x, y + ry, x, bottom - ry);
    DrawLine(right, y + ry, right, bottom - ry);
    // Each row holds the clip's left and top, then the circle's centre. With x 0, y 0, w 100 and r
    // 8, the top right corner is clipped to columns 92 to 100 around the centre 92, 8.
    const int corners[4][4] = {
        {x, y, x + r, y + r},
        {right - r, y, right - r, y + r},
        {x, bottom - r, x + r, bottom - r},
        {right - r, bottom - r, right - r, bottom - r},
    };
    for (const auto& c : corners) {
        SetClip(c[0], c[1], r + 1, r + 1);
        DrawCircle(c[2], c[3], r);
    }
    for (int i = 0; i < 4; ++i)
        msClip[i] = kept[i];
}

}  // namespace vqlive
