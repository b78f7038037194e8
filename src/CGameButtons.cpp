// CGame's touch-button table: the layout, the click and double-click rules,
// group dragging and settling, and the orientation (lean mode) switch.
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ASprite.h"
#include "CCard.h"
#include "CGame.h"
#include "CMenu.h"
#include "CTouchScreen.h"
#include "Graphics.h"

// Marks buttons asked about through IsBnClick or IsBnActive since the last SetDefaultButtons.
// MarkQueried sets the entries, and the table reset clears them.
bool gBnShowDebug[BN_COUNT];
// Button id of the window a group scrolls in, or -1 for a group without one. A group with -1 gets
// no drag offset and is skipped when settling.
int gBnGroupToBn[BN_GROUP_COUNT];
// The axes along which a group follows the finger. An axis that is off keeps its offset at 0 and
// counts as settled in SettleGroups.
bool mbActiveH_move[BN_GROUP_COUNT], mbActiveV_move[BN_GROUP_COUNT];

namespace {
// Start value for the search of the nearest member. It is larger than the distances in this
// layout, so the first member found replaces it.
const int kNoMember = 99999;
// A drag further than this in button space cancels clicks of grouped buttons.
const int kDragLimit = 5;
// Number of updateTouch calls a second touch may take to arrive. Each counted touch starts the
// span again.
const int kDClickFrames = 30;

bool ValidId(int id) { return id >= 0 && id < BN_COUNT; }

// The frame is itself a button, whose rectangle serves as the group's window. The two flags are
// copied into the movable axes at reset.
struct GroupDef {
    int frame;
    bool horizontal, vertical;
};
// Indexed by group number. Group 0 holds the ungrouped buttons and group 5 the frames themselves,
// so neither has a frame. Group 3 (frame 62) scrolls sideways; 1, 2 and 4 scroll up and down.
const GroupDef kGroups[BN_GROUP_COUNT] = {
    {-1, false, false}, {232, false, true}, {165, false, true}, {62, true, false}, {266, false, true}, {-1, false, false},
};

// Every definition in the table passes through here. An id outside the table is dropped without a
// message, so a mistyped id shows up as a button that does not react.
void StoreButton(int id, BnType type, int x, int y, int w, int h, int group) {
    if (!ValidId(id))
        return;
    gBnType[id] = type;
    gBnX[id] = x;
    gBnY[id] = y;
    gBnW[id] = w;
    gBnH[id] = h;
    gBnG[id] = group;
}

void Rect(int id, int x, int y, int w, int h, int group = 0) { StoreButton(id, RECT_BUTTON, x, y, w, h, group); }
// The radii land in the width and height slots, so code that reads gBnW and gBnH must know the
// button's type before treating them as a full extent.
void Circle(int id, int x, int y, int rx, int ry) { StoreButton(id, CIRCLE_BUTTON, x, y, rx, ry, 0); }
void Circle(int id, int x, int y, int r) { Circle(id, x, y, r, r); }
// Row k of the slanted menus.
void Stair(int id, int k, int w = 233) { Rect(id, 136 - 17 * k, 56 + 57 * k, w, 55); }

// The id follows from the letter, not from its place in the row: with firstId 10, 'A' is 10, 'Q'
// is 26 and 'Z' is 35. The letters must be upper case, and xs needs an entry for each of them.
void Keys(int firstId, const char* letters, const int* xs, int y) {
    for (int i = 0; letters[i]; i++)
        Rect(firstId + (letters[i] - 'A'), xs[i], y, 30, 29);
}

void DefineKeyboards() {
    static const int qwerty1[] = {11, 49, 88, 126, 165, 203, 242, 280, 319, 357};
    static const int qwerty2[] = {32, 70, 109, 147, 186, 224, 263, 301, 340};
    static const int qwerty3[] = {70, 108, 147, 185, 224, 262, 301};
    Keys(10, "QWERTYUIOP", qwerty1, 165);
    Keys(10, "ASDFGHJKL", qwerty2, 204);
    Keys(10, "ZXCVBNM", qwerty3, 243);
    // The row above the letters reuses the ten columns of the first row. The ids are rotated by
    // one: 37 stands at the left end, 45 ninth, and 36 last at the right.
    for (int i = 0; i < 10; i++)
        Rect(36 + (i + 1) % 10, qwerty1[i], 126, 30, 29);
    // Both upper rows have ten letters here and share their columns. The ids run from 300, apart
    // from the first keyboard's, because the same letter sits elsewhere.
    static const int azerty12[] = {14, 53, 91, 130, 168, 207, 245, 284, 322, 361};
    static const int azerty3[] = {90, 128, 167, 205, 244, 282};
    Keys(300, "AZERTYUIOP", azerty12, 165);
    Keys(300, "QSDFGHJKLM", azerty12, 204);
    Keys(300, "WXCVBN", azerty3, 243);
}

void DefineMenuRows() {
    // Pairs of first id and number of rows. Each family starts again at the top step, so families
    // lie over one another; {130, 4} gives ids 130 to 133 at y 56, 113, 170 and 227.
    static const int families[][2] = {{77, 3}, {80, 3}, {91, 2}, {130, 4}, {150, 3}, {155, 4}, {190, 2}, {330, 2}};
    for (const auto& f : families)
        for (int k = 0; k < f[1]; k++)
            Stair(f[0] + k, k);
    for (int k = 0; k < 4; k++)
        Stair(67 + k, k);
    // Starts at step 1, so ids 100 to 102 take the second to fourth rows and the top row stays
    // free.
    for (int k = 1; k <= 3; k++)
        Stair(99 + k, k);
    Stair(120, 0, 203);
    Stair(121, 1, 203);
    Stair(122, 2);
    Stair(123, 3);
}

// Members of a list must run from top to bottom, or left to right, in the order of their ids: the
// settling code takes the lowest id as the leading end and the highest as the trailing one. Frames
// go into group 5, so moving the members leaves their window in place.
void DefineGroupedLists() {
    for (int i = 0; i < 11; i++)
        Rect(50 + i, -15 + 160 * i, 167, 110, 77, 3);
    Rect(62, -15, 125, 430, 120, 5);
    // Eight rows of 53 make 424 pixels, while the frame 232 below is 212 high and so shows four
    // whole rows at a time.
    for (int i = 0; i < 8; i++)
        Rect(140 + i, 23, 64 + 53 * i, 354, 53, 1);
    Rect(232, 23, 64, 354, 212, 5);
    for (int i = 0; i < 5; i++)
        Rect(160 + i, 170, 63 + 68 * i, 240, 68, 2);
    Rect(165, 170, 63, 240, 204, 5);
    // Ten rows of 68 behind a frame of 204, which is three rows high. The first row starts flush
    // with the frame, so the list begins settled.
    for (int i = 0; i < 10; i++)
        Rect(255 + i, 21, 58 + 68 * i, 358, 68, 4);
    Rect(266, 21, 58, 358, 204, 5);
}

void DefineSingles() {
    Rect(0, 0, 0, 400, 320);
    Rect(1, 0, 280, 74, 40);
    Rect(3, 357, 6, 40, 40);
    Rect(4, 360, 165, 25, 25);
    for (int i = 0; i < 4; i++)
        Rect(5 + i, 196 + 40 * i, 10, 25, 25);
    Rect(46, 339, 243, 60, 29);
    Rect(47, 15, 243, 45, 29);
    Rect(48, 100, 282, 200, 29);
    Rect(49, 330, 282, 60, 39);
    Rect(61, 156, 125, 170, 117);
    for (int i = 0; i < 4; i++)
        Circle(63 + i, 75 + 87 * i, 131, 41);
    Circle(72, 371, 291, 28);
    Circle(73, 364, 36, 28);
    Circle(76, 371, 230, 28);
    Rect(103, 321, 276, 73, 38);
    Circle(115, 371, 291, 28);
    Rect(134, 320, 273, 75, 46);
    Rect(148, 400, 273, 75, 46);
    // The multiplayer modes slant right from top to bottom; the last plate
    // (340 wide, drawn 3 right of its button's middle) ends 9 short of the
    // screen's edge.
    Rect(170, 15, 20, 346, 70);
    Rect(171, 30, 110, 346, 70);
    Rect(173, 45, 200, 346, 70);
    for (int i = 0; i < 4; i++)
        Rect(175 + i, 76, 37 + 66 * i, 244, 59);
    Rect(180, 316, 279, 81, 36);
    for (int i = 0; i < 5; i++)
        Rect(181 + i, 360, 24 + 48 * i, 40, 40);
    for (int i = 0; i < 4; i++)
        Rect(186 + i, 7, 44 + 60 * i, 117, 43);
    Circle(204, 200, 160, 83);
}

void DefineDialogsAndPanels() {
    Rect(225, 207, 235, 77, 43);
    Rect(226, 107, 235, 77, 43);
    Rect(228, 112, 200, 77, 43);
    Rect(229, 212, 200, 77, 43);
    Rect(230, 295, 200, 43, 77);
    Rect(231, 295, 60, 43, 77);
    Rect(270, 105, 25, 190, 27);
    Rect(271, 105, 60, 190, 27);
    Rect(272, 105, 90, 115, 27);
    for (int i = 0; i < 4; i++) {
        Rect(275 + i, 132, 44 + 60 * i, 44, 44);
        Rect(279 + i, 181, 44 + 60 * i, 44, 44);
        Rect(400 + i, -9, 44 + 60 * i, 44, 44);
    }
    Rect(290, 355, 134, 45, 45);
    Rect(291, 2, 134, 45, 45);
    Rect(294, 60, 135, 285, 50);
    Circle(295, 375, 75, 24);
    Circle(296, 373, 137, 24);
    Rect(297, 160, 218, 80, 45);
    // The language screen: three rows of two, and Korean alone in the middle
    // of the fourth, above Back.
    static const int langIds[3][2] = {{335, 336}, {338, 337}, {339, 340}};
    static const int langY[4] = {42, 96, 150, 204};
    for (int r = 0; r < 3; r++) {
        // The ids come from the table because they do not follow the reading order: in the second
        // row 338 is on the left and 337 on the right.
        Rect(langIds[r][0], 17, langY[r], 172, 40);
        Rect(langIds[r][1], 213, langY[r], 172, 40);
    }
    // With a width of 172, x = 114 puts the middle at 200, half of the 400 wide button space.
    Rect(341, 114, langY[3], 172, 40);
    // The icon strip's arrows, beside the strip.
    Rect(486, 0, 100, 23, 62);
    Rect(487, 377, 100, 23, 62);
    // The reward cups' arrows, above and below their window.
    Rect(488, 170, 22, 60, 34);
    Rect(489, 170, 262, 60, 18);
}

void DefineOnlineAndGrid() {
    Rect(346, 313, 59, 80, 49);
    Rect(347, 304, 76, 89, 39);
    Rect(348, 304, 25, 89, 39);
    for (int i = 0; i < 5; i++)
        Rect(349 + i, 249, 41 + 50 * i, 80, 36);
    // Ids run along the rows, six to a row, from 360 to 389. Id 375 is row 2, column 3, and lies
    // at x 38 + 216 = 254, y 32 + 100 = 132.
    for (int i = 0; i < 5; i++)
        for (int j = 0; j < 6; j++)
            Rect(360 + 6 * i + j, 38 + 72 * j, 32 + 50 * i, 40, 40);
    Rect(390, 0, 118, 34, 95);
    Rect(391, 449, 108, 39, 95);
    Rect(392, 405, 277, 75, 42);
    Rect(405, 298, 276, 93, 43);
    Rect(406, 73, 113, 32, 85);
    Rect(407, 378, 113, 32, 85);
    Rect(409, 64, 54, 45, 45);
    for (int i = 0; i < 4; i++)
        Rect(410 + i, 79, 80 + 41 * i, 242, 41);
    Rect(414, 89, 285, 45, 29);
    Rect(415, 33, 243, 30, 29);
    Rect(416, 0, 110, 38, 88);
    Rect(417, 360, 110, 38, 88);
    Circle(421, 370, 30, 28);
}

// Match-screen buttons whose place follows the orientation: landscape, then
// turned to portrait (x, y, w, h; radii for circles).
struct LeanButton {
    int id;
    BnType type;
    int normal[4];
    int turned[4];
};
const BnType R = RECT_BUTTON, C = CIRCLE_BUTTON;
// These ids are defined only here, not in the Define functions, so the table is incomplete until
// UpdateLeanModeBnPos has run. Turning can also make buttons trade places: 200 to 203 form a ring,
// and when turned 200 takes the place of 203, 201 that of 200, and so on.
const LeanButton kLeanButtons[] = {
    {2, R, {315, 269, 85, 83}, {315, 269, 85, 83}},
    {110, R, {136, 56, 233, 55}, {92, 42, 55, 233}},
    {111, R, {119, 113, 233, 55}, {155, 42, 55, 233}},
    {112, R, {102, 170, 233, 55}, {218, 42, 55, 233}},
    {113, R, {85, 227, 233, 55}, {281, 42, 55, 233}},
    {114, C, {0, 0, 70, 70}, {0, 320, 70, 70}},
    {200, R, {178, 73, 50, 50}, {128, 130, 50, 50}},
    {201, R, {228, 130, 50, 50}, {178, 73, 50, 50}},
    {202, R, {178, 190, 50, 50}, {228, 130, 50, 50}},
    {203, R, {128, 130, 50, 50}, {178, 190, 50, 50}},
    {215, R, {260, 256, 137, 63}, {331, 6, 60, 128}},
    {216, R, {227, 200, 124, 63}, {307, 200, 60, 128}},
    {217, R, {243, 193, 145, 65}, {265, 90, 50, 132}},
    {218, R, {226, 127, 145, 65}, {213, 90, 50, 132}},
    {220, R, {0, 247, 105, 65}, {312, 257, 124, 63}},
    {221, R, {0, 0, 168, 320}, {0, 0, 168, 320}},
    {235, C, {198, 239, 25, 25}, {310, 162, 25, 25}},
    {236, C, {92, 162, 25, 25}, {198, 239, 25, 25}},
    {237, C, {198, 92, 25, 25}, {92, 162, 25, 25}},
    {238, C, {310, 162, 25, 25}, {198, 92, 25, 25}},
    {239, R, {0, 0, 64, 125}, {0, 0, 125, 48}},
    {250, R, {-10, 227, 85, 125}, {307, 292, 125, 85}},
    {252, C, {200, 400, 170, 170}, {480, 160, 170, 170}},
    {253, R, {0, 201, 400, 119}, {345, 0, 55, 320}},
    {254, R, {0, 0, 400, 201}, {0, 0, 345, 320}},
    {298, C, {371, 231, 28, 28}, {364, 286, 28, 28}},
    {345, R, {26, 183, 132, 41}, {280, 0, 45, 126}},
    {355, R, {30, 110, 130, 55}, {162, 189, 60, 128}},
    {356, R, {138, 45, 130, 55}, {60, 94, 60, 128}},
    {357, R, {240, 110, 130, 55}, {165, 4, 60, 128}},
    {395, R, {338, 237, 50, 50}, {333, 8, 60, 60}},
    {396, R, {17, 250, 50, 50}, {65, 230, 60, 60}},
    {397, R, {129, 59, 50, 50}, {0, 10, 60, 60}},
    {398, R, {350, 0, 50, 50}, {67, 28, 60, 60}},
    {418, C, {370, 230, 28, 28}, {370, 230, 28, 28}},
    {419, R, {22, 68, 170, 130}, {22, 68, 170, 130}},
    {420, R, {216, 68, 170, 130}, {216, 68, 170, 130}},
};

// The enlarged hand: one button per shown card and the two scroll ends.
void LayoutBigHand(bool turned) {
    // Cards own the ids 240 to 249, and 250 and 251 are the scroll ends. Without the limit of ten,
    // a larger hand would overwrite them.
    int shown = MAX_CARDS_TO_SHOW_BIG < 10 ? MAX_CARDS_TO_SHOW_BIG : 10;
    for (int i = 0; i < shown; i++) {
        if (turned)
            Rect(240 + i, 307, 268 - 24 * i, 125, 24);
        else
            Rect(240 + i, 75 + 32 * i, 227, 32, 125);
    }
    // Turned, the cards stack upwards from y = 268, and this end has to touch the last one: with
    // ten cards it spans -33 to 52, and the tenth card begins at 52. In landscape the place is
    // fixed at 395, where ten cards of 32 starting at 75 end.
    if (turned)
        Rect(251, 307, 207 - 24 * MAX_CARDS_TO_SHOW_BIG, 125, 85);
    else
        Rect(251, 395, 227, 85, 125);
}

// Turned counterparts of frames and animations, sprite by sprite.
struct FrameRange {
    // A frame from first to last that lies a whole number of steps after first has a turned
    // picture offset frames later. A step of 0 marks an unused entry.
    int first, last, step, offset;
};
struct SpriteTurn {
    int sprite;
    FrameRange ranges[4];
};
// SwitchFrameAnim stops at the first entry for a sprite, so all ranges of one sprite belong in a
// single entry. For sprite 15 the frames 0, 4, 8 up to 48 become 52, 56, 60 up to 100, and the
// frames between them stay.
const SpriteTurn kTurns[] = {
    {0, {{40, 40, 1, 1}, {42, 42, 1, 1}, {45, 45, 1, 1}}},
    {10, {{8, 8, 1, 4}}},
    {12, {{0, 8, 1, 9}}},
    {13, {{0, 0, 1, 2}, {4, 4, 1, 5}}},
    {14, {{0, 0, 1, 1}, {7, 10, 1, 11}}},
    {15, {{0, 48, 4, 52}}},
    {16, {{0, 3, 1, 4}}},
    {26, {{0, 3, 1, 4}}},
    {27, {{0, 3, 1, 4}}},
    {28, {{0, 3, 1, 4}}},
    {29, {{0, 3, 1, 4}}},
    {17, {{0, 17, 1, 18}}},
    {18, {{0, 0, 1, 2}, {9, 10, 1, 11}}},
    {19, {{0, 0, 1, 1}, {7, 8, 1, 9}}},
    {20, {{0, 0, 1, 1}, {7, 8, 1, 9}}},
    {21, {{0, 0, 1, 4}}},
    {24, {{0, 0, 1, 1}}},
    {25, {{0, 0, 1, 1}}},
    {33, {{9, 9, 1, 1}, {20, 20, 1, 1}}},
    {44, {{0, 9, 1, 10}}},
    {57, {{0, 10, 1, 12}}},
    {63, {{99, 107, 1, 9}}},
};
}  // namespace

