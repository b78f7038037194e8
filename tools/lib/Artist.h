// Paints the content tool's own pictures: labelled placeholder frames that
// name their sprite and frame, panels, buttons, captions, full-screen
// backgrounds and the playing cards with their colour and value.
#pragma once
#include <memory>
#include <string>

#include "FlagPainter.h"
#include "FontRasterizer.h"
#include "Image.h"

struct PictureSpec {
    std::string kind; // label, fill, screen, border, panel, button, caption, card, back, edge, shade, blank, ring,
                      // table, digit, keys, puzzleboard, tile, tablepic, scene, rim,
                      // iconbutton, emblem, flag, avatar, waitdots, wheel
    int w = 0, h = 0;
    uint32_t colour = 0xFF3A5A8C; // ARGB
    std::string text;             // UTF-8
    int value = 0;                // card type 0 to 14 for "card"; piece 0 to 8 for "tile"; the picture for
                                  // "scene"; 1 for a bare "tablepic"; the country (0: none) for "flag";
                                  // the avatar 0 to 31 for "avatar";
                                  // the lit dot 0 to 7 for "waitdots"
    bool turned = false;          // painted w x h on its side, then turned a quarter left
};

// The pictures of kind "scene", by value.
enum SceneKind { kScenePlay, kSceneDraw, kSceneCall, kScenePause, kScenePhoneTurned, kScenePhoneLandscape, kSceneCount };

class Artist {
public:
    // Opens the fonts the pictures are lettered with: a bold Latin face and a
    // face with Japanese and Korean glyphs.
    bool Open(const std::string& latinBold, const std::string& cjk, std::string* err);
    // The country flags' designs, by country number.
    void SetFlags(const FlagDesigns& flags) { mFlags = flags; }
    // False for an unknown kind.
    bool Paint(const PictureSpec& spec, Image* out) const;
    // Width a label needs for its text.
    int LabelWidth(const std::string& text) const;
    // Whether a text lettered into a w x h picture fits it at the smallest
    // letters at the latest: each line inside the margins, the lines no
    // higher than the lettering allows.
    bool TextFits(const std::string& text, int w, int h) const;

private:
    const FontRasterizer& FontFor(const std::string& text, int size) const;
    void Letter(Image& img, const std::string& text, int size, Rgba colour, bool shadow) const;
    void PaintCard(Image& img, const PictureSpec& s) const;
    void PaintBack(Image& img) const;
    void PaintWheel(Image& img, int value) const;
    void PaintFlag(Image& img, int index) const;
    void PaintKeys(Image& img, const PictureSpec& s) const;
    bool PaintKind(const PictureSpec& s, Image& img) const;
    void PaintTablePicture(Image& img, uint32_t colour, bool bare) const;
    void PaintScene(Image& img, int scene) const;
    void PaintPhone(Image& img, bool upright) const;
    Image Card(int w, int h, int value, uint32_t colour) const;
    Image Back(int w, int h) const;
    Image Button(int w, int h, uint32_t colour, const std::string& text) const;

    std::unique_ptr<FontRasterizer> mLatin[4]; // small, medium, large, huge
    std::unique_ptr<FontRasterizer> mCjk[4];
    FlagDesigns mFlags;
};

// Card colours by the game's colour number 1 to 4 (blue, green, red, yellow).
uint32_t CardColour(int colour);
