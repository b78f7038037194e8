#include "DisplayEmu.h"

#include "PDL.h"

#include <EGL/eglext.h>
#include <GLES/gl.h>
#include <SDL/SDL.h>
#include <SDL/SDL_syswm.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const int MAX_SCALE = 8;
const int DEFAULT_SCALE = 2;

}  // namespace

DisplayEmu* DisplayEmu::GetInstance() {
    static DisplayEmu sInstance;
    return &sInstance;
}

int DisplayEmu::ChooseScale(const char* setting, int screenW, int screenH) {
    // The window turns with the orientation, so both of its shapes must fit.
    int room = screenW < screenH ? screenW : screenH;
    int fits = room / PANEL_H > 1 ? room / PANEL_H : 1;
    if (setting && *setting) {
        char* end = nullptr;
        long value = strtol(setting, &end, 10);
        if (*end == '\0' && value >= 1 && value <= MAX_SCALE) {
            // An unknown screen size (0) takes the setting as it is.
            if (room <= 0 || value <= fits)
                return (int)value;
            printf("\nZAX_WINDOW_SCALE=%ld does not fit the %dx%d screen: the window is enlarged %d times\n", value,
                   screenW, screenH, fits);
            return fits;
        }
        printf("\nZAX_WINDOW_SCALE must be a whole number from 1 to %d", MAX_SCALE);
    }
    return fits >= DEFAULT_SCALE ? DEFAULT_SCALE : 1;
}

void DisplayEmu::WindowSize(int orientation, int scale, int* w, int* h) {
    bool portrait = orientation == PDL_ORIENTATION_0 || orientation == PDL_ORIENTATION_180;
    *w = (portrait ? PANEL_W : PANEL_H) * scale;
    *h = (portrait ? PANEL_H : PANEL_W) * scale;
}

PanelPoint DisplayEmu::PanelFromWindow(float u, float v, int orientation) {
    switch (orientation) {
    case PDL_ORIENTATION_0:
        return {u, PANEL_H - v};
    case PDL_ORIENTATION_90:
        return {v, u};
    case PDL_ORIENTATION_180:
        return {PANEL_W - u, v};
    case PDL_ORIENTATION_270:
        return {PANEL_W - v, PANEL_H - u};
    }
    assert(!"orientation out of range");
    return {0, 0};
}

PanelPoint DisplayEmu::WindowFromPanel(float x, float y, int orientation) {
    switch (orientation) {
    case PDL_ORIENTATION_0:
        return {x, PANEL_H - y};
    case PDL_ORIENTATION_90:
        return {y, x};
    case PDL_ORIENTATION_180:
        return {PANEL_W - x, y};
    case PDL_ORIENTATION_270:
        return {PANEL_H - y, PANEL_W - x};
    }
    assert(!"orientation out of range");
    return {0, 0};
}

// Raw touch coordinates are pixel positions on the panel as the phone reports
// them: x the column from the left edge, y the row counted downwards from the
// top of the game's viewport. The touch tracker's button space (x = raw y,
// y = 320 - raw x) agrees with the renderer's placement of the logical screen
// only with that origin for y, so a touch lands on what was drawn under it.
PanelPoint DisplayEmu::RawFromWindow(int wx, int wy, int orientation, int scale) {
    // The panel pixel shown at the window pixel's centre.
    PanelPoint p = PanelFromWindow(wx / scale + 0.5f, wy / scale + 0.5f, orientation);
    float column = std::floor(p.x), row = std::floor(p.y);
    return {column, VIEWPORT_H - 1 - row};
}

PanelPoint DisplayEmu::RawFromWindow(int wx, int wy) const {
    return RawFromWindow(wx, wy, mShown, mScale);
}

DisplayEmu::~DisplayEmu() {
    if (mPanelThread.joinable())
        mPanelThread.join();
}

// SDL's error text is shared with the main thread: the panel's thread keeps
// its own, handed over once it has ended.
bool DisplayEmu::PanelFail(const char* what) {
    snprintf(mPanelError, sizeof(mPanelError), "%s failed (EGL error 0x%x)", what, (unsigned)eglGetError());
    return false;
}

// On the main thread, once the panel's thread has ended.
bool DisplayEmu::Fail(const char* what) {
    PanelFail(what);
    SDL_SetError("%s", mPanelError);
    return false;
}

