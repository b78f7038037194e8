/*
 * Keeps one record per image name and turns ".bbm" files into GL textures. A load runs from
 * LoadTexture through the resource reader to LoadFile and GenTex, which checks the file with
 * ParseImage, settles the GL name and hands the pixels to Upload. Sprites mark an image with Want,
 * and Use loads it at the first draw. Records, opaque-texel data and the share group change
 * together: a load moves the group's name to the newest member, and deleting the holder clears it.
 * Init must run before texture numbers are used.
 */
#include "TextureManager.h"

#include <cassert>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "CResFile.h"
#include "FrameDraw.h"
#include "Memory.h"

// Row order matters: ShaderInfoFor returns fixed indexes into this table, and setStateVector walks
// forward from them over adjacent rows of the same format. Row 0 stands for an unknown format.
const CustomShaderInfo gGLShaders[15] = {
    {0, 1, 1, 0, 0},
    {ALPHA, 6, 1, GL_ALPHA, GL_UNSIGNED_BYTE},
    {ALPHA, 8, 3, GL_ALPHA, GL_UNSIGNED_BYTE},
    {IMG_PALETTE8_RGBA8, 39, 0, GL_PALETTE8_RGBA8_OES, GL_UNSIGNED_BYTE},
    {IMG_PALETTE8_RGBA8, 40, 2, GL_PALETTE8_RGBA8_OES, GL_UNSIGNED_BYTE},
    {RGBA4444, 13, 0, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4},
    {RGBA4444, 14, 2, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4},
    {RGBA4444, 16, 3, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4},
    {RGB565, 18, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5},
    {RGB565, 21, 2, GL_RGB, GL_UNSIGNED_SHORT_5_6_5},
    {RGB565, 22, 3, GL_RGB, GL_UNSIGNED_SHORT_5_6_5},
    {RGBA5551, 25, 0, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1},
    {RGBA5551, 27, 2, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1},
    {RGBA8888, 31, 0, GL_RGBA, GL_UNSIGNED_BYTE},
    {RGBA8888, 33, 2, GL_RGBA, GL_UNSIGNED_BYTE},
};

namespace {
// The eight table-arrow pictures share one GL texture.
const char* const commonGirlOutfit[] = {
    "\\jiantou_01.bbm", "\\jiantou_02.bbm", "\\jiantou_03.bbm", "\\jiantou_04.bbm",
    "\\jiantou_05.bbm", "\\jiantou_06.bbm", "\\jiantou_07.bbm", "\\jiantou_08.bbm",
};
// One format byte and two 16-bit sides.
const int kHeaderSize = 5;
const int kPaletteSize = 256 * 4;

// v & (v - 1) clears the lowest set bit: 64 & 63 is 0, but 96 & 95 leaves 64.
bool IsPowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }
}  // namespace

TextureManager* TextureManager::getInstance() {
    static TextureManager instance;
    return &instance;
}

TextureManager::TextureManager() {
    m_CommonTex[0] = {commonGirlOutfit, 8, kNoTexture, nullptr};
}

TextureManager::~TextureManager() {
    ::operator delete[](m_texInfo, 0);
    m_texInfo = nullptr;
}

// Frees the old records but not the GL textures they name, so those have to be deleted first.
bool TextureManager::Init() {
    ::operator delete[](m_texInfo, 0);
    m_texMaxNum = kImageCount;
    m_texInfo = static_cast<TexInfo*>(::operator new[](sizeof(TexInfo) * kImageCount, POOL_DYNAMIC));
    for (int i = 0; i < kImageCount; i++)
        m_texInfo[i] = TexInfo{kImageList[i], kNoTexture, 0, 0, 0, 0, 0, false};
    mOpaque.assign((size_t)kImageCount, OpaqueTexels());
    for (CommonTex& group : m_CommonTex) {
        group.texname = kNoTexture;
        group.lastuser = nullptr;
    }
    return true;
}

// The pointer leads into the table itself, so it holds until the next Init or Shutdown.
const TexInfo* TextureManager::GetTex(int texIdx) const {
    if (texIdx < 0 || texIdx >= m_texMaxNum)
        return nullptr;
    return &m_texInfo[texIdx];
}

