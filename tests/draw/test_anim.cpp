// Animation slots and their timing, and the geometry queries.
#include "DrawTestKit.h"

#include "Graphics.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Plays a four-frame sprite call by call. Each frame samples its own part of the coordinate
// texture, so the recorder tells which frame a call really drew, apart from what the sprite
// reports about its slots.
class AnimTest : public DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        // Without the base set-up there is no texture to draw from, so no sprite is built and
        // mSprite stays null.
        if (IsSkipped())
            return;
        // Frame k draws module k, a 4 x 4 square at texel x 8k: the drawn
        // frame can be told from its texture coordinates.
        SpriteLayout l;
        for (int k = 0; k < 4; ++k) {
            l.modules.push_back({8 * k, 0, 4, 4});
            l.fmodules.push_back({k, 0, 0, 0});
            l.frames.push_back({k, 1, 0, 0, 4, 4, {0, 0, 0, 0}});
        }
        l.aframes = {{0, 3, 0, 0, 0}, {1, 3, 0, 0, 0}, // animation 0: times 3 and 3
                     {2, 0, 0, 0, 0}, {3, 1, 0, 0, 0}, // animation 1: times 0 and 1
                     {1, 2, 3, -2, 0}};                // animation 2: one offset frame
        // Each pair is the first record and the number of records: {2, 2} takes records 2 and 3.
        l.anims = {{0, 2}, {2, 2}, {4, 1}};
        mSprite = MakeSprite(l);
    }

    // Frame drawn by the last call, -1 for none.
    int DrawnFrame() const {
        if (Draws().empty())
            return -1;
        // Turns the left texture coordinate back into a frame: 0.25 * 64 is texel 16, and 16 / 8
        // is frame 2. The half guards against rounding just below a whole texel.
        return static_cast<int>(Draws().back().s[0] * kTexSide + 0.5f) / 8;
    }

    // What one call drew and returned, and what both end checks said right after it.
    struct Step {
        int shown, returned;
        bool done, done2;
    };

    std::vector<Step> Play(int slot, int calls) {
        std::vector<Step> steps;
        for (int i = 0; i < calls; ++i) {
            // Cleared before each call, so a call that draws nothing gives -1 and not the frame of
            // the call before.
            GlRecorder::Clear();
            Step st;
            st.returned = mSprite->PaintAndUpdateCurrentAnimation(slot, 100, 100, 0, 0, 0);
            st.shown = DrawnFrame();
            st.done = mSprite->IsAnimationDone(slot);
            st.done2 = mSprite->IsAnimationDone2(slot);
            steps.push_back(st);
        }
        return steps;
    }

    ASprite* mSprite = nullptr;
};

TEST_F(AnimTest, FramesStayForTheirTimeAndAnEndHolds) {
    mSprite->SetCurrentAnimation(0, 0, false, 0);
    const std::vector<Step> steps = Play(0, 8);
    const int shown[] = {0, 0, 0, 1, 1, 1, 1, 1};
    // The third call still draws frame 0 but already returns 1: a call draws first and then
    // advances the slot.
    const int returned[] = {0, 0, 1, 1, 1, 1, 1, 1};
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE("call " + std::to_string(i + 1));
        EXPECT_EQ(steps[i].shown, shown[i]);
        EXPECT_EQ(steps[i].returned, returned[i]);
        // IsAnimationDone turns true as soon as the slot reaches the last frame, after call 3.
        EXPECT_EQ(steps[i].done, i >= 2);
        // IsAnimationDone2 waits until the last frame has also had its three calls, after call 6.
        EXPECT_EQ(steps[i].done2, i >= 5);
    }
}

TEST_F(AnimTest, LoopingStartsOverAfterTheLastFrame) {
    mSprite->SetCurrentAnimation(0, 0, true, 0);
    const std::vector<Step> steps = Play(0, 8);
    // Frame 1 gets its full three calls before call 7 shows frame 0 again.
    const int shown[] = {0, 0, 0, 1, 1, 1, 0, 0};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(steps[i].shown, shown[i]) << "call " << i + 1;
}

