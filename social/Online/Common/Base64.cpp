/*
 * Converts between bytes and Base64 text through a 24-bit group: three bytes on one side, four
 * 6-bit symbols on the other. Both directions compute the exact output length first, let Replace
 * swap the caller's array, and set outLen only once the data is written, so a failed allocation
 * leaves null and -1.
 */
#include "Base64.h"

#include <cstddef>
#include <cstdint>
#include <new>

namespace vqlive {

const char BASE64_STRING[65] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

namespace {

// Releases what out held and gives it a new array of size bytes, zero-filled.
bool Replace(char*& out, int& outLen, size_t size) {
    delete[] out;
    // The parentheses zero the array, which gives encoded text its terminator and an empty decode
    // its zero byte.
    out = new (std::nothrow) char[size]();
    outLen = -1;
    return out != nullptr;
}

void EncodeGroup(const unsigned char* in, int count, char* out) {
    uint32_t bits = uint32_t(in[0]) << 16;
    if (count > 1)
        bits |= uint32_t(in[1]) << 8;
    if (count > 2)
        bits |= in[2];
    // A group of count bytes fills count + 1 symbols and the rest is padding. The single byte 0x4D
    // gives values 19 and 16, so "TQ==".
    for (int i = 0; i < 4; i++)
        out[i] = i <= count ? BASE64_STRING[(bits >> (18 - 6 * i)) & 63] : '=';
}

} // namespace

void base64_encode(const char* in, int inLen, char*& out, int& outLen) {
    // The upper limit keeps the int length below from overflowing: 1610612730 bytes give
    // 2147483640 symbols.
    if (in == nullptr || inLen < 0 || inLen > INT32_MAX / 4 * 3 - 3) {
        delete[] out;
        out = nullptr;
        outLen = -1;
        return;
    }
    int length = (inLen + 2) / 3 * 4;
    if (!Replace(out, outLen, size_t(length) + 1))
        return;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(in);
    for (int i = 0, o = 0; i < inLen; i += 3, o += 4)
        EncodeGroup(bytes + i, inLen - i < 3 ? inLen - i : 3, out + o);
    outLen = length;
}

void base64_decode(const char* in, int inLen, char*& out, int& outLen) {
    if (in == nullptr || inLen < 0) {
        delete[] out;
        out = nullptr;
        outLen = -1;
        return;
    }
    unsigned char table[256] = {};
    for (int v = 0; v < 64; v++)
        table[static_cast<unsigned char>(BASE64_STRING[v])] = static_cast<unsigned char>(v);
    int used = inLen / 4 * 4;
    int padding = 0;
    // Without this check an empty input would be read before its start.
    if (used > 0)
        padding = (in[used - 1] == '=') + (in[used - 2] == '=');
    // For "TQ==" this is 3 - 2 = 1 byte.
    int length = used / 4 * 3 - padding;
    if (!Replace(out, outLen, length > 0 ? size_t(length) : 1))
        return;
    const unsigned char* text = reinterpret_cast<const unsigned char*>(in);
    for (int g = 0, o = 0; g < used; g += 4) {
        uint32_t bits = 0;
        for (int i = 0; i < 4; i++)
            bits = bits << 6 | table[text[g + i]];
        // '=' decodes as 0, and the length test keeps those filler bytes out of the output.
        for (int i = 0; i < 3 && o < length; i++)
            out[o++] = static_cast<char>((bits >> (16 - 8 * i)) & 0xFF);
    }
    outLen = length;
}

} // namespace vqlive
