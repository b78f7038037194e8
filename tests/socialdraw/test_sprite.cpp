// Social sprites: both layout versions, refused records, placement with
// flips and turns, the low-byte size queries and the animation clock.
#include "SocialDrawKit.h"

#include <gtest/gtest.h>

namespace {

// Frame 0 holds two placements and odd-valued rectangles; frame 1 holds one drawable placement at
// (5, 7) and one whose module is 0 wide. The single animation shows frames 0, 1, 0 for two ticks
// each, so an animation step and the frame it shows can be told apart.
SocialSpriteLayout TwoFrames(int version) {
    SocialSpriteLayout l;
    l.version = version;
    l.collision = true;
    // Module 0 is 300 on both sides because that overflows a byte: its width must read back whole
    // while its height reads back as 300 - 256 = 44.
    l.modules = {{0, 0, 300, 300}, {16, 8, 10, 6}, {0, 0, 0, 5}};
    SocialSpriteLayout::Frame a = {{{1, 3, 4, 0}, {0, 0, 0, 0}}, {-2, -3, 200, 250}, {-1, -2, 3, 4}};
    SocialSpriteLayout::Frame b = {{{1, 5, 7, 0}, {2, 0, 0, 0}}, {0, 0, 10, 6}, {0, 0, 10, 6}};
    l.frames = {a, b};
    l.anims = {{{{0, 2, 0, 0, 0}, {1, 2, 0, 0, 0}, {0, 2, 0, 0, 0}}}};
    return l;
}

// The caller owns the returned sprite. The record's bytes die when this returns, so the tests rely
// on the sprite having taken what it needs from them while loading.
CVQLiveASprite* Parse(const SocialSpriteLayout& l) {
    const Bytes bytes = WriteSocialSprite(l);
    return new CVQLiveASprite(bytes.data(), static_cast<int>(bytes.size()), 0);
}

TEST(SocialSprite, BothVersionsReadTheSameLayout) {
    for (int version : {991, 5}) {
        std::unique_ptr<CVQLiveASprite> s(Parse(TwoFrames(version)));
        ASSERT_EQ(s->GetModules(), 3) << version;
        ASSERT_EQ(s->GetFrames(), 2);
        EXPECT_EQ(s->GetModuleWidth(0), 300);
        EXPECT_EQ(s->GetModuleHeight(0), 44);  // low 8 bits of 300
        EXPECT_EQ(s->GetModuleWidth(1), 10);
        EXPECT_EQ(s->GetFModules(0), 2);
        EXPECT_EQ(s->GetFrameModuleX(0, 0), 3);
        EXPECT_EQ(s->GetFrameModuleY(0, 0), 4);
        EXPECT_EQ(s->GetFrameModuleWidth(1, 0), 10);
        EXPECT_EQ(s->GetFrameModuleHeight(1, 0), 6);
        EXPECT_EQ(s->GetFrameWidth(0), 200);
        EXPECT_EQ(s->GetFrameCollisionLeft(0), -1);
        EXPECT_EQ(s->GetFrameCollisionBottom(0), 4);
        EXPECT_EQ(s->GetAFrames(0), 3);
        EXPECT_EQ(s->GetAnimFrame(0, 1), 1);
    }
    // 250 fits a byte in the compact form and reads back whole in the other.
    std::unique_ptr<CVQLiveASprite> full(Parse(TwoFrames(5)));
    EXPECT_EQ(full->GetFrameHeight(0), 250);
}

// The rectangle's last value is the height. The larger form can store 300, so the cut to 44 comes
// from the size query and not from the record.
TEST(SocialSprite, FrameHeightKeepsTheLowByte) {
    SocialSpriteLayout l = TwoFrames(5);
    l.frames[0].rect[3] = 300;
    std::unique_ptr<CVQLiveASprite> s(Parse(l));
    ASSERT_EQ(s->GetFrames(), 2);
    EXPECT_EQ(s->GetFrameHeight(0), 44);
}

// The collision flag stays set with no frames to go with it. A reader that still expected
// rectangles or collision bytes would look for data past the end of this record.
TEST(SocialSprite, NoFramesMeansNoRectanglesOrCollisionBytes) {
    SocialSpriteLayout l;
    l.collision = true;
    l.modules = {{0, 0, 4, 4}};
    const Bytes bytes = WriteSocialSprite(l);
    CVQLiveASprite s(bytes.data(), static_cast<int>(bytes.size()), 0);
    EXPECT_EQ(s.GetModules(), 1);
    EXPECT_EQ(s.GetFrames(), 0);
    EXPECT_EQ(s.GetAnims(), 0);
}

TEST(SocialSprite, CutOrInconsistentRecordsAreRefused) {
    const Bytes whole = WriteSocialSprite(TwoFrames(991));
    // Tries each length short of the whole, starting at 0. A refused load must also leave the
    // counts at zero, or later calls would trust tables that were half read.
    for (size_t n = 0; n < whole.size(); ++n) {
        CVQLiveASprite s;
        EXPECT_FALSE(s.Load(whole.data(), static_cast<int>(n), 0)) << n;
        EXPECT_EQ(s.GetModules(), 0);
    }
    SocialSpriteLayout badModule = TwoFrames(991);
    // Both bad indices are the first ones out of range: the layout has modules 0 to 2 and frames 0
    // to 1. That pins the check to "less than the count".
    badModule.frames[1].fmodules[0].module = 3;
    SocialSpriteLayout badFrame = TwoFrames(991);
    badFrame.anims[0].aframes[2].frame = 2;
    for (const auto& l : {badModule, badFrame}) {
        const Bytes bytes = WriteSocialSprite(l);
        CVQLiveASprite s;
        EXPECT_FALSE(s.Load(bytes.data(), static_cast<int>(bytes.size()), 0));
        EXPECT_EQ(s.GetFrames(), 0);
    }
    Bytes shortRecords = whole;
    shortRecords[3] &= ~0x04;  // 4-byte frame-modules: nothing can draw them
    CVQLiveASprite s;
    EXPECT_FALSE(s.Load(shortRecords.data(), static_cast<int>(shortRecords.size()), 0));
}

// Covers a sprite that was not loaded, the index one past the last frame and a negative one. All
// three paints go to the same recorder, so one check at the end covers them.
TEST(SocialSprite, AFrameTheSpriteLacksDrawsNothingAndMeasuresZero) {
    CVQLiveASprite empty;
    RecordingGraphics g;
    g.SetClip(0, 0, 400, 320);
    empty.PaintFrame(&g, 0, 0, 0, 0);
    std::unique_ptr<CVQLiveASprite> s(Parse(TwoFrames(991)));
    s->PaintFrame(&g, 2, 0, 0, 0);
    s->PaintFrame(&g, -1, 0, 0, 0);
    EXPECT_TRUE(g.regions.empty());
    EXPECT_EQ(s->GetFrameWidth(2), 0);
    EXPECT_EQ(empty.GetFrameHeight(0), 0);
}

TEST(SocialSprite, ReadsFromAnOffset) {
    Bytes bytes(7, 0xEE);
    const Bytes record = WriteSocialSprite(TwoFrames(991));
    bytes.insert(bytes.end(), record.begin(), record.end());
    CVQLiveASprite s;
    // The length given is that of the whole buffer, filler included, and not what remains after
    // the offset.
    EXPECT_TRUE(s.Load(bytes.data(), static_cast<int>(bytes.size()), 7));
    EXPECT_EQ(s.GetFrames(), 2);
}

TEST(SocialSprite, FlagsChooseTheGraphicsTransform) {
    SocialSpriteLayout l;
    l.modules = {{16, 8, 10, 6}};
    l.frames = {{{{0, 0, 0, 0}}, {0, 0, 10, 6}, {}}};
    std::unique_ptr<CVQLiveASprite> s(Parse(l));
    // Indexed by flags. The two numberings differ, so flags can't be handed on as they are: 1
    // becomes 2, 2 becomes 1, and 4, 5, 6 become 5, 7, 4.
    const int want[8] = {0, 2, 1, 3, 5, 7, 4, 6};
    for (int flags = 0; flags < 8; ++flags) {
        RecordingGraphics g;
        g.SetClip(0, 0, 400, 320);
        s->PaintModule(&g, 0, 50, 60, flags);
        ASSERT_EQ(g.regions.size(), 1u);
        EXPECT_EQ(g.regions[0].transform, want[flags]) << flags;
    }
}

// Frame 1 puts a 10 by 6 module at (5, 7). Unflipped it lands at 100 + 5. Mirrored, its far edge
// lies 5 left of the point, so its left edge is 100 - 5 - 10 = 85. The vertical flip works the
// same way with 200 - 7 - 6 = 187.
TEST(SocialSprite, FlippedFramesMirrorEachPlacementAboutThePoint) {
    std::unique_ptr<CVQLiveASprite> s(Parse(TwoFrames(991)));
    const struct {
        int flags;
        RecordedRegion want;
    } cases[] = {
        {0, {16, 8, 10, 6, 0, 105, 207}},
        {1, {16, 8, 10, 6, 2, 100 - 5 - 10, 207}},
        {2, {16, 8, 10, 6, 1, 105, 200 - 7 - 6}},
        {3, {16, 8, 10, 6, 3, 85, 187}},
    };
    for (const auto& c : cases) {
        RecordingGraphics g;
        g.SetClip(0, 0, 400, 320);
        s->PaintFrame(&g, 1, 100, 200, c.flags);
        // The second placement's module is 0 wide: it draws nothing.
        ASSERT_EQ(g.regions.size(), 1u) << c.flags;
        EXPECT_EQ(g.regions[0], c.want) << c.flags;
    }
}

TEST(SocialSprite, PlacementFlagsCombineWithTheCallersByExclusiveOr) {
    SocialSpriteLayout l;
    l.modules = {{0, 0, 8, 8}};
    l.frames = {{{{0, 0, 0, 1}}, {0, 0, 8, 8}, {}}};
    l.anims = {{{{0, 1, 3, 4, 2}}}};
    std::unique_ptr<CVQLiveASprite> s(Parse(l));
    RecordingGraphics g;
    g.SetClip(0, 0, 400, 320);
    // The caller's flag alone mirrors the position, so x is 10 - 0 - 8 = 2, while the picture's
    // own flip is the combined value, here 0.
    s->PaintFrame(&g, 0, 10, 10, 1);  // 1 ^ 1: unflipped, placed from the left
    s->PaintAFrame(&g, 0, 0, 10, 10, 0);  // aframe offset (3, 4), flags 2 ^ placement 1
    ASSERT_EQ(g.regions.size(), 2u);
    EXPECT_EQ(g.regions[0], (RecordedRegion{0, 0, 8, 8, 0, 2, 10}));
    EXPECT_EQ(g.regions[1].transform, 3);
    EXPECT_EQ(g.regions[1].x, 13);
    // The offset moves the point to (13, 14). The animation step's flag 2 then mirrors the
    // placement vertically about it, giving 14 - 0 - 8 = 6.
    EXPECT_EQ(g.regions[1].y, 14 - 8);
}

TEST(SocialSprite, NonLoopingAnimationStopsOnItsLastFrame) {
    std::unique_ptr<CVQLiveASprite> s(Parse(TwoFrames(991)));
    RecordingGraphics g;
    g.SetClip(0, 0, 400, 320);
    s->SetCurrentAnimation(0, false);
    // The call returns the step reached after the clock has moved. Each step lasts two ticks, so
    // the second call already gives 1 and the fourth gives 2. The sixth uses up the last step's
    // time, and only then is the animation done.
    const int want[6] = {0, 1, 1, 2, 2, 2};
    for (int call = 0; call < 6; ++call) {
        EXPECT_FALSE(s->IsAnimationDone()) << call;
        EXPECT_EQ(s->PaintAndUpdateCurrentAnimation(&g, 0, 0, 0, 0, 0), want[call]) << call;
    }
    EXPECT_TRUE(s->IsAnimationDone());
    s->PaintAndUpdateCurrentAnimation(&g, 0, 0, 0, 0, 0);
    EXPECT_EQ(s->GetCurrentAnimationFrame(), 0);  // aframe 2 shows frame 0
    // The three-argument form names a separate slot, here 3, playing animation 0 in a loop. Six
    // calls use up its 3 x 2 ticks and bring it back to step 0, so the seventh returns 0.
    s->SetCurrentAnimation(3, 0, true);
    for (int call = 0; call < 6; ++call)
        s->PaintAndUpdateCurrentAnimation(&g, 3, 0, 0, 0, 0, 0);
    EXPECT_FALSE(s->IsAnimationDone(3));
    EXPECT_EQ(s->PaintAndUpdateCurrentAnimation(&g, 3, 0, 0, 0, 0, 0), 0);
}

// The mean of 0x30, 0x60 and 0x90 is 0x60, and of 0, 0 and 3 it is 1; alpha stays as it was.
TEST(SocialSprite, GreyPaletteAveragesTheChannels) {
    unsigned colours[2] = {0x80306090u, 0xFF000003u};
    unsigned* grey = CVQLiveASprite::GenPalette(4, colours, 2);
    EXPECT_EQ(grey[0], 0x80606060u);
    EXPECT_EQ(grey[1], 0xFF010101u);
    delete[] grey;
    // Mode -1 hands back the caller's own array, so this result must not be deleted, unlike the
    // grey one above.
    EXPECT_EQ(CVQLiveASprite::GenPalette(-1, colours, 2), colours);
    EXPECT_EQ(CVQLiveASprite::GenPalette(0, colours, 2), nullptr);
}

}  // namespace
