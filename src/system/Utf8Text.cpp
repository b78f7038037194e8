/*
 * Walks UTF-8 text by whole characters within a byte bound. UTF8_CharSpan does the stepping for
 * counting, prefixes and shortening, and stops at a terminator or the bound.
 */
#include "Utf8Text.h"

#include <climits>
#include <cstdio>

namespace {

const int kMaxDecodedBytes = 4;

int ByteAt(const char* text, int i) { return static_cast<unsigned char>(text[i]); }

}  // namespace

int UTF8_CharBytes(unsigned char lead) {
    int n = 0;
    // Counts leading one bits: 0xE4 (11100100) gives 3. The limit of 8 ends the loop for 0xFF.
    while (n < 8 && (lead & (0x80 >> n)))
        ++n;
    return n == 0 ? 1 : n;
}

int UTF8_CharSpan(const char* text, int bound) {
    if (bound <= 0 || text[0] == 0)
        return 0;
    const int n = UTF8_CharBytes(static_cast<unsigned char>(text[0]));
    int span = 1;
    while (span < n && span < bound && text[span] != 0)
        ++span;
    return span;
}

int UTF8_PrefixBytes(const char* text, int bound, int maxChars) {
    int bytes = 0;
    for (int chars = 0; chars < maxChars; ++chars) {
        const int span = UTF8_CharSpan(text + bytes, bound - bytes);
        if (span == 0)
            break;
        bytes += span;
    }
    return bytes;
}

int utf8_strlen(const char* str) {
    int count = 0;
    for (int at = 0, span; (span = UTF8_CharSpan(str + at, INT_MAX - at)) > 0; at += span)
        ++count;
    return count;
}

int UTF8_Decode(const char* text, int& bytes) {
    bytes = 1;
    const int c = ByteAt(text, 0);
    if (c > 0xFD)
        return -1;
    int n = UTF8_CharBytes(static_cast<unsigned char>(c));
    if (n > kMaxDecodedBytes)
        n = kMaxDecodedBytes;
    if (n > 1 && UTF8_CharSpan(text, n) < n)
        return -1;
    // Less the lead byte of an n-byte character that carries no bits.
    int value = n == 1 ? c : c - ((0xFF00 >> n) & 0xFF);
    // Each further byte adds six bits: E4 BD A0 starts at 4, then 4 * 64 + 61 = 317, then 317 * 64
    // + 32 = 20320 (U+4F60).
    for (int k = 1; k < n; ++k)
        value = value * 64 + (ByteAt(text, k) - 0x80);
    bytes = n;
    return value;
}

void UTF8_Shorten(const char* text, int bound, int maxChars, bool dot, char* out, size_t size) {
    const int bytes = UTF8_PrefixBytes(text, bound, maxChars);
    // The bound is tested first, so a full field without a terminator is not read past its end.
    const bool more = bytes < bound && text[bytes] != 0;
    snprintf(out, size, "%.*s%s", bytes, text, dot && more ? "." : "");
}
