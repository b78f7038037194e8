// The unlock animation frame by frame: the emblem's roll, the banner's drop,
// the popping item, the message's fade and the prompt; and the results
// state's unlock pages built on it.
#include <cmath>

#include "CUnlockAnim.h"
#include "ResultsFixture.h"

namespace {
using Op = CMatchCanvas::tOp;
using S = CGameStateScoreBoard;

// Checks the unlock animation as a list of recorded draw operations, first by painting single
// frames, then through the timed icon screen and at last through the results state's picture page.
// The canvas collects whatever is painted until it is cleared, so a test clears it before the
// frames it wants to judge. The expected tables hold the end points of each movement and the
// frames on either side of them, where an off-by-one in the timeline would show.
class UnlockAnim : public ResultsTest {
protected:
    std::vector<Op> Paint(int frame) {
        canvas.Clear();
        CUnlockAnim::PaintUnlockAnim(frame);
        return canvas.ops;
    }
};
}  // namespace

// The table fits straight lines cut to whole numbers. The emblem covers 110 pixels and 360 degrees
// in 15 frames: at frame 14, x is -20 + 14 * 110 / 15 = 82 and the rotation is 14 * 24 = 336. The
// banner shrinks by 0.1 a frame from 2.0 at frame 15, while its alpha climbs from 204 by 5.1,
// giving 229 at frame 20.
TEST_F(UnlockAnim, TheEmblemRollsInThenTheBannerDropsThenBothRest) {
    const struct {
        int frame;
        int emblemX;
        float emblemRot;
        bool rolling;
        float bannerScale;  // 0: no banner
        int bannerAlpha;    // -1: untinted
    } cases[] = {
        {0, -20, 0, true, 0, -1},      {1, -12, 24, true, 0, -1},    {14, 82, 336, true, 0, -1},
        {15, 90, 0, false, 2.0f, 204}, {20, 90, 0, false, 1.5f, 229}, {24, 90, 0, false, 1.1f, 249},
        {25, 90, 0, false, 1.0f, -1},  {60, 90, 0, false, 1.0f, -1},
    };
    for (const auto& c : cases) {
        std::vector<Op> ops = Paint(c.frame);
        ASSERT_GE(ops.size(), 1u);
        const Op& emblem = ops[0];
        EXPECT_EQ(emblem.sprite, 94);
        // The emblem is drawn as a special frame only while it turns; from frame 15 it is a plain
        // frame with rotation 0.
        EXPECT_EQ(emblem.kind, c.rolling ? CMatchCanvas::eSpecialFrame : CMatchCanvas::eFrame) << c.frame;
        EXPECT_EQ(emblem.x, c.emblemX) << c.frame;
        EXPECT_EQ(emblem.y, 164);
        EXPECT_FLOAT_EQ(emblem.rot, c.emblemRot) << c.frame;
        // The exact count also proves that no banner is drawn before frame 15, and it guards the
        // read of ops[1] below.
        ASSERT_EQ(ops.size(), c.bannerScale > 0 ? 2u : 1u) << c.frame;
        if (c.bannerScale == 0)
            continue;
        const Op& banner = ops[1];
        EXPECT_EQ(banner.sprite, 45);
        EXPECT_EQ(banner.x, 200);
        EXPECT_EQ(banner.y, 106);
        EXPECT_NEAR(banner.scale, c.bannerScale, 1e-4) << c.frame;
        EXPECT_EQ(banner.alpha, c.bannerAlpha) << c.frame;
    }
}

// Alpha rises by 51 a frame after counter 35, so 37 gives 102 and 40 reaches 255 and stays there.
// The pop scale fits rest + span * (35 - c) / 10: for counter 34, rest 0.6 and span 0.4 it is
// 0.64. Pictures other than 89 to 91 have no icon and give -1.
TEST(UnlockAnimValues, MessageFadeAndPopScale) {
    const int alpha[][2] = {{35, 0}, {36, 51}, {37, 102}, {38, 153}, {39, 204}, {40, 255}, {90, 255}};
    for (const auto& a : alpha)
        EXPECT_EQ(CUnlockAnim::MessageAlpha(a[0]), a[1]) << a[0];
    const struct {
        int c;
        float rest, span, scale;
    } pops[] = {{25, 1.0f, 0.4f, 1.4f}, {34, 1.0f, 0.4f, 1.04f}, {35, 1.0f, 0.4f, 1.0f}, {25, 0.6f, 0.4f, 1.0f},
                {34, 0.6f, 0.4f, 0.64f}, {35, 0.6f, 0.4f, 0.6f}, {25, 1.0f, 1.0f, 2.0f},  {34, 1.0f, 1.0f, 1.1f}};
    for (const auto& p : pops)
        EXPECT_NEAR(CUnlockAnim::PopScale(p.c, p.rest, p.span), p.scale, 1e-5) << p.c;
    const int icons[][2] = {{89, 13}, {90, 14}, {91, 15}, {88, -1}, {92, -1}, {-1, -1}};
    for (const auto& i : icons)
        EXPECT_EQ(CUnlockAnim::IconOfPicture(i[0]), i[1]) << i[0];
}

