// A chat link that goes away is noticed: the observer hears of it (the
// social screens then tell the user and go back to the login), no room stays
// joined, and room and one-to-one sends are refused, not dropped. A server
// that hangs with the link open is found out by a ping it does not answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "ChatTestSupport.h"
#include "Online/Chat/VQZephnetChatRoom.h"
#include "support/ChatServer.h"

#include <gloox/client.h>

using vqlive::VQZephnetChat;
using vqlive::VQZephnetChatRoom;

namespace {

// Alice logged in on the server, in a room of her own, pinging after
// pingIdleMs of silence and giving up pingWaitMs later.
struct LinkedChat {
    RecordingObserver observer;
    SentCounter sent;
    VQZephnetChat chat;
    std::unique_ptr<VQZephnetChatRoom> room;

    bool LogIn(ChatServer& server, uint32_t pingIdleMs, uint32_t pingWaitMs) {
        chat.SetServer("127.0.0.1");
        chat.SetServerPort(server.Port());
        chat.SetDomain(server.Domain());
        chat.SetConferenceDomain(server.RoomDomain());
        chat.SetRequireTls(false);
        chat.SetLinkTimeouts(pingIdleMs, pingWaitMs);
        chat.RegisterChatObserver(&observer);
        chat.RegisterChatRoomObserver(&observer);
        if (!chat.Login("alice", "secret"))
            return false;
        chat.GetClient()->logInstance().registerLogHandler(gloox::LogLevelDebug, gloox::LogAreaXmlOutgoing, &sent);
        if (!PumpUntil({&chat}, [&] { return observer.Count("connected") > 0; }))
            return false;
        room.reset(chat.CreateChatRoom("LinkRoom", "alice"));
        return room && PumpUntil({&chat}, [&] { return observer.Count("roomPresence") > 0; }) && room->IsJoined();
    }
    int Pings() const {
        return static_cast<int>(std::count_if(sent.sent.begin(), sent.sent.end(), [](const std::string& s) {
            return s.find("urn:xmpp:ping") != std::string::npos;
        }));
    }
    // The lost-link road: told, no room joined, every send refused.
    void ExpectLost() {
        EXPECT_GE(observer.Count("disconnect"), 1);
        EXPECT_FALSE(chat.IsConnected());
        EXPECT_FALSE(room->IsJoined());
        EXPECT_EQ(0, room->SendChatMessage("after"));
        EXPECT_EQ(0, chat.SendChatMessage("bob", "after"));
    }
};

}  // namespace

TEST(ChatLink, ALostLinkLeavesNoRoomJoinedAndRefusesSends) {
    ChatServer server;
    ASSERT_TRUE(server.AddUser("alice", "secret") && server.AddUser("bob", "secret") && server.Start())
        << server.Log();
    LinkedChat alice;
    ASSERT_TRUE(alice.LogIn(server, VQZephnetChat::PING_IDLE_MS, VQZephnetChat::PING_WAIT_MS)) << server.Log();
    EXPECT_EQ(1, alice.room->SendChatMessage("before"));
    EXPECT_EQ(1, alice.chat.SendChatMessage("bob", "before"));

    server.Stop();
    ASSERT_TRUE(PumpUntil({&alice.chat}, [&] { return alice.observer.Count("disconnect") > 0; }));
    alice.ExpectLost();
}

TEST(ChatLink, AServerThatStopsAnsweringIsTakenAsLost) {
    ChatServer server;
    ASSERT_TRUE(server.AddUser("alice", "secret") && server.AddUser("bob", "secret") && server.Start())
        << server.Log();
    LinkedChat alice;
    ASSERT_TRUE(alice.LogIn(server, 200, 1500)) << server.Log();
    // While the server answers, a quiet link is pinged and stays.
    ASSERT_TRUE(PumpUntil({&alice.chat}, [&] { return alice.Pings() >= 3; }));
    EXPECT_EQ(0, alice.observer.Count("disconnect"));
    EXPECT_TRUE(alice.room->IsJoined());

    server.Freeze();
    const bool noticed = PumpUntil({&alice.chat}, [&] { return alice.observer.Count("disconnect") > 0; });
    server.Thaw();
    ASSERT_TRUE(noticed) << "a hung server was not noticed";
    alice.ExpectLost();
}
