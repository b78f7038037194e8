// Landing animations of action and wild cards, the colour-change display, the
// colour selector, the start banner, the big card and the seven-swap choice,
// as recorded timelines of painted frames.
#include "PaintFixture.h"

namespace {

using Op = CMatchCanvas::EOp;

// Scales pass through 16.16 fixed point on their way to the renderer.
const double kFixTol = 1.0 / 65536;

// Glow alpha of the wild, reverse and wild-draw-four landings, by frame.
const int kAlphaA[20] = {0,   51,  102, 153, 204, 255, 255, 255, 255, 255,
                         255, 255, 255, 255, 255, 255, 204, 153, 102, 51};

// The one recorded op of a kind, sprite and frame; fails the test otherwise.
PaintOp One(const PaintLog& log, Op kind, int sprite, int frame) {
    const std::vector<PaintOp> found = log.Find(kind, sprite, frame);
    // This expectation does not stop the test, so execution goes on to the return below even when
    // nothing, or more than one op, was found.
    EXPECT_EQ(found.size(), 1u) << "sprite " << sprite << " frame " << frame;
    // An empty result must not be indexed, so a missing op comes back as a default PaintOp and the
    // caller's own checks still run. With duplicates the first match is returned, and the count
    // above has already failed the test.
    return found.empty() ? PaintOp() : found[0];
}

// The landing tests step through miCardAnimCtrl, which holds the frame the next paint will draw.
// After the last frame one more paint draws nothing of sprite 10, marks the card as over and ends
// the landing. A card type with frames 0 to 16 therefore needs 18 paints, and one with frames 0 to
// 19 needs 21.
class LandingTest : public PaintTest {};

TEST_F(LandingTest, WildDrawsFramesZeroToSixteenAndIsMarkedOnTheNextPaintedFrame) {
    CCard* wild = PlayOnPile(CCard::eTypeWild, 3);
    // The symbol grows, turns a whole circle from the card's 10 degrees at its
    // largest, and shrinks back.
    const float scale[17] = {0.5592233f, 0.6192233f, 0.6792233f, 0.7392233f, 0.7992233f, 0.8592233f,
                             0.7592233f, 0.7592233f, 0.7592233f, 0.7592233f, 0.7592233f, 0.7592233f,
                             0.7592233f, 0.7592233f, 0.7592233f, 0.7592233f, 0.7992233f};
    // From frame 6 the symbol turns 36 degrees a frame: 10 - 36 = -26 at frame 6 and 10 - 360 =
    // -350 at frame 15. Frame 16 is back at 10, which is the same angle as -350, so there is no
    // visible jump.
    const float rot[17] = {10, 10, 10, 10, 10, 10, -26, -62, -98, -134, -170, -206, -242, -278, -314, -350, 10};
    for (int f = 0; f <= 16; ++f) {
        SCOPED_TRACE("frame " + std::to_string(f));
        PaintFrame();
        const PaintOp glow = One(log, Op::eFrame, 10, 33);
        // The alpha table has 20 entries but a wild reads just the first 17, so its glow stops at
        // 204 and does not run down to 51 as the reverse's does.
        EXPECT_EQ(glow.alpha, kAlphaA[f]);
        EXPECT_EQ(glow.shader, KSL_BSV_4444LINEARMODWITHUNIFORMADDITIVEBLENDING);
        EXPECT_EQ(glow.x, 200);
        EXPECT_EQ(glow.y, 160);
        const PaintOp symbol = One(log, Op::eFrame, 10, 32);
        EXPECT_NEAR(symbol.scale, scale[f], kFixTol);
        EXPECT_FLOAT_EQ(symbol.rot, rot[f]);
        EXPECT_TRUE(symbol.customCenter);
        EXPECT_EQ(symbol.shader, KSL_BSV_4444LINEARBLENDING);
        // An alpha of -1 records an op painted without a tint, which is different from 0, fully
        // transparent, and from 255.
        EXPECT_EQ(symbol.alpha, -1);
        // Both flags have to stay false through frame 16; a landing that is marked one frame early
        // fails here.
        EXPECT_FALSE(wild->mbPaintAnimOver);
        EXPECT_FALSE(match->IsPlayCardAnimOver());
    }
    // The eighteenth paint is the one that ends the landing: it draws no glow or symbol and sets
    // the flags instead.
    PaintFrame();
    EXPECT_TRUE(log.Sprite(10).empty());
    EXPECT_TRUE(wild->mbPaintAnimOver);
    EXPECT_TRUE(match->IsPlayCardAnimOver());
    EXPECT_TRUE(match->mbSpecialCardAnimOver);
    // The counter is back at 0, so the next card to land starts from its first frame.
    EXPECT_EQ(CGameStateMatch::miCardAnimCtrl, 0);
    // The index is the sprite of the colour display, 25 plus the colour: 3 gives 28 here, while
    // colours 2 and 4 give 27 and 29 in the tests further down.
    EXPECT_EQ(CGameStateMatch::miChangeColorIndex, 28);
    EXPECT_EQ(match->mfTextInGameScale, 655);
    // The colour display starts on the following frame, its sound on the one after.
    EXPECT_TRUE(log.Sprite(28).empty());
    PaintFrame();
    EXPECT_FALSE(log.Sprite(28).empty());
    EXPECT_TRUE(log.Effects().empty());
    PaintFrame();
    // The whole list is compared, so a second effect in the same frame would fail as well.
    EXPECT_EQ(log.Effects(), std::vector<int>{52});
}

TEST_F(LandingTest, OpenColourSelectorHoldsTheLandingOnItsFrame) {
    PlayOnPile(CCard::eTypeWild, 0);
    CGameStateMatch::miCurrentColor = 1;
    for (int i = 0; i < 4; ++i)
        PaintFrame();
    // Four paints have drawn frames 0 to 3, which leaves the counter on frame 4, the one that is
    // about to be held.
    EXPECT_EQ(CGameStateMatch::miCardAnimCtrl, 4);
    match->miColorSelectCtrl = 16;  // open and waiting
    for (int i = 0; i < 10; ++i) {
        PaintFrame();
        // The landing is still painted while it is held, with the same alpha of 204 each time; it
        // neither disappears nor moves on.
        EXPECT_EQ(One(log, Op::eFrame, 10, 33).alpha, kAlphaA[4]);
    }
    EXPECT_EQ(CGameStateMatch::miCardAnimCtrl, 4);
    match->miColorSelectCtrl = 0;
    // With the selector closed, this paint draws the held frame 4 once more and only then lets the
    // counter step to 5.
    PaintFrame();
    EXPECT_EQ(CGameStateMatch::miCardAnimCtrl, 5);
}

TEST_F(LandingTest, ReversePlaysItsSoundOnceAtFrameSeventeenAndTurnsWithTheDirection) {
    struct Case {
        CGameStateMatch::EMatchDirection dir;
        // The symbol is a quarter turn away from the card's 10 degrees at frame 10, so clockwise
        // play expects -80 and anticlockwise play 100.
        float rotAt10;
    } cases[] = {{CGameStateMatch::eClockwise, 10.0f - 90}, {CGameStateMatch::eAntiClockwise, 10.0f + 90}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dir);
        // The pile is emptied between the cases so that the second reverse does not land on top of
        // the first one.
        match->mpCardManager->mpDiscardPile->RemoveAll();
        match->meCrtDirection = c.dir;
        CCard* rev = PlayOnPile(CCard::eTypeReverse, 2);
        for (int f = 0; f <= 19; ++f) {
            PaintFrame();
            // Comparing the full list on each frame proves both that the sound comes at frame 17
            // and that no other frame repeats it.
            EXPECT_EQ(log.Effects(), f == 17 ? std::vector<int>{48} : std::vector<int>{}) << f;
            const PaintOp symbol = One(log, Op::eFrame, 10, 1);  // colour 2: frame colour - 1
            EXPECT_EQ(One(log, Op::eFrame, 10, 33).alpha, kAlphaA[f]);
            if (f == 10) {
                EXPECT_FLOAT_EQ(symbol.rot, c.rotAt10);
            }
        }
        EXPECT_FALSE(rev->mbPaintAnimOver);
        PaintFrame();
        EXPECT_TRUE(log.Sprite(10).empty());
        EXPECT_TRUE(log.Effects().empty());
        EXPECT_TRUE(rev->mbPaintAnimOver);
    }
}

