// The login road against the online service and the chat server: the typed
// login and its chain of requests, remember-me, registration through the
// terms, every entry of the main menu and its poll.
#include "LoginRoadKit.h"

#include "AccountStore.h"
#include "support/QuickAccountStore.h"
#include "CVQLiveMessageBox.h"
#include "ProfileStore.h"
#include "NEW_STYLE_Game/VQLiveMenu.h"
#include "NEW_STYLE_Game/VQLiveState/VQLiveStateMenu.h"
#include "Online/Chat/VQZephnetChat.h"
#include "Online/Web/VQZephnetLogin.h"
#include "Online/Web/VQZephnetMessage.h"
#include "Online/Web/VQZephnetUser.h"
#include "Online/Web/VQZephnetUserFriend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Login = VQLiveStateLogin;
using Menu = VQLiveStateMenu;
const std::vector<int> kChain = {15, 99, 73, 74, 86, 81, 88};

uint32_t g_now = 0;

bool StartsWith(const std::vector<int>& all, const std::vector<int>& head) {
    return all.size() >= head.size() && std::equal(head.begin(), head.end(), all.begin());
}

std::string Show(const std::vector<int>& requests) {
    std::string text;
    for (int r : requests)
        text += std::to_string(r) + " ";
    return text;
}
uint32_t TestNow() { return g_now; }

// Items of the menu that show no title: a text the layer's tables lack.
std::vector<int> Untitled(VQLiveMenu* menu) {
    std::vector<int> ids;
    for (int i = 0; menu && i < menu->GetItemCount(); ++i) {
        const char* title = menu->GetItem(i)->GetTitle();
        if (!title || !*title)
            ids.push_back(menu->GetItem(i)->GetId());
    }
    return ids;
}

class LoginRoad : public LoginRoadTest {
protected:
    void TearDown() override {
        Menu::SetClock(nullptr);
        LoginRoadTest::TearDown();
    }
    bool CurrentIs(int id) { return app->GetCurState() && app->GetCurState()->State() == id; }
    void TypeInto(int field, const char* text) {
        TapItem(ItemRect(Login()->GetForm(), field));
        Type(text);
    }
    // Types the name and password and logs in; true once the menu is on top.
    bool LogInByHand(const char* name, const char* password) {
        TypeInto(Login::kNameField, name);
        TypeInto(Login::kPasswordField, password);
        TapItem(ItemRect(Login()->GetForm(), Login::kLoginButton));
        PumpUntil([this] { return CurrentIs(VQLIVE_STATE_MENU) || Login()->GetSubState() == Login::ONLINE_ERROR; });
        return CurrentIs(VQLIVE_STATE_MENU);
    }
    Menu* MainMenu() { return dynamic_cast<Menu*>(app->GetCurState()); }
    bool MenuIdle() {
        return PumpUntil([this] { return MainMenu() && MainMenu()->GetSubState() == Menu::MAIN_NORMAL; });
    }
};

TEST_F(LoginRoad, TypedLoginSendsTheChainInOrderAndPushesTheMenu) {
    Open();
    ASSERT_EQ(Login::ONLINE_LOGIN, Login()->GetSubState());
    EXPECT_TRUE(Requests().empty());
    ASSERT_TRUE(LogInByHand("ann", "annpass")) << service->Output();
    EXPECT_EQ(kChain, Requests());
    // The login form waits emptied under the menu.
    EXPECT_EQ(Login::ONLINE_LOGIN, Login()->GetSubState());
    EXPECT_STREQ("", Login()->GetUserName());
    EXPECT_STREQ("", Login()->GetPassword());
    EXPECT_FALSE(Login()->IsWaiting());
    EXPECT_STREQ("ann", VQLiveState::m_vq_user->getUserName());
}

