/*
 * Tests how a single card moves through its queue of motions. TransTo sets a motion towards a
 * pose, AppendMotion adds one that starts from the last target, and each UpdateMotion call
 * advances the head by one frame and drops it when done. The card here rests at (100, 100) with
 * scale, brightness and alpha at FX, and every test starts from an empty queue. Ending, stopping
 * and forcing are the ways to leave a queue early, and they differ in the pose they leave behind.
 */
#include "MatchTestSupport.h"

#include "CardMotion.h"

namespace {

class CardMotionTest : public MatchTest {
protected:
    CCardList list{POOL_DYNAMIC};
    CCard* card = nullptr;
    void SetUp() override {
        MatchTest::SetUp();
        Fill(&list, {{3, 1}});
        card = list.CardAt(0);
        card->UpdateMotion();  // drops the creation motion
        ASSERT_EQ(card->mpMotionS, nullptr);
    }
    void TearDown() override {
        list.RemoveAll();
        MatchTest::TearDown();
    }
    // Every channel but x repeats the resting pose, so x is the only one that changes.
    void MoveX(int x, int frames) { card->TransTo(x * FX, 100 * FX, 0, 0, FX, FX, FX, frames); }
};

TEST_F(CardMotionTest, TransToOwnPoseIsAnEmptyMotion) {
    MoveX(100, 5);
    ASSERT_NE(card->mpMotionS, nullptr);
    // A motion to the current pose is still queued as an empty one and takes one update to
    // disappear.
    EXPECT_EQ(card->mpMotionS->meMotionType, EMPTY_MOTION);
    card->UpdateMotion();
    EXPECT_EQ(card->mpMotionS, nullptr);
    EXPECT_EQ(card->mfPosX, 100 * FX);
    EXPECT_TRUE(card->IsMotionOver());
}

TEST_F(CardMotionTest, LinearStepsReachTheTargetExactly) {
    MoveX(200, 10);
    for (int step = 1; step <= 10; ++step) {
        EXPECT_FALSE(card->IsMotionOver());
        card->UpdateMotion();
        // 100 pixels over 10 frames make 10 a call: 110 after the first and exactly 200 after the
        // tenth.
        EXPECT_EQ(card->mfPosX, (100 + 10 * step) * FX) << step;
    }
    EXPECT_TRUE(card->IsMotionOver());
    EXPECT_EQ(card->mpMotionS, nullptr);
}

TEST_F(CardMotionTest, PauseAndDelayHoldTheCard) {
    MoveX(200, 10);
    card->mbMovePause = true;
    card->miDelayTime = 3;
    card->UpdateMotion();
    EXPECT_EQ(card->mfPosX, 100 * FX);
    // The pause is tested before the delay, so paused calls do not use up delay frames.
    EXPECT_EQ(card->miDelayTime, 3);
    card->mbMovePause = false;
    for (int i = 0; i < 3; ++i)
        card->UpdateMotion();
    EXPECT_EQ(card->mfPosX, 100 * FX);
    card->UpdateMotion();  // fourth call moves
    EXPECT_EQ(card->mfPosX, 110 * FX);
}

TEST_F(CardMotionTest, AppendedMotionStartsFromThePreviousTarget) {
    card->AppendMotion(200 * FX, 100 * FX, 0, 0, FX, FX, FX, 2);
    card->AppendMotion(200 * FX, 300 * FX, 0, 0, FX, FX, FX, 2);
    auto* second = static_cast<NormalCardMotionControler*>(card->mpMotionS->mpNext);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->meMotionType, NORMAL_MOTION);
    // The source is the earlier target and not the card's present place, which is still x = 100,
    // so the two legs join without a jump.
    EXPECT_EQ(second->mfSourcePosX, 200 * FX);
    EXPECT_EQ(second->mfSourcePosY, 100 * FX);
    EXPECT_EQ(card->GetMotionTail(), second);
    for (int i = 0; i < 4; ++i)
        card->UpdateMotion();
    EXPECT_EQ(card->mfPosX, 200 * FX);
    EXPECT_EQ(card->mfPosY, 300 * FX);
    // An append equal to the last target is an empty motion at the tail.
    card->AppendMotion(300 * FX, 300 * FX, 0, 0, FX, FX, FX, 2);
    // The first append runs from (200, 300) to (300, 300). The second finds that target already
    // reached and only adds an empty motion.
    card->AppendMotion(300 * FX, 300 * FX, 0, 0, FX, FX, FX, 2);
    EXPECT_EQ(card->GetMotionTail()->meMotionType, EMPTY_MOTION);
}