TEST_F(AnimTest, TimesZeroAndOneShowAFrameForOneCall) {
    // Slot 5 plays animation 1, so slot and animation numbers need not match.
    mSprite->SetCurrentAnimation(5, 1, true, 0);
    const std::vector<Step> steps = Play(5, 4);
    // Frame 2 has time 0 and frame 3 time 1, yet each lasts one call.
    const int shown[] = {2, 3, 2, 3};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(steps[i].shown, shown[i]) << "call " << i + 1;
}

TEST_F(AnimTest, SlotsStartOnTheirOwnAnimationAndPlayApart) {
    // After construction slot i plays animation i, looping.
    EXPECT_EQ(mSprite->GetCurrentAnimation(1), 1);
    // 39 is the last slot. It holds its number even though this sprite has only three animations.
    EXPECT_EQ(mSprite->GetCurrentAnimation(39), 39);
    // The form without a slot sets slot 0.
    mSprite->SetCurrentAnimation(0, true);
    Play(0, 3);
    EXPECT_EQ(mSprite->GetCurrentAnimationFrame(0), 1);
    // The value is the sprite's frame number, not the position in the animation: animation 1
    // begins with frame 2.
    EXPECT_EQ(mSprite->GetCurrentAnimationFrame(1), 2); // slot 1 untouched
    mSprite->ResetAnimation(0);
    // Without an argument the queries answer for slot 0.
    EXPECT_EQ(mSprite->GetCurrentAnimationFrame(), 0);
    EXPECT_EQ(mSprite->GetCurrentAnimation(), 0);
}

TEST_F(AnimTest, SlotOfAMissingAnimationDrawsNothing) {
    // Slot 7 holds animation 7, which this sprite does not have.
    EXPECT_EQ(mSprite->PaintAndUpdateCurrentAnimation(7, 100, 100, 0, 0, 0), 0);
    EXPECT_EQ(mSprite->PlayAnim(7, 100, 100, 0, 0, 0), 0);
    EXPECT_TRUE(Draws().empty());
}

TEST_F(AnimTest, FreeThroughoutTheFirstFrame) {
    mSprite->SetCurrentAnimation(0, 0, false, 0);
    std::vector<bool> free;
    for (int i = 0; i < 4; ++i) {
        // Asked before each call. The third call moves the slot to frame 1, so only the fourth
        // answer is false.
        free.push_back(mSprite->IsFreeAnim(0));
        mSprite->PaintAndUpdateCurrentAnimation(0, 0, 0, 0, 0, 0);
    }
    EXPECT_EQ(free, (std::vector<bool>{true, true, true, false}));
}

TEST_F(AnimTest, PausedPlayerKeepsItsFrameAndResumes) {
    mSprite->SetCurrentAnimation(0, 0, true, 0);
    mSprite->StartAnim(0, true);
    // Three calls use up frame 0, so the pause falls at the very start of frame 1.
    for (int i = 0; i < 3; ++i)
        mSprite->PlayAnim(0, 0, 0, 0, 0, 0);
    mSprite->PauseAnim(0);
    for (int i = 0; i < 5; ++i) {
        GlRecorder::Clear();
        EXPECT_EQ(mSprite->PlayAnim(0, 0, 0, 0, 0, 0), 1);
        EXPECT_EQ(DrawnFrame(), 1);
    }
    mSprite->ResumeAnim(0, false);
    std::vector<int> after;
    for (int i = 0; i < 4; ++i) {
        GlRecorder::Clear();
        mSprite->PlayAnim(0, 0, 0, 0, 0, 0);
        after.push_back(DrawnFrame());
    }
    // Frame 1 still gets all three of its calls, so the five paused ones did not count. The return
    // to frame 0 shows that looping survives the false given to ResumeAnim.
    EXPECT_EQ(after, (std::vector<int>{1, 1, 1, 0}));
    mSprite->StopAnim(0);
    EXPECT_EQ(mSprite->_animState, ASprite::ANIM_STOP);
    // A stopped slot counts as free whatever frame it was on.
    EXPECT_TRUE(mSprite->IsFreeAnim(0));
}