void TextureManager::Want(int texIdx) {
    assert(texIdx >= 0 && texIdx < m_texMaxNum);
    TexInfo& r = m_texInfo[texIdx];
    if (IsShared(r.filename))
        LoadTexture(texIdx);
    else if (r.name == kNoTexture)
        r.wanted = true;
}

const TexInfo* TextureManager::Use(int texIdx) {
    if (texIdx < 0 || texIdx >= m_texMaxNum)
        return nullptr;
    TexInfo& r = m_texInfo[texIdx];
    if (r.wanted) {
        // Cleared before the load, so a refused file is not read again at each draw.
        r.wanted = false;
        if (r.name == kNoTexture)
            LoadTexture(texIdx);
    }
    return &r;
}

bool TextureManager::IsShared(const char* filename) {
    for (const CommonTex& group : getInstance()->m_CommonTex)
        for (int i = 0; i < group.texfilenamecnt; i++)
            if (strcmp(group.texfilenames[i], filename) == 0)
                return true;
    return false;
}

void TextureManager::Release(int texIdx) {
    assert(texIdx >= 0 && texIdx< m_texMaxNum);
    Delete(texIdx);
}

// A group whose holder is deleted gives its name up too: GL may hand the
// freed name to another texture, which the next member would overwrite.
void TextureManager::Delete(int texIdx) {
    TexInfo& r = m_texInfo[texIdx];
    if (r.name != kNoTexture) {
        // FrameDraw is told before GL changes the texture, here as in DeleteTextureAll and Upload.
        FrameDraw::getInstance()->TexturesChanging();
        glDeleteTextures(1, &r.name);
    }
    for (CommonTex& group : m_CommonTex) {
        if (group.lastuser == &r) {
            group.texname = kNoTexture;
            group.lastuser = nullptr;
        }
    }
    r.name = kNoTexture;
    r.width = r.height = 0;
    r.size = 0;
    r.ref = 0;
    r.wanted = false;
    mOpaque[(size_t)texIdx].Clear();
}

void TextureManager::Reset() {
    for (int i = 0; i < m_texMaxNum; i++)
        Delete(i);
    for (CommonTex& group : m_CommonTex) {
        group.texname = kNoTexture;
        group.lastuser = nullptr;
    }
}

// Gathers the names for a single GL call. Each record loses its name here, so the Reset at the end
// clears the rest without deleting twice. A shared name is listed once, as ShareName leaves it
// with one holder.
void TextureManager::DeleteTextureAll() {
    std::vector<GLuint> names;
    for (int i = 0; i < m_texMaxNum; i++) {
        if (m_texInfo[i].name != kNoTexture) {
            names.push_back(m_texInfo[i].name);
            m_texInfo[i].name = kNoTexture;
        }
    }
    if (!names.empty()) {
        FrameDraw::getInstance()->TexturesChanging();
        glDeleteTextures(GLsizei(names.size()), names.data());
    }
    Reset();
}

void TextureManager::Shutdown() {
    // Has to come first, as it walks the table freed below.
    DeleteTextureAll();
    ::operator delete[](m_texInfo, 0);
    m_texInfo = nullptr;
    // With a count of 0, GetTex and Use return null for every number.
    m_texMaxNum = 0;
    // Swapping with an empty vector gives the memory back, which clear() need not do.
    std::vector<OpaqueTexels>().swap(mOpaque);
}

bool TextureManager::IsOpaque(int texIdx, int x, int y, int w, int h) const {
    if (texIdx < 0 || texIdx >= m_texMaxNum || m_texInfo[texIdx].name == kNoTexture)
        return false;
    return mOpaque[(size_t)texIdx].Covers(x, y, w, h);
}

GLuint TextureManager::GetIdleTexName(unsigned int) {
    GLuint name = 0;
    glGenTextures(1, &name);
    return name;
}

// ---- loading

const char* LoadTexture(int texIdx) {
    TextureManager* mgr = TextureManager::getInstance();
    const TexInfo* r = mgr->GetTex(texIdx);
    assert(r);
    // The texture number travels as the user-data pointer, and LoadFile turns it back into an int.
    Read<TextureManager>(r->filename, mgr, reinterpret_cast<void*>(intptr_t(texIdx)), -1);
    printf("\nTex|Load| %s|Ref| %d", r->filename, r->ref);
    return r->filename;
}