TEST_F(LandingTest, DrawTwoAndSkipBeatWithTheSlowGlow) {
    // The glow rises by a tenth of 255 a frame, rounded down: frame 3 gives 76 and frame 9 gives
    // 229. It peaks at frame 10 and falls the same way, so frame 16 ends at 4 tenths, 102.
    const int alphaB[17] = {0, 25, 51, 76, 102, 127, 153, 178, 204, 229, 255, 229, 204, 178, 153, 127, 102};
    // The two types share glow and length but not the scale curve: between frames 12 and 16 the
    // draw-two symbol shrinks by 0.05 while the skip symbol ends up larger.
    struct Case {
        int type, symbolFrame;
        float scaleAt12, scaleAt16;
    } cases[] = {
        {CCard::eTypeDrawTwo, 27, 0.5446809f, 0.4946809f},
        {CCard::eTypeSkip, 7, 0.6797619f, 0.7178572f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        match->mpCardManager->mpDiscardPile->RemoveAll();
        CCard* card = PlayOnPile(c.type, 4);
        for (int f = 0; f <= 16; ++f) {
            PaintFrame();
            EXPECT_EQ(One(log, Op::eFrame, 10, 33).alpha, alphaB[f]) << f;
            const PaintOp symbol = One(log, Op::eFrame, 10, c.symbolFrame);
            EXPECT_FLOAT_EQ(symbol.rot, 10.0f);
            if (f == 0) {
                EXPECT_NEAR(symbol.scale, c.type == CCard::eTypeSkip ? 0.5464286f : 0.3446809f, kFixTol);
            } else if (f == 12) {
                EXPECT_NEAR(symbol.scale, c.scaleAt12, kFixTol);
            } else if (f == 16) {
                EXPECT_NEAR(symbol.scale, c.scaleAt16, kFixTol);
            }
        }
        PaintFrame();
        EXPECT_TRUE(card->mbPaintAnimOver);
    }
}

TEST_F(LandingTest, WildDrawFourPiecesFlyOutAndBack) {
    PlayOnPile(CCard::eTypeWildDrawFour, 0);
    CGameStateMatch::miCurrentColor = 2;
    // The card is played with colour 0, so the colour and its display sprite are set by hand, and
    // they must agree: 25 + 2 = 27.
    CGameStateMatch::miChangeColorIndex = 27;
    // The four quarters (x, y) stand 5 pixels from the centre (200, 160), fly
    // out to 12 while they turn half a circle, and come back.
    struct Expect {
        // Rows must stand in ascending frame order, because the loop below looks at one row at a
        // time and moves on only when its frame comes up. Piece 0 shows the turn: it is at (211,
        // 157) in frame 5, in frame 10 where piece 3 was in frame 5, and in frame 15 where piece 2
        // was.
        int frame;
        int at[4][2];
    } places[] = {
        {0, {{204, 159}, {199, 155}, {195, 160}, {200, 164}}},   {1, {{205, 158}, {198, 154}, {194, 161}, {201, 165}}},
        {3, {{208, 158}, {198, 151}, {191, 161}, {201, 168}}},   {5, {{211, 157}, {197, 148}, {188, 162}, {202, 171}}},
        {10, {{202, 171}, {211, 157}, {197, 148}, {188, 162}}},  {15, {{188, 162}, {202, 171}, {211, 157}, {197, 148}}},
        {16, {{209, 158}, {198, 150}, {190, 161}, {201, 169}}},  {19, {{205, 158}, {198, 154}, {194, 161}, {201, 165}}},
    };
    int next = 0;
    for (int f = 0; f <= 19; ++f) {
        PaintFrame();
        EXPECT_EQ(log.Effects(), f == 1 ? std::vector<int>{40} : std::vector<int>{});
        // One() returns an op even when it fails, so this list has four entries in each frame and
        // the indexing below stays within it.
        std::vector<PaintOp> pieces;
        for (int i = 0; i < 4; ++i)
            pieces.push_back(One(log, Op::eFrame, 10, 8 + i));
        for (const PaintOp& p : pieces) {
            // The turn is carried by the positions alone; the pieces themselves are painted
            // unrotated.
            EXPECT_FLOAT_EQ(p.rot, 0);
            EXPECT_TRUE(p.customCenter);
        }
        // The bound on next keeps the test from reading past the table once the last row, frame
        // 19, has been used.
        if (next < 8 && places[next].frame == f) {
            for (int i = 0; i < 4; ++i) {
                EXPECT_EQ(pieces[i].x, places[next].at[i][0]) << f << " " << i;
                EXPECT_EQ(pieces[i].y, places[next].at[i][1]) << f << " " << i;
            }
            ++next;
        }
    }
    // Without this check a row that is out of order would stop the comparison and the rows after
    // it would go untested unnoticed.
    EXPECT_EQ(next, 8);
}

TEST_F(LandingTest, TurnedScreenDrawsTheTurnedPieces) {
    Turn();
    PlayOnPile(CCard::eTypeWildDrawFour, 0);
    CGameStateMatch::miCurrentColor = 2;
    PaintFrame();
    // The turned screen uses frames 12 to 15 in place of 8 to 11, one for each quarter.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(log.Count(Op::eFrame, 10, 12 + i), 1) << i;
    EXPECT_EQ(log.Count(Op::eFrame, 10, 8), 0);
}

TEST_F(LandingTest, NumberCardIsMarkedAtOnceAndActionCardOnlyOnceItHasLanded) {
    CCard* seven = PlayOnPile(7, 1);
    PaintFrame();
    EXPECT_TRUE(seven->mbPaintAnimOver);
    EXPECT_TRUE(log.Sprite(10).empty());
    CCard* skip = PlayOnPile(CCard::eTypeSkip, 1);
    skip->TransTo(210 * FX, 150 * FX, 0, 0, FX, FX, FX, 3);
    // The card must really be moving here, otherwise the next paint would say nothing about
    // waiting for the landing.
    ASSERT_FALSE(skip->IsMotionOver());
    PaintFrame();
    EXPECT_TRUE(log.Sprite(10).empty());
    // The counter has not advanced during the movement, so the animation will begin at frame 0 and
    // lose none of its frames.
    EXPECT_EQ(CGameStateMatch::miCardAnimCtrl, 0);
    skip->EndMotion();
    PaintFrame();
    EXPECT_FALSE(log.Sprite(10).empty());
}

// ---- Colour-change display ----

class ColorChangeTest : public PaintTest {};

TEST_F(ColorChangeTest, LastsFortyPaintedFramesAndDoesNotComeBackWhileTheWildStays) {
    CCard* wild = PlayOnPile(CCard::eTypeWild, 2);
    // Marking the landing as finished by hand lets the display start with the first paint, without
    // running the 18 frames of the wild first.
    wild->mbPaintAnimOver = true;
    match->mbSpecialCardAnimOver = true;
    CGameStateMatch::miCurrentColor = 2;
    std::vector<int> drawn;
    std::vector<int> sounds;
    // The display lasts 40 frames; the remaining 60 paints show that the wild still lying on the
    // pile does not start it again.
    for (int frame = 0; frame < 100; ++frame) {
        PaintFrame();
        if (!log.Sprite(27).empty())
            drawn.push_back(frame);
        if (!log.Effects().empty())
            sounds.push_back(frame);
    }
    // This has to be an assertion, since front() and back() below need a non-empty list. A count
    // of 40 together with first frame 0 and last frame 39 also rules out gaps.
    ASSERT_EQ(drawn.size(), 40u);
    EXPECT_EQ(drawn.front(), 0);
    EXPECT_EQ(drawn.back(), 39);
    EXPECT_EQ(sounds, std::vector<int>{1});
    EXPECT_EQ(CGameStateMatch::miChangeColorIndex, 27);
}

TEST_F(ColorChangeTest, OnlyAColourInPlayIsAnnounced) {
    Turn();
    CCard* wild = PlayOnPile(CCard::eTypeWild, 2);
    wild->mbPaintAnimOver = true;
    match->mbSpecialCardAnimOver = true;
    // Colours 1 to 4 are the ones in play. The refused values just below and above that range must
    // also leave the announcement available, because colour 4 is still expected to start it
    // afterwards.
    for (int colour : {0, 5, 7}) {
        CGameStateMatch::miCurrentColor = colour;
        PaintFrame();
        EXPECT_FALSE(CGameStateMatch::mbShowChangeColor) << colour;
    }
    CGameStateMatch::miCurrentColor = 4;
    PaintFrame();
    EXPECT_EQ(CGameStateMatch::miChangeColorIndex, 29);
    EXPECT_EQ(log.Count(Op::eFrame, 29, 4), 1);  // the turned frame
}

TEST_F(ColorChangeTest, OpensSlidesInStandsAndFades) {
    CGameStateMatch::mbShowChangeColor = true;
    CGameStateMatch::miChangeColorIndex = 26;
    match->miColorChangeCtrl = 0;
    match->paintColorChange();  // c = 0
    EXPECT_EQ(One(log, Op::eFrame, 26, 0).x, -40);
    // The halves start 180 pixels to either side of the -40 at which frame 0 is painted: -40 - 180
    // = -220 and -40 + 180 = 140.
    EXPECT_EQ(One(log, Op::eFrame, 26, 1).x, -220);
    EXPECT_EQ(One(log, Op::eFrame, 26, 2).x, 140);
    const PaintOp zoom = One(log, Op::eSpecialFrame, 26, 3);
    EXPECT_FLOAT_EQ(zoom.scale, 7.0f);
    EXPECT_EQ(zoom.alpha, 0);
    EXPECT_EQ(zoom.x, 198);
    EXPECT_EQ(zoom.y, 165);
    for (const PaintOp& p : log.Sprite(26))
        EXPECT_EQ(p.shader, KSL_BSV_4444LINEARMODWITHUNIFORMBLENDING);
    // The counter is set once and each call of paintColorChange advances it, so the five calls
    // below paint c = 35 to 39. The alpha is (40 - c) * 51: 255 at 35 and 51 at 39.
    match->miColorChangeCtrl = 35;
    const int fade[5] = {255, 204, 153, 102, 51};
    for (int k = 0; k < 5; ++k) {
        log.Clear();
        match->paintColorChange();
        // The count is asserted first because the loop over the parts would pass without checking
        // anything if none were drawn.
        ASSERT_EQ(log.Sprite(26).size(), 4u);
        for (const PaintOp& p : log.Sprite(26))
            EXPECT_EQ(p.alpha, fade[k]) << k;
    }
    log.Clear();
    match->paintColorChange();  // c = 40: over, nothing drawn
    EXPECT_TRUE(log.ops.empty());
    EXPECT_FALSE(CGameStateMatch::mbShowChangeColor);
    ExpectCleanDrawingState();
}

TEST_F(ColorChangeTest, TurnedHalvesSlideVerticallyUnderTheVerticalClip) {
    Turn();
    CGameStateMatch::mbShowChangeColor = true;
    CGameStateMatch::miChangeColorIndex = 29;
    // Two of the five slide-in frames have passed, so the halves still have 180 * (1 - 0.4) = 108
    // pixels to go, one from above and one from below.
    match->miColorChangeCtrl = 2;  // t = 0.4
    match->paintColorChange();
    EXPECT_EQ(One(log, Op::eFrame, 29, 6).y, -108);
    EXPECT_EQ(One(log, Op::eFrame, 29, 5).y, 108);
    for (const PaintOp& p : log.Sprite(29))
        EXPECT_TRUE(p.vclip);
    ExpectCleanDrawingState();
}

TEST_F(ColorChangeTest, PassAndPlayComputerColourStartsInTheSameFrame) {
    mGame.meGameMode = CGame::eMultiPlayerMode;
    struct Case {
        CPlayer::EPlayerType onTurn;
        bool starts;
    } cases[] = {{CPlayer::eNPCPlayer, true}, {CPlayer::eHumanPlayer, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.onTurn);
        match->mpCardManager->mpDiscardPile->RemoveAll();
        // This flag is static and the first case switches it on, so it has to be cleared before
        // the second case can show that nothing starts.
        CGameStateMatch::mbShowChangeColor = false;
        match->meCrtTurn = eWest;
        Seat(eWest)->mePlayerType = c.onTurn;
        PlayOnPile(CCard::eTypeWild, 0);
        CGameStateMatch::miCurrentColor = 4;
        CGameStateMatch::miCardAnimCtrl = 17;  // the frame past the end
        PaintFrame();
        EXPECT_EQ(!log.Sprite(29).empty(), c.starts);
        // For the computer the sound comes in this same frame too, whereas after the wild landing
        // tested above the display waits one frame and its sound two.
        EXPECT_EQ(log.Effects(), c.starts ? std::vector<int>{52} : std::vector<int>{});
    }
}

// ---- Colour selector ----

TEST_F(PaintTest, ColourSelectorOpensToSixteenWaitsThenRunsDownAfterTheConfirm) {
    match->meCrtTurn = eSouth;
    match->miColorSelectCtrl = 24;
    std::vector<int> counts;
    for (int i = 0; i < 12; ++i) {
        PaintFrame();
        counts.push_back(match->miColorSelectCtrl);
    }
    // The counter runs from 24 down to 16 in eight paints and then stands there until a confirm
    // sets it to 15.
    EXPECT_EQ(counts, (std::vector<int>{23, 22, 21, 20, 19, 18, 17, 16, 16, 16, 16, 16}));
    EXPECT_EQ(log.Count(Op::eFrame, 12), 5);  // disc and four colours while none is tapped
    // A tap is stored in the player's miWildColor; the next paint copies it to miColorSelectColor
    // and leaves just the disc and that one colour.
    Seat(eSouth)->miWildColor = 3;
    PaintFrame();
    EXPECT_EQ(match->miColorSelectColor, 3);
    EXPECT_EQ(log.Count(Op::eFrame, 12), 2);
    match->miColorSelectCtrl = 15;  // confirmed
    counts.clear();
    std::vector<int> shine;
    for (int i = 0; i < 17; ++i) {
        PaintFrame();
        counts.push_back(match->miColorSelectCtrl);
        const std::vector<PaintOp> s = log.Find(Op::eFrame, 16, 2);
        // Not drawn is recorded as -2, since -1 already stands for drawn without a tint.
        shine.push_back(s.empty() ? -2 : s[0].alpha);
    }
    EXPECT_EQ(counts, (std::vector<int>{14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 0, 0}));
    // The highlight gains 8 percent of 255 a frame, rounded down, so the fourth value is 61. It
    // jumps to 255 at counter 5 and then fades with counter * 51 until the counter reaches 0 and
    // it is gone.
    EXPECT_EQ(shine, (std::vector<int>{0, 20, 40, 61, 81, 102, 122, 142, 163, 183, 255, 204, 153, 102, 51, -2, -2}));
}

TEST_F(PaintTest, ColourSelectorTitleFadesAfterThirtyWaitingFramesAndStaysAway) {
    match->meCrtTurn = eSouth;
    match->miColorSelectCtrl = 24;
    std::vector<int> titleAlpha;
    // The first eight paints open the selector, so waiting frame w is stored at index 7 + w, and w
    // = 45 is the last of the 53 entries.
    for (int i = 0; i < 8 + 45; ++i) {
        PaintFrame();
        const std::vector<PaintOp> t = log.Find(Op::eFrame, 22, 0);
        titleAlpha.push_back(t.empty() ? -2 : t[0].alpha);
    }
    // Waiting frames 1 to 29 untinted, 30 to 39 fading, then gone.
    const int fade[10] = {255, 229, 204, 178, 153, 127, 102, 76, 51, 25};
    for (int w = 1; w <= 45; ++w) {
        const int got = titleAlpha[7 + w];
        if (w < 30)
            EXPECT_EQ(got, -1) << w;
        else if (w < 40)
            EXPECT_EQ(got, fade[w - 30]) << w;
        else
            EXPECT_EQ(got, -2) << w;
    }
}

TEST_F(PaintTest, ColourSelectorWithATappedColourShowsOnlyItWhileSlidingIn) {
    match->meCrtTurn = eSouth;
    Seat(eSouth)->miWildColor = 2;
    match->miColorSelectCtrl = 24;
    PaintFrame();
    const std::vector<PaintOp> buttons = log.Find(Op::eFrame, 12);
    ASSERT_EQ(buttons.size(), 2u);
    // The disc is painted before the colour, and on sprite 12 the frame number equals the colour,
    // with 0 for the disc.
    EXPECT_EQ(buttons[0].frame, 0);
    EXPECT_EQ(buttons[1].frame, 2);
    EXPECT_EQ(buttons[0].y, -150);
}

// The turn moving on while the selector still waits for a colour (a play or
// pass that the time-out or the server makes for the human) cuts it to its
// confirmed phase: it closes over the same fifteen frames with its disc and
// four buttons, fading at the end, and no highlight.
TEST_F(PaintTest, SelectorCutShortWithoutAColourClosesWithoutAHighlight) {
    Deal(eSouth, {{13, 0}, {3, 1}});
    match->meCrtTurn = match->meOldCrtTurn = eSouth;
    Seat(eSouth)->SetTurn(true, 0);
    match->miColorSelectCtrl = 24;
    // Eight paints bring the counter to 16 and two more keep it waiting there.
    for (int i = 0; i < 10; ++i)
        PaintFrame();
    ASSERT_EQ(match->miColorSelectCtrl, 16);
    // The case only applies while no colour is chosen; with one, the closing selector would show a
    // highlight.
    ASSERT_EQ(match->miColorSelectColor, 0);
    Seat(eSouth)->SetTurn(false, 0);
    match->mbUpdateOver = true;
    // The cut is made by the update and not by a paint: one call after the seat has lost its turn
    // moves the counter from 16 to 15.
    match->updateMoveCtrl();
    ASSERT_EQ(match->miColorSelectCtrl, 15);
    std::vector<int> counts, buttons, alpha;
    for (int i = 0; i < 16; ++i) {
        PaintFrame();
        counts.push_back(match->miColorSelectCtrl);
        const std::vector<PaintOp> b = log.Find(Op::eFrame, 12);
        buttons.push_back(static_cast<int>(b.size()));
        alpha.push_back(b.empty() ? -2 : b[0].alpha);
        EXPECT_TRUE(log.Sprite(16).empty()) << i;
    }
    EXPECT_EQ(counts, (std::vector<int>{14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 0}));
    EXPECT_EQ(buttons, (std::vector<int>{5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 0}));
    // The fade follows the value the counter had before each paint: untinted from 15 to 6, then
    // counter * 51 from 5 to 1.
    EXPECT_EQ(alpha, (std::vector<int>{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 255, 204, 153, 102, 51, -2}));
}

// ---- Start banner ----

TEST_F(PaintTest, StartBannerSlidesInStandsAndFades) {
    // While opening, the bars are n * 50 / 8 high, rounded down, so n = 7 gives 43, and the banner
    // stands at -120 + 40 * n up to 200. From n = 28 both run out by 33 - n: at 29 the bars are 4
    // * 10 = 40 high and the alpha is 4 * 51 = 204.
    struct Row {
        int n, bar, x, alpha;
    } rows[] = {{0, 0, -120, -1}, {4, 25, 40, -1}, {7, 43, 160, -1}, {8, 50, 200, -1},  {27, 50, 200, -1},
                {28, 50, 200, 255}, {29, 40, 200, 204}, {30, 30, 200, 153}, {32, 10, 200, 51}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.n);
        log.Clear();
        match->paintPlayBegin(r.n);
        const std::vector<PaintOp> bars = log.Find(Op::eFill);
        ASSERT_EQ(bars.size(), 2u);
        EXPECT_EQ(bars[0].h, r.bar);
        // The second bar hangs on the bottom edge of the 320 pixel high screen, so its top moves
        // up as its height grows.
        EXPECT_EQ(bars[1].y, 320 - r.bar);
        const PaintOp banner = One(log, Op::eFrame, 25, 0);
        EXPECT_EQ(banner.x, r.x);
        EXPECT_EQ(banner.alpha, r.alpha);
        EXPECT_TRUE(banner.vclip);
    }
    log.Clear();
    match->paintPlayBegin(33);
    EXPECT_TRUE(log.ops.empty());
}

