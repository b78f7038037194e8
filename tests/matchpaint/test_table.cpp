// The table's layers: the frame by sub-state, direction ring, piles, hands,
// seat plates, veils, handover, warning, winner display and the win or lose
// show's exit, as recorded frames.
#include "PaintFixture.h"

#include "CStream.h"
#include "FrameClock.h"
#include "MatchPaintKit.h"
#include "TextPackWriter.h"
#include "cString.h"
#include "support/TempDir.h"

#include <cmath>
#include <cstring>
#include <map>

namespace {

using Op = CMatchCanvas::EOp;

// Each test sets the match's fields by hand, paints with PaintFrame and reads the recorded
// operations of that one frame from log, picked out by kind, sprite and frame number. Several of
// the match's counters move on with the painting, so how often and in what order PaintFrame is
// called is part of a test. Tests that call a single painter directly clear the log themselves
// when they repeat it. Texts come from a pack that UseTexts builds and installs as the current
// one, and that TearDown removes again.
class TableLayerTest : public PaintTest {
protected:
    // The global pointer is cleared before the pack is freed, so that it does not outlive the
    // pack. Tests that never called UseTexts leave the global alone.
    void TearDown() override {
        if (mTexts != nullptr) {
            CGameState::m_textString = nullptr;
            delete mTexts;
        }
        PaintTest::TearDown();
    }
    // A text pack of the given texts, current for the test.
    void UseTexts(const std::map<int, std::string>& texts) {
        // A map is sorted, so its last key gives the size: the single key 499 makes 500 entries,
        // the first 499 of them empty. The map must not be empty, because rbegin() would then have
        // nothing to point at.
        std::vector<std::string> all(texts.rbegin()->first + 1);
        for (const auto& t : texts)
            all[t.first] = t.second;
        mDir.Write("texts.bin", WriteTextPack(all));
        // The module path names the temporary directory only while the pack is opened, and is put
        // back for whatever loads afterwards. The file has to be written before that.
        const std::string saved = g_moudlePath;
        std::strcpy(g_moudlePath, mDir.Path().c_str());
        // A repeated call within one test, as in the loop over languages, frees the pack of the
        // call before.
        delete mTexts;
        mTexts = new cString("texts.bin");
        std::strcpy(g_moudlePath, saved.c_str());
        CGameState::m_textString = mTexts;
    }
    // Keeps the painting order, so a comparison checks what lies over what as well. Cards drawn
    // enlarged are recorded as eFrame and do not appear here.
    std::vector<const CCard*> PaintedCards() const {
        std::vector<const CCard*> out;
        for (const PaintOp& p : log.Find(Op::eCard))
            out.push_back(p.card);
        return out;
    }

