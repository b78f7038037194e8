#include "PictureLoad.h"

#include <SDL/SDL.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "PictureScale.h"

namespace vqlive {

namespace {
int Be16(const unsigned char* p) { return p[0] << 8 | p[1]; }
int Le16(const unsigned char* p) { return p[0] | p[1] << 8; }
long long Be32(const unsigned char* p) { return (long long)Be16(p) << 16 | Be16(p + 2); }
long long Le32(const unsigned char* p) { return (long long)Le16(p + 2) << 16 | Le16(p); }

bool PngSize(const unsigned char* d, int n, int& w, int& h) {
    static const unsigned char kSig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (n < 24 || memcmp(d, kSig, 8) != 0 || memcmp(d + 12, "IHDR", 4) != 0)
        return false;
    long long lw = Be32(d + 16), lh = Be32(d + 20);
    if (lw > 0x7FFFFFFF || lh > 0x7FFFFFFF)
        return false;
    w = (int)lw;
    h = (int)lh;
    return true;
}

// Every chunk lies within the data and the last is IEND. The decoder reads a
// PNG through a reader that does not stop at the end of the data, so a file
// cut short had it decode made-up bytes for tens of seconds.
bool PngChunksEnd(const unsigned char* d, int n) {
    long long at = 8;
    while (at + 12 <= n) {
        const long long length = Be32(d + at);
        if (length > 0x7FFFFFFF)
            return false;
        const bool end = memcmp(d + at + 4, "IEND", 4) == 0;
        at += 12 + length;
        if (at > n)
            return false;
        if (end)
            return true;
    }
    return false;
}

bool BmpSize(const unsigned char* d, int n, int& w, int& h) {
    if (n < 30 || d[0] != 'B' || d[1] != 'M')
        return false;
    // Only the header sizes and depths of real BMP files: the decoder sizes
    // its picture from any others without a check.
    const long long header = Le32(d + 14);
    const int depth = header == 12 ? Le16(d + 24) : Le16(d + 28);
    const bool knownHeader = header == 12 || header == 40 || header == 52 || header == 56 || header == 108 ||
                             header == 124;
    const bool knownDepth = depth == 1 || depth == 4 || depth == 8 || depth == 16 || depth == 24 || depth == 32;
    if (!knownHeader || !knownDepth)
        return false;
    if (header == 12) {
        w = Le16(d + 18);
        h = Le16(d + 20);
        return true;
    }
    int lw = (int)(uint32_t)Le32(d + 18), lh = (int)(uint32_t)Le32(d + 22);
    if (lw < 0 || lh == INT32_MIN)
        return false;
    w = lw;
    h = lh < 0 ? -lh : lh;
    return true;
}

// The logical screen and the first image of a GIF; the decoder uses the image's.
bool GifSize(const unsigned char* d, int n, int& w, int& h) {
    if (n < 13 || memcmp(d, "GIF", 3) != 0)
        return false;
    w = Le16(d + 6);
    h = Le16(d + 8);
    int at = 13 + ((d[10] & 0x80) ? 3 << ((d[10] & 7) + 1) : 0);
    while (at < n && d[at] == 0x21) {  // extensions: label, then sub-blocks
        at += 2;
        while (at < n && d[at] != 0)
            at += d[at] + 1;
        ++at;
    }
    if (at + 9 > n || d[at] != 0x2C)
        return true;
    w = w > Le16(d + at + 5) ? w : Le16(d + at + 5);
    h = h > Le16(d + at + 7) ? h : Le16(d + at + 7);
    return true;
}

bool TgaSize(const unsigned char* d, int n, int& w, int& h) {
    if (n < 18)
        return false;
    w = Le16(d + 12);
    h = Le16(d + 14);
    return true;
}

bool JpegSize(const unsigned char* d, int n, int& w, int& h) {
    if (n < 4 || d[0] != 0xFF || d[1] != 0xD8)
        return false;
    int at = 2;
    while (at + 4 <= n) {
        if (d[at] != 0xFF)
            return false;
        int marker = d[at + 1];
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2;
            continue;
        }
        bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
                     marker != 0xCC;
        if (frame) {
            if (at + 9 > n)
                return false;
            h = Be16(d + at + 5);
            w = Be16(d + at + 7);
            return true;
        }
        at += 2 + Be16(d + at + 2);
    }
    return false;
}

// SDL_image's decoders, loaded with the first picture decoded rather than
// with the program: the library and the image libraries it brings were a
// part of the start before the first frame, which decodes none. A decoder
// it lacks, or the library missing, leaves that type undecoded.
typedef SDL_Surface* (*DecodeFunction)(SDL_RWops*);

struct Decoders {
    DecodeFunction byType[PICTURE_TGA + 1] = {};  // PNG at 0, the others at their type