bool DisplayEmu::OpenWindow(int orientation) {
    WindowSize(orientation, mScale, &mWinW, &mWinH);
    // A plain window whose picture SDL keeps in memory; the panel is copied into it.
    if (!SDL_SetVideoMode(mWinW, mWinH, 0, SDL_SWSURFACE))
        return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWMInfo(&info) <= 0 || info.subsystem != SDL_SYSWM_X11) {
        SDL_SetError("the display emulation needs an X11 window");
        return false;
    }
    mShown = orientation;
    mWindowCurrent = false;
    return true;
}

bool DisplayEmu::CreatePanel() {
    static const EGLint kConfig[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES_BIT,
                                     EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8,
                                     EGL_DEPTH_SIZE, 16, EGL_NONE};
    static const EGLint kSize[] = {EGL_WIDTH, PANEL_W, EGL_HEIGHT, PANEL_H, EGL_NONE};
    static const EGLint kContext[] = {EGL_CONTEXT_CLIENT_VERSION, 1, EGL_NONE};
    EGLConfig config;
    EGLint count = 0;
    if (!eglChooseConfig(mDisplay, kConfig, &config, 1, &count) || count < 1)
        return PanelFail("choosing the panel's config");
    mPanel = eglCreatePbufferSurface(mDisplay, config, kSize);
    if (mPanel == EGL_NO_SURFACE)
        return PanelFail("creating the panel");
    mGameContext = eglCreateContext(mDisplay, config, EGL_NO_CONTEXT, kContext);
    if (mGameContext == EGL_NO_CONTEXT)
        return PanelFail("creating the game's context");
    return true;
}

// The panel is off-screen and needs no window: EGL reaches the X server on a
// connection of its own, which leaves SDL's to the main thread.
void DisplayEmu::MakePanel() {
    mDisplay = eglGetPlatformDisplay(EGL_PLATFORM_X11_KHR, EGL_DEFAULT_DISPLAY, nullptr);
    if (mDisplay == EGL_NO_DISPLAY || !eglInitialize(mDisplay, nullptr, nullptr)) {
        PanelFail("opening the EGL display");
        return;
    }
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        PanelFail("selecting OpenGL ES");
        return;
    }
    mPanelMade = CreatePanel();
}

void DisplayEmu::StartPanel() {
    if (mPanelThread.joinable() || mPanelMade)
        return;
    mPanelError[0] = '\0';
    // Mesa's software renderer hands each frame to worker threads; for the
    // few small rectangles a frame redraws, waking and joining them costs
    // more than it saves (a third of the program's CPU time at the title).
    // A value the user sets stands; other drivers ignore it. Set before the
    // thread starts: the environment is not safe to change beside it.
    setenv("LP_NUM_THREADS", "0", 0);
    mPanelThread = std::thread(&DisplayEmu::MakePanel, this);
}

bool DisplayEmu::FinishPanel() {
    StartPanel();
    // Not joinable when the panel was made for an earlier opening.
    if (mPanelThread.joinable())
        mPanelThread.join();
    if (!mPanelMade) {
        SDL_SetError("%s", mPanelError);
        return false;
    }
    // The API is chosen a thread at a time.
    if (!eglBindAPI(EGL_OPENGL_ES_API))
        return Fail("selecting OpenGL ES");
    return true;
}

bool DisplayEmu::Open(const char* caption, const std::vector<unsigned char>& first) {
    const SDL_VideoInfo* screen = SDL_GetVideoInfo();
    mScale = ChooseScale(getenv("ZAX_WINDOW_SCALE"), screen ? screen->current_w : 0, screen ? screen->current_h : 0);
    if (!OpenWindow(PDL_GetRecord().orientation))
        return false;
    SDL_WM_SetCaption(caption, nullptr);
    ShowFirst(first);
    if (!FinishPanel())
        return false;
    if (!eglMakeCurrent(mDisplay, mPanel, mPanel, mGameContext))
        return Fail("selecting the panel");
    mOpen = true;
    return true;
}