TEST_F(AnimTest, MirrorFlagsChooseTheOffsetSignOnly) {
    // Animation 2: frame 1 with offset (3, -2).
    struct {
        int flags;
        float x, y;
    } cases[] = {{0, 103, 98}, {1, 97, 98}, {2, 103, 102}, {3, 97, 102}};
    for (const auto& c : cases) {
        GlRecorder::Clear();
        mSprite->SetCurrentAnimation(2, 2, true, 0);
        mSprite->PaintAndUpdateCurrentAnimation(2, 100, 100, c.flags, 0, 0);
        ASSERT_EQ(Draws().size(), 1u);
        EXPECT_EQ(Draws()[0].MinX(), c.x) << "flags " << c.flags;
        EXPECT_EQ(Draws()[0].MinY(), c.y) << "flags " << c.flags;
        // Vertex 0 is on the left of the texture and vertex 2 on the right; a mirrored frame would
        // swap them.
        EXPECT_LT(Draws()[0].s[0], Draws()[0].s[2]) << "the frame itself is not mirrored";
    }
}

TEST_F(AnimTest, SlotChecksStopOnASlotBeyondTheTable) {
    // 40 is the first slot past the end. The check has to stop the program with this text, which
    // the death test matches in a child process.
    EXPECT_DEATH(mSprite->IsAnimationDone(40), "animIndex < 40");
    EXPECT_DEATH(mSprite->IsAnimationDone2(40), "animIndex < 40");
}

// ---- geometry ----

class GeometryTest : public DrawTest {};

TEST_F(GeometryTest, Queries) {
    SpriteLayout l;
    l.flags = kBSpriteHasCollision;
    l.modules = {{1, 2, 30, 40}, {5, 6, 7, 8}};
    // The records name the modules in reverse: record 0 places module 1 and record 1 places module
    // 0.
    l.fmodules = {{1, -4, 9, 0}, {0, 300, -2, 1}};
    // The two frames overlap in record 1: frame 0 uses records 0 and 1, frame 1 starts at record
    // 1. The last four numbers are the collision box.
    l.frames = {{0, 2, -10, -20, 21, 40, {-3, -4, 5, 6}}, {1, 1, 2, 3, 10, 6, {0, 0, 0, 0}}};
    l.aframes = {{0, 7, 0, 0, 0}, {1, 9, 4, -5, 1}};
    l.anims = {{0, 2}};
    ASprite* s = MakeSprite(l);

    EXPECT_EQ(s->GetModuleWidth(0), 30);
    EXPECT_EQ(s->GetModuleHeight(1), 8);
    EXPECT_EQ(s->GetFModules(0), 2);
    EXPECT_EQ(s->GetFrameWidth(0), 21);
    EXPECT_EQ(s->GetFrameHeight(1), 6);
    // Started at -1 so that the expected 0 proves the query wrote its results.
    int cx = -1, cy = -1;
    s->GetFrameCenter(0, cx, cy);
    // The centre is the frame's offset plus half its size, rounded down: -10 + 21 / 2 = 0. Frame 1
    // gives 2 + 10 / 2 = 7.
    EXPECT_EQ(cx, 0);
    EXPECT_EQ(cy, 0);
    s->GetFrameCenter(1, cx, cy);
    EXPECT_EQ(cx, 7);
    EXPECT_EQ(cy, 6);
    EXPECT_EQ(s->GetFrameCollisionLeft(0), -3);
    EXPECT_EQ(s->GetFrameCollisionTop(0), -4);
    EXPECT_EQ(s->GetFrameCollisionRight(0), 5);
    EXPECT_EQ(s->GetFrameCollisionBottom(0), 6);
    // 300 does not fit in a byte, so this also shows that wider module offsets survive loading.
    EXPECT_EQ(s->GetFrameModuleX(0, 1), 300);
    EXPECT_EQ(s->GetFrameModuleY(0, 1), -2);
    EXPECT_EQ(s->GetFrameModuleX(1, 0), 300); // frame 1 starts at record 1
    // Record 0 of frame 0 places module 1, whose width is 7.
    EXPECT_EQ(s->GetFrameModuleWidth(0, 0), 7);
    EXPECT_EQ(s->GetFrameModuleHeight(0, 1), 40);
    EXPECT_EQ(s->GetAFrames(0), 2);
    EXPECT_EQ(s->GetAFrameTime(0, 1), 9);
    EXPECT_EQ(s->GetAnimFrame(0, 1), 1);
    // Frames the sprite does not have measure nothing.
    EXPECT_EQ(s->GetFrameWidth(2), 0);
    EXPECT_EQ(s->GetFrameWidth(-1), 0);
}

