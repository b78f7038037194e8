// Country flags from their descriptions in content/flags.txt: each flag a
// list of shapes painted in order, with smooth edges. Places are given in
// hundredths of the flag's width (x) and height (y); sizes of round and
// thick shapes in hundredths of its height, so they stay round.
//
//   <country> <code> h|v <colour>[:<weight>]...      bands, top down or left to right
//   <country> <code> rect <x> <y> <w> <h> <colour>
//   <country> <code> poly <colour> <x> <y> <x> <y> <x> <y>...
//   <country> <code> disc <x> <y> <radius> <colour>
//   <country> <code> star <x> <y> <radius> <colour> [<points> [<inner/outer>]]
//   <country> <code> line <x> <y> <x> <y> <width> <colour>
//   <country> <code> cross <x> <y> <width> <colour>   a bar across and a bar down
//   <country> <code> dots <x> <y> <w> <h> <columns> <rows> <radius> <colour>
//   <country> <code> checker <x> <y> <w> <h> <columns> <rows> <colour> <colour>
//   <country> <code> union <x> <y> <w> <h>            the union flag filling the box
//
// Colours are six hex digits (RRGGBB).
#pragma once
#include <map>
#include <string>
#include <vector>

#include "Image.h"

struct FlagShape {
    std::string kind;
    std::vector<double> numbers;
    std::vector<Rgba> colours;
    std::vector<double> weights; // of "h" and "v" bands
};

struct FlagDesign {
    std::string code;
    std::vector<FlagShape> shapes;
};

using FlagDesigns = std::map<int, FlagDesign>; // by country number

// False, with the line's number and fault in err, for a line that is not
// one of the forms above, or a country whose code changes between lines.
bool ParseFlags(const std::string& text, FlagDesigns* out, std::string* err);

// Paints the design over the whole picture.
void PaintFlagDesign(const FlagDesign& design, Image* img);