namespace {

Uint32 WindowPixel(const SDL_PixelFormat* format, const unsigned char* rgba) {
    if (format->BytesPerPixel == 1)
        return SDL_MapRGB(const_cast<SDL_PixelFormat*>(format), rgba[0], rgba[1], rgba[2]);
    return (Uint32)(rgba[0] >> format->Rloss) << format->Rshift | (Uint32)(rgba[1] >> format->Gloss) << format->Gshift |
           (Uint32)(rgba[2] >> format->Bloss) << format->Bshift;
}

// Rows of the panel read back and copied at a time: the read-back buffer
// stays small however much of the panel is shown.
const int BAND_ROWS = 32;

}  // namespace

// The window cells whose centres show a panel rectangle: the turn of the
// window maps the rectangle's corners onto the corners of the cells' block.
DisplayEmu::Cells DisplayEmu::CellsOf(int x, int y, int w, int h) const {
    PanelPoint a = WindowFromPanel((float)x, (float)y, mShown);
    PanelPoint b = WindowFromPanel((float)(x + w), (float)(y + h), mShown);
    Cells c;
    c.u0 = (int)std::min(a.x, b.x);
    c.u1 = (int)std::max(a.x, b.x);
    c.v0 = (int)std::min(a.y, b.y);
    c.v1 = (int)std::max(a.y, b.y);
    return c;
}

// Each window pixel shows the panel pixel under its centre, as the window is
// shown now: the panel pixel moves by a fixed step from one whole panel pixel
// of the window to the next, along a row and down a column. The band holds
// the panel rectangle at (x, y) of the given width, rows bottom-up. Says
// whether any window pixel changed.
bool DisplayEmu::CopyBandToWindow(SDL_Surface* window, const Cells& cells, const unsigned char* band, int x, int y,
                                  int width) const {
    const SDL_PixelFormat* format = window->format;
    const int bytes = format->BytesPerPixel;
    auto index = [&](float u, float v) {
        PanelPoint p = PanelFromWindow(u, v, mShown);
        return ((int)p.y - y) * width + ((int)p.x - x);
    };
    const int first = index(cells.u0 + 0.5f, cells.v0 + 0.5f);
    const int stepRight = index(cells.u0 + 1.5f, cells.v0 + 0.5f) - first;
    const int stepDown = index(cells.u0 + 0.5f, cells.v0 + 1.5f) - first;
    const size_t span = (size_t)(cells.u1 - cells.u0) * mScale * bytes;
    bool changed = false;
    for (int v = cells.v0; v < cells.v1; v++) {
        Uint8* line = (Uint8*)window->pixels + (size_t)v * mScale * window->pitch + (size_t)cells.u0 * mScale * bytes;
        int at = first + (v - cells.v0) * stepDown;
        bool lineChanged = false;
        Uint8* out = line;
        for (int u = cells.u0; u < cells.u1; u++, at += stepRight) {
            Uint32 pixel = WindowPixel(format, &band[(size_t)at * 4]);
            if (bytes == 4) {
                // The common case, a word a pixel.
                Uint32* word = (Uint32*)out;
                lineChanged = lineChanged || *word != pixel;
                for (int k = 0; k < mScale; k++)
                    word[k] = pixel;
            } else {
                lineChanged = lineChanged || memcmp(out, &pixel, bytes) != 0;
                for (int k = 0; k < mScale; k++)
                    memcpy(out + k * bytes, &pixel, bytes);
            }
            out += (size_t)mScale * bytes;
        }
        if (!lineChanged)
            continue;
        changed = true;
        for (int k = 1; k < mScale; k++)
            memcpy(line + (size_t)k * window->pitch, line, span);
    }
    return changed;
}

// The window is not taken as current: the first frame shown from the panel
// is copied whole, as into any new window.
void DisplayEmu::ShowFirst(const std::vector<unsigned char>& panel) {
    SDL_Surface* window = SDL_GetVideoSurface();
    if (panel.size() != (size_t)PANEL_W * PANEL_H * 4 || !window)
        return;
    if (SDL_MUSTLOCK(window) && SDL_LockSurface(window) < 0)
        return;
    CopyBandToWindow(window, CellsOf(0, 0, PANEL_W, PANEL_H), panel.data(), 0, 0, PANEL_W);
    if (SDL_MUSTLOCK(window))
        SDL_UnlockSurface(window);
    SDL_UpdateRect(window, 0, 0, 0, 0);
}

bool DisplayEmu::Present() { return PresentPart(0, 0, PANEL_W, PANEL_H); }

bool DisplayEmu::PresentPart(int x, int y, int w, int h) { return PresentParts({DrawRect{x, y, w, h}}); }