    TempDir mDir;
    // Owned by the fixture; null until UseTexts is called.
    cString* mTexts = nullptr;
};

// ---- Direction ring ----

TEST_F(TableLayerTest, ReverseFadesTheOldArrowsIntoTheRingAndTheRingIntoTheNewArrows) {
    match->meLastCrtDirection = CGameStateMatch::eClockwise;
    match->meCrtDirection = CGameStateMatch::eAntiClockwise;
    match->miDirectionChangeCount = 19;
    // The painter lowers miDirectionChangeCount itself, one per frame, and count only follows it.
    // A second PaintFrame in this body would put the two out of step.
    for (int count = 19; count >= 0; --count) {
        SCOPED_TRACE(count);
        PaintFrame();
        const std::vector<PaintOp> ring = log.Sprite(110);
        ASSERT_EQ(ring.size(), 2u);
        // Integer steps of ninths. From 19 to 10 the old arrows go from 255 to 0, with 14 giving 4
        // * 255 / 9 = 113; from 9 to 0 the new arrows rise, with 5 giving 255 - 141 = 114. The
        // plain ring has the remainder, so the two alphas add up to 255.
        const int a = count >= 10 ? (count - 10) * 255 / 9 : 255 - count * 255 / 9;
        EXPECT_EQ(ring[0].frame, 0);
        EXPECT_EQ(ring[0].alpha, 255 - a);
        EXPECT_EQ(ring[1].frame, count >= 10 ? 1 : 3);
        EXPECT_EQ(ring[1].alpha, a);
        EXPECT_EQ(ring[1].shader, KSL_BSV_4444LINEARMODWITHUNIFORMADDITIVEBLENDING);
    }
    // The count has run out: one picture is left instead of two, with the nearest shader in place
    // of the additive one.
    PaintFrame();
    const std::vector<PaintOp> rest = log.Sprite(110);
    ASSERT_EQ(rest.size(), 1u);
    EXPECT_EQ(rest[0].frame, 3);
    EXPECT_EQ(rest[0].alpha, -1);
    EXPECT_EQ(rest[0].shader, KSL_BSV_4444NEARESTBLENDING);
    match->meCrtState = CGameStateMatch::eDealCards;
    // Past 32, the last value at which the start banner shows.
    match->miPlayBegin = 40;
    PaintFrame();
    EXPECT_TRUE(log.Sprite(110).empty());
}

TEST_F(TableLayerTest, TurnedArrowsUseTheirTurnedFrames) {
    Turn();
    PaintFrame();
    ASSERT_EQ(log.Sprite(110).size(), 1u);
    // Neither 1 nor 3, the arrow frames the fading test sees on the unturned table.
    EXPECT_EQ(log.Sprite(110)[0].frame, 2);
}

// ---- Draw pile ----

TEST_F(TableLayerTest, DrawPileShowsItsTopThreeCardsStepped) {
    CCardList* pile = match->mpCardManager->mpDrawPile;
    // The lengths must fall, because the loop below only removes cards.
    for (int n : {108, 3, 2, 1}) {
        SCOPED_TRACE(n);
        // Removing at index 0 takes cards from the bottom; the right end, which is the top of the
        // pile, stays.
        while (pile->GetLength() > n)
            pile->RemoveAt(0);
        PaintFrame();
        std::vector<PaintOp> cards;
        // Hands are recorded as eCard too, so the pile's cards are picked out by position, brought
        // from fixed point to pixels.
        for (const PaintOp& p : log.Find(Op::eCard))
            if (p.x == PILE_X / FX && p.y == PILE_Y / FX)
                cards.push_back(p);
        ASSERT_EQ(cards.size(), static_cast<size_t>(n < 3 ? n : 3));
        for (size_t i = 0; i < cards.size(); ++i) {
            // The lowest of the shown cards is painted first and shifted furthest: three cards
            // stand at 2, 1, 0 and two at 1, 0. The top card is never shifted.
            const int k = static_cast<int>(cards.size() - 1 - i);
            EXPECT_EQ(cards[i].transX, k);
            EXPECT_EQ(cards[i].transY, k);
        }
        EXPECT_EQ(cards.back().card, pile->GetRightHead()->data);
    }
}

TEST_F(TableLayerTest, OfferedDrawPilePulsesWithItsGlow) {
    match->mbCanPaintDraw = true;
    match->miPaintDrawAnim = 3;
    match->miFrameCounter = 10;
    PaintFrame();
    // Painting the offer uses up one step of its animation.
    EXPECT_EQ(match->miPaintDrawAnim, 2);
    EXPECT_EQ(log.Count(Op::eFrame, 5, 0), 3);  // three enlarged backs
    const std::vector<PaintOp> glow = log.Find(Op::eFrame, 10, 35);
    ASSERT_EQ(glow.size(), 1u);
    // Frame 10 of 40 is the pulse's sine of 45 degrees; the glow stands at the
    // pile (65, 296) less half a card, turned as the pile.
    EXPECT_EQ(glow[0].alpha, 180);
    // The sine is 0.70711: 255 times it, cut to an integer, is the alpha of 180, and 1 + 0.2 *
    // 0.70711 is the factor 1.1414214 in the scale.
    EXPECT_NEAR(glow[0].scale, 1.8f * 1.1414214f * 0.6f, 1.0 / 65536);
    EXPECT_EQ(glow[0].x, 23);
    EXPECT_EQ(glow[0].y, 234);
    EXPECT_FLOAT_EQ(glow[0].rot, -25);
    match->mbCanJump = true;  // a jump-in window takes the offer away
    PaintFrame();
    EXPECT_TRUE(log.Find(Op::eFrame, 10, 35).empty());
}

// ---- Discard pile and hands ----

TEST_F(TableLayerTest, DiscardPileShowsItsTopTenAndSkipsCardsStillAtThePile) {
    CCardList* discard = match->mpCardManager->mpDiscardPile;
    for (int i = 0; i < 12; ++i)
        PlayOnPile(i % 10, 1 + i % 4)->mbPaintAnimOver = true;
    discard->CardAt(11)->mbPaintAnimOver = true;
    CCard* parked = discard->CardAt(5);
    // Puts a card from the middle of the shown range back at the draw pile's place, as if it had
    // not left yet.
    parked->ForceMove(PILE_X, PILE_Y, PILE_ZANGLE, PILE_XANGLE, FX, FX, FX);
    PaintFrame();
    std::vector<const CCard*> expected;
    // Of twelve cards the top ten are 2 to 11. Leaving out card 5 makes nine; card 1 does not move
    // up to fill the gap.
    for (int i = 2; i < 12; ++i)
        if (i != 5)
            expected.push_back(discard->CardAt(i));
    std::vector<const CCard*> painted;
    // The discard pile lies at (200, 160), which keeps the draw pile and the hands out of the
    // list.
    for (const PaintOp& p : log.Find(Op::eCard))
        if (p.x == 200 && p.y == 160)
            painted.push_back(p.card);
    EXPECT_EQ(painted, expected);
}

TEST_F(TableLayerTest, HiddenStackCardsShowOnlyAsFirstOrLast) {
    CPlayer* west = Deal(eWest, {{1, 1}, {2, 1}, {3, 1}, {4, 1}});
    const tCardSeatTables t = CCard::GetSeatTables(eWest);
    // Cards 0 to 2 lie exactly on one another at the left stack and card 3 alone at the right one.
    // Cards 1 and 2 are neither first nor last in the hand, so they are left out.
    for (int i = 0; i < 3; ++i)
        west->mpCardList->CardAt(i)->ForceMove(t.lx[0], t.ly[0], t.la[0], 0, FX, FX, FX);
    west->mpCardList->CardAt(3)->ForceMove(t.rx[4], t.ry[4], t.ra[4], 0, FX, FX, FX);
    // Called directly instead of through PaintFrame, so the log holds this one hand and no pile.
    match->paintCardInHand(eWest);
    const std::vector<const CCard*> painted = PaintedCards();
    ASSERT_EQ(painted.size(), 2u);
    EXPECT_EQ(painted[0], west->mpCardList->CardAt(0));
    EXPECT_EQ(painted[1], west->mpCardList->CardAt(3));
}

TEST_F(TableLayerTest, LitCardsBlinkInStepWithThePileDuringTheJumpInWindow) {
    CPlayer* south = Deal(eSouth, {{5, 2}, {7, 3}});
    south->mpCardList->CardAt(0)->miBright = 1;
    south->mpCardList->CardAt(1)->miBright = 0;
    match->mbCanJump = true;
    // The lit card changes every twenty counts: (time - 1) / 20 is even when it is big. 81 gives
    // 4, so big; 80 gives 3, so plain; 20 gives 0, so big again. The rows stand at the edges of
    // these spans.
    struct Row {
        int time;
        bool big;
    } rows[] = {{100, true}, {81, true}, {80, false}, {61, false}, {60, true}, {40, false}, {21, false}, {20, true}};
    for (const Row& r : rows) {
        match->miSbPlaySameTime = r.time;
        // paintCardInHand adds to the log, so without this the counts would pile up from row to
        // row.
        log.Clear();
        match->paintCardInHand(eSouth);
        EXPECT_EQ(log.Count(Op::eFrame, 7, 5), r.big ? 1 : 0) << r.time;  // the lit five, enlarged
        // An enlarged card is recorded as eFrame instead of eCard, which leaves only the unlit
        // seven here.
        EXPECT_EQ(log.Count(Op::eCard), r.big ? 1 : 2) << r.time;
    }
}

// ---- Seat plates ----

TEST_F(TableLayerTest, PlatesColourTheSeatOnTurnAndLightIt) {
    match->meCrtTurn = eWest;
    match->miDeskLightTexColor = static_cast<int>(0x80FFFFFF);
    match->updateAnimCtrl();
    PaintFrame();
    // Read after updateAnimCtrl, which may have moved the colour on from the value set above. The
    // cast to unsigned matters: shifting a negative int would carry the sign along, and 0x80 would
    // come out as -128.
    const int lightAlpha = static_cast<int>(static_cast<unsigned>(match->miDeskLightTexColor) >> 24);
    // A waiting seat has frame 36 plus its seat number: south 36, north 38, east 39. West is on
    // turn and has its coloured frame 5 instead of 37. Only the bottom plate stands at full size.
    struct Row {
        int frame, x, y;
        float scale;
    } plates[] = {{36, 200, 320, 1.0f}, {4 * 1 + 1, 0, 160, 0.87f}, {38, 200, 0, 0.87f}, {39, 400, 160, 0.87f}};
    for (const Row& r : plates) {
        const std::vector<PaintOp> f = log.Find(Op::eFrame, 0, r.frame);
        ASSERT_EQ(f.size(), 1u) << r.frame;
        EXPECT_EQ(f[0].x, r.x);
        EXPECT_EQ(f[0].y, r.y);
        EXPECT_NEAR(f[0].scale, r.scale, 1.0 / 65536);
        EXPECT_TRUE(f[0].customCenter);
    }
    // The light's frame is 21 plus the seat number, here 1 for west.
    const std::vector<PaintOp> light = log.Find(Op::eFrame, 0, 21 + 1);
    ASSERT_EQ(light.size(), 1u);
    EXPECT_EQ(light[0].alpha, lightAlpha);
    EXPECT_EQ(light[0].shader, KSL_BSV_4444LINEARMODWITHUNIFORMBLENDING);
}

TEST_F(TableLayerTest, EmptySeatsHaveNoPlateUnlessOnTurnAndTheWaitingTableShowsOnlyTheBottom) {
    Seat(eEast)->mePlayerType = CPlayer::eNonePlayer;
    Seat(eNorth)->mePlayerType = CPlayer::eNonePlayer;
    // North is empty as well, but being on turn gives it its coloured plate, while east stays
    // bare.
    match->meCrtTurn = eNorth;
    PaintFrame();
    EXPECT_EQ(log.Count(Op::eFrame, 0, 39), 0);  // east: empty
    EXPECT_EQ(log.Count(Op::eFrame, 0, 4 * 2 + 2), 1);  // north: empty but on turn
    mGame.meGameMode = CGame::eMultiPlayer_Wifi;
    match->mbPaintWifiWaiting = true;
    // West would now have its coloured plate, frame 5, on a running table; its absence below comes
    // from the waiting.
    match->meCrtTurn = eWest;
    PaintFrame();
    EXPECT_EQ(log.Count(Op::eFrame, 0, 36), 1);
    EXPECT_EQ(log.Count(Op::eFrame, 0, 4 + 1), 0);
    EXPECT_EQ(log.Count(Op::eAnim, 17, 0), 1);  // the waiting clock
    EXPECT_TRUE(log.Sprite(110).empty());
}

TEST_F(TableLayerTest, SeatLightPulsesOnceEveryThirtyFrames) {
    std::vector<int> alphas;
    for (int i = 0; i < 30; ++i) {
        match->updateAnimCtrl();
        alphas.push_back(static_cast<int>(static_cast<unsigned>(match->miDeskLightTexColor) >> 24));
    }
    int full = 0;
    for (int a : alphas)
        full += a == 255;
    // The light is held at full for 11 of the thirty updates instead of touching it once.
    EXPECT_EQ(full, 11);
    EXPECT_EQ(alphas.back(), 0);  // phase 360
    // The phase ends a round at 360 and is not yet wrapped to 0.
    EXPECT_EQ(match->mfLightChangeAngle, 360);
}

TEST_F(TableLayerTest, PauseGlowBuildsUpWhileHeldAndFadesAfterTheRelease) {
    std::vector<int> alphas;
    // Whatever the touched frames print is caught and dropped.
    testing::internal::CaptureStdout();
    for (int i = 0; i < 8; ++i) {
        // Held for frames 0 to 3, released for 4 to 7.
        mGame.mbBnIsTouch = i < 4;
        mGame.gBnTouchX = mGame.GetBnX(114);
        mGame.gBnTouchY = mGame.GetBnY(114);
        PaintFrame();
        const std::vector<PaintOp> glow = log.Find(Op::eFrame, 0, 45);
        // -2 stands for no glow operation at all, which differs from a glow drawn at alpha 0. The
        // fade does both: it is drawn once at 0 and is gone in the next frame.
        alphas.push_back(glow.empty() ? -2 : glow[0].alpha);
    }
    // While dealing the held glow grows unseen.
    match->meCrtState = CGameStateMatch::eDealCards;
    match->miPlayBegin = 40;
    mGame.mbBnIsTouch = true;
    PaintFrame();
    testing::internal::GetCapturedStdout();
    mGame.mbBnIsTouch = false;
    // Steps of 85, a third of 255, stopped at 255 while the button is held.
    EXPECT_EQ(alphas, (std::vector<int>{85, 170, 255, 255, 170, 85, 0, -2}));
    EXPECT_TRUE(log.Find(Op::eFrame, 0, 45).empty());
    // One dealing frame took the value from 0 to 85 although nothing was drawn.
    EXPECT_FLOAT_EQ(match->mfIGMCoverAlpha, 85);
}

TEST_F(TableLayerTest, BadIconColourStopsThePainter) {
    Seat(eNorth)->mtICON.IconColor = 4;
    // The death test runs paintDesk in a child process, which must end with "IconColor" in its
    // error output; the match of this process goes on unharmed.
    EXPECT_DEATH(match->paintDesk(), "IconColor");
}

// ---- Veil, notices, hand mark, warning ----

TEST_F(TableLayerTest, WaitingVeilDarkensOverThirtyFramesAndClearsAgain) {
    match->meCrtState = CGameStateMatch::eIGMWaiting;
    UseTexts({{176, "Waiting"}});
    // Five frames more than the veil needs, to show that it stops at 128.
    for (int i = 0; i < 35; ++i)
        PaintFrame();
    ASSERT_EQ(log.Find(Op::eFill).size(), 1u);
    EXPECT_EQ(static_cast<unsigned>(log.Find(Op::eFill)[0].color) >> 24, 128u);
    EXPECT_EQ(log.Texts().back(), "Waiting");
    match->meCrtState = CGameStateMatch::ePlayCards;
    for (int i = 0; i < 30; ++i)
        PaintFrame();
    // The fill is still recorded when its alpha is down to 0, so there is an entry to read.
    EXPECT_EQ(static_cast<unsigned>(log.Find(Op::eFill)[0].color) >> 24, 0u);
}

TEST_F(TableLayerTest, LeaveNoticeShowsInTheLastSixtyFramesOfItsCountdown) {
    UseTexts({{499, "has left"}});
    std::strcpy(match->mcLeaveName, "Ursula");
    // The alphas fit half a sine wave over sixty frames, 3 degrees each: 30 is 90 degrees and
    // gives 255, 60 is 180 degrees and gives 0, and 1 gives 255 * 0.0523 = 13.3, cut to 13.
    struct Row {
        int countdown;
        int alpha;  // -1: not drawn
    } rows[] = {{120, -1}, {61, -1}, {60, 0}, {30, 255}, {1, 13}};
    for (const Row& r : rows) {
        match->miLeaveAnimCtrl = r.countdown;
        PaintFrame();
        std::vector<PaintOp> texts;
        // The two lines of the notice are known by their heights; other texts of the frame are
        // passed over.
        for (const PaintOp& p : log.Find(Op::eText))
            if (p.y == 190 || p.y == 216)
                texts.push_back(p);
        if (r.alpha < 0) {
            EXPECT_TRUE(texts.empty()) << r.countdown;
            continue;
        }
        ASSERT_EQ(texts.size(), 2u) << r.countdown;
        EXPECT_EQ(texts[0].text, "Ursula");
        EXPECT_EQ(texts[1].text, "has left");
        EXPECT_EQ(static_cast<int>(static_cast<unsigned>(texts[0].color) >> 24), r.alpha);
    }
    match->miLeaveAnimCtrl = 0;
    PaintFrame();
    // With the countdown at 0, painting empties the name.
    EXPECT_EQ(match->mcLeaveName[0], 0);
}

TEST_F(TableLayerTest, HandMarkCountsDownWhilePainted) {
    CGameStateMatch::miHandCtrl = 3;
    CGameStateMatch::mbHandPaint = true;
    std::vector<bool> marks;
    for (int i = 0; i < 4; ++i) {
        PaintFrame();
        // Read after the frame: a count of 3 survives two frames and the third one clears the
        // mark.
        marks.push_back(CGameStateMatch::mbHandPaint);
    }
    EXPECT_EQ(marks, (std::vector<bool>{true, true, false, false}));
}

TEST_F(TableLayerTest, IllegalMoveWarningSoundsOnceAndFades) {
    mGame.ResetWaring();
    std::vector<int> sounds;
    for (int i = 0; i < 26; ++i) {
        // The update must come before the painting, so that the value compared below is the one
        // the frame was painted with.
        mGame.UpdateWarning();
        PaintFrame();
        for (int e : log.Effects())
            sounds.push_back(e);
        const std::vector<PaintOp> w = log.Find(Op::eFrame, 10, 34);
        if (!mGame.mbWarningActive) {
            EXPECT_TRUE(w.empty()) << i;
            continue;
        }
        ASSERT_EQ(w.size(), 1u) << i;
        // Cut, not rounded: a value of 0.5 gives 127.
        EXPECT_EQ(w[0].alpha, static_cast<int>(mGame.mfWarningValue * 255)) << i;
        EXPECT_EQ(w[0].x, 200);
        EXPECT_EQ(w[0].y, 150);
    }
    // Gathered over all 26 frames, so a sound repeated in a later frame would show as a second
    // entry.
    EXPECT_EQ(sounds, std::vector<int>{54});
}

// ---- Winner display ----

TEST_F(TableLayerTest, WinnerBoxShowsUntilItsCountIsOutThenTheShowStarts) {
    UseTexts({{411, "wins!"}});
    std::strcpy(Seat(eNorth)->msName, "Nora");
    mGame.miLastWinner = eNorth;
    match->miPaintWinCtrl = 3;
    for (int i = 0; i < 3; ++i) {
        // A count of 3 gives three frames with the box; the third also starts the show.
        PaintFrame();
        EXPECT_EQ(log.Count(Op::eFrame, 62, 0), 1) << i;
        const std::vector<PaintOp> text = log.Find(Op::ePage);
        ASSERT_EQ(text.size(), 1u);
        // The painter joins the name and the text with "| ".
        EXPECT_EQ(text[0].text, "Nora| wins!");
        EXPECT_EQ(text[0].y, 200);
        // North's icon has the same sprite and frame at its seat and in the box. The box is
        // painted later, so its icon is the last entry.
        EXPECT_EQ(log.Find(Op::eSpecialFrame, 41, 4 + 2).back().y, 150);  // after north's own icon
    }
    EXPECT_EQ(match->meCrtState, CGameStateMatch::eShowWinLose);
}

TEST_F(TableLayerTest, WinnerDisplayByMode) {
    struct Row {
        CGame::EGameMode mode;
        int winner;
        bool box;
        CGameStateMatch::EMatchState state;
        bool scoreBoard;
    } rows[] = {
        {CGame::eQuickPlay, 0, false, CGameStateMatch::eShowWinLose, false},
        {CGame::eMatchMode, 2, false, CGameStateMatch::ePlayCards, false},
        {CGame::eMultiPlayerMode, 0, true, CGameStateMatch::ePlayCards, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.mode);
        mGame.meGameMode = r.mode;
        mGame.miLastWinner = r.winner;
        // Each frame may change these fields, so every row sets them anew.
        mGame.mbNeedChangeState = false;
        match->meCrtState = CGameStateMatch::ePlayCards;
        match->miPaintWinCtrl = 10;
        PaintFrame();
        EXPECT_EQ(log.Count(Op::eFrame, 62, 0), r.box ? 1 : 0);
        EXPECT_EQ(match->meCrtState, r.state);
    }
    // Pass-and-play: the seat with the empty hand wins, and the count's end goes to the score board.
    Deal(eSouth, {{1, 1}});
    Deal(eNorth, {{2, 1}});
    Deal(eEast, {{3, 1}});
    // In this mode the frame at count 1 ends the display without drawing the box, so the icon in
    // the box is looked for at count 2 below.
    match->miPaintWinCtrl = 1;
    PaintFrame();
    EXPECT_TRUE(mGame.mbNeedChangeState);
    EXPECT_EQ(mGame.meTarState, CGameState::GameStateScoreBoard);
    EXPECT_EQ(log.Count(Op::eFrame, 62, 0), 0);
    match->miPaintWinCtrl = 2;
    mGame.miLastWinner = 3;  // ignored in pass-and-play
    PaintFrame();
    const std::vector<PaintOp> westIcon = log.Find(Op::eSpecialFrame, 41, 4 + eWest);
    ASSERT_FALSE(westIcon.empty());
    EXPECT_EQ(westIcon.back().x, 200);  // west, the seat without cards, in the box
}

// ---- Handover (pass-and-play) ----

class HandoverTest : public TableLayerTest {
protected:
    void SetUp() override {
        TableLayerTest::SetUp();
        mGame.meGameMode = CGame::eMultiPlayerMode;
        // With these marks the hands slide out from 40 to 36, are away from 35 to 5 and slide back
        // from 4 to 0. A count of 41 lies outside the handover.
        match->miChangeHumanDisplayTurnMaxCount = 40;
        match->miChangeHumanDisplayTurnTurnIconStart = 35;
        match->miChangeHumanDisplayTurnTurnIconEnd = 5;
        Deal(eWest, {{1, 1}});
        Deal(eSouth, {{2, 1}});
    }
    // West's hand slides along x and south's along y, so the part that is not zero is the slide; a
    // card at rest gives 0. The -999 for a card that was not painted matches no expected offset.
    int HandTranslation(const CCard* card) const {
        for (const PaintOp& p : log.Find(Op::eCard))
            if (p.card == card)
                return p.transX != 0 ? p.transX : p.transY;
        return -999;
    }
};

TEST_F(HandoverTest, HandsSlideOffTheTableAndBackAndAreAwayInBetween) {
    // The slide is 22 pixels a frame: (40 - 38) * 22 = 44 on the way out and 4 * 22 = 88 on the
    // way back.
    struct Row {
        int count;
        int offset;  // -1: away
    } rows[] = {{41, 0}, {40, 0}, {38, 44}, {36, 88}, {35, -1}, {5, -1}, {4, 88}, {0, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.count);
        match->miChangeHumanDisplayTurnCount = r.count;
        PaintFrame();
        const CCard* west = Seat(eWest)->mpCardList->CardAt(0);
        const CCard* south = Seat(eSouth)->mpCardList->CardAt(0);
        if (r.offset < 0) {
            // With the hands away, the only cards left are the top three of the draw pile.
            EXPECT_EQ(log.Count(Op::eCard), match->mpCardManager->mpDrawPile->GetLength() >= 3 ? 3 : 0);
            EXPECT_EQ(log.Count(Op::eFrame, 0, 36), 0);  // no plates
            continue;
        }
        // West leaves to the left and south downwards, hence the opposite signs.
        EXPECT_EQ(HandTranslation(west), -r.offset);
        EXPECT_EQ(HandTranslation(south), r.offset);
        EXPECT_EQ(match->PosOff, r.offset * FX);
    }
}

TEST_F(HandoverTest, NoButtonsOrBannerDuringAHandoverAndTheNoticeAtItsEndMark) {
    UseTexts({{HANDOVER_TEXT, "Pass to #."}, {217, "Tap to go on"}});
    std::strcpy(Seat(eWest)->msName, "Wendy");
    match->meCrtTurn = eWest;
    match->ActiveLog(CGameStateMatch::eLogSkip, eWest, 0);
    match->mbCanPaintChall = true;
    // Equal to the end mark set in SetUp. The notice belongs to this one count, and 6 does not
    // show it yet.
    match->miChangeHumanDisplayTurnCount = 5;
    PaintFrame();
    EXPECT_TRUE(log.Sprite(21).empty());
    EXPECT_TRUE(log.Sprite(44).empty());
    EXPECT_EQ(CGameStateMatch::miLogTimeCtrl, 36);
    EXPECT_EQ(log.Count(Op::eFrame, 0, 42), 1);
    const std::vector<std::string> texts = log.Texts();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back(), "Pass to Wendy.\nTap to go on.");
    match->miChangeHumanDisplayTurnCount = 6;
    PaintFrame();
    EXPECT_EQ(log.Count(Op::eFrame, 0, 42), 0);
}

