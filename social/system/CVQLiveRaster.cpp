/*
 * Clips lines, then copies, blends, fills and draws straight into pixel memory with 8, 12, 16 or
 * 24-bit colours, and builds the span-based shapes of the graphics class. Templates hold the
 * shared loops: Walk steps through source and destination while a small lambda decides on key,
 * blend or copy, and many of the named blitters are fixed choices of its parameters. The pixel
 * routines do not clip, so a caller passes only areas inside the buffers. Shapes go through
 * CSpanGenerator, where Prepare must succeed before edges are emitted, because it sets the row
 * range and empties the spans.
 */
#include "CVQLiveRaster.h"

#include "CFMath.h"
#include "CVQLiveGraphics.h"
#include "CVQLiveImage.h"

#include <cstring>
#include <utility>

namespace vqlive {

namespace {

// Outcode of a point relative to a w x h rectangle at the origin.
int findRegion(int x, int y, int w, int h) {
    // Bits 1 and 2 mark above and below, 4 and 8 right and left, so two ends whose codes share a
    // bit lie beyond the same side.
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
    // rect holds x, y, width and height. The work is done relative to its corner, and line is
    // written back only on success, so a rejected line keeps its ends.
    const int w = rect[2], h = rect[3];
    int a = line[0] - rect[0], b = line[1] - rect[1];
    int c = line[2] - rect[0], d = line[3] - rect[1];
    int code1 = findRegion(a, b, w, h), code2 = findRegion(c, d, w, h);
    // Each pass clears an outside bit of one end; the bound only guards
    // against rounding moving an end back outside forever.
    for (int pass = 0;; ++pass) {
        if ((code1 | code2) == 0)
            break;
        // A shared bit means the whole line lies beyond one side. Past this test the chosen bit
        // belongs to one end alone, so the ends differ along that axis and the divisor below
        // cannot be zero.
        if ((code1 & code2) || pass == 16)
            return false;
        const int code = code1 ? code1 : code2;
        // 64 bits keep the products below from overflowing. In a 10 x 10 rectangle the line (-4,
        // 2) to (4, 6) has dx 8 and dy 4, so its left end moves to (0, 2 + 16 / 8) = (0, 4).
        const int64_t dx = c - a, dy = d - b;
        int x, y;
        if (code & 1) {
            x = static_cast<int>(a - (b * dx) / dy);
            y = 0;
        } else if (code & 2) {
            x = static_cast<int>(a + ((h - b) * dx) / dy);
            // The crossing is found at h, but the last row inside is h - 1; storing h would set
            // the same bit again.
            y = h - 1;
        } else if (code & 4) {
            y = static_cast<int>(b + ((w - a) * dy) / dx);
            x = w - 1;
        } else {
            y = static_cast<int>(b - (a * dy) / dx);
            x = 0;
        }
        // The first end is moved first. Once it is inside, code1 is 0 and cannot equal code, so
        // the second end moves.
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

namespace {

// Pixel formats of the destinations: channel masks and the reduction of an
// ARGB 8:8:8:8 colour to the format's channel widths.
struct Fmt8 {
    // There are no channel masks, so this format can be copied or keyed but not blended.
    typedef uint8_t T;
};
struct Fmt12 {
    typedef uint16_t T;
    static constexpr uint32_t kMasks[3] = {0x0F00, 0x00F0, 0x000F};
    static T From32(uint32_t c) { return T(((c >> 20) & 0xF) << 8 | ((c >> 12) & 0xF) << 4 | ((c >> 4) & 0xF)); }
};
struct Fmt16 {
    typedef uint16_t T;
    static constexpr uint32_t kMasks[3] = {0xF800, 0x07E0, 0x001F};
    // Low bits are cut, not rounded: 0xFFFF8040 gives the fields 31, 32 and 8, which make 0xFC08.
    static T From32(uint32_t c) { return T(((c >> 19) & 0x1F) << 11 | ((c >> 10) & 0x3F) << 5 | ((c >> 3) & 0x1F)); }
};
struct Fmt24 {
    // A pixel takes four bytes in memory; From32 and Blend both leave the top one zero.
    typedef uint32_t T;
    static constexpr uint32_t kMasks[3] = {0xFF0000, 0x00FF00, 0x0000FF};
    static T From32(uint32_t c) { return c & 0xFFFFFF; }
};

int Shift(uint32_t mask) {
    int n = 0;
    // The mask must not be zero, or this loop would never end.
    while (!(mask & 1)) {
        mask >>= 1;
        ++n;
    }
    return n;
}

// d + ((weight * (s - d)) >> 8) per channel; the result keeps the format's
// unused bits clear.
template <class F>
typename F::T Blend(uint32_t d, uint32_t s, int weight) {
    uint32_t out = 0;
    for (uint32_t mask : F::kMasks) {
        const int sh = Shift(mask);
        const int dc = int((d & mask) >> sh), sc = int((s & mask) >> sh);
        // A weight of 256 yields the source exactly and 0 the destination. With 255 a rising
        // channel stops just short, as (255 * 31) >> 8 is 30, while a falling one arrives, because
        // the shift rounds a negative number down: from 31 to 0 it adds -31.
        out |= (uint32_t(dc + ((weight * (sc - dc)) >> 8)) << sh) & mask;
    }
    return typename F::T(out);
}

template <class T>
T Load(const uint8_t* p) {
    T v;
    // memcpy allows a pixel at an unaligned address and keeps clear of the aliasing rules.
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <class T>
void Store(uint8_t* p, T v) {
    std::memcpy(p, &v, sizeof v);
}

// The walk every blitter shares: op(destination value, source value, x, y)
// returns false to leave the destination pixel untouched.
template <class DT, class ST, class Op>
void Walk(void* dst, const void* src, const BlitParam* p, Op op) {
    uint8_t* drow = static_cast<uint8_t*>(dst);
    const uint8_t* srow = static_cast<const uint8_t*>(src);
    for (int y = 0; y < p->height; ++y) {
        uint8_t* d = drow;
        const uint8_t* s = srow;
        for (int x = 0; x < p->width; ++x) {
            DT v = Load<DT>(d);
            if (op(v, Load<ST>(s), x, y))
                Store<DT>(d, v);
            s += sizeof(ST);
            // The source runs straight on while the destination moves by a byte step of either
            // sign. Mirroring and turning therefore need only another start pointer and other
            // steps: -2 writes 16-bit pixels from right to left.
            d += p->dstXStep;
        }
        drow += p->dstYStep;
        srow += p->srcPitch;
    }
}

uint16_t Pal16(const BlitParam* p, unsigned i) { return static_cast<const uint16_t*>(p->palette)[i]; }
uint32_t Pal32(const BlitParam* p, unsigned i) { return static_cast<const uint32_t*>(p->palette)[i]; }
// The alpha plane has one byte per source pixel and shares the pitch of the 8-bit source. x and y
// are source coordinates, whatever the destination steps are.
uint8_t AlphaAt(const BlitParam* p, int x, int y) { return p->alpha[y * p->srcPitch + x]; }

// Palette colours, optionally keyed and blended with the opacity.
template <class F, bool Keyed, bool KeyOnIndex, bool Blended>
void BlitPalette(void* dst, void* src, BlitParam* p) {
    Walk<typename F::T, uint8_t>(dst, src, p, [p](typename F::T& d, uint8_t i, int, int) {
        // Four-byte formats read the palette as 32-bit entries and the others as 16-bit ones, so
        // p->palette has to be built for the destination format.
        const uint32_t c = sizeof(typename F::T) == 4 ? Pal32(p, i) : Pal16(p, i);
        // The key is matched against the index or the palette colour, before any blending. The
        // 16-bit blits below use the colour, the 12 and 24-bit ones the index.
        if (Keyed && (KeyOnIndex ? i : c) == p->colorKey)
            return false;
        d = Blended ? Blend<F>(d, c, p->opacity) : typename F::T(c);
        return true;
    });
}

// ARGB sources blended with their alpha, optionally times the opacity.
template <class F, bool Opacity>
void BlitArgb(void* dst, void* src, BlitParam* p) {
    Walk<typename F::T, uint32_t>(dst, src, p, [p](typename F::T& d, uint32_t c, int, int) {
        const int a = int(c >> 24);
        // With an opacity the two weights are multiplied: opacity 128 and alpha 255 give 32640 >>
        // 8 = 127. An opacity of 256 leaves the alpha as it is.
        d = Blend<F>(d, F::From32(c), Opacity ? (p->opacity * a) >> 8 : a);
        return true;
    });
}

// Same-format sources: copied or blended with the opacity, optionally keyed.
template <class F, bool Keyed, bool Blended>
void BlitSame(void* dst, void* src, BlitParam* p) {
    Walk<typename F::T, typename F::T>(dst, src, p, [p](typename F::T& d, typename F::T s, int, int) {
        if (Keyed && s == p->colorKey)
            return false;
        // if constexpr removes the blend when it is not wanted; with a plain if, Fmt8 would not
        // compile for lack of masks.
        if constexpr (Blended)
            d = Blend<F>(d, s, p->opacity);
        else
            d = s;
        return true;
    });
}

// Palette colours blended with the alpha plane, optionally brightened.
void BlitAlphaPlane(void* dst, void* src, BlitParam* p, bool brighten) {
    Walk<uint16_t, uint8_t>(dst, src, p, [p, brighten](uint16_t& d, uint8_t i, int x, int y) {
        // Blending comes first, so brightening acts on the mixed pixel and changes the background
        // even where alpha is 0.
        d = Blend<Fmt16>(d, Pal16(p, i), AlphaAt(p, x, y));
        if (brighten)
            d = Brighten565(d, p->brightness);
        return true;
    });
}

// The channel part of an alpha fill: (inverse * d) >> 8 plus the colour's
// share, each field in its own precision.
template <class F>
void FillArgb(void* dst, int width, int height, int pitch, unsigned colour, const int* colourShift) {
    const int a = int(colour >> 24), inv = 256 - a;
    const int chans[3] = {int((colour >> 16) & 0xFF), int((colour >> 8) & 0xFF), int(colour & 0xFF)};
    uint8_t* row = static_cast<uint8_t*>(dst);
    for (int y = 0; y < height; ++y, row += pitch) {
        for (int x = 0; x < width; ++x) {
            uint8_t* px = row + x * int(sizeof(typename F::T));
            const uint32_t d = Load<typename F::T>(px);
            uint32_t out = 0;
            for (int k = 0; k < 3; ++k) {
                const uint32_t mask = F::kMasks[k];
                const int sh = Shift(mask);
                // The shift takes the 16-bit product of alpha and channel down to the field's
                // width. With alpha 128, a 5-bit field of 31 and a channel of 255, the sum is 15 +
                // 15 = 30. With the shifts passed below, the two parts together never exceed the
                // field, so nothing carries into the next channel.
                const int field = ((inv * int((d & mask) >> sh)) >> 8) + ((a * chans[k]) >> colourShift[k]);
                out |= (uint32_t(field) << sh) & mask;
            }
            Store<typename F::T>(px, typename F::T(out));
        }
    }
}

// Bresenham's line with both ends drawn. Nothing is clipped, so the start and end must lie in the
// buffer; an upward line is walked with a negated pitch. For dx 4 and dy 2, err starts at 0 and
// the pixels fall on rows 0, 1, 1, 2, 2.
template <class T>
void Line(T* start, int dx, int dy, int pitch, T colour) {
    if (dy < 0) {
        dy = -dy;
        pitch = -pitch;
    }
    const int adx = dx < 0 ? -dx : dx;
    const bool xMajor = adx >= dy;
    const int major = xMajor ? adx : dy, minor = xMajor ? dy : adx;
    const int m2 = 2 * minor;
    const int xMove = dx < 0 ? -int(sizeof(T)) : int(sizeof(T));
    const int majorMove = xMajor ? xMove : pitch, minorMove = xMajor ? pitch : xMove;
    uint8_t* p = reinterpret_cast<uint8_t*>(start);
    int err = m2 - major;
    for (int i = 0; i <= major; ++i) {
        Store<T>(p, colour);
        p += majorMove;
        if (err >= 0) {
            p += minorMove;
            err = m2 + err - 2 * major;
        } else {
            err = m2 + err;
        }
    }
}

// The textured span walk: op(destination pixel, source pointer).
template <class DT, class Op>
void Span(int u, int du, int v, int dv, CVQLiveImage* image, void* row, int x, int count, int srcSize, Op op) {
    // u and v are 12.12 texture positions that advance once a pixel. They are not checked, so the
    // caller has to keep them inside the image. x counts destination pixels, not bytes.
    uint8_t* d = static_cast<uint8_t*>(row) + x * int(sizeof(DT));
    const uint8_t* pixels = image->GetPixelData();
    const int pitch = image->GetPitch();
    for (int i = 0; i < count; ++i, d += sizeof(DT)) {
        const int sx = F12ToInt(u), sy = F12ToInt(v);
        const uint8_t* s = srcSize == 1 ? pixels + sy * pitch + sx : pixels + (sy * (pitch / 4) + sx) * 4;
        DT value = Load<DT>(d);
        if (op(value, s))
            Store<DT>(d, value);
        u += du;
        v += dv;
    }
}

// Indexed sources through the image's palette, skipping its colour key.
template <class F, bool Blended>
void SpanIndexed(int u, int du, int v, int dv, CVQLiveImage* image, void* row, int x, int count, unsigned offset,
                 int opacity) {
    // The cast is unchecked, so the image must be an indexed one.
    const CVQLiveIndexedImage* indexed = static_cast<const CVQLiveIndexedImage*>(image);
    const void* palette = indexed->GetPaletteData();
    const unsigned key = image->GetColorKey();
    Span<typename F::T>(u, du, v, dv, image, row, x, count, 1, [&](typename F::T& d, const uint8_t* s) {
        // The key is compared with the index rather than the colour, and it applies whether or not
        // EnableColorKey was called.
        if (*s == key)
            return false;
        const uint32_t c = sizeof(typename F::T) == 4 ? static_cast<const uint32_t*>(palette)[offset + *s]
                                                       : static_cast<const uint16_t*>(palette)[offset + *s];
        d = Blended ? Blend<F>(d, c, opacity) : typename F::T(c);
        return true;
    });
}

void SpanArgb(int u, int du, int v, int dv, CVQLiveImage* image, void* row, int x, int count, int opacity) {
    Span<uint16_t>(u, du, v, dv, image, row, x, count, 4, [&](uint16_t& d, const uint8_t* s) {
        const uint32_t c = Load<uint32_t>(s);
        const int a = int(c >> 24);
        // A negative opacity stands for none and leaves the texel's alpha as the weight.
        d = Blend<Fmt16>(d, Fmt16::From32(c), opacity < 0 ? a : (opacity * a) >> 8);
        return true;
    });
}

}  // namespace

uint16_t Blend12(uint16_t d, uint16_t s, int weight) { return Blend<Fmt12>(d, s, weight); }
uint16_t Blend16(uint16_t d, uint16_t s, int weight) { return Blend<Fmt16>(d, s, weight); }
uint32_t Blend24(uint32_t d, uint32_t s, int weight) { return Blend<Fmt24>(d, s, weight); }

uint16_t Brighten565(uint16_t c, int k) {
    // The five-bit channels are doubled so that all three share nearly the same scale, up to 63. k
    // counts sixteenths of the way to 63, or to 0 when negative: red 10 becomes 20, k 8 adds 8 *
    // 43 / 16 = 21, and 41 halves to 20. k has to stay within -16 to 16, or a channel can spill
    // into its neighbour.
    int ch[3] = {((c >> 11) & 0x1F) << 1, (c >> 5) & 0x3F, (c & 0x1F) << 1};
    for (int& v : ch)
        v = k < 0 ? v + (k * v) / 16 : v + (k * (63 - v)) / 16;
    return uint16_t((ch[0] / 2) << 11 | ch[1] << 5 | ch[2] / 2);
}

void BlitD8S8(void* dst, void* src, BlitParam* p) { BlitSame<Fmt8, false, false>(dst, src, p); }
void BlitD8S8K(void* dst, void* src, BlitParam* p) { BlitSame<Fmt8, true, false>(dst, src, p); }
void BlitD16S8P(void* dst, void* src, BlitParam* p) { BlitPalette<Fmt16, false, false, false>(dst, src, p); }
void BlitD24S8P(void* dst, void* src, BlitParam* p) { BlitPalette<Fmt24, false, false, false>(dst, src, p); }
void BlitD12S8PO(void* dst, void* src, BlitParam* p) { BlitPalette<Fmt12, false, false, true>(dst, src, p); }
void BlitD16S8PO(void* dst, void* src, BlitParam* p) { BlitPalette<Fmt16, false, false, true>(dst, src, p); }
void BlitD24S8PO(void* dst, void* src, BlitParam* p) { BlitPalette<Fmt24, false, false, true>(dst, src, p); }

void BlitD16S8PK(void* dst, void* src, BlitParam* p) {
    // Brightness 0 would change nothing, so the plain keyed copy handles it. Both routes key on
    // the palette colour.
    if (p->brightness != 0)
        BlitD16S8PB(dst, src, p);
    else
        BlitPalette<Fmt16, true, false, false>(dst, src, p);
}

void BlitD16S8PB(void* dst, void* src, BlitParam* p) {
    Walk<uint16_t, uint8_t>(dst, src, p, [p](uint16_t& d, uint8_t i, int, int) {
        const uint16_t c = Pal16(p, i);
        // The key is tested on the palette's own colour, before brightening alters it.
        if (c == p->colorKey)
            return false;
        d = Brighten565(c, p->brightness);
        return true;
    });
}

void BlitD24S8PK(void* dst, void* src, BlitParam* p) { BlitPalette<Fmt24, true, true, false>(dst, src, p); }
void BlitD12S8PKO(void* dst, void* src, BlitParam* p) { BlitPalette<Fmt12, true, true, true>(dst, src, p); }
void BlitD16S8PKO(void* dst, void* src, BlitParam* p) { BlitPalette<Fmt16, true, false, true>(dst, src, p); }
void BlitD24S8PKO(void* dst, void* src, BlitParam* p) { BlitPalette<Fmt24, true, true, true>(dst, src, p); }

void BlitD16S8A(void* dst, void* src, BlitParam* p) { BlitAlphaPlane(dst, src, p, p->brightness != 0); }
void BlitD16S8AB(void* dst, void* src, BlitParam* p) { BlitAlphaPlane(dst, src, p, true); }
void BlitD12S32A(void* dst, void* src, BlitParam* p) { BlitArgb<Fmt12, false>(dst, src, p); }
void BlitD16S32A(void* dst, void* src, BlitParam* p) { BlitArgb<Fmt16, false>(dst, src, p); }
void BlitD24S32A(void* dst, void* src, BlitParam* p) { BlitArgb<Fmt24, false>(dst, src, p); }
void BlitD12S32AO(void* dst, void* src, BlitParam* p) { BlitArgb<Fmt12, true>(dst, src, p); }
void BlitD16S32AO(void* dst, void* src, BlitParam* p) { BlitArgb<Fmt16, true>(dst, src, p); }
void BlitD24S32AO(void* dst, void* src, BlitParam* p) { BlitArgb<Fmt24, true>(dst, src, p); }

void BlitD16S16(void* dst, void* src, BlitParam* p) { BlitD16S16In2Byte(dst, src, p); }

// Rows copied forwards, or written backwards from the first destination
// pixel (mirrored) for a negative step; the step's size is not used.
void BlitD16S16In2Byte(void* dst, void* src, BlitParam* p) {
    if (p->dstXStep == 0)
        return;
    // Mirrored rows need dst to point at their right-hand pixel: a width of 3 writes at byte
    // offsets 0, -2 and -4.
    const int dir = p->dstXStep > 0 ? 2 : -2;
    uint8_t* drow = static_cast<uint8_t*>(dst);
    const uint8_t* srow = static_cast<const uint8_t*>(src);
    for (int y = 0; y < p->height; ++y, drow += p->dstYStep, srow += p->srcPitch) {
        for (int x = 0; x < p->width; ++x)
            std::memcpy(drow + x * dir, srow + 2 * x, 2);
    }
}

// Two pixels a 32-bit word; an odd last pixel is not copied.
void BlitD16S16In4Byte(void* dst, void* src, BlitParam* p) {
    // Rows are copied as blocks, which cannot mirror, so a zero or negative step draws nothing.
    if (p->dstXStep <= 0)
        return;
    uint8_t* drow = static_cast<uint8_t*>(dst);
    const uint8_t* srow = static_cast<const uint8_t*>(src);
    for (int y = 0; y < p->height; ++y, drow += p->dstYStep, srow += p->srcPitch)
        std::memcpy(drow, srow, size_t(p->width / 2) * 4);
}

void BlitD16S16A(void* dst, void* src, BlitParam* p) {
    Walk<uint16_t, uint16_t>(dst, src, p, [](uint16_t& d, uint16_t s, int, int) {
        // The source is RGBA 4:4:4:4 with alpha in the low four bits. Its channels are widened by
        // shifting alone, so white arrives as 30, 60, 30. Dividing by 15 makes alpha 15 give
        // exactly the source.
        const int a = s & 0xF;
        const int sc[3] = {((s >> 12) & 0xF) << 1, ((s >> 8) & 0xF) << 2, ((s >> 4) & 0xF) << 1};
        const int dc[3] = {(d >> 11) & 0x1F, (d >> 5) & 0x3F, d & 0x1F};
        int out[3];
        for (int k = 0; k < 3; ++k)
            out[k] = dc[k] + (a * (sc[k] - dc[k])) / 15;
        d = uint16_t(out[0] << 11 | out[1] << 5 | out[2]);
        return true;
    });
}

void BlitD24S24(void* dst, void* src, BlitParam* p) { BlitSame<Fmt24, false, false>(dst, src, p); }
void BlitD12S12O(void* dst, void* src, BlitParam* p) { BlitSame<Fmt12, false, true>(dst, src, p); }
void BlitD16S16O(void* dst, void* src, BlitParam* p) { BlitSame<Fmt16, false, true>(dst, src, p); }
void BlitD24S24O(void* dst, void* src, BlitParam* p) { BlitSame<Fmt24, false, true>(dst, src, p); }
void BlitD16S16K(void* dst, void* src, BlitParam* p) { BlitSame<Fmt16, true, false>(dst, src, p); }
void BlitD24S24K(void* dst, void* src, BlitParam* p) { BlitSame<Fmt24, true, false>(dst, src, p); }
void BlitD12S12KO(void* dst, void* src, BlitParam* p) { BlitSame<Fmt12, true, true>(dst, src, p); }
void BlitD16S16KO(void* dst, void* src, BlitParam* p) { BlitSame<Fmt16, true, true>(dst, src, p); }
void BlitD24S24KO(void* dst, void* src, BlitParam* p) { BlitSame<Fmt24, true, true>(dst, src, p); }

void FillRect16(void* dst, int width, int height, int pitch, unsigned colour) {
    uint8_t* row = static_cast<uint8_t*>(dst);
    for (int y = 0; y < height; ++y, row += pitch) {
        for (int x = 0; x < width; ++x)
            Store<uint16_t>(row + 2 * x, uint16_t(colour));
    }
}

void FillRect24(void* dst, int width, int height, int pitch, unsigned colour) {
    uint8_t* row = static_cast<uint8_t*>(dst);
    for (int y = 0; y < height; ++y, row += pitch) {
        for (int x = 0; x < width; ++x)
            Store<uint32_t>(row + 4 * x, uint32_t(colour));
    }
}

void FillRectARGB12(void* dst, int width, int height, int pitch, unsigned colour) {
    const int shifts[3] = {12, 12, 12};
    FillArgb<Fmt12>(dst, width, height, pitch, colour, shifts);
}

void FillRectARGB16(void* dst, int width, int height, int pitch, unsigned colour) {
    // A product of two 8-bit numbers has 16 bits, so a 5-bit field needs a shift of 11 and the
    // 6-bit green one of 10.
    const int shifts[3] = {11, 10, 11};
    FillArgb<Fmt16>(dst, width, height, pitch, colour, shifts);
}

void FillRectARGB24(void* dst, int width, int height, int pitch, unsigned colour) {
    const int shifts[3] = {8, 8, 8};
    FillArgb<Fmt24>(dst, width, height, pitch, colour, shifts);
}

void DrawLine16(uint16_t* start, int dx, int dy, int pitch, unsigned colour) {
    Line<uint16_t>(start, dx, dy, pitch, uint16_t(colour));
}

void DrawLine24(uint32_t* start, int dx, int dy, int pitch, unsigned colour) {
    Line<uint32_t>(start, dx, dy, pitch, uint32_t(colour));
}

void FillHLineTD16S8PK(int u, int du, int v, int dv, CVQLiveImage* image, void* row, int x, int count,
                       unsigned offset) {
    SpanIndexed<Fmt16, false>(u, du, v, dv, image, row, x, count, offset, 256);
}

void FillHLineTD24S8PK(int u, int du, int v, int dv, CVQLiveImage* image, void* row, int x, int count,
                       unsigned offset) {
    SpanIndexed<Fmt24, false>(u, du, v, dv, image, row, x, count, offset, 256);
}

void FillHLineTD12S8PKO(int u, int du, int v, int dv, CVQLiveImage* image, void* row, int x, int count,
                        unsigned offset, int opacity) {
    SpanIndexed<Fmt12, true>(u, du, v, dv, image, row, x, count, offset, opacity);
}

void FillHLineTD16S8PKO(int u, int du, int v, int dv, CVQLiveImage* image, void* row, int x, int count,
                        unsigned offset, int opacity) {
    SpanIndexed<Fmt16, true>(u, du, v, dv, image, row, x, count, offset, opacity);
}

void FillHLineTD24S8PKO(int u, int du, int v, int dv, CVQLiveImage* image, void* row, int x, int count,
                        unsigned offset, int opacity) {
    SpanIndexed<Fmt24, true>(u, du, v, dv, image, row, x, count, offset, opacity);
}

void FillHLineTD16S32A(int u, int du, int v, int dv, CVQLiveImage* image, void* row, int x, int count) {
    SpanArgb(u, du, v, dv, image, row, x, count, -1);
}

void FillHLineTD16S32AO(int u, int du, int v, int dv, CVQLiveImage* image, void* row, int x, int count,
                        int opacity) {
    SpanArgb(u, du, v, dv, image, row, x, count, opacity);
}

// Software paths of the graphics base class.

bool CVQLiveGraphics::CSpanGenerator::Prepare(int top, int bottom, int clipTop, int clipBottom) {
    miClipTop = clipTop;
    miClipBottom = clipBottom;
    // The row range is half open: miFirst is included and miEnd is not. Only rows inside the clip
    // count towards the limit below.
    miFirst = top > clipTop ? top : clipTop;
    miEnd = bottom < clipBottom ? bottom : clipBottom;
    const int rows = miEnd - miFirst;
    // The table holds 320 rows; 319 is the most accepted.
    if (rows < 1 || rows > kRows - 1)
        return false;
    for (int i = 0; i < rows; ++i) {
        // An empty span starts inside out, so the first edge point replaces both sides, and a row
        // that no edge touches keeps right below left.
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
    // Rows run from the upper end up to, but without, the lower one, so two edges that follow each
    // other downwards do not both claim the shared row. A horizontal edge has no rows and leaves
    // below, which keeps dy above 0.
    const int y0 = upper->y > miFirst ? upper->y : miFirst;
    const int y1 = lower->y < miEnd ? lower->y : miEnd;
    if (y0 >= y1)
        return;
    const int dx = lower->x - upper->x, dy = lower->y - upper->y;
    // x of each row is the ceiling of the edge's exact position there.
    int fl, rem, step, stepRem;
    // The ceiling of n / d is floor((n - 1) / d) + 1. From x 10 with dx 3 and dy 2, the floor of
    // -1 / 2 is -1 with rem 1, so row 0 gets 10. A step of 1 and a carry then make row 1 12, the
    // ceiling of 11.5.
    CFMath::FloorDivMod(dx * (y0 - upper->y) - 1, dy, fl, rem);
    CFMath::FloorDivMod(dx, dy, step, stepRem);
    int x = upper->x + 1 + fl;
    const int u = IntToF12(upper->u), v = IntToF12(upper->v);
    for (int y = y0; y < y1; ++y) {
        SpanT& s = mSpans[y - miFirst];
        const int16_t sx = static_cast<int16_t>(x);
        // A row keeps the smallest and largest x of the edges that cross it. That suits a convex
        // shape; a notch in any other would be filled over.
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
        // stepRem gathers the fraction that step leaves out, and a full dy is worth one pixel.
        // Both remainders are below dy, so one carry is enough.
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
    // With no row inside the clip, or more than 319, neither the fill nor the outline is drawn.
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
    // The spans leave out their right end and the lowest row, so the outline completes the shape.
    // DrawLine gets the points as passed in, without the origin added.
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

void CVQLiveGraphics::DrawSpanT(int y, const SpanT* span, CVQLiveImage* image, unsigned palette, CFMath* math) {
    if (span->left >= span->right || !mpImage)
        return;
    // The guard above makes width at least 1. The steps come from the whole span, before clipping,
    // so a cut edge does not stretch the texture.
    const int width = span->right - span->left;
    // The reciprocal table covers widths up to 4096.
    auto step = [&](int range) { return width <= 4096 ? math->FastDiv(range, width) : range / width; };
    const int du = step(span->uRight - span->uLeft), dv = step(span->vRight - span->vLeft);
    int x = span->left, skip = 0;
    // Pixels cut off on the left still advance the texture: a left of -3 against a clip at 0 gives
    // skip 3, and u starts 3 * du further on.
    if (x < msClip[0]) {
        skip = msClip[0] - x;
        x = msClip[0];
    }
    const int end = span->right < msClip[2] ? span->right : msClip[2];
    if (end <= x)
        return;
    // y is a raw row of the target and is not checked here, so the caller must keep it inside the
    // clip.
    uint8_t* row = mpImage->GetPixelData() + y * mpImage->GetPitch();
    // A falling coordinate starts exactly on a border that belongs to the texel past the region,
    // and one unit less moves it inside. From 8.0 down to 0 in 8 pixels, u starts at 32767 and
    // reads texels 7 to 0.
    FillHLineT(span->uLeft - (du < 0 ? 1 : 0) + du * skip, du, span->vLeft - (dv < 0 ? 1 : 0) + dv * skip, dv, image,
               row, x, end - x, palette);
}

void CVQLiveGraphics::DrawRegion(CVQLiveImage* image, int sx, int sy, int w, int h, int transform, int x, int y,
                                 int dw, int dh, int pivotX, int pivotY, int angle, unsigned palette) {
    const int flags = TransformToFlag(transform);
    if (flags < 0)
        return;
    int x0 = x, x1 = x + dw, y0 = y, y1 = y + dh;
    // Mirroring swaps the destination edges and leaves the texture corners alone, so v[0] still
    // carries the region's top left texel wherever it lands.
    if (flags & kFlagMirrorX)
        std::swap(x0, x1);
    if (flags & kFlagMirrorY)
        std::swap(y0, y1);
    Vertex2D v[4] = {{ToRawX(x0), ToRawY(y0), sx, sy},
                     {ToRawX(x1), ToRawY(y0), sx + w, sy},
                     {ToRawX(x1), ToRawY(y1), sx + w, sy + h},
                     {ToRawX(x0), ToRawY(y1), sx, sy + h}};
    if (flags & kFlagTurn) {
        // A quarter turn clockwise (on the y-down screen) about the centre.
        const int cx = (v[0].x + v[1].x) / 2, cy = (v[0].y + v[3].y) / 2;
        for (Vertex2D& p : v) {
            // Both new values are taken from the old point before either is stored. About the
            // centre (10, 10), the point (6, 8) moves to (12, 6).
            const int nx = cx + cy - p.y, ny = cy + p.x - cx;
            p.x = nx;
            p.y = ny;
        }
    }
    const CFMath::Point2D pivot = {ToRawX(pivotX), ToRawY(pivotY)};
    // The rotation by angle comes last, so it acts on corners already mirrored and turned. The
    // pivot is in the caller's coordinates and gets the same origin as the corners.
    for (Vertex2D& p : v) {
        CFMath::Point2D turned;
        CFMath::Rotate(turned, CFMath::Point2D{p.x, p.y}, pivot, angle);
        p.x = turned.x;
        p.y = turned.y;
    }
    DrawPoly4T(v, image, palette);
}

}  // namespace vqlive