void TextureManager::LoadFile(void* object, CFileStream* pFS) {
    int texIdx = int(reinterpret_cast<intptr_t>(pFS->mpUseData));
    CMemoryStream stream;
    stream.Attach(*pFS, true);
    if (texIdx >= 0)
        static_cast<TextureManager*>(object)->GenTex(&stream, texIdx);
    else
        static_cast<TextureManager*>(object)->LoadImageList(stream.getData(), stream.getLength());
}

void TextureManager::GenTex(CMemoryStream* pFS, int texIdx) {
    assert(texIdx >= 0 && texIdx < m_texMaxNum);
    TexInfo& r = m_texInfo[texIdx];
    BbmImage img;
    const char* why = nullptr;
    const unsigned char* data = reinterpret_cast<const unsigned char*>(pFS->getData());
    // A refused file returns before the record is touched, so a texture that was already loaded
    // stays as it was.
    if (!ParseImage(data, unsigned(pFS->getLength()), &img, &why)) {
        printf("\nTexture %s refused: %s", r.filename, why);
        return;
    }
    r.size = img.size;
    r.width = (unsigned short)img.width;
    r.height = (unsigned short)img.height;
    r.ShaderInfoId = img.shaderInfoId;
    // Must precede the name check: a group's existing name is reused, and a new one is made only
    // if there is none. If jiantou_01 loads first and gets name 7, the loop below stores 7 in the
    // group; loading jiantou_02 then takes 7 over and leaves jiantou_01 with kNoTexture.
    ShareName(r);
    if (r.name == kNoTexture)
        r.name = GetIdleTexName(r.size);
    for (CommonTex& group : m_CommonTex) {
        if (group.lastuser == &r)
            group.texname = r.name;
    }
    Upload(r, img);
}

// A member of a share group takes the group's name from its current holder.
void TextureManager::ShareName(TexInfo& r) {
    for (CommonTex& group : m_CommonTex) {
        for (int i = 0; i < group.texfilenamecnt; i++) {
            if (strcmp(group.texfilenames[i], r.filename) != 0)
                continue;
            if (group.lastuser) {
                printf("\n-----------Replace Tex from %s to %s", group.lastuser->filename, r.filename);
                // The old holder is cleared before r takes the name, so reloading the holder
                // itself also ends with the right name.
                group.lastuser->name = kNoTexture;
            }
            r.name = group.texname;
            group.lastuser = &r;
            return;
        }
    }
}

