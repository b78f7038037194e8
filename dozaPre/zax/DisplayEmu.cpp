#include "DisplayEmu.h"

#include "PDL.h"

#include <EGL/eglext.h>
#include <GLES/gl.h>
#include <SDL/SDL.h>
#include <SDL/SDL_syswm.h>

#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Power-of-two texture that holds the panel's picture for presenting.
const int TEX_SIZE = 512;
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

bool DisplayEmu::Fail(const char* what) {
    SDL_SetError("%s failed (EGL error 0x%x)", what, (unsigned)eglGetError());
    return false;
}

bool DisplayEmu::OpenWindow(int orientation) {
    WindowSize(orientation, mScale, &mWinW, &mWinH);
    // A plain window: the GL context comes from EGL on its X11 window.
    if (!SDL_SetVideoMode(mWinW, mWinH, 0, 0))
        return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWMInfo(&info) <= 0 || info.subsystem != SDL_SYSWM_X11) {
        SDL_SetError("the display emulation needs an X11 window");
        return false;
    }
    mXDisplay = info.info.x11.gfxdisplay;
    mXWindow = info.info.x11.window;
    mShown = orientation;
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
        return Fail("choosing the panel's config");
    mPanel = eglCreatePbufferSurface(mDisplay, config, kSize);
    if (mPanel == EGL_NO_SURFACE)
        return Fail("creating the panel");
    mGameContext = eglCreateContext(mDisplay, config, EGL_NO_CONTEXT, kContext);
    if (mGameContext == EGL_NO_CONTEXT)
        return Fail("creating the game's context");
    return true;
}

bool DisplayEmu::CreatePresenter() {
    static const EGLint kConfig[] = {EGL_SURFACE_TYPE, EGL_WINDOW_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES_BIT,
                                     EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_NONE};
    static const EGLint kContext[] = {EGL_CONTEXT_CLIENT_VERSION, 1, EGL_NONE};
    EGLConfig configs[64];
    EGLint count = 0;
    if (!eglChooseConfig(mDisplay, kConfig, configs, 64, &count) || count < 1)
        return Fail("choosing the window's config");
    // The surface's config must match the visual SDL gave the window.
    XWindowAttributes attrs;
    XGetWindowAttributes((Display*)mXDisplay, (Window)mXWindow, &attrs);
    VisualID visual = XVisualIDFromVisual(attrs.visual);
    mWindowConfig = configs[0];
    for (EGLint i = 0; i < count; i++) {
        EGLint id = 0;
        eglGetConfigAttrib(mDisplay, configs[i], EGL_NATIVE_VISUAL_ID, &id);
        if ((VisualID)id == visual) {
            mWindowConfig = configs[i];
            break;
        }
    }
    mPresentContext = eglCreateContext(mDisplay, mWindowConfig, EGL_NO_CONTEXT, kContext);
    if (mPresentContext == EGL_NO_CONTEXT)
        return Fail("creating the window's context");
    return true;
}

bool DisplayEmu::CreateWindowSurface() {
    mWindowSurface = eglCreateWindowSurface(mDisplay, mWindowConfig, (EGLNativeWindowType)mXWindow, nullptr);
    if (mWindowSurface == EGL_NO_SURFACE)
        return Fail("creating the window surface");
    if (!eglMakeCurrent(mDisplay, mWindowSurface, mWindowSurface, mPresentContext))
        return Fail("selecting the window surface");
    eglSwapInterval(mDisplay, 0);
    SetUpPresenterView();
    return true;
}

