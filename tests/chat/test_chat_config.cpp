// Reading "oconf.bar": the chat's keys.
#include <gtest/gtest.h>

#include "Online/Chat/VQZephnetChat.h"
#include "support/TempDir.h"

#include <string>

extern char* g_vqliveAdsolutePath;

class ChatConfigFile : public ::testing::Test {
protected:
    void SetUp() override {
        // The path is global to the process, so the old pointer is kept for TearDown to put back.
        mSaved = g_vqliveAdsolutePath;
        g_vqliveAdsolutePath = const_cast<char*>(mDir.Path().c_str());
    }
    void TearDown() override { g_vqliveAdsolutePath = mSaved; }

    TempDir mDir;
    char* mSaved = nullptr;
};

TEST_F(ChatConfigFile, ReadsTheChatKeysAsSpelled) {
    // The keys read are spelled "Domian", so the "ChatDomain" line has no effect. A repeated key
    // takes its later value, as rooms2 shows, but the blank line ends the reading and "late" is
    // never taken.
    mDir.Write("oconf.bar",
               "TGI: 7\r\nChatServer: xmpp.example\r\nChatDomain: wrong\r\nChatDomian: Chat.Example\r\n"
               "ChatRoomDomian: rooms.example\r\nChatRoomDomian: rooms2.example\r\n\r\nChatServer: late\r\n");
    // The constructor itself loads the file, which must therefore be written first.
    vqlive::VQZephnetChat chat;
    EXPECT_STREQ("xmpp.example", chat.GetServer());
    EXPECT_STREQ("Chat.Example", chat.GetDomain());
    EXPECT_STREQ("rooms2.example", chat.GetConferenceDomain());
}

TEST_F(ChatConfigFile, EmptyServerLeavesNoneAndMissingFileKeepsValues) {
    mDir.Write("oconf.bar", "ChatServer:\nChatDomian: d\n");
    vqlive::VQZephnetChat chat;
    // An empty value gives a null server, not an empty string.
    EXPECT_EQ(nullptr, chat.GetServer());
    EXPECT_STREQ("d", chat.GetDomain());
    g_vqliveAdsolutePath = const_cast<char*>("/nonexistent-folder");
    // With no file to open, LoadConfig returns 0 and leaves the earlier values alone.
    EXPECT_EQ(0, chat.LoadConfig());
    EXPECT_STREQ("d", chat.GetDomain());
}

TEST_F(ChatConfigFile, CertificateAuthorityComesFromTheFile) {
    mDir.Write("oconf.bar", "ChatDomian: d\n");
    vqlive::VQZephnetChat before;
    // Copied into a string of its own, this is the path used when the file names none.
    const std::string placeholder = before.GetCACertPath();
    mDir.Write("oconf.bar", "ChatCACert: /etc/chat/ca.pem\n");
    vqlive::VQZephnetChat chat;
    EXPECT_STREQ("/etc/chat/ca.pem", chat.GetCACertPath());
    EXPECT_NE(placeholder, chat.GetCACertPath());
}