// New terms on the service: the first login shows them and goes on once
// they are accepted; the stamp is kept, so the next login does not ask.
TEST_F(LoginRoad, ChangedTermsAreAcceptedOnceThenTheChainGoesOn) {
    {
        QuickAccountStore store;
        ProfileStore profiles(store);
        ASSERT_TRUE(store.Open(dir.Path() + "service.db") && profiles.SetTerms("EN", "Be kind."));
    }
    Open();
    TypeInto(Login::kNameField, "ann");
    TypeInto(Login::kPasswordField, "annpass");
    TapItem(ItemRect(Login()->GetForm(), Login::kLoginButton));
    ASSERT_TRUE(PumpUntil([this] { return Login()->GetSubState() == Login::ONLINE_PROTOCOL; }));
    EXPECT_EQ((std::vector<int>{15, 98}), Requests());
    EXPECT_STREQ("1", Login()->GetTermsStamp());
    // Back leaves the chain on the login form.
    Login()->OnMenuItemClicked(VQLiveState::kBackId);
    EXPECT_EQ(Login::ONLINE_LOGIN, Login()->GetSubState());
    TapItem(ItemRect(Login()->GetForm(), Login::kLoginButton));
    ASSERT_TRUE(PumpUntil([this] { return Login()->GetSubState() == Login::ONLINE_PROTOCOL; }));
    TapItem(ItemRect(Login()->GetProtocolMenu(), Login::kTermsBox));
    TapItem(ItemRect(Login()->GetProtocolMenu(), Login::kAcceptButton));
    ASSERT_TRUE(PumpUntil([this] { return CurrentIs(VQLIVE_STATE_MENU); }));
    std::vector<int> expected = {15, 98, 15, 98};
    expected.insert(expected.end(), kChain.begin() + 1, kChain.end());
    EXPECT_EQ(expected, Requests());
    EXPECT_EQ("1", dir.Read("gcTime_ann"));
    // Logged out and in again with the same stamp: straight on.
    ASSERT_TRUE(MenuIdle());
    TapItem(ItemRect(MainMenu()->GetMainMenu(), Menu::kLogout));
    ASSERT_TRUE(PumpUntil([this] { return CurrentIs(VQLIVE_STATE_LOGIN); }));
    const size_t before = Requests().size();
    ASSERT_TRUE(LogInByHand("ann", "annpass"));
    EXPECT_EQ(kChain, RequestsSince(before));
}

TEST_F(LoginRoad, WrongPasswordShowsTheBoxAndKeepsTheTypedValues) {
    Open();
    ASSERT_FALSE(LogInByHand("ann", "wrong"));
    EXPECT_EQ(Login::ONLINE_ERROR, Login()->GetSubState());
    EXPECT_EQ(Login::ONLINE_LOGIN, Login()->GetPrevSubState());
    EXPECT_EQ(std::vector<int>{15}, Requests());
    Tap(200, 160);
    EXPECT_EQ(Login::ONLINE_LOGIN, Login()->GetSubState());
    EXPECT_STREQ("ann", Login()->GetUserName());
    EXPECT_STREQ("wrong", Login()->GetPassword());
}

TEST_F(LoginRoad, SavedLoginLogsInByItselfOnlyWithRememberMe) {
    for (bool remember : {true, false}) {
        SCOPED_TRACE(remember);
        ASSERT_TRUE(CVQLive::SaveUserInfo(remember, "ann", "annpass", 0));
        const size_t before = Requests().size();
        Open();
        // Without remember-me the login must not start: 400 frames, well
        // over what the remembered login takes to reach the menu.
        const bool menu = PumpUntil([this] { return CurrentIs(VQLIVE_STATE_MENU); }, remember ? 5000 : 400);
        EXPECT_EQ(remember, menu);
        if (remember) {
            EXPECT_EQ(kChain, RequestsSince(before));
        } else {
            EXPECT_TRUE(RequestsSince(before).empty());
            EXPECT_EQ(Login::ONLINE_LOGIN, Login()->GetSubState());
            EXPECT_STREQ("ann", Login()->GetUserName());
            EXPECT_STREQ("", Login()->GetPassword());
        }
        // The box shows what was saved.
        EXPECT_EQ(remember, VQLiveState::m_bAutoLogin);
        CloseApp();
    }
}

