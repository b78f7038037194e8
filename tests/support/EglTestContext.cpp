/*
 * Opens an off-screen OpenGL ES 1 context and reads what was drawn in it back as colour words. The
 * constructor stops at the first step that fails, leaving mOk false and the reason in mError,
 * which the fixture turns into a skipped test. The drawing and reading methods act on whichever
 * context is current, so they need a successful construction first.
 */
#include "EglTestContext.h"

#include <EGL/eglext.h>
#include <GLES/gl.h>

#include <cstdio>
#include <cstring>

#include "ASprite.h"
#include "TextureManager.h"

EglTestContext::EglTestContext(int width, int height) : mWidth(width), mHeight(height) {
    // An extension function, so it is looked up at run time; null means this EGL does not offer
    // it.
    auto getPlatformDisplay =
        (PFNEGLGETPLATFORMDISPLAYEXTPROC)eglGetProcAddress("eglGetPlatformDisplayEXT");
    if (!getPlatformDisplay) {
        Fail("eglGetPlatformDisplayEXT missing");
        return;
    }
    mDisplay = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (mDisplay == EGL_NO_DISPLAY) {
        Fail("no surfaceless display");
        return;
    }
    if (!eglInitialize(mDisplay, nullptr, nullptr)) {
        Fail("eglInitialize");
        // With the display reset, the destructor returns at once instead of working on a display
        // that never started.
        mDisplay = EGL_NO_DISPLAY;
        return;
    }
    const EGLint configAttribs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE,
                                    EGL_OPENGL_ES_BIT, EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8,
                                    EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8, EGL_NONE};
    EGLConfig config;
    EGLint count = 0;
    // eglChooseConfig can succeed and still match nothing, hence the check on count as well.
    if (!eglChooseConfig(mDisplay, configAttribs, &config, 1, &count) || count < 1) {
        Fail("no RGBA8 pbuffer config for OpenGL ES 1");
        return;
    }
    const EGLint surfaceAttribs[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    mSurface = eglCreatePbufferSurface(mDisplay, config, surfaceAttribs);
    if (mSurface == EGL_NO_SURFACE) {
        Fail("eglCreatePbufferSurface");
        return;
    }
    // The bound API decides which kind of context eglCreateContext makes, so this comes before it.
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        Fail("eglBindAPI");
        return;
    }
    const EGLint contextAttribs[] = {EGL_CONTEXT_CLIENT_VERSION, 1, EGL_NONE};
    mContext = eglCreateContext(mDisplay, config, EGL_NO_CONTEXT, contextAttribs);
    if (mContext == EGL_NO_CONTEXT) {
        Fail("eglCreateContext");
        return;
    }
    if (!eglMakeCurrent(mDisplay, mSurface, mSurface, mContext)) {
        Fail("eglMakeCurrent");
        return;
    }
    mOk = true;
}

EglTestContext::~EglTestContext() {
    if (mDisplay == EGL_NO_DISPLAY)
        return;
    // EGL only marks a current context or surface for deletion, so both are released before they
    // are destroyed.
    eglMakeCurrent(mDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (mContext != EGL_NO_CONTEXT)
        eglDestroyContext(mDisplay, mContext);
    if (mSurface != EGL_NO_SURFACE)
        eglDestroySurface(mDisplay, mSurface);
    // The display stays initialised for the next context: initialising it
    // loads the driver again, which cost a drawing test more than its own
    // work. EGL ends it when the program exits.
}

// eglGetError also resets the error, so this must run before any further EGL call.
bool EglTestContext::Fail(const char* what) {
    char code[32];
    snprintf(code, sizeof code, " (EGL error 0x%x)", eglGetError());
    mError = std::string(what) + code;
    return false;
}

uint32_t EglTestContext::ReadPixel(int x, int y) const {
    unsigned char rgba[4] = {0, 0, 0, 0};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return (uint32_t)rgba[3] << 24 | (uint32_t)rgba[0] << 16 | (uint32_t)rgba[1] << 8 | rgba[2];
}

uint32_t EglTestContext::ReadLogicalPixel(int x, int y) const {
    return ReadPixel(319 - y, 399 - x);
}

std::vector<uint32_t> EglTestContext::ReadLogicalScreen() const {
    if (mWidth != 320 || mHeight != 400)
        return {};
    std::vector<unsigned char> rgba(320 * 400 * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, 320, 400, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    std::vector<uint32_t> screen(400 * 320);
    for (int y = 0; y < 320; y++) {
        for (int x = 0; x < 400; x++) {
            // A logical row is a window column, read from the top down: logical (0, 0) is at 399 *
            // 320 + 319 = 127999, the last pixel read.
            const unsigned char* p = &rgba[((399 - x) * 320 + (319 - y)) * 4];
            screen[y * 400 + x] = (uint32_t)p[3] << 24 | (uint32_t)p[0] << 16 | (uint32_t)p[1] << 8 | p[2];
        }
    }
    return screen;
}

void EglTestContext::Clear(uint32_t argb) const {
    glClearColor(((argb >> 16) & 0xFF) / 255.0f, ((argb >> 8) & 0xFF) / 255.0f,
                 (argb & 0xFF) / 255.0f, (argb >> 24) / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

void EglTest::SetUp() {
    // Saved before the context is tried, because TearDown runs after a skip too and copies these
    // bytes back.
    std::memcpy(mAutoLoad, gAutoLoadTex, sizeof mAutoLoad);
    mGl = new EglTestContext();
    if (!mGl->Ok())
        GTEST_SKIP() << "no headless OpenGL ES 1.1: " << mGl->Error();
}

// The textures go with the context: the texture table and the sprites'
// load switches return to how the test found them.
void EglTest::TearDown() {
    TextureManager::getInstance()->Shutdown();
    std::memcpy(gAutoLoadTex, mAutoLoad, sizeof mAutoLoad);
    delete mGl;
    mGl = nullptr;
}

// The quad fills a viewport of the texture's own size, so pixel and texel centres meet: in a
// texture 4 wide, pixel 1 samples at 1.5 / 4, the middle of texel 1. The viewport has to fit the
// surface. The GL state set here is left changed.
uint32_t EglTestContext::ReadTexel(unsigned texture, int width, int height, int x, int y) const {
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Without mipmaps the default minifying filter would leave the texture incomplete and undrawn.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    static const GLfloat v[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    static const GLfloat t[] = {0, 0, 1, 0, 0, 1, 1, 1};
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, v);
    glTexCoordPointer(2, GL_FLOAT, 0, t);
    Clear(0xFF808080);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glFinish();
    return ReadPixel(x, y);
}
