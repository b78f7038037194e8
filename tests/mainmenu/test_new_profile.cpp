// Making and changing a profile by taps: name entry, colour and icon, the
// first start into the title, and the quick-play start from the title.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "CGameProfile.h"
#include "CMenu.h"
#include "Client.h"
#include "MenuFixture.h"
#include "Server.h"

using S = CGameState;

namespace {
sProfile& Store() { return CGameProfile::getInstance()->msProfile; }
const int kOk = 49, kSpace = 48, kBackspace = 47, kBack = 1;
// Letter keys: A is 10, so letter c is 10 + (c - 'A').
int Key(char c) { return c >= '0' && c <= '9' ? 36 + c - '0' : 10 + (toupper(c) - 'A'); }
}  // namespace

class NewProfile : public MenuFixture {
protected:
    void Type(const char* text) {
        for (const char* c = text; *c; c++)
            Tap(*c == ' ' ? kSpace : Key(*c));
    }
    // The profile manager's Add with the given profiles.
    CGameStateMainMenu* OpenAdd() {
        CGameStateMainMenu* m = OpenProfileManager();
        Tap(157);
        Settle();
        EXPECT_EQ(m->meMenuCtrlState, CGameState::eMainMenu_NameInput);
        EXPECT_EQ(m->miEnterPos, 0);
        return m;
    }
    std::string Field() const { return std::string(Menu()->EnterName, Menu()->miEnterPos); }
    // Ann's icon step, editing, the strip beginning at icon begin in the
    // first colour's column.
    CGameStateMainMenu* OpenIconStrip(int begin) {
        AddUser("Ann");
        CGameStateMainMenu* m = Enter();
        Frame();
        CGameProfile::getInstance()->SetMode(CGameProfile::eProModeEdit);
        m->meMenuCtrlState = S::eMainMenu_NameIcon;
        m->miColorRect = 0;
        m->miIconBeginID = begin;
        Frame();
        return m;
    }
    // Updates until the shell is asked for another state, at most n frames.
    bool UntilStateChange(int n = 20) {
        for (int i = 0; i < n; i++) {
            game->Update(0);
            if (game->mbNeedChangeState)
                return true;
            game->Paint();
        }
        return false;
    }
};

TEST_F(NewProfile, FirstStartKeepsOwnerThenColourAndIconLeadToTheTitle) {
    CGameStateMainMenu* m = Enter(S::eMainMenu_NameInput);
    Frame();
    Tap(kOk);
    Settle();
    ASSERT_EQ(m->meMenuCtrlState, S::eMainMenu_NameColor);
    EXPECT_EQ(Store().miUserCount, 0);  // the record comes with the colour
    Tap(63 + 2);
    Settle();
    ASSERT_EQ(m->meMenuCtrlState, S::eMainMenu_NameIcon);
    EXPECT_EQ(Store().miUserCount, 1);
    EXPECT_EQ(m->miColorRect, 2);
    EXPECT_EQ(m->mpMenuIcon->miCurrentSelect, 0);  // icon 0 in the colour's column
    Tap(kOk);
    Settle();
    EXPECT_EQ(m->meMenuCtrlState, S::eMainMenu_MM);
    EXPECT_EQ(m->mpMenu, m->mpMenuMain);
    const sUserProfile& u = Store().msUserData[0];
    EXPECT_STREQ(u.Name, "OWNER");
    EXPECT_EQ(u.IconColor, 2);
    EXPECT_EQ(u.IconID, 0);
    EXPECT_TRUE(u.mbUnLockDiffculty0 && u.mbUnLockDiffculty1 && !u.mbUnLockDiffculty2);
    // The finished profile is on disk at once.
    CGameProfile read;
    std::string setting = saves.Read(SAVE_SETTING_FILE);
    read.ReadSettingImage(setting.data(), setting.size());
    EXPECT_EQ(read.msProfile.miUserCount, 1);
    EXPECT_STREQ(read.msProfile.msUserData[0].Name, "OWNER");
}

TEST_F(NewProfile, FirstKeyReplacesThePresetNameAndASpaceFirstOnlyClearsIt) {
    CGameStateMainMenu* m = Enter(S::eMainMenu_NameInput);
    Frame();
    Type("ab1");
    EXPECT_EQ(Field(), "AB1");
    Tap(46);  // caps off
    Type("c");
    EXPECT_EQ(Field(), "AB1c");
    Tap(kBackspace);
    EXPECT_EQ(Field(), "AB1");

    m->PresetName("OWNER");
    m->mbFirstInputName = false;
    Tap(kSpace);
    EXPECT_EQ(m->miEnterPos, 0);
    Type("ELEVENCHARSX");
    EXPECT_EQ(Field(), "elevenchar");  // ten at most (caps still off)
}

TEST_F(NewProfile, TakenNamesAndEmptyNamesAreRefusedUntilTheWarningIsDismissed) {
    AddUser("AL B");
    CGameStateMainMenu* m = OpenAdd();
    Type("al  b");
    Tap(kOk);
    EXPECT_TRUE(m->mbHaveSameID);
    Type("x");
    Tap(kBackspace);
    EXPECT_EQ(Field(), "AL  B");  // no key acts while the warning shows
    Tap(kOk);
    EXPECT_FALSE(m->mbHaveSameID);
    Tap(46);
    Tap(Key('x'));  // "AL  Bx" differs
    Tap(kOk);
    EXPECT_FALSE(m->mbHaveSameID);
    Settle();
    EXPECT_EQ(m->meMenuCtrlState, S::eMainMenu_NameColor);

    m->meMenuCtrlState = S::eMainMenu_NameInput;
    m->miEnterPos = 0;
    Tap(kOk);
    EXPECT_TRUE(m->mbIllegalName);
}

