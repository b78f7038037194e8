// The social layer's display: its mode, the device orientation and one
// screen image.
#pragma once

namespace vqlive {

class CVQLiveImage;

enum DisplayMode { kDisplayModeDefault = 0 };

// Width and height of the screen of each display mode.
extern const int kScreenSize[2];

class CVQLiveDisplay {
public:
    CVQLiveDisplay() {}
    ~CVQLiveDisplay();
    CVQLiveDisplay(const CVQLiveDisplay&) = delete;
    CVQLiveDisplay& operator=(const CVQLiveDisplay&) = delete;

    int InitializeScreen() { return 1; }
    void UpdateScreen(int) {}
    void ResetScreen(int, int) {}
    int GetDisplayMode() const { return kDisplayModeDefault; }
    CVQLiveImage* GetScreenImage(int index) const { return index == 0 ? mpScreen : nullptr; }
    // Takes ownership of the screen image.
    void SetScreenImage(CVQLiveImage* image);
    int GetDeviceOrientation() const { return miOrientation; }
    void SetDeviceOrientation(int orientation) { miOrientation = orientation; }
    // Turns the screen image half a turn when the device stands upside down.
    void UpdateOrientation();

private:
    int miOrientation = 1;
    CVQLiveImage* mpScreen = nullptr;
    int miDisplayMode = kDisplayModeDefault;
};

}  // namespace vqlive
