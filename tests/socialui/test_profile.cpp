// The profile screen against the online service: the save chain, the local
// checks, the password page, the country page, the terms stamp and the
// chat's new login after a name change (against prosody).
#include "CGLImage.h"
#include "CVQLiveMessageBox.h"
#include "NEW_STYLE_Game/CVQLive.h"
#include "Online/Chat/VQZephnetChat.h"
#include "Online/Web/VQZephnetUser.h"
#include "ProfileKit.h"
#include "StringManager.h"
#include "VQLiveMenu.h"
#include "support/ChatServer.h"

#include <gloox/client.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

using Sub = VQLiveStateProfile;

namespace {

const char* BoxText(VQLiveStateProfile* p) { return p->GetMessageBox()->GetText(); }

}  // namespace

// Go sends only what changed, in the order name, profile fields, avatar,
// and always ends with the profile read back; then the screen closes.
TEST_F(ProfileTest, SaveChainSkipsWhatDidNotChange) {
    struct Case {
        const char* user;
        std::function<void(VQLiveStateProfile*)> edit;
        std::vector<int> sent;
    };
    const Case cases[] = {
        {"ann", [](VQLiveStateProfile*) {}, {81}},
        {"bob", [this](VQLiveStateProfile*) { Press(175, 266); }, {82, 81}},
        {"cid", [](VQLiveStateProfile* p) { strcpy(p->EmailBuffer(), "new@example.org"); }, {82, 81}},
        {"dan",
         [this](VQLiveStateProfile* p) {
             Press(351, 93);  // country page
             EXPECT_EQ(Sub::PROFILE_SEL_COUNTRY, p->GetSubState());
             Tap(200, 140);  // third flag: AU
             Frames(8);
             Press(360, 265);  // Go
         },
         {82, 81}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        ASSERT_TRUE(LogIn(c.user));
        VQLiveStateProfile* p = OpenProfile();
        c.edit(p);
        ASSERT_EQ(Sub::PROFILE_EDIT, p->GetSubState());
        const size_t mark = Functions().size();
        Press(360, 265);  // Go
        ASSERT_TRUE(Pump([&] { return app->GetCurState() != p; }));
        EXPECT_EQ(c.sent, FunctionsAfter(mark, c.sent.size()));
        Frames(2);
    }
    // What was sent is what the service now holds.
    vqlive::VQZephnetUser* user = VQLiveState::m_vq_user;
    ASSERT_TRUE(LogIn("bob", "s3cret", false));
    EXPECT_TRUE(user->getEmailFlag());
    ASSERT_TRUE(LogIn("cid", "s3cret", false));
    EXPECT_STREQ("new@example.org", user->getEmail());
    ASSERT_TRUE(LogIn("dan", "s3cret", false));
    EXPECT_STREQ("AU", user->getCountry());
}

// An avatar chosen on the avatar page goes out as request 71 with its id,
// becomes the current picture, and nothing else is sent.
TEST_F(ProfileTest, AChosenAvatarIsSavedAlone) {
    // The service takes a one-character value of request 71 for a game's
    // own avatar text: ids of several digits only.
    for (int i = 0; i < 9; ++i)
        AddOwnAvatar("dan");
    const std::string id = AddOwnAvatar("eve");
    ASSERT_FALSE(id.empty());
    ASSERT_TRUE(LogIn("eve"));
    VQLiveStateProfile* p = OpenProfile();
    Press(183, 93);  // avatar button: 103, then the page
    ASSERT_TRUE(Pump([&] { return p->GetSubState() == Sub::PROFILE_SEL_AVATAR && p->GetPicture(0); }));
    ASSERT_TRUE(Settle());
    ASSERT_FALSE(p->GetPicture(0)->IsNull());
    Tap(86, 195);  // item 1: the first avatar, second row
    ASSERT_TRUE(Pump([&] { return p->GetSelItem() == 1; }, 20));
    Frames(12);
    Press(360, 265);  // Go on the avatar page
    ASSERT_EQ(Sub::PROFILE_EDIT, p->GetSubState());
    EXPECT_EQ(0, p->GetAvatarIndex());
    const size_t mark = Functions().size();
    Press(360, 265);  // Go on the main page
    ASSERT_TRUE(Pump([&] { return app->GetCurState() != p; }));
    EXPECT_EQ((std::vector<int>{71, 81}), FunctionsAfter(mark, 2));
    EXPECT_STREQ(id.c_str(), VQLiveState::m_vq_user->getAvatarId());
    ASSERT_NE(nullptr, g_pAvatarImage);
    EXPECT_FALSE(g_pAvatarImage->IsNull());
}

// Back leaves without saving whatever the sub-pages chose.
TEST_F(ProfileTest, BackSavesNothing) {
    ASSERT_TRUE(LogIn("ann"));
    VQLiveStateProfile* p = OpenProfile();
    Press(351, 93);
    Tap(200, 140);
    Frames(8);
    Press(360, 265);  // Go on the country page keeps the choice on the screen
    EXPECT_EQ(3, p->GetCountry());
    const size_t mark = Functions().size();
    Press(40, 265);  // Back
    ASSERT_TRUE(Pump([&] { return app->GetCurState() != p; }));
    Frames(20);
    EXPECT_EQ(mark, Functions().size());
}

TEST_F(ProfileTest, LocalChecksStopTheSaveWithTheirText) {
    struct Case {
        const char* name;
        const char* email;
        int code;
    };
    const Case cases[] = {{"", "a@b.org", 46}, {"ann", "", 54}, {"ann", "a b@c.org", 55}, {"an-n", "a@b.org", 1003}};
    ASSERT_TRUE(LogIn("ann"));
    VQLiveStateProfile* p = OpenProfile();
    const size_t mark = Functions().size();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        strcpy(p->UserNameBuffer(), c.name);
        strcpy(p->EmailBuffer(), c.email);
        Press(360, 265);
        ASSERT_EQ(Sub::PROFILE_ERROR, p->GetSubState());
        EXPECT_STREQ(p->GetErrorString(c.code), BoxText(p));
        Tap(200, 160);  // closes the box
        EXPECT_EQ(Sub::PROFILE_EDIT, p->GetSubState());
        EXPECT_STREQ(c.name, p->GetUserNameField());
    }
    Frames(20);
    EXPECT_EQ(mark, Functions().size());
}

