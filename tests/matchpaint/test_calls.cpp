// The action banner, the challenge and catch pictures, the one-card call and
// the pulses of the pile's top card, as recorded timelines.
#include "PaintFixture.h"

namespace {

using Op = CMatchCanvas::EOp;

// Two parties can move the banner's counter: the painter takes one off for each banner it draws,
// and StepLog moves it as well while a draw's wait is pending. Frame keeps the order of the match,
// move step before paint, which decides whether the odd or the even steps get drawn.
class BannerTest : public PaintTest {
protected:
    // One frame as the match runs it: the move step's banner part while a
    // draw's wait is pending, then the paint.
    void Frame() {
        log.Clear();
        // With the banner counter at 0 the wait itself runs down; with it above 0 the banner is
        // stepped instead, unless a challenge animation holds it.
        if (match->miWaitPaintLog > 0) {
            if (CGameStateMatch::miLogTimeCtrl == 0)
                --match->miWaitPaintLog;
            else if (CGameStateMatch::miLogTimeCtrl > 0 && match->miDoubtAnimCtrl == 0)
                match->StepLog();
        }
        match->Paint();
        ExpectCleanDrawingState();
    }
    // Frames until the banner is over: the scales of the banner frames drawn
    // (sprite) and every sound played.
    void Run(int sprite, std::vector<float>& scales, std::vector<int>& sounds) {
        // A full banner takes 36 steps, so 60 frames are ample; the cap turns a banner that never
        // ends into a failed count instead of a hang.
        for (int i = 0; i < 60 && CGameStateMatch::mbLogPaint; ++i) {
            Frame();
            for (const PaintOp& p : log.Sprite(sprite))
                scales.push_back(p.scale);
            for (int e : log.Effects())
                sounds.push_back(e);
        }
    }
};

// No wait is pending, so only the painter moves the counter and each step c from 1 to 35 is drawn
// once. The scale grows from a half over the first seven steps and shrinks by sevenths at the end,
// (36 - c) / 7.
TEST_F(BannerTest, SkipBannerIsDrawnThirtyFiveTimesAndThenLaysTheHandsOut) {
    Deal(eWest, {{3, 1}, {5, 2}});
    Seat(eWest)->mbNeedUpdatePlayerCardsCoord = true;
    match->ActiveLog(CGameStateMatch::eLogSkip, eWest, 0);
    std::vector<float> scales;
    std::vector<int> sounds;
    Run(21, scales, sounds);
    ASSERT_EQ(scales.size(), 35u);
    EXPECT_NEAR(scales[0], 0.5f + 0.5f / 7, 1.0 / 65536);     // c = 1
    EXPECT_NEAR(scales[34], 1.0f / 7, 1.0 / 65536);           // c = 35
    EXPECT_EQ(sounds, std::vector<int>{46});
    EXPECT_FALSE(CGameStateMatch::mbLogPaint);
    EXPECT_EQ(CGameStateMatch::miLOG_POS, eWest);  // now a display position
    EXPECT_FALSE(Seat(eWest)->mbNeedUpdatePlayerCardsCoord);  // hands laid out again
}

// With a wait pending the counter drops twice a frame, once in StepLog and once in the painter. It
// starts at 36, is 35 at the first paint (c = 2), then 33 (c = 4), and so on to c = 34: seventeen
// pictures.
TEST_F(BannerTest, DrawBannerDuringADrawWaitIsDrawnSeventeenTimesOnEvenSteps) {
    match->ActiveLog(CGameStateMatch::eLogDrawTwo, eNorth, 2);
    match->miWaitPaintLog = 42;
    std::vector<float> scales;
    std::vector<int> sounds;
    Run(15, scales, sounds);
    ASSERT_EQ(scales.size(), 17u);
    EXPECT_NEAR(scales[0], 0.5f + 0.5f * 2 / 7, 1.0 / 65536);  // c = 2
    EXPECT_NEAR(scales[16], 1 - 5 / 7.0f, 1.0 / 65536);        // c = 34
    EXPECT_EQ(sounds, (std::vector<int>{39, 44}));  // start sound by the update, voice by the painter
}

// The same kind of banner as in the test above, but with miWaitPaintLog at 0 Frame never calls
// StepLog, so all 35 steps are drawn. Both sounds are still heard once each, in the same order.
TEST_F(BannerTest, ForgottenCallBannerWithoutAWaitIsDrawnThirtyFiveTimes) {
    match->ActiveLog(CGameStateMatch::eLogDrawTwo, eEast, 2);
    std::vector<float> scales;
    std::vector<int> sounds;
    Run(15, scales, sounds);
    EXPECT_EQ(scales.size(), 35u);
    EXPECT_EQ(sounds, (std::vector<int>{39, 44}));
}

// The challenge counter is taken down by hand here. While it reads 3, 2 and 1 the banner is
// neither drawn nor counted; the first paint at 0 draws it and moves its counter from 36 to 35.
TEST_F(BannerTest, WaitsFrozenAndUnpaintedWhileAChallengeRuns) {
    match->ActiveLog(CGameStateMatch::eLogSkip, eSouth, 0);
    match->miDoubtAnimCtrl = 3;
    for (int i = 0; i < 3; ++i) {
        PaintFrame();
        EXPECT_TRUE(log.Sprite(21).empty());
        --match->miDoubtAnimCtrl;
    }
    EXPECT_EQ(CGameStateMatch::miLogTimeCtrl, 36);
    PaintFrame();
    ASSERT_EQ(log.Sprite(21).size(), 1u);
    EXPECT_EQ(CGameStateMatch::miLogTimeCtrl, 35);
}

TEST_F(BannerTest, PoseSpinsInBeatsTwiceRestsAndSpinsOut) {
    // Steps 1 to 6 turn from 180 degrees toward 0 while fading in, steps 7 to 28 stand upright
    // with alpha -1, and steps 30 to 35 turn on toward -180 while fading out. Alpha is cut to
    // whole numbers on the way in, 255 * 6 / 7 = 218, and subtracted on the way out, 255 - 36 =
    // 219, hence the two values for the same fraction.
    struct Row {
        int c;
        float scale, rot;
        int alpha;
    } rows[] = {{1, 0.5f + 0.5f / 7, 180 - 180.0f / 7, 36}, {6, 0.5f + 0.5f * 6 / 7, 180 - 180.0f * 6 / 7, 218},
                {7, 1, 0, -1},   {13, 1.1f, 0, -1}, {14, 1.2f, 0, -1}, {16, 1.2f, 0, -1},
                {20, 1.2f, 0, -1}, {23, 1.1f, 0, -1}, {28, 1, 0, -1}, {30, 6 / 7.0f, -180.0f / 7, 219},
                {35, 1 / 7.0f, -180.0f * 6 / 7, 37}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.c);
        match->ActiveLog(CGameStateMatch::eLogJump, eSouth, 0);
        CGameStateMatch::miLOG_POS = eSouth;
        // The counter runs down while c runs up: c = 1 is a counter of 36, c = 35 one of 2.
        CGameStateMatch::miLogTimeCtrl = 36 - r.c + 1;
        log.Clear();
        match->paintLOG();
        const std::vector<PaintOp> drawn = log.Sprite(24);
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_NEAR(drawn[0].scale, r.scale, 1.0 / 65536);
        EXPECT_NEAR(drawn[0].rot, r.rot, 1.0 / 65536);
        EXPECT_EQ(drawn[0].alpha, r.alpha);
        EXPECT_TRUE(drawn[0].vclip);
        EXPECT_EQ(drawn[0].shader, KSL_BSV_4444LINEARBLENDING);
        ExpectCleanDrawingState();
    }
}

