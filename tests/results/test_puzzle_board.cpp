// The reward puzzle's board: the layout of its places, holding, dragging,
// turning and swapping pieces, the slides, the record written back, the
// finished picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "CGameProfile.h"
#include "RewardGridsData.h"
#include "support/CanvasLog.h"

namespace {
// Board cell i and waiting slot i centres.
int CellX(int i) { return 52 + 59 * (i % 3); }
// Row and column come from the index, so cell 5 is column 2 of row 1, centred at x 52 + 118 = 170
// and y 94 + 59 = 153.
int CellY(int i) { return 94 + 59 * (i / 3); }
// The waiting slots are not on a square grid: columns are 58 apart and rows 63, so slot 5 is
// centred at (369, 159).
int SlotX(int i) { return 253 + 58 * (i % 3); }
int SlotY(int i) { return 96 + 63 * (i / 3); }

// Fixture that runs a real board on the active profile's user 0. A test fills that user's record
// first and then calls board.init(), which takes the pieces from the record. Later moves come back
// to the record once the animation has ended, so most tests call Settle() before they read User().
class PuzzleBoard : public ::testing::Test {
protected:
    void SetUp() override {
        // The profile is a singleton that outlives the test, so its whole content is replaced
        // here. Without that, pieces placed by one test would show up in the next.
        CGameProfile* profile = CGameProfile::getInstance();
        CGameProfile::mpActiveProfile = profile;
        profile->msProfile = sProfile();
        profile->msProfile.miUserCount = 1;
        profile->msProfile.miCurUser = 0;
        // The canvas keeps a pointer to this fixture's own log, so TearDown has to detach it
        // before the fixture and the log are destroyed.
        CMatchCanvas::SetRecorder(&paints, false);
    }
    void TearDown() override { CMatchCanvas::SetRecorder(nullptr, true); }
    sUserProfile& User() { return CGameProfile::mpActiveProfile->msProfile.msUserData[0]; }

    // One frame of the screen: touch handling, then the animations.
    void Step(bool touched, bool click, int sx, int sy, int x, int y) {
        // sx, sy is where the finger went down and x, y where it is now; click marks the gesture
        // as a tap rather than a drag.
        board.updateDrop(touched, click, sx, sy, x, y);
        board.update();
    }
    // A press and a release at one point, two frames in all. The turn it starts is still running
    // on return.
    void TapAt(int x, int y) {
        Step(true, true, x, y, x, y);
        Step(false, true, x, y, x, y);
    }
    // Press, halfway, end point and release, one frame each. The start point stays the same
    // throughout because it names the piece being held, and the slide that follows the release is
    // left for Settle().
    void Drag(int sx, int sy, int ex, int ey) {
        Step(true, false, sx, sy, sx, sy);
        Step(true, false, sx, sy, (sx + ex) / 2, (sy + ey) / 2);
        Step(true, false, sx, sy, ex, ey);
        Step(false, false, sx, sy, ex, ey);
    }
    // Frames without a touch until nothing moves; their number.
    int Settle(int limit = 200) {
        // The limit stops a test from hanging if an animation never ends. The count is 0 when
        // nothing was moving.
        int n = 0;
        while (board.isChanging() && n < limit) {
            Step(false, false, 0, 0, 0, 0);
            n++;
        }
        return n;
    }

    RewardGridsData board;
    CanvasLog paints;
};
}  // namespace

// Cells and waiting slots share one array: units 0 to 8 are the cells and units 9 to 17 the slots.
// Slot 8 of the record therefore has to appear as unit 17, with its own angle.
TEST_F(PuzzleBoard, PlacesAreLaidOutFromTheRecord) {
    User().miGrids[4] = 7;
    User().miGridsAngle[4] = 180;
    User().miListGrids[8] = 2;
    User().miListGridsAngle[8] = 90;
    board.init();
    EXPECT_EQ(board.m_dropUnitIndex, -1);
    for (int i = 0; i < 9; i++) {
        EXPECT_EQ(board.m_units[i].x, CellX(i));
        EXPECT_EQ(board.m_units[i].y, CellY(i));
        EXPECT_EQ(board.m_units[i].width, 59);
        EXPECT_FLOAT_EQ(board.m_units[i].scale, 1.0f);
        EXPECT_EQ(board.m_units[9 + i].x, SlotX(i));
        EXPECT_EQ(board.m_units[9 + i].y, SlotY(i));
        EXPECT_EQ(board.m_units[9 + i].height, 63);
        EXPECT_FLOAT_EQ(board.m_units[9 + i].scale, 0.75f);
    }
    EXPECT_EQ(board.m_units[4].index, 7);
    EXPECT_EQ(board.m_units[4].angle, 180);
    EXPECT_EQ(board.m_units[17].index, 2);
    EXPECT_EQ(board.m_units[17].angle, 90);
    // A place the record leaves empty carries -1, since 0 is a real piece.
    EXPECT_EQ(board.m_units[0].index, -1);
}

