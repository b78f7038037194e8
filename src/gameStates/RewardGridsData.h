// The reward puzzle's data: the nine tiles of the picture being assembled
// lie in the current user record, in nine board cells (miGrids, miGridsAngle)
// and nine waiting slots (miListGrids, miListGridsAngle), -1 for an empty
// place. Three pictures are assembled one after the other (sprites 89 to 91);
// tile i of a picture is frame i of its sprite and belongs in board cell i.
//
// On the puzzle screen the 18 places are RewardUnits of a RewardGridsData:
// a working copy of the record that takes the finger's drags and taps,
// animates pieces sliding and turning, and writes back to the record.
#pragma once

struct sUserProfile;

// One place that can hold a piece: a board cell or a waiting slot.
class RewardUnit {
public:
    void SetDefaultScale(float s);
    void setLayer(int l) { layer = l; }
    // Starts a quarter turn (nine frames of 10 degrees), drawn on top.
    void rot();
    // The piece follows the finger at this offset from the place's centre.
    void drop(int dx, int dy);
    // Starts the slide back to the place's centre.
    void endDrop() { updateDrawOff = true; }
    // This piece goes into `other` and other's piece comes here, each
    // sliding from where it was shown.
    void exchange(RewardUnit& other);
    bool isInRect(int px, int py) const;
    bool isChanging() const { return updateDrawOff || updateRot; }
    void stop();
    void updateMove();
    void update();
    void paint(int spriteId) const;

    int x = 0, y = 0;
    int width = 0, height = 0;
    int index = -1;  // piece shown here (frame of the picture sprite), -1 none
    int angle = 0;   // turn in degrees
    int layer = 0;   // 0, 1 or 2; higher layers are drawn later
    bool updateRot = false;
    bool updateDrawOff = false;
    float drawOffX = 0, drawOffY = 0;
    float scale = 1;
    float defaultScale = 1;
    float speed = 0;
};

class RewardGridsData {
public:
    static const int TILES = 9;
    static const int UNITS = 18;  // 0..8 board cells, 9..17 waiting slots
    static const int PICTURES = 3;
    static const int FIRST_PICTURE_SPRITE = 89;

    // Lays out the 18 places from the current user record.
    void init();
    // The lowest place whose rectangle holds the point (empty places count),
    // -1 for none.
    int getUnitAtPoint(int x, int y) const;
    bool isChanging() const;
    // One frame of touch handling from the touch tracker.
    void updateDrop();
    // The same from a touch given directly: whether a finger is down,
    // whether the touch is a click, where it began and where it is now
    // (screen coordinates).
    void updateDrop(bool touched, bool click, int startX, int startY, int curX, int curY);
    // One frame of the animations; the places are written back to the
    // current user record while something moves.
    void update();
    // All places, layer 0 first, then 1, then 2.
    void paint(int spriteId) const;

    // Sprite of the picture being assembled after `finished` pictures; -1
    // when there is none (all three done, or a damaged count).
    static int PictureSprite(int finished);
    // Every board cell holds its own tile upright.
    static bool IsPictureComplete(const sUserProfile& user);
    // A finished picture: unlocks its icon (13, 14, 15 for sprites 89, 90,
    // 91), empties every place, restarts the tile count and moves on to the
    // next picture. The caller saves the record.
    static void FinishPicture(sUserProfile& user, int pictureSprite);
    // Hands out a tile of the current picture that the record holds nowhere:
    // random, drawn again while it is owned, with a random quarter turn, into
    // the first empty waiting slot. False, and nothing changes, when every
    // tile is owned or no waiting slot is free.
    static bool HandOutTile(sUserProfile& user, int& tile, int& angle);

    // Random source of the hand-out (the C library's rand unless a test puts
    // its own here).
    static int (*mpfnRand)();

    RewardUnit m_units[UNITS];
    int m_dropUnitIndex = -1;
    bool has_change = false;

private:
    RewardUnit* Held();
};
