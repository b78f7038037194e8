// The touch tracker: raw-to-button-space mapping, the tap slop, the one frame
// in which a release is visible, and the hit test against test buttons.
#include "CGame.h"
#include "CTouchScreen.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Feeds raw finger events and frame updates to the touch tracker, then checks the touch fields of
// the game object and the global button flags. Events record positions at once, while button flags
// follow at the next Update, so the order of TouchBegan, TouchMoved, TouchEnded and Update is what
// most of these tests are about. The tracker is a single shared instance and the button tables are
// globals, so the fixture resets both around a test and gives it a fresh game object. HitAt skips
// the event path to check hit shapes alone; the geometry test at the end needs no fixture.
class TouchTest : public ::testing::Test {
protected:
    void SetUp() override {
        game = new (POOL_DYNAMIC) CGame();
        gp_GameApp = game;
        ClearButtons();
        ts = CTouchScreen::GetInstance();
        ts->ClearTouchData();
        ts->isClick = false;
    }
    void TearDown() override {
        // The tracker is cleared while the game object still exists, since it may hold a pointer
        // to that object's touch fields.
        ts->ClearTouchData();
        ClearButtons();
        gp_GameApp = nullptr;
        delete game;
    }
    static void ClearButtons() {
        memset(gBnType, 0, sizeof gBnType);
        memset(gBnX, 0, sizeof gBnX);
        memset(gBnY, 0, sizeof gBnY);
        memset(gBnW, 0, sizeof gBnW);
        memset(gBnH, 0, sizeof gBnH);
        memset(gBnG, 0, sizeof gBnG);
        memset(gBnActive, 0, sizeof gBnActive);
        memset(gBnGroupOffX, 0, sizeof gBnGroupOffX);
        memset(gBnGroupOffY, 0, sizeof gBnGroupOffY);
    }
    // Raw portrait coordinates of a button-space point (bx, by).
    static CTouchPoint Raw(float bx, float by) { return CTouchPoint(320 - by, bx); }
    // Runs the hit test directly, with no touch down and no frame update. It takes raw
    // coordinates, so the point is turned back as in Raw.
    void HitAt(float bx, float by) { ts->Response(320 - by, bx); }

    CGame* game = nullptr;
    CTouchScreen* ts = nullptr;
};

TEST_F(TouchTest, TheInstanceIsOneAndStartsIdle) {
    EXPECT_EQ(CTouchScreen::GetInstance(), CTouchScreen::mpTouchscreen);
    EXPECT_FALSE(ts->IsScreenTouch());
    EXPECT_FALSE(ts->m_select);
    EXPECT_FALSE(ts->processClick);
    EXPECT_FALSE(ts->moved);
}

TEST_F(TouchTest, TouchDownRecordsTheRawAndButtonSpacePositions) {
    // Button x is the raw y, and button y is 320 minus the raw x. The raw value loses its fraction
    // before the subtraction: 100.7 becomes 100 and gives 220, whereas 320 - 100.7 would truncate
    // to 219.
    struct Case {
        float x, y;
        int touchX, touchY, bnX, bnY;
    } cases[] = {
        {100.7f, 50.2f, 100, 50, 50, 220},
        {320.0f, 0.0f, 320, 0, 0, 0},
        {0.0f, 399.9f, 0, 399, 399, 320},
    };
    for (const Case& c : cases) {
        // Values a touch down must overwrite; without them the checks for zero and true below
        // could pass on leftovers.
        game->miLastMovedLengthX = game->miLastMovedLengthY = 9;
        game->mbCanResponse = false;
        ts->TouchBegan(CTouchPoint(c.x, c.y));
        EXPECT_TRUE(ts->IsScreenTouch());
        EXPECT_TRUE(ts->IsClick());
        EXPECT_EQ(game->mitouchX, c.touchX);
        EXPECT_EQ(game->mitouchY, c.touchY);
        EXPECT_EQ(game->mitouchBeginX, c.touchX);
        EXPECT_EQ(game->mitouchBeginY, c.touchY);
        EXPECT_EQ(game->gBnTouchX, c.bnX);
        EXPECT_EQ(game->gBnTouchLastX, c.bnX);
        EXPECT_EQ(game->gBnTouchY, c.bnY);
        EXPECT_EQ(game->gBnTouchLastY, c.bnY);
        EXPECT_TRUE(game->mbCanResponse);
        EXPECT_EQ(game->miLastMovedLengthX, 0);
        EXPECT_EQ(game->miLastMovedLengthY, 0);
        CTouchPoint began;
        ts->GetBeganPoint(began);
        EXPECT_EQ(began.GetPosX(), c.x);
        EXPECT_EQ(began.GetPosY(), c.y);
        ts->TouchEnded(CTouchPoint(c.x, c.y));
        // No Update has run since the release, so it is dropped here to keep it out of the next
        // case.
        ts->ClearTouchData();
    }
}