bool DisplayEmu::PresentParts(const std::vector<DrawRect>& rects) {
    std::vector<PanelPart> parts(rects.size());
    for (size_t i = 0; i < rects.size(); i++)
        parts[i].rect = rects[i];
    return PresentParts(&parts);
}

bool DisplayEmu::NeedsWholePanel() const {
    return mOpen && (!mWindowCurrent || PDL_GetRecord().orientation != mShown);
}

bool DisplayEmu::PresentParts(std::vector<PanelPart>* parts) {
    std::vector<SDL_Rect> shown;
    for (PanelPart& part : *parts) {
        if (!CopyPart(&part, &shown))
            return false;
    }
    // SDL sends each rectangle and then waits once for the X server.
    if (!shown.empty())
        SDL_UpdateRects(SDL_GetVideoSurface(), (int)shown.size(), shown.data());
    return true;
}

// Copies a panel rectangle into the window's picture; the window rectangle
// to send joins `shown` when any of its pixels changed.
bool DisplayEmu::CopyPart(PanelPart* part, std::vector<SDL_Rect>* shown) {
    if (!mOpen)
        return false;
    int x = part->rect.x, y = part->rect.y, w = part->rect.w, h = part->rect.h;
    int orientation = PDL_GetRecord().orientation;
    // The window takes the new orientation's shape; SDL may replace it.
    if (orientation != mShown && !OpenWindow(orientation))
        return false;
    // A new window shows nothing yet: it takes the whole panel.
    if (!mWindowCurrent) {
        x = y = 0;
        w = PANEL_W;
        h = PANEL_H;
    }
    x = std::max(0, x);
    y = std::max(0, y);
    w = std::min(w, PANEL_W - x);
    h = std::min(h, PANEL_H - y);
    if (w <= 0 || h <= 0)
        return true;
    SDL_Surface* window = SDL_GetVideoSurface();
    if (!window)
        return false;
    if (SDL_MUSTLOCK(window) && SDL_LockSurface(window) < 0)
        return false;
    // A part's picture fits only the part as asked for; a new window takes
    // the whole panel, which the frame loop then had drawn whole.
    const DrawRect& asked = part->rect;
    const bool asAsked = x == asked.x && y == asked.y && w == asked.w && h == asked.h;
    const unsigned char* kept = asAsked ? part->kept : nullptr;
    unsigned char* take = asAsked && !kept ? part->take : nullptr;
    // What the window shows already is left as it is and not sent again.
    bool changed = !mWindowCurrent;
    if (!kept && !take)
        mPart.resize((size_t)w * BAND_ROWS * 4);
    for (int band = y; band < y + h; band += BAND_ROWS) {
        int rows = std::min(BAND_ROWS, y + h - band);
        const size_t offset = (size_t)(band - y) * w * 4;
        const unsigned char* pixels = kept ? kept + offset : take ? take + offset : mPart.data();
        if (!kept)
            glReadPixels(x, band, w, rows, GL_RGBA, GL_UNSIGNED_BYTE, (void*)pixels);
        changed = CopyBandToWindow(window, CellsOf(x, band, w, rows), pixels, x, band, w) || changed;
    }
    part->taken = take != nullptr;
    if (SDL_MUSTLOCK(window))
        SDL_UnlockSurface(window);
    if (changed) {
        const Cells cells = CellsOf(x, y, w, h);
        SDL_Rect rect;
        rect.x = (Sint16)(cells.u0 * mScale);
        rect.y = (Sint16)(cells.v0 * mScale);
        rect.w = (Uint16)((cells.u1 - cells.u0) * mScale);
        rect.h = (Uint16)((cells.v1 - cells.v0) * mScale);
        shown->push_back(rect);
    }
    mWindowCurrent = true;
    return true;
}

void DisplayEmu::Close() {
    if (mPanelThread.joinable())
        mPanelThread.join();
    if (mDisplay == EGL_NO_DISPLAY)
        return;
    eglMakeCurrent(mDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglTerminate(mDisplay);  // frees every surface and context of the display
    mDisplay = EGL_NO_DISPLAY;
    mPanel = EGL_NO_SURFACE;
    mGameContext = EGL_NO_CONTEXT;
    mPanelMade = false;
    mWindowCurrent = false;
    mOpen = false;
}