// ---- Big card ----

TEST_F(PaintTest, BigCardPulsesAndShowsItsBackWhenAsked) {
    CCard* card = PlayOnPile(9, 3);
    // A null card must be accepted and leave the log empty.
    match->paintBigCard(nullptr, 5, true, 0, 40);
    EXPECT_TRUE(log.ops.empty());
    match->paintBigCard(card, 0, true, 0, 40);
    EXPECT_NEAR(One(log, Op::eFrame, 8, 9).scale, 0.6f, kFixTol);
    log.Clear();
    match->paintBigCard(card, 20.7f, false, 0, 40);
    const PaintOp back = One(log, Op::eFrame, 5, 0);
    // The count may be fractional; at 20.7 the scale is 0.72, a fifth above the 0.6 at count 0.
    EXPECT_NEAR(back.scale, 0.72f, kFixTol);
    EXPECT_EQ(back.x, 200 - 42);
    EXPECT_EQ(back.y, 160 - 62);
    EXPECT_FLOAT_EQ(back.rot, 10.0f);
    ExpectCleanDrawingState();
}

// ---- Seven-swap choice ----

class SwapTest : public PaintTest {
protected:
    // The base set-up has to run first, because the lines after it change the match and seats it
    // provides. Ctrl 41 is the state in which a target is being chosen, and east is made an empty
    // place so that only west and north can be swapped with.
    void SetUp() override {
        PaintTest::SetUp();
        match->mbSwitchCard = true;
        match->miSwitchCardCtrl = 41;
        Seat(eEast)->mePlayerType = CPlayer::eNonePlayer;
        mGame.mbTouchOver = true;
    }
    void Tap(int button) {
        // Writing all four buttons also releases the one tapped in an earlier case, as gBnActive
        // is global.
        for (int b = 235; b <= 238; ++b)
            gBnActive[b] = b == button;
    }
};

