// The game's textures: one record per name of the image list, addressed by
// texture number, each uploaded from a ".bbm" image:
//
//   uint8 format; int16 width; int16 height; then the pixels, row 0 first.
//
// Formats 2 (RGBA4444), 4 (RGBA5551), 8 (RGB565) and 16 (RGBA8888) are padded
// to power-of-two sides of at least 64; 32 is one alpha byte a texel; 17 is a
// paletted image (256 RGBA entries, then one index a texel) uploaded as it is.
#pragma once

#include <GLES/gl.h>

#include "OpaqueTexels.h"
#include "ResourceNames.h"

#include <vector>

class CFileStream;
class CMemoryStream;

enum imgFormat { PAL256 = 1, RGBA4444 = 2, RGBA5551 = 4, RGB565 = 8, RGBA8888 = 16, ALPHA = 32 };
const int IMG_PALETTE8_RGBA8 = 17;

typedef struct _TexInfo {
    const char* filename;
    GLuint name;  // kNoTexture while unloaded
    unsigned short width, height;
    int ShaderInfoId;
    int ref;
    unsigned int size;  // bytes of pixel data in the file
    bool wanted;        // a sprite holds it: loaded when first drawn
} TexInfo;

const GLuint kNoTexture = GLuint(-1);

// Image formats and their GL upload formats, by shader-info id.
struct CustomShaderInfo {
    int imgFmt;
    int ShaderVector;
    int Flag;  // 1 tints with the uniform colour, 2 filters linearly
    GLenum InternalFormat;
    GLenum Type;
};
extern const CustomShaderInfo gGLShaders[15];

// A ".bbm" image checked against its length; pixels point into the file.
struct BbmImage {
    int format = 0;
    int width = 0, height = 0;
    const unsigned char* pixels = nullptr;
    unsigned int size = 0;
    int shaderInfoId = 0;
};

class TextureManager {
public:
    // Images that use one GL texture between them; the most recently loaded
    // member holds it.
    struct CommonTex {
        const char* const* texfilenames;
        int texfilenamecnt;
        GLuint texname;
        TexInfo* lastuser;
    };
    static const int kMaxSide = 2048;

    static TextureManager* getInstance();
    TextureManager();
    ~TextureManager();
    TextureManager(const TextureManager&) = delete;
    TextureManager& operator=(const TextureManager&) = delete;

    bool Init();
    const TexInfo* GetTex(int texIdx) const;
    // A sprite's image, loaded when it is first drawn (Use) rather than with
    // the sprite: a screen loads the images of all its sub-screens, and most
    // are never shown. Members of a share group load at once, as the holder
    // of the group's texture is the last one loaded.
    void Want(int texIdx);
    // The texture to draw with: a wanted one is loaded first (once, whether
    // or not its file is good).
    const TexInfo* Use(int texIdx);
    static bool IsShared(const char* filename);
    void Release(int texIdx);
    // Release of each of size texture numbers.
    void Release(const int* pal, int size);
    // The first texture number of that exact file name; others are caller errors.
    int GetTexIndex(const char* filename) const;
    // Debug listing of the loaded textures and their memory.
    void PrintTexInfo() const;
    // Loads of texture -1 come here; there are none.
    void LoadImageList(char* buf, int size);
    void Delete(int texIdx);
    void Reset();
    void DeleteTextureAll();
    // Deletes every texture and drops the table Init made: the state before Init.
    void Shutdown();

    // Loader for Read<TextureManager>; the user data is the texture number.
    static void LoadFile(void* object, CFileStream* pFS);
    void GenTex(CMemoryStream* pFS, int texIdx);

    // Checks a ".bbm" file: a known format, sides of 1 to kMaxSide, enough
    // pixel data; for the paletted format power-of-two sides and exactly the
    // palette and one index a texel. False with the reason in why.
    static bool ParseImage(const unsigned char* data, unsigned int len, BbmImage* out, const char** why);
    // The image copied into a zeroed buffer of power-of-two sides (pool-aware
    // new[], POOL_DYNAMIC; the caller frees it). Uncompressed formats only.
    static char* PadImage(const BbmImage& img, int* paddedWidth, int* paddedHeight);
    static int GetNewLeng(int len);
    static int TexelSize(int format);
    static void CopyImageBuffer(int texFormat, int oldWidth, int oldHeight, const char* srcBuffer, int newWidth,
                                int newHeight, char* desBuffer);
    GLuint GetIdleTexName(unsigned int size);
    // Every texel of the region of texture texIdx (its uploaded texels,
    // wrapping round its sides) is fully opaque: read from the image's alpha
    // when it was uploaded. False for a texture not uploaded, and for images
    // without alpha, which are opaque whatever the region.
    bool IsOpaque(int texIdx, int x, int y, int w, int h) const;

private:
    static int ShaderInfoFor(int format);
    void ShareName(TexInfo& r);
    void Upload(TexInfo& r, const BbmImage& img);

    int m_texMaxNum = 0;
    TexInfo* m_texInfo = nullptr;
    CommonTex m_CommonTex[1];
    std::vector<OpaqueTexels> mOpaque;  // by texture number
};

// Loads texture texIdx (again, if it is loaded) and returns its file name.
const char* LoadTexture(int texIdx);
// Loads a texture by file name and returns its number.
int LoadTexture(const char* filename);

// Row id of gGLShaders, unchecked.
const CustomShaderInfo* GetShaderInfo(int id);
// Applies the GL state vector for drawing a texture of that shader-info id:
// the forced one, else the first row of the same format that suits the
// pending rotation, scale and tint.
void setStateVector(int id);
