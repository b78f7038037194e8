// Writer of text packs: a 16-bit entry count, two spare bytes, then each text
// as a 16-bit length and its bytes (no terminator).
#pragma once
#include <string>
#include <vector>

#include "ByteWriter.h"

// The spare bytes hold 0x7FFF, so that the first 32-bit word, read as the
// record count of a resource pack, is far larger than the file: the splash
// opens the text pack as a resource pack too, and it must read as empty.
const unsigned kTextPackSpare = 0x7FFF;

// Empty when there is no text, more than 65535 texts, or a text longer than
// 32767 bytes.
Bytes WriteTextPack(const std::vector<std::string>& texts);
