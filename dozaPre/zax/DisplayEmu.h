// Desktop stand-in for the phone's display. The game draws, exactly as on the
// phone, into an off-screen 320x480 portrait panel (an EGL pbuffer with its own
// OpenGL ES 1.1 context); each presented frame is read back once and copied
// into the SDL window's own picture, shown the way the player holds the phone:
// upright in a landscape window while the platform orientation is landscape,
// as it is in portrait, enlarged by a whole factor. A frame that shows the same
// as the last one shown is not sent to the window again. Mouse positions in the
// window map back to the phone's raw touch coordinates.
#pragma once

#include "FrameDraw.h"

#include <EGL/egl.h>

#include <thread>
#include <vector>

struct SDL_Surface;
struct SDL_Rect;

// The phone's portrait panel and the game's 320x400 viewport at its lower-left corner.
const int PANEL_W = 320;
const int PANEL_H = 480;
const int VIEWPORT_H = 400;

struct PanelPoint {
    float x;
    float y;
};

// A changed rectangle of the panel to show. `kept`: its picture, which the
// panel does not hold (RGBA rows bottom-up); `take`: a buffer of its size to
// fill with the picture read from the panel, `taken` set once filled.
struct PanelPart {
    DrawRect rect;
    const unsigned char* kept = nullptr;
    unsigned char* take = nullptr;
    bool taken = false;
};

class DisplayEmu {
public:
    static DisplayEmu* GetInstance();
    ~DisplayEmu();

    // Starts making the panel and its GL context on a thread of its own, so
    // that loading the GL driver overlaps the window's opening. Open waits
    // for it; without this call Open makes the panel itself.
    void StartPanel();
    // Opens the window and the panel with the game's GL context, and leaves
    // that context current. False with the reason in SDL_GetError(). A
    // `first` picture of the whole panel (RGBA rows bottom-up) shows in the
    // window while the panel is still being made.
    bool Open(const char* caption, const std::vector<unsigned char>& first = {});
    // Shows the panel's current picture in the window; turns the window first
    // when the platform orientation changed. Does nothing while the display is
    // closed.
    bool Present();
    // The same when the panel changed only inside the rectangle (GL window
    // coordinates of the panel); an empty one: nothing changed.
    bool PresentPart(int x, int y, int w, int h);
    // The same for a frame that changed in several rectangles: the window's
    // changes go to the X server together, with one wait for it.
    bool PresentParts(const std::vector<DrawRect>& parts);
    bool PresentParts(std::vector<PanelPart>* parts);
    // The next presented frame is copied whole (a new or turned window): the
    // panel must then hold all of it.
    bool NeedsWholePanel() const;
    void Close();

    bool IsOpen() const { return mOpen; }
    int Scale() const { return mScale; }
    int ShownOrientation() const { return mShown; }
    // Raw touch point under a window pixel, as the window is shown now.
    PanelPoint RawFromWindow(int wx, int wy) const;

    // Window enlargement: the whole factor in `setting` (1 to 8) when given,
    // lowered (with a line saying so) to the largest one at which a window of
    // either orientation fits the screen; without a setting 2 where it fits,
    // else 1.
    static int ChooseScale(const char* setting, int screenW, int screenH);
    static void WindowSize(int orientation, int scale, int* w, int* h);
    // Panel point (GL window coordinates of the panel, origin lower left)
    // shown at (u, v) of the window, counted in panel pixels from the window's
    // top-left corner.
    static PanelPoint PanelFromWindow(float u, float v, int orientation);
    // Its inverse: the window point, in panel pixels from the window's
    // top-left corner, that shows panel point (x, y).
    static PanelPoint WindowFromPanel(float x, float y, int orientation);
    // Raw touch point of window pixel (wx, wy).
    static PanelPoint RawFromWindow(int wx, int wy, int orientation, int scale);

private:
    bool OpenWindow(int orientation);
    void ShowFirst(const std::vector<unsigned char>& panel);
    void MakePanel();
    bool CreatePanel();
    bool FinishPanel();
    struct Cells {
        int u0, v0, u1, v1;  // window cells [u0, u1) x [v0, v1), in panel pixels
    };
    Cells CellsOf(int x, int y, int w, int h) const;
    bool CopyPart(PanelPart* part, std::vector<SDL_Rect>* shown);
    bool CopyBandToWindow(SDL_Surface* window, const Cells& cells, const unsigned char* band, int x, int y,
                          int width) const;
    bool Fail(const char* what);
    bool PanelFail(const char* what);

    bool mOpen = false;
    int mScale = 1;
    int mShown = 3;
    int mWinW = 0, mWinH = 0;
    // The panel made on its thread: whether it is, and why not.
    std::thread mPanelThread;
    bool mPanelMade = false;
    char mPanelError[128] = "";
    EGLDisplay mDisplay = EGL_NO_DISPLAY;
    EGLSurface mPanel = EGL_NO_SURFACE;
    EGLContext mGameContext = EGL_NO_CONTEXT;
    // A band of the panel as read back (RGBA, rows bottom-up); the window's
    // own picture is the one last shown.
    std::vector<unsigned char> mPart;
    bool mWindowCurrent = false;
};