// A logout forgets the login; the form shows that, also when the layer
// opens again, and a login as the form stands keeps no password. Ticked
// again, the next login is kept and logs in by itself at the next opening.
TEST_F(LoginRoad, FormShowsTheStoredRememberMeAndTheLoginKeepsIt) {
    auto saved = [](std::string* name, std::string* password) {
        char n[32] = "", p[32] = "";
        const bool ok = CVQLive::ReadUserInfo(n, sizeof n, p, sizeof p, nullptr);
        *name = n, *password = p;
        return ok;
    };
    std::string name, password;
    Open();
    EXPECT_TRUE(VQLiveState::m_bAutoLogin);  // nothing saved yet: offered
    ASSERT_TRUE(LogInByHand("ann", "annpass"));
    ASSERT_TRUE(saved(&name, &password));
    EXPECT_EQ("annpass", password);
    ASSERT_TRUE(MenuIdle());
    TapItem(ItemRect(MainMenu()->GetMainMenu(), Menu::kLogout));
    ASSERT_TRUE(PumpUntil([this] { return CurrentIs(VQLIVE_STATE_LOGIN); }));
    EXPECT_FALSE(VQLiveState::m_bAutoLogin);
    CloseApp();
    Open();
    EXPECT_FALSE(VQLiveState::m_bAutoLogin);
    ASSERT_TRUE(LogInByHand("ann", "annpass"));
    ASSERT_TRUE(saved(&name, &password));
    EXPECT_EQ("ann", name);
    EXPECT_EQ("", password);
    CloseApp();
    Open();
    ASSERT_FALSE(PumpUntil([this] { return CurrentIs(VQLIVE_STATE_MENU); }, 400));
    EXPECT_STREQ("ann", Login()->GetUserName());
    TapItem(ItemRect(Login()->GetForm(), Login::kRememberBox));
    EXPECT_TRUE(VQLiveState::m_bAutoLogin);
    TypeInto(Login::kPasswordField, "annpass");
    TapItem(ItemRect(Login()->GetForm(), Login::kLoginButton));
    ASSERT_TRUE(PumpUntil([this] { return CurrentIs(VQLIVE_STATE_MENU); }));
    ASSERT_TRUE(saved(&name, &password));
    EXPECT_EQ("annpass", password);
    CloseApp();
    Open();
    EXPECT_TRUE(PumpUntil([this] { return CurrentIs(VQLIVE_STATE_MENU); }, 5000));
    EXPECT_TRUE(VQLiveState::m_bAutoLogin);
}

// On the way every form's items carry their titles; only the accept button
// has none (its picture is lettered).
TEST_F(LoginRoad, RegistrationThroughTheTermsEndsOnTheProfileScreen) {
    Open();
    EXPECT_EQ(std::vector<int>{}, Untitled(Login()->GetForm()));
    TapItem(ItemRect(Login()->GetForm(), Login::kRegisterButton));
    ASSERT_TRUE(PumpUntil([this] { return Login()->GetSubState() == Login::ONLINE_PROTOCOL; }));
    VQLiveMenu* terms = Login()->GetProtocolMenu();
    EXPECT_EQ(std::vector<int>{Login::kAcceptButton}, Untitled(terms));
    // Accept does nothing until the box is ticked.
    TapItem(ItemRect(terms, Login::kAcceptButton));
    EXPECT_EQ(Login::ONLINE_PROTOCOL, Login()->GetSubState());
    TapItem(ItemRect(terms, Login::kTermsBox));
    TapItem(ItemRect(terms, Login::kAcceptButton));
    ASSERT_EQ(Login::ONLINE_REGISTER, Login()->GetSubState());
    EXPECT_EQ(std::vector<int>{}, Untitled(Login()->GetForm()));
    TypeInto(Login::kRegNameField, "newbie");
    TypeInto(Login::kRegEmailField, "newbie");
    TypeInto(Login::kRegPasswordField, "newpass");
    TypeInto(Login::kRegConfirmField, "newpass");
    TapItem(ItemRect(Login()->GetForm(), Login::kCreateButton));
    ASSERT_TRUE(PumpUntil([this] { return Login()->GetSubState() == Login::ONLINE_ERROR; }));
    ASSERT_TRUE(Login()->GetMessageBox()->IsTwoButtons());
    TapItem(ItemRect(Login()->GetConfirmMenu(), CVQLiveMessageBox::kConfirmYes));
    ASSERT_TRUE(PumpUntil([this] { return CurrentIs(VQLIVE_STATE_PROFILE); })) << service->Output();
    std::vector<int> expected = {98, 11};
    expected.insert(expected.end(), kChain.begin(), kChain.end());
    // The profile screen may ask for more once it is up.
    EXPECT_TRUE(StartsWith(Requests(), expected)) << Show(Requests());
}

