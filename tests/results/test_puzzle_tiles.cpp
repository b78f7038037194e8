// Handing out puzzle tiles: only tiles the record holds nowhere, with a
// quarter turn, into the first empty waiting slot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "CGameProfile.h"
#include "RewardGridsData.h"

namespace {
std::vector<int> gScript;
size_t gNext = 0;
int Scripted() { return gNext < gScript.size() ? gScript[gNext++] : 0; }

class PuzzleTiles : public ::testing::Test {
protected:
    void TearDown() override { RewardGridsData::mpfnRand = rand; }
    void Script(std::vector<int> values) {
        gScript = values;
        gNext = 0;
        RewardGridsData::mpfnRand = Scripted;
    }
    sUserProfile u;
};
}  // namespace

TEST_F(PuzzleTiles, AnOwnedTileIsDrawnAgainAndTheAngleIsAQuarterTurn) {
    u.miGrids[0] = 5;
    u.miListGrids[0] = 2;
    u.miListGrids[1] = 7;
    // Tile 5 (on the board), angle 3, then 2 (waiting), then 16 % 9 = 7
    // (waiting), then 4.
    Script({5, 3, 2, 16, 4});
    int tile = -1, angle = -1;
    ASSERT_TRUE(RewardGridsData::HandOutTile(u, tile, angle));
    EXPECT_EQ(tile, 4);
    EXPECT_EQ(angle, 270);
    EXPECT_EQ(u.miListGrids[2], 4);
    EXPECT_EQ(u.miListGridsAngle[2], 270);
}

TEST_F(PuzzleTiles, OverManyDrawsEveryTileIsNewAndEveryAngleAQuarterTurn) {
    srand(7);
    for (int round = 0; round < 200; round++) {
        sUserProfile rec;
        std::vector<int> handed;
        int tile, angle;
        while (RewardGridsData::HandOutTile(rec, tile, angle)) {
            EXPECT_EQ(std::count(handed.begin(), handed.end(), tile), 0);
            EXPECT_TRUE(angle == 0 || angle == 90 || angle == 180 || angle == 270);
            handed.push_back(tile);
            // Now and then the player moves a waiting tile onto the board.
            if (rand() % 2) {
                for (int i = 0; i < 9; i++)
                    if (rec.miListGrids[i] >= 0 && rec.miGrids[rec.miListGrids[i]] < 0) {
                        rec.miGrids[rec.miListGrids[i]] = rec.miListGrids[i];
                        rec.miListGrids[i] = -1;
                        break;
                    }
            }
        }
        EXPECT_EQ(handed.size(), 9u);
    }
}

TEST_F(PuzzleTiles, NothingChangesWhenEveryTileIsOwnedOrNoSlotIsFree) {
    sUserProfile all;
    for (int i = 0; i < 9; i++)
        (i < 4 ? all.miGrids[i] : all.miListGrids[i]) = i;
    // A damaged record: waiting slots full of repeats, tiles still missing.
    sUserProfile full;
    for (int i = 0; i < 9; i++)
        full.miListGrids[i] = i % 3;
    // Values outside 0..8 count as nothing owned and hold their slot.
    sUserProfile junk;
    for (int i = 0; i < 9; i++)
        junk.miListGrids[i] = 40 + i;
    for (sUserProfile* rec : {&all, &full, &junk}) {
        sUserProfile before = *rec;
        int tile = -7, angle = -7;
        EXPECT_FALSE(RewardGridsData::HandOutTile(*rec, tile, angle));
        EXPECT_TRUE(std::equal(before.miListGrids, before.miListGrids + 9, rec->miListGrids));
        EXPECT_EQ(tile, -7);
    }
}

TEST(PuzzlePicture, ThePictureSpriteFollowsTheFinishedCount) {
    const int cases[][2] = {{0, 89}, {1, 90}, {2, 91}, {3, -1}, {-1, -1}, {100, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(RewardGridsData::PictureSprite(c[0]), c[1]) << c[0];
}
