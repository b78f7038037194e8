// Key-state table of a key-and-wheel input model: key bits with pressed,
// released and hold state, a wheel angle, and a menu selection the keys and
// the wheel can drive. No platform event feeds it here, so every key query
// answers no and every wheel getter 0; menus work by touch.
#pragma once

enum eKSLInputCode { KSL_IC_NOKEY = 0, KSL_IC_MENU = 1, KSL_IC_SELECT = 2, KSL_IC_WHEEL = 3 };
enum eKSLInputType { KSL_IT_NOTYPE = 0, KSL_IT_UP = 1, KSL_IT_DOWN = 2 };

class CKeypad {
public:
    // Key bits.
    enum {
        KEY_MENU = 2,
        KEY_SELECT = 4,
        KEY_NEXT = 8,
        KEY_PREV = 16,
        KEY_PAUSE = 32,
        KEY_ANY = 0x3FE,         // bits 1 to 9
        KEY_WHEEL_ROLL = 0xC00,  // cleared by a wheel release
        NO_ANGLE = 0xFFFF,
        WHEEL_STEPS = 256        // wheel steps per turn
    };

    static CKeypad* getInstance();

    // Edge latch, once per frame.
    void Update();
    bool IsKeyPressed(int bits) const { return (miKeyPressed & bits) != 0; }
    bool IsAnyKeyPressed() const { return (miKeyPressed & KEY_ANY) != 0; }
    bool IsKeyHold(int key) const;
    bool IsAnyKeyHold() const;

    void SetLock(bool locked) { _locked = locked; }
    int GetControlType() const { return miControlType; }
    int SetControlType(int type);

    int GetWheelAngle() const { return miWheelAngle; }
    int GetAngle() const { return miAngle; }
    int GetWheelPerItem() const { return WHEEL_ANGLE_PER_ITEM; }
    int GetWheelCounter() const { return miWheelCounter; }
    void CleanWheelCounter() { miWheelCounter = 0; }
    int GetRollAngle() const;
    static int GetRollAngle(int src, int des, int direction);

    void AttachMenu(int* selection, int countMax, int countMin, bool wrap, bool reverse, int speed);
    bool IsAttached(int* selection) const { return mpCurSelection == selection; }
    int* DetachMenu();

    int OnInput(eKSLInputCode code, eKSLInputType type, int p0, int p1);
    void UpdateWheel(eKSLInputCode code, eKSLInputType type, int p0, int p1);

    int miOldRollAngle = 0;
    bool mbReverseDirection = false;
    int miInitAngle = NO_ANGLE;
    unsigned miCurrentKey = 0;
    bool mbIsHoldMenu = false, mbIsHoldPause = false, mbIsHoldPrev = false, mbIsHoldNext = false,
         mbIsHoldSelect = false;
    unsigned miKeyPressed = 0;
    unsigned miKeyReleased = 0;
    unsigned miPrvKey = 0;
    int miControlType = 4;
    int miWheelAngle = 0;
    int miDeltaAngle = 0;
    int miAngle = 0;
    int miLastDeltaAngle = 0;
    int miRollDirection = 0;
    int miWheelCounter = 0;
    bool mbMenuItemWrap = false;
    int WHEEL_ANGLE_PER_ITEM = 21;
    int* mpCurSelection = nullptr;
    int mMenuItemCountMax = 0, mMenuItemCountMin = 0, mMenuItemCount = 0;
    int miSelectLeftBorder = 0;
    bool mbSelectBorderActive = false, mbRolLeft = false, mbRolRight = false;
    bool _locked = false;
    bool _bChanged = false, mbDisableCursorMove = false;
    int miSpeedUp = 1;

private:
    CKeypad() {}
    CKeypad(const CKeypad&) = delete;
    CKeypad& operator=(const CKeypad&) = delete;
};