// The edges themselves are outside. Cell 0 is centred at x 52 and reaches 29 to each side, so 24
// and 80 hit it while 23 and 81 do not. Cell 1 starts at 83, which leaves a two pixel gap that
// belongs to no place.
TEST_F(PuzzleBoard, APointFindsTheLowestPlaceInsideItsOpenRectangle) {
    board.init();
    const struct {
        int x, y, unit;
    } cases[] = {{52, 94, 0},  {24, 94, 0},    {23, 94, -1},  {80, 94, 0},   {81, 94, -1}, {83, 94, 1},
                 {170, 212, 8}, {253, 96, 9}, {369, 222, 17}, {225, 96, 9}, {224, 96, -1}, {200, 300, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(board.getUnitAtPoint(c.x, c.y), c.unit) << c.x << "," << c.y;
}

// The finger starts on an empty cell, or off the board, and then moves over the piece in slot 0.
// What is held depends on the starting point, so passing over a piece must not pick it up.
TEST_F(PuzzleBoard, ATouchOnAnEmptyPlaceOrOutsideHoldsNothing) {
    User().miListGrids[0] = 3;
    board.init();
    for (auto at : {std::pair<int, int>{CellX(0), CellY(0)}, {5, 300}}) {
        Step(true, false, at.first, at.second, at.first, at.second);
        Step(true, false, at.first, at.second, SlotX(0), SlotY(0));
        Step(false, false, at.first, at.second, SlotX(0), SlotY(0));
        EXPECT_EQ(board.m_dropUnitIndex, -1);
        EXPECT_FALSE(board.isChanging());
    }
    EXPECT_EQ(User().miListGrids[0], 3);
    EXPECT_EQ(board.m_units[9].index, 3);
}

// Starting at 270 checks the wrap: the finished turn has to be stored as 0, not 360.
TEST_F(PuzzleBoard, ATapTurnsAPieceAQuarterInNineFramesAndFourTapsComeBackToZero) {
    User().miGrids[2] = 2;
    User().miGridsAngle[2] = 270;
    board.init();
    TapAt(CellX(2), CellY(2));
    // A moving piece is lifted to layer 2, which is painted last, and returns to layer 0 when it
    // comes to rest.
    EXPECT_EQ(board.m_units[2].layer, 2);
    EXPECT_EQ(Settle(), 9);
    EXPECT_EQ(board.m_units[2].angle, 0);
    EXPECT_EQ(User().miGridsAngle[2], 0);
    EXPECT_EQ(board.m_units[2].layer, 0);
    for (int t = 0; t < 4; t++) {
        TapAt(CellX(2), CellY(2));
        Settle();
        EXPECT_EQ(User().miGridsAngle[2], (t + 1) % 4 * 90);
    }
}

// Slot 4 is unit 13, centred at y 159. A drop at y 300 is below the last row, while one 20 right
// and 10 down is still inside the slot, so the second case must not swap the piece with itself or
// clear it.
TEST_F(PuzzleBoard, ADropOutsideOrOnItsOwnPlaceSlidesBack) {
    User().miListGrids[4] = 6;
    board.init();
    // Released with its centre outside every place, then still over its own.
    Drag(SlotX(4), SlotY(4), SlotX(4), 300);
    EXPECT_TRUE(board.m_units[13].updateDrawOff);
    EXPECT_GT(Settle(), 3);
    Drag(SlotX(4), SlotY(4), SlotX(4) + 20, SlotY(4) + 10);
    Settle();
    EXPECT_EQ(board.m_units[13].index, 6);
    EXPECT_FLOAT_EQ(board.m_units[13].drawOffX, 0);
    EXPECT_EQ(board.m_units[13].layer, 0);
    EXPECT_EQ(User().miListGrids[4], 6);
}

// The first drag swaps piece 5, turned by 90, with the upright piece 8, and each angle has to
// travel with its piece. The second takes piece 8 from cell 0 to the empty slot 7 and must leave
// -1 behind.
TEST_F(PuzzleBoard, DroppingOnAPieceSwapsAndOnAnEmptyPlaceMoves) {
    User().miGrids[0] = 5;
    User().miGridsAngle[0] = 90;
    User().miListGrids[1] = 8;
    board.init();
    Drag(CellX(0), CellY(0), SlotX(1), SlotY(1));
    Settle();
    EXPECT_EQ(User().miGrids[0], 8);
    EXPECT_EQ(User().miGridsAngle[0], 0);
    EXPECT_EQ(User().miListGrids[1], 5);
    EXPECT_EQ(User().miListGridsAngle[1], 90);
    Drag(CellX(0), CellY(0), SlotX(7), SlotY(7));
    Settle();
    EXPECT_EQ(User().miGrids[0], -1);
    EXPECT_EQ(User().miListGrids[7], 8);
    EXPECT_EQ(board.m_units[0].layer, 0);
}

// The piece belongs to the target cell as soon as it is dropped. Only its drawing offset still
// holds the distance to the centre, here 12, and that shrinks to 0.
TEST_F(PuzzleBoard, TheMovedPieceSlidesFromWhereItWasLetGoWithoutOvershooting) {
    User().miListGrids[0] = 4;
    board.init();
    // Let go 12 pixels right of cell 4's centre.
    Drag(SlotX(0), SlotY(0), CellX(4) + 12, CellY(4));
    const RewardUnit& cell = board.m_units[4];
    EXPECT_EQ(cell.index, 4);
    EXPECT_FLOAT_EQ(cell.drawOffX, 12);
    EXPECT_FLOAT_EQ(cell.drawOffY, 0);
    EXPECT_EQ(cell.layer, 2);
    float last = cell.drawOffX;
    while (board.isChanging()) {
        Step(false, false, 0, 0, 0, 0);
        EXPECT_GE(cell.drawOffX, 0);
        // The offset may only shrink and never turn negative, otherwise the piece would jump back
        // or swing past the centre.
        EXPECT_LE(cell.drawOffX, last);
        last = cell.drawOffX;
    }
    EXPECT_EQ(cell.layer, 0);
    EXPECT_EQ(User().miGrids[4], 4);
}

// The second tap takes two frames and the first piece's turn needs nine after its tap, so the
// whole second tap falls within the turn.
TEST_F(PuzzleBoard, TouchesWaitWhileAPieceMoves) {
    User().miGrids[0] = 0;
    User().miGrids[1] = 1;
    board.init();
    TapAt(CellX(0), CellY(0));
    // A tap on the other piece during the turn does nothing.
    TapAt(CellX(1), CellY(1));
    EXPECT_EQ(board.m_dropUnitIndex, -1);
    Settle();
    EXPECT_EQ(User().miGridsAngle[0], 90);
    EXPECT_EQ(User().miGridsAngle[1], 0);
}

// Layers are set by hand so that painting order differs from unit order: cell 1 on layer 0, then
// slot 0 on layer 1, then cell 0 on layer 2. The argument 90 is the picture's sprite, and the
// frame is the piece number.
TEST_F(PuzzleBoard, PiecesArePaintedLayerByLayerAtTheirPlacesAndTurns) {
    User().miGrids[0] = 0;
    User().miGrids[1] = 1;
    User().miGridsAngle[1] = 90;
    User().miListGrids[0] = 2;
    board.init();
    board.m_units[0].layer = 2;
    board.m_units[9].layer = 1;
    board.paint(90);
    // Three pieces give three paintings, so empty places draw nothing.
    ASSERT_EQ(paints.ops.size(), 3u);
    EXPECT_EQ(paints.ops[0].frame, 1);
    EXPECT_FLOAT_EQ(paints.ops[0].rot, 90);
    EXPECT_EQ(paints.ops[1].frame, 2);
    EXPECT_FLOAT_EQ(paints.ops[1].scale, 0.75f);
    EXPECT_EQ(paints.ops[2].frame, 0);
    EXPECT_EQ(paints.ops[2].sprite, 90);
    EXPECT_EQ(paints.ops[2].x, CellX(0));
}

TEST(PuzzleRecord, ThePictureIsCompleteOnlyWithEveryPieceUprightInItsCell) {
    sUserProfile u;
    for (int i = 0; i < 9; i++)
        u.miGrids[i] = i;
    EXPECT_TRUE(RewardGridsData::IsPictureComplete(u));
    // A full turn counts as upright.
    u.miGridsAngle[5] = 360;
    EXPECT_TRUE(RewardGridsData::IsPictureComplete(u));
    u.miGridsAngle[5] = 90;
    EXPECT_FALSE(RewardGridsData::IsPictureComplete(u));
    u.miGridsAngle[5] = 0;
    // All nine pieces are still present and upright, but 2 and 3 sit in each other's cells.
    std::swap(u.miGrids[2], u.miGrids[3]);
    EXPECT_FALSE(RewardGridsData::IsPictureComplete(u));
}

TEST(PuzzleRecord, FinishingThePicturesUnlocksIconsThirteenToFifteen) {
    sUserProfile u;
    for (int picture = 0; picture < 3; picture++) {
        for (int i = 0; i < 9; i++)
            u.miGrids[i] = i;
        u.GetGridsNUM = 9;
        // FinishPicture moves the count on, so the sprite is looked up again in each round: 89,
        // 90, then 91.
        RewardGridsData::FinishPicture(u, RewardGridsData::PictureSprite(u.UnlockRewardGrids));
        EXPECT_EQ(u.UnlockRewardGrids, picture + 1);
        EXPECT_EQ(u.GetGridsNUM, 0);
        // Clearing the cells to -1 frees all nine tiles to be handed out again for the next
        // picture.
        EXPECT_EQ(std::count(u.miGrids, u.miGrids + 9, -1), 9);
    }
    EXPECT_TRUE(u.mbUnLockIcon13 && u.mbUnLockIcon14 && u.mbUnLockIcon15);
    EXPECT_EQ(RewardGridsData::PictureSprite(u.UnlockRewardGrids), -1);
    // An unknown picture unlocks nothing but still clears and counts.
    sUserProfile v;
    v.miListGrids[0] = 4;
    RewardGridsData::FinishPicture(v, 88);
    EXPECT_FALSE(v.mbUnLockIcon13 || v.mbUnLockIcon14 || v.mbUnLockIcon15);
    EXPECT_EQ(v.miListGrids[0], -1);
    EXPECT_EQ(v.UnlockRewardGrids, 1);
}
