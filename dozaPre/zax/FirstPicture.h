// The game's first picture, the maker's logo, made from the data files on the
// processor: the window shows it while the GL driver is still loading, which
// takes most of the start. The game then draws the same picture with GL.
#pragma once

#include <cstdint>
#include <vector>

class CResFile;

class FirstPicture {
public:
    static const int SCREEN_W = 400;
    static const int SCREEN_H = 320;

    // Makes the logo from the application folder; false when its files are
    // missing or hold what this does not draw. The buffers stay until
    // Release, so that the caller chooses when they go back to the heap.
    bool MakeLogo();
    void Release();
    // The logo as the game's 400x320 screen shows it, 0xAARRGGBB, rows top
    // first, and as the panel holds it (see OnPanel); empty until made.
    const std::vector<uint32_t>& Screen() const { return mScreen; }
    const std::vector<unsigned char>& Panel() const { return mPanel; }

    // The same, from the bytes of the logo's sprite and image files.
    static std::vector<uint32_t> Compose(const std::vector<char>& sprite, const std::vector<char>& image);
    // A screen as the panel holds it: RGBA rows bottom-up, the screen turned
    // into the viewport as the game's display set-up does, the rest black.
    // Empty for an empty screen.
    static std::vector<unsigned char> OnPanel(const std::vector<uint32_t>& screen);

private:
    struct Placed {
        int sx, sy, w, h;  // the module's rectangle in the image
        int x, y;          // where the frame puts it
    };
    static bool FrameModules(const std::vector<char>& sprite, int frame, std::vector<Placed>* out);
    static bool ReadRecord(const CResFile& pack, const char* name, std::vector<char>* out);

    std::vector<char> mSprite, mImage;
    std::vector<uint32_t> mScreen;
    std::vector<unsigned char> mPanel;
};
