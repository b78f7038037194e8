// Request blobs: bytes packed six bits to a symbol, least significant bits
// first, through the shared blob alphabet; and the inverse, which the online
// service uses. Bytes are unsigned: 0x80..0xFF pack like any other byte.
// Depends on nothing but the C++ library, so the service links it alone.
#pragma once

namespace vqlive {

// The symbol for a value 0..63.
char VQLive_SSEncDec_GetCharFromKeyByIndex(int value);
// The value of a symbol; a character outside the alphabet gives 0.
int SSEncDec_GetKeyFromChar(char symbol);

// New blob texts (released with delete[]), null when no memory could be had.
char* SSEncDec_String2Blob(const char* text);
char* SSEncDec_ByteArray2Blob(const unsigned char* bytes, int count);

// New zero-terminated text of the unpacked bytes (released with delete[]).
char* SSEncDec_Blob2String(const char* blob);
// Stores a new array of the unpacked bytes and a zero byte behind them
// through out and returns its size, unpacked bytes + 1; -1 and null when no
// memory could be had.
int SSEncDec_Blob2ByteArray(unsigned char** out, const char* blob);

} // namespace vqlive