TEST_F(UnlockAnim, ThePuzzlesIconScreenFollowsItsTimeline) {
    int ctrl = 0;
    std::vector<std::vector<Op>> frames;
    std::vector<std::vector<std::string>> texts;
    for (int f = 0; f < 45; f++) {
        canvas.Clear();
        // The counter is passed by reference and moves on by one in each call, which is why it
        // stands at 45 after the loop. The last argument is a separate frame number, which drives
        // the blinking prompt.
        CUnlockAnim::PaintUnlockIcon(ctrl, 77, 90, 3, f);
        frames.push_back(canvas.ops);
        texts.push_back(canvas.texts);
    }
    EXPECT_EQ(ctrl, 45);
    // Picks the operations of one frame by kind and sprite, in the order they were drawn, so index
    // 0 is the backdrop and index 1 the icon on top of it.
    auto of = [&](int f, CMatchCanvas::EOp kind, int sprite) {
        std::vector<Op> out;
        for (const Op& op : frames[f])
            if (op.kind == kind && op.sprite == sprite)
                out.push_back(op);
        return out;
    };
    // Frame 0: the background and the emblem only.
    ASSERT_EQ(frames[0].size(), 2u);
    EXPECT_EQ(frames[0][0].sprite, 77);
    EXPECT_EQ(frames[0][1].x, -20);
    // The icon pops from frame 24 at 1.4 to its size at frame 34, on its
    // backdrop of colour 3, and is icon 14 for the second picture.
    EXPECT_TRUE(of(23, CMatchCanvas::eSpecialFrame, 68).empty());
    auto pop = of(24, CMatchCanvas::eSpecialFrame, 68);
    ASSERT_EQ(pop.size(), 2u);
    // The backdrop's frame is 30 plus the colour, here 30 + 3.
    EXPECT_EQ(pop[0].frame, 33);
    EXPECT_EQ(pop[1].frame, 14);
    EXPECT_NEAR(pop[1].scale, 1.4f, 1e-5);
    EXPECT_NEAR(of(34, CMatchCanvas::eSpecialFrame, 68)[1].scale, 1.0f, 1e-5);
    // The message: none before frame 34, alpha 0 at 34, opaque from 39.
    EXPECT_TRUE(of(33, CMatchCanvas::eText, 2).empty());
    ASSERT_EQ(of(34, CMatchCanvas::eText, 2).size(), 1u);
    // The top byte of the colour is its alpha. The cast to unsigned keeps the shift from spreading
    // the sign bit, so an opaque colour gives 255 and not -1.
    EXPECT_EQ((unsigned)of(34, CMatchCanvas::eText, 2)[0].color >> 24, 0u);
    EXPECT_EQ((unsigned)of(39, CMatchCanvas::eText, 2)[0].color >> 24, 255u);
    // The prompt blinks from frame 39, on frame counters 0..9 of every 30.
    EXPECT_TRUE(of(38, CMatchCanvas::eText, 0).empty());
    EXPECT_EQ(of(39, CMatchCanvas::eText, 0).size(), 1u);  // 39 % 30 = 9
    EXPECT_TRUE(of(40, CMatchCanvas::eText, 0).empty());   // 40 % 30 = 10
}

TEST_F(UnlockAnim, AnUnknownPictureDrawsTheBackdropButNoIcon) {
    // Starting at 30 puts the call inside the pop, where a known picture would draw both backdrop
    // and icon.
    int ctrl = 30;
    testing::internal::CaptureStdout();
    CUnlockAnim::PaintUnlockIcon(ctrl, 77, 88, 1, 0);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Don't have this icon."), std::string::npos);
    auto icons = canvas.Find(CMatchCanvas::eSpecialFrame, 68);
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(icons[0].frame, 31);
}

TEST_F(UnlockAnim, TheResultsPicturePageShrinksItsPulsingThumbnail) {
    Hand(CGame::eMatchMode, 0, {20});
    User().meRound = 1;  // picture 1
    User().Score = 20;
    User().OppIconScore1 = User().OppIconScore2 = User().OppIconScore3 = 500;
    User().UnlockRewardGrids = 3;
    Open();
    Frames(2);
    Tap();
    Tap();
    ASSERT_EQ(board->meScoreState, S::eScoreUNLockBG);
    // Drops what the taps painted, so that the search below sees only the 36 frames that follow.
    canvas.Clear();
    Frames(36);
    std::vector<Op> thumbs = canvas.Find(CMatchCanvas::eSpecialFrame, 108);
    ASSERT_EQ(thumbs.size(), 13u);  // counters 25 to 37 (the tap's frame painted 1)
    EXPECT_EQ(thumbs[0].frame, 1);
    EXPECT_NEAR(thumbs[0].scale, 1.0f, 1e-5);
    // The thumbnail follows the same pop with rest 0.6 and span 0.4: index 9 is counter 34, so 0.6
    // + 0.04, and index 10 is counter 35, where it comes to rest.
    EXPECT_NEAR(thumbs[9].scale, 0.64f, 1e-5);
    EXPECT_NEAR(thumbs[10].scale, 0.6f, 1e-5);
    // An untinted operation carries alpha -1, so this asks that the thumbnail is drawn with a tint
    // in every frame, also after it has stopped shrinking.
    for (const Op& t : thumbs)
        EXPECT_GE(t.alpha, 0);
    EXPECT_TRUE(canvas.Has(CMatchCanvas::eFrame, 96, 25));
}
