// Standard Base64 (RFC 4648 section 4, "=" padding, no line breaks) with
// caller-owned output arrays. The output pointer must be null or hold an
// array from an earlier call; it is released before it is replaced.
//   null input (or a negative length): output null, length -1;
//   empty input: a one-byte array holding a zero byte, length 0.
#pragma once

namespace vqlive {

extern const char BASE64_STRING[65];

// The text is zero-terminated; the terminator does not count in outLen.
void base64_encode(const char* in, int inLen, char*& out, int& outLen);
// Decodes complete groups of four characters only: a shorter tail is
// dropped, so the length is never below 0. Characters outside the alphabet
// count as 0. The bytes are not terminated.
void base64_decode(const char* in, int inLen, char*& out, int& outLen);

} // namespace vqlive
