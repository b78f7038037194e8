// LAN rooms: the broadcast datagram, the browsing client's table of rooms
// (listed, refreshed, dropped after a silence) and a host and a browser
// talking over the loopback.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "CPlayer.h"
#include "Client.h"
#include "EndPoint.h"
#include "FrameClock.h"
#include "GameMessages.h"
#include "RoomDiscovery.h"
#include "support/NetTestSupport.h"
#include "support/RoomTestSupport.h"

namespace {
struct Table {
    RoomList rooms[ROOM_TABLE_SIZE];
    Table() {
        for (RoomList& r : rooms)
            ROOM_Clear(r, 0);
    }
};

Message Received(const std::vector<unsigned char>& wire) {
    Message in(false);
    in.setData(reinterpret_cast<const char*>(wire.data()), (int)wire.size());
    in.setReceived((int)wire.size());
    return in;
}
}  // namespace

TEST(RoomBroadcast, NamesTheRoomAndItsSeatsInTheAgreedBytes) {
    Message m(true);
    tRoomBroadcastMsg room = {2, "Table"};
    MSG_BuildRoomBroadcast(m, room);
    m.setHeader();
    std::vector<unsigned char> wire(m.data(), m.data() + m.length());
    EXPECT_EQ(wire, (std::vector<unsigned char>{0x0B, 2, 0, 0, 0, 5, 'T', 'a', 'b', 'l', 'e'}));
    Message in = Received(wire);
    tRoomBroadcastMsg back = {};
    ASSERT_TRUE(MSG_ReadRoomBroadcast(in, back));
    EXPECT_EQ(back.seats, 2);
    EXPECT_STREQ(back.name, "Table");
}

TEST(RoomBroadcast, DatagramsThatDoNotHoldARoomAreRefused) {
    std::vector<unsigned char> longName = {38, 1, 0, 0, 0, 32};
    longName.resize(38, 'x');
    const std::vector<unsigned char> cases[] = {
        {},                                                  // nothing
        {0x0B, 2, 0, 0, 0, 5, 'T', 'a', 'b', 'l'},           // cut short
        {0x0A, 2, 0, 0, 0, 5, 'T', 'a', 'b', 'l', 'e'},      // length byte disagrees
        {0x0C, 2, 0, 0, 0, 5, 'T', 'a', 'b', 'l', 'e', 'X'}, // bytes past the name
        {0x06, 2, 0, 0, 0, 9},                               // name runs past the end
        longName,                                            // name too long for the list
    };
    for (const std::vector<unsigned char>& wire : cases) {
        Message in = Received(wire);
        tRoomBroadcastMsg back = {};
        EXPECT_FALSE(MSG_ReadRoomBroadcast(in, back)) << wire.size();
    }
}

TEST(RoomTable, ARoomSilentForSixtyFramesIsDroppedAndTheOthersMoveUp) {
    Table t;
    ROOM_Heard(t.rooms, 0x0A000001, "first", 1, 100);
    ROOM_Heard(t.rooms, 0x0A000002, "second", 2, 110);
    ROOM_Expire(t.rooms, 159);
    EXPECT_EQ(t.rooms[0].RoomID, 0x0A000001);
    ROOM_Expire(t.rooms, 160);
    EXPECT_EQ(t.rooms[0].RoomID, 0x0A000002);
    EXPECT_STREQ(t.rooms[0].RoomName, "second");
    EXPECT_EQ(t.rooms[0].PlayerCount, 2);
    EXPECT_EQ(t.rooms[1].RoomID, -1);
    ROOM_Expire(t.rooms, 170);
    EXPECT_EQ(t.rooms[0].RoomID, -1);
}

