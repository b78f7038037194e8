/*
 * Pins the pose tables that CCard computes for the four seats, and the pose of the draw pile, in
 * both screen orientations. The tables are static arrays that hold one orientation at a time, so a
 * test sets the lean, has them recomputed and only then reads them. Expected positions are whole
 * pixels times FX, and angles are fixed-point degrees. The pile pose comes from a separate call
 * that rewrites the PILE_ values.
 */
#include "MatchTestSupport.h"

#include <cmath>
#include <cstring>

namespace {

class CardLayoutTest : public MatchTest {
protected:
    void Lean(CGame::ELeanMode mode) {
        // The mode has to be stored first: the recomputation takes no argument and fills the
        // tables for the lean set in mGame.
        mGame.meLeanMode = mode;
        CCard::init_CardCoordConst();
    }
};

// Rounds to the nearest tenth, so a table angle may be up to 0.05 degrees off its golden value.
// 19.5 degrees is stored as 1277952 and gives 195.
int Deg10(int fixedAngle) { return static_cast<int>(std::lround(fixedAngle / 65536.0 * 10)); }

// Landscape, seat south: (x, y, angle in tenths of a degree) per slot.
TEST_F(CardLayoutTest, SouthGoldenRows) {
    Lean(CGame::eLeanNormal);
    // Neighbouring fan slots are 6.5 degrees apart and slot 3 stands upright, so slot 0 leans 3 *
    // 6.5 = 19.5 degrees.
    const int fan[6][3] = {{163, 294, 195}, {175, 290, 130}, {187, 288, 65},
                           {200, 288, 0},   {212, 288, -65}, {224, 290, -130}};
    const int raised[6][2] = {{158, 280}, {172, 276}, {186, 273}, {200, 273}, {213, 273}, {227, 276}};
    // Left slots run from the outer edge in towards the fan, right slots from the fan outwards,
    // both in steps of about 1.7 degrees.
    const int left[5][3] = {{149, 300, 280}, {152, 299, 263}, {155, 297, 246}, {157, 296, 229}, {160, 295, 212}};
    const int right[5][3] = {{236, 294, -195}, {239, 295, -212}, {242, 296, -229}, {244, 297, -246}, {247, 299, -263}};
    for (int p = 0; p < 6; ++p) {
        EXPECT_EQ(CCard::SOUTH_PosMX[p], fan[p][0] * FX) << p;
        EXPECT_EQ(CCard::SOUTH_PosMY[p], fan[p][1] * FX) << p;
        EXPECT_EQ(Deg10(CCard::SOUTH_MAngle[p]), fan[p][2]) << p;
        EXPECT_EQ(CCard::SOUTH_PosSMX[p], raised[p][0] * FX) << p;
        EXPECT_EQ(CCard::SOUTH_PosSMY[p], raised[p][1] * FX) << p;
    }
    for (int j = 0; j < 5; ++j) {
        EXPECT_EQ(CCard::SOUTH_PosLX[j], left[j][0] * FX) << j;
        EXPECT_EQ(CCard::SOUTH_PosLY[j], left[j][1] * FX) << j;
        EXPECT_EQ(Deg10(CCard::SOUTH_LAngle[j]), left[j][2]) << j;
        EXPECT_EQ(CCard::SOUTH_PosRX[j], right[j][0] * FX) << j;
        EXPECT_EQ(CCard::SOUTH_PosRY[j], right[j][1] * FX) << j;
        EXPECT_EQ(Deg10(CCard::SOUTH_RAngle[j]), right[j][2]) << j;
    }
    EXPECT_EQ(CCard::SOUTH_MAngle[0], static_cast<int>(19.5 * FX));
    EXPECT_EQ(CCard::SOUTH_MAngle[3], 0);
}

TEST_F(CardLayoutTest, MiddleSlotOfEverySeatInBothOrientations) {
    struct Case { CGame::ELeanMode lean; int seat; int x, y, angle; };
    // Turning the screen adds 90 degrees to every seat's angle: west goes from -90 to 0 and moves
    // to (200, 288), the landscape place of south's middle slot.
    const Case cases[] = {
        {CGame::eLeanNormal, 1, 32, 160, -90},
        {CGame::eLeanNormal, 2, 200, 32, -180},
        {CGame::eLeanNormal, 3, 368, 159, -270},  // a hair below 160
        {CGame::eLean90, 0, 368, 160, 90},
        {CGame::eLean90, 1, 200, 288, 0},
        {CGame::eLean90, 2, 32, 160, -90},
        {CGame::eLean90, 3, 200, 32, -180},
    };
    for (const Case& c : cases) {
        Lean(c.lean);
        const int* mx[4] = {CCard::SOUTH_PosMX, CCard::WEST_PosMX, CCard::NORTH_PosMX, CCard::EAST_PosMX};
        const int* my[4] = {CCard::SOUTH_PosMY, CCard::WEST_PosMY, CCard::NORTH_PosMY, CCard::EAST_PosMY};
        const int* ma[4] = {CCard::SOUTH_MAngle, CCard::WEST_MAngle, CCard::NORTH_MAngle, CCard::EAST_MAngle};
        EXPECT_EQ(mx[c.seat][3], c.x * FX) << "lean " << c.lean << " seat " << c.seat;
        EXPECT_EQ(my[c.seat][3], c.y * FX) << "lean " << c.lean << " seat " << c.seat;
        EXPECT_EQ(ma[c.seat][3], c.angle * FX) << "lean " << c.lean << " seat " << c.seat;
    }
}

TEST_F(CardLayoutTest, FlatRowOfTheEnlargedHand) {
    Lean(CGame::eLeanNormal);
    EXPECT_EQ(CCard::SOUTH_PosNoRotMX[9], 405 * FX);
    EXPECT_EQ(CCard::SOUTH_PosNoRotMY[0], 289 * FX);
    // The raised row is 25 pixels nearer the table centre: 289 - 25 = 264 here, and 369 - 25 = 344
    // on the x axis under eLean90.
    EXPECT_EQ(CCard::SOUTH_PosNoRotSMY[4], 264 * FX);
    EXPECT_EQ(CCard::SOUTH_PosNoRotLX[2], 102 * FX);
    EXPECT_EQ(CCard::SOUTH_PosNoRotRX[0], 437 * FX);
    Lean(CGame::eLean90);
    EXPECT_EQ(CCard::SOUTH_PosNoRotRY[4], -10 * FX);
    EXPECT_EQ(CCard::SOUTH_PosNoRotMX[3], 369 * FX);
    EXPECT_EQ(CCard::SOUTH_PosNoRotMY[3], 178 * FX);
    EXPECT_EQ(CCard::SOUTH_PosNoRotSMX[3], 344 * FX);
    EXPECT_EQ(CCard::SOUTH_PosNoRotLY[1], 270 * FX);
}

TEST_F(CardLayoutTest, RecomputingGivesTheSameTables) {
    Lean(CGame::eLean90);
    Lean(CGame::eLeanNormal);
    int before[6];
    std::memcpy(before, CCard::EAST_PosRY, sizeof(int) * 5);
    // The sixth int keeps one angle beside the five positions, so both kinds of table are compared
    // after the second run.
    std::memcpy(before + 5, CCard::NORTH_LAngle + 4, sizeof(int));
    Lean(CGame::eLeanNormal);
    EXPECT_EQ(std::memcmp(before, CCard::EAST_PosRY, sizeof(int) * 5), 0);
    EXPECT_EQ(before[5], CCard::NORTH_LAngle[4]);
}

TEST_F(CardLayoutTest, PilePosePerOrientation) {
    CARD_SetPilePose(1);
    EXPECT_EQ(PILE_X, 380 * FX);
    EXPECT_EQ(PILE_Y, 300 * FX);
    EXPECT_EQ(PILE_ZANGLE, 65 * FX);
    CARD_SetPilePose(0);
    EXPECT_EQ(PILE_X, 65 * FX);
    // A raw fixed-point value, about 296.667 pixels, because this coordinate is not a whole pixel.
    EXPECT_EQ(PILE_Y, 19442348);
    EXPECT_EQ(PILE_ZANGLE, -25 * FX);
    EXPECT_EQ(PILE_XANGLE, 180 * FX);
}

}  // namespace
