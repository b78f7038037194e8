// A playing card: identity, highlight and an animated pose on the logical
// 400x320 screen (16.16 fixed point), moved by a queue of motion controllers.
// Every card lives in one registry from which it is released again; card list
// nodes create and release them.
#pragma once

#include "Memory.h"

class CardMotionControler;

// One sprite frame that painting a card draws.
struct tCardFrameDraw {
    int spriteID;
    int frame;
    int x, y;         // drawing point, whole pixels
    bool rotate;      // turned in the screen plane by rot (16.16 degrees)
    int rot;
    bool scale;       // scaled by scaleValue (16.16)
    int scaleValue;
    bool resetClip;   // clipping is reset before this frame
};

// What painting a card does, worked out without drawing anything.
struct tCardPaintPlan {
    int count;                  // frames to draw, 0 to 2
    tCardFrameDraw frames[2];
    int faceSpriteID;           // sprite of the side shown
    bool loadIfMissing;         // that sprite is loaded on demand when missing
};

// The hand-layout tables of one seat: fan (M), raised fan (SM), left (L) and
// right (R) stacks, with positions (X, Y) and angles.
struct tCardSeatTables {
    int *mx, *my, *ma, *smx, *smy, *lx, *ly, *la, *rx, *ry, *ra;
};

class CCard {
public:
    // Card types and colours.
    enum { eTypeReverse = 10, eTypeSkip = 11, eTypeDrawTwo = 12, eTypeWild = 13, eTypeWildDrawFour = 14 };
    enum { eColorNone = 0, eColorBlue = 1, eColorGreen = 2, eColorRed = 3, eColorYellow = 4 };
    // A wild card (Wild or Wild Draw Four): its player names the colour it stands for.
    static bool IsWildType(int type) { return type == eTypeWild || type == eTypeWildDrawFour; }
    // A colour card: numbers 0 to 9, Reverse, Skip and Draw Two.
    static bool IsColorType(int type) { return type >= 0 && type <= eTypeDrawTwo; }
    // Any card type, colour or wild.
    static bool IsCardType(int type) { return type >= 0 && type <= eTypeWildDrawFour; }
    // One of the four card colours (not eColorNone).
    static bool IsCardColor(int color) { return color >= eColorBlue && color <= eColorYellow; }
    static const int FIXED_ONE = 0x10000;

    static CCard* create(int type, int color, int posX, int posY, int zAngle, int xAngle, int scale,
                         int bright, int alpha, tMemoryType memType);
    CCard(int type, int color, int posX, int posY, int zAngle, int xAngle, int scale, int bright,
          int alpha, tMemoryType memType);
    virtual ~CCard();

    static void* operator new(size_t size);
    static void operator delete(void* p);

    void SetCardType(int type, int color);
    void SetCardState(int x, int y, int zAngle, int xAngle, int scale, int bright, int alpha);
    int GetCardType() const { return miType; }
    int GetCardColor() const { return miColor; }
    int GetCardBright() const { return miBright; }

    // Registry of live cards.
    static void addCard(CCard* card);
    static void initCardPool();
    static void release(CCard* card);
    static void releaseCard(CCard* card);
    static void release();
    static void resetCardPool();
    static int GetRegisteredCount();

    // Motions: pose arguments are x, y, z-angle, x-angle, scale, brightness, alpha.
    void TransTo(int x, int y, int zAngle, int xAngle, int scale, int bright, int alpha, int duration);
    void AppendMotion(int x, int y, int zAngle, int xAngle, int scale, int bright, int alpha, int duration);
    void ForceMove(int x, int y, int zAngle, int xAngle, int scale, int bright, int alpha);
    void UpdateMotion();
    void EndMotion();
    void StopMotion();
    CardMotionControler* GetMotionTail() const;
    bool IsMotionOver();

