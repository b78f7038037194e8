/*
 * Builds a PNG in memory with all rows deflated together into a single IDAT chunk, and turns bytes
 * into Base64 text. One helper frames each chunk with its length and checksum.
 */
#include "PngWriter.h"

#include <zlib.h>

namespace {

void BigU32(Bytes& out, uint32_t v) {
    // Highest byte first, as PNG stores numbers: 64 goes out as 00 00 00 40.
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

void Chunk(Bytes& out, const char* type, const Bytes& data) {
    BigU32(out, uint32_t(data.size()));
    // The checksum covers the type and the data but not the length, so it starts after the length
    // word.
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    BigU32(out, uint32_t(crc32(0, out.data() + start, uInt(out.size() - start))));
}

} // namespace

Bytes EncodePng(const Image& img) {
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    BigU32(header, uint32_t(img.Width()));
    BigU32(header, uint32_t(img.Height()));
    header.insert(header.end(), {8, 6, 0, 0, 0}); // 8 bits, RGBA, deflate, no filter, no interlace
    Chunk(png, "IHDR", header);
    Bytes raw;
    for (int y = 0; y < img.Height(); ++y) {
        raw.push_back(0); // no filter on the row
        for (int x = 0; x < img.Width(); ++x) {
            Rgba c = img.At(x, y);
            raw.insert(raw.end(), {c.r, c.g, c.b, c.a});
        }
    }
    // The bound is the worst case; compress2 sets size to the bytes really written, and the resize
    // drops the rest.
    uLongf size = compressBound(uLong(raw.size()));
    Bytes packed(size);
    compress2(packed.data(), &size, raw.data(), uLong(raw.size()), 9);
    packed.resize(size);
    Chunk(png, "IDAT", packed);
    Chunk(png, "IEND", Bytes());
    return png;
}

std::string Base64(const Bytes& data) {
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < data.size(); i += 3) {
        uint32_t n = uint32_t(data[i]) << 16;
        if (i + 1 < data.size()) n |= uint32_t(data[i + 1]) << 8;
        if (i + 2 < data.size()) n |= data[i + 2];
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        // A last group of one byte gives two letters and "==", one of two bytes three letters and
        // "=". The single byte 'M' (0x4D) becomes "TQ==".
        out += i + 1 < data.size() ? kAlphabet[(n >> 6) & 63] : '=';
        out += i + 2 < data.size() ? kAlphabet[n & 63] : '=';
    }
    return out;
}
