// The service's reading of blob texts: the packed request text of a web
// request, unpacked with the game's own packing and alphabet.
#pragma once

#include <string>

// The bytes packed in blob (up to a zero byte among them); false when blob
// holds a character outside the shared alphabet.
bool UnpackBlobText(const std::string& blob, std::string& text);
