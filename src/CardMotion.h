// Card motion controllers: a card's queue of linear moves of its seven pose
// channels (x, y, z-angle, x-angle, scale, brightness, alpha; 16.16 fixed).
#pragma once

#include "Memory.h"

class CCard;

enum EMotionType { EMPTY_MOTION = 0, NORMAL_MOTION = 1, MOTION_TYPE_COUNT = 2 };

// A pose in argument order: x, y, z-angle, x-angle, scale, brightness, alpha.
struct tCardPose {
    int v[7];
    bool operator==(const tCardPose& o) const;
    bool operator!=(const tCardPose& o) const { return !(*this == o); }
};

// An empty motion: waits its duration without moving the card.
class CardMotionControler {
public:
    CardMotionControler(CCard* card, int duration, int curTime, CardMotionControler* next);
    virtual ~CardMotionControler();
    virtual bool IsMotionOver();
    virtual void UpdateMotion();
    virtual bool IsEmptyMotion(int x, int y, int scale, int zAngle);

    static void* operator new(size_t size, tMemoryType memType);
    static void operator delete(void* p);

    EMotionType meMotionType;
    CCard* mpCard;
    int miDuration;
    int miCurTime;
    CardMotionControler* mpNext;
};

// A linear move from a source pose to a target pose over miDuration steps.
class NormalCardMotionControler : public CardMotionControler {
public:
    NormalCardMotionControler(CCard* card, int duration, int curTime, CardMotionControler* next,
                              const tCardPose& source, const tCardPose& target);
    // The same with the fourteen channels spelled out, source then target.
    NormalCardMotionControler(CCard* card, int duration, int curTime, CardMotionControler* next, int sourceX,
                              int sourceY, int sourceZAngle, int sourceXAngle, int sourceScale, int sourceBright,
                              int sourceAlpha, int targetX, int targetY, int targetZAngle, int targetXAngle,
                              int targetScale, int targetBright, int targetAlpha);
    ~NormalCardMotionControler() override;
    bool IsMotionOver() override;
    void UpdateMotion() override;

    tCardPose Target() const;

    int mfSourcePosX, mfSourcePosY, mfSourceZAngle, mfSourceXAngle, mfSourceScale, mfSourceBright, mfSourceAlpha;
    int mfTargetPosX, mfTargetPosY, mfTargetZAngle, mfTargetXAngle, mfTargetScale, mfTargetBright, mfTargetAlpha;
};

// The card's current pose in argument order.
tCardPose CARD_GetPose(const CCard* card);
void CARD_SetPose(CCard* card, const tCardPose& pose);
