// The program entry's plain-window GL set-up and its Base64 entry points.
#include "EntryFacilities.h"
#include "support/EglTestContext.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <string>

namespace {

// Checks the entry's functions by their results: pixels read back from a 400x320 GL context after
// InitGL, and the buffer and length that the Base64 calls hand back through their last two
// arguments. The GL test draws with only the state InitGL left behind, and is skipped where no
// context can be made. The Base64 test sends each pair both ways, then tries null input.
TEST(EntryGlSetUp, InitGlClearsAndMapsSceneUnitsOntoPixelsFromTheLowerLeft) {
    EglTestContext gl(400, 320);
    if (!gl.Ok())
        GTEST_SKIP() << gl.Error();
    // White first, so that the black read below can only come from InitGL.
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    ASSERT_EQ(1, InitGL());
    EXPECT_EQ(gl.ReadPixel(200, 160) & 0xFFFFFF, 0u);  // cleared to black
    // A half-transparent red square over scene units [10, 12) x [20, 22):
    // blended onto black it shows half red, at window pixels (10..11, 20..21).
    const GLfloat square[] = {10, 20, 12, 20, 10, 22, 12, 22};
    glColor4f(1, 0, 0, 0.5f);
    // The test enables no vertex array and no blending itself: the square shows, and shows half
    // red, only if InitGL switched both on.
    glVertexPointer(2, GL_FLOAT, 0, square);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    const uint32_t inside = gl.ReadPixel(10, 20);
    EXPECT_NEAR(int((inside >> 16) & 0xFF), 0x80, 2);
    EXPECT_EQ(inside & 0xFFFF, 0u);
    EXPECT_EQ(gl.ReadPixel(12, 20) & 0xFFFFFF, 0u);
    EXPECT_EQ(gl.ReadPixel(10, 19) & 0xFFFFFF, 0u);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 400);
    EXPECT_EQ(viewport[3], 320);
}

TEST(EntryBase64, EncodesAndDecodesThroughTheEntryPoints) {
    struct Case {
        const char* plain;
        const char* text;
    };
    const Case cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"}};
    char* out = nullptr;
    int len = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plain);
        base64_encode(c.plain, int(std::string(c.plain).size()), out, len);
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(std::string(out, size_t(len)), c.text);
        EXPECT_EQ(out[len], '\0');
        base64_decode(c.text, int(std::string(c.text).size()), out, len);
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(std::string(out, size_t(len)), c.plain);
    }
    // out still points at the last decoded text, so the null below shows that a failed call
    // overwrites both results.
    base64_encode(nullptr, 3, out, len);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(len, -1);
    base64_decode(nullptr, 4, out, len);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(len, -1);
}

}  // namespace
