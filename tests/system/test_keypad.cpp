// The key-state table: its idle answers, the edge latch, attaching a menu
// selection, roll angles and the (unfed) input entry.
#include "CKeypad.h"

#include <gtest/gtest.h>

namespace {

// CKeypad is a singleton, so whatever one test writes is still there for the next. The fixture
// therefore resets the table both before and after each test; the second reset also protects tests
// that don't use this fixture.
class KeypadTest : public ::testing::Test {
protected:
    void SetUp() override {
        k = CKeypad::getInstance();
        Reset();
    }
    void TearDown() override { Reset(); }
    // Writes the fields directly instead of going through the event path, so it works from any
    // state, even a locked table. The control type is not covered: a test that changes it has to
    // put it back itself.
    void Reset() {
        k->mpCurSelection = nullptr;
        k->miCurrentKey = k->miPrvKey = k->miKeyPressed = k->miKeyReleased = 0;
        k->mbIsHoldMenu = k->mbIsHoldPause = k->mbIsHoldPrev = k->mbIsHoldNext = k->mbIsHoldSelect = false;
        // NO_ANGLE is 0xFFFF, not 0, because 0 can be a real wheel position.
        k->miInitAngle = CKeypad::NO_ANGLE;
        k->miRollDirection = k->miAngle = k->miWheelAngle = k->miWheelCounter = k->miDeltaAngle = 0;
        k->mbReverseDirection = k->mbMenuItemWrap = false;
        k->miSpeedUp = 1;
        k->SetLock(false);
    }
    CKeypad* k = nullptr;
};

// Uses plain TEST, so no Reset runs first and the values come from the singleton as it stands. The
// control type of 4 therefore also depends on other tests restoring it.
TEST(KeypadInit, StartsWithNoKeysAndTheDefaultControlType) {
    CKeypad* k = CKeypad::getInstance();
    EXPECT_EQ(k, CKeypad::getInstance());
    EXPECT_EQ(k->GetControlType(), 4);
    EXPECT_EQ(k->GetWheelPerItem(), 21);
    EXPECT_EQ(k->miInitAngle, 0xFFFF);
    EXPECT_EQ(k->miSpeedUp, 1);
    EXPECT_EQ(k->mpCurSelection, nullptr);
    k->Update();
    EXPECT_FALSE(k->IsAnyKeyPressed());
    EXPECT_FALSE(k->IsAnyKeyHold());
    EXPECT_EQ(k->GetWheelAngle(), 0);
    EXPECT_EQ(k->GetAngle(), 0);
    EXPECT_EQ(k->GetWheelCounter(), 0);
    EXPECT_EQ(k->GetRollAngle(), 0);
}

TEST_F(KeypadTest, TheLatchReportsEdgesOnceAndTracksThePreviousFrame) {
    // Each step builds on the miPrvKey left by the one before. Pressed is current without
    // previous, released is previous without current: going from 0x6 to 0x4 releases 0x2, and
    // going from 0x4 to 0x24 presses only 0x20.
    struct Step {
        unsigned current, pressed, released;
    } steps[] = {{0x6, 0x6, 0}, {0x6, 0, 0}, {0x4, 0, 0x2}, {0x24, 0x20, 0}, {0, 0, 0x24}};
    for (const Step& s : steps) {
        k->miCurrentKey = s.current;
        k->Update();
        EXPECT_EQ(k->miKeyPressed, s.pressed) << s.current;
        EXPECT_EQ(k->miKeyReleased, s.released) << s.current;
        EXPECT_EQ(k->miPrvKey, s.current);
    }
}

TEST_F(KeypadTest, AnyKeyLooksAtBitsOneToNineOnly) {
    // The any-key query sees only the bits in 0x3FE. Bits 0, 10 and 11 don't count, alone or
    // combined (0x401), yet IsKeyPressed still reports them when asked by mask.
    struct Case {
        unsigned bits;
        bool any;
    } cases[] = {{0x1, false}, {0x400, false}, {0x800, false}, {0x2, true}, {0x200, true}, {0x401, false}};
    for (const Case& c : cases) {
        // With the previous frame cleared, the bits count as a new press even if the last case
        // shared some of them.
        k->miPrvKey = 0;
        k->miCurrentKey = c.bits;
        k->Update();
        EXPECT_EQ(k->IsAnyKeyPressed(), c.any) << std::hex << c.bits;
        EXPECT_EQ(k->IsKeyPressed(c.bits), true) << std::hex << c.bits;
    }
    k->miPrvKey = 0;
    k->miCurrentKey = 0x4;
    k->Update();
    EXPECT_FALSE(k->IsKeyPressed(0x2 | 0x8));
}

TEST_F(KeypadTest, HoldQueriesKnowTheFiveKeysOnly) {
    // Both arrays run in the same order, so flags[i] is the flag behind keys[i]; reorder them
    // together.
    bool* flags[] = {&k->mbIsHoldMenu, &k->mbIsHoldSelect, &k->mbIsHoldNext, &k->mbIsHoldPrev, &k->mbIsHoldPause};
    const int keys[] = {2, 4, 8, 16, 32};
    for (int i = 0; i < 5; i++) {
        *flags[i] = true;
        for (int j = 0; j < 5; j++)
            EXPECT_EQ(k->IsKeyHold(keys[j]), i == j) << keys[i] << " held, asking " << keys[j];
        EXPECT_TRUE(k->IsAnyKeyHold());
        EXPECT_FALSE(k->IsKeyHold(64));
        // The query compares against single keys and is no mask test: 2 | 4 gets false even while
        // key 2 or key 4 is held.
        EXPECT_FALSE(k->IsKeyHold(2 | 4));
        *flags[i] = false;
    }
    EXPECT_FALSE(k->IsAnyKeyHold());
}

TEST_F(KeypadTest, AttachingNormalisesTheSelectionIntoItsRange) {
    // The range is half open, [min, max). A value past the end wraps by its distance from min: 17
    // in [10, 15) is 7 past min, 7 % 5 = 2, so it becomes 12. Attaching is refused when max is
    // zero or negative or lies below min, and the value then stays as it was.
    struct Case {
        int value, max, min;
        bool attached;
        int result;
    } cases[] = {
        {7, 5, 0, true, 2},   {-1, 5, 0, true, -1},   {4, 5, 0, true, 4},   {12, 15, 10, true, 12},
        {17, 15, 10, true, 12}, {3, 15, 10, true, 8}, {7, 0, 0, false, 7}, {7, -2, -5, false, 7},
        {7, 5, 6, false, 7},
        {7, 3, 3, true, 7},  // an empty range is attached but left alone
    };
    for (const Case& c : cases) {
        int selection = c.value;
        k->AttachMenu(&selection, c.max, c.min, true, true, 3);
        EXPECT_EQ(k->IsAttached(&selection), c.attached) << c.value << " in [" << c.min << "," << c.max << ")";
        EXPECT_EQ(selection, c.result) << c.value << " in [" << c.min << "," << c.max << ")";
        // These settings are stored even when the selection is refused, so a max of 5 with a min
        // of 6 leaves a count of -1.
        EXPECT_EQ(k->mMenuItemCount, c.max - c.min);
        EXPECT_TRUE(k->mbMenuItemWrap);
        EXPECT_TRUE(k->mbReverseDirection);
        EXPECT_EQ(k->miSpeedUp, 3);
        // The table holds a pointer to the loop's local variable, so it must be detached before
        // that variable goes out of scope.
        k->DetachMenu();
    }
}

TEST_F(KeypadTest, DetachReturnsTheSelectionAndClearsTheDirection) {
    int selection = 1;
    k->AttachMenu(&selection, 4, 0, false, true, 1);
    EXPECT_EQ(k->DetachMenu(), &selection);
    EXPECT_FALSE(k->IsAttached(&selection));
    EXPECT_FALSE(k->mbReverseDirection);
    // The first detach already dropped the pointer, so a second one has nothing to return.
    EXPECT_EQ(k->DetachMenu(), nullptr);
}

TEST_F(KeypadTest, RollAnglesRunTheShortWayRoundTheWheel) {
    // The wheel has 256 positions, and the sign of the direction, not the distance, picks the way
    // round. A positive one gives src - des modulo 256: 10 to 250 is -240 + 256 = 16. A negative
    // one gives des - src modulo 256, negated: 250 to 10 is -16. The size of the direction is
    // ignored, and a direction of 0 gives 0.
    struct Case {
        int src, des, direction, angle;
    } cases[] = {
        {10, 250, 1, 16}, {250, 10, -1, -16}, {250, 10, 1, 240}, {10, 250, -1, -240},
        {5, 5, 1, 0},     {5, 5, -1, 0},      {5, 5, 0, 0},      {5, 9, 0, 0},
        {100, 60, 7, 40}, {60, 100, -3, -40},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CKeypad::GetRollAngle(c.src, c.des, c.direction), c.angle)
            << c.src << "->" << c.des << " dir " << c.direction;
}

TEST_F(KeypadTest, TheCurrentRollNeedsAStartAngleAndADirection) {
    // The roll runs from miInitAngle to miAngle, so 10 to 250 in direction 1 gives 16 as in the
    // table above.
    k->miAngle = 250;
    k->miInitAngle = 10;
    k->miRollDirection = 0;
    EXPECT_EQ(k->GetRollAngle(), 0);
    k->miRollDirection = 1;
    EXPECT_EQ(k->GetRollAngle(), 16);
    k->miInitAngle = CKeypad::NO_ANGLE;
    EXPECT_EQ(k->GetRollAngle(), 0);
}

TEST_F(KeypadTest, ControlTypeAndWheelCounterAccessors) {
    // SetControlType returns the type it replaces. The second call thus proves that 9 was stored
    // and also restores the shared table, which Reset would not do.
    int first = k->SetControlType(9);
    EXPECT_EQ(k->SetControlType(first), 9);
    EXPECT_EQ(k->GetControlType(), first);
    k->miWheelCounter = 5;
    k->CleanWheelCounter();
    EXPECT_EQ(k->GetWheelCounter(), 0);
}

TEST_F(KeypadTest, AKeyFedThroughOnInputIsDownBetweenItsDownAndUpEvents) {
    EXPECT_EQ(k->OnInput(KSL_IC_MENU, KSL_IT_DOWN, 0, 0), 0);
    // The hold flag follows the event at once, while the pressed and released edges appear only at
    // the next Update.
    EXPECT_TRUE(k->IsKeyHold(CKeypad::KEY_MENU));
    k->Update();
    EXPECT_TRUE(k->IsKeyPressed(CKeypad::KEY_MENU));
    k->Update();
    // The key is still down here, but its edge lasts for one Update only.
    EXPECT_FALSE(k->IsKeyPressed(CKeypad::KEY_MENU));
    EXPECT_EQ(k->OnInput(KSL_IC_MENU, KSL_IT_UP, 0, 0), 0);
    EXPECT_FALSE(k->IsAnyKeyHold());
    k->Update();
    EXPECT_TRUE(k->miKeyReleased & CKeypad::KEY_MENU);
    EXPECT_FALSE(k->IsAnyKeyPressed());
}

TEST_F(KeypadTest, ALockedTableRefusesEverythingButReleases) {
    k->SetLock(true);
    // A return of 1 means the event was refused, 0 that it was taken. A key release still gets
    // through, so a key held when the lock came can't stay down; a wheel event is refused even
    // with the UP type.
    EXPECT_EQ(k->OnInput(KSL_IC_SELECT, KSL_IT_DOWN, 0, 0), 1);
    k->Update();
    EXPECT_FALSE(k->IsAnyKeyPressed());
    EXPECT_EQ(k->OnInput(KSL_IC_WHEEL, KSL_IT_UP, 50, 0), 1);
    EXPECT_EQ(k->OnInput(KSL_IC_SELECT, KSL_IT_UP, 0, 0), 0);
    EXPECT_FALSE(k->IsAnyKeyHold());
}

TEST_F(KeypadTest, TheEmptyEventsTheGameSendsChangeNothing) {
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(k->OnInput(KSL_IC_NOKEY, KSL_IT_NOTYPE, 0, 0), 0);
        k->Update();
    }
    EXPECT_FALSE(k->IsAnyKeyPressed());
    EXPECT_FALSE(k->IsAnyKeyHold());
    EXPECT_EQ(k->miCurrentKey, 0u);
}

