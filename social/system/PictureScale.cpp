/*
 * Turns a picture held in memory into a 64x64 RGBA PNG. createSmallPNG drives the work:
 * LoadPicture decodes, MakeAvatarPixels calls back into cutRectCanvas and a resizeBilinear
 * function here, and WritePng has libpng push its output through my_png_write_data into a growing
 * PngOutput. Each step hands on a new[] buffer that the next owner must release, and reports
 * failure by null, false or 0.
 */
#include "PictureScale.h"

#include <SDL/SDL.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <new>

#include "PictureLoad.h"

namespace vqlive {

unsigned char* cutRectCanvas(void* pixels, int bytesPerPixel, int width, int height, int pitch,
                             int* outWidth, int* outHeight) {
    int side = width < height ? width : height;
    size_t row = (size_t)side * bytesPerPixel;
    unsigned char* out = new (std::nothrow) unsigned char[row * side + 1];
    if (!out)
        return nullptr;
    // The margin is halved with rounding down: a 100x60 picture has side 60 and skips 20 columns,
    // while 101x60 also skips 20 and leaves the odd column on the right.
    const unsigned char* src = (const unsigned char*)pixels + (size_t)((height - side) / 2) * pitch +
                               (size_t)((width - side) / 2) * bytesPerPixel;
    // The source advances by pitch because decoded rows may carry padding. The copy drops it, as
    // Resize takes a row to be exactly width * bytes.
    for (int y = 0; y < side; ++y, src += pitch)
        memcpy(out + y * row, src, row);
    *outWidth = side;
    *outHeight = side;
    return out;
}

namespace {
// Bilinear scaling of pixels of `bytes` bytes (3 or 4), channel by channel.
int* Resize(const unsigned char* pixels, int bytes, int width, int height, int newWidth,
            int newHeight) {
    if (width < 1 || height < 1 || newWidth < 1 || newHeight < 1)
        return nullptr;
    int* out = new (std::nothrow) int[(size_t)newWidth * newHeight + 1];
    if (!out)
        return nullptr;
    // Dividing by newWidth, not newWidth - 1, keeps the last sample short of the last column: from
    // 128 to 64 the step is 127/64, so k = 63 lands at about 125.02 and blends columns 125 and
    // 126.
    float sx = (float)(width - 1) / (float)newWidth;
    float sy = (float)(height - 1) / (float)newHeight;
    size_t rowBytes = (size_t)width * bytes;
    for (int j = 0; j < newHeight; ++j) {
        float gy = j * sy;
        int y = (int)gy;
        float fy = gy - y;
        int y1 = y + 1 < height ? y + 1 : y;  // a missing neighbour has weight 0
        for (int k = 0; k < newWidth; ++k) {
            float gx = k * sx;
            int x = (int)gx;
            float fx = gx - x;
            int x1 = x + 1 < width ? x + 1 : x;
            const unsigned char* p00 = pixels + y * rowBytes + (size_t)x * bytes;
            const unsigned char* p10 = pixels + y * rowBytes + (size_t)x1 * bytes;
            const unsigned char* p01 = pixels + y1 * rowBytes + (size_t)x * bytes;
            const unsigned char* p11 = pixels + y1 * rowBytes + (size_t)x1 * bytes;
            // A 3-byte source never reaches byte 3 in the loop below, so its opaque alpha is put
            // in first; a 4-byte source adds its own.
            unsigned value = bytes == 3 ? 0xFF000000u : 0;
            for (int c = 0; c < bytes; ++c) {
                // The four weights sum to 1, so v stays within 0 to 255 and one channel cannot
                // carry into the next. The fraction is cut off: 100 and 201 at fx 0.5, fy 0 give
                // 150.
                float v = p00[c] * (1 - fx) * (1 - fy) + p10[c] * fx * (1 - fy) +
                          p01[c] * fy * (1 - fx) + p11[c] * (fx * fy);
                value += (unsigned)(int)v << (8 * c);
            }
            out[(size_t)j * newWidth + k] = (int)value;
        }
    }
    return out;
}
}  // namespace

int* resizeBilinear24(unsigned char* pixels, int width, int height, int newWidth, int newHeight) {
    return Resize(pixels, 3, width, height, newWidth, newHeight);
}

int* resizeBilinear32(int* pixels, int width, int height, int newWidth, int newHeight) {
    return Resize((const unsigned char*)pixels, 4, width, height, newWidth, newHeight);
}

bool AppendPngBytes(PngOutput& out, const unsigned char* bytes, size_t count) {
    size_t need = (size_t)out.length + count;
    if (need > (size_t)out.capacity) {
        size_t capacity = out.capacity ? out.capacity : 64;
        // With 60 bytes held and 100 more to come, need is 160 and a capacity of 64 grows to 256.
        while (capacity < need)
            capacity *= 2;
        // PngOutput keeps its sizes as int, so a larger block could not be recorded.
        if (capacity > 0x7FFFFFFF)
            return false;
        // The old block is released only after the copy, so a failure here leaves out as it was,
        // still to be freed by its owner.
        unsigned char* grown = new (std::nothrow) unsigned char[capacity];
        if (!grown)
            return false;
        if (out.length)
            memcpy(grown, out.data, out.length);
        delete[] out.data;
        out.data = grown;
        out.capacity = (int)capacity;
    }
    memcpy(out.data + out.length, bytes, count);
    out.length += (int)count;
    return true;
}

void my_png_write_data(png_struct_def* png, unsigned char* bytes, size_t count) {
    printf("write data image");
    // png_error does not return: it jumps to the setjmp point in WritePng.
    if (!AppendPngBytes(*(PngOutput*)png_get_io_ptr(png), bytes, count))
        png_error(png, "out of memory");
}

// The bytes are already in memory. The function must still exist, because given a null flush
// libpng falls back to one that expects a FILE.
void my_png_flush(png_struct_def*) {}

namespace {
// Encodes 64x64 RGBA pixels into out; false when libpng fails.
bool WritePng(unsigned char* rgba, PngOutput& out) {
    // The installed library's own version text: libpng refuses a write
    // structure asked for under another minor version (an older "1.4.0").
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    png_bytep rows[AVATAR_SIDE];
    for (int i = 0; i < AVATAR_SIDE; ++i)
        rows[i] = rgba + AVATAR_SIDE * 4 * i;
    png_set_write_fn(png, &out, my_png_write_data, my_png_flush);
    // Errors raised by the libpng calls below come back here, so this must stand before them. What
    // out has collected by then is left for the caller to free.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_IHDR(png, info, AVATAR_SIDE, AVATAR_SIDE, 8, PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    printf("Write header");
    png_write_info(png, info);
    printf("Write image");
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}
}  // namespace

int createSmallPNG(void* data, int length, int type, void*& png, int* pngLength) {
    // The side limit is in effect off, since the result is scaled down anyway; the pixel total is
    // what bounds the decoding.
    SDL_Surface* picture = LoadPicture(data, length, type, 0x7FFFFFFF, kPictureMaxPixels);
    if (!picture)
        return 0;
    // This frees the picture even when it fails, so there is nothing to release on the early
    // return.
    int* pixels = MakeAvatarPixels(picture);
    if (!pixels)
        return 0;
    unsigned char* bytes = (unsigned char*)pixels;
    if (type == PICTURE_BMP || type == PICTURE_TGA) {  // decoded blue first
        for (int i = 0; i < AVATAR_SIDE * AVATAR_SIDE * 4; i += 4) {
            unsigned char t = bytes[i];
            bytes[i] = bytes[i + 2];
            bytes[i + 2] = t;
        }
    }
    PngOutput out = {nullptr, 0, 0};
    bool written = WritePng(bytes, out);
    delete[] pixels;
    if (!written) {
        // A write that failed midway may already have filled part of the buffer.
        delete[] out.data;
        return 0;
    }
    // The buffer passes to the caller here; on the earlier returns png and pngLength are left
    // untouched.
    png = out.data;
    *pngLength = out.length;
    return 1;
}

}  // namespace vqlive
