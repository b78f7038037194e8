// UTF-8 text as the game holds it. A lead byte with n leading one bits starts
// a character of n bytes; any other byte (ASCII, or a continuation byte out of
// place) is a character of one byte. Continuation bytes are taken as they
// come, without checking. A character cut short by the terminator, or by the
// end of the field that holds the text, ends there.
#pragma once

#include <cstddef>

// Bytes of the character that starts with the byte `lead`: 1 to 8.
int UTF8_CharBytes(unsigned char lead);

// Bytes of the character at the start of text, looking at no more than
// `bound` bytes: 0 at the terminator or when bound is 0.
int UTF8_CharSpan(const char* text, int bound);

// Bytes of the first maxChars characters of text within `bound` bytes.
int UTF8_PrefixBytes(const char* text, int bound, int maxChars);

// Number of characters of a zero-terminated text.
int utf8_strlen(const char* str);

// Code of the character at the start of text, and its byte count in `bytes`.
// The bytes FE and FF, and a character cut short by the terminator, give -1
// with `bytes` 1. A lead byte of five or six bytes (F8 to FD) is decoded from
// its first four bytes only.
int UTF8_Decode(const char* text, int& bytes);

// The first maxChars characters of text (a field of `bound` bytes, which may
// lack its terminator) into out, followed by "." when `dot` is set and more of
// the text follows them. out is always terminated; size is its capacity.
void UTF8_Shorten(const char* text, int bound, int maxChars, bool dot, char* out, size_t size);
