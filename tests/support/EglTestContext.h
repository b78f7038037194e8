// Headless OpenGL ES 1.1 context for drawing tests: Mesa's surfaceless EGL
// platform with a pbuffer surface, made current on construction. Each
// context and surface is new; the display is initialised once a program.
#pragma once

#include <EGL/egl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

class EglTestContext {
public:
    // The game's portrait surface is 320 wide and 400 high.
    explicit EglTestContext(int width = 320, int height = 400);
    ~EglTestContext();
    EglTestContext(const EglTestContext&) = delete;
    EglTestContext& operator=(const EglTestContext&) = delete;

    bool Ok() const { return mOk; }
    const std::string& Error() const { return mError; }
    int Width() const { return mWidth; }
    int Height() const { return mHeight; }

    // Pixel at GL window coordinates (origin lower left) as 0xAARRGGBB.
    uint32_t ReadPixel(int x, int y) const;
    // Pixel of the logical 400x320 landscape screen that the game's display
    // set-up maps onto the 320x400 surface: logical (x, y) is window
    // (319 - y, 399 - x).
    uint32_t ReadLogicalPixel(int x, int y) const;
    // The whole logical screen, row by row: pixel (x, y) at [y * 400 + x].
    std::vector<uint32_t> ReadLogicalScreen() const;
    // Clears the colour buffer to an ARGB colour.
    void Clear(uint32_t argb) const;
    // Draws a texture 1:1 into the lower left corner (texel (x, y) of the
    // upload at window (x, y)) without blending, and reads texel (x, y) back
    // as 0xAARRGGBB.
    uint32_t ReadTexel(unsigned texture, int width, int height, int x, int y) const;

private:
    bool Fail(const char* what);

    EGLDisplay mDisplay = EGL_NO_DISPLAY;
    EGLSurface mSurface = EGL_NO_SURFACE;
    EGLContext mContext = EGL_NO_CONTEXT;
    int mWidth;
    int mHeight;
    bool mOk = false;
    std::string mError;
};

// Fixture that gives each test a fresh context, or skips the test where the
// machine has no EGL.
class EglTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    EglTestContext& Gl() { return *mGl; }
    const EglTestContext& Gl() const { return *mGl; }

private:
    EglTestContext* mGl = nullptr;
    unsigned char mAutoLoad[256];
};
