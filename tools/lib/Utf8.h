// UTF-8 decoding and encoding for the content tool's texts.
#pragma once
#include <string>
#include <vector>

// Code points of a UTF-8 text; false when it is not well-formed UTF-8.
bool Utf8Decode(const std::string& s, std::vector<char32_t>* out);
std::string Utf8Encode(char32_t c);
