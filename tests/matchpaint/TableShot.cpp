/*
 * Packs 32-bit pixels into 24-bit RGB and writes them through libpng's simplified API; a picture
 * that cannot be written costs a line on stderr, not a failed test.
 */
#include "TableShot.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>

bool TableShot_WritePng(const std::string& path, const std::vector<uint32_t>& pixels, int width, int height) {
    // The cast makes the product a size_t, so it cannot overflow int.
    if (width <= 0 || height <= 0 || pixels.size() != static_cast<size_t>(width) * height)
        return false;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb(static_cast<size_t>(width) * height * 3);
    // Alpha is dropped: 0xFF102030 becomes the bytes 0x10, 0x20, 0x30.
    for (size_t i = 0; i < pixels.size(); ++i) {
        rgb[3 * i] = static_cast<png_byte>(pixels[i] >> 16);
        rgb[3 * i + 1] = static_cast<png_byte>(pixels[i] >> 8);
        rgb[3 * i + 2] = static_cast<png_byte>(pixels[i]);
    }
    // A row stride of 0 means tightly packed rows.
    return png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
}

void TableShot_Save(const char* name, const std::vector<uint32_t>& pixels) {
    const char* dir = std::getenv("ZAX_TABLE_SHOT_DIR");
    if (dir == nullptr || *dir == 0)
        return;
    const std::string path = std::string(dir) + "/" + name + ".png";
    if (!TableShot_WritePng(path, pixels, 400, 320))
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
}
