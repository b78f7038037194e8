// A chat link that goes away is noticed: the observer hears of it (the
// social screens then tell the user and go back to the login), no room stays
// joined, and room and one-to-one sends are refused, not dropped.
#include <gtest/gtest.h>

#include <memory>

#include "ChatTestSupport.h"
#include "Online/Chat/VQZephnetChatRoom.h"
#include "support/ChatServer.h"

using vqlive::VQZephnetChat;
using vqlive::VQZephnetChatRoom;

TEST(ChatLink, ALostLinkLeavesNoRoomJoinedAndRefusesSends) {
    ChatServer server;
    ASSERT_TRUE(server.AddUser("alice", "secret") && server.AddUser("bob", "secret") && server.Start())
        << server.Log();
    RecordingObserver observer;
    VQZephnetChat chat;
    chat.SetServer("127.0.0.1");
    chat.SetServerPort(server.Port());
    chat.SetDomain(server.Domain());
    chat.SetConferenceDomain(server.RoomDomain());
    chat.SetRequireTls(false);
    chat.RegisterChatObserver(&observer);
    chat.RegisterChatRoomObserver(&observer);
    ASSERT_TRUE(chat.Login("alice", "secret"));
    ASSERT_TRUE(PumpUntil({&chat}, [&] { return observer.Count("connected") > 0; })) << server.Log();
    std::unique_ptr<VQZephnetChatRoom> room(chat.CreateChatRoom("LinkRoom", "alice"));
    ASSERT_TRUE(room && PumpUntil({&chat}, [&] { return observer.Count("roomPresence") > 0; }));
    ASSERT_TRUE(room->IsJoined());
    EXPECT_EQ(1, room->SendChatMessage("before"));
    EXPECT_EQ(1, chat.SendChatMessage("bob", "before"));

    server.Stop();
    ASSERT_TRUE(PumpUntil({&chat}, [&] { return observer.Count("disconnect") > 0; }));
    EXPECT_FALSE(chat.IsConnected());
    EXPECT_FALSE(room->IsJoined());
    EXPECT_EQ(0, room->SendChatMessage("after"));
    EXPECT_EQ(0, chat.SendChatMessage("bob", "after"));
    room.reset();
    chat.Logout();
}