TEST(RoomTable, AKnownHostOnlyRefreshesItsTimeAndARoomBeyondTheTableWaitsForASlot) {
    Table t;
    for (int a = 1; a <= ROOM_TABLE_SIZE; a++)
        ROOM_Heard(t.rooms, a, a == 1 ? "one" : "room", 1, 0);
    ROOM_Heard(t.rooms, 1, "renamed", 3, 50);
    EXPECT_STREQ(t.rooms[0].RoomName, "one");
    EXPECT_EQ(t.rooms[0].PlayerCount, 1);
    EXPECT_EQ(t.rooms[0].ConnectTime, 50);
    for (int a = 4; a <= ROOM_TABLE_SIZE; a++)
        ROOM_Heard(t.rooms, a, "room", 1, 50);
    ROOM_Heard(t.rooms, 2, "room", 1, 10);  // two and three fall silent from frame 10
    ROOM_Heard(t.rooms, 3, "room", 1, 10);
    const int beyond = ROOM_TABLE_SIZE + 1;
    ROOM_Heard(t.rooms, beyond, "late", 1, 50);
    for (const RoomList& r : t.rooms)
        EXPECT_NE(r.RoomID, beyond);
    // Two and three are both due; three moves into two's slot and is looked
    // at again only on the next pass.
    ROOM_Expire(t.rooms, 70);
    EXPECT_EQ(t.rooms[0].RoomID, 1);
    EXPECT_EQ(t.rooms[1].RoomID, 3);
    ROOM_Expire(t.rooms, 71);
    EXPECT_EQ(t.rooms[1].RoomID, 4);
    ROOM_Heard(t.rooms, beyond, "late", 1, 71);
    EXPECT_EQ(t.rooms[ROOM_TABLE_SIZE - 2].RoomID, beyond);
}

// Announcements from other addresses, however many and however often, take
// only free slots, one an address: a listed room stays, every distinct room
// up to the table's size is listed, and a forged room that stops ages out.
TEST(RoomTable, ForgedAndFloodingRoomsPushNoListedRoomOut) {
    Table t;
    const int32_t real = 0x0A000001;
    ROOM_Heard(t.rooms, real, "real", 1, 0);
    for (int now = 0; now < 50; now++)
        for (int32_t forged = 0x0A000100; forged < 0x0A000100 + 3 * ROOM_TABLE_SIZE; forged++)
            ROOM_Heard(t.rooms, forged, "forged", 4, now);
    ROOM_Heard(t.rooms, real, "real", 1, 50);
    EXPECT_EQ(t.rooms[0].RoomID, real);
    int listed = 0;
    for (int i = 0; i < ROOM_TABLE_SIZE; i++) {
        listed += t.rooms[i].RoomID != -1 ? 1 : 0;
        for (int k = i + 1; k < ROOM_TABLE_SIZE; k++)
            EXPECT_NE(t.rooms[i].RoomID, t.rooms[k].RoomID) << "one room an address";
    }
    EXPECT_EQ(listed, ROOM_TABLE_SIZE);
    // The flood stops; the forged rooms age out, the room that goes on stays.
    for (int now = 51; now <= 50 + ROOM_EXPIRY_FRAMES + ROOM_TABLE_SIZE; now++) {
        ROOM_Heard(t.rooms, real, "real", 1, now);
        ROOM_Expire(t.rooms, now);
    }
    EXPECT_EQ(t.rooms[0].RoomID, real);
    EXPECT_EQ(t.rooms[1].RoomID, -1);
}

// A LAN host and a browsing client of the same process, the broadcast sent
// to the loopback address.
class RoomDiscovery : public RoomTest {
protected:
    void SetUp() override {
        RoomTest::SetUp();
        NET_SetRoomPort(0);
        NET_SetRoomBroadcastAddress(INADDR_LOOPBACK);
        // The room's frame of setting up is not one the host broadcasts in
        // (the frame counter goes on from the tests before): a broadcast
        // then would go to no port, and its socket keeps that port.
        while ((g_dwCurrentFrm + 1) % ROOM_LISTEN_FRAMES == 0)
            g_dwCurrentFrm++;
        StartRoom(CGame::eMultiPlayer_Wifi);
        browser = Client::CreateClientInstance(Client::JS_SEARCH_GAME, 1);
        // The browser takes its port before the host first broadcasts.
        browser->listen_broadcast();
        if (NET_GetRoomPort() == 0)
            SKIP_OR_FAIL_IN_CI("no room listener can be bound here");
    }
    void TearDown() override {
        RoomTest::TearDown();
        NET_SetRoomPort(ROOM_BROADCAST_PORT);
        NET_SetRoomBroadcastAddress(INADDR_BROADCAST);
    }
    // Frames until the first room slot is listed (or, when listed is false,
    // empty), at most limit; -1 past it.
    int FramesUntilListed(bool listed, int limit) {
        for (int i = 1; i <= limit; i++) {
            Pump();
            if ((browser->GetCurrentRoomList(0).RoomID != -1) == listed)
                return i;
        }
        return -1;
    }
    Client* browser = nullptr;
};