TEST_F(CardMotionTest, AppendWithinTheSamePixelAddsNothing) {
    // 100.5 and 100 are the same whole pixel, so with an empty queue the append is ignored. A
    // different scale is enough to make it count.
    card->AppendMotion(100 * FX + FX / 2, 100 * FX, 0, 0, FX, FX, FX, 4);
    EXPECT_EQ(card->mpMotionS, nullptr);
    card->AppendMotion(100 * FX + FX / 2, 100 * FX, 0, 0, FX / 2, FX, FX, 4);  // scale differs
    EXPECT_NE(card->mpMotionS, nullptr);
}

TEST_F(CardMotionTest, EndMotionJumpsToTheLastTarget) {
    card->AppendMotion(200 * FX, 100 * FX, 0, 0, FX, FX, FX, 5);
    card->AppendMotion(250 * FX, 120 * FX, 5 * FX, 0, FX, FX, FX, 5);
    // The middle stop at (200, 100) is skipped and the card takes the pose of the final motion in
    // the queue.
    card->EndMotion();
    EXPECT_EQ(card->mpMotionS, nullptr);
    EXPECT_EQ(card->mfPosX, 250 * FX);
    EXPECT_EQ(card->mfPosY, 120 * FX);
    EXPECT_EQ(card->mfZAngle, 5 * FX);
}

TEST_F(CardMotionTest, UnchangedChannelsAreLeftAloneUntilTheLastStep) {
    MoveX(200, 4);
    card->UpdateMotion();
    card->mfPosY = 50 * FX;  // someone else moves y meanwhile
    card->UpdateMotion();
    // Intermediate frames write only channels whose source and target differ, so the outside
    // change to y survives. The last frame writes the whole target and sets y back to 100.
    EXPECT_EQ(card->mfPosY, 50 * FX);
    card->UpdateMotion();
    card->UpdateMotion();
    EXPECT_EQ(card->mfPosY, 100 * FX);
    EXPECT_EQ(card->mfPosX, 200 * FX);
}

TEST_F(CardMotionTest, AskingPastAnEmptyHeadAdvancesTheNextMotion) {
    card->TransTo(100 * FX, 100 * FX, 0, 0, FX, FX, FX, 3);  // empty
    card->AppendMotion(200 * FX, 100 * FX, 0, 0, FX, FX, FX, 10);
    // This query is not free of side effects: it drops the empty head and runs one frame of the
    // next motion, 100 / 10 = 10 pixels. Polling it can therefore move a card.
    EXPECT_FALSE(card->IsMotionOver());
    EXPECT_EQ(card->mfPosX, 110 * FX);
}

TEST_F(CardMotionTest, ForceMoveAndStopMotion) {
    MoveX(200, 10);
    card->UpdateMotion();
    card->StopMotion();
    // StopMotion drops the queue and leaves the card where it stands, whereas EndMotion would have
    // put it at 200.
    EXPECT_EQ(card->mfPosX, 110 * FX);
    EXPECT_TRUE(card->IsMotionOver());
    MoveX(300, 10);
    // ForceMove also clears the queue but writes all seven channels at once.
    card->ForceMove(1 * FX, 2 * FX, 3 * FX, 4 * FX, 5 * FX, 6 * FX, 7 * FX);
    EXPECT_EQ(card->mpMotionS, nullptr);
    EXPECT_EQ(card->mfXAngle, 4 * FX);
    EXPECT_EQ(card->mfAlpha, 7 * FX);
}

}  // namespace

// The channel-by-channel form keeps the pose order x, y, z-angle, x-angle,
// scale, brightness, alpha for both ends: a card driven by it reaches exactly
// the target given.
TEST_F(CardMotionTest, SpelledOutChannelsKeepThePoseOrder) {
    // Seven distinct values at each end make any swapped pair visible. The controller is never
    // queued on the card; it is stepped by hand, and its second frame of two must land on the
    // target exactly.
    NormalCardMotionControler m(card, 2, 0, nullptr, 1, 2, 3, 4, 5, 6, 7, 11, 12, 13, 14, 15, 16, 17);
    EXPECT_EQ(m.meMotionType, NORMAL_MOTION);
    const int source[7] = {m.mfSourcePosX, m.mfSourcePosY, m.mfSourceZAngle, m.mfSourceXAngle,
                           m.mfSourceScale, m.mfSourceBright, m.mfSourceAlpha};
    const tCardPose target = m.Target();
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(source[i], i + 1);
        EXPECT_EQ(target.v[i], i + 11);
    }
    m.UpdateMotion();
    m.UpdateMotion();
    EXPECT_EQ(card->mfZAngle, 13);
    EXPECT_EQ(card->mfXAngle, 14);
    EXPECT_EQ(card->mfAlpha, 17);
}