TEST_F(BannerTest, DrawBannerFrameFollowsTheNumberOfCardsAndTheIconColour) {
    // The frame is the icon colour plus a block of four frames for the number drawn. Even numbers
    // from 6 to 22 follow 2 * drawn - 4, so 14 gives 24; 2 and 4 have the blocks 4 and 0, and
    // numbers without a picture of their own, such as 3 and 24, share block 48.
    struct Row {
        int drawn, block;
    } rows[] = {{2, 4}, {3, 48}, {4, 0}, {6, 8}, {8, 12}, {14, 24}, {22, 40}, {24, 48}};
    Seat(eNorth)->mtICON.IconColor = 2;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.drawn);
        match->ActiveLog(CGameStateMatch::eLogDrawFour, eNorth, r.drawn);
        CGameStateMatch::miLogTimeCtrl = 30;
        CGameStateMatch::miLOG_POS = eNorth;
        log.Clear();
        match->paintLOG();
        const std::vector<PaintOp> drawn = log.Sprite(15);
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0].frame, 2 + r.block);
        EXPECT_EQ(drawn[0].x, 200);
        EXPECT_EQ(drawn[0].y, 81);
    }
    Turn();
    match->ActiveLog(CGameStateMatch::eLogDrawFour, eNorth, 6);
    CGameStateMatch::miLogTimeCtrl = 30;
    CGameStateMatch::miLOG_POS = eNorth;
    log.Clear();
    match->paintLOG();
    ASSERT_EQ(log.Sprite(15).size(), 1u);
    // The turned pictures follow the 13 upright blocks of four, 52 frames on: colour 2, block 8
    // for six cards, plus 52 is frame 62.
    EXPECT_EQ(log.Sprite(15)[0].frame, 2 + 8 + 52);
    EXPECT_EQ(log.Sprite(15)[0].x, 72);  // north shows at the west point when turned
}