TEST_F(GeometryTest, RectanglesInEightEightFixedPoint) {
    SpriteLayout l;
    l.modules = {{0, 0, 30, 40}};
    l.fmodules = {{0, -4, 9, 0}};
    l.frames = {{0, 1, 2, 3, 10, 6, {0, 0, 0, 0}}};
    l.aframes = {{0, 1, 4, -5, 1}};
    l.anims = {{0, 1}};
    ASprite* s = MakeSprite(l);
    struct {
        const char* what;
        int flags, hx, hy;
        int rc[4];
    } frameCases[] = {
        {"plain", 0, 0, 0, {1000 + 512, 2000 + 768, 1000 + 512 + 2560, 2000 + 768 + 1536}},
        {"mirrored x", 1, 0, 0, {1000 - 3072, 2000 + 768, 1000 - 3072 + 2560, 2000 + 768 + 1536}},
        {"mirrored y, hotspot", 2, 1, 2, {1000 + 256, 2000 - 2816, 1000 + 256 + 2560, 2000 - 2816 + 1536}},
    };
    for (const auto& c : frameCases) {
        int rc[4];
        s->GetFrameRect(rc, 0, 1000, 2000, c.flags, c.hx, c.hy);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(rc[i], c.rc[i]) << c.what << " [" << i << "]";
    }
    // Animation frame: offset (4, -5) and flag 1; with 0x20 the offset moves
    // the hotspot, and the flags combine by exclusive or.
    int rc[4], want[4];
    s->GetAFrameRect(rc, 0, 0, 1000, 2000, 0x20, 0, 0);
    // The hotspot is 0 - 4 = -4 and 0 - (-5) = 5, and the flags are 0x20 ^ 1 = 0x21.
    s->GetFrameRect(want, 0, 1000, 2000, 0x21, -4, 5);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(rc[i], want[i]);
    s->GetFModuleRect(rc, 0, 0, 77, 77, 3, 5, 5);
    // Only the module's own offset counts, -4 * 256; the position 77, the flags and the hotspot
    // leave the result unchanged.
    EXPECT_EQ(rc[0], -1024);
    EXPECT_EQ(rc[1], 2304);
    EXPECT_EQ(rc[2], -1024 + 7680);
    EXPECT_EQ(rc[3], 2304 + 10240);
    s->GetModuleRect(rc, 0, 100, 200, 0);
    // The size is added to the given position: 30 * 256 = 7680 and 40 * 256 = 10240.
    EXPECT_EQ(rc[2], 100 + 7680);
    EXPECT_EQ(rc[3], 200 + 10240);
}

TEST_F(GeometryTest, TransformStateOfTheSprite) {
    // An empty layout is enough, as nothing is drawn here.
    ASprite* s = MakeSprite(SpriteLayout());
    s->scale(1.5f, 0.25f);
    // Factors are kept in 16.16 fixed point: 1.5 * 65536 = 98304.
    EXPECT_EQ(s->m_scaleX, 98304);
    EXPECT_FLOAT_EQ(s->GetScaleX(), 1.5f);
    EXPECT_FLOAT_EQ(s->GetScaleY(), 0.25f);
    // Scaling writes the shared render record as well as the sprite.
    EXPECT_EQ(g2DCommRI.scaleY, 16384);
    s->lean(-0.25f);
    EXPECT_EQ(g2DCommRI.lean, -16384);
    // Leaning adds its bit and keeps the one set by scaling.
    EXPECT_EQ(g2DCommRI.transform, IS_SCALE | IS_LEAN);
    s->resetTransform();
    EXPECT_EQ(s->m_scaleX, 65536);
    EXPECT_EQ(s->m_lean, 0);
    // The record keeps both bits after the sprite is reset, so they would reach later painting;
    // the fixture clears them between tests.
    EXPECT_EQ(g2DCommRI.transform, IS_SCALE | IS_LEAN); // the record is not touched
}

} // namespace