TEST_F(NewProfile, BackFromTheIconStepWhileAddingDropsTheNewRecord) {
    AddUser("Ann");
    Store().msUserData[0].GameOptionIn[5] = 9;
    Store().msUserData[0].GameOptionIn[0] = 44;
    CGameStateMainMenu* m = OpenAdd();
    Type("Bo");
    Tap(kOk);
    Settle();
    Tap(63);
    Settle();
    ASSERT_EQ(m->meMenuCtrlState, S::eMainMenu_NameIcon);
    EXPECT_EQ(Store().miUserCount, 2);
    EXPECT_EQ(Store().miCurUser, 1);
    EXPECT_EQ(Store().msUserData[1].GameOptionIn[0], 44);  // options copied
    EXPECT_EQ(Store().msUserData[1].GameOptionIn[5], 0);   // but not the flag
    Tap(kBack);
    Settle();
    EXPECT_EQ(m->meMenuCtrlState, S::eMainMenu_NameColor);
    EXPECT_EQ(Store().miUserCount, 1);
    Tap(64);
    Settle();
    EXPECT_EQ(Store().miUserCount, 2);
    Tap(kOk);
    Settle();
    EXPECT_EQ(m->meMenuCtrlState, S::eMainMenu_MM);
    EXPECT_EQ(m->mpMenu, m->mpMenuProfileMaster);  // not the first profile: back to the manager
    EXPECT_STREQ(Store().msUserData[1].Name, "BO");
    EXPECT_EQ(Store().msUserData[1].IconColor, 1);
}

TEST_F(NewProfile, LockedIconsCannotBeConfirmed) {
    CGameStateMainMenu* m = OpenIconStrip(3);  // icon 3 is locked for a new profile
    EXPECT_EQ(m->mpMenuIcon->miCurrentSelect, 3);
    Tap(kOk);
    Settle();
    EXPECT_EQ(m->meMenuCtrlState, S::eMainMenu_NameIcon);
}

TEST_F(NewProfile, QuickPlayStartsTheMatchAtTheChosenLevelAndIgnoresLockedLevels) {
    AddUser("Ann");
    Store().msUserData[0].mbUnLockDiffculty1 = false;
    CGameStateMainMenu* m = Enter();
    Frame();
    Tap(67);
    Settle();
    ASSERT_EQ(m->meMenuCtrlState, S::eMainMenu_QuickChooseHardEsay);
    EXPECT_NE(Server::GetServerInstance(), nullptr);
    EXPECT_NE(Client::GetClientInstance(0), nullptr);
    for (int locked : {81, 82}) {
        Tap(locked);
        EXPECT_FALSE(CMenu::IsInAnim()) << locked;
    }
    ReleaseOver(80);
    EXPECT_TRUE(UntilStateChange());
    EXPECT_EQ(game->meTarState, S::GameStateMatch);
    EXPECT_EQ(Store().msUserData[0].miMatchDifficultyQuick, S::eEasy);
    EXPECT_EQ(m->meDifficulty, S::eEasy);
    EXPECT_EQ(game->meGameMode, CGame::eQuickPlay);
}

TEST_F(NewProfile, BackFromQuickPlayLevelsReturnsToTheTitleAndReleasesTheServer) {
    AddUser("Ann");
    CGameStateMainMenu* m = Enter();
    Frame();
    Tap(67);
    Settle();
    Tap(kBack);
    Settle();
    EXPECT_EQ(m->meMenuCtrlState, S::eMainMenu_MM);
    EXPECT_EQ(Server::GetServerInstance(), nullptr);
}

TEST_F(NewProfile, QuickPlayRecordClearsOnlyAfterAQuickPlayOfTheSameRun) {
    AddUser("Ann");
    sUserProfile& u = Store().msUserData[0];
    CGameStateMainMenu* m = Enter();
    Frame();
    for (CGame::EGameMode before : {CGame::eNone, CGame::eCustomMode, CGame::eQuickPlay}) {
        u.QuickUserScore = 70;
        u.OppQuickIconScore2 = 5;
        game->meGameMode = before;
        m->meMenuCtrlState = S::eMainMenu_MM;
        m->StartQuickPlay();
        bool cleared = before == CGame::eQuickPlay;
        EXPECT_EQ(u.QuickUserScore, cleared ? 0 : 70) << before;
        EXPECT_EQ(u.OppQuickIconScore2, cleared ? 0 : 5) << before;
        EXPECT_EQ(m->meMenuCtrlState, S::eMainMenu_QuickChooseHardEsay);
    }
}

// The arrows beside the icon strip step it one icon back or on, sliding it
// there as a drag would; the chosen column then holds that icon.
TEST_F(NewProfile, TheStripArrowsStepOneIcon) {
    const int kPrevious = 486, kNext = 487;
    CGameStateMainMenu* m = OpenIconStrip(0);
    ASSERT_EQ(m->mpMenuIcon->miCurrentSelect, 0);
    const struct {
        int key, selected;
    } steps[] = {{kNext, 1}, {kNext, 2}, {kPrevious, 1}, {kPrevious, 0}, {kPrevious, 15}};
    for (const auto& s : steps) {
        Tap(s.key);
        Frames(20);
        EXPECT_EQ(m->mpMenuIcon->miCurrentSelect, s.selected) << s.key;
        EXPECT_EQ(m->miIconDeltaX, 0) << "the strip settles";
    }
    EXPECT_EQ(m->meMenuCtrlState, S::eMainMenu_NameIcon);
}