TEST_F(ProfileTest, EmailFlagNeedsAnAddress) {
    ASSERT_TRUE(LogIn("ann"));
    VQLiveStateProfile* p = OpenProfile();
    Press(175, 266);
    EXPECT_TRUE(p->GetEmailFlag());
    p->EmailBuffer()[0] = '\0';
    Frames(1);
    EXPECT_FALSE(p->GetEmailFlag());
    Press(175, 266);
    EXPECT_FALSE(p->GetEmailFlag());
}

// The password page's checks in their order; only a sound change is sent.
TEST_F(ProfileTest, PasswordPageChecksThenChanges) {
    struct Case {
        const char* oldPw;
        const char* newPw;
        const char* confirm;
        int titleId;
        std::function<const char*(VQLiveStateProfile*)> text;
    };
    const Case cases[] = {
        {"", "n1", "n1", 22, [](VQLiveStateProfile* p) { return p->GetErrorString(1001); }},
        {"wrong", "n1", "n1", 22, [](VQLiveStateProfile*) { return vqlive::GetString(142, -1); }},
        {"s3cret", "", "", 22, [](VQLiveStateProfile* p) { return p->GetErrorString(1002); }},
        {"s3cret", "n-1", "n-1", 22, [](VQLiveStateProfile* p) { return p->GetErrorString(1003); }},
        {"s3cret", "n1", "n2", 22, [](VQLiveStateProfile* p) { return p->GetErrorString(1000); }},
    };
    ASSERT_TRUE(LogIn("ann"));
    VQLiveState::m_bAutoLogin = true;  // the saved login keeps the password
    VQLiveStateProfile* p = OpenProfile();
    Press(351, 186);  // password button
    ASSERT_EQ(Sub::PROFILE_CHANGE_PWD, p->GetSubState());
    const size_t mark = Functions().size();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.oldPw);
        strcpy(p->PasswordBuffer(0), c.oldPw);
        strcpy(p->PasswordBuffer(1), c.newPw);
        strcpy(p->PasswordBuffer(2), c.confirm);
        Press(344, 296);  // OK
        ASSERT_EQ(Sub::PROFILE_ERROR, p->GetSubState());
        EXPECT_STREQ(vqlive::GetString(c.titleId, -1), p->GetMessageBox()->GetTitle());
        EXPECT_STREQ(c.text(p), BoxText(p));
        Tap(200, 160);
        EXPECT_EQ(Sub::PROFILE_CHANGE_PWD, p->GetSubState());
    }
    // The same password again: the success notice, nothing sent, back to the main page.
    strcpy(p->PasswordBuffer(0), "s3cret");
    strcpy(p->PasswordBuffer(1), "s3cret");
    strcpy(p->PasswordBuffer(2), "s3cret");
    Press(344, 296);
    EXPECT_STREQ(vqlive::GetString(191, -1), BoxText(p));
    Tap(200, 160);
    EXPECT_EQ(Sub::PROFILE_EDIT, p->GetSubState());
    Frames(20);
    EXPECT_EQ(mark, Functions().size());

    Press(351, 186);
    strcpy(p->PasswordBuffer(0), "s3cret");
    strcpy(p->PasswordBuffer(1), "n3w");
    strcpy(p->PasswordBuffer(2), "n3w");
    testing::internal::CaptureStdout();
    Press(344, 296);
    const bool answered = Pump([&] { return p->GetSubState() == Sub::PROFILE_ERROR; });
    const std::string traced = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(answered);
    // Neither password reaches a trace line.
    EXPECT_EQ(std::string::npos, traced.find("s3cret"));
    EXPECT_EQ(std::string::npos, traced.find("n3w"));
    EXPECT_NE(std::string::npos, traced.find("Change password OK"));
    EXPECT_EQ((std::vector<int>{50}), FunctionsAfter(mark, 1));
    EXPECT_STREQ(vqlive::GetString(191, -1), BoxText(p));
    EXPECT_STREQ("n3w", VQLiveState::m_vq_user->getPassword());
    char user[32] = "", password[32] = "";
    int value = -1;
    ASSERT_TRUE(CVQLive::ReadUserInfo(user, sizeof user, password, sizeof password, &value));
    EXPECT_STREQ("ann", user);
    EXPECT_STREQ("n3w", password);
    VQLiveState::m_bAutoLogin = false;
    Tap(200, 160);
    EXPECT_EQ(Sub::PROFILE_EDIT, p->GetSubState());
    EXPECT_TRUE(LogIn("ann", "n3w"));
}