TEST_F(BannerTest, CardsStillOnTheDrawPileRaiseTheCount) {
    // Four cards on their way from the pile make a draw of 2 show the block of 4.
    CCardList* hand = Seat(eWest)->mpCardList;
    for (int i = 0; i < 4; ++i)
        hand->Append(5, 1, PILE_X, PILE_Y, PILE_ZANGLE, PILE_XANGLE, FX, FX, FX);
    match->ActiveLog(CGameStateMatch::eLogDrawTwo, eWest, 2);
    CGameStateMatch::miLogTimeCtrl = 30;
    CGameStateMatch::miLOG_POS = eWest;
    match->paintLOG();
    ASSERT_EQ(log.Sprite(15).size(), 1u);
    // West's icon colour is 1 and the block for four cards is 0; the announced draw of 2 would
    // have given block 4 and so frame 5.
    EXPECT_EQ(log.Sprite(15)[0].frame, 1 + 0);
}

// Upright, the language shift moves x of the west and east banners. Turned, west is shown at the
// south point and east at the north point, and the shift moves y instead: an English skip at east
// goes from 318 to 328 upright, but from 81 to 71 turned. The amount depends on the banner type
// too, as Italian shifts a jump but not a skip, and position 2 stays where it is.
TEST_F(BannerTest, SideBannersMoveByLanguage) {
    struct Row {
        int lang;
        CGameStateMatch::ELogType type;
        int pos;
        bool turned;
        // The banner point of the screen position (south 190, 236; west 72, 154;
        // north 200, 81; east 318, 146), moved by language.
        int x, y;
    } rows[] = {
        {LANG_EN, CGameStateMatch::eLogSkip, 1, false, 82, 154},
        {LANG_EN, CGameStateMatch::eLogSkip, 3, false, 328, 146},
        {LANG_EN, CGameStateMatch::eLogSkip, 1, true, 190, 226},
        {LANG_EN, CGameStateMatch::eLogSkip, 3, true, 200, 71},
        {LANG_FR, CGameStateMatch::eLogSkip, 3, false, 288, 146},
        {LANG_DE, CGameStateMatch::eLogSkip, 1, true, 190, 206},
        {LANG_SP, CGameStateMatch::eLogSkip, 3, false, 318, 146},
        {LANG_IT, CGameStateMatch::eLogSkip, 1, false, 72, 154},
        {LANG_KR, CGameStateMatch::eLogSkip, 3, true, 200, 101},
        {LANG_EN, CGameStateMatch::eLogSkip, 2, false, 200, 81},
        {LANG_IT, CGameStateMatch::eLogJump, 1, false, 92, 154},
        {LANG_JP, CGameStateMatch::eLogJump, 3, false, 288, 146},
        {LANG_JP, CGameStateMatch::eLogJump, 1, true, 190, 221},
        {LANG_SP, CGameStateMatch::eLogJump, 3, false, 318, 146},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.lang) + " " + std::to_string(r.type) + " " + std::to_string(r.pos) +
                     (r.turned ? " turned" : ""));
        mGame.meLeanMode = r.turned ? CGame::eLean90 : CGame::eLeanNormal;
        g_LanguageInternalId = r.lang;
        CGameStateMatch::miLOG_type = r.type;
        CGameStateMatch::miLOG_POS = static_cast<EPlayerLocation>(r.pos);
        CGameStateMatch::miLogTimeCtrl = 27;  // c = 10: scale 1
        CGameStateMatch::mbLogPaint = true;
        log.Clear();
        match->paintLOG();
        const int sprite = r.type == CGameStateMatch::eLogSkip ? 21 : 24;
        ASSERT_EQ(log.Sprite(sprite).size(), 1u);
        EXPECT_EQ(log.Sprite(sprite)[0].x, r.x);
        EXPECT_EQ(log.Sprite(sprite)[0].y, r.y);
    }
}

