// The content manifest: the packs, the sprites with their frames and
// animations, the fonts and the languages, read from a line-based text file
// kept in the repository (tools/content/manifest.txt).
#pragma once
#include <map>
#include <string>
#include <vector>

// One frame's picture and placement. Sizes and origin fall back to the
// sprite's defaults.
struct FrameSpec {
    std::string kind = "label"; // label, fill, panel, button, caption, card, back, edge, blank, ring, ...
    int w = 0, h = 0;
    std::string origin;         // "center", "topleft" or "X,Y"; empty: the sprite's
    int atX = 0, atY = 0;       // placement of a top-left frame's picture
    bool hasColour = false;
    uint32_t colour = 0;        // 0xAARRGGBB
    std::string text;           // "@N": text N of the pack's language
    int value = 0;              // card type, digit, ...
    bool turned = false;        // the picture turned a quarter left, for the turned screen
};

// A frame the manifest leaves undescribed (or describes only by a lettered
// kind without text) is a placeholder: a box lettered with its sprite's file
// name and its frame number.
bool IsPlaceholder(const FrameSpec& f);

struct AnimSpec {
    std::vector<std::pair<int, int>> frames; // (frame, time)
};

struct SpriteSpec {
    int id = -1;
    std::string pack;        // pack name pattern (may hold %L)
    std::vector<std::string> alsoIn; // further packs holding the same sprite
    int frameCount = 1;
    int w = 72, h = 22;
    std::string origin = "center";
    uint32_t colour = 0xFF3A5A8C;
    std::string format = "4444"; // 4444, 5551, 565, 8888, p8, alpha
    std::map<int, FrameSpec> frames;  // frames that differ from the default label
    std::map<int, AnimSpec> anims;    // animations other than "anim i shows frame i"
    int animCount = -1;               // -1: one animation per frame
    // Font sprites: the glyph source.
    std::string fontKey;              // empty for ordinary sprites
    std::string latinFontKey;         // Latin letters from this font instead (optional)
    std::string glyphMap;             // "" = the Latin character table, else the map file name
    std::string glyphLang;            // language whose texts the glyph map covers

    // Every pack the sprite lies in: its own, then those of alsoIn.
    std::vector<std::string> Packs() const;
};

struct FontSpec {
    std::string file;
    int face = 0;
    int pixelSize = 16;
};

struct Manifest {
    std::vector<std::string> languages;          // two-letter codes in language id order
    std::vector<std::string> packs;              // pack name patterns, in file order
    std::map<int, SpriteSpec> sprites;
    std::map<std::string, FontSpec> fonts;
    std::vector<std::string> fontDirs;           // folders searched for font files

    // Frame f of a sprite as the content tool draws it: its description, or
    // the default placeholder.
    FrameSpec FrameOf(int sprite, int f) const;

    // Pack names with %L replaced by each language code (others as they are).
    std::vector<std::string> ExpandedPacks() const;
    // "frame <sprite> <frame>" a line for every placeholder frame of the
    // sprites that are not fonts: the list the program reports a drawn one by.
    std::string PlaceholderList() const;
};

// Parses the manifest text; false with "line N: reason" in *err.
bool ParseManifest(const std::string& text, Manifest* out, std::string* err);
bool LoadManifest(const std::string& path, Manifest* out, std::string* err);

// Where a frame's origin puts its picture's centre: "center" at the origin,
// "X,Y" that far right and down of it (false for "topleft").
bool OriginCentre(const std::string& origin, int* x, int* y);

// Replaces %L in a pack pattern with a language code.
std::string ExpandPackName(const std::string& pattern, const std::string& lang);
