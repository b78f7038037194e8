// The chat client over required TLS: the server's certificate is vouched
// for by the authority named in the chat settings, and by no other.
#include <gtest/gtest.h>

#include "ChatTestSupport.h"
#include "support/ChatServer.h"

#include <string>

using vqlive::VQZephnetChat;

class ChatTlsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        smServer = new ChatServer();
        smUp = smServer->UseTls() && smServer->AddUser("alice", "secret") && smServer->Start();
    }
    static void TearDownTestSuite() {
        delete smServer;
        smServer = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(smUp) << "prosody with TLS did not start:\n" << smServer->Log(); }

    // "connected" or "disconnect", whichever the login came to.
    static std::string LogIn(const std::string& caCert) {
        RecordingObserver observer;
        VQZephnetChat chat;
        chat.SetServer("127.0.0.1");
        chat.SetServerPort(smServer->Port());
        chat.SetDomain(smServer->Domain());
        chat.SetConferenceDomain(smServer->RoomDomain());
        chat.SetCACertPath(caCert.c_str());
        chat.RegisterChatObserver(&observer);
        EXPECT_TRUE(chat.Login("alice", "secret"));
        const bool ended = PumpUntil({&chat}, [&observer] {
            return observer.Count("connected") + observer.Count("disconnect") > 0;
        });
        EXPECT_TRUE(ended);
        return observer.Count("connected") > 0 ? "connected" : "disconnect";
    }

    static ChatServer* smServer;
    static bool smUp;
};

ChatServer* ChatTlsTest::smServer = nullptr;
bool ChatTlsTest::smUp = false;

TEST_F(ChatTlsTest, ServerVouchedForByTheSettingsAuthorityIsTaken) {
    EXPECT_EQ("connected", LogIn(smServer->CACertPath())) << smServer->Log();
}

TEST_F(ChatTlsTest, OtherAuthorityOrMissingFileIsRefused) {
    ChatServer stranger;
    ASSERT_TRUE(stranger.UseTls());
    EXPECT_EQ("disconnect", LogIn(stranger.CACertPath()));
    EXPECT_EQ("disconnect", LogIn("/nonexistent/ca.pem"));
}