    Decoders() {
        static const char* const kNames[] = {"IMG_LoadPNG_RW", "IMG_LoadBMP_RW", "IMG_LoadJPG_RW", "IMG_LoadGIF_RW",
                                             "IMG_LoadTGA_RW"};
        static_assert(sizeof(kNames) / sizeof(kNames[0]) == PICTURE_TGA + 1, "a name for each type");
        void* library = dlopen("libSDL_image-1.2.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            printf("[CGLImage] No picture decoders: %s\n", dlerror());
            return;
        }
        for (int i = 0; i <= PICTURE_TGA; i++)
            byType[i] = reinterpret_cast<DecodeFunction>(dlsym(library, kNames[i]));
    }
};

DecodeFunction DecoderOf(int type) {
    static const Decoders sDecoders;  // loaded once, whichever thread asks first
    return sDecoders.byType[type >= PICTURE_BMP && type <= PICTURE_TGA ? type : 0];
}

SDL_Surface* Decode(const void* data, int length, int type) {
    DecodeFunction decode = DecoderOf(type);
    if (!decode)
        return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(data, length);
    if (!rw)
        return nullptr;
    SDL_Surface* s = decode(rw);
    SDL_RWclose(rw);
    return s;
}

bool WithinLimits(int w, int h, int maxSide, long long maxPixels) {
    if (w < 1 || h < 1) {
        printf("[CGLImage] Picture of %d x %d refused: empty\n", w, h);
        return false;
    }
    if (w > maxSide || h > maxSide || (long long)w * h > maxPixels) {
        printf("[CGLImage] Picture of %d x %d refused: too large\n", w, h);
        return false;
    }
    return true;
}
}  // namespace

bool ReadPictureSize(const unsigned char* data, int length, int type, int& width, int& height) {
    if (!data || length <= 0)
        return false;
    switch (type) {
    case PICTURE_BMP: return BmpSize(data, length, width, height);
    case PICTURE_JPEG: return JpegSize(data, length, width, height);
    case PICTURE_GIF: return GifSize(data, length, width, height);
    case PICTURE_TGA: return TgaSize(data, length, width, height);
    default: return PngSize(data, length, width, height);
    }
}

SDL_Surface* LoadPicture(const void* data, int length, int type, int maxSide, long long maxPixels) {
    int w = 0, h = 0;
    if (!ReadPictureSize((const unsigned char*)data, length, type, w, h) ||
        !WithinLimits(w, h, maxSide, maxPixels))
        return nullptr;
    // The GIF loader gives only palettised surfaces, which are never used,
    // and it reads a damaged file forever or past its pictures: a GIF ends
    // here, with the result decoding it would have had.
    if (type == PICTURE_GIF) {
        printf("[CGLImage] GIF picture refused: only 3 or 4 bytes a pixel are used\n");
        return nullptr;
    }
    const bool png = type != PICTURE_BMP && type != PICTURE_JPEG && type != PICTURE_TGA;
    if (png && !PngChunksEnd((const unsigned char*)data, length)) {
        printf("[CGLImage] PNG picture refused: cut short\n");
        return nullptr;
    }
    SDL_Surface* s = Decode(data, length, type);
    if (!s)
        return nullptr;
    int bpp = s->format->BytesPerPixel;
    if ((bpp != 3 && bpp != 4) || !WithinLimits(s->w, s->h, maxSide, maxPixels)) {
        SDL_FreeSurface(s);
        return nullptr;
    }
    return s;
}

int* MakeAvatarPixels(SDL_Surface* picture) {
    int bpp = picture->format->BytesPerPixel;
    int side = 0;
    SDL_LockSurface(picture);
    unsigned char* square = cutRectCanvas(picture->pixels, bpp, picture->w, picture->h,
                                          picture->pitch, &side, &side);
    SDL_UnlockSurface(picture);
    SDL_FreeSurface(picture);
    if (!square)
        return nullptr;
    int* scaled = bpp == 3 ? resizeBilinear24(square, side, side, AVATAR_SIDE, AVATAR_SIDE)
                           : resizeBilinear32((int*)square, side, side, AVATAR_SIDE, AVATAR_SIDE);
    delete[] square;
    return scaled;
}

}  // namespace vqlive