void CGame::SetBnRect(int id, BnType type, int x, int y, int w, int h, int group) {
    StoreButton(id, type, x, y, w, h, group);
}

// Clears the whole table and the touch-button state, then defines every button.
void CGame::SetDefaultButtons() {
    memset(gBnType, 0, sizeof(gBnType));
    memset(gBnX, 0, sizeof(gBnX));
    memset(gBnY, 0, sizeof(gBnY));
    memset(gBnW, 0, sizeof(gBnW));
    memset(gBnH, 0, sizeof(gBnH));
    memset(gBnG, 0, sizeof(gBnG));
    memset(gBnActive, 0, sizeof(gBnActive));
    memset(gBnShowDebug, 0, sizeof(gBnShowDebug));
    // Drag offsets go back to 0 together with the positions; an offset kept from before would
    // shift the freshly defined lists.
    for (int g = 0; g < BN_GROUP_COUNT; g++) {
        gBnGroupOffX[g] = gBnGroupOffY[g] = 0;
        gBnGroupToBn[g] = kGroups[g].frame;
        mbActiveH_move[g] = kGroups[g].horizontal;
        mbActiveV_move[g] = kGroups[g].vertical;
    }
    // IsBnClick can only lower this flag, and while it is down no button reports a click.
    mbCanResponse = true;
    mbBnIsTouch = mbBnIsLastTouch = false;
    gBnTouchX = gBnTouchY = gBnTouchLastX = gBnTouchLastY = gBnTouchDetaX = gBnTouchDetaY = 0;
    mbNotMove = false;
    DefineSingles();
    DefineKeyboards();
    DefineMenuRows();
    DefineGroupedLists();
    DefineDialogsAndPanels();
    DefineOnlineAndGrid();
    // Uses the current orientation, so a reset while turned gives the turned layout straight away.
    UpdateLeanModeBnPos();
}

