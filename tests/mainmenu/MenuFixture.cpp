#include "MenuFixture.h"

// The shell's fixture is built into its own test program only.
#include "shell/ShellFixture.cpp"

#include <cstring>

#include "AppPath.h"
#include "CGameProfile.h"
#include "CMenu.h"
#include "CredentialStore.h"

void MenuFixture::SetUp() {
    ShellFixture::SetUp();
    if (IsSkipped())
        return;
    CredentialStore::GetInstance()->SetFolder((saves.Path() + "credentials/").c_str());
    // The profile store is one object for the whole program: a test that
    // edited a profile must not leave the next one in edit mode.
    CGameProfile::getInstance()->SetMode(CGameProfile::eProModeAdd);
}

void MenuFixture::TearDown() {
    ShellFixture::TearDown();
    CredentialStore::GetInstance()->SetFolder("/nonexistent-zax-test/");
}

CGameStateMainMenu* MenuFixture::Enter(int sub) {
    Frame();  // the first screen
    game->SetGameState(CGameState::GameStateMainMenu);
    if (sub >= 0)
        game->GetCtrGameStatePointer()->SetInitState(sub);
    game->ExecuteChangeGameState();
    EXPECT_TRUE(RunUntilReady(CGameState::GameStateMainMenu));
    return Menu();
}

CGameStateMainMenu* MenuFixture::OpenProfileManager() {
    const int kOptions = 76, kProfiles = 123;
    CGameStateMainMenu* m = Enter();
    Frame();
    Tap(kOptions);
    Settle();
    Tap(kProfiles);
    Settle();
    EXPECT_EQ(m->mpMenu, m->mpMenuProfileMaster);
    return m;
}

CGameStateMainMenu* MenuFixture::Menu() const {
    if (game->GetCrtGameState() != CGameState::GameStateMainMenu)
        return nullptr;
    return static_cast<CGameStateMainMenu*>(game->GetCtrGameStatePointer());
}

void MenuFixture::Tap(int button) {
    ReleaseOver(button);
    game->Update(0);  // input step, then the state's update
    ClearRelease(button);
    game->ExecuteChangeGameState();
    game->Paint();
}

void MenuFixture::Settle(int limit) {
    for (int i = 0; i < limit && CMenu::IsInAnim(); i++)
        Frame();
    Frames(2);
}

void MenuFixture::AddUser(const char* name, int icon) {
    sProfile& store = CGameProfile::getInstance()->msProfile;
    sUserProfile& u = store.msUserData[store.miUserCount++];
    u.ResetUserProfile();
    snprintf(u.Name, sizeof(u.Name), "%s", name);
    u.IconID = icon;
}