TEST_F(RoomDiscovery, TheHostsRoomIsListedWithinSevenFramesAndDroppedSixtyAfterItFalls) {
    int frames = FramesUntilListed(true, 7);
    ASSERT_GE(frames, 1);
    RoomList room = browser->GetCurrentRoomList(0);
    EXPECT_EQ((uint32_t)room.RoomID, (uint32_t)INADDR_LOOPBACK);
    EXPECT_STREQ(room.RoomName, "Alexander");
    EXPECT_EQ(room.PlayerCount, 1);
    // The host goes away: no more broadcasts.
    Pump(ROOM_LISTEN_FRAMES);
    int lastHeard = browser->GetCurrentRoomList(0).ConnectTime;
    Server::ReleaseServerInstance();
    server = nullptr;
    ASSERT_GE(FramesUntilListed(false, 100), 1);
    EXPECT_EQ((int)g_dwCurrentFrm - lastHeard, ROOM_EXPIRY_FRAMES);
}

namespace {
// A room datagram to the browser's room port from a loopback address.
bool Announce(const char* from, const char* name, int copies = 1) {
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in src = {};
    src.sin_family = AF_INET;
    sockaddr_in to = {};
    to.sin_family = AF_INET;
    to.sin_port = htons((uint16_t)NET_GetRoomPort());
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = fd >= 0 && inet_pton(AF_INET, from, &src.sin_addr) == 1 &&
              bind(fd, reinterpret_cast<sockaddr*>(&src), sizeof(src)) == 0;
    Message m(true);
    tRoomBroadcastMsg room = {1, {}};
    snprintf(room.name, sizeof(room.name), "%s", name);
    MSG_BuildRoomBroadcast(m, room);
    m.setHeader();
    for (int i = 0; ok && i < copies; i++)
        ok = sendto(fd, m.data(), m.length(), 0, reinterpret_cast<sockaddr*>(&to), sizeof(to)) == m.length();
    if (fd >= 0)
        close(fd);
    return ok;
}
}  // namespace

// Three rooms announced from other addresses before the host's, one of them
// flooding: the host's room is listed all the same, each address once, and
// one look at the room port reads a bounded number of datagrams.
TEST_F(RoomDiscovery, ForgedRoomsDoNotHideTheHostsRoom) {
    ASSERT_TRUE(Announce("127.0.0.2", "forged one"));
    ASSERT_TRUE(Announce("127.0.0.3", "forged two"));
    ASSERT_TRUE(Announce("127.0.0.4", "forged three", 200));
    EXPECT_EQ(browser->listen_broadcast(), 1) << "more datagrams wait after one bounded look";
    bool listed = false;
    for (int i = 0; i < 8 * ROOM_LISTEN_FRAMES && !listed; i++) {
        Pump();
        for (int row = 0; row < Client::ROOM_SLOTS; row++)
            listed = listed || browser->GetCurrentRoomList(row).RoomID == (int32_t)INADDR_LOOPBACK;
    }
    EXPECT_TRUE(listed) << "the host's room is hidden";
    int rooms = 0;
    for (int row = 0; row < Client::ROOM_SLOTS; row++)
        rooms += browser->GetCurrentRoomList(row).RoomID != -1 ? 1 : 0;
    EXPECT_EQ(rooms, 4);
}

TEST_F(RoomDiscovery, AFullRoomIsNotAnnounced) {
    for (int seat = 1; seat < Server::SLOT_COUNT; seat++)
        server->SetPlayerInfo(seat, CPlayer::eNPCPlayer, "cpu", 0, false, 0);
    EXPECT_EQ(FramesUntilListed(true, 3 * ROOM_LISTEN_FRAMES), -1);
    server->SetPlayerInfo(3, CPlayer::eNonePlayer, "", -1, false, 0);
    EXPECT_GE(FramesUntilListed(true, ROOM_LISTEN_FRAMES), 1);
    EXPECT_EQ(browser->GetCurrentRoomList(0).PlayerCount, 3);
}
