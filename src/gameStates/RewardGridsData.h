// The reward puzzle's data: the nine tiles of the picture being assembled
// lie in the current user record, in nine board cells (miGrids, miGridsAngle)
// and nine waiting slots (miListGrids, miListGridsAngle), -1 for an empty
// place. Three pictures are assembled one after the other (sprites 89 to 91);
// tile i of a picture is frame i of its sprite and belongs in board cell i.
#pragma once

struct sUserProfile;

class RewardGridsData {
public:
    static const int TILES = 9;
    static const int PICTURES = 3;
    static const int FIRST_PICTURE_SPRITE = 89;

    // Sprite of the picture being assembled after `finished` pictures; -1
    // when there is none (all three done, or a damaged count).
    static int PictureSprite(int finished);
    // Hands out a tile of the current picture that the record holds nowhere:
    // random, drawn again while it is owned, with a random quarter turn, into
    // the first empty waiting slot. False, and nothing changes, when every
    // tile is owned or no waiting slot is free.
    static bool HandOutTile(sUserProfile& user, int& tile, int& angle);

    // Random source of the hand-out (the C library's rand unless a test puts
    // its own here).
    static int (*mpfnRand)();
};
