// Invitations from the friend detail page to a friend who is on line, with
// the service and a chat server on loopback: into a chat room through the
// layer's own chat, and to a game through the game, whose chat task invites
// the friend once the layer has handed the friend over.
#include <gtest/gtest.h>

#include "API/HttpThread.h"
#include "DetailKit.h"
#include "NEW_STYLE_Game/VQLiveState/VQLiveStateFriendDetail.h"
#include "Online/Chat/VQZephnetChat.h"
#include "Online/Chat/VQZephnetChatRoom.h"
#include "StringManager.h"
#include "Zephnet.h"
#include "ZephnetFriends.h"
#include "ZephnetInvitations.h"
#include "support/ChatServer.h"
#include "support/ServiceLink.h"
#include "support/WebFakes.h"

#include <unistd.h>

#include <algorithm>

namespace {

using Detail = VQLiveStateFriendDetail;
ChatServer* g_chat = nullptr;

void LocalChat(vqlive::VQZephnetChat* chat) {
    chat->SetServer("127.0.0.1");
    chat->SetServerPort(g_chat->Port());
    chat->SetDomain(g_chat->Domain());
    chat->SetConferenceDomain(g_chat->RoomDomain());
    chat->SetRequireTls(false);
}

// The friend's own chat client: the room invitations it receives.
struct FriendChat : webtest::RecordingObserver {
    void OnChatConnected() override { connected = true; }
    void OnChatRoomInvitation(const char* room, const char*, const char* reason, const char*,
                              const char* inviter) override {
        rooms.push_back(room ? room : "");
        reasons.push_back(reason ? reason : "");
        inviters.push_back(inviter ? inviter : "");
    }
    bool connected = false;
    std::vector<std::string> rooms, reasons, inviters;
};

std::string g_handedName;
int g_handedMode = 0;
void RecordGame(int mode, const char* name) {
    g_handedMode = mode;
    g_handedName = name;
}

class DetailInvitations : public DetailTest {
protected:
    void TearDown() override {
        Detail::s_pStartGame = savedStarter;
        SetChatTaskSetup(nullptr);
        Zephnet::release();
        HttpThread::SetJob(nullptr);
        HttpThread::SetSettings(HttpSettings());
        DetailTest::TearDown();
        g_chat = nullptr;
    }
    bool PumpWithFriend(const std::function<bool()>& done) {
        return PumpUntil([&] {
            bobChat.Update();
            return done();
        });
    }

    ChatServer chat;
    FriendChat bob;
    vqlive::VQZephnetChat bobChat;
    Detail::GameStarter savedStarter = Detail::s_pStartGame;
};

TEST_F(DetailInvitations, AnOnLineFriendIsInvitedToARoomAndThenToAGame) {
    ASSERT_TRUE(chat.AddUser("ann", "pw") && chat.AddUser("bob", "pw") && chat.Start());
    g_chat = &chat;
    AddAccounts({"ann", "bob"});
    MakeFriends("ann", "bob");
    ASSERT_TRUE(StartService());
    // bob is on line: logged in to the web service and to the chat.
    const std::string product = OnlineService::PRODUCT_ID;
    ASSERT_EQ(0u, ServiceWebReply(service->WebPort(), "f|15|i|" + product + "|u|bob|p|pw|n|0|").find("f|15|r|s|"));
    LocalChat(&bobChat);
    bobChat.RegisterChatObserver(&bob);
    bobChat.RegisterChatRoomObserver(&bob);
    ASSERT_TRUE(bobChat.Login("bob", "pw"));
    // The report the chat server's presence module makes of his session.
    ASSERT_EQ(0u, ServiceHttpGet(service->WebPort(), "/chat-presence?n=626f62").find("HTTP/1.1 200"));

    ASSERT_TRUE(StartLoggedIn("ann"));
    LocalChat(VQLiveState::m_vq_chat);
    ASSERT_TRUE(VQLiveState::m_vq_chat->Login("ann", "pw"));
    ASSERT_TRUE(PumpWithFriend([] { return VQLiveState::m_vq_chat->IsConnected(); })) << chat.Log();
    ASSERT_TRUE(PumpWithFriend([&] { return bob.connected; })) << chat.Log();

    app->SetInviteToPlay(true);
    Detail* page = new Detail(app, "bob");
    app->PushVQLiveState(page);
    Frames(1);
    Click(319, 207);  // chat invitation
    ASSERT_TRUE(PumpWithFriend([&] { return !bob.inviters.empty(); })) << chat.Log();
    // No web message: the friend is reached in the room.
    const std::vector<int> sent = NewRequests();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(61, sent[0]);
    EXPECT_EQ(0, std::count(sent.begin(), sent.end(), 77));
    // The chat room screen over the page, which waits on its detail view.
    ASSERT_EQ(VQLIVE_STATE_CHAT, app->GetCurState()->State());
    EXPECT_EQ(Detail::FRIENDS_DETAIL, page->GetSubState());
    EXPECT_EQ(0u, bob.rooms[0].rfind("1-ann@", 0)) << bob.rooms[0];
    // The room names the inviter by the account it logged in as.
    EXPECT_EQ("ann", bob.inviters[0]);
    EXPECT_EQ(vqlive::GetString(159, 0), bob.reasons[0]);

    app->PopVQLiveState(true);
    Frames(1);
    ASSERT_EQ(page, app->GetCurState());

    // The game: the layer logs out and hands bob over; the game's online
    // login follows and it invites bob through a chat task.
    Detail::s_pStartGame = RecordGame;
    Click(147, 207);
    Click(117, 205);
    ASSERT_TRUE(PumpWithFriend([&] { return app->IsTerminal(); }));
    EXPECT_EQ((std::vector<int>{61, 17}), NewRequests());
    EXPECT_EQ(1, g_handedMode);
    ASSERT_EQ("bob", g_handedName);

    SetChatTaskSetup(LocalChat);
    PointWebAtLoopback(service->WebPort());
    Zephnet::SetServiceAddress("127.0.0.1", service->GamePort());
    Zephnet* zephnet = Zephnet::GetInstance();
    zephnet->GetData()->m_connection.SetProductId(OnlineService::PRODUCT_ID);
    zephnet->HttpLogin("ann", "pw");
    for (int i = 0; i < 5000 && zephnet->GetHttpLoginResult() == ZN_RESULT_DOING; i++) {
        Zephnet::ZephnetUpdate();
        bobChat.Update();
        usleep(2000);
    }
    ASSERT_EQ(ZN_RESULT_OK, zephnet->GetHttpLoginResult());
    inviteFriend(g_handedName.c_str());
    for (int i = 0; i < 5000 && bob.inviters.size() < 2; i++) {
        Zephnet::ZephnetUpdate();
        bobChat.Update();
        usleep(2000);
    }
    ASSERT_EQ(2u, bob.inviters.size()) << chat.Log();
    EXPECT_EQ("ann", bob.inviters[1]);
    EXPECT_EQ(0u, bob.rooms[1].rfind("-gameinv-@", 0)) << bob.rooms[1];
    EXPECT_EQ(getInviteFriendString("bob"), bob.reasons[1]);
}

}  // namespace