    // Painting.
    void paint(bool faceUp, int number);
    void GetPaintPlan(tCardPaintPlan& plan) const;
    // Edge-on frame index 0 (flat) to 4 for an x-angle (16.16 degrees).
    static int GetEdgeFrameIndex(int xAngle);
    // Whether the face side is shown at an x-angle (16.16 degrees).
    static bool IsFaceShown(int xAngle);
    static void loadAllCards();
    static void unloadAllCard();
    static bool IsAllCardSpriteReady() { return mbIsAllCardSpriteReady; }
    static void SetLight(int light) { miLight = light; }

    // Hand-layout tables for the current orientation.
    static void init_CardCoordConst();
    // The tables of seat 0 (south) to 3 (east).
    static tCardSeatTables GetSeatTables(int seat);

    int miType;
    int miColor;
    int miBright;
    int mfPosX;
    int mfPosY;
    int mfXAngle;
    int mfZAngle;
    int mfScale;
    int mfBright;
    int mfAlpha;
    int mfXLastAngle;
    bool mbGlory;
    bool mbMovePause;
    int miDelayTime;
    bool mbCanPaint;
    bool mbPaintAnimOver;
    CardMotionControler* mpMotionS;
    tMemoryType _memType;

    static bool mbIsAllCardSpriteReady;
    static int miLight;

    // Fan tables per seat: six fan slots (M), raised fan slots (SM), five-slot
    // stacks at the left (L) and right (R) ends.
    static int SOUTH_PosMX[6], SOUTH_PosMY[6], SOUTH_MAngle[6], SOUTH_PosSMX[6], SOUTH_PosSMY[6];
    static int SOUTH_PosLX[5], SOUTH_PosLY[5], SOUTH_LAngle[5], SOUTH_PosRX[5], SOUTH_PosRY[5], SOUTH_RAngle[5];
    static int WEST_PosMX[6], WEST_PosMY[6], WEST_MAngle[6], WEST_PosSMX[6], WEST_PosSMY[6];
    static int WEST_PosLX[5], WEST_PosLY[5], WEST_LAngle[5], WEST_PosRX[5], WEST_PosRY[5], WEST_RAngle[5];
    static int NORTH_PosMX[6], NORTH_PosMY[6], NORTH_MAngle[6], NORTH_PosSMX[6], NORTH_PosSMY[6];
    static int NORTH_PosLX[5], NORTH_PosLY[5], NORTH_LAngle[5], NORTH_PosRX[5], NORTH_PosRY[5], NORTH_RAngle[5];
    static int EAST_PosMX[6], EAST_PosMY[6], EAST_MAngle[6], EAST_PosSMX[6], EAST_PosSMY[6];
    static int EAST_PosLX[5], EAST_PosLY[5], EAST_LAngle[5], EAST_PosRX[5], EAST_PosRY[5], EAST_RAngle[5];
    // The south hand laid flat in a row (the enlarged view).
    static const int BIG_TABLE_SIZE = 10;
    static int SOUTH_PosNoRotMX[BIG_TABLE_SIZE], SOUTH_PosNoRotMY[BIG_TABLE_SIZE];
    static int SOUTH_PosNoRotSMX[BIG_TABLE_SIZE], SOUTH_PosNoRotSMY[BIG_TABLE_SIZE];
    static int SOUTH_PosNoRotLX[5], SOUTH_PosNoRotLY[5], SOUTH_PosNoRotRX[5], SOUTH_PosNoRotRY[5];
};

// Resting pose of the face-down draw pile (16.16), set per orientation.
extern int PILE_X, PILE_Y, PILE_ZANGLE, PILE_XANGLE;
// Sets the pile pose for a lean mode (0 landscape, 1 turned).
void CARD_SetPilePose(int leanMode);
// The screen's lean mode (0 landscape, 1 turned), read through the source
// the owner of the orientation plugs in; landscape while there is none (a
// bare rules server).
int CARD_GetLeanMode();
void CARD_SetLeanSource(int (*source)());
// Number of cards of the south hand shown enlarged in the flat row.
extern int MAX_CARDS_TO_SHOW_BIG;