// Expects a valid id; both callers check it first.
void CGame::MarkQueried(int id) {
    int g = gBnG[id];
    // updateTouch asks for the frame of every group on each call. Without this test all frames
    // would be marked at once, whether or not their lists are in use; a frame is marked through
    // its members instead.
    if (g != 5)
        gBnShowDebug[id] = true;
    if (g >= 0 && g < BN_GROUP_COUNT && gBnGroupToBn[g] >= 0)
        gBnShowDebug[gBnGroupToBn[g]] = true;
}

// A click needs the button active, the touch over and responses allowed. A grouped button also
// needs its frame active, so a row scrolled outside its window cannot be clicked.
bool CGame::IsBnClick(int id) {
    if (!ValidId(id))
        return false;
    MarkQueried(id);
    int g = gBnG[id];
    int frame = (g >= 0 && g < BN_GROUP_COUNT) ? gBnGroupToBn[g] : -1;
    // The distances are those of the last updateTouch, measured from where the touch began. Five
    // pixels still count as a click, six do not. The lowered flag outlasts this call and blocks
    // ungrouped buttons too.
    if (frame >= 0 && (abs(gBnTouchDetaX) > kDragLimit || abs(gBnTouchDetaY) > kDragLimit))
        mbCanResponse = false;
    bool clicked = gBnActive[id] && mbTouchOver && mbCanResponse && (frame < 0 || gBnActive[frame]);
    if (clicked)
        printf("\nclick bn %d", id);
    return clicked;
}

