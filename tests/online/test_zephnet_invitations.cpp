// Game invitations without a chat server: the texts by the friend's
// language, the table of chat tasks, and how a friend-state reply chooses
// between the chat and the web.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "API/DataPacket.h"
#include "AppPath.h"
#include "CGameState.h"
#include "Zephnet.h"
#include "ZephnetFriends.h"
#include "ZephnetInvitations.h"
#include "cString.h"

namespace {

// A pack text with each "%s" replaced by the next argument.
std::string Filled(int id, const std::string& first, const std::string& second) {
    std::string text = CGameState::m_textString->GetString(id);
    size_t at = text.find("%s");
    text.replace(at, 2, first);
    at = text.find("%s", at + first.size());
    if (at != std::string::npos)
        text.replace(at, 2, second);
    return text;
}

class Invitations : public ::testing::Test {
protected:
    void SetUp() override {
        mSavedAppDir = g_moudlePath;
        snprintf(g_moudlePath, sizeof(g_moudlePath), "%s", ZAX_APP_DIR);
        CGameState::m_textString = new cString("text_menu_en.bin");
        ZephnetClearFriends();
        ZephnetSetOwnName("ann");
        strcpy(data.msLocalNickName, "ann");
        initChatTask();
    }
    void TearDown() override {
        destroyChatTask();
        ZephnetClearFriends();
        delete CGameState::m_textString;
        CGameState::m_textString = nullptr;
        snprintf(g_moudlePath, sizeof(g_moudlePath), "%s", mSavedAppDir.c_str());
    }
    void Feed(const std::string& bytes) {
        DataPacket p;
        p.setMessageBody(reinterpret_cast<const uint8_t*>(bytes.data()), int(bytes.size()));
        data.ProcessPacket(&p);
    }

    TZephnetData data{"127.0.0.1", "/ope/GenericZephnet_v1.php", 1};
    std::string mSavedAppDir;
};

}  // namespace

TEST_F(Invitations, TextsFollowTheFriendsLanguage) {
    ASSERT_GT(CGameState::m_textString->GetCount(), TEXT_INVITE_TITLE + 4);
    struct Case {
        const char* lang;
        int body, title;
    } cases[] = {{"EN", 520, 525}, {"DE", 521, 526}, {"es", 522, 527}, {"FR", 523, 528},
                 {"IT", 524, 529}, {"PT", 520, 525}, {nullptr, 520, 525}};
    for (const Case& c : cases) {
        clearFriendList();
        if (c.lang)
            addToFriendList("bob", c.lang);
        EXPECT_EQ(getInviteFriendString("bob"), Filled(c.body, "ZAX Live", "")) << (c.lang ? c.lang : "none");
        EXPECT_EQ(getInviteFriendTitle("BOB"), Filled(c.title, "ann", "ann")) << (c.lang ? c.lang : "none");
    }
    EXPECT_NE(std::string(getInviteFriendString("bob")).find("ZAX Live"), std::string::npos);
}

TEST_F(Invitations, TextsAreCutAt127Characters) {
    ZephnetSetOwnName(std::string(31, 'n').c_str());
    EXPECT_LE(strlen(getInviteFriendTitle("bob")), 127u);
    std::string title = getInviteFriendTitle("bob");
    EXPECT_EQ(title.substr(0, 31), std::string(31, 'n'));
}

// Without a chat domain every login is refused at once with a disconnect,
// so each task counts down from 1.
TEST_F(Invitations, OneHundredTwentyEightTasksAndNoMore) {
    for (int i = 0; i < ZEPHNET_CHAT_TASKS + 2; i++)
        addChatTask("ann", ("friend" + std::to_string(i)).c_str());
    for (int i = 0; i < ZEPHNET_CHAT_TASKS; i++) {
        ASSERT_TRUE(ChatTaskBusy(i)) << i;
        EXPECT_STREQ(ChatTaskMyName(i), "ann");
        EXPECT_EQ(ChatTaskOppName(i), "friend" + std::to_string(i));
        EXPECT_EQ(ChatTaskTimer(i), 1) << i;
    }
    EXPECT_FALSE(ChatTaskBusy(ZEPHNET_CHAT_TASKS));
    updateChatTask();
    for (int i = 0; i < ZEPHNET_CHAT_TASKS; i++)
        EXPECT_FALSE(ChatTaskBusy(i)) << i;
    addChatTask("ann", std::string(30, 'x').c_str());
    EXPECT_TRUE(ChatTaskBusy(0));
    EXPECT_EQ(strlen(ChatTaskOppName(0)), size_t(ZEPHNET_TASK_NAME_SIZE - 1));
}

TEST_F(Invitations, AFriendOnlineInThisGameIsInvitedOverChat) {
    struct Case {
        const char* reply;
        bool chat;
    } cases[] = {
        {"f|64|r|s|n|bob|t|2|l|DE|a|1|", true},
        {"f|64|r|s|n|bob|t|2|x|a|1|", true},
        // Without the language the id's marker is taken where it stands; the
        // service's state reply adds the game's name and trophies after "^".
        {"f|64|r|s|n|bob|t|2|a|1|", true},
        {"f|64|r|s|n|bob|t|2|a|1^zax^3", true},
        {"f|64|r|s|n|bob|t|2|a|11^zax^3", false},
        {"f|64|r|s|n|bob|t|2|l|DE|a|4711|", false},
        {"f|64|r|s|n|bob|t|2|l|DE|", false},
        {"f|64|r|s|n|bob|t|1|l|DE|a|1|", false},
        {"f|64|r|s|n|bob|t|1|", false},
    };
    for (const Case& c : cases) {
        destroyChatTask();
        data.m_httpResult = ZN_RESULT_OK;
        Feed(c.reply);
        EXPECT_EQ(ChatTaskBusy(0), c.chat) << c.reply;
        EXPECT_EQ(data.m_httpResult, c.chat ? ZN_RESULT_OK : ZN_RESULT_DOING) << c.reply;
        if (c.chat) {
            EXPECT_STREQ(ChatTaskOppName(0), "bob");
        }
    }
    // Replies that stop early invite nobody.
    destroyChatTask();
    data.m_httpResult = ZN_RESULT_OK;
    for (const char* reply : {"f|64|r|s|n|bob|a|1|", "f|64|r|e|n|bob|t|2|l|DE|a|1|", "f|64|r|s|x|bob|t|2|"})
        Feed(reply);
    EXPECT_FALSE(ChatTaskBusy(0));
    EXPECT_EQ(data.m_httpResult, ZN_RESULT_OK);
}

// The reader sees the game's invitation body in the reader's language,
// whichever language it was sent in; other words stay as they came.
TEST_F(Invitations, AReceivedBodyIsShownInTheReadersLanguage) {
    const std::string german = Filled(521, "ZAX Live", ""), french = Filled(523, "ZAX Live", "");
    struct Case {
        std::string received;
        const char* reader;
        std::string shown;
    } cases[] = {{german, "FR", french},
                 {french, "DE", german},
                 {german, "EN", Filled(520, "ZAX Live", "")},
                 {french, "KR", Filled(520, "ZAX Live", "")},
                 {german, nullptr, Filled(520, "ZAX Live", "")},
                 {"Come to my room", "DE", "Come to my room"},
                 {"", "DE", ""}};
    for (const Case& c : cases)
        EXPECT_EQ(ReadersInviteBody(c.received.c_str(), c.reader), c.shown) << c.received << " to " << (c.reader ? c.reader : "none");
    EXPECT_EQ(ReadersInviteBody(nullptr, "DE"), "");
}
