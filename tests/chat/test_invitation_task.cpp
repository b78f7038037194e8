// A game invitation over chat against a real XMPP server on loopback: the
// friend-state reply of a friend online in this game starts a chat task
// that logs in as the player and invites the friend, whose own chat client
// receives the invitation with the player's name.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "API/DataPacket.h"
#include "ChatTestSupport.h"
#include "Zephnet.h"
#include "ZephnetFriends.h"
#include "ZephnetInvitations.h"
#include "support/ChatServer.h"

using vqlive::VQZephnetChat;

namespace {

const char kPassword[] = "secret";
ChatServer* gServer = nullptr;

// Points each task's connection at the loopback server.
void LocalChat(VQZephnetChat* chat) {
    chat->SetServer("127.0.0.1");
    chat->SetServerPort(gServer->Port());
    chat->SetDomain(gServer->Domain());
    chat->SetConferenceDomain(gServer->RoomDomain());
    chat->SetRequireTls(false);
}

}  // namespace

class InvitationTask : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        gServer = new ChatServer();
        smUp = gServer->AddUser("ann", kPassword) && gServer->AddUser("bob", kPassword) && gServer->Start();
    }
    static void TearDownTestSuite() {
        delete gServer;
        gServer = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(smUp) << "prosody did not start:\n" << gServer->Log();
        SetChatTaskSetup(LocalChat);
        initChatTask();
        ZephnetClearFriends();
        addToFriendList("bob", "DE");
        // The web login the task logs in with.
        data.HttpLogin("ann", kPassword);
        data.m_httpResult = ZN_RESULT_OK;
    }
    void TearDown() override {
        destroyChatTask();
        SetChatTaskSetup(nullptr);
        ZephnetClearFriends();
    }
    void Feed(const std::string& bytes) {
        DataPacket p;
        p.setMessageBody(reinterpret_cast<const uint8_t*>(bytes.data()), int(bytes.size()));
        data.ProcessPacket(&p);
    }
    // The friend's own client, logged in.
    std::unique_ptr<VQZephnetChat> Friend(RecordingObserver& observer) {
        auto chat = std::make_unique<VQZephnetChat>();
        LocalChat(chat.get());
        chat->RegisterChatObserver(&observer);
        chat->RegisterChatRoomObserver(&observer);
        EXPECT_TRUE(chat->Login("bob", kPassword));
        EXPECT_TRUE(PumpUntil({chat.get()}, [&observer] { return observer.Count("connected") > 0; }));
        return chat;
    }

    static bool smUp;
    TZephnetData data{"127.0.0.1", "/ope/GenericZephnet_v1.php", 1};
};

bool InvitationTask::smUp = false;

TEST_F(InvitationTask, AFriendOnlineHereGetsTheRoomInvitationWithTheInvitersName) {
    RecordingObserver bob;
    auto bobChat = Friend(bob);
    Feed("f|64|r|s|n|bob|t|2|l|DE|a|1|");
    ASSERT_TRUE(ChatTaskBusy(0));
    EXPECT_STREQ(ChatTaskMyName(0), "ann");
    EXPECT_STREQ(ChatTaskOppName(0), "bob");

    // The update in which the task connects sends the invitation and starts
    // its countdown; it is freed on the third update after that one.
    int updates = 0;
    ASSERT_TRUE(PumpUntil({bobChat.get()}, [&] {
        updateChatTask();
        updates++;
        return ChatTaskTimer(0) == ZEPHNET_TASK_LINGER || !ChatTaskBusy(0);
    })) << gServer->Log();
    ASSERT_TRUE(ChatTaskBusy(0));
    updateChatTask();
    updateChatTask();
    EXPECT_TRUE(ChatTaskBusy(0));
    updateChatTask();
    EXPECT_FALSE(ChatTaskBusy(0));

    ASSERT_TRUE(PumpUntil({bobChat.get()}, [&bob] { return bob.Count("invitation") > 0; })) << gServer->Log();
    ChatEvent invitation = bob.Last("invitation");
    EXPECT_EQ(invitation.args[0].rfind("-gameinv-@", 0), 0u) << invitation.args[0];
    EXPECT_EQ(invitation.args[2], getInviteFriendString("bob"));
    // The room names the inviter by the account it logged in as: shown
    // plainly.
    EXPECT_EQ(invitation.args[4], "ann");
}

TEST_F(InvitationTask, ATaskWhoseLoginFailsIsFreedAtTheNextUpdate) {
    data.HttpLogin("ann", "wrong");
    Feed("f|64|r|s|n|bob|t|2|l|EN|a|1|");
    ASSERT_TRUE(ChatTaskBusy(0));
    ASSERT_TRUE(PumpUntil({}, [] {
        updateChatTask();
        return ChatTaskTimer(0) == 1 || !ChatTaskBusy(0);
    }));
    updateChatTask();
    EXPECT_FALSE(ChatTaskBusy(0));
}