// Works over several frames. The first call only registers the button as the one to watch,
// updateTouch then counts its touches, and a later call reports the result. One button is watched
// at a time: asking for another has no effect until ResetDClick frees the place.
bool CGame::IsBnDClick(int id) {
    if (miDClickCheckTarget == -1) {
        miDClickCheckTarget = id;
        return false;
    }
    if (id == miClickBnID && miClickBnTimes > 1) {
        // Clearing the count reports a double click once. The button stays watched, so two further
        // touches give the next one.
        miClickBnTimes = 0;
        return true;
    }
    return false;
}

bool CGame::IsBnActive(int id) {
    if (!ValidId(id))
        return false;
    MarkQueried(id);
    return gBnActive[id];
}

// Makes later IsBnClick and IsBnActive calls for this button false until it is marked active
// again. Unlike those queries, it asserts on a bad id.
void CGame::ResetBnClick(int id) {
    assert(ValidId(id));
    gBnActive[id] = false;
}

// Takes effect at once, since members are found by scanning gBnG. The position is not adapted, so
// the button should already fit the id order and spacing of its new group.
void CGame::ChangeBnGroup(int id, int group) {
    assert(ValidId(id) && group >= 0 && group < BN_GROUP_COUNT);
    gBnG[id] = group;
}

int CGame::GetBnX(int id) const { return BN_Left(id); }
int CGame::GetBnY(int id) const { return BN_Top(id); }
int CGame::GetBnRight(int id) const { return GetBnX(id) + gBnW[id]; }
int CGame::GetBnBottom(int id) const { return GetBnY(id) + gBnH[id]; }
int CGame::GetBnCenterX(int id) const { return GetBnX(id) + gBnW[id] / 2; }
int CGame::GetBnCenterY(int id) const { return GetBnY(id) + gBnH[id] / 2; }