void TextureManager::Upload(TexInfo& r, const BbmImage& img) {
    const CustomShaderInfo& row = gGLShaders[img.shaderInfoId];
    FrameDraw::getInstance()->TexturesChanging();
    glBindTexture(GL_TEXTURE_2D, r.name);
    // Of the formats ParseImage accepts, only the paletted one (17) has bit 0 set. Its pixels
    // start with the palette, and img.size counts palette and indexes together.
    if (img.format & 1) {
        glCompressedTexImage2D(GL_TEXTURE_2D, 0, row.InternalFormat, img.width, img.height, 0, GLsizei(img.size),
                               img.pixels);
        // The distance from the start of the table is the texture number, so r must be a record of
        // m_texInfo.
        mOpaque[size_t(&r - m_texInfo)].Clear();
    } else {
        int w = 0, h = 0;
        char* padded = PadImage(img, &w, &h);
        // GL copies the texels during the call, so the buffer can be freed right after. Widths are
        // powers of two from 64 up, which keeps rows on GL's default four-byte alignment.
        glTexImage2D(GL_TEXTURE_2D, 0, GLint(row.InternalFormat), w, h, 0, row.InternalFormat, row.Type, padded);
        ::operator delete[](padded, 0);
        mOpaque[size_t(&r - m_texInfo)].Build(img, w, h);
        // The record now holds the uploaded sides, not those in the file: 100 by 30 becomes 128 by
        // 64.
        r.width = (unsigned short)w;
        r.height = (unsigned short)h;
    }
    // GL's default minifying filter expects mipmaps; with none uploaded, the texture would count
    // as incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

// ---- parsing

int TextureManager::ShaderInfoFor(int format) {
    switch (format) {
        case IMG_PALETTE8_RGBA8: return 3;
        case RGBA4444: return 5;
        case RGBA5551: return 11;
        case RGB565: return 8;
        case RGBA8888: return 13;
        case ALPHA: return 1;
        default: return 0;
    }
}

// Everything but RGBA8888 and ALPHA counts as two bytes, so callers keep the paletted format away.
int TextureManager::TexelSize(int format) {
    if (format == RGBA8888)
        return 4;
    return format == ALPHA ? 1 : 2;
}

bool TextureManager::ParseImage(const unsigned char* data, unsigned int len, BbmImage* out, const char** why) {
    if (!data || len < unsigned(kHeaderSize)) {
        *why = "shorter than its header";
        return false;
    }
    BbmImage img;
    img.format = data[0];
    // Little-endian and signed: bytes 0x00 0x80 read as -32768, which the range check below
    // refuses.
    img.width = short(data[1] | (data[2] << 8));
    img.height = short(data[3] | (data[4] << 8));
    img.pixels = data + kHeaderSize;
    img.size = len - kHeaderSize;
    img.shaderInfoId = ShaderInfoFor(img.format);
    if (img.shaderInfoId == 0) {
        *why = "unknown format";
        return false;
    }
    if (img.width < 1 || img.width > kMaxSide || img.height < 1 || img.height > kMaxSide) {
        *why = "width or height outside 1 to 2048";
        return false;
    }
    // At most 2048 * 2048 = 4194304 texels, or 16777216 bytes at four a texel, so 32 bits are
    // enough.
    unsigned long texels = (unsigned long)img.width * (unsigned long)img.height;
    if (img.format == IMG_PALETTE8_RGBA8) {
        if (!IsPowerOfTwo(img.width) || !IsPowerOfTwo(img.height)) {
            *why = "paletted image with sides that are not powers of two";
            return false;
        }
        // GL rejects a compressed upload whose length does not match: 64 by 64 needs exactly 1024
        // + 4096 = 5120 bytes. The other formats may carry extra bytes at the end.
        if (img.size != kPaletteSize + texels) {
            *why = "paletted image of the wrong length";
            return false;
        }
    } else if (img.size < texels * unsigned(TexelSize(img.format))) {
        *why = "not enough pixel data";
        return false;
    }
    *out = img;
    return true;
}

// Doubles from 64 until len fits: 1 gives 64, 65 gives 128, 2048 stays 2048.
int TextureManager::GetNewLeng(int len) {
    int size = 64;
    while (size < len)
        size *= 2;
    return size;
}

// Puts the image at the top left of the wider buffer. An RGB565 row of 100 texels copies 200
// bytes, and with newWidth 128 rows start 256 bytes apart. newWidth must not be below oldWidth.
void TextureManager::CopyImageBuffer(int texFormat, int oldWidth, int oldHeight, const char* srcBuffer, int newWidth,
                                     int, char* desBuffer) {
    size_t texel = size_t(TexelSize(texFormat));
    size_t row = size_t(oldWidth) * texel;
    for (int y = 0; y < oldHeight; y++)
        memcpy(desBuffer + size_t(y) * size_t(newWidth) * texel, srcBuffer + size_t(y) * row, row);
}

char* TextureManager::PadImage(const BbmImage& img, int* paddedWidth, int* paddedHeight) {
    int w = GetNewLeng(img.width), h = GetNewLeng(img.height);
    size_t bytes = size_t(w) * size_t(h) * size_t(TexelSize(img.format));
    char* buf = static_cast<char*>(::operator new[](bytes, POOL_DYNAMIC));
    // The copy leaves the right and bottom margins alone, so they keep these zeros.
    memset(buf, 0, bytes);
    CopyImageBuffer(img.format, img.width, img.height, reinterpret_cast<const char*>(img.pixels), w, h, buf);
    *paddedWidth = w;
    *paddedHeight = h;
    return buf;
}
