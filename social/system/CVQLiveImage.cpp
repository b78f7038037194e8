/*
 * Turns ".gtx" texture records from a stream into memory images, or into pixel data ready for GL.
 * Both routes begin with ReadGtxHeader, size the data that follows from the header and fetch it
 * through ReadBlock, which refuses more bytes than the stream has left. ReadGtxTexture converts
 * the palette and flips rows for a caller that then owns the buffer. The image constructors cannot
 * return a failure, so a short record shows only as null pixels, and GetPixelData has to be tested
 * before use.
 */
#include "CVQLiveImage.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "CVQLiveStream.h"

namespace vqlive {

namespace {
// log2 of a single-bit value among bits 0 to 15, else -1.
int Log2Bit(int v) {
    if (v <= 0 || v > 0x8000 || (v & (v - 1)))
        return -1;
    int n = 0;
    while (v > 1) {
        v >>= 1;
        ++n;
    }
    return n;
}

int Remaining(CVQLiveStream& stream) { return stream.GetLength() - stream.GetPosition(); }

// A new buffer holding the next size bytes of the stream, or null when the
// stream holds fewer.
unsigned char* ReadBlock(CVQLiveStream& stream, int64_t size) {
    if (size < 0 || size > Remaining(stream))
        return nullptr;
    // A size of zero still allocates a byte, because null from here means failure; an indexed
    // record with no palettes goes on to load its indices.
    unsigned char* block = (unsigned char*)malloc(size ? size : 1);
    if (block && stream.Read(block, (int)size) != size) {
        free(block);
        return nullptr;
    }
    return block;
}


// Bytes of pixel data after the header, 0 for a kind GL cannot take.
int64_t GtxDataSize(const GtxHeader& h, int& bits) {
    // The product is taken in 64 bits, as two 16-bit sides can pass the int range. A 4-bit record
    // adds 16 two-byte colours (32 bytes), an 8-bit one 256 (512 bytes).
    int64_t pixels = (int64_t)h.width * h.height;
    switch (h.format) {
    case GTX_PALETTE4: bits = 4; return pixels / 2 + 32;
    case GTX_PALETTE8: bits = 8; return pixels + 512;
    case GTX_RGB:
        bits = 16;
        return h.type == GTX_565 ? pixels * 2 : 0;
    case GTX_RGBA:
        if (h.type == GTX_UNSIGNED_BYTE || h.type == GTX_BYTE) {
            bits = 32;
            return pixels * 4;
        }
        bits = 16;
        return h.type == GTX_4444 ? pixels * 2 : 0;
    default: return 0;
    }
}
}  // namespace

void FlipImageRows(unsigned char* pixels, int pitch, int height) {
    unsigned char* row = (unsigned char*)malloc(pitch ? pitch : 1);
    if (!row)
        return;
    for (int k = 0; k < height / 2; ++k) {
        unsigned char* a = pixels + (int64_t)k * pitch;
        unsigned char* b = pixels + (int64_t)(height - 1 - k) * pitch;
        memcpy(row, a, pitch);
        memcpy(a, b, pitch);
        memcpy(b, row, pitch);
    }
    free(row);
}
// RGB565 palette colours to RGBA5551, 0xF81F transparent.
void ConvertGtxPalette(uint16_t* colours, int count) {
    for (int i = 0; i < count; ++i) {
        unsigned c = colours[i];
        // Red and the top five green bits stay in place, the lowest green bit is dropped, blue
        // moves up one and bit 0 becomes opaque alpha: 0x07E0 gives 0x07C1. The transparent colour
        // turns into 0xFFFE, white with alpha 0.
        colours[i] = c == GTX_TRANSPARENT ? 0xFFFE : (uint16_t)((c & 0xFFC0) | ((c * 2) & 0x3E) | 1);
    }
}

bool ReadGtxTexture(CVQLiveStream& stream, bool flip, GtxTexture& out) {
    GtxHeader& h = out.header;
    int64_t size = ReadGtxHeader(stream, h) ? GtxDataSize(h, out.bits) : 0;
    if (size <= 0 || size > Remaining(stream)) {
        printf("[CGLImage] Texture record refused: format 0x%x, %d x %d\n", h.format, h.width, h.height);
        return false;
    }
    out.size = (int)size;
    out.pitch = out.bits == 4 ? h.width / 2 : (out.bits + 7) / 8 * h.width;
    out.data = ReadBlock(stream, size);
    if (!out.data)
        return false;
    int palette = h.format == GTX_PALETTE4 ? 32 : h.format == GTX_PALETTE8 ? 512 : 0;
    if (palette)
        ConvertGtxPalette((uint16_t*)out.data, palette / 2);
    // The palette sits in front of the indices, so the flip starts after it; for the RGB formats
    // palette is 0.
    if (flip)
        FlipImageRows(out.data + palette, out.pitch, h.height);
    return true;
}

bool ReadGtxHeader(CVQLiveStream& stream, GtxHeader& h) {
    if (Remaining(stream) < GTX_HEADER)
        return false;
    h.format = stream.ReadUShortLE();
    h.type = stream.ReadUShortLE();
    h.width = stream.ReadUShortLE();
    h.height = stream.ReadUShortLE();
    h.extra = stream.ReadUShortLE();
    stream.Skip(2);
    return true;
}

void CVQLiveImage::SetSize(int width, int height, int pitch) {
    m_iWidth = (uint16_t)width;
    m_iHeight = (uint16_t)height;
    m_iPitch = (uint16_t)pitch;
    int p = Log2Bit(pitch), h = Log2Bit(height);
    // The low four bits hold log2 of the pitch and the high four log2 of the height: pitch 256 and
    // height 64 give 8 + 16 * 6 = 104. 0xFF stands for sides that are not powers of two.
    m_iSizeShift = p >= 0 && h >= 0 ? (uint8_t)(p + 16 * h) : 0xFF;
}

void CVQLiveImage::EnableColorKey(bool on) {
    if (on)
        m_iFlags |= FLAG_COLOR_KEY;
    else
        m_iFlags &= ~FLAG_COLOR_KEY;
}

CVQLiveImage::ImageType CVQLiveImage::GetImageType(CVQLiveStream& stream) {
    GtxHeader h = {};
    bool read = ReadGtxHeader(stream, h);
    stream.SetPosition(0);
    if (!read)
        return TYPE_UNKNOW;
    if (h.format == GTX_RGB && h.type == GTX_565)
        return TYPE_RGB;
    if (h.format == GTX_RGBA && (h.type == GTX_UNSIGNED_BYTE || h.type == GTX_BYTE || h.type == GTX_4444))
        return TYPE_RGB;
    return h.format == GTX_PALETTE8 ? TYPE_INDEXED : TYPE_UNKNOW;
}

CVQLiveImage* CVQLiveImage::CreateImage(CVQLiveStream& stream) {
    int pos = stream.GetPosition();
    stream.ReadUByte();
    int second = stream.ReadUByte();
    stream.SetPosition(pos);
    if (second & 0x01)
        return (second & 0x10) ? nullptr : new CVQLiveIndexedImage(stream);
    return new CVQLiveRgbImage(stream);
}

CVQLiveImage* CVQLiveImage::CreateImage(const char* name) {
    CVQLiveMemoryStream stream(name);
    return CreateImage(stream);
}

CVQLiveRgbImage::CVQLiveRgbImage(CVQLiveStream& stream) {
    GtxHeader h = {};
    if (!ReadGtxHeader(stream, h))
        return;
    m_iType = TYPE_RGB;
    m_bAlpha = h.format == GTX_RGBA;
    m_iBpp = (h.type == GTX_UNSIGNED_BYTE || h.type == GTX_BYTE) ? 32 : 16;
    SetSize(h.width, h.height, (m_iBpp + 7) / 8 * h.width);
    m_pPixels = ReadBlock(stream, (int64_t)m_iPitch * m_iHeight);
    m_bOwnsPixels = m_pPixels != nullptr;
    if (!m_pPixels)
        return;
    // RGB565 rows keep their stored order. 4444 and 32-bit rows are turned upside down, and 32-bit
    // pixels also swap bytes 0 and 2, so that a little-endian load reads them as 0xAARRGGBB.
    if (m_iBpp == 16 && h.type != GTX_4444)
        return;
    FlipImageRows(m_pPixels, m_iPitch, m_iHeight);
    if (m_iBpp == 32) {
        for (int64_t i = 0; i < (int64_t)m_iPitch * m_iHeight; i += 4) {
            unsigned char t = m_pPixels[i];
            m_pPixels[i] = m_pPixels[i + 2];
            m_pPixels[i + 2] = t;
        }
    }
}

CVQLiveRgbImage::~CVQLiveRgbImage() {
    if (m_bOwnsPixels)
        free(m_pPixels);
}

CVQLiveMutableImage::CVQLiveMutableImage(unsigned width, unsigned height, int bits) {
    int bytes = bits <= 8 ? 1 : bits <= 16 ? 2 : bits <= 32 ? 4 : 0;
    m_iType = TYPE_MUTABLE;
    m_iBpp = (uint8_t)bits;
    SetSize(width, height, width * bytes);
    m_uColorKey = 0xFFFFFFFF;
    // The extra byte keeps the request above zero for an empty image. The pixels start undefined.
    m_pPixels = (unsigned char*)malloc((size_t)width * height * bytes + 1);
    m_bOwnsPixels = m_pPixels != nullptr;
}

CVQLiveMutableImage::CVQLiveMutableImage(unsigned width, unsigned height, unsigned pitch, int bits,
                                         void* pixels) {
    m_iType = TYPE_MUTABLE;
    m_iBpp = (uint8_t)bits;
    SetSize(width, height, pitch);
    m_uColorKey = 0xFFFFFFFF;
    // The buffer stays the caller's: m_bOwnsPixels is left false, so the destructor does not free
    // it, and it must outlive the image.
    m_pPixels = (unsigned char*)pixels;
}

CVQLiveIndexedImage::CVQLiveIndexedImage(CVQLiveStream& stream) {
    GtxHeader h = {};
    m_iType = TYPE_INDEXED;
    m_iBpp = 8;
    if (!ReadGtxHeader(stream, h))
        return;
    SetSize(h.width, h.height, h.width);
    m_iPaletteCount = (uint16_t)h.extra;
    m_pPalettes = (uint16_t*)ReadBlock(stream, (int64_t)m_iPaletteCount * 512);
    if (m_pPalettes)
        m_pPixels = ReadBlock(stream, (int64_t)h.width * h.height);
}

CVQLiveIndexedImage::~CVQLiveIndexedImage() {
    free(m_pPixels);
    free(m_pPalettes);
    free(m_pMask);
}

bool CVQLiveIndexedImage::LoadMaskBitmap(CVQLiveStream& stream) {
    GtxHeader h = {};
    if (!ReadGtxHeader(stream, h))
        return false;
    // The mask record may carry palettes of its own, which are jumped over to reach its bytes. The
    // old mask is freed before the read, so a short record leaves no mask.
    stream.Skip(h.extra * 512);
    free(m_pMask);
    m_pMask = ReadBlock(stream, (int64_t)h.width * h.height);
    return m_pMask != nullptr;
}

void CVQLiveIndexedImage::SetPaletteColor(int rgb, int index) {
    if (!m_pPalettes || index < 0 || index >= m_iPaletteCount * 256)
        return;
    // index counts through all palettes, so colour 5 of palette 2 is 517. An rgb of 0xFF8040 is
    // stored as 0xFC08.
    m_pPalettes[index] = (uint16_t)(((rgb >> 8) & 0xF800) | ((rgb >> 5) & 0x07E0) | ((rgb >> 3) & 0x1F));
}

void CVQLiveIndexedImage::MergePal(int index, const unsigned short* colours, int count) {
    // A run that would pass the last palette is refused whole; one that crosses from a palette
    // into the next is allowed.
    if (!m_pPalettes || index < 0 || count < 0 || index + count > m_iPaletteCount * 256)
        return;
    memcpy(m_pPalettes + index, colours, count * sizeof *colours);
}

}  // namespace vqlive
