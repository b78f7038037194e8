// The profile manager: sorting, choosing and erasing profiles by taps, with
// the save files read back, and what erasing leaves in the records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CGameProfile.h"
#include "CMenu.h"
#include "MenuFixture.h"

using S = CGameState;

namespace {
// The live profile data, shared through the singleton; what the files hold comes from Saved.
sProfile& Store() { return CGameProfile::getInstance()->msProfile; }

std::vector<std::string> Names(const sProfile& p) {
    std::vector<std::string> names;
    // Only the first miUserCount slots are profiles; whatever lies in the slots after them is not
    // read.
    for (int i = 0; i < p.miUserCount; i++)
        names.push_back(p.msUserData[i].Name);
    return names;
}

// Each match record carries its owner's mark so that moves can be followed.
void MarkMatches() {
    for (int i = 0; i < Store().miUserCount; i++)
        Store().msMatchSave[i].miLoseCount = 100 + Store().msUserData[i].IconID;
}
}  // namespace

// Lets tests compare the live profiles with the files written from them.
class Profiles : public MenuFixture {
protected:
    // The profiles as the save files now hold them.
    sProfile Saved() {
        std::string setting = saves.Read(SAVE_SETTING_FILE), match = saves.Read(SAVE_MATCH_FILE);
        // EXPECT, since ASSERT cannot be used in a function that returns a value.
        EXPECT_EQ(setting.size(), (size_t)SAVE_SETTING_FILE_SIZE);
        EXPECT_EQ(match.size(), (size_t)SAVE_MATCH_FILE_SIZE);
        // A separate object takes the file images, so reading them back leaves the live profiles
        // untouched.
        CGameProfile read;
        read.ReadSettingImage(setting.data(), setting.size());
        read.ReadMatchImage(match.data(), match.size());
        return read.msProfile;
    }
};

TEST_F(Profiles, SortedByNameInByteOrderWithTheCurrentProfileAndMatchRecordsFollowing) {
    AddUser("bob", 1);
    AddUser("Alice", 2);
    AddUser("10", 3);
    MarkMatches();
    Store().miCurUser = 0;  // bob
    // Built only to call sortProfile; the menu is never entered.
    CGameStateMainMenu menu(game, S::GameStateMainMenu);
    menu.sortProfile();
    // Bytes decide: '1' is 0x31, 'A' 0x41 and 'b' 0x62, so digits come before capitals and
    // capitals before small letters.
    EXPECT_EQ(Names(Store()), (std::vector<std::string>{"10", "Alice", "bob"}));
    // The current profile is kept as an index, so it has to move with bob from 0 to 2.
    EXPECT_EQ(Store().miCurUser, 2);
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(Store().msMatchSave[i].miLoseCount, 100 + Store().msUserData[i].IconID) << i;
}

TEST_F(Profiles, SelectingByTapsSavesTheChoiceAndErasingMovesTheRecordsDown) {
    // The names are added in byte order already, so sorting would not shift the indexes used
    // below.
    AddUser("10", 1);
    AddUser("Alice", 2);
    AddUser("bob", 3);
    MarkMatches();
    Store().miCurUser = 2;
    CGameStateMainMenu* m = OpenProfileManager();

    Tap(155);  // Select
    Settle();
    ASSERT_EQ(m->mpMenu, m->mpMenuProfile);
    // The button of profile i is 160 + i.
    Tap(160 + 1);  // Alice
    Settle();
    EXPECT_EQ(m->mpMenu, m->mpMenuProfileMaster);
    EXPECT_EQ(Store().miCurUser, 1);
    // Read right after the choice, before anything else could have caused the save.
    sProfile saved = Saved();
    EXPECT_EQ(saved.miCurUser, 1);
    EXPECT_EQ(Names(saved), (std::vector<std::string>{"10", "Alice", "bob"}));

    Tap(156);  // Erase
    Settle();
    Tap(160 + 0);  // "10", before the current one
    // Erasing by tap asks first; the tests that call eraseProfile directly go past this question.
    ASSERT_EQ(m->meMenuCtrlState, S::eMainMenu_ConfirmDia);
    Tap(229);  // yes
    Settle();
    EXPECT_EQ(m->meMenuCtrlState, S::eMainMenu_MM);
    EXPECT_EQ(m->mpMenu, m->mpMenuProfileMaster);
    saved = Saved();
    EXPECT_EQ(Names(saved), (std::vector<std::string>{"Alice", "bob"}));
    EXPECT_EQ(saved.miUserCount, 2);
    // Slot 0 is gone, so the current index drops from 1 to 0 to stay on the same profile.
    EXPECT_EQ(saved.miCurUser, 0);  // still Alice
    // Alice's mark is 100 + 2 and bob's 100 + 3; both records moved down one slot with their
    // owners.
    EXPECT_EQ(saved.msMatchSave[0].miLoseCount, 102);
    EXPECT_EQ(saved.msMatchSave[1].miLoseCount, 103);
}

