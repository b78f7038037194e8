// The headless context that drawing tests use.
#include "support/EglTestContext.h"

#include <GLES/gl.h>

#include <cstring>

// The test sets no viewport itself, so GL_VIEWPORT still holds what GL took from the surface when
// the context was first made current. Elements 2 and 3 are width and height.
TEST_F(EglTest, IsAnOpenGlEs11ContextOfTheRequestedSize) {
    const char* version = (const char*)glGetString(GL_VERSION);
    ASSERT_NE(version, nullptr);
    EXPECT_NE(strstr(version, "OpenGL ES-CM 1.1"), nullptr) << version;
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 320);
    EXPECT_EQ(viewport[3], 400);
}

TEST_F(EglTest, ReadsBackWhatWasDrawn) {
    // Each channel has a different value, so swapped channels would show in the read-back.
    Gl().Clear(0xFF102030);
    EXPECT_EQ(Gl().ReadPixel(0, 0), 0xFF102030u);
    // The corner diagonally opposite (0, 0) in a 320 by 400 surface.
    EXPECT_EQ(Gl().ReadPixel(319, 399), 0xFF102030u);
    // A scissored clear touches only its box.
    glEnable(GL_SCISSOR_TEST);
    glScissor(10, 20, 1, 1);
    Gl().Clear(0xFFFFFFFF);
    glDisable(GL_SCISSOR_TEST);
    EXPECT_EQ(Gl().ReadPixel(10, 20), 0xFFFFFFFFu);
    EXPECT_EQ(Gl().ReadPixel(11, 20), 0xFF102030u);
    EXPECT_EQ(Gl().ReadPixel(10, 21), 0xFF102030u);
}

TEST(EglTestContextSize, HonoursTheCallersSize) {
    EglTestContext gl(64, 32);
    if (!gl.Ok())
        GTEST_SKIP() << gl.Error();
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 64);
    EXPECT_EQ(viewport[3], 32);
}
