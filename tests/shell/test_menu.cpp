// The menu widget's logic: default layout, selection rules, the window that
// follows the selection, the shine, and the bounds of its text tables.
#include <gtest/gtest.h>

#include <string>

#include "CMenu.h"
#include "ShellFixture.h"

// Drives a menu directly through its fields and Update, without taps or painting, and checks the
// state it is left in. Tests write miCurrentSelect the way the keypad binding would, and the next
// Update compares it with the last accepted selection to limit, skip or freeze the move and to
// scroll the window. Activation runs through the shine: TriggerShine starts a countdown, Update
// runs it down, and ResetShine makes the menu idle again. The keypad and the animation flag are
// shared beyond one menu, so tests that change them also put them back.
class Menu : public ShellFixture {
protected:
    CMenu* Make(int count, bool paintBG = false) {
        static const char* texts[25] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",
                                        "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y"};
        // The old pointer is overwritten without a delete, so a test that calls Make again deletes
        // its menu first.
        menu = new (POOL_DYNAMIC) CMenu(CGame::moKeypad, fontManager::fontMenu, nullptr, POOL_DYNAMIC);
        menu->SetPaintMenuBG(paintBG);
        menu->Initialize(count, texts, false);
        return menu;
    }
    void Updates(int n) {
        for (int i = 0; i < n; i++)
            menu->Update();
    }
    void TearDown() override {
        // Goes before the base TearDown, while the game the menu was made on is still there.
        // Deleting null does nothing, so a test may clear the pointer itself.
        delete menu;
        ShellFixture::TearDown();
    }
    CMenu* menu = nullptr;
};

TEST_F(Menu, DefaultColumnIsCentredOnTheMenuCentre) {
    Make(4);
    // Items stand 25 apart, and the column from 112 to 187 has its middle at 149.5.
    const int ys[4] = {112, 137, 162, 187};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(menu->miItemPosX[i], 200);
        EXPECT_EQ(menu->miItemPosY[i], ys[i]);
    }
    EXPECT_EQ(menu->miItemShowNum, 4);
    EXPECT_STREQ(menu->mpMenuItemString[2], "c");
}

TEST_F(Menu, JumpInTheSelectionIsCutToOneStepUnlessReset) {
    Make(5);
    menu->miCurrentSelect = 3;
    menu->Update();
    // From 0 to 3 is more than one step, so only 1 is accepted. ResetSelectTo also moves the
    // remembered selection, which leaves Update no jump to cut.
    EXPECT_EQ(menu->miCurrentSelect, 1);
    menu->ResetSelectTo(3);
    menu->Update();
    EXPECT_EQ(menu->miCurrentSelect, 3);
    // A looping menu takes the jump as it is.
    menu->SetLoop(true);
    menu->miCurrentSelect = 0;
    menu->Update();
    EXPECT_EQ(menu->miCurrentSelect, 0);
}

TEST_F(Menu, InactiveItemIsSkippedInTheDirectionOfTravel) {
    struct Case {
        int count, inactive, from, to, expected;
    };
    // In the first two cases item 2 is passed over, up to 3 or down to 1. In the last two the
    // inactive item is at an end with nothing beyond it, so the selection returns to where it came
    // from.
    const Case cases[] = {
        {5, 2, 1, 2, 3},
        {5, 2, 3, 2, 1},
        {5, 0, 1, 0, 1},
        {5, 4, 3, 4, 3},
    };
    for (const Case& c : cases) {
        Make(c.count);
        menu->SetMenuItemUnActive(c.inactive);
        menu->ResetSelectTo(c.from);
        menu->miCurrentSelect = c.to;
        menu->Update();
        EXPECT_EQ(menu->miCurrentSelect, c.expected) << c.from << "->" << c.to;
        EXPECT_EQ(menu->miLastCurrentSelect, c.expected);
        delete menu;
        // Cleared so that TearDown does not delete the same menu twice after the last case.
        menu = nullptr;
    }
}

TEST_F(Menu, ShineActivatesOnTheNinthUpdateAndFreezesTheSelection) {
    Make(4);
    menu->TriggerShine(4);
    EXPECT_EQ(menu->miShineTime, 9);
    // Written after the trigger, so the running shine must ignore it.
    menu->miCurrentSelect = 1;
    float first = 0, last = 0;
    for (int i = 1; i <= 9; i++) {
        // Checked before each update, the ninth included, so activation can come neither early nor
        // late. The second trigger after update 3 must not restart the count, or nine updates
        // would not be enough.
        EXPECT_FALSE(menu->mbMenuActive) << i;
        menu->Update();
        if (i == 1)
            first = menu->mfAlpha;
        if (i == 9)
            last = menu->mfAlpha;
        if (i == 3)
            menu->TriggerShine(8);  // a second trigger only changes the key
    }
    EXPECT_TRUE(menu->mbMenuActive);
    EXPECT_EQ(menu->miShineTime, 0);
    EXPECT_TRUE(menu->IsKeyTriggered(8));
    EXPECT_NEAR(first, 71, 1);
    EXPECT_NEAR(last, 177, 1);
    EXPECT_EQ(menu->miLastCurrentSelect, 0);  // nothing moved during the shine
    EXPECT_TRUE(CMenu::IsInAnim());

    // Both values are set to something else first, so the checks show that ResetShine itself
    // clears them.
    CGameState::miAnimCtr = 7;
    menu->SetFadeAnim(true);
    menu->ResetShine();
    EXPECT_FALSE(menu->mbMenuActive);
    EXPECT_EQ(menu->miShineTime, CMenu::SHINE_IDLE);
    EXPECT_EQ(CGameState::miAnimCtr, 0);
    EXPECT_FALSE(menu->mbHaveFade);
    // The shared animation flag is lowered by an update after the reset.
    menu->Update();
    EXPECT_FALSE(CMenu::IsInAnim());
}

