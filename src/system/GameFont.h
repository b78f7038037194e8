// A texture-based font: one texture holds the glyphs, strings are converted
// to UTF-16 once and kept in a small cache. The game draws its text with the
// sprite fonts instead and never creates one; its drawing calls draw nothing.
#pragma once

#include "Graphics.h"

#include <GLES/gl.h>

#include <cstddef>
#include <cstdint>

class CFileStream;

class IFont {
public:
    virtual void setColor(int color) = 0;
    virtual void rotate(float angle) = 0;
    virtual void scale(float sx, float sy) = 0;
    virtual void lean(float l) = 0;
    virtual void resetTransform() = 0;
    virtual void DrawStringDirect(const char* str, int x, int y, int anchor, int nChars) = 0;
    virtual void DrawPage(const char* str, int x, int y, int width, int color, int anchor) = 0;
    virtual void GetPageLine(const char* str, int width, int* pLine) = 0;
    virtual int GetStringWidth(const char* str, int nChars) = 0;
    virtual ~IFont() {}
};

// The font texture file: a format byte, width and height (16-bit little
// endian), then width x height RGBA 4444 texels.
struct FontTexture {
    int format = 0;
    int width = 0;
    int height = 0;
    const uint8_t* pixels = nullptr;
};

class GameFont : public IFont {
public:
    static const int kColorSlots = 10;
    static const int kCachedStrings = 40;

    // Reads the character table and the texture through the resource loader.
    GameFont(const char* charTableFile, const char* textureFile);
    ~GameFont() override;
    GameFont(const GameFont&) = delete;
    GameFont& operator=(const GameFont&) = delete;

    // Loader callback: with user data (the texture's name) the file is the
    // texture, else the character table.
    static void LoadFile(void* object, CFileStream* stream);
    // False when the bytes are not a whole texture file.
    static bool ParseTexture(const uint8_t* data, size_t size, FontTexture* out);

    void setColor(int color) override { m_color = color; }
    // The angle is kept times 65536.
    void rotate(float angle) override { m_rotate = GLfixed(angle * 65536); }
    void scale(float sx, float sy) override;
    void lean(float l) override { m_lean = GLfixed(l * 65536); }
    void resetTransform() override;
    void DrawStringDirect(const char*, int, int, int, int) override {}
    void DrawPage(const char*, int, int, int, int, int) override {}
    void GetPageLine(const char*, int, int* pLine) override { *pLine = 0; }
    int GetStringWidth(const char*, int) override { return 0; }

    // The text as zero-terminated UTF-16, from the cache of the last 40
    // texts when it is there; the buffer stays valid until the cache drops it.
    const uint16_t* convertUTF8toUTF16(const char* text);
    // Draws a prepared glyph geometry at (x, y) with the font texture, the
    // tint, the scale, the lean (except in Japanese and Korean) and the rotation.
    void flushFontGeom(const tKSLGeometry_Float* geom, int x, int y);
    static void PrintGeomInfo(const tKSLGeometry_Float* geom);

    GLuint GetTexture() const { return mTexture; }
    int GetColor() const { return m_color; }
    GLfixed GetRotate() const { return m_rotate; }
    GLfixed GetScaleX() const { return m_scaleX; }
    GLfixed GetScaleY() const { return m_scaleY; }
    GLfixed GetLean() const { return m_lean; }

    int miPageColor[kColorSlots];
    int miPageColorIndex[kColorSlots];
    int miLineColor[kColorSlots];
    int miLineColorIndex[kColorSlots];

private:
    void UploadTexture(const FontTexture& tex);

    int m_color = -1;
    GLfixed m_rotate = 0;
    GLfixed m_scaleX = 0x10000;
    GLfixed m_scaleY = 0x10000;
    GLfixed m_lean = 0;
    GLuint mTexture = 0;
    uint8_t* mCharTable = nullptr;  // kept, not consulted
    size_t mCharTableLength = 0;
    struct Cached {
        char* source = nullptr;
        int key = 0;
        uint16_t* text = nullptr;
    };
    Cached mCache[kCachedStrings];
    int mCacheNext = 0;
};

// A buffer of `bytes` filed under key in hashTable (replacing and freeing
// any buffer filed there before), and the buffer filed under key.
void* stringPool_Alloc(int key, size_t bytes);
void* stringPool_Get(int key);
