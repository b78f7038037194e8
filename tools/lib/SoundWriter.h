// Writers of the game's sounds: 16-bit mono PCM WAV files for the effects, and
// Ogg Vorbis music made from such a file by the oggenc encoder.
#pragma once
#include <string>
#include <vector>

#include "ByteWriter.h"

Bytes WriteWav(const std::vector<int16_t>& samples, int rate);

// Runs oggenc on wavPath (no shell; fixed arguments). False when the encoder
// cannot be started or fails.
bool EncodeOgg(const std::string& wavPath, const std::string& oggPath, std::string* err);
