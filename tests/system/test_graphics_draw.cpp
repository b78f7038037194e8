// The renderer's primitives drawn on a real OpenGL ES 1.1 context and read
// back: the logical screen mapping, the rectangles each primitive fills, the
// blended colour and the GL state left behind.
#include "Graphics.h"
#include "support/EglTestContext.h"

#include <GLES/gl.h>

#include <cstdlib>
#include <functional>
#include <vector>

namespace {

// Opaque, so it can be compared with a whole pixel, alpha included.
const uint32_t kBlack = 0xFF000000;

// In logical pixels; the right and bottom edges are exclusive.
struct Rect {
    int x, y, w, h;
};

// Draws into the context that EglTest provides. On a skipped test g stays null, which is why
// TearDown checks it before touching the renderer. The colour and clip live in a singleton and
// would otherwise carry over into later tests.
class GraphicsDrawTest : public EglTest {
protected:
    void SetUp() override {
        EglTest::SetUp();
        if (IsSkipped())
            return;
        g = Graphics::getInstance();
        g->SetColor((int)0xFFFFFFFF);
        GFX_Initialize();
        Gl().Clear(kBlack);
    }
    void TearDown() override {
        if (g) {
            g->SetColor((int)0xFFFFFFFF);
            g->ResetClip();
        }
        EglTest::TearDown();
    }

    // Every logical pixel is lit exactly where one of the rectangles is.
    void ExpectLit(const std::vector<Rect>& rects, const char* what) {
        std::vector<uint32_t> screen = Gl().ReadLogicalScreen();
        // A failed ASSERT returns from this helper only, but that is enough to keep the loops from
        // reading past the end of screen.
        ASSERT_EQ(screen.size(), 400u * 320u);
        // Gives up after five wrong pixels, so a badly wrong picture does not report all 128000.
        int wrong = 0;
        for (int y = 0; y < 320 && wrong < 5; y++) {
            for (int x = 0; x < 400 && wrong < 5; x++) {
                bool want = false;
                // The rectangles are joined with OR, so they may overlap, and an empty list means
                // the whole screen must be dark.
                for (const Rect& r : rects)
                    want |= x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
                // Only the red byte is looked at, so shapes must be drawn in a colour with strong
                // red on a dark background.
                bool lit = ((screen[y * 400 + x] >> 16) & 0xFF) > 128;
                if (lit != want) {
                    ADD_FAILURE() << what << ": logical pixel (" << x << ", " << y << ") is "
                                  << (lit ? "lit" : "dark");
                    wrong++;
                }
            }
        }
    }

    Graphics* g = nullptr;
};

// The surface is 320 wide and 400 high, while the logical screen is 400 x 320, so drawing is
// turned by a quarter.
TEST_F(GraphicsDrawTest, InitialiseSetsThePortraitViewportAndLeavesTheModelViewCurrent) {
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 0);
    EXPECT_EQ(viewport[1], 0);
    EXPECT_EQ(viewport[2], 320);
    EXPECT_EQ(viewport[3], 400);
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
}

// Logical (x, y) lands on window pixel (319 - y, 399 - x), counted from the lower left. Logical
// (0, 0) is therefore (319, 399) and (9, 19) is (300, 390). Window column 299 is logical row 20
// and window row 389 is logical column 10, both just outside the rectangle.
TEST_F(GraphicsDrawTest, TheLogicalTopLeftCornerIsTheTopRightOfThePortraitSurface) {
    g->FillRect(0, 0, 10, 20);
    // GL window x 300..319 and y 390..399.
    EXPECT_NE(Gl().ReadPixel(300, 390), kBlack);
    EXPECT_NE(Gl().ReadPixel(319, 399), kBlack);
    EXPECT_NE(Gl().ReadPixel(300, 399), kBlack);
    EXPECT_EQ(Gl().ReadPixel(299, 395), kBlack);
    EXPECT_EQ(Gl().ReadPixel(310, 389), kBlack);
    ExpectLit({{0, 0, 10, 20}}, "FillRect(0, 0, 10, 20)");
}

struct DrawCase {
    const char* what;
    std::function<void(Graphics*)> draw;
    std::vector<Rect> lit;
};

TEST_F(GraphicsDrawTest, EachPrimitiveFillsExactlyItsRectangles) {
    const int white = (int)0xFFFFFFFF;
    // DrawColorRect takes two opposite corners, not a size, and accepts them in any order, so
    // three calls below share this outline. Each edge stops before its end, which leaves pixel
    // (20, 30) dark.
    const std::vector<Rect> outline = {{10, 10, 10, 1}, {10, 30, 10, 1}, {10, 10, 1, 20}, {20, 10, 1, 20}};
    // Lines likewise leave out their far end, and their thickness grows right or down: from (5,
    // 50) to (5, 10) at thickness 2, columns 5 and 6 are lit in rows 10 to 49. Empty and negative
    // sizes draw nothing.
    const DrawCase cases[] = {
        {"FillRect(37, 41, 3, 2)", [](Graphics* g) { g->FillRect(37, 41, 3, 2); }, {{37, 41, 3, 2}}},
        {"FillRect(5, 5, 0, 10)", [](Graphics* g) { g->FillRect(5, 5, 0, 10); }, {}},
        {"FillRect(5, 5, 10, -1)", [](Graphics* g) { g->FillRect(5, 5, 10, -1); }, {}},
        {"FillRect(-5, 310, 20, 20)", [](Graphics* g) { g->FillRect(-5, 310, 20, 20); }, {{0, 310, 15, 10}}},
        {"DrawColorRect(10, 10, 20, 30)", [=](Graphics* g) { g->DrawColorRect(10, 10, 20, 30, white); }, outline},
        {"DrawColorRect(20, 30, 10, 10)", [=](Graphics* g) { g->DrawColorRect(20, 30, 10, 10, white); }, outline},
        {"DrawColorRect(20, 10, 10, 30)", [=](Graphics* g) { g->DrawColorRect(20, 10, 10, 30, white); }, outline},
        {"DrawColorRect(7, 7, 7, 7)", [=](Graphics* g) { g->DrawColorRect(7, 7, 7, 7, white); }, {}},
        {"DrawLine(5, 50, 5, 10, 2)", [](Graphics* g) { g->DrawLine(5, 50, 5, 10, 2); }, {{5, 10, 2, 40}}},
        {"DrawLine(0, 7, 400, 7, 3)", [](Graphics* g) { g->DrawLine(0, 7, 400, 7, 3); }, {{0, 7, 400, 3}}},
        {"DrawLine(90, 7, 60, 7, 1)", [](Graphics* g) { g->DrawLine(90, 7, 60, 7, 1); }, {{60, 7, 30, 1}}},
        {"DrawLine(3, 3, 3, 3, 4)", [](Graphics* g) { g->DrawLine(3, 3, 3, 3, 4); }, {}},
    };
    for (const DrawCase& c : cases) {
        Gl().Clear(kBlack);
        // Set again for each case because DrawColorRect changes the drawing colour.
        g->SetColor(white);
        c.draw(g);
        ExpectLit(c.lit, c.what);
    }
}

