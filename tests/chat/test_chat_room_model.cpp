// A room's participant list and the room list, without a server.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Online/Chat/VQZephnetChat.h"
#include "Online/Chat/VQZephnetChatRoom.h"
#include "Online/Chat/VQZephnetChatRoomHandler.h"

using vqlive::VQZephnetChat;
using vqlive::VQZephnetChatRoom;
using vqlive::VQZephnetChatRoomList;

namespace {

std::string Participants(VQZephnetChatRoom& room) {
    std::string s;
    for (int i = 0; i < room.GetParticipantCount(); ++i)
        s += room.GetParticipant(i)->nickname + "=" + std::to_string(room.GetParticipant(i)->presence) + " ";
    return s;
}

}  // namespace

TEST(ChatRoomParticipants, PresenceCodesUpdateAddAndRemove) {
    VQZephnetChat chat;
    VQZephnetChatRoom room(&chat, "lobby@rooms", "lobby", "me");
    const struct {
        const char* nick;
        int code;
        const char* want;
    } steps[] = {
        {"ann", 1, "ann=1 "},
        {"bob", 3, "ann=1 "},          // away of someone unknown adds nothing
        {"bob", 1, "ann=1 bob=1 "},
        {"ann", 4, "ann=4 bob=1 "},
        {"ann", 1, "ann=1 bob=1 "},    // back again: no second record
        {"bob", 2, "ann=1 bob=2 "},
        {"bob", 7, "ann=1 bob=2 "},    // unknown codes change nothing
        {"cid", 5, "ann=1 bob=2 "},
        {"ann", 5, "bob=2 "},
    };
    for (const auto& s : steps) {
        room.OnParticipantPresence(s.nick, s.code);
        EXPECT_EQ(s.want, Participants(room)) << s.nick << " " << s.code;
    }
    EXPECT_EQ(nullptr, room.GetParticipant(1));
    EXPECT_EQ(nullptr, room.GetParticipant(-1));
    EXPECT_EQ(0, room.RemoveParticipant("ann"));
    EXPECT_EQ(1, room.RemoveParticipant("bob"));
}

// The library's presence kinds as the roster numbers them and as a room
// reports them: extended away is away in a room, leaving is 5, and kinds
// with no number report nothing (0).
TEST(ChatPresenceNumbers, RosterAndRoomTables) {
    using P = gloox::Presence;
    const struct {
        P::PresenceType type;
        int roster;
        int room;
    } cases[] = {
        {P::Available, 1, 1}, {P::Chat, 2, 2},        {P::Away, 3, 3},  {P::DND, 4, 4},
        {P::XA, 5, 3},        {P::Unavailable, 6, 5}, {P::Probe, 0, 0}, {P::Invalid, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.roster, vqlive::ChatPresenceNumber(c.type)) << c.type;
        EXPECT_EQ(c.room, vqlive::RoomPresenceCode(c.type)) << c.type;
    }
}

TEST(ChatRoomList, RemoveReturnsTheNextRoomInKeyOrder) {
    VQZephnetChat chat;
    VQZephnetChatRoomList list;
    std::vector<VQZephnetChatRoom*> rooms;
    for (const char* key : {"c@r", "a@r", "b@r"}) {
        rooms.push_back(new VQZephnetChatRoom(&chat, key, key, "me"));
        list.Add(key, rooms.back());
    }
    EXPECT_EQ(rooms[1], list.Get(0));
    EXPECT_EQ(rooms[0], list.Get(2));
    EXPECT_EQ(nullptr, list.Get(3));
    EXPECT_EQ(nullptr, list.Get(-1));
    EXPECT_EQ(nullptr, list.Remove("zz"));
    EXPECT_EQ(rooms[0], list.Remove("b@r"));  // after b comes c
    EXPECT_EQ(rooms[1], list.Remove("c@r"));  // the last key: the first room
    EXPECT_EQ(nullptr, list.Remove("a@r"));   // the only one
    EXPECT_EQ(0, list.Count());
}

TEST(ChatRoomWithoutClient, DoesNothingAndRefusesToBeMade) {
    VQZephnetChat chat;
    VQZephnetChatRoom room(&chat, "lobby@rooms", "lobby", "me");
    room.Join();
    room.Invite("bob", "r", "Me");
    room.SendChatMessage("hi");
    room.Leave();
    EXPECT_FALSE(room.IsJoined());
    EXPECT_EQ(nullptr, chat.CreateChatRoom("Lobby", "me"));
    EXPECT_EQ(nullptr, chat.AcceptRoomInvitation("lobby@rooms", "me"));
}
