// Avatar pictures: the centre square of a picture, bilinear scaling and the
// 64x64 RGBA PNG sent to the web service. Buffers handed out belong to the
// caller, who releases them with delete[].
#pragma once

#include <cstddef>

struct png_struct_def;

namespace vqlive {

enum { AVATAR_SIDE = 64 };

// The centre square, rows packed; null when out of memory.
unsigned char* cutRectCanvas(void* pixels, int bytesPerPixel, int width, int height, int pitch,
                             int* outWidth, int* outHeight);
// newWidth x newHeight 32-bit pixels keeping the source's byte order; a
// 3-byte source gains 0xFF in byte 3. Null when out of memory.
int* resizeBilinear24(unsigned char* pixels, int width, int height, int newWidth, int newHeight);
int* resizeBilinear32(int* pixels, int width, int height, int newWidth, int newHeight);

// The picture (type 1 BMP, 2 JPEG, 3 GIF, 4 TGA, else PNG) as a 64x64 RGBA
// PNG of its centre square: 1 with png and pngLength set, or 0.
int createSmallPNG(void* data, int length, int type, void*& png, int* pngLength);

// The PNG being written: libpng's I/O pointer while createSmallPNG runs.
struct PngOutput {
    unsigned char* data;
    int length;
    int capacity;
};
void my_png_write_data(png_struct_def* png, unsigned char* bytes, size_t count);
void my_png_flush(png_struct_def* png);
// Appends count bytes, doubling the capacity from 64; false when out of memory.
bool AppendPngBytes(PngOutput& out, const unsigned char* bytes, size_t count);

}  // namespace vqlive