TEST_F(TouchTest, ATouchStaysATapWithinFivePixelsOfWhereItBegan) {
    // The axes are judged separately: (7, 3) ends the tap but records only x, as 3 is within the
    // slop. Fractions are cut from the distance, not from the positions: -5.9 counts as -5, while
    // truncating 94.1 first would give 94 - 100 = -6 and end the tap.
    struct Case {
        float dx, dy;
        bool tap;
        int movedX, movedY;
    } cases[] = {
        {5, 5, true, 0, 0},     {-5, -5, true, 0, 0},   {5.9f, -5.9f, true, 0, 0},
        {6, 0, false, 6, 0},    {0, 6, false, 0, 6},    {-6, 0, false, -6, 0},
        {0, -6, false, 0, -6},  {7, 3, false, 7, 0},    {-40, 25, false, -40, 25},
    };
    for (const Case& c : cases) {
        game->miMovedLengthX = game->miMovedLengthY = 0;
        ts->TouchBegan(CTouchPoint(100, 100));
        ts->TouchMoved(CTouchPoint(100 + c.dx, 100 + c.dy));
        EXPECT_EQ(ts->IsClick(), c.tap) << c.dx << "," << c.dy;
        EXPECT_EQ(game->miMovedLengthX, c.movedX) << c.dx << "," << c.dy;
        EXPECT_EQ(game->miMovedLengthY, c.movedY) << c.dx << "," << c.dy;
        EXPECT_EQ(game->miLastMovedLengthX, c.movedX) << c.dx << "," << c.dy;
        EXPECT_EQ(game->miLastMovedLengthY, c.movedY) << c.dx << "," << c.dy;
        EXPECT_EQ(game->mitouchX, (int)(100 + c.dx));
        ts->TouchEnded(CTouchPoint(100 + c.dx, 100 + c.dy));
        // The release zeroes the moved length, so code that needs the drag distance has to read it
        // before then.
        EXPECT_EQ(game->miMovedLengthX, 0);
        EXPECT_EQ(game->miMovedLengthY, 0);
        ts->ClearTouchData();
    }
}

TEST_F(TouchTest, TheSlopIsMeasuredFromTheStartNotFromTheLastMove) {
    ts->TouchBegan(CTouchPoint(100, 100));
    ts->TouchMoved(CTouchPoint(104, 100));
    EXPECT_TRUE(ts->IsClick());
    ts->TouchMoved(CTouchPoint(108, 100));  // 4 from the last move, 8 from the start
    EXPECT_FALSE(ts->IsClick());
    // Coming back does not make it a tap again.
    ts->TouchMoved(CTouchPoint(100, 100));
    EXPECT_FALSE(ts->IsClick());
    // The return to the start is within the slop on both axes, so it records no new length and the
    // 8 from the move before stays.
    EXPECT_EQ(game->miMovedLengthX, 8);
}

TEST_F(TouchTest, AReleaseIsVisibleForExactlyOneFrame) {
    game->SetBnRect(7, RECT_BUTTON, 100, 50, 40, 30, 0);
    ts->TouchBegan(Raw(120, 60));
    ts->Update();
    EXPECT_TRUE(gBnActive[7]);
    EXPECT_FALSE(game->mbTouchOver);
    ts->Update();  // held: nothing changes
    EXPECT_TRUE(gBnActive[7]);
    EXPECT_TRUE(ts->IsScreenTouch());

    // Set to false so that the check below proves the release itself turns responses back on.
    game->mbCanResponse = false;
    ts->TouchEnded(Raw(120, 60));
    EXPECT_FALSE(ts->IsScreenTouch());
    EXPECT_TRUE(game->mbTouchOver);
    EXPECT_TRUE(game->mbCanResponse);
    // The first Update after a release only marks it as seen. The button stays active and
    // mbTouchOver stays set, so code running in this frame can act on the click; the next Update
    // clears them.
    ts->Update();  // the visible frame
    EXPECT_TRUE(ts->processClick);
    EXPECT_TRUE(game->mbTouchOver);
    EXPECT_TRUE(gBnActive[7]);
    ts->Update();  // cleared
    EXPECT_FALSE(ts->processClick);
    EXPECT_FALSE(ts->m_select);
    EXPECT_FALSE(game->mbTouchOver);
    EXPECT_FALSE(gBnActive[7]);
}

