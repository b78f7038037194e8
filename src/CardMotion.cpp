/*
 * Moves a card through a linked queue of controllers that the card owns, one step per update call.
 * TransTo starts a fresh queue, AppendMotion adds to its end, and CCard::UpdateMotion steps the
 * head and deletes it once it is over, so moves run one after another. A moving controller writes
 * the card's seven channels through CARD_SetPose, while an empty one has no target. The
 * meMotionType tag tells the two kinds apart before a cast, so it must match the real class.
 */
#include "CardMotion.h"

#include "CCard.h"
#include "SoundCue.h"

bool tCardPose::operator==(const tCardPose& o) const {
    for (int i = 0; i < 7; ++i)
        if (v[i] != o.v[i])
            return false;
    return true;
}

// The order here must match the arguments of SetCardState, because CARD_SetPose hands v[0] to v[6]
// back by position.
tCardPose CARD_GetPose(const CCard* c) {
    tCardPose p = {{c->mfPosX, c->mfPosY, c->mfZAngle, c->mfXAngle, c->mfScale, c->mfBright, c->mfAlpha}};
    return p;
}

void CARD_SetPose(CCard* c, const tCardPose& p) {
    c->SetCardState(p.v[0], p.v[1], p.v[2], p.v[3], p.v[4], p.v[5], p.v[6]);
}

CardMotionControler::CardMotionControler(CCard* card, int duration, int curTime, CardMotionControler* next)
    : meMotionType(EMPTY_MOTION), mpCard(card), miDuration(duration), miCurTime(curTime), mpNext(next) {}

CardMotionControler::~CardMotionControler() {}

bool CardMotionControler::IsMotionOver() { return miCurTime >= miDuration; }

void CardMotionControler::UpdateMotion() { ++miCurTime; }

// X-angle, brightness and alpha are not compared. Without a card there is nothing to move, so the
// answer is true.
bool CardMotionControler::IsEmptyMotion(int x, int y, int scale, int zAngle) {
    if (!mpCard)
        return true;
    return mpCard->mfPosX == x && mpCard->mfPosY == y && mpCard->mfScale == scale && mpCard->mfZAngle == zAngle;
}

// This member hides the global operator new, so a controller has to be created with a memory type,
// as NewMotion does with the card's _memType.
void* CardMotionControler::operator new(size_t size, tMemoryType memType) { return ::operator new(size, memType); }

void CardMotionControler::operator delete(void* p) { ::operator delete(p, static_cast<int>(POOL_DYNAMIC)); }

NormalCardMotionControler::NormalCardMotionControler(CCard* card, int duration, int curTime,
                                                     CardMotionControler* next, const tCardPose& s,
                                                     const tCardPose& t)
    : CardMotionControler(card, duration, curTime, next),
      mfSourcePosX(s.v[0]), mfSourcePosY(s.v[1]), mfSourceZAngle(s.v[2]), mfSourceXAngle(s.v[3]),
      mfSourceScale(s.v[4]), mfSourceBright(s.v[5]), mfSourceAlpha(s.v[6]),
      mfTargetPosX(t.v[0]), mfTargetPosY(t.v[1]), mfTargetZAngle(t.v[2]), mfTargetXAngle(t.v[3]),
      mfTargetScale(t.v[4]), mfTargetBright(t.v[5]), mfTargetAlpha(t.v[6]) {
    // The base constructor has set EMPTY_MOTION. Without this line CCard::UpdateMotion would
    // delete the move unplayed and QueueEndPose would skip its target.
    meMotionType = NORMAL_MOTION;
}

NormalCardMotionControler::NormalCardMotionControler(CCard* card, int duration, int curTime,
                                                     CardMotionControler* next, int sourceX, int sourceY,
                                                     int sourceZAngle, int sourceXAngle, int sourceScale,
                                                     int sourceBright, int sourceAlpha, int targetX, int targetY,
                                                     int targetZAngle, int targetXAngle, int targetScale,
                                                     int targetBright, int targetAlpha)
    : NormalCardMotionControler(
          card, duration, curTime, next,
          tCardPose{{sourceX, sourceY, sourceZAngle, sourceXAngle, sourceScale, sourceBright, sourceAlpha}},
          tCardPose{{targetX, targetY, targetZAngle, targetXAngle, targetScale, targetBright, targetAlpha}}) {}

NormalCardMotionControler::~NormalCardMotionControler() {}

bool NormalCardMotionControler::IsMotionOver() { return miCurTime >= miDuration; }

tCardPose NormalCardMotionControler::Target() const {
    tCardPose t = {{mfTargetPosX, mfTargetPosY, mfTargetZAngle, mfTargetXAngle, mfTargetScale, mfTargetBright,
                    mfTargetAlpha}};
    return t;
}

namespace {

// From 0 to 100 at cur 1 of 4 gives 0 + 100 * 1 / 4 = 25. Float rounding and the cut-off fraction
// can leave a step slightly off, which the last step avoids by setting the target itself. duration
// must not be 0.
int Lerp(int source, int target, int cur, int duration) {
    float v = static_cast<float>(source) +
              static_cast<float>(target - source) * static_cast<float>(cur) / static_cast<float>(duration);
    return static_cast<int>(v);
}

// Dividing by 0x10000 drops the 16.16 fraction, so a card a fraction of a pixel past the pile's
// position still counts as lying on it.
bool LeavesDrawPile(const CCard* c, const tCardPose& target) {
    if (c->mfPosX == target.v[0] && c->mfPosY == target.v[1])
        return false;
    return c->mfPosX / 0x10000 == PILE_X / 0x10000 && c->mfPosY / 0x10000 == PILE_Y / 0x10000;
}

}  // namespace