// A failure in the chain shows its text over the main page and keeps the
// edits, so Go can start again.
TEST_F(ProfileTest, AFailedRequestEndsTheChainOverItsPage) {
    ASSERT_TRUE(LogIn("ann"));
    VQLiveStateProfile* p = OpenProfile();
    strcpy(p->UserNameBuffer(), "bob");  // taken
    Press(360, 265);
    ASSERT_TRUE(Pump([&] { return p->GetSubState() == Sub::PROFILE_ERROR; }));
    EXPECT_EQ(Sub::PROFILE_EDIT, p->GetPrevSubState());
    Tap(200, 160);
    EXPECT_EQ(Sub::PROFILE_EDIT, p->GetSubState());
    EXPECT_STREQ("bob", p->GetUserNameField());
    EXPECT_FALSE(p->IsNameChanged());
}

TEST_F(ProfileTest, CountryPageTurnsPicksAndKeeps) {
    ASSERT_TRUE(LogIn("ann"));
    VQLiveStateProfile* p = OpenProfile();
    EXPECT_EQ(VQLiveState::CountryToIndex("DE"), p->GetCountry());
    Press(351, 93);
    ASSERT_EQ(Sub::PROFILE_SEL_COUNTRY, p->GetSubState());
    EXPECT_EQ(14, p->GetPageCount());
    EXPECT_EQ(0, p->GetPage());

    // A drag of more than half the grid, resting before the lift, turns a page.
    Frame(300, 140, true);
    for (int x = 290; x >= 120; x -= 10)
        Frame(x, 140, true);
    for (int i = 0; i < 3; ++i)
        Frame(120, 140, true);
    Frame(120, 140, false);
    ASSERT_TRUE(Pump([&] { return p->GetScroll() == -342; }, 60));
    EXPECT_EQ(1, p->GetPage());
    // A short one snaps back.
    Frame(300, 140, true);
    Frame(280, 140, true);
    for (int i = 0; i < 3; ++i)
        Frame(280, 140, true);
    Frame(280, 140, false);
    ASSERT_TRUE(Pump([&] { return p->GetScroll() == -342; }, 60));
    EXPECT_EQ(1, p->GetPage());

    // The right arrow to the last page, which holds countries 79 to 83.
    while (p->GetPage() < 13) {
        const int page = p->GetPage();
        Tap(363, 165);
        ASSERT_TRUE(Pump([&] { return p->GetPage() == page + 1 && p->GetScroll() == -342 * (page + 1); }, 60));
    }
    Tap(296, 140);  // third column, first row: the last flag
    ASSERT_TRUE(Pump([&] { return p->GetSelItem() == 83; }, 10));
    Tap(296, 218);  // third column, second row: nothing
    Frames(10);
    EXPECT_EQ(83, p->GetSelItem());
    Press(40, 265);  // Back keeps the old country
    EXPECT_EQ(Sub::PROFILE_EDIT, p->GetSubState());
    EXPECT_EQ(VQLiveState::CountryToIndex("DE"), p->GetCountry());
    Press(351, 93);
    EXPECT_EQ(0, p->GetPage());
    Tap(104, 218);  // first column, second row: country 2
    ASSERT_TRUE(Pump([&] { return p->GetSelItem() == 2; }, 10));
    Frames(8);
    Press(360, 265);
    EXPECT_EQ(2, p->GetCountry());
}