TEST_F(TouchTest, TheReleasePointIsNotHitTested) {
    game->SetBnRect(7, RECT_BUTTON, 100, 50, 40, 30, 0);
    game->SetBnRect(8, RECT_BUTTON, 300, 200, 20, 20, 0);
    ts->TouchBegan(Raw(120, 60));
    ts->Update();
    // This point lies inside button 8, yet button 7, found while the finger was down, stays the
    // active one.
    ts->TouchEnded(Raw(310, 210));
    ts->Update();
    EXPECT_TRUE(gBnActive[7]);
    EXPECT_FALSE(gBnActive[8]);
    // The release still moves the recorded position: 320 - 210 = 110.
    EXPECT_EQ(game->mitouchX, (int)Raw(310, 210).m_x);
}

TEST_F(TouchTest, MovesAreHitTestedOncePerFrameAtTheLatestPosition) {
    game->SetBnRect(7, RECT_BUTTON, 100, 50, 40, 30, 0);
    ts->TouchBegan(Raw(120, 60));
    ts->TouchMoved(Raw(200, 200));
    // The last move before the frame wins. It is just inside button 7, which spans x 100 to 140
    // and y 50 to 80; the earlier move to (200, 200) leaves no trace.
    ts->TouchMoved(Raw(101, 79));
    ts->Update();
    EXPECT_TRUE(gBnActive[7]);
    ts->TouchMoved(Raw(99, 79));
    EXPECT_TRUE(gBnActive[7]) << "tested at the next frame, not at the event";
    ts->Update();
    EXPECT_FALSE(gBnActive[7]);
}

TEST_F(TouchTest, ATouchDownDuringTheVisibleReleaseFrameIsClearedUntilItMoves) {
    game->SetBnRect(7, RECT_BUTTON, 100, 50, 40, 30, 0);
    ts->TouchBegan(Raw(120, 60));
    ts->Update();
    ts->TouchEnded(Raw(120, 60));
    ts->Update();  // release visible
    // This touch lands between the visible frame and the clearing one, so the Update that clears
    // the old release wipes it too.
    ts->TouchBegan(Raw(120, 60));
    ts->Update();
    EXPECT_FALSE(ts->IsScreenTouch());
    EXPECT_FALSE(gBnActive[7]);
    ts->Update();
    EXPECT_FALSE(gBnActive[7]);
    // One pixel is enough, though it is within the tap slop: a move brings the touch back, and the
    // next Update hit tests it.
    ts->TouchMoved(Raw(121, 60));
    ts->Update();
    EXPECT_TRUE(ts->IsScreenTouch());
    EXPECT_TRUE(gBnActive[7]);
}

struct HitCase {
    float bx, by;
    bool hit;
};

TEST_F(TouchTest, RectangleButtonsIncludeTheirEdges) {
    game->SetBnRect(3, RECT_BUTTON, 100, 50, 40, 30, 0);
    // Both ends count: x from 100 to 100 + 40 and y from 50 to 50 + 30, so the button is 41 by 31
    // whole positions.
    const HitCase cases[] = {
        {100, 50, true},  {140, 80, true},  {140, 50, true}, {100, 80, true}, {120, 65, true},
        {99, 50, false},  {141, 80, false}, {120, 49, false}, {120, 81, false},
    };
    for (const HitCase& c : cases) {
        HitAt(c.bx, c.by);
        EXPECT_EQ(gBnActive[3], c.hit) << c.bx << "," << c.by;
    }
}

TEST_F(TouchTest, CircleButtonsAreEllipsesAroundTheirCentre) {
    // For circles the position is the centre and the sizes are radii, unlike the top-left corner
    // and full size of a rectangle.
    game->SetBnRect(4, CIRCLE_BUTTON, 200, 160, 28, 28, 0);
    game->SetBnRect(5, CIRCLE_BUTTON, 100, 100, 40, 20, 0);
    // On the diagonal, 19 * 19 * 2 = 722 is within 28 * 28 = 784, while 20 * 20 * 2 = 800 is
    // outside.
    const HitCase round[] = {
        {228, 160, true}, {229, 160, false}, {200, 132, true}, {200, 131, false},
        {172, 160, true}, {219, 179, true},  {220, 180, false},
    };
    for (const HitCase& c : round) {
        HitAt(c.bx, c.by);
        EXPECT_EQ(gBnActive[4], c.hit) << "radius 28 at " << c.bx << "," << c.by;
    }
    // Each distance is scaled by its own radius: (130, 110) gives 900/1600 + 100/400 = 0.81,
    // inside; (135, 112) gives 1225/1600 + 144/400 = 1.13, outside.
    const HitCase ellipse[] = {
        {140, 100, true}, {141, 100, false}, {100, 120, true}, {100, 121, false}, {130, 110, true},
        {135, 112, false},
    };
    for (const HitCase& c : ellipse) {
        HitAt(c.bx, c.by);
        EXPECT_EQ(gBnActive[5], c.hit) << "radii 40x20 at " << c.bx << "," << c.by;
    }
}

