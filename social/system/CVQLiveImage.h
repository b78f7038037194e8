// The social layer's images: a common base, the software images that keep
// pixels in memory for the software rasteriser, and (CGLImage.h) textures.
#pragma once

#include <cstdint>

namespace vqlive {

class CVQLiveStream;

// GL formats and types of ".gtx" records.
enum {
    GTX_RGB = 0x1907,
    GTX_RGBA = 0x1908,
    GTX_PALETTE4 = 0x8B92,
    GTX_PALETTE8 = 0x8B97,
    GTX_UNSIGNED_BYTE = 0x1401,
    GTX_BYTE = 0x1400,
    GTX_565 = 0x8363,
    GTX_4444 = 0x8033,
    GTX_HEADER = 12,
    // RGB565 colour of transparent palette entries.
    GTX_TRANSPARENT = 0xF81F,
};

// The fields of a ".gtx" header that the loaders use.
struct GtxHeader {
    int format;
    int type;
    int width;
    int height;
    int extra;  // bytes 8-9: the software indexed reader's palette count
};

// Exchanges row k with row height - 1 - k; an odd middle row stays.
void FlipImageRows(unsigned char* pixels, int pitch, int height);

// Reads the 12-byte header; false when the stream ends first.
bool ReadGtxHeader(CVQLiveStream& stream, GtxHeader& header);

// RGB565 palette colours to RGBA5551: 0xF81F transparent, all else opaque.
void ConvertGtxPalette(uint16_t* colours, int count);

// A ".gtx" record's pixels as GL takes them: palette converted, rows
// flipped when asked. data (malloc) belongs to the caller.
struct GtxTexture {
    GtxHeader header;
    int bits;
    int pitch;
    int size;
    unsigned char* data;
};
// False, with a message, for a record shorter than its header says or of a
// kind GL cannot take (GL_RGB with a byte type, unknown formats or types).
bool ReadGtxTexture(CVQLiveStream& stream, bool flip, GtxTexture& out);

class CVQLiveImage {
public:
    enum ImageType { TYPE_INDEXED = 0, TYPE_RGB = 1, TYPE_MUTABLE = 2, TYPE_RLE = 3, TYPE_UNKNOW = 4 };
    enum { FLAG_COLOR_KEY = 0x02 };

    CVQLiveImage() {}
    virtual ~CVQLiveImage() {}
    CVQLiveImage(const CVQLiveImage&) = delete;
    CVQLiveImage& operator=(const CVQLiveImage&) = delete;

    void SetSize(int width, int height, int pitch);
    int GetWidth() const { return m_iWidth; }
    int GetHeight() const { return m_iHeight; }
    int GetPitch() const { return m_iPitch; }
    int GetType() const { return m_iType; }
    int GetBitsPerPixel() const { return m_iBpp; }
    int GetSizeShift() const { return m_iSizeShift; }
    bool HasAlpha() const { return m_bAlpha; }
    unsigned char* GetPixelData() const { return m_pPixels; }
    void SetColorKey(unsigned key) { m_uColorKey = key; }
    void EnableColorKey(bool on);
    bool IsColorKeyEnabled() const { return (m_iFlags & FLAG_COLOR_KEY) != 0; }
    unsigned GetColorKey() const { return m_uColorKey; }

    // The kind of the ".gtx" record at the stream's position; leaves the
    // stream at position 0.
    static ImageType GetImageType(CVQLiveStream& stream);
    // A new software image from the record, or null.
    static CVQLiveImage* CreateImage(CVQLiveStream& stream);
    static CVQLiveImage* CreateImage(const char* name);

protected:
    int m_iType = TYPE_UNKNOW;
    bool m_bAlpha = false;
    uint8_t m_iBpp = 0;
    uint8_t m_iFlags = 0;
    uint8_t m_iSizeShift = 0xFF;
    uint32_t m_uColorKey = 0;
    unsigned char* m_pPixels = nullptr;
    uint16_t m_iWidth = 0;
    uint16_t m_iHeight = 0;
    uint16_t m_iPitch = 0;
};

class CVQLiveRgbImage : public CVQLiveImage {
public:
    CVQLiveRgbImage() {}
    // An RGB565, RGBA4444 or 32-bit record; no pixels when the record is
    // shorter than its header says.
    explicit CVQLiveRgbImage(CVQLiveStream& stream);
    ~CVQLiveRgbImage() override;

protected:
    bool m_bOwnsPixels = false;
};

class CVQLiveMutableImage : public CVQLiveRgbImage {
public:
    CVQLiveMutableImage(unsigned width, unsigned height, int bits);
    CVQLiveMutableImage(unsigned width, unsigned height, unsigned pitch, int bits, void* pixels);
};

class CVQLiveIndexedImage : public CVQLiveImage {
public:
    // P palettes of 256 RGB565 colours, then 8-bit indices; no pixels when
    // the record is shorter than its header says.
    explicit CVQLiveIndexedImage(CVQLiveStream& stream);
    ~CVQLiveIndexedImage() override;

    // Reads a mask record of the same size; false when it is short.
    bool LoadMaskBitmap(CVQLiveStream& stream);
    uint16_t* GetPaletteData() const { return m_pPalettes; }
    int GetPaletteCount() const { return m_iPaletteCount; }
    unsigned char* GetMask() const { return m_pMask; }
    void SetPaletteColor(int rgb, int index);
    void MergePal(int index, const unsigned short* colours, int count);

private:
    uint16_t m_iPaletteCount = 0;
    unsigned char* m_pMask = nullptr;
    uint16_t* m_pPalettes = nullptr;
};

}  // namespace vqlive