// The next person's name stands in the text's '#', the tap prompt on a line
// of its own (each script's forced break) with one stop where the language
// writes one.
TEST_F(HandoverTest, NoticeNamesTheNextPersonAndPromptsOnItsOwnLine) {
    // A stop is added to "T" but not doubled for "T."; the German, Japanese and Korean rows get
    // none. The break is a line feed, '~' for Japanese and '|' for Korean. A pattern without '#'
    // is shown without the name.
    struct Row {
        int lang;
        const char* pattern;
        const char* tap;
        const char* shown;
    } rows[] = {
        {LANG_EN, "Pass to #.\nYour turn.", "T", "Pass to Wendy.\nYour turn.\nT."},
        {LANG_EN, "Pass to #.", "T.", "Pass to Wendy.\nT."},
        {LANG_EN, "No mark", "T", "No mark\nT."},
        {LANG_FR, "Passez # ", "T", "Passez Wendy \nT."},
        {LANG_IT, "Passa a #.", "T", "Passa a Wendy.\nT."},
        {LANG_DE, "Gib # weiter.", "T", "Gib Wendy weiter.\nT"},
        {LANG_JP, "#ni", "T", "Wendyni~T"},
        {LANG_KR, "#ege", "T", "Wendyege|T"},
    };
    std::strcpy(Seat(eWest)->msName, "Wendy");
    match->meCrtTurn = eWest;
    // Set once for all rows: painting does not lower this count, so the notice stays up in every
    // pass.
    match->miChangeHumanDisplayTurnCount = 5;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.shown);
        UseTexts({{HANDOVER_TEXT, r.pattern}, {217, r.tap}});
        g_LanguageInternalId = r.lang;
        PaintFrame();
        const std::vector<PaintOp> pages = log.Find(Op::ePage);
        ASSERT_FALSE(pages.empty());
        EXPECT_EQ(pages.back().text, r.shown);
        EXPECT_EQ(pages.back().x, 200);
    }
}