TEST_F(Menu, WindowFollowsTheSelectionOneStepPerUpdate) {
    Make(6);
    menu->SetItemPos(3, 0, 0, 0, 30, 0, 60);
    // Three items show at a time, so item 5 needs the window to begin at 3. It gets there in
    // single steps, 1, 2, 3, and then stays; with 3 + 3 = 6 items covered, the bottom arrow goes
    // out.
    menu->ResetSelectTo(5);
    std::string begins;
    std::string arrows;
    for (int i = 0; i < 4; i++) {
        menu->Update();
        begins += std::to_string(menu->miItemShowBegin);
        arrows += std::string(menu->showTopArrow() ? "T" : "-") + (menu->showBottomArrow() ? "B" : "-");
    }
    EXPECT_EQ(begins, "1233");
    EXPECT_EQ(arrows, "TBTBT-T-");
}

TEST_F(Menu, WideWindowStepNeverStartsBeforeTheFirstItem) {
    Make(8);
    menu->SetItemPos(3, 0, 0, 0, 30, 0, 60);
    // With a step of 4 the window goes from 0 straight to 4, showing items 4 to 6, and one step
    // back brings it to 0 with item 1 in view.
    menu->SetShowStep(4);
    menu->ResetSelectTo(5);
    menu->Update();
    EXPECT_EQ(menu->miItemShowBegin, 4);
    menu->ResetSelectTo(1);
    menu->Update();
    EXPECT_EQ(menu->miItemShowBegin, 0);
}

TEST_F(Menu, MoreThanTwentyItemsAreClampedToTheTables) {
    Make(25);
    EXPECT_EQ(menu->miMenuItemCount, CMenu::MAX_ITEMS);
    EXPECT_EQ(menu->miItemShowNum, CMenu::MAX_ITEMS);
    // Index 19 is the twentieth text and the last that fits; the five after it are dropped.
    // SetMenuCount has to apply the same limit.
    EXPECT_STREQ(menu->mpMenuItemString[19], "t");
    menu->SetMenuCount(40);
    EXPECT_EQ(menu->miMenuItemCount, CMenu::MAX_ITEMS);
}

TEST_F(Menu, SubItemTextsAreBoundedAndCounted) {
    Make(3);
    menu->SetHaveSub(true, CMenu::OPTION_MODE);
    const std::string longText(60, 'x');
    // Seven texts are offered, but the count stops at MAX_SUB_ITEMS. The text of 60 is cut to 31
    // characters, and item 0 next to it must stay untouched.
    menu->addSubMenu(1, 7, "on", longText.c_str(), "c", "d", "e", "f", "g");
    EXPECT_EQ(menu->miItemSubCount[1], CMenu::MAX_SUB_ITEMS);
    EXPECT_STREQ(menu->mpItemSubString[1][0], "on");
    EXPECT_EQ(std::string(menu->mpItemSubString[1][1]), std::string(31, 'x'));
    EXPECT_STREQ(menu->mpItemSubString[1][4], "e");
    EXPECT_STREQ(menu->mpItemSubString[0][0], "");
}

TEST_F(Menu, SubItemsAreIgnoredOutOfRangeOrWithoutSubItems) {
    Make(3);
    // Sub-items have to be switched on before they are added; until then the call leaves the count
    // at 0.
    menu->addSubMenu(0, 1, "no sub-items switched on");
    EXPECT_EQ(menu->miItemSubCount[0], 0);
    menu->SetHaveSub(true, CMenu::CUSTEM_MODE);
    menu->addSubMenu(3, 1, "past the end");
    menu->addSubMenu(-1, 1, "before the start");
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(menu->miItemSubCount[i], 0);

    // A menu whose owner keeps the texts has no sub-item buffers to fill.
    CMenu bare(CGame::moKeypad, fontManager::fontMenu, nullptr, POOL_DYNAMIC);
    bare.SetHaveSub(true, CMenu::CUSTEM_MODE);
    bare.Initialize(3, nullptr, true);
    bare.addSubMenu(0, 1, "x");
    EXPECT_EQ(bare.miItemSubCount[0], 0);
}

