// Writer of the social layer's string tables: <CODE>.off (a 16-bit count C,
// then C 16-bit offsets, entry k where text k + 1 begins) and <CODE>.bin (the
// texts, each ended by a zero byte; "|" stands for a new line).
#pragma once
#include <string>
#include <vector>

#include "ByteWriter.h"

// False (the reason in *err) when the texts do not fit 16-bit offsets.
bool WriteStringTable(const std::vector<std::string>& texts, Bytes* off, Bytes* bin, std::string* err);