TEST_F(TouchTest, TheGroupOffsetMovesAButton) {
    // The last argument is the group whose offset applies. With -30 the button covers y 20 to 50,
    // so 25 hits, and 65, inside the unshifted rectangle, misses.
    game->SetBnRect(140, RECT_BUTTON, 100, 50, 40, 30, 1);
    gBnGroupOffX[1] = 0;
    gBnGroupOffY[1] = -30;
    HitAt(120, 25);
    EXPECT_TRUE(gBnActive[140]);
    HitAt(120, 65);
    EXPECT_FALSE(gBnActive[140]);
}

TEST_F(TouchTest, APointAtButtonSpaceOriginIsNotTested) {
    game->SetBnRect(3, RECT_BUTTON, 0, 0, 50, 50, 0);
    // Button 9 has no rectangle, so any hit test would clear this flag. That it survives the
    // Update shows the test was skipped, not that it ran and missed.
    gBnActive[9] = true;
    ts->TouchBegan(CTouchPoint(320, 0));
    EXPECT_EQ(game->gBnTouchX, 0);
    EXPECT_EQ(game->gBnTouchY, 0);
    ts->Update();
    EXPECT_FALSE(gBnActive[3]);
    EXPECT_TRUE(gBnActive[9]) << "flags are left as they were";
    // Only (0, 0) is special: with one coordinate off zero the test runs, sets button 3 and clears
    // the stale flag of button 9.
    HitAt(1, 0);
    EXPECT_TRUE(gBnActive[3]);
    EXPECT_FALSE(gBnActive[9]);
}

TEST_F(TouchTest, ResumeDropsTheFingerAndTheFlagsAndPauseChangesNothing) {
    game->SetBnRect(7, RECT_BUTTON, 100, 50, 40, 30, 0);
    ts->TouchBegan(Raw(120, 60));
    ts->Update();
    ts->Pause();
    EXPECT_TRUE(ts->IsScreenTouch());
    EXPECT_TRUE(gBnActive[7]);
    ts->Resume();
    EXPECT_FALSE(ts->IsScreenTouch());
    EXPECT_FALSE(gBnActive[7]);
    // The release of the held touch then clicks nothing.
    ts->TouchEnded(Raw(120, 60));
    ts->Update();
    // The release is still reported to the game after Resume; only the button flag is gone, so no
    // button sees a click.
    EXPECT_TRUE(game->mbTouchOver);
    EXPECT_FALSE(gBnActive[7]);
}

TEST_F(TouchTest, TheApplicationObjectLendsItsTouchFieldsWhileItLives) {
    EXPECT_EQ(static_cast<sTouchInput*>(game), ts->GetInput());
    delete game;
    // Keeps TearDown from deleting the object twice; deleting a null pointer does nothing.
    game = nullptr;
    EXPECT_EQ(nullptr, ts->GetInput());
}

TEST_F(TouchTest, EventsBeforeTheApplicationObjectExistsOnlyMoveTheTrackerState) {
    // Detaches the touch fields while the game object stays alive, so the check on mitouchX below
    // can show that nothing was written to it.
    ts->SetInput(nullptr);
    ts->TouchBegan(CTouchPoint(10, 10));
    ts->TouchMoved(CTouchPoint(50, 50));
    ts->Update();
    EXPECT_TRUE(ts->IsScreenTouch());
    ts->TouchEnded(CTouchPoint(50, 50));
    // Two updates: one for the visible release frame, one to clear it.
    ts->Update();
    ts->Update();
    EXPECT_FALSE(ts->m_select);
    EXPECT_EQ(0, game->mitouchX);
    ts->SetInput(game);
}

TEST(TouchGeometry, PointTestsAreInclusiveAndUseFloats) {
    // A rectangle of zero size still contains its own corner.
    EXPECT_TRUE(CTouchScreen::PointInRect(10.0f, 10.0f, 10, 10, 0, 0));
    EXPECT_FALSE(CTouchScreen::PointInRect(9.99f, 10.0f, 10, 10, 5, 5));
    EXPECT_TRUE(CTouchScreen::PointInRect(15.0f, 15.0f, 10, 10, 5, 5));
    // Truncated to whole numbers, 15.01 would become 15 and count as inside; likewise 4.01 in the
    // circle test below, where (3, 4) lies exactly on radius 5.
    EXPECT_FALSE(CTouchScreen::PointInRect(15.01f, 15.0f, 10, 10, 5, 5));
    EXPECT_TRUE(CTouchScreen::PointInCircle(3.0f, 4.0f, 0, 0, 5, 5));
    EXPECT_FALSE(CTouchScreen::PointInCircle(3.0f, 4.01f, 0, 0, 5, 5));
}

}  // namespace