// With a duration of 4, a channel going from 0 to 100 reads 25, 50, 75 and then exactly 100 on the
// fourth call. A duration of 0 ends on the first call and never reaches the division in Lerp.
void NormalCardMotionControler::UpdateMotion() {
    ++miCurTime;
    tCardPose target = Target();
    if (CARD_GetPose(mpCard) == target)
        miCurTime = miDuration;
    if (miCurTime >= miDuration) {
        CARD_SetPose(mpCard, target);
        return;
    }
    // Tested before the card is moved, so the cue sounds on a step that starts on the pile's
    // pixel.
    if (LeavesDrawPile(mpCard, target))
        SND_CueEffect(38);
    const int source[7] = {mfSourcePosX, mfSourcePosY, mfSourceZAngle, mfSourceXAngle,
                           mfSourceScale, mfSourceBright, mfSourceAlpha};
    // Starting from the present pose leaves channels whose source equals their target as the card
    // has them now; they are set to the target only on the last step.
    tCardPose pose = CARD_GetPose(mpCard);
    for (int i = 0; i < 7; ++i)
        if (source[i] != target.v[i])
            pose.v[i] = Lerp(source[i], target.v[i], miCurTime, miDuration);
    CARD_SetPose(mpCard, pose);
}

// Card operations on the motion queue.

namespace {

tCardPose MakePose(int x, int y, int zAngle, int xAngle, int scale, int bright, int alpha) {
    tCardPose p = {{x, y, zAngle, xAngle, scale, bright, alpha}};
    return p;
}

// A move that changes nothing becomes an empty controller.
CardMotionControler* NewMotion(CCard* card, int duration, const tCardPose& source, const tCardPose& target) {
    if (source == target)
        return new (card->_memType) CardMotionControler(card, duration, 0, nullptr);
    return new (card->_memType) NormalCardMotionControler(card, duration, 0, nullptr, source, target);
}

// Target of the last moving controller of a queue, or the card's pose.
tCardPose QueueEndPose(const CCard* card) {
    tCardPose pose = CARD_GetPose(card);
    for (CardMotionControler* m = card->mpMotionS; m; m = m->mpNext)
        if (m->meMotionType == NORMAL_MOTION)
            pose = static_cast<NormalCardMotionControler*>(m)->Target();
    return pose;
}

}  // namespace

void CCard::TransTo(int x, int y, int zAngle, int xAngle, int scale, int bright, int alpha, int duration) {
    StopMotion();
    mpMotionS = NewMotion(this, duration, CARD_GetPose(this), MakePose(x, y, zAngle, xAngle, scale, bright, alpha));
}

void CCard::AppendMotion(int x, int y, int zAngle, int xAngle, int scale, int bright, int alpha, int duration) {
    tCardPose target = MakePose(x, y, zAngle, xAngle, scale, bright, alpha);
    tCardPose here = CARD_GetPose(this);
    // Position is compared by whole pixels, the other five channels exactly: x values 0x10000 and
    // 0x18000 both give 1, so such a move is not queued.
    bool samePixel = x / 0x10000 == mfPosX / 0x10000 && y / 0x10000 == mfPosY / 0x10000;
    bool sameRest = true;
    for (int i = 2; i < 7; ++i)
        sameRest = sameRest && target.v[i] == here.v[i];
    if (samePixel && sameRest)
        return;
    if (!mpMotionS) {
        TransTo(x, y, zAngle, xAngle, scale, bright, alpha, duration);
        return;
    }
    // The new move starts where the queue will have left the card, not where the card is now, so
    // consecutive moves join without a jump.
    GetMotionTail()->mpNext = NewMotion(this, duration, QueueEndPose(this), target);
}

void CCard::ForceMove(int x, int y, int zAngle, int xAngle, int scale, int bright, int alpha) {
    // A controller left in the queue would pull the card back onto its old path at the next
    // update.
    StopMotion();
    SetCardState(x, y, zAngle, xAngle, scale, bright, alpha);
}

void CCard::UpdateMotion() {
    // A pause also freezes the delay. With a delay of 3, three unpaused calls only count down and
    // the fourth makes the first step.
    if (mbMovePause)
        return;
    if (miDelayTime >= 1) {
        --miDelayTime;
        return;
    }
    // Empty controllers at the head are removed without counting their duration, so the next real
    // move takes its first step in this same call.
    while (mpMotionS && mpMotionS->meMotionType == EMPTY_MOTION) {
        CardMotionControler* next = mpMotionS->mpNext;
        delete mpMotionS;
        mpMotionS = next;
    }
    if (!mpMotionS)
        return;
    mpMotionS->UpdateMotion();
    if (mpMotionS->IsMotionOver()) {
        CardMotionControler* next = mpMotionS->mpNext;
        delete mpMotionS;
        mpMotionS = next;
    }
}

void CCard::EndMotion() {
    // The end pose has to be read first, since StopMotion frees the controllers that hold it.
    tCardPose end = QueueEndPose(this);
    StopMotion();
    CARD_SetPose(this, end);
}

void CCard::StopMotion() {
    while (mpMotionS) {
        CardMotionControler* next = mpMotionS->mpNext;
        delete mpMotionS;
        mpMotionS = next;
    }
}

CardMotionControler* CCard::GetMotionTail() const {
    CardMotionControler* m = mpMotionS;
    while (m && m->mpNext)
        m = m->mpNext;
    return m;
}

bool CCard::IsMotionOver() {
    if (!mpMotionS)
        return true;
    // This query can change state: the update drops empty controllers and may also step the move
    // behind them or count down the delay.
    if (mpMotionS->meMotionType == EMPTY_MOTION)
        UpdateMotion();
    return !mpMotionS || mpMotionS->IsMotionOver();
}