// The stamp goes to the new name only for names that make a plain file name.
TEST_F(ProfileTest, TermsStampMovesOnlyBetweenPlainNames) {
    struct Case {
        const char* from;
        const char* to;
        bool moved;
    };
    const Case cases[] = {{"ann", "annie", true},   {"../ann", "x", false}, {"ann", "a/b", false},
                          {"ann", "", false},       {"nobody", "x", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        data.Write("gcTime_ann", "1765843200");
        EXPECT_EQ(c.moved, VQLiveStateProfile::MoveTermsStamp(c.from, c.to));
        if (c.moved) {
            EXPECT_EQ("1765843200", data.Read(std::string("gcTime_") + c.to));
            EXPECT_EQ("1", data.Read("gcTime_ann"));
        } else {
            EXPECT_EQ("1765843200", data.Read("gcTime_ann"));
        }
    }
}

// Ids longer than the old 32-byte field are kept whole.
TEST_F(ProfileTest, ALongAvatarIdIsKeptWhole) {
    ASSERT_TRUE(LogIn("ann"));
    const std::string id(60, '7');
    // The record's id as the service would send it in a profile.
    std::string reply = "un|1|u|ann|e|a@b.org|ef|0|c|DE|a|" + id + "|at|1|r|0|fn||ln||s|0|b||ot|0|tt|0";
    VQLiveState::m_vq_user->processUserInformation(reply.c_str());
    VQLiveStateProfile* p = OpenProfile();
    EXPECT_EQ(id, p->GetAvatarId());
    EXPECT_EQ(id, p->GetPickedAvatarId());
}

// A new name: 14, 82, 71 and 81 in that order; the saved login and the terms
// stamp follow the name, and the chat logs in again under it before the
// screen closes.
TEST_F(ProfileTest, ANameChangeMovesTheStampAndLogsTheChatInAgain) {
    ChatServer chat;
    ASSERT_TRUE(chat.AddUser("ann", "s3cret") && chat.AddUser("annie", "s3cret"));
    ASSERT_TRUE(chat.Start()) << chat.Log();
    vqlive::VQZephnetChat* client = VQLiveState::m_vq_chat;
    client->SetServer("127.0.0.1");
    client->SetServerPort(chat.Port());
    client->SetDomain(chat.Domain());
    client->SetConferenceDomain(chat.RoomDomain());
    client->SetRequireTls(false);
    ASSERT_TRUE(client->Login("ann", "s3cret"));
    ASSERT_TRUE(Pump([&] { return client->IsConnected(); })) << chat.Log();

    for (int i = 0; i < 9; ++i)
        AddOwnAvatar("dan");
    const std::string avatar = AddOwnAvatar("ann");
    ASSERT_TRUE(LogIn("ann"));
    data.Write("gcTime_ann", "1765843200");
    VQLiveState::m_bAutoLogin = true;
    VQLiveStateProfile* p = OpenProfile();
    Press(183, 93);  // choose the avatar
    ASSERT_TRUE(Pump([&] { return p->GetSubState() == Sub::PROFILE_SEL_AVATAR && p->GetPicture(0); }));
    ASSERT_TRUE(Settle());
    Tap(86, 195);
    ASSERT_TRUE(Pump([&] { return p->GetSelItem() == 1; }, 20));
    Frames(12);
    Press(360, 265);
    strcpy(p->UserNameBuffer(), "annie");
    strcpy(p->EmailBuffer(), "annie@example.org");
    const size_t mark = Functions().size();
    Press(360, 265);
    ASSERT_TRUE(Pump([&] { return app->GetCurState() != p; })) << chat.Log();
    EXPECT_EQ((std::vector<int>{14, 82, 71, 81}), FunctionsAfter(mark, 4));
    VQLiveState::m_bAutoLogin = false;

    EXPECT_TRUE(client->IsConnected());
    ASSERT_NE(nullptr, client->GetClient());
    EXPECT_EQ("annie", client->GetClient()->jid().username());
    EXPECT_EQ("1765843200", data.Read("gcTime_annie"));
    EXPECT_EQ("1", data.Read("gcTime_ann"));
    char user[32] = "", password[32] = "";
    int value = -1;
    ASSERT_TRUE(CVQLive::ReadUserInfo(user, sizeof user, password, sizeof password, &value));
    EXPECT_STREQ("annie", user);
    vqlive::VQZephnetUser* record = VQLiveState::m_vq_user;
    EXPECT_STREQ("annie", record->getUserName());
    EXPECT_STREQ("annie@example.org", record->getEmail());
    EXPECT_STREQ(avatar.c_str(), record->getAvatarId());
}

// A network error while a page is shown (the keep-alive's) closes back to
// that page.
TEST_F(ProfileTest, ANetworkErrorOverAPageReturnsToIt) {
    ASSERT_TRUE(LogIn("ann"));
    VQLiveStateProfile* p = OpenProfile();
    struct Case {
        int x, y;
        Sub::ProfileSubState page;
    };
    for (Case c : {Case{351, 93, Sub::PROFILE_SEL_COUNTRY}, Case{351, 186, Sub::PROFILE_CHANGE_PWD}}) {
        SCOPED_TRACE(c.page);
        Press(c.x, c.y);
        ASSERT_EQ(c.page, p->GetSubState());
        p->OnNetworkError();
        ASSERT_EQ(Sub::PROFILE_ERROR, p->GetSubState());
        EXPECT_STREQ(p->GetErrorString(VQLiveState::kNetworkError), p->GetMessageBox()->GetText());
        Tap(200, 160);
        EXPECT_EQ(c.page, p->GetSubState());
        Press(40, 265);  // Back to the main page
        ASSERT_EQ(Sub::PROFILE_EDIT, p->GetSubState());
    }
}