// ---- The frame by sub-state ----

TEST_F(TableLayerTest, EverySubStateClearsTheFrameExceptTheShow) {
    // The show itself, eShowWinLose, is not in the rows; the test of its music checks that it
    // never clears.
    struct Row {
        CGameStateMatch::EMatchState state;
        bool table;
    } rows[] = {{CGameStateMatch::eIDLE, false},       {CGameStateMatch::eChooseBG, false},
                {CGameStateMatch::eDealCards, true},   {CGameStateMatch::ePlayCards, true},
                {CGameStateMatch::eInGameMenu, false}, {CGameStateMatch::eIGMWaiting, true},
                {CGameStateMatch::eOnlineError, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.state);
        match->meCrtState = r.state;
        PaintFrame();
        // An empty log would make ops[0] below invalid.
        ASSERT_FALSE(log.ops.empty());
        // The clear has to come first, or it would wipe what was painted before it.
        EXPECT_EQ(log.ops[0].kind, Op::eClear);
        EXPECT_EQ(!log.Sprite(match->miBGSpriteID).empty(), r.table);
    }
}

TEST_F(TableLayerTest, DealingShowsTheStartBannerUntilThirtyTwo) {
    match->meCrtState = CGameStateMatch::eDealCards;
    for (int n : {0, 32, 33}) {
        match->miPlayBegin = n;
        PaintFrame();
        EXPECT_EQ(log.Count(Op::eFrame, 25, 0), n <= 32 ? 1 : 0) << n;
    }
    // The control help takes the place of the table: its animation and text are painted, the
    // background is not.
    match->mbShowContrl = true;
    match->miControlID = 2;
    UseTexts({{503, "Drag a card"}});
    PaintFrame();
    EXPECT_EQ(log.Count(Op::eAnim, 4, 4), 1);
    EXPECT_EQ(log.Find(Op::ePage)[0].text, "Drag a card");
    EXPECT_TRUE(log.Sprite(match->miBGSpriteID).empty());
}

