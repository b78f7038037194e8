// Writes a picture as a PNG file image (8-bit RGBA, no interlace), for the
// online service's catalogue, whose pictures travel as PNG.
#pragma once
#include "ByteWriter.h"
#include "Image.h"

Bytes EncodePng(const Image& img);
// Standard Base64 (with '+', '/' and '=' padding), as the service sends pictures.
std::string Base64(const Bytes& data);