TEST_F(BannerTest, BeatingSkipBannerAtASideGrowsOutward) {
    // The shift depends on the picture's size, so the sprite needs real frames. At scale 1.2 a
    // 100x40 picture gains 20 by 8 pixels, and the banner point moves by that much toward the
    // middle of the table: 72 becomes 92 upright, 236 becomes 228 turned. All eight frames share
    // one size, so the frame chosen does not matter.
    InstallSprite(21, std::vector<std::pair<int, int>>(8, {100, 40}));
    g_LanguageInternalId = LANG_IT;  // no language shift
    struct Row {
        int pos;
        bool turned;
        int x, y;  // the banner's point 20 pixels out at the sides, 8 when turned
    } rows[] = {
        {1, false, 92, 154}, {3, false, 298, 146}, {1, true, 190, 228}, {3, true, 200, 89}, {2, false, 200, 81},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.pos);
        mGame.meLeanMode = r.turned ? CGame::eLean90 : CGame::eLeanNormal;
        Seat(eSouth)->mtICON.IconColor = 0;
        // Every seat is shown at the place of its own index, so r.pos names both the screen
        // position and the seat whose icon colour is cleared below.
        for (int i = 0; i < eLocationCount; ++i)
            Seat(i)->meDisplayLocation = static_cast<EPlayerLocation>(i);
        CGameStateMatch::miLOG_type = CGameStateMatch::eLogSkip;
        CGameStateMatch::miLOG_POS = static_cast<EPlayerLocation>(r.pos);
        Seat(r.pos)->mtICON.IconColor = 0;
        CGameStateMatch::miLogTimeCtrl = 36 - 14 + 1;  // c = 14: scale 1.2
        log.Clear();
        match->paintLOG();
        ASSERT_EQ(log.Sprite(21).size(), 1u);
        EXPECT_EQ(log.Sprite(21)[0].x, r.x);
        EXPECT_EQ(log.Sprite(21)[0].y, r.y);
    }
}

// ---- Challenge and catch ----

class ContestTest : public PaintTest {
protected:
    // What paintDoubt draws at each value of the countdown, from the start
    // value down to 0.
    struct Step {
        int counter;
        std::vector<PaintOp> ops;
        std::vector<int> sounds;
    };
    // The counter is set before each paint, so the result does not depend on who counts it down.
    // The run has to reach 0, because that is where the tests expect the challenge state to be
    // cleared. Entry start - c holds counter c: steps[117 - 111] is what was drawn at 111.
    std::vector<Step> Run(int start) {
        std::vector<Step> steps;
        for (int c = start; c >= 0; --c) {
            match->miDoubtAnimCtrl = c;
            log.Clear();
            match->paintDoubt();
            ExpectCleanDrawingState();
            steps.push_back({c, log.ops, log.Effects()});
        }
        return steps;
    }
    static bool Has(const Step& s, int sprite, Op kind, int frame) {
        for (const PaintOp& p : s.ops)
            if (p.sprite == sprite && p.kind == kind && p.frame == frame)
                return true;
        return false;
    }
};