TEST_F(KeypadTest, TheWheelMovesAnAttachedSelectionWithinItsRange) {
    int selection = 0;
    k->AttachMenu(&selection, 5, 0, false, false, 1);
    // The cases run in order on one selection. Moves of 15 either way leave it at 3, and 20 takes
    // it from 4 to 2, so p0 is not simply added. With wrapping off, 90 stops at the last item, 4,
    // and -50 at 0.
    struct Case {
        int p0, selection;
    } cases[] = {{35, 3}, {15, 3}, {-15, 3}, {90, 4}, {20, 2}, {-50, 0}};
    for (const Case& c : cases) {
        k->UpdateWheel(KSL_IC_WHEEL, KSL_IT_DOWN, c.p0, 0);
        EXPECT_EQ(selection, c.selection) << c.p0;
    }
    k->DetachMenu();
    k->UpdateWheel(KSL_IC_WHEEL, KSL_IT_DOWN, 40, 0);
    EXPECT_EQ(selection, 0) << "no selection attached";
}

TEST_F(KeypadTest, AWheelReleaseEndsTheRoll) {
    k->miInitAngle = 30;
    k->miRollDirection = 1;
    // Bits 0xC00 belong to the wheel and must go with its release; 0x4 stands for another key that
    // has to survive.
    k->miCurrentKey = 0xC04;
    k->miWheelAngle = k->miDeltaAngle = k->miWheelCounter = 7;
    EXPECT_EQ(k->OnInput(KSL_IC_WHEEL, KSL_IT_UP, 0, 0), 0);
    EXPECT_EQ(k->miInitAngle, 0xFFFF);
    EXPECT_EQ(k->miRollDirection, 0);
    EXPECT_EQ(k->miCurrentKey, 0x4u);
    EXPECT_EQ(k->miWheelAngle, 0);
    EXPECT_EQ(k->miDeltaAngle, 0);
    EXPECT_EQ(k->miWheelCounter, 0);
    // The old value is saved before the fields are cleared. It is not recomputed: rolling from 30
    // to angle 0 would give 30, not 7.
    EXPECT_EQ(k->miOldRollAngle, 7);
}

}  // namespace
