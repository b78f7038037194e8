/*
 * Converts between UTF-8 bytes and code points: Utf8Decode reads a whole text and stops at the
 * first bad sequence, Utf8Encode writes a single code point.
 */
#include "Utf8.h"

bool Utf8Decode(const std::string& s, std::vector<char32_t>* out) {
    out->clear();
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = s[i];
        // n is the number of continuation bytes implied by the lead byte's top bits; a stray
        // continuation byte gives -1.
        int n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (n < 0 || i + n >= s.size()) return false;
        char32_t cp = n == 0 ? c : n == 1 ? (c & 0x1F) : n == 2 ? (c & 0x0F) : (c & 0x07);
        for (int k = 1; k <= n; ++k) {
            unsigned char b = s[i + k];
            if ((b & 0xC0) != 0x80) return false;
            // Each continuation byte adds six bits: E2 82 AC grows from 0x2 to 0x82 to 0x20AC.
            cp = (cp << 6) | (b & 0x3F);
        }
        out->push_back(cp);
        i += n + 1;
    }
    return true;
}

std::string Utf8Encode(char32_t c) {
    std::string s;
    if (c < 0x80) {
        s += char(c);
    } else if (c < 0x800) {
        s += char(0xC0 | (c >> 6));
        s += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        s += char(0xE0 | (c >> 12));
        s += char(0x80 | ((c >> 6) & 0x3F));
        s += char(0x80 | (c & 0x3F));
    } else {
        s += char(0xF0 | (c >> 18));
        s += char(0x80 | ((c >> 12) & 0x3F));
        s += char(0x80 | ((c >> 6) & 0x3F));
        s += char(0x80 | (c & 0x3F));
    }
    return s;
}