// The caller picks the shape; the stored button type is not consulted. Without a touch the result
// is false.
bool CGame::LightSelectBn(int id, int shape) const {
    if (!mbBnIsTouch)
        return false;
    float px = (float)gBnTouchX, py = (float)gBnTouchY;
    float x = (float)GetBnX(id), y = (float)GetBnY(id), w = (float)gBnW[id], h = (float)gBnH[id];
    // Ellipse test around (x, y) with radii w and h, multiplied out to avoid dividing. With both
    // radii 28, a touch 20 and 19 pixels off hits (761 against 784), and one 20 and 20 off misses
    // (800).
    if (shape == 1)
        return (x - px) * (x - px) * h * h + (py - y) * (py - y) * w * w <= w * w * h * h;
    return x <= px && px <= x + w && y <= py && py <= y + h;
}

// The highlight is a second frame painted over the plain one, so the order of the two calls
// matters. Without the sprite nothing is painted.
void CGame::paintOkBn() {
    ASprite* menuButtons = ASprite::gSprite[33];
    if (!menuButtons)
        return;
    menuButtons->PaintFrame(0, 0, 0, 0, 0, 0);
    if (IsBnActive(49))
        menuButtons->PaintFrame(11, 0, 0, 0, 0, 0);
}

void CGame::paintBackBn(bool light) {
    ASprite* menuButtons = ASprite::gSprite[33];
    if (!menuButtons)
        return;
    menuButtons->PaintFrame(1, 0, 0, 0, 0, 0);
    // With light off the button is not even queried, so painting alone does not mark it in
    // gBnShowDebug.
    if (light && IsBnActive(1))
        menuButtons->PaintFrame(12, 0, 0, 0, 0, 0);
}

void CGame::ResetDClick() {
    miClickBnID = -1;
    miClickBnTimes = 0;
    // The countdown restarts at its full length instead of stopping at 0, because updateTouch
    // counts touches only while it is above 0.
    miClickTimeCtrl = kDClickFrames;
    miDClickCheckTarget = -1;
}