TEST_F(TableLayerTest, ShowStartsItsMusicOnceAndLeavesForTheScoreBoardAfterFiveFrames) {
    match->meCrtState = CGameStateMatch::eShowWinLose;
    match->mbFirstVideo = false;
    match->miMusicLag = 0;
    match->miPaintVideoStyle = 1;
    // A tap skips the show; it still runs its first five frames.
    gBnActive[0] = true;
    mGame.mbTouchOver = mGame.mbCanResponse = true;
    std::vector<int> music;
    for (int i = 0; i < 6; ++i) {
        // Checked before each frame, so the first five must leave it false and the sixth sets it.
        EXPECT_FALSE(mGame.mbNeedChangeState) << i;
        PaintFrame();
        // A music entry carries the number of the piece in its frame field.
        for (const PaintOp& p : log.Find(Op::eMusic))
            music.push_back(p.frame);
        EXPECT_EQ(log.Count(Op::eClear), 0);
    }
    EXPECT_EQ(music, std::vector<int>{19});
    EXPECT_TRUE(mGame.mbNeedChangeState);
    EXPECT_EQ(mGame.meTarState, CGameState::GameStateScoreBoard);
    EXPECT_EQ(mGame.miBakLoadRnd, -1000);
}

// The service-lost notice shows over the table, and over black while the
// end-of-hand show has the table's pictures unloaded.
TEST_F(TableLayerTest, TheOnlineNoticeShowsWithOrWithoutTheTable) {
    UseTexts({{0, "Tap to continue"}, {201, "The online service is not available."}});
    match->meCrtState = CGameStateMatch::eOnlineError;
    for (bool tableLoaded : {true, false}) {
        SCOPED_TRACE(tableLoaded ? "table loaded" : "table unloaded");
        const int table = match->miBGSpriteID;
        // -1 stands for the table's pictures being unloaded; the true number is put back at the
        // end of the pass.
        if (!tableLoaded)
            match->miBGSpriteID = -1;
        PaintFrame();
        std::vector<PaintOp> pages = log.Find(Op::ePage);
        // One page only: text 0, the tap prompt, is in the pack but is not shown with this notice.
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_EQ(pages[0].text, "The online service is not available.");
        if (!tableLoaded) {
            EXPECT_TRUE(PaintedCards().empty());
        }
        match->miBGSpriteID = table;
    }
}