// The countdown from 117 splits into 5 empty frames (117 to 113), 38 of the challenge (112 to 75),
// then the result: 34 animated, 20 held and 16 flying to the seat given to ActiveChallAnim.
TEST_F(ContestTest, SuccessfulChallengeShowsFiveEmptyFramesTheChallengeThenTheResultFlyingToTheChallenger) {
    match->ActiveChallAnim(4, eWest);
    ASSERT_EQ(match->miDoubtAnimCtrl, 117);
    const std::vector<Step> steps = Run(117);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.counter);
        const bool challenge = s.counter <= 112 && s.counter >= 75;
        // Frame number within the result, 0 at counter 74 and negative while the challenge is
        // still shown.
        const int fr = 74 - s.counter;
        EXPECT_EQ(Has(s, 18, Op::eAnim, 0), challenge);
        const bool backdrop = fr >= 0 && fr <= 53;
        EXPECT_EQ(Has(s, 18, Op::eFrame, 9), backdrop);
        EXPECT_EQ(Has(s, 19, Op::eAnim, 0), fr >= 0 && fr <= 33);
        EXPECT_EQ(Has(s, 19, Op::eFrame, 7), fr >= 34 && fr <= 53);
        // Sixteen flight steps, 0 to 15; the last one falls on counter 5, where fr is 69.
        const bool flying = fr >= 54 && fr - 54 <= 15;
        EXPECT_EQ(Has(s, 19, Op::eMoveAnim, 8), flying);
        EXPECT_EQ(Has(s, 18, Op::eMoveAnim, 10), flying);
        if (s.counter > 112) {
            EXPECT_TRUE(s.ops.empty());
        }
    }
    // Sounds: the challenge at its frame 1, the success at the result's frame 1.
    EXPECT_EQ(steps[117 - 111].sounds, std::vector<int>{34});
    EXPECT_EQ(steps[117 - 73].sounds, std::vector<int>{36});
    // The last flying step reaches the challenger's point (west: 34, 151).
    const Step& last = steps[117 - 5];
    for (const PaintOp& p : last.ops) {
        if (p.kind != Op::eMoveAnim)
            continue;
        EXPECT_EQ(p.x, 34);
        EXPECT_EQ(p.y, 151);
        EXPECT_NEAR(p.scale, 0.3f, 1e-5);
        EXPECT_EQ(p.alpha, 51);
    }
    EXPECT_FALSE(match->mbPaintDoubt);
    EXPECT_EQ(match->miDoubtResult, -1);
    EXPECT_EQ(match->meDoubtOne, CGameStateMatch::eDoubtOne_None);
}

// Same timeline as a success, but the result comes from sprite 20 instead of 19, is held without
// frame 9 of sprite 18, has sound 35 and flies without sprite 18's frame 10. After flight step 15
// (fr 69) nothing more is drawn.
TEST_F(ContestTest, FailedChallengeShowsOnlyItsOwnResultAndItsFlightEndsAfterStepFifteen) {
    match->ActiveChallAnim(5, eNorth);
    match->meCrtTurn = eSouth;
    // A value the end of the animation does not set itself, so that the change to 1 can be seen.
    Seat(eSouth)->miInterfaceSelect = 5;
    const std::vector<Step> steps = Run(117);
    EXPECT_EQ(steps[117 - 73].sounds, std::vector<int>{35});
    for (const Step& s : steps) {
        const int fr = 74 - s.counter;
        EXPECT_FALSE(Has(s, 19, Op::eAnim, 0));
        if (fr >= 34 && fr <= 53) {
            EXPECT_FALSE(Has(s, 18, Op::eFrame, 9)) << fr;
            EXPECT_TRUE(Has(s, 20, Op::eFrame, 7)) << fr;
        }
        if (fr >= 70 && fr <= 73) {
            EXPECT_TRUE(s.ops.empty()) << fr;
        }
        EXPECT_FALSE(Has(s, 18, Op::eMoveAnim, 10));
    }
    EXPECT_EQ(Seat(eSouth)->miInterfaceSelect, 1);  // seat 0 on turn gets its hand back
}