TEST_F(Menu, ReleaseOnReinitialiseKeepsTheNewTexts) {
    Make(3);
    const char* other[2] = {"yes", "no"};
    // Initialize runs on a menu that already holds texts, so it has to let go of the old tables
    // without losing the new ones.
    menu->Initialize(2, other, false);
    EXPECT_EQ(menu->miMenuItemCount, 2);
    EXPECT_STREQ(menu->mpMenuItemString[1], "no");
    menu->Release();
    EXPECT_EQ(menu->mpMenuItemString, nullptr);
    EXPECT_EQ(menu->mpItemSubString, nullptr);
}

TEST_F(Menu, MenuStandsStillWhileTheLoadingScreenIsUpUnlessItBelongsToIt) {
    Make(4);
    game->mbDrawLoading = true;
    menu->TriggerShine(4);
    // Nine updates would normally finish the shine, but the countdown does not move while the
    // loading screen is up.
    Updates(9);
    EXPECT_EQ(menu->miShineTime, 9);
    menu->SetInLoading(true);
    Updates(9);
    EXPECT_TRUE(menu->mbMenuActive);
}

TEST_F(Menu, SelectionChangeIsReportedUntilTheFifteenFrameTick) {
    Make(4);
    menu->miCurrentSelect = 1;
    menu->Update();
    EXPECT_TRUE(menu->mbSelectChange);
    int reported = 1;
    // The first update is already counted. The flag holds for 14 updates and drops on the
    // fifteenth; the bound of 40 only keeps a flag that never drops from hanging the test.
    while (menu->mbSelectChange && reported < 40) {
        menu->Update();
        reported += menu->mbSelectChange ? 1 : 0;
    }
    EXPECT_EQ(reported, 14);
    EXPECT_EQ(menu->miLastSelect, 1);
}

TEST_F(Menu, KeyBindingAttachesOnlyWhileTheShineIsIdle) {
    Make(4);
    CKeypad* keys = CGame::moKeypad;
    menu->Attach(false);
    EXPECT_TRUE(keys->IsAttached(&menu->miCurrentSelect));
    menu->Detach();
    EXPECT_FALSE(keys->IsAttached(&menu->miCurrentSelect));
    menu->TriggerShine(4);
    menu->Attach(false);
    EXPECT_FALSE(keys->IsAttached(&menu->miCurrentSelect));
    menu->AttachWrap();  // at any time
    EXPECT_TRUE(keys->IsAttached(&menu->miCurrentSelect));
    EXPECT_TRUE(keys->mbMenuItemWrap);
    // The binding is known by the address of a field inside the menu, so it is undone before
    // TearDown deletes that menu.
    menu->Detach();
}

TEST_F(Menu, InputEventsBindTheSelectionAndTheSelectKeyCyclesSubItems) {
    Make(3);
    CKeypad* keys = CGame::moKeypad;
    menu->SetHaveSub(true, CMenu::OPTION_MODE);
    menu->addSubMenu(0, 3, "low", "mid", "high");
    menu->SetLoop(true);
    // A key going down binds the selection, with wrapping here because the menu loops; the key
    // coming up releases it.
    menu->OnInput(KSL_IC_SELECT, KSL_IT_DOWN, 0, 0);
    EXPECT_TRUE(keys->IsAttached(&menu->miCurrentSelect));
    EXPECT_TRUE(keys->mbMenuItemWrap);
    menu->OnInput(KSL_IC_SELECT, KSL_IT_UP, 0, 0);
    EXPECT_FALSE(keys->IsAttached(&menu->miCurrentSelect));

    keys->miKeyPressed = 4;
    std::string seen;
    for (int i = 0; i < 4; i++) {
        menu->OnInput(KSL_IC_NOKEY, KSL_IT_NOTYPE, 0, 0);
        seen += std::to_string(menu->miItemSubSelect[0]);
    }
    // Three sub-items give 1, 2, back to 0, then 1: one step for each call while the key is held.
    EXPECT_EQ(seen, "1201");
    // A locked menu, a running shine and an item whose sub-items were taken
    // back to none change nothing.
    menu->SetLock(true);
    menu->OnInput(KSL_IC_NOKEY, KSL_IT_NOTYPE, 0, 0);
    EXPECT_EQ(menu->miItemSubSelect[0], 1);
    menu->SetLock(false);
    menu->TriggerShine(4);
    menu->OnInput(KSL_IC_NOKEY, KSL_IT_NOTYPE, 0, 0);
    EXPECT_EQ(menu->miItemSubSelect[0], 1);
    menu->ResetShine();
    menu->addSubMenu(0, 0, "");
    menu->miItemSubSelect[0] = 1;
    // The text is filled in by hand so that only the count of 0 can be what stops the cycling.
    menu->mpItemSubString[0][0][0] = 'x';
    menu->OnInput(KSL_IC_NOKEY, KSL_IT_NOTYPE, 0, 0);
    EXPECT_EQ(menu->miItemSubSelect[0], 1);
    // The keypad is shared, so the pressed key is cleared for whatever runs next.
    keys->miKeyPressed = 0;
}
