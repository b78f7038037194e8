#include "CVQLiveRaster.h"

#include "CVQLiveGraphics.h"

namespace vqlive {

namespace {

// Outcode of a point relative to a w x h rectangle at the origin.
int findRegion(int x, int y, int w, int h) {
    int code = 0;
    if (y < 0)
        code |= 1;
    else if (y >= h)
        code |= 2;
    if (x >= w)
        code |= 4;
    else if (x < 0)
        code |= 8;
    return code;
}

}  // namespace

bool ClipLine(int* rect, int* line) {
    const int w = rect[2], h = rect[3];
    int a = line[0] - rect[0], b = line[1] - rect[1];
    int c = line[2] - rect[0], d = line[3] - rect[1];
    int code1 = findRegion(a, b, w, h), code2 = findRegion(c, d, w, h);
    // Each pass clears an outside bit of one end; the bound only guards
    // against rounding moving an end back outside forever.
    for (int pass = 0;; ++pass) {
        if ((code1 | code2) == 0)
            break;
        if ((code1 & code2) || pass == 16)
            return false;
        const int code = code1 ? code1 : code2;
        const int64_t dx = c - a, dy = d - b;
        int x, y;
        if (code & 1) {
            x = static_cast<int>(a - (b * dx) / dy);
            y = 0;
        } else if (code & 2) {
            x = static_cast<int>(a + ((h - b) * dx) / dy);
            y = h - 1;
        } else if (code & 4) {
            y = static_cast<int>(b + ((w - a) * dy) / dx);
            x = w - 1;
        } else {
            y = static_cast<int>(b - (a * dy) / dx);
            x = 0;
        }
        if (code == code1) {
            a = x;
            b = y;
            code1 = findRegion(a, b, w, h);
        } else {
            c = x;
            d = y;
            code2 = findRegion(c, d, w, h);
        }
    }
    line[0] = a + rect[0];
    line[1] = b + rect[1];
    line[2] = c + rect[0];
    line[3] = d + rect[1];
    return true;
}

// Software paths of the graphics base class.

namespace {

int IntToF12(int v) { return v * 4096; }

// Floor division with the remainder 0 <= r < |d|, for d > 0.
void FloorDivMod(int64_t n, int64_t d, int64_t& q, int64_t& r) {
    q = n / d;
    r = n % d;
    if (r < 0) {
        q -= 1;
        r += d;
    }
}

}  // namespace

bool CVQLiveGraphics::CSpanGenerator::Prepare(int top, int bottom, int clipTop, int clipBottom) {
    miClipTop = clipTop;
    miClipBottom = clipBottom;
    miFirst = top > clipTop ? top : clipTop;
    miEnd = bottom < clipBottom ? bottom : clipBottom;
    const int rows = miEnd - miFirst;
    // The table holds 320 rows; 319 is the most accepted.
    if (rows < 1 || rows > kRows - 1)
        return false;
    for (int i = 0; i < rows; ++i) {
        mSpans[i].left = 32767;
        mSpans[i].right = -32768;
    }
    return true;
}

void CVQLiveGraphics::CSpanGenerator::EmitEdge(const Vertex2D* p, const Vertex2D* q) { Emit(p, q, false); }

void CVQLiveGraphics::CSpanGenerator::EmitEdgeT(const Vertex2D* p, const Vertex2D* q) { Emit(p, q, true); }

void CVQLiveGraphics::CSpanGenerator::Emit(const Vertex2D* p, const Vertex2D* q, bool textured) {
    const Vertex2D* upper = q->y < p->y ? q : p;
    const Vertex2D* lower = upper == p ? q : p;
    const int y0 = upper->y > miFirst ? upper->y : miFirst;
    const int y1 = lower->y < miEnd ? lower->y : miEnd;
    if (y0 >= y1)
        return;
    const int64_t dx = lower->x - upper->x, dy = lower->y - upper->y;
    // x of each row is the ceiling of the edge's exact position there.
    int64_t fl, rem, step, stepRem;
    FloorDivMod(dx * (y0 - upper->y) - 1, dy, fl, rem);
    FloorDivMod(dx, dy, step, stepRem);
    int64_t x = upper->x + 1 + fl;
    const int u = IntToF12(upper->u), v = IntToF12(upper->v);
    for (int y = y0; y < y1; ++y) {
        SpanT& s = mSpans[y - miFirst];
        const int16_t sx = static_cast<int16_t>(x);
        if (sx < s.left) {
            s.left = sx;
            if (textured) {
                s.uLeft = u;
                s.vLeft = v;
            }
        }
        if (sx > s.right) {
            s.right = sx;
            if (textured) {
                s.uRight = u;
                s.vRight = v;
            }
        }
        x += step;
        rem += stepRem;
        if (rem >= dy) {
            x += 1;
            rem -= dy;
        }
    }
}

void CVQLiveGraphics::FillTriangle(int x1, int y1, int x2, int y2, int x3, int y3) {
    const Vertex2D v[3] = {{ToRawX(x1), ToRawY(y1), 0, 0}, {ToRawX(x2), ToRawY(y2), 0, 0},
                           {ToRawX(x3), ToRawY(y3), 0, 0}};
    int top = v[0].y, bottom = v[0].y;
    for (const Vertex2D& p : v) {
        top = p.y < top ? p.y : top;
        bottom = p.y > bottom ? p.y : bottom;
    }
    CSpanGenerator spans;
    if (!spans.Prepare(top, bottom, msClip[1], msClip[3]))
        return;
    spans.EmitEdge(&v[0], &v[1]);
    spans.EmitEdge(&v[1], &v[2]);
    spans.EmitEdge(&v[2], &v[0]);
    for (int y = spans.miFirst; y < spans.miEnd; ++y) {
        const SpanT& s = spans.mSpans[y - spans.miFirst];
        if (s.right > s.left)
            FillRect(s.left, y, s.right - s.left, 1);
    }
    DrawLine(x1, y1, x2, y2);
    DrawLine(x2, y2, x3, y3);
    DrawLine(x1, y1, x3, y3);
}

// Prepares the rows of a textured polygon. The row loop draws nothing: the
// edges keep their upper vertex's texture position, so no span could be
// mapped yet (nothing in the system draws textured polygons).
void CVQLiveGraphics::DrawPolyT(const Vertex2D* vertices, int count) {
    int top = vertices[0].y, bottom = vertices[0].y;
    for (int i = 1; i < count; ++i) {
        top = vertices[i].y < top ? vertices[i].y : top;
        bottom = vertices[i].y > bottom ? vertices[i].y : bottom;
    }
    CSpanGenerator spans;
    if (!spans.Prepare(top, bottom, msClip[1], msClip[3]))
        return;
    for (int i = 0; i < count; ++i)
        spans.EmitEdgeT(&vertices[i], &vertices[(i + 1) % count]);
}

void CVQLiveGraphics::DrawPoly3T(const Vertex2D* vertices, CVQLiveImage*, unsigned) { DrawPolyT(vertices, 3); }

void CVQLiveGraphics::DrawPoly4T(const Vertex2D* vertices, CVQLiveImage*, unsigned) { DrawPolyT(vertices, 4); }

}  // namespace vqlive