// The notice's first frame is said with its number, for a check to measure
// how soon the player was told; frames that go on showing it say nothing,
// and a showing after a pause is said again.
TEST_F(TableLayerTest, TheOnlineNoticeSaysTheFrameOfEachShowingOnce) {
    match->meCrtState = CGameStateMatch::eOnlineError;
    auto said = [this](int frames) {
        testing::internal::CaptureStdout();
        for (int i = 0; i < frames; ++i) {
            // Consecutive frame numbers make these frames one showing, so the number has to move
            // on by one for each frame painted.
            ++g_dwCurrentFrm;
            PaintFrame();
        }
        // Hands over buffered output before the capture is read.
        fflush(stdout);
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string line = "online notice: service not available, frame ";
        int n = 0;
        // Searching on from one past the last hit keeps the same line from being counted twice.
        for (size_t at = out.find(line); at != std::string::npos; at = out.find(line, at + 1))
            ++n;
        return n;
    };
    g_dwCurrentFrm += 100;  // apart from any showing of an earlier test
    EXPECT_EQ(said(5), 1);
    // These frames follow the first five without a gap and belong to the same showing; the jump of
    // 30 below starts a new one.
    EXPECT_EQ(said(5), 0);
    g_dwCurrentFrm += 30;
    EXPECT_EQ(said(1), 1);
}

}  // namespace