// Runs once per step, in a fixed order: count touches for the double click, read the touch state,
// derive the drag, hand it to the groups, and settle them after a release. Settling reads the
// offsets set just before it.
void CGame::updateTouch() {
    // When the time runs out the watched button is forgotten as well, so a caller has to keep
    // calling IsBnDClick to have it registered again.
    if (miClickTimeCtrl > 0 && --miClickTimeCtrl == 0)
        ResetDClick();
    int target = miDClickCheckTarget;
    if (ValidId(target) && gBnActive[target] && mbTouchOver && miClickTimeCtrl > 0) {
        if (miClickBnID == -1)
            miClickBnID = target;
        if (miClickBnID == target) {
            miClickTimeCtrl = kDClickFrames;
            miClickBnTimes++;
        } else {
            ResetDClick();
        }
    }
    mbBnIsTouch = CTouchScreen::GetInstance()->IsScreenTouch();
    // The distance covers the whole drag since the touch began, not the last frame. That is why
    // the group offsets below are assigned and not added up.
    gBnTouchDetaX = gBnTouchX - gBnTouchLastX;
    gBnTouchDetaY = gBnTouchY - gBnTouchLastY;
    for (int g = 0; g < BN_GROUP_COUNT; g++) {
        int frame = gBnGroupToBn[g];
        // A group follows the finger only while its frame is active; otherwise it keeps the offset
        // it had.
        if (frame < 0 || !IsBnActive(frame))
            continue;
        if (mbActiveH_move[g])
            gBnGroupOffX[g] = gBnTouchDetaX;
        if (mbActiveV_move[g])
            gBnGroupOffY[g] = gBnTouchDetaY;
    }
    if (mbBnIsTouch != mbBnIsLastTouch) {
        // The state changed and the earlier one was a touch, so the finger has just been lifted:
        // settling starts.
        if (mbBnIsLastTouch)
            mbNotMove = true;
        mbBnIsLastTouch = mbBnIsTouch;
    }
    // The request is cleared before the call because SettleGroups raises it again while a group
    // still has some way to go. Settling thus advances one step per update.
    if (mbNotMove) {
        mbNotMove = false;
        SettleGroups();
    }
}

// One settling step of an axis; false when the offset took an alignment step
// instead (the group waits for the next frame).
bool CGame::SettleAxis(int& off, int lead, int trail, int align) {
    int step;
    // A gap at either end of the frame is closed first, ten pixels at a time, by moving the offset
    // towards 0. A list pulled down by 23 from its top goes to 13 and then to 3.
    if (lead + trail > 9) {
        step = 10;
    } else if (align != 0) {
        // No large gap is left, so the nearest member is brought flush with the frame, at most ten
        // pixels per call. Rows of 53 dragged up by 70 go from -70 to -60 and then to -53, where
        // the second row meets the frame's top.
        off += align < -10 ? -10 : (align > 10 ? 10 : align);
        mbNotMove = true;
        return false;
    } else {
        step = lead + trail;
    }
    // While the resting positions leave no gap, the offset is at least as large as the gap it
    // caused, so this step does not carry it past 0.
    if (off < 0)
        off += step;
    if (off > 0)
        off -= step;
    return true;
}

void CGame::SettleGroups() {
    for (int g = 0; g < BN_GROUP_COUNT; g++) {
        // Nothing to settle without an offset, and without a frame there is no edge to measure
        // against.
        if ((gBnGroupOffX[g] == 0 && gBnGroupOffY[g] == 0) || gBnGroupToBn[g] < 0)
            continue;
        int top = checkTop(g), bottom = checkBottom(g), alignY = checkAlignY(g);
        int left = checkLeft(g), right = checkRight(g), alignX = checkAlignX(g);
        // An axis is done when there is no gap at either end and a member lies flush with the
        // frame. An axis the group cannot move along is done from the start.
        bool doneX = !mbActiveH_move[g] || (left == 0 && right == 0 && alignX == 0);
        bool doneY = !mbActiveV_move[g] || (top == 0 && bottom == 0 && alignY == 0);
        if (doneX && doneY) {
            // The offset is folded into the members' own positions and then cleared, so the list
            // stays where it is seen. Clearing it first would make the list jump back.
            adjustOffX(g, gBnGroupOffX[g]);
            adjustOffY(g, gBnGroupOffY[g]);
            gBnGroupOffX[g] = gBnGroupOffY[g] = 0;
            // Makes the drag distance 0, so the finished drag is not applied again to the new
            // positions.
            gBnTouchX = gBnTouchLastX;
            gBnTouchY = gBnTouchLastY;
            continue;
        }
        // On false the axis has already moved and asked for another update, so the group is left
        // until then.
        if (mbActiveV_move[g] && !SettleAxis(gBnGroupOffY[g], top, bottom, alignY))
            continue;
        if (mbActiveH_move[g] && !SettleAxis(gBnGroupOffX[g], left, right, alignX))
            continue;
        mbNotMove = true;
    }
}

