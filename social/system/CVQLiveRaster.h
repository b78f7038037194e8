// Software drawing of the social layer into memory images: line clipping,
// blitters between pixel formats, fills, lines and textured spans.
//
// Pixel formats by the digits in the names: 8 one byte (palette index or
// raw value); 12 a 16-bit word 0x0RGB; 16 a 16-bit RGB 5:6:5 word; 24 a
// 32-bit word 0x00RRGGBB; 32 (sources only) ARGB 8:8:8:8; the source of
// BlitD16S16A is 16-bit RGBA 4:4:4:4. The routines trust their arguments:
// pointers, sizes and steps must stay inside both images.
#pragma once

#include <cstdint>

namespace vqlive {

class CVQLiveImage;

// One blit.
struct BlitParam {
    uint16_t width;
    uint16_t height;
    uint16_t opacity;     // blend weight out of 256 (O routines)
    int16_t srcPitch;     // bytes from one source row to the next
    int16_t dstXStep;     // bytes from one destination pixel to the next
    int16_t dstYStep;     // bytes from one destination row start to the next
    const void* palette;  // 16-bit entries for 12 and 16 destinations, 32-bit for 24
    const uint8_t* alpha;  // per-pixel alpha of the S8A routines, laid out like the source
    uint32_t colorKey;     // skipped value of the K routines
    int32_t brightness;    // -16 black .. 16 white (B routines); 0 unchanged
};

// 12.12 fixed point: to it, and back to the integer part (the floor).
inline int IntToF12(int v) { return static_cast<int>(static_cast<unsigned>(v) << 12); }
inline int F12ToInt(int v) { return v >> 12; }

// Cohen-Sutherland clip of line (x1, y1, x2, y2) against rect (left, top,
// width, height), in place; false when nothing is left (line untouched).
bool ClipLine(int* rect, int* line);

void BlitD8S8(void* dst, void* src, BlitParam* p);
void BlitD8S8K(void* dst, void* src, BlitParam* p);
void BlitD16S8P(void* dst, void* src, BlitParam* p);
void BlitD24S8P(void* dst, void* src, BlitParam* p);
void BlitD12S8PO(void* dst, void* src, BlitParam* p);
void BlitD16S8PO(void* dst, void* src, BlitParam* p);
void BlitD24S8PO(void* dst, void* src, BlitParam* p);
void BlitD16S8PK(void* dst, void* src, BlitParam* p);
void BlitD16S8PB(void* dst, void* src, BlitParam* p);
void BlitD24S8PK(void* dst, void* src, BlitParam* p);
void BlitD12S8PKO(void* dst, void* src, BlitParam* p);
void BlitD16S8PKO(void* dst, void* src, BlitParam* p);
void BlitD24S8PKO(void* dst, void* src, BlitParam* p);
void BlitD16S8A(void* dst, void* src, BlitParam* p);
void BlitD16S8AB(void* dst, void* src, BlitParam* p);
void BlitD12S32A(void* dst, void* src, BlitParam* p);
void BlitD16S32A(void* dst, void* src, BlitParam* p);
void BlitD24S32A(void* dst, void* src, BlitParam* p);
void BlitD12S32AO(void* dst, void* src, BlitParam* p);
void BlitD16S32AO(void* dst, void* src, BlitParam* p);
void BlitD24S32AO(void* dst, void* src, BlitParam* p);
void BlitD16S16(void* dst, void* src, BlitParam* p);
void BlitD16S16In2Byte(void* dst, void* src, BlitParam* p);
void BlitD16S16In4Byte(void* dst, void* src, BlitParam* p);
void BlitD16S16A(void* dst, void* src, BlitParam* p);
void BlitD24S24(void* dst, void* src, BlitParam* p);
void BlitD12S12O(void* dst, void* src, BlitParam* p);
void BlitD16S16O(void* dst, void* src, BlitParam* p);
void BlitD24S24O(void* dst, void* src, BlitParam* p);
void BlitD16S16K(void* dst, void* src, BlitParam* p);
void BlitD24S24K(void* dst, void* src, BlitParam* p);
void BlitD12S12KO(void* dst, void* src, BlitParam* p);
void BlitD16S16KO(void* dst, void* src, BlitParam* p);
void BlitD24S24KO(void* dst, void* src, BlitParam* p);

// Rectangle fills; pitch in bytes. The ARGB forms blend the colour by its alpha.
void FillRect16(void* dst, int width, int height, int pitch, unsigned colour);
void FillRect24(void* dst, int width, int height, int pitch, unsigned colour);
void FillRectARGB12(void* dst, int width, int height, int pitch, unsigned colour);
void FillRectARGB16(void* dst, int width, int height, int pitch, unsigned colour);
void FillRectARGB24(void* dst, int width, int height, int pitch, unsigned colour);

// Bresenham lines of max(|dx|, |dy|) + 1 pixels from start; pitch in bytes.
void DrawLine16(uint16_t* start, int dx, int dy, int pitch, unsigned colour);
void DrawLine24(uint32_t* start, int dx, int dy, int pitch, unsigned colour);

// One textured span of count pixels from pixel x of row: source pixel
// (u >> 12, v >> 12) of the image, u and v stepping by du and dv (12.12).
void FillHLineTD16S8PK(int u, int du, int v, int dv, CVQLiveImage* image, void* row, int x, int count,
                       unsigned paletteOffset);
void FillHLineTD24S8PK(int u, int du, int v, int dv, CVQLiveImage* image, void* row, int x, int count,
                       unsigned paletteOffset);
void FillHLineTD12S8PKO(int u, int du, int v, int dv, CVQLiveImage* image, void* row, int x, int count,
                        unsigned paletteOffset, int opacity);
void FillHLineTD16S8PKO(int u, int du, int v, int dv, CVQLiveImage* image, void* row, int x, int count,
                        unsigned paletteOffset, int opacity);
void FillHLineTD24S8PKO(int u, int du, int v, int dv, CVQLiveImage* image, void* row, int x, int count,
                        unsigned paletteOffset, int opacity);
void FillHLineTD16S32A(int u, int du, int v, int dv, CVQLiveImage* image, void* row, int x, int count);
void FillHLineTD16S32AO(int u, int du, int v, int dv, CVQLiveImage* image, void* row, int x, int count,
                        int opacity);

// Channel blend of one pixel in a destination format: each channel
// d + ((weight * (s - d)) >> 8). Exposed for the tests.
uint16_t Blend12(uint16_t d, uint16_t s, int weight);
uint16_t Blend16(uint16_t d, uint16_t s, int weight);
uint32_t Blend24(uint32_t d, uint32_t s, int weight);
// Brightness -16 (black) .. 16 (white) of a 5:6:5 colour.
uint16_t Brighten565(uint16_t c, int brightness);

}  // namespace vqlive
