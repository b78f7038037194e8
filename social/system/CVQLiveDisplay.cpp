/*
 * Holds one owned screen image and turns it half a turn in place when the orientation is 4.
 */
#include "CVQLiveDisplay.h"

#include "CVQLiveImage.h"

#include <cstdint>
#include <utility>

namespace vqlive {

const int kScreenSize[2] = {400, 320};

CVQLiveDisplay::~CVQLiveDisplay() {
    delete mpScreen;
    mpScreen = nullptr;
}

void CVQLiveDisplay::SetScreenImage(CVQLiveImage* image) {
    // Setting the image already held must not delete it.
    if (image != mpScreen)
        delete mpScreen;
    mpScreen = image;
}

void CVQLiveDisplay::UpdateOrientation() {
    miDisplayMode = GetDisplayMode();
    CVQLiveImage* image = GetScreenImage(miDisplayMode);
    if (miOrientation != 4 || !image || !image->GetPixelData())
        return;
    const int count = kScreenSize[0] * kScreenSize[1];
    // The pixel count is the screen's: an image smaller than it is refused.
    if (image->GetPitch() * image->GetHeight() < count * 2)
        return;
    uint16_t* px = reinterpret_cast<uint16_t*>(image->GetPixelData());
    // Reversing the pixel order makes the half turn: pixel 0 trades places with 127999. A second
    // call turns the image back.
    for (int i = 0; i < count / 2; ++i)
        std::swap(px[i], px[count - 1 - i]);
}

}  // namespace vqlive