// A catch has a shorter countdown of its own: from 36, 16 animated frames, 5 held and 15 flying.
// The fields are set by hand, since no ActiveChallAnim call starts it here.
TEST_F(ContestTest, CatchFliesTowardTheCatcherButStopsAStepShort) {
    match->mbPaintDoubt = true;
    match->miDoubtResult = 1;
    match->meSbForgotCall = CGameStateMatch::eForgetCallZax_East;
    match->meSbCatchZAX = eNorth;
    match->meCrtTurn = eWest;
    const std::vector<Step> steps = Run(36);
    EXPECT_EQ(steps[36 - 35].sounds, std::vector<int>{34});
    int lastX = 0, lastY = 0;
    for (const Step& s : steps) {
        const int fr = 36 - s.counter;
        EXPECT_EQ(Has(s, 18, Op::eAnim, 0), fr <= 15) << fr;
        EXPECT_EQ(Has(s, 18, Op::eFrame, 0), fr >= 16 && fr <= 20) << fr;
        EXPECT_EQ(Has(s, 18, Op::eMoveAnim, 10), fr >= 21 && fr <= 35) << fr;
        for (const PaintOp& p : s.ops)
            if (p.kind == Op::eMoveAnim) {
                lastX = p.x;
                lastY = p.y;
            }
    }
    // Step 14 of 15 from (244, 151) toward north's (244, 21).
    EXPECT_EQ(lastX, 244);
    // Flight steps run from 0 to 14 out of 15, so the last picture is at 151 - 130 * 14 / 15 =
    // 29.67, cut to 29, and never at the icon's 21.
    EXPECT_EQ(lastY, static_cast<int>(151 + (21 - 151) * (14 / 15.0f)));
    EXPECT_NE(lastY, 21);
    EXPECT_EQ(match->meSbForgotCall, CGameStateMatch::eForgetCallZax_None);
    EXPECT_EQ(match->meSbCatchZAX, eNone);
    EXPECT_FALSE(match->mbPaintDoubt);
    EXPECT_EQ(Seat(eSouth)->miInterfaceSelect, 0);  // not on turn
}

// Two cases of a jump-in. One by another seat repaints the pile's top card, with its type as the
// frame: type 5 of colour 2 is frame 5 of sprite 7. One by seat 0 while a zero's swap is under way
// draws nothing and has all three of its fields cleared.
TEST_F(ContestTest, OtherSeatsJumpInMakesThePileCardPulseAndSeatZerosIsCancelledByASwap) {
    PlayOnPile(5, 2);
    match->meSbPlaySame = eEast;
    match->paintDoubt();
    ASSERT_EQ(log.Find(Op::eFrame, 7, 5).size(), 1u);
    match->meSbPlaySame = eSouth;
    match->mbSbPlaySame = true;
    match->miSbPlaySameTime = 50;
    match->mbPlayZero = true;
    log.Clear();
    match->paintDoubt();
    EXPECT_TRUE(log.ops.empty());
    EXPECT_EQ(match->meSbPlaySame, eNone);
    EXPECT_FALSE(match->mbSbPlaySame);
    EXPECT_EQ(match->miSbPlaySameTime, 0);
}

// ---- The one-card call ----

