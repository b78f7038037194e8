/*
 * Loads a font's character table and its 16-bit texture, converts UTF-8 text to UTF-16 and draws
 * prepared glyph geometry with the font's colour and transform. The constructor reads both files,
 * and LoadFile stores the one and uploads the other, so a GL context must be current by then.
 * Converted strings live in a hash table shared by all fonts, while each font remembers its recent
 * conversions to avoid repeating them.
 */
#include "GameFont.h"

#include "CResFile.h"
#include "CStream.h"
#include "HashTable.h"
#include "Languages.h"
#include "Utf8Text.h"
#include "fontManager.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const int kPoolCapacity = 64;
const size_t kTextureHeader = 5;

// Key of a text: its length and a few of its bytes.
int StringKey(const char* text, size_t len) {
    const unsigned char* b = reinterpret_cast<const unsigned char*>(text);
    // An empty text has no first or last byte to read.
    if (len == 0)
        return 0;
    // Different texts can share a key: "abcde" and "axcye" agree in length and in first, middle
    // and last byte. A match must therefore be confirmed against the text itself.
    return int((len << 20) ^ (size_t(b[0]) << 12) ^ (size_t(b[len / 2]) << 6) ^ b[len - 1]);
}

}  // namespace

void* stringPool_Alloc(int key, size_t bytes) {
    void* buffer = calloc(1, bytes);
    // The pool owns its buffers, and what the put hands back is freed here, so a pointer obtained
    // earlier for the same key may no longer be valid.
    free(hashTable_put(key, buffer));
    return buffer;
}

void* stringPool_Get(int key) { return hashTable_find(key); }

GameFont::GameFont(const char* charTableFile, const char* textureFile) {
    for (int i = 0; i < kColorSlots; ++i)
        miPageColor[i] = miPageColorIndex[i] = miLineColor[i] = miLineColorIndex[i] = -1;
    // The first font sets up the table; later ones find a capacity and share it.
    if (hashTable.capacity == 0)
        hashTable_init(kPoolCapacity, nullptr, nullptr);
    Read<GameFont>(charTableFile, this, nullptr, -1);
    // The name passed as user data is what lets LoadFile tell the texture from the character
    // table, which is read with null.
    Read<GameFont>(textureFile, this, const_cast<char*>(textureFile), -1);
}

GameFont::~GameFont() {
    if (mTexture)
        glDeleteTextures(1, &mTexture);
    free(mCharTable);
    // Just the copies of the source texts belong to the font; the converted buffers stay with the
    // pool.
    for (Cached& c : mCache)
        free(c.source);
}

bool GameFont::ParseTexture(const uint8_t* data, size_t size, FontTexture* out) {
    if (!data || size < kTextureHeader)
        return false;
    out->format = data[0];
    // Sizes are 16-bit with the low byte first, so the bytes 0 and 1 give 256.
    out->width = data[1] | (data[2] << 8);
    out->height = data[3] | (data[4] << 8);
    // Points into data, which must stay alive until the upload is done.
    out->pixels = data + kTextureHeader;
    const size_t texels = size_t(out->width) * size_t(out->height);
    // Each texel takes 2 bytes: a 256 by 256 texture needs at least 131072 bytes after the header.
    // Extra bytes are accepted, an empty image is not.
    return texels > 0 && size - kTextureHeader >= texels * 2;
}

void GameFont::LoadFile(void* object, CFileStream* stream) {
    GameFont* font = static_cast<GameFont*>(object);
    const uint8_t* data = reinterpret_cast<const uint8_t*>(stream->getData());
    if (stream->mpUseData) {
        FontTexture tex;
        if (ParseTexture(data, stream->getLength(), &tex))
            font->UploadTexture(tex);
        else
            printf("\nFont texture %s is not a texture file\n", stream->mFilename);
        return;
    }
    free(font->mCharTable);
    font->mCharTableLength = stream->getLength();
    // Asks for at least one byte, since malloc(0) may return null.
    font->mCharTable = static_cast<uint8_t*>(malloc(font->mCharTableLength ? font->mCharTableLength : 1));
    if (font->mCharTableLength)
        memcpy(font->mCharTable, data, font->mCharTableLength);
}

void GameFont::UploadTexture(const FontTexture& tex) {
    if (!mTexture)
        glGenTextures(1, &mTexture);
    glBindTexture(GL_TEXTURE_2D, mTexture);
    // There is just one level, and the default min filter expects mipmaps, without which the
    // texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Rows are packed 2-byte texels. A width of 5 gives 10 bytes a row, which the default
    // alignment of 4 would read as 12. The default is put back after the upload.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 2);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, tex.width, tex.height, 0, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4,
                 tex.pixels);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