TEST_F(Profiles, ErasingAnotherProfileKeepsTheCurrentOnesSettingsButItsOrientation) {
    AddUser("Ann");
    AddUser("Ben");
    Store().miCurUser = 1;
    int* o = Store().msUserData[1].GameOptionIn;
    const int before[7] = {40, 60, 1, 0, 3, 7, 1};
    for (int i = 0; i < 7; i++)
        o[i] = before[i];
    Store().msUserData[1].miGrids[0] = 5;
    CGameStateMainMenu* m = OpenProfileManager();
    m->eraseProfile(0, false);
    // Ben has moved from slot 1 to slot 0, so the pointer o no longer refers to his options.
    sUserProfile& ben = Store().msUserData[0];
    EXPECT_STREQ(ben.Name, "Ben");
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(ben.GameOptionIn[i], before[i]) << i;
    // It was 1 before the erase, so the 0 shows that this entry alone is reset.
    EXPECT_EQ(ben.GameOptionIn[6], 0);
    EXPECT_EQ(ben.miGrids[0], 5);
}

TEST_F(Profiles, ErasingTheCurrentOfThreeAsksForTheNextAndItsOkActsOnce) {
    AddUser("Ann");
    AddUser("Ben");
    AddUser("Cy");
    Store().miCurUser = 2;
    // Only the profile to be erased gets these values, so finding them in slot 0 later proves that
    // they were copied.
    Store().msUserData[2].GameOptionIn[0] = 33;
    Store().msUserData[2].GameOptionIn[2] = 1;
    CGameStateMainMenu* m = OpenProfileManager();
    m->eraseProfile(2, false);
    EXPECT_EQ(m->meMenuCtrlState, S::eMainMenu_SelectProfile);
    EXPECT_EQ(Store().miCurUser, 0);
    EXPECT_EQ(Store().msUserData[0].GameOptionIn[0], 33);  // the sound settings carry over
    EXPECT_EQ(Store().msUserData[0].GameOptionIn[2], 1);
    // The fallback to profile 0 is already in the file before the player picks the next one.
    EXPECT_EQ(Saved().miCurUser, 0);
    Frame();
    Tap(2);
    EXPECT_EQ(m->meMenuCtrlState, S::eMainMenu_MM);
    EXPECT_EQ(m->mpMenu, m->mpMenuProfile);
    EXPECT_EQ(m->miProfileAction, CGameStateMainMenu::EProAction_Select);
    // The state is put back by hand; a second OK must then do nothing, so the state stays.
    m->meMenuCtrlState = S::eMainMenu_SelectProfile;
    Tap(2);
    EXPECT_EQ(m->meMenuCtrlState, S::eMainMenu_SelectProfile);
}

TEST_F(Profiles, ErasingTheLastProfileLeadsToNameEntryWithItsSoundSettings) {
    AddUser("Solo");
    // Stays usable after the erase: the count drops to 0, but slot 0's options are still there to
    // be read.
    int* o = Store().msUserData[0].GameOptionIn;
    o[0] = 20, o[1] = 30, o[2] = 1, o[3] = 0, o[4] = 2;
    CGameStateMainMenu* m = OpenProfileManager();
    m->eraseProfile(0, false);
    EXPECT_EQ(Store().miUserCount, 0);
    EXPECT_EQ(m->meMenuCtrlState, S::eMainMenu_NameInput);
    EXPECT_EQ(CGameProfile::getInstance()->meProfileMode, CGameProfile::eProModeAdd);
    EXPECT_EQ(o[0], 20);
    EXPECT_EQ(o[1], 30);
    EXPECT_EQ(o[2], 1);
    EXPECT_EQ(o[3], 0);
    EXPECT_EQ(o[4], -1);  // the language follows the system again
}

TEST_F(Profiles, LimitsOfSelectAndAdd) {
    AddUser("Ann");
    CGameStateMainMenu* m = OpenProfileManager();
    // With a single profile there is nothing to choose between, so the menu does not move on.
    Tap(155);  // Select with one profile
    Settle();
    EXPECT_EQ(m->mpMenu, m->mpMenuProfileMaster);
    for (const char* n : {"Ben", "Cy", "Di", "Ed"})
        AddUser(n);
    // Ann and the four just added make five, the limit, so name entry must not open.
    Tap(157);  // Add with five
    Settle();
    EXPECT_EQ(m->meMenuCtrlState, S::eMainMenu_MM);
    EXPECT_EQ(m->mpMenu, m->mpMenuProfileMaster);
}
