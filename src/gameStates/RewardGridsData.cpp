#include "RewardGridsData.h"

#include <cstdio>
#include <cstdlib>

#include "CGameProfile.h"

int (*RewardGridsData::mpfnRand)() = rand;

namespace {
int Draw(int range) {
    int r = RewardGridsData::mpfnRand() % range;
    return r < 0 ? r + range : r;
}

bool IsTile(int value) { return value >= 0 && value < RewardGridsData::TILES; }
}  // namespace

int RewardGridsData::PictureSprite(int finished) {
    return finished >= 0 && finished < PICTURES ? FIRST_PICTURE_SPRITE + finished : -1;
}

bool RewardGridsData::HandOutTile(sUserProfile& user, int& tile, int& angle) {
    int drawn = Draw(TILES);
    const int turn = Draw(4);
    bool owned[TILES] = {};
    int ownedCount = 0;
    for (int i = 0; i < TILES; i++) {
        const int places[2] = {user.miListGrids[i], user.miGrids[i]};
        for (int v : places)
            if (IsTile(v) && !owned[v]) {
                owned[v] = true;
                ownedCount++;
            }
    }
    if (ownedCount == TILES) {
        printf("\nCan't find tile to open");
        return false;
    }
    int slot = 0;
    while (slot < TILES && user.miListGrids[slot] != -1)
        slot++;
    if (slot == TILES)
        return false;
    while (owned[drawn])
        drawn = Draw(TILES);
    user.miListGrids[slot] = drawn;
    user.miListGridsAngle[slot] = turn * 90;
    tile = drawn;
    angle = turn * 90;
    return true;
}
