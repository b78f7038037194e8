// Decoding pictures held in memory (avatars, icons, photos) with limits read
// from their headers before anything is decoded.
#pragma once

struct SDL_Surface;

namespace vqlive {

enum {
    PICTURE_BMP = 1,
    PICTURE_JPEG = 2,
    PICTURE_GIF = 3,
    PICTURE_TGA = 4,
    // A picture shown as it is: at most this many pixels a side.
    PICTURE_MAX_SIDE = 1024,
};
// A photo cut down to an avatar: at most this many pixels; no camera makes more.
const long long kPictureMaxPixels = 100000000LL;

// The size its header declares for a picture of the given type; false when
// the header cannot be read.
bool ReadPictureSize(const unsigned char* data, int length, int type, int& width, int& height);

// The decoded picture of 3 or 4 bytes per pixel, or null (with a message
// when it is refused for its size): a side over maxSide, or more than
// maxPixels pixels.
SDL_Surface* LoadPicture(const void* data, int length, int type, int maxSide, long long maxPixels);

// The centre square of the picture scaled to 64x64 32-bit pixels in the
// picture's byte order (new[]), or null; the surface is freed in any case.
int* MakeAvatarPixels(SDL_Surface* picture);

}  // namespace vqlive
