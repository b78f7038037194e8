/*
 * Turns sprite records and picture files into OpenGL ES textures. A record goes through
 * ReadGtxTexture and is uploaded as it is stored, paletted or plain; a picture is decoded to an
 * SDL surface, optionally cut to an avatar, placed in a power-of-two square and uploaded from
 * there. NewTexture leaves its texture bound, and the uploads that follow depend on that binding.
 * An image stays null until its upload has been issued, and the destructor deletes only a texture
 * that was made, so both need a current GL context.
 */
#include "CGLImage.h"

#include <GLES/gl.h>
#include <GLES/glext.h>
#include <SDL/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "CVQLiveStream.h"
#include "PictureLoad.h"
#include "PictureScale.h"

namespace vqlive {

namespace {
// Neither filter passed in here uses mipmaps, so level 0 alone makes the texture complete.
unsigned NewTexture(GLint filter) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    return name;
}

int MaxPictureSide() {
    GLint max = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max);
    // If GL gives no answer, max is still 0 and the fixed limit applies.
    return max > 0 && max < PICTURE_MAX_SIDE ? max : PICTURE_MAX_SIDE;
}

// The 64x64 avatar of the picture as a 32-bit surface over `pixels`.
SDL_Surface* AvatarSurface(SDL_Surface* picture, int type, int*& pixels) {
    pixels = MakeAvatarPixels(picture);
    if (!pixels)
        return nullptr;
    bool blueFirst = type == PICTURE_BMP || type == PICTURE_TGA;
    // SDL wraps the array without copying it, so the pixels must outlive the surface and be freed
    // separately.
    return SDL_CreateRGBSurfaceFrom(pixels, AVATAR_SIDE, AVATAR_SIDE, 32, AVATAR_SIDE * 4,
                                    blueFirst ? 0x00FF0000 : 0x000000FF, 0x0000FF00,
                                    blueFirst ? 0x000000FF : 0x00FF0000, 0xFF000000);
}

// Uploads the picture into the bottom rows of a square texture of `side`.
int UploadPicture(SDL_Surface* picture, int side) {
    bool alpha = picture->format->BytesPerPixel == 4;
    SDL_Surface* square = SDL_CreateRGBSurface(SDL_SWSURFACE, side, side, alpha ? 32 : 24,
                                               0x000000FF, 0x0000FF00, 0x00FF0000,
                                               alpha ? 0xFF000000 : 0);
    if (!square)
        return -1;
    // With blending off, the blit copies the alpha channel as it is instead of mixing the picture
    // into the blank square.
    SDL_SetAlpha(picture, 0, 0);
    // A picture 50 high in a square of 128 starts at row 78.
    SDL_Rect at = {0, (Sint16)(side - picture->h), 0, 0};
    SDL_BlitSurface(picture, nullptr, square, &at);
    GLenum format = alpha ? GL_RGBA : GL_RGB;
    int name = (int)NewTexture(GL_LINEAR);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    SDL_LockSurface(square);
    glTexImage2D(GL_TEXTURE_2D, 0, format, side, side, 0, format, GL_UNSIGNED_BYTE, square->pixels);
    SDL_UnlockSurface(square);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    SDL_FreeSurface(square);
    return name;
}
}  // namespace

int GenTextureFromFileBuf(char* data, int length, int& width, int& height, bool crop, int type) {
    // A cropped picture ends at avatar size whatever its sides were, so only its pixel count is
    // limited.
    SDL_Surface* picture = crop ? LoadPicture(data, length, type, 0x7FFFFFFF, kPictureMaxPixels)
                                : LoadPicture(data, length, type, MaxPictureSide(), kPictureMaxPixels);
    if (!picture)
        return -1;
    int* avatar = nullptr;
    if (crop && !(picture = AvatarSurface(picture, type, avatar))) {
        delete[] avatar;
        return -1;
    }
    int side = 64;
    // A 300 by 200 picture gets a side of 512, since 64, 128 and 256 are all too small for its
    // width.
    while (picture->w > side || picture->h > side)
        side *= 2;
    int name = UploadPicture(picture, side);
    SDL_FreeSurface(picture);
    delete[] avatar;
    if (name < 0)
        return -1;
    width = side;
    height = side;
    return name;
}

CGLImage::CGLImage(CVQLiveStream& stream, bool flip) {
    LoadGtx(stream, flip);
    stream.Close();
}

void CGLImage::LoadGtx(CVQLiveStream& stream, bool flip) {
    GtxTexture t = {};
    if (!ReadGtxTexture(stream, flip, t))
        return;
    const GtxHeader& h = t.header;
    m_iType = h.format;
    m_iFlags = 0;
    m_iBpp = (uint8_t)t.bits;
    SetSize(h.width, h.height, t.pitch);
    m_uTexture = NewTexture(GL_NEAREST);
    if (h.format == GTX_PALETTE4 || h.format == GTX_PALETTE8) {
        GLenum upload = h.format == GTX_PALETTE4 ? GL_PALETTE4_RGB5_A1_OES : GL_PALETTE8_RGB5_A1_OES;
        // The block holds the palette followed by the indices, and level 0 says that it carries a
        // single mipmap level.
        glCompressedTexImage2D(GL_TEXTURE_2D, 0, upload, h.width, h.height, 0, t.size, t.data);
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, h.format, h.width, h.height, 0, h.format, h.type, t.data);
    }
    free(t.data);
    m_bNull = false;
}

CGLImage::CGLImage(char* data, int length, bool crop, int type) { LoadPicture(data, length, crop, type); }

CGLImage::CGLImage(char* data, int length) { LoadPicture(data, length, false, 0); }

void CGLImage::LoadPicture(char* data, int length, bool crop, int type) {
    int side = 0;
    // One variable takes both width and height because the texture is square; the image's size is
    // thus the padded side, not the picture's own.
    int name = GenTextureFromFileBuf(data, length, side, side, crop, type);
    if (name < 0)
        return;
    m_uTexture = (unsigned)name;
    m_bNull = false;
    SetSize(side, side, side * 4);
}

CGLImage::~CGLImage() {
    if (!m_bNull) {
        GLuint name = m_uTexture;
        glDeleteTextures(1, &name);
    }
}

CGLImage* CGLImage::CreateImage(CVQLiveStream& stream) { return new CGLImage(stream, false); }

CGLImage* CGLImage::CreateImage(const char* name) {
    CVQLiveMemoryStream stream(name);
    return CreateImage(stream);
}

}  // namespace vqlive
