// The logo made without GL from its sprite and image files: the input is a
// 16-bit little-endian sprite length, the sprite file, then the image file.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FirstPicture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    size_t spriteSize = data[0] | data[1] << 8;
    if (spriteSize > size - 2)
        spriteSize = size - 2;
    const std::vector<char> sprite(data + 2, data + 2 + spriteSize);
    const std::vector<char> image(data + 2 + spriteSize, data + size);
    const std::vector<uint32_t> screen = FirstPicture::Compose(sprite, image);
    if (!screen.empty() && screen.size() != (size_t)FirstPicture::SCREEN_W * FirstPicture::SCREEN_H)
        __builtin_trap();
    for (uint32_t pixel : screen)
        if (pixel >> 24 != 0xFF)
            __builtin_trap();
    return 0;
}
