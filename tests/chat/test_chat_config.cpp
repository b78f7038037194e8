// Reading "oconf.bar": the chat's keys.
#include <gtest/gtest.h>

#include "Online/Chat/VQZephnetChat.h"
#include "support/TempDir.h"

extern char* g_vqliveAdsolutePath;

class ChatConfigFile : public ::testing::Test {
protected:
    void SetUp() override {
        mSaved = g_vqliveAdsolutePath;
        g_vqliveAdsolutePath = const_cast<char*>(mDir.Path().c_str());
    }
    void TearDown() override { g_vqliveAdsolutePath = mSaved; }

    TempDir mDir;
    char* mSaved = nullptr;
};

TEST_F(ChatConfigFile, ReadsTheChatKeysAsSpelled) {
    mDir.Write("oconf.bar",
               "TGI: 7\r\nChatServer: xmpp.example\r\nChatDomain: wrong\r\nChatDomian: Chat.Example\r\n"
               "ChatRoomDomian: rooms.example\r\nChatRoomDomian: rooms2.example\r\n\r\nChatServer: late\r\n");
    vqlive::VQZephnetChat chat;
    EXPECT_STREQ("xmpp.example", chat.GetServer());
    EXPECT_STREQ("Chat.Example", chat.GetDomain());
    EXPECT_STREQ("rooms2.example", chat.GetConferenceDomain());
}

TEST_F(ChatConfigFile, EmptyServerLeavesNoneAndMissingFileKeepsValues) {
    mDir.Write("oconf.bar", "ChatServer:\nChatDomian: d\n");
    vqlive::VQZephnetChat chat;
    EXPECT_EQ(nullptr, chat.GetServer());
    EXPECT_STREQ("d", chat.GetDomain());
    g_vqliveAdsolutePath = const_cast<char*>("/nonexistent-folder");
    EXPECT_EQ(0, chat.LoadConfig());
    EXPECT_STREQ("d", chat.GetDomain());
}

// Only the exact word lifts the TLS requirement; a later line overrides.
TEST_F(ChatConfigFile, TlsStaysRequiredUnlessTheFileSaysOptional) {
    const struct {
        const char* file;
        bool required;
    } cases[] = {{"ChatDomian: d\n", true},
                 {"ChatTLS: optional\n", false},
                 {"ChatTLS:   optional\r\n", false},
                 {"ChatTLS: Optional\n", true},
                 {"ChatTLS: optional!\n", true},
                 {"ChatTLS:\n", true},
                 {"ChatTLS: optional\nChatTLS: required\n", true},
                 {"ChatTls: optional\n", true}};
    for (const auto& c : cases) {
        mDir.Write("oconf.bar", c.file);
        vqlive::VQZephnetChat chat;
        EXPECT_EQ(c.required, chat.RequiresTls()) << c.file;
    }
}