TEST_F(LoginRoad, EveryMenuEntrySendsItsRequestAndOpensItsScreen) {
    Open();
    ASSERT_TRUE(LogInByHand("ann", "annpass"));
    ASSERT_TRUE(MenuIdle());
    const struct {
        int entry;
        std::vector<int> requests;
        int screen;
    } cases[] = {
        {Menu::kFriends, {63, 61}, VQLIVE_STATE_FRIENDS},
        {Menu::kMessages, {75}, VQLIVE_STATE_MESSAGES},
        {Menu::kProfile, {81}, VQLIVE_STATE_PROFILE},
        {Menu::kChatRoom, {}, VQLIVE_STATE_CHAT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        const size_t before = Requests().size();
        TapItem(ItemRect(MainMenu()->GetMainMenu(), c.entry));
        ASSERT_TRUE(PumpUntil([&] { return CurrentIs(c.screen); }));
        // What the opened screen asks for itself follows.
        EXPECT_TRUE(StartsWith(RequestsSince(before), c.requests)) << Show(RequestsSince(before));
        // Back to the menu, which polls again on its return.
        app->PopVQLiveState(true);
        ASSERT_TRUE(MenuIdle());
        const std::vector<int> all = Requests();
        EXPECT_EQ((std::vector<int>{67, 74, 73}), std::vector<int>(all.end() - 3, all.end()));
    }
}

// The trophy file is bound on the first visit; the flags of this clean
// folder are all clear, so nothing is uploaded.
TEST_F(LoginRoad, TrophiesAskToBindFirstThenOpen) {
    Open();
    ASSERT_TRUE(LogInByHand("ann", "annpass"));
    ASSERT_TRUE(MenuIdle());
    const size_t before = Requests().size();
    TapItem(ItemRect(MainMenu()->GetMainMenu(), Menu::kTrophies));
    ASSERT_TRUE(PumpUntil([this] { return MainMenu()->GetSubState() == Menu::MAIN_BIND_CONFIRM; }));
    EXPECT_EQ(-1, CVQLive::ReadTrophyAccount());
    TapItem(ItemRect(MainMenu()->GetConfirmMenu(), CVQLiveMessageBox::kConfirmYes));
    ASSERT_TRUE(PumpUntil([this] { return CurrentIs(VQLIVE_STATE_TROPHY); }));
    EXPECT_EQ((std::vector<int>{63, 86, 63}), RequestsSince(before));
    EXPECT_EQ(VQLiveState::m_vq_user->getUserNumber(), CVQLive::ReadTrophyAccount());
}

TEST_F(LoginRoad, LogoutReturnsToTheEmptyLoginFormAndForgetsRememberMe) {
    ASSERT_TRUE(CVQLive::SaveUserInfo(true, "ann", "annpass", 0));
    Open();
    ASSERT_TRUE(PumpUntil([this] { return CurrentIs(VQLIVE_STATE_MENU); }));
    ASSERT_TRUE(MenuIdle());
    const size_t before = Requests().size();
    TapItem(ItemRect(MainMenu()->GetMainMenu(), Menu::kLogout));
    ASSERT_TRUE(PumpUntil([this] { return CurrentIs(VQLIVE_STATE_LOGIN); }));
    EXPECT_EQ(std::vector<int>{17}, RequestsSince(before));
    EXPECT_FALSE(VQLiveState::m_bAutoLogin);
    char name[16] = "x";
    char password[16] = "x";
    ASSERT_TRUE(CVQLive::ReadUserInfo(name, sizeof name, password, sizeof password, nullptr));
    EXPECT_STREQ("", name);
    EXPECT_STREQ("", password);
}

TEST_F(LoginRoad, LeaderboardLogsOutAndEndsTheLayer) {
    Open();
    ASSERT_TRUE(LogInByHand("ann", "annpass"));
    ASSERT_TRUE(MenuIdle());
    const size_t before = Requests().size();
    TapItem(ItemRect(MainMenu()->GetMainMenu(), Menu::kLeaderboard));
    ASSERT_TRUE(PumpUntil([this] { return app->IsTerminal(); }));
    EXPECT_EQ(std::vector<int>{17}, RequestsSince(before));
}

TEST_F(LoginRoad, PollRunsOnlyAfterMoreThanAMinute) {
    g_now = 1000;
    Menu::SetClock(TestNow);
    Open();
    ASSERT_TRUE(LogInByHand("ann", "annpass"));
    ASSERT_TRUE(MenuIdle());
    const size_t before = Requests().size();
    g_now += Menu::kPollMs;
    Frames(30);
    EXPECT_FALSE(MainMenu()->IsPolling());
    g_now += 1;
    Frames(1);
    EXPECT_TRUE(MainMenu()->IsPolling());
    ASSERT_TRUE(PumpUntil([this] { return !MainMenu()->IsPolling(); }));
    EXPECT_EQ((std::vector<int>{67, 74, 73}), RequestsSince(before));
}

// The service stops answering: each keep-alive times out on the login
// component's clock, and the third raises the notice over the menu.
TEST_F(LoginRoad, ThirdFailedKeepAliveRaisesTheNoticeAndItsReleaseReturnsToLogin) {
    g_now = 1000;
    Open();
    VQLiveState::m_vq_login->SetClock(TestNow);
    ASSERT_TRUE(LogInByHand("ann", "annpass"));
    ASSERT_TRUE(MenuIdle());
    // One answered keep-alive first: the count starts from nothing.
    g_now += 50001;
    Frames(1);
    ASSERT_TRUE(PumpUntil([] { return !VQLiveState::m_vq_login->IsBusy(); }));
    ASSERT_EQ(0, VQLiveState::KeepFailedCount());
    service->Pause();
    for (int i = 1; i <= VQLiveState::kKeepAliveLimit; ++i) {
        SCOPED_TRACE(i);
        g_now += 50001;
        Frames(2);
        ASSERT_TRUE(VQLiveState::m_vq_login->IsBusy());
        g_now += 18001;
        Frames(2);
        EXPECT_EQ(i, VQLiveState::KeepFailedCount());
    }
    ASSERT_TRUE(CurrentIs(VQLIVE_STATE_DISCONNECT));
    // Presses do nothing; the release goes back to the login screen.
    Frame(200, 160, true);
    EXPECT_TRUE(CurrentIs(VQLIVE_STATE_DISCONNECT));
    Frame(200, 160, false);
    Frames(1);
    EXPECT_TRUE(CurrentIs(VQLIVE_STATE_LOGIN));
    EXPECT_FALSE(VQLiveState::m_vq_login->IsLoggedIn());
    EXPECT_FALSE(VQLiveState::m_vq_chat->IsConnected());
    Frames(5);
    EXPECT_FALSE(VQLiveState::m_vq_login->IsBusy());
    EXPECT_FALSE(VQLiveState::m_vq_user->IsBusy());
    EXPECT_FALSE(VQLiveState::m_vq_message->IsBusy());
    EXPECT_FALSE(VQLiveState::m_vq_userFriend->IsBusy());
}

}  // namespace