// Colour and alpha are both scaled by 255/256 at most, so opaque white over black gives 255 *
// (255/256) * (255/256), about 253. Half-transparent red over white gives 127 + 127.5 in red,
// about 0xFE, and 127.5 in green and blue.
TEST_F(GraphicsDrawTest, FillsBlendWithTheirAlphaAndUseColoursJustBelowFull) {
    struct Case {
        uint32_t background;
        int colour;
        uint32_t expectRgb;
    } cases[] = {
        // 0xFF00 is 255/256 of full: opaque white over black is 253.
        {kBlack, (int)0xFFFFFFFF, 0xFDFDFD},
        {kBlack, (int)0x80FF0000, 0x7F0000},
        {0xFFFFFFFF, (int)0x80FF0000, 0xFE7F7F},
        {0xFF204060, 0x00FFFFFF, 0x204060},
    };
    for (const auto& c : cases) {
        Gl().Clear(c.background);
        g->SetColor(c.colour);
        g->FillRect(100, 100, 4, 4);
        uint32_t rgb = Gl().ReadLogicalPixel(101, 101) & 0xFFFFFF;
        // Channels are compared one by one, with a tolerance of one for rounding that cannot spill
        // into the next byte.
        for (int shift = 0; shift < 24; shift += 8) {
            int got = (rgb >> shift) & 0xFF, want = (c.expectRgb >> shift) & 0xFF;
            EXPECT_LE(abs(got - want), 1) << std::hex << c.colour << " over " << c.background << ": got " << rgb;
        }
    }
}

// Both states are switched on first, which shows that FillRect turns them off rather than
// restoring what it found. Code that needs them afterwards must enable them again.
TEST_F(GraphicsDrawTest, FillRectLeavesBlendingAndTheVertexArrayOff) {
    glEnable(GL_BLEND);
    glEnableClientState(GL_VERTEX_ARRAY);
    g->FillRect(1, 1, 2, 2);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

// The colour argument is not temporary: the later FillRect draws in green without a SetColor call.
// Its 0xFD is the same 253 as in the blending test.
TEST_F(GraphicsDrawTest, DrawColorRectKeepsItsColourAsTheDrawingColour) {
    g->DrawColorRect(0, 0, 5, 5, (int)0xFF00FF00);
    EXPECT_EQ(g->_nativeColorR, 0);
    EXPECT_EQ(g->_nativeColorG, 0xFF00);
    g->FillRect(50, 50, 2, 2);
    EXPECT_EQ(Gl().ReadLogicalPixel(50, 50) & 0xFFFFFF, 0x00FD00u);
}

// The box is turned like the drawing: x = 320 - y - h, y = 400 - x - w, with width and height
// swapped. For 10, 20, 30, 40 that gives 320 - 20 - 40 = 260 and 400 - 10 - 30 = 360. Parts off
// the screen make the origin negative, as in the last case.
TEST_F(GraphicsDrawTest, SetClipPutsTheRequestedRectangleInTheScissorBoxOnly) {
    struct Case {
        int x, y, w, h;
        GLint box[4];
    } cases[] = {
        {10, 20, 30, 40, {260, 360, 40, 30}},
        {-10, 0, 50, 50, {270, 360, 50, 50}},  // before the cut to the screen
        {390, 300, 50, 50, {-30, -40, 50, 50}},
    };
    for (const auto& c : cases) {
        g->SetClip(c.x, c.y, c.w, c.h);
        GLint box[4] = {};
        glGetIntegerv(GL_SCISSOR_BOX, box);
        for (int i = 0; i < 4; i++)
            EXPECT_EQ(box[i], c.box[i]) << c.x << "," << c.y << " [" << i << "]";
    }
    GLint before[4] = {};
    glGetIntegerv(GL_SCISSOR_BOX, before);
    g->SetClip(401, 0, 10, 10);
    GLint after[4] = {};
    glGetIntegerv(GL_SCISSOR_BOX, after);
    EXPECT_EQ(after[0], before[0]) << "an ignored clip leaves the scissor box";
    // Untextured primitives are not clipped.
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    // The fill lies wholly outside this clip and must still appear, because SetClip records the
    // box without enabling the scissor test.
    g->SetClip(0, 0, 10, 10);
    g->FillRect(20, 20, 2, 2);
    ExpectLit({{20, 20, 2, 2}}, "fill outside the clip");
}

}  // namespace