void GameFont::scale(float sx, float sy) {
    // 16.16 fixed point: 1.5 becomes 98304.
    m_scaleX = GLfixed(sx * 65536);
    m_scaleY = GLfixed(sy * 65536);
}

void GameFont::resetTransform() {
    m_lean = 0;
    m_scaleX = m_scaleY = 0x10000;
    m_rotate = 0;
}

// The result belongs to the pool, so the caller must not free it and should not keep it across
// later conversions.
const uint16_t* GameFont::convertUTF8toUTF16(const char* text) {
    const size_t len = strlen(text);
    const int key = StringKey(text, len);
    for (const Cached& c : mCache)
        // The pool may have dropped or refiled the buffer since.
        if (c.source && c.key == key && strcmp(c.source, text) == 0 && stringPool_Get(key) == c.text)
            return c.text;
    // Enough for one unit per input byte plus the terminator, as each pass of the loop writes one
    // unit.
    uint16_t* out = static_cast<uint16_t*>(stringPool_Alloc(key, (len + 1) * 2));
    size_t n = 0;
    for (size_t i = 0; i < len;) {
        int bytes = 1;
        const int code = UTF8_Decode(text + i, bytes);
        // A negative code becomes U+FFFD, the replacement character.
        out[n++] = uint16_t(code < 0 ? 0xFFFD : code);
        i += size_t(bytes);
    }
    out[n] = 0;
    // Slots are reused in turn, so the oldest entry gives way.
    Cached& slot = mCache[mCacheNext];
    mCacheNext = (mCacheNext + 1) % kCachedStrings;
    free(slot.source);
    slot.source = strdup(text);
    slot.key = key;
    slot.text = out;
    return out;
}

void GameFont::flushFontGeom(const tKSLGeometry_Float* geom, int x, int y) {
    // The colour is packed as ARGB, and shifting a byte by 8 brings it to 16.16: alpha 0x80
    // becomes 0x8000, or 0.5.
    const GLfixed a = GLfixed(((unsigned(m_color) >> 24) & 0xFF) << 8);
    const GLfixed r = GLfixed(((m_color >> 16) & 0xFF) << 8);
    const GLfixed g = GLfixed(((m_color >> 8) & 0xFF) << 8);
    const GLfixed b = GLfixed((m_color & 0xFF) << 8);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, mTexture);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4x(r, g, b, a);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // GL applies the last matrix first, so vertices are rotated, leaned, scaled and then moved to
    // x, y.
    glTranslatef(GLfloat(x), GLfloat(y), 0);
    glScalef(m_scaleX / 65536.0f, m_scaleY / 65536.0f, 1);
    if (m_lean && g_LanguageInternalId != LANG_JP && g_LanguageInternalId != LANG_KR) {
        // Stored by columns, so the lean adds a share of y to x. Japanese and Korean text is drawn
        // upright.
        const GLfloat shear[16] = {1, 0, 0, 0, m_lean / 65536.0f, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        glMultMatrixf(shear);
    }
    if (m_rotate)
        glRotatef(m_rotate / 65536.0f, 0, 0, 1);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, geom->mpVertexPositions);
    glTexCoordPointer(2, GL_FLOAT, 0, geom->mpTextureCoords);
    glDrawArrays(geom->mGeometryMode, 0, geom->mCount);
    // Blending, the vertex array and the modelview matrix mode stay on for the caller; the
    // coordinate array and texturing are switched off.
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glPopMatrix();
    glDisable(GL_TEXTURE_2D);
}

void GameFont::PrintGeomInfo(const tKSLGeometry_Float* geom) {
    printf("\ngeometry mode %u, %d vertices\n", unsigned(geom->mGeometryMode), geom->mCount);
    for (int i = 0; i < geom->mCount; ++i) {
        const float* p = geom->mpVertexPositions + 3 * i;
        // Geometry without texture coordinates prints 0 for both, but positions must be present.
        const float* t = geom->mpTextureCoords ? geom->mpTextureCoords + 2 * i : nullptr;
        printf("  %d: (%g, %g, %g) uv (%g, %g)\n", i, p[0], p[1], p[2], t ? t[0] : 0.0f, t ? t[1] : 0.0f);
    }
}
