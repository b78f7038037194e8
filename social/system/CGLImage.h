// An OpenGL ES texture with its image's size: from a ".gtx" record (sprites
// and fonts) or from a picture file in memory (avatars, icons, photos).
#pragma once

#include "CVQLiveImage.h"

namespace vqlive {

class CGLImage : public CVQLiveImage {
public:
    // A null image: no texture.
    CGLImage() {}
    // The ".gtx" record at the stream's position, rows flipped when asked;
    // closes the stream. A record shorter than its header says, or of a kind
    // GL cannot take, gives a null image.
    CGLImage(CVQLiveStream& stream, bool flip);
    // A picture file (type 1 BMP, 2 JPEG, 3 GIF, 4 TGA, else PNG), its centre
    // square cut to an avatar when crop is set.
    CGLImage(char* data, int length, bool crop, int type);
    CGLImage(char* data, int length);
    ~CGLImage() override;

    bool IsNull() const { return m_bNull; }
    unsigned GLName() const { return m_uTexture; }

    static CGLImage* CreateImage(CVQLiveStream& stream);
    static CGLImage* CreateImage(const char* name);

private:
    void LoadGtx(CVQLiveStream& stream, bool flip);
    void LoadPicture(char* data, int length, bool crop, int type);

    unsigned m_uTexture = 0;
    bool m_bNull = true;
};

// The texture name of a picture file in memory, its side in width and
// height; -1 (sizes untouched) when the picture cannot be used. A picture
// shown as it is may be at most 1024 pixels (or the GL maximum) a side; a
// cropped one at most 100 megapixels.
int GenTextureFromFileBuf(char* data, int length, int& width, int& height, bool crop, int type);

}  // namespace vqlive
