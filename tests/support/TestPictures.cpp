/*
 * Builds PNG and BMP bytes in memory, asking a callback for each pixel's colour. MakePng hands a
 * packed pixel buffer to libpng, and MakeBmp fills an SDL surface that SDL writes through a memory
 * stream. PngHeaderOnly puts its bytes together by hand. The functions share no state and return
 * their bytes by value.
 */
#include "TestPictures.h"

#include <SDL/SDL.h>
#include <png.h>

std::vector<unsigned char> MakePng(int w, int h, bool alpha, unsigned (*colour)(int x, int y)) {
    int bpp = alpha ? 4 : 3;
    std::vector<unsigned char> pixels((size_t)w * h * bpp);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            unsigned c = colour(x, y);
            // Rows are packed without padding, which is what the row stride of 0 passed to libpng
            // means.
            unsigned char* p = &pixels[((size_t)y * w + x) * bpp];
            p[0] = c >> 16, p[1] = c >> 8, p[2] = c;
            if (alpha)
                p[3] = c >> 24;
        }
    }
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    image.width = w;
    image.height = h;
    image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    // With a null buffer libpng only stores the needed size; the second call encodes.
    png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
    std::vector<unsigned char> out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr))
        out.clear();
    out.resize(size);
    return out;
}

std::vector<unsigned char> MakeBmp(int w, int h, unsigned (*colour)(int x, int y)) {
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 24, 0xFF0000, 0xFF00, 0xFF, 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            unsigned c = colour(x, y);
            unsigned char* p = (unsigned char*)s->pixels + y * s->pitch + x * 3;
            p[0] = c, p[1] = c >> 8, p[2] = c >> 16;
        }
    }
    // A memory stream cannot grow, so this leaves room for row padding and headers; SDL_RWtell
    // then gives the length written.
    std::vector<unsigned char> out((size_t)w * h * 3 + h * 4 + 1024);
    SDL_RWops* rw = SDL_RWFromMem(out.data(), (int)out.size());
    SDL_SaveBMP_RW(s, rw, 0);
    out.resize(SDL_RWtell(rw));
    SDL_RWclose(rw);
    SDL_FreeSurface(s);
    return out;
}

std::vector<unsigned char> PngHeaderOnly(int w, int h) {
    std::vector<unsigned char> d = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13,
                                    'I', 'H', 'D', 'R'};
    // Big-endian, as PNG needs: 300 becomes 0, 0, 1, 44.
    for (int v : {w, h})
        for (int s = 24; s >= 0; s -= 8)
            d.push_back((unsigned char)(v >> s));
    d.insert(d.end(), {8, 6, 0, 0, 0, 0, 0, 0, 0});
    return d;
}
