// The win and lose shows drawn frame by frame: where each layer is, at what
// scale, angle and opacity, and when a show ends.
#include "StateFixture.h"

#include "ASprite.h"

namespace {

using Op = CMatchCanvas::tOp;

// Each test draws one numbered frame through Show, then reads back what it drew through Layer or
// log.ops. The log holds only the latest frame, so checks on a frame must come before the next
// Show.
class VideoTest : public StateTest {
protected:
    void SetUp() override {
        StateTest::SetUp();
        Make(CGame::eQuickPlay);
    }
    // Draws frame n of a show; returns whether it reported its end.
    bool Show(int style, int n) {
        log.Clear();
        const bool over = match->paintVideo(style, n);
        // The flag is static, so a paint that left it on would still have it set at the next draw.
        // Checking here covers every frame that any test shows.
        EXPECT_FALSE(ASprite::bIsUseCustomCenter) << "custom centre left on at " << n;
        return over;
    }
    // Gives copies in drawing order, so an index tells apart two draws of the same frame; empty if
    // the layer was not drawn.
    std::vector<Op> Layer(int sprite, int frame) const {
        std::vector<Op> out;
        for (const Op& op : log.ops)
            if (op.sprite == sprite && op.frame == frame &&
                (op.kind == CMatchCanvas::eFrame || op.kind == CMatchCanvas::eSpecialFrame))
                out.push_back(op);
        return out;
    }
};

TEST_F(VideoTest, EveryShowEndsAtFrame150) {
    for (int style : {0, 1, 2}) {
        for (int n = 1; n < 150; n++)
            ASSERT_FALSE(Show(style, n)) << "style " << style << " frame " << n;
        // Show clears the log only when called again, so this still sees frame 149 of the loop.
        EXPECT_FALSE(log.ops.empty()) << "frame 149 still draws";
        EXPECT_TRUE(Show(style, 150)) << style;
        EXPECT_TRUE(log.ops.empty()) << "frame 150 draws nothing";
        // The end is not a one-time signal: a frame past it reports it too.
        EXPECT_TRUE(Show(style, 151));
    }
}

TEST_F(VideoTest, AnUnknownStyleDrawsNothingAndEndsOnlyOnATap) {
    EXPECT_FALSE(Show(3, 20));
    EXPECT_TRUE(log.ops.empty());
    // The tap is made by setting its flags directly. Frame 2 is far short of 150, so only the tap
    // can end style 0 there.
    gBnActive[0] = true;
    game->mbTouchOver = game->mbCanResponse = true;
    EXPECT_TRUE(Show(3, 20));
    EXPECT_TRUE(Show(0, 2)) << "a tap skips any show";
    gBnActive[0] = false;
    game->mbTouchOver = false;
}

TEST_F(VideoTest, WinShowTitleSlidesInAndTheCrestTurnsAndThrobs) {
    Show(0, 1);
    ASSERT_EQ(Layer(3, 0).size(), 1u);
    auto title = Layer(125, 1);
    ASSERT_EQ(title.size(), 2u);
    EXPECT_EQ(title[0].x, -12);    // 260 / 15 - 30, toward zero
    EXPECT_EQ(title[1].x, 412);    // 430 - 260 / 15
    EXPECT_EQ(title[0].alpha, 88); // (0.7 / 15 + 0.3) x 255
    EXPECT_EQ(title[1].alpha, 88);
    Show(0, 18);
    title = Layer(125, 1);
    // The two copies mirror each other about x = 200: -12 + 412 and 212 + 188 both make 400. By
    // now they have crossed.
    EXPECT_EQ(title[0].x, 212);
    EXPECT_EQ(title[1].x, 188);
    EXPECT_EQ(title[0].alpha, -1);
    Show(0, 34);  // the ring grows and turns three times
    auto ring = Layer(55, 0);
    ASSERT_EQ(ring.size(), 1u);
    // Halfway through the growth: 0.5 of three turns (1080 degrees) is 540, and 0.5 x 255 is cut
    // to 127. Full scale is checked at frame 54.
    EXPECT_FLOAT_EQ(ring[0].scale, 0.5f);
    EXPECT_FLOAT_EQ(ring[0].rot, 540.0f);
    EXPECT_EQ(ring[0].alpha, 127);
    Show(0, 54);  // the flash at its brightest
    auto flash = Layer(125, 2);
    ASSERT_EQ(flash.size(), 1u);
    EXPECT_EQ(flash[0].alpha, 255);
    EXPECT_FLOAT_EQ(Layer(55, 0)[0].scale, 1.0f);
    Show(0, 84);  // k = 20: fading in
    auto crest = Layer(125, 0);
    ASSERT_EQ(crest.size(), 1u);
    EXPECT_EQ(crest[0].alpha, 127);
    EXPECT_FLOAT_EQ(crest[0].rot, 151.0f);  // 84 / 200 x 360
    Show(0, 149);  // throbbing: 127 sin(pi 29/40) + 127
    crest = Layer(125, 0);
    ASSERT_EQ(crest.size(), 1u);
    // The sine is about 0.760, so 96.6 + 127 = 223.6, cut to 223. The angle is cut too: 149 / 200
    // x 360 = 268.2.
    EXPECT_EQ(crest[0].alpha, 223);
    EXPECT_FLOAT_EQ(crest[0].rot, 268.0f);
    EXPECT_EQ(Layer(125, 1).size(), 2u);
}

TEST_F(VideoTest, LoseShowTiltsAndSlidesItsPlates) {
    // Angles just under 360 are small tilts the other way: 355 is five degrees. In each row that
    // has a second plate, both plates share one angle.
    struct Case {
        int n;
        int plateY;
        float plateRot;
        int secondX, secondY;  // -1000: no second plate
        float secondRot;
    } cases[] = {
        {5, 27, 0, -1000, 0, 0},   {13, 55, 357, -1000, 0, 0}, {20, 55, 355, -1000, 0, 0},
        {45, 55, 355, 19, 56, 355}, {80, 55, 355, 99, 63, 355}, {98, 55, 346, 97, 79, 346},
        {110, 55, 340, 258, 149, 340},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        Show(1, c.n);
        ASSERT_EQ(Layer(2, 0).size(), 1u);
        auto plate = Layer(126, 0);
        ASSERT_EQ(plate.size(), 1u);
        EXPECT_EQ(plate[0].x, 0);
        EXPECT_EQ(plate[0].y, c.plateY);
        EXPECT_FLOAT_EQ(plate[0].rot, c.plateRot);
        auto second = Layer(126, 1);
        if (c.secondX == -1000) {
            EXPECT_TRUE(second.empty());
            // Skips the checks below, which would index an empty vector.
            continue;
        }
        ASSERT_EQ(second.size(), 1u);
        EXPECT_EQ(second[0].x, c.secondX);
        EXPECT_EQ(second[0].y, c.secondY);
        EXPECT_FLOAT_EQ(second[0].rot, c.secondRot);
        // The recorded draw had the custom centre on, while Show requires it off once the frame is
        // done.
        EXPECT_TRUE(second[0].customCenter) << "turned about its drawing point";
    }
}

// Styles 1 and 2 differ here in the second plate's frame; 80 is a frame at which that plate is in
// view.
TEST_F(VideoTest, ALostMatchShowsItsOwnSecondPlate) {
    Show(2, 80);
    EXPECT_EQ(Layer(126, 2).size(), 1u);
    EXPECT_TRUE(Layer(126, 1).empty());
    Show(1, 80);
    EXPECT_EQ(Layer(126, 1).size(), 1u);
    EXPECT_TRUE(Layer(126, 2).empty());
}

TEST_F(VideoTest, LoseShowEndsWithOnlyItsBackgroundInView) {
    // Stops at 149 because frame 150 draws nothing, which would fail the plate's count.
    for (int n = 121; n < 150; n++) {
        Show(1, n);
        auto plate = Layer(126, 0);
        ASSERT_EQ(plate.size(), 1u);
        EXPECT_GE(plate[0].y, 665) << n;
        EXPECT_EQ(plate[0].rot, 0.0f);
        // The count takes in every recorded call, so with the plate only one other draw is allowed
        // and a lingering second plate would fail.
        EXPECT_EQ(log.ops.size(), 2u) << n;
    }
}

}  // namespace