TEST_F(PaintTest, CallShowsItsBackdropThenFliesToTheCallersIcon) {
    match->meCrtTurn = eWest;
    Deal(eWest, {{3, 1}, {5, 1}});
    // Only the second card is lit, so the focus handed back at the end has to be card 1 and not
    // simply the first in the hand.
    Seat(eWest)->mpCardList->CardAt(1)->miBright = 1;
    Seat(eWest)->miInterfaceSelect = 3;
    match->mbPaintZAX = true;
    match->meSbCallZAX = eNorth;
    Seat(eNorth)->mtICON.IconX = 106;
    Seat(eNorth)->mtICON.IconY = 41;
    testing::internal::CaptureStdout();
    for (int delay = 35; delay >= 0; --delay) {
        SCOPED_TRACE(delay);
        match->miFrameDelay = delay;
        log.Clear();
        match->paintZAX();
        // Frame number within the call: 0 to 24 show the backdrop, 25 to 34 the flight, and 35
        // draws nothing and ends the call.
        const int fr = 35 - delay;
        const std::vector<PaintOp> backdrop = log.Find(Op::eFrame, 14, 9);
        if (fr <= 24) {
            ASSERT_EQ(backdrop.size(), 1u);
            // Integer arithmetic: frame 0 is fully transparent and frame 24 has 24 * 255 / 25 =
            // 244, so the backdrop never becomes quite opaque.
            EXPECT_EQ(backdrop[0].alpha, fr * 255 / 25);
            EXPECT_EQ(log.Count(Op::eAnim, 14, 0), 1);
        } else {
            EXPECT_TRUE(backdrop.empty());
        }
        const std::vector<PaintOp> parts = log.Find(Op::eFrame, 14);
        if (fr >= 25 && fr <= 34) {
            ASSERT_EQ(parts.size(), 2u);
            EXPECT_EQ(parts[0].frame, 10);
            EXPECT_EQ(parts[1].frame, 8);
            // The two parts shrink from 1 to 0.1 in ten steps while moving toward the icon. At fr
            // 34 nine tenths of the way are done: x is 159 - 53 * 0.9 = 111.3, cut to 111.
            const float r = 1 - (fr - 25) / 10.0f;
            EXPECT_NEAR(parts[0].scale, r, 1.0 / 65536);
            EXPECT_EQ(parts[0].x, static_cast<int>(159 + (106 - 159) * ((fr - 25) / 10.0f)));
        }
        if (fr == 35) {
            EXPECT_TRUE(log.ops.empty());
        }
    }
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(match->mbPaintZAX);
    EXPECT_EQ(Seat(eWest)->miInterfaceSelect, 1);
    EXPECT_EQ(Seat(eWest)->miCardSelect, 1);  // the first lit card
}

TEST_F(PaintTest, CallOfAnEmptyPlaceFliesNothingAndASevensChoiceKeepsItsFocus) {
    Seat(eEast)->mePlayerType = CPlayer::eNonePlayer;
    match->meCrtTurn = eSouth;
    Seat(eSouth)->miInterfaceSelect = 9;
    // A running seven's choice owns the focus, so the end of the call must leave miInterfaceSelect
    // at 9; in the test above, with no such choice, it goes back to 1.
    match->miSwitchCardCtrl = 41;
    match->mbPaintZAX = true;
    match->meSbCallZAX = eEast;
    testing::internal::CaptureStdout();
    // Frame 30 lies in the flight, where a seated caller would have two parts drawn.
    match->miFrameDelay = 5;  // fr 30
    match->paintZAX();
    EXPECT_TRUE(log.ops.empty());
    match->miFrameDelay = 0;
    match->paintZAX();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(Seat(eSouth)->miInterfaceSelect, 9);
}

// ---- A wild draw four the bottom seat may challenge ----

TEST_F(PaintTest, WildDrawFourPulsesOnlyWhileTheBottomSeatMayStillChallenge) {
    CCard* wdf = PlayOnPile(CCard::eTypeWildDrawFour, 3);
    // PlayOnPile leaves this flag false; the pulse is tested on a card whose own paint animation
    // has finished.
    wdf->mbPaintAnimOver = true;
    match->meCrtTurn = eSouth;
    CPlayer* south = Seat(eSouth);
    south->mbIsInTurn = true;
    south->mbIsPunishWDF = true;
    // True only if the card is drawn exactly once. Sprite 8 belongs to colour 3, the colour given
    // to PlayOnPile.
    auto pulses = [&] {
        log.Clear();
        match->paintLastWDF();
        return log.Count(Op::eFrame, 8, CCard::eTypeWildDrawFour) == 1;
    };
    EXPECT_TRUE(pulses());
    // From here one condition at a time is broken and put back before the next, so each failing
    // check points at a single cause: the answer already given, the challenge over, another seat's
    // turn, and a state other than playing.
    south->meWillDoubt = CPlayer::eDoubtNo;
    EXPECT_FALSE(pulses());
    south->meWillDoubt = CPlayer::eDoubtInit;
    south->mbChallengeOver = true;
    EXPECT_FALSE(pulses());
    south->mbChallengeOver = false;
    match->meCrtTurn = eWest;
    EXPECT_FALSE(pulses());
    match->meCrtTurn = eSouth;
    match->meCrtState = CGameStateMatch::eDealCards;
    EXPECT_FALSE(pulses());
}

}  // namespace