// Presenter state lives in its own context, so the game's GL state is never touched.
void DisplayEmu::SetUpPresenterView() {
    if (!mTexture) {
        glGenTextures(1, &mTexture);
        glBindTexture(GL_TEXTURE_2D, mTexture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, TEX_SIZE, TEX_SIZE, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        glEnable(GL_TEXTURE_2D);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    glViewport(0, 0, mWinW, mWinH);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrthof(0, (GLfloat)mWinW, (GLfloat)mWinH, 0, -1, 1);  // window pixels, y downwards
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

bool DisplayEmu::Open(const char* caption) {
    const SDL_VideoInfo* screen = SDL_GetVideoInfo();
    mScale = ChooseScale(getenv("ZAX_WINDOW_SCALE"), screen ? screen->current_w : 0, screen ? screen->current_h : 0);
    if (!OpenWindow(PDL_GetRecord().orientation))
        return false;
    SDL_WM_SetCaption(caption, nullptr);
    mDisplay = eglGetPlatformDisplay(EGL_PLATFORM_X11_KHR, mXDisplay, nullptr);
    if (mDisplay == EGL_NO_DISPLAY || !eglInitialize(mDisplay, nullptr, nullptr))
        return Fail("opening the EGL display");
    if (!eglBindAPI(EGL_OPENGL_ES_API))
        return Fail("selecting OpenGL ES");
    if (!CreatePanel() || !CreatePresenter() || !CreateWindowSurface())
        return false;
    mPixels.assign((size_t)PANEL_W * PANEL_H * 4, 0);
    if (!eglMakeCurrent(mDisplay, mPanel, mPanel, mGameContext))
        return Fail("selecting the panel");
    mOpen = true;
    return true;
}

// Resizes the window to the new orientation's shape; the EGL surface is made
// anew as SDL may have replaced the window.
bool DisplayEmu::Turn(int orientation) {
    eglMakeCurrent(mDisplay, mPanel, mPanel, mGameContext);
    eglDestroySurface(mDisplay, mWindowSurface);
    mWindowSurface = EGL_NO_SURFACE;
    bool ok = OpenWindow(orientation) && CreateWindowSurface();
    eglMakeCurrent(mDisplay, mPanel, mPanel, mGameContext);
    return ok;
}

void DisplayEmu::DrawPanelQuad() {
    // Window corners in pixels, and the panel points shown there as texture coordinates.
    float w = (float)mWinW, h = (float)mWinH;
    const GLfloat corners[8] = {0, 0, w, 0, 0, h, w, h};
    GLfloat tex[8];
    for (int i = 0; i < 4; i++) {
        PanelPoint p = PanelFromWindow(corners[2 * i] / mScale, corners[2 * i + 1] / mScale, mShown);
        tex[2 * i] = p.x / TEX_SIZE;
        tex[2 * i + 1] = p.y / TEX_SIZE;
    }
    glVertexPointer(2, GL_FLOAT, 0, corners);
    glTexCoordPointer(2, GL_FLOAT, 0, tex);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

bool DisplayEmu::Present() {
    if (!mOpen)
        return false;
    int orientation = PDL_GetRecord().orientation;
    if (orientation != mShown && !Turn(orientation))
        return false;
    // Rows come bottom-up, which is how the texture keeps them too.
    glReadPixels(0, 0, PANEL_W, PANEL_H, GL_RGBA, GL_UNSIGNED_BYTE, mPixels.data());
    if (!eglMakeCurrent(mDisplay, mWindowSurface, mWindowSurface, mPresentContext))
        return Fail("selecting the window surface");
    glBindTexture(GL_TEXTURE_2D, mTexture);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, PANEL_W, PANEL_H, GL_RGBA, GL_UNSIGNED_BYTE, mPixels.data());
    DrawPanelQuad();
    bool swapped = eglSwapBuffers(mDisplay, mWindowSurface);
    if (!eglMakeCurrent(mDisplay, mPanel, mPanel, mGameContext))
        return Fail("selecting the panel");
    return swapped;
}

void DisplayEmu::Close() {
    if (mDisplay == EGL_NO_DISPLAY)
        return;
    eglMakeCurrent(mDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglTerminate(mDisplay);  // frees every surface and context of the display
    mDisplay = EGL_NO_DISPLAY;
    mPanel = mWindowSurface = EGL_NO_SURFACE;
    mGameContext = mPresentContext = EGL_NO_CONTEXT;
    mTexture = 0;
    mOpen = false;
}
