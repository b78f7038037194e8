// The social layer's resource pack (vql_res.pak): the sprite "menu" with
// the frames the social screens draw, each placed at its own position, and
// the sprite "flag" with one 78 x 53 flag per country (frame 0: none).
#pragma once
#include <string>
#include <vector>

#include "Artist.h"
#include "ByteWriter.h"
#include "TextTable.h"

struct SocialFrameSpec {
    int frame;
    PictureSpec picture;  // kind, size, colour and text as the artist paints them
    int x, y;             // where the frame places it on the screen
};

// Lines "<frame>[-<last>] <kind> <x> <y> <w> <h> <RRGGBB> [text]" ('#'
// comments); a range repeats the picture for each frame, and lines of one
// frame stack their pictures in that frame, later ones on top. False with
// "line N: reason".
bool ParseSocialFrames(const std::string& text, std::vector<SocialFrameSpec>* out, std::string* err);

// Frames not listed are empty. Pictures over 255 pixels high are cut into
// bands so that no module is 256 high or more.
bool BuildSocialResPack(const Artist& artist, const std::vector<SocialFrameSpec>& menu,
                        Bytes* pak, std::string* err);