namespace {
// The lowest id stands for the top or left end of the list; positions are not compared. An empty
// group gives -1.
int FirstMember(int g) {
    for (int id = 0; id < BN_COUNT; id++)
        if (gBnG[id] == g)
            return id;
    return -1;
}

int LastMember(int g) {
    for (int id = BN_COUNT - 1; id >= 0; id--)
        if (gBnG[id] == g)
            return id;
    return -1;
}

// Only a gap inside the frame counts. A list end lying beyond the frame's edge gives a negative
// value and needs no correction.
int Positive(int v) { return v > 0 ? v : 0; }

// Signed distance frame edge - member edge of smallest magnitude over the group.
int NearestAlign(int g, const int* pos, int off, int frameEdge) {
    int best = kNoMember;
    for (int id = 0; id < BN_COUNT; id++) {
        if (gBnG[id] != g)
            continue;
        // Adding d to the offset would put this member exactly on the frame's edge, so the sign
        // gives the direction to move. On a tie the lower id is kept.
        int d = frameEdge - (pos[id] + off);
        if (abs(d) < abs(best))
            best = d;
    }
    return best;
}
}  // namespace

int CGame::checkTop(int g) const {
    int m = FirstMember(g), f = gBnGroupToBn[g];
    return m < 0 || f < 0 ? 0 : Positive(gBnY[m] + gBnGroupOffY[g] - gBnY[f]);
}

int CGame::checkLeft(int g) const {
    int m = FirstMember(g), f = gBnGroupToBn[g];
    return m < 0 || f < 0 ? 0 : Positive(gBnX[m] + gBnGroupOffX[g] - gBnX[f]);
}

// For group 1 dragged to -230, the last row's bottom is 488 - 230 = 258 and the frame's is 276, so
// the gap is 18.
int CGame::checkBottom(int g) const {
    int m = LastMember(g), f = gBnGroupToBn[g];
    return m < 0 || f < 0 ? 0 : Positive(gBnY[f] + gBnH[f] - (gBnY[m] + gBnGroupOffY[g] + gBnH[m]));
}

int CGame::checkRight(int g) const {
    int m = LastMember(g), f = gBnGroupToBn[g];
    return m < 0 || f < 0 ? 0 : Positive(gBnX[f] + gBnW[f] - (gBnX[m] + gBnGroupOffX[g] + gBnW[m]));
}

// Compares top edges only. A result of 0 means that some row starts exactly at the frame's top.
int CGame::checkAlignY(int g) const {
    int f = gBnGroupToBn[g];
    return f < 0 ? kNoMember : NearestAlign(g, gBnY, gBnGroupOffY[g], gBnY[f]);
}

int CGame::checkAlignX(int g) const {
    int f = gBnGroupToBn[g];
    return f < 0 ? kNoMember : NearestAlign(g, gBnX, gBnGroupOffX[g], gBnX[f]);
}

// Changes the resting positions for good, until the table is defined again. The frame does not
// move, as it belongs to group 5.
void CGame::adjustOffX(int g, int d) {
    for (int id = 0; id < BN_COUNT; id++)
        if (gBnG[id] == g)
            gBnX[id] += d;
}

void CGame::adjustOffY(int g, int d) {
    for (int id = 0; id < BN_COUNT; id++)
        if (gBnG[id] == g)
            gBnY[id] += d;
}

// The button-space position is refreshed here, at the end of every painted
// frame, so dragging and the click rule see the position of the last paint.
void CGame::paintDebugTouch() {
    // With this flag off the button-space position is not refreshed here, and updateTouch goes on
    // computing the drag from the old values.
    if (!mbtouchDebug)
        return;
    // The touch arrives with its axes exchanged against button space: a touch at (100, 50) becomes
    // x = 50, y = 320 - 100 = 220. The starting point is converted the same way, so their
    // difference is a true drag distance.
    gBnTouchX = mitouchY;
    gBnTouchY = 320 - mitouchX;
    gBnTouchLastX = mitouchBeginY;
    gBnTouchLastY = 320 - mitouchBeginX;
    if (mbDebugAllPos)
        Graphics::getInstance()->DrawColorRect(GetBnX(3), GetBnY(3), GetBnRight(3), GetBnBottom(3), (int)0xFFFF0000);
}

void CGame::DebugPos(bool on, int step) {
    // A step of 0 or less would keep the loops below from ending.
    if (!on || step <= 0)
        return;
    Graphics* gfx = Graphics::getInstance();
    gfx->SetColor((int)0xFF00FF00);
    // Every hundredth pixel stands out.
    for (int x = 0; x < 400; x += step)
        gfx->DrawLine(x, 0, x, 320, x % 100 == 0 ? 3 : 1);
    for (int y = 0; y < 320; y += step)
        gfx->DrawLine(0, y, 400, y, y % 100 == 0 ? 3 : 1);
}

