/*
 * Turns key and wheel events into bit masks, hold flags and a menu selection. OnInput edits the
 * current key mask and works out the pressed and released edges against the mask saved by the last
 * Update. The wheel path writes through the pointer given to AttachMenu, so that int must stay
 * alive while it is attached.
 */
#include "CKeypad.h"

#include <cstdio>
#include <cstdlib>

CKeypad* CKeypad::getInstance() {
    static CKeypad instance;
    return &instance;
}

void CKeypad::Update() {
    // The edges must be taken before the saved mask is overwritten. A key that goes down is
    // reported as pressed through the next Update, and the Update after that clears it.
    miKeyPressed = miCurrentKey & ~miPrvKey;
    miKeyReleased = miPrvKey & ~miCurrentKey;
    miPrvKey = miCurrentKey;
}

bool CKeypad::IsKeyHold(int key) const {
    switch (key) {
    case KEY_MENU: return mbIsHoldMenu;
    case KEY_SELECT: return mbIsHoldSelect;
    case KEY_NEXT: return mbIsHoldNext;
    case KEY_PREV: return mbIsHoldPrev;
    case KEY_PAUSE: return mbIsHoldPause;
    default: return false;
    }
}

bool CKeypad::IsAnyKeyHold() const {
    return mbIsHoldMenu || mbIsHoldSelect || mbIsHoldNext || mbIsHoldPrev || mbIsHoldPause;
}

int CKeypad::SetControlType(int type) {
    int previous = miControlType;
    miControlType = type;
    return previous;
}

// Signed distance from src to des on a 256-step wheel, where a positive direction runs towards
// smaller angles. From 10 to 250 it is 10 - 250 + 256 = 16 that way, and -240 the other way.
int CKeypad::GetRollAngle(int src, int des, int direction) {
    if (src == des)
        return 0;
    if (direction > 0)
        return des > src ? src - des + WHEEL_STEPS : src - des;
    if (direction < 0)
        return des > src ? src - des : src - des - WHEEL_STEPS;
    printf("\ndirection wrong.");
    return 0;
}

int CKeypad::GetRollAngle() const {
    if (miInitAngle == NO_ANGLE || miRollDirection == 0)
        return 0;
    return GetRollAngle(miInitAngle, miAngle, miRollDirection);
}

void CKeypad::AttachMenu(int* selection, int countMax, int countMin, bool wrap, bool reverse, int speed) {
    miSpeedUp = speed;
    mbReverseDirection = reverse;
    // A reversed range or a non-positive maximum attaches nothing, which makes UpdateWheel leave
    // every selection alone.
    mpCurSelection = (countMax <= 0 || countMin > countMax) ? nullptr : selection;
    mMenuItemCountMax = countMax;
    mMenuItemCountMin = countMin;
    // The maximum is exclusive: with countMin 2 and countMax 6 there are 4 items, and a selection
    // of 7 becomes 2 + 5 % 4 = 3.
    mMenuItemCount = countMax - countMin;
    mbMenuItemWrap = wrap;
    // An empty range has nothing to normalise into (and must not divide by 0).
    if (mpCurSelection && mMenuItemCount > 0)
        *mpCurSelection = countMin + (*mpCurSelection - countMin) % mMenuItemCount;
}

// Returns the old pointer so that the caller can attach it again later.
int* CKeypad::DetachMenu() {
    printf("\n--call detach in key");
    int* old = mpCurSelection;
    mpCurSelection = nullptr;
    mbReverseDirection = false;
    return old;
}

int CKeypad::OnInput(eKSLInputCode code, eKSLInputType type, int p0, int p1) {
    if (type == KSL_IT_DOWN) {
        if (code == KSL_IC_MENU)
            mbIsHoldMenu = true;
        else if (code == KSL_IC_SELECT)
            mbIsHoldSelect = true;
    } else if (type == KSL_IT_UP) {
        // An up event from any key drops all five hold flags.
        mbIsHoldMenu = mbIsHoldPause = mbIsHoldPrev = mbIsHoldNext = mbIsHoldSelect = false;
    }
    miOldRollAngle = miWheelAngle;
    unsigned bit = 0;
    if (code == KSL_IC_MENU) {
        bit = KEY_MENU;
    } else if (code == KSL_IC_SELECT) {
        bit = KEY_SELECT;
    } else if (code == KSL_IC_WHEEL) {
        if (_locked)
            return 1;
        UpdateWheel(code, type, p0, p1);
    }
    // Key-up events pass the lock, so a key held when the lock was set can still leave the mask. A
    // return of 1 means the event was refused.
    if (_locked && type != KSL_IT_UP)
        return 1;
    // A key is down between its down and up events, like its hold flag.
    if (type == KSL_IT_DOWN)
        miCurrentKey |= bit;
    else
        miCurrentKey &= ~bit;
    miKeyPressed = miCurrentKey & ~miPrvKey;
    miKeyReleased = miPrvKey & ~miCurrentKey;
    return 0;
}

void CKeypad::UpdateWheel(eKSLInputCode code, eKSLInputType type, int p0, int p1) {
    if (type == KSL_IT_UP) {
        miInitAngle = NO_ANGLE;
        miRollDirection = 0;
        miCurrentKey &= ~(unsigned)KEY_WHEEL_ROLL;
        miWheelAngle = miDeltaAngle = miWheelCounter = 0;
    }
    // The item is a tenth of p0, and values of p0 from -19 to 19 are ignored. With items 0 to 4,
    // 35 selects 3 and 73 is cut from 7 to 4.
    int v = p0 / 10;
    if (abs(v) < 2 || !mpCurSelection)
        return;
    if (v > mMenuItemCountMax - 1)
        v = mMenuItemCountMax - 1;
    if (v < mMenuItemCountMin)
        v = mMenuItemCountMin;
    *mpCurSelection = v;
}