TEST_F(SwapTest, IconsReachTheirPlacesAtFifteen) {
    match->miSwitchSelectCount = 15;
    PaintFrame();
    PaintFrame();  // from now on the table leaves its own icons out
    const std::vector<PaintOp> icons = log.Find(Op::eSpecialFrame, 41);
    ASSERT_EQ(icons.size(), 2u);  // west and north; the bottom and the empty east have none
    EXPECT_EQ(icons[0].x, 30 + 62);
    EXPECT_EQ(icons[0].y, 231 - 69);
    EXPECT_EQ(icons[1].x, 106 + 92);
    EXPECT_EQ(icons[1].y, 41 + 51);
    EXPECT_TRUE(match->mbPaintingSwitch);
}

TEST_F(SwapTest, OnlyATapOnAnotherPlayersPlaceChoosesTheTarget) {
    match->miSwitchSelectCount = 20;
    // Button 235 is the chooser's own place at the bottom and 238 the empty east, so neither may
    // end the choice; 237 is north and does.
    struct Case {
        int button;
        int target;  // -1: still choosing
    } cases[] = {{235, -1}, {238, -1}, {237, eNorth}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        match->miSwitchCardCtrl = 41;
        // The choice is reset for each case so that an earlier target cannot be mistaken for the
        // result of this tap.
        match->miChooseToSwap = -1;
        match->miSwitchCardDes = -1;
        Tap(c.button);
        PaintFrame();
        EXPECT_EQ(match->miSwitchCardDes, c.target);
        // A valid choice also moves the control from 41 to 40, which ends the choosing state.
        EXPECT_EQ(match->miSwitchCardCtrl, c.target < 0 ? 41 : 40);
    }
}

TEST_F(SwapTest, OpeningVeilDarkensWhileTheIconsSlideIn) {
    match->miSwitchSelectCount = 1;
    PaintFrame();
    PaintFrame();
    EXPECT_EQ(log.Find(Op::eFill)[0].color, 0x08000000);  // black at alpha 8
    EXPECT_EQ(log.Count(Op::eSpecialFrame, 41), 0);  // no icons on the first frame
    match->miSwitchSelectCount = 10;
    PaintFrame();
    const std::vector<PaintOp> icons = log.Find(Op::eSpecialFrame, 41);
    ASSERT_EQ(icons.size(), 2u);
    EXPECT_EQ(icons[0].x, 71);  // two thirds of the way from 30 to 92
}

}  // namespace