// The input step: events go to the ready state, or to its loading screen while
// that is up. The game feeds it empty events only; the menu-key paths below
// would cancel a loading screen if a key source existed.
bool CGame::OnInput(eKSLInputCode code, eKSLInputType type, int p0, int p1) {
    if (meCtrGameState == CGameState::GameStateIDLE)
        return false;
    if (code == KSL_IC_MENU) {
        // Counts the down events of the menu key in a row; another event type for that key sets
        // the count back to 0.
        if (type == KSL_IT_DOWN)
            miFrameDelayMenu++;
        else
            miFrameDelayMenu = 0;
    }
    CGameState* state = mpCtrGameState;
    if (state && state->mbIsInit && state->IsClassReady()) {
        // Keys are locked while a menu animates, and the lock is renewed or lifted with every
        // event that reaches a ready state.
        if (moKeypad)
            moKeypad->SetLock(CMenu::IsInAnim());
        return mbDrawLoading ? state->LoadingOnInput(code, type, p0, p1) : state->OnInput(code, type, p0, p1);
    }
    // The state is not ready yet. A lock left by an earlier animation would hide the key that
    // cancels the loading, so it is lifted in the two states that can be cancelled.
    if (moKeypad && (meCtrGameState == CGameState::GameStateScoreBoard || meCtrGameState == CGameState::GameStateMatch))
        moKeypad->SetLock(false);
    bool menuKey = moKeypad && moKeypad->IsKeyPressed(2);
    if (!state || !mbDrawLoading || !menuKey)
        return false;
    if (meCtrGameState == CGameState::GameStateScoreBoard && mbReturnFromScoreBoardToMM) {
        printf("\ncancel loading in state score board......");
        CancelLoadingToMainMenu(0);
        // Cleared so that the same loading screen is not cancelled a second time.
        mbReturnFromScoreBoardToMM = false;
    } else if (meCtrGameState == CGameState::GameStateMatch) {
        printf("\ncancel loading in game......");
        if (!mbChooseBG)
            CancelLoadingToMainMenu(MatchExitSubState());
    }
    return false;
}

// Sub-state of the main menu that a cancelled match returns to; -1 for none.
int CGame::MatchExitSubState() const {
    switch (meGameMode) {
    case eQuickPlay:
        return CGameState::eMainMenu_QuickChooseHardEsay;
    case eMatchMode:
        return CGameState::eMainMenu_Brief;
    case eMultiPlayerMode:
    case eCustomMode:
        return CGameState::eMainMenu_MM;
    default:
        return -1;
    }
}

// A negative subState leaves the menu's starting sub-state untouched. Both animation counters are
// set to the same value, so they start level.
void CGame::CancelLoadingToMainMenu(int subState) {
    SetGameState(CGameState::GameStateMainMenu);
    CGameState::miAnimCtr = miLoadingAnimCtr = 10;
    if (subState >= 0)
        mpCtrGameState->SetInitState(subState);
    if (meCtrGameState == CGameState::GameStateMatch)
        ExitWithSave();
    if (mpMenuFadeOut) {
        mpMenuFadeOut->TriggerShine(4);
        mpMenuFadeOut->SetFadeAnim(true);
    }
}

// Only notes the wish. The layout changes at the next UpdateLeanMode call, and setting the same
// mode again also causes a full pass.
void CGame::SetLeanMode(ELeanMode mode) {
    meLeanMode = mode;
    mbHaveDoneLean = false;
}

void CGame::UpdateLeanMode() {
    if (mbHaveDoneLean)
        return;
    // Must precede UpdateLeanModeBnPos, which sizes the enlarged hand by this number. The game
    // state is told last, when the buttons already have their new places.
    MAX_CARDS_TO_SHOW_BIG = 10;
    CCard::init_CardCoordConst();
    UpdateLeanModeBnPos();
    if (mpCtrGameState)
        mpCtrGameState->UpdateLeanMode(meLeanMode);
    mbHaveDoneLean = true;
}

// Any lean value but eLean90 takes the landscape places.
void CGame::UpdateLeanModeBnPos() {
    bool turned = meLeanMode == eLean90;
    // Each button is stored anew in group 0, so a group given to one of them by ChangeBnGroup is
    // lost on a turn.
    for (const LeanButton& b : kLeanButtons) {
        const int* g = turned ? b.turned : b.normal;
        StoreButton(b.id, b.type, g[0], g[1], g[2], g[3], 0);
    }
    LayoutBigHand(turned);
}

// Buttons 72 and 73 are circles of equal size in two corners; when turned, the second stands in
// for the first.
int CGame::SwitchBN(int id) const { return meLeanMode == eLean90 && id == 72 ? 73 : id; }

// Adding 4 keeps the remainder from going negative: with an orientation value of 1, seat 0 becomes
// 3 and seat 2 becomes 1.
int CGame::SwitchDisPos(int seat) const { return (seat - meLeanMode + 4) % 4; }

int CGame::SwitchFrameAnim(int sprite, int frame) const {
    if (meLeanMode != eLean90)
        return frame;
    // The even sprites from 110 to 124 share one rule and so have no table entries: frames 1 and 3
    // move on to 2 and 4, the rest stay.
    bool arrow = sprite >= 110 && sprite <= 124 && sprite % 2 == 0;
    if (arrow)
        return frame == 1 || frame == 3 ? frame + 1 : frame;
    for (const SpriteTurn& t : kTurns) {
        if (t.sprite != sprite)
            continue;
        for (const FrameRange& r : t.ranges) {
            // The step is tested first: unused ranges are all zero and would match frame 0, and
            // the remainder would then divide by 0.
            if (r.step > 0 && frame >= r.first && frame <= r.last && (frame - r.first) % r.step == 0)
                return frame + r.offset;
        }
        // A listed sprite whose frame is in no range looks the same in both orientations.
        return frame;
    }
    // A sprite drawn through here needs an entry in kTurns, even if few of its frames turn. With
    // assertions off the frame is returned unchanged.
    assert(false && "SwitchFrameAnim: sprite without turned frames");
    return frame;
}
