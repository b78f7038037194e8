// Focus loss in a live match tells the other seats, and the network pump
// steps the server and every client once per frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "Client.h"
#include "Message.h"
#include "Server.h"
#include "ShellFixture.h"

namespace {
// A recorded message in plain values. slot is -1 when the message ends before byte 9, and seat
// comes from the sendmsg call, not from the message bytes.
struct Sent {
    uint32_t code, cardId;
    int slot;
    int seat;
};

// Byte 0 is skipped. The code sits in bytes 1 to 4 and the card ID in bytes 5 to 8, low byte
// first, so 1218 (0x04C2) arrives as C2 04 00 00. The message must hold at least nine bytes, since
// only the slot byte is guarded by a length check.
Sent Decode(const Message& m, int seat) {
    const unsigned char* d = m.data();
    // The top byte is cast before its shift because a value of 0x80 or more would otherwise move
    // into the sign bit of an int.
    auto u32 = [&](int at) { return (uint32_t)(d[at] | d[at + 1] << 8 | d[at + 2] << 16 | (uint32_t)d[at + 3] << 24); };
    return {u32(1), u32(5), m.length() > 9 ? d[9] : -1, seat};
}

// Replaces the network work with counting. Messages are decoded at once, so nothing in sent refers
// to the caller's Message afterwards.
class RecordingServer : public Server {
public:
    void update() override { updates++; }
    void sendmsg(Message& msg, int seat) override { sent.push_back(Decode(msg, seat)); }
    int updates = 0;
    std::vector<Sent> sent;
};

class RecordingClient : public Client {
public:
    explicit RecordingClient(int slot) { miSlotID = slot; }
    void update() override { updates++; }
    // Reports success to the caller. The 0 is only a filler, as a client send names no seat.
    bool SendMsg(Message& msg) override {
        sent.push_back(Decode(msg, 0));
        return true;
    }
    int updates = 0;
    std::vector<Sent> sent;
};
}  // namespace

class PauseTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        // A skip inside the base SetUp leaves only that function, so this one has to stop by
        // itself before it touches game.
        if (IsSkipped())
            return;
        InstallRecordingState(game, CGameState::GameStateMatch, &log);
        // Slot 2 differs from array index 0, and card IDs 77 and 99 differ from each other, so a
        // wrong source for either value shows up in the decoded message.
        client = new RecordingClient(2);
        Client::pClient[0] = client;
        server = new RecordingServer();
        Server::pServer = server;
        Client::miClientCardID = 77;
        Server::miServerCardID = 99;
    }
    std::vector<std::string> log;
    RecordingClient* client = nullptr;
    RecordingServer* server = nullptr;
};

TEST_F(PauseTest, MatchSeatsAreToldByModeAndRole) {
    struct Case {
        CGame::EGameMode mode;
        bool host;
        int clientSlotByte;  // -1: the client sends nothing
        bool serverPauses;
    };
    // Among the network modes, a Wifi or Online host speaks through the server alone, a Bluetooth
    // host through both objects, and a guest through its client alone.
    const Case cases[] = {
        {CGame::eQuickPlay, true, 0, false},
        {CGame::eMultiPlayerMode, false, 0, false},
        {CGame::eMultiPlayer_Wifi, true, -1, true},
        {CGame::eMultiPlayer_Online, true, -1, true},
        {CGame::eMultiPlayer_Bluetooth, true, 2, true},
        {CGame::eMultiPlayer_Wifi, false, 2, false},
        {CGame::eMultiPlayer_Online, false, 2, false},
    };
    for (const Case& c : cases) {
        client->sent.clear();
        server->sent.clear();
        game->meGameMode = c.mode;
        game->mbIsServer = c.host;
        game->IsBnActive(114);  // the match screen's pause button is in use this frame
        game->Pause(true);
        if (c.clientSlotByte < 0) {
            EXPECT_TRUE(client->sent.empty()) << c.mode;
        } else {
            ASSERT_EQ(client->sent.size(), 1u) << c.mode;
            EXPECT_EQ(client->sent[0].code, 2114u);
            EXPECT_EQ(client->sent[0].cardId, 77u);
            EXPECT_EQ(client->sent[0].slot, c.clientSlotByte);
        }
        if (c.serverPauses) {
            ASSERT_EQ(server->sent.size(), 1u) << c.mode;
            EXPECT_EQ(server->sent[0].code, 1218u);
            EXPECT_EQ(server->sent[0].cardId, 99u);
            EXPECT_EQ(server->sent[0].slot, 2);
            EXPECT_EQ(server->sent[0].seat, -1);
        } else {
            EXPECT_TRUE(server->sent.empty()) << c.mode;
        }
    }
    EXPECT_EQ(log.back(), "Pause locked");
}

TEST_F(PauseTest, NothingIsSentOutsideALiveMatchScreen) {
    game->meGameMode = CGame::eQuickPlay;
    // Wipes the record of buttons in use, so Pause finds no sign of a live match screen.
    memset(gBnShowDebug, 0, sizeof(gBnShowDebug));
    game->Pause(true);
    EXPECT_TRUE(client->sent.empty());
    // The add-friend question of an online match counts as live too.
    game->mbAddFriend = true;
    game->Pause(true);
    EXPECT_EQ(client->sent.size(), 1u);
}

// With this mode and role both objects send when index 0 is filled. A client at index 1 does not
// stand in for it, and the server stays silent too.
TEST_F(PauseTest, WithoutClientZeroNothingIsSent) {
    Client::pClient[0] = nullptr;
    Client::pClient[1] = client;
    game->meGameMode = CGame::eMultiPlayer_Bluetooth;
    game->mbIsServer = true;
    game->IsBnActive(114);
    game->Pause(true);
    EXPECT_TRUE(client->sent.empty());
    EXPECT_TRUE(server->sent.empty());
}

TEST_F(PauseTest, ResumeMessagesOnlyInNetworkPlay) {
    game->meGameMode = CGame::eQuickPlay;
    game->SendResume();
    EXPECT_TRUE(client->sent.empty());
    EXPECT_TRUE(server->sent.empty());
    game->meGameMode = CGame::eMultiPlayer_Wifi;
    game->mbIsServer = true;
    game->SendResume();
    ASSERT_EQ(server->sent.size(), 1u);
    EXPECT_EQ(server->sent[0].code, 1219u);
    EXPECT_EQ(server->sent[0].cardId, 99u);
    game->mbIsServer = false;
    game->SendResume();
    // sent is not cleared between the two roles, so a size of 1 also shows that the host's resume
    // did not pass through the client.
    ASSERT_EQ(client->sent.size(), 1u);
    EXPECT_EQ(client->sent[0].code, 2115u);
    // The guest's resume carries the server's card ID, 99, whereas its pause message carries its
    // own, 77.
    EXPECT_EQ(client->sent[0].cardId, 99u);
}

TEST_F(PauseTest, NetworkPumpStepsServerThenEachClient) {
    RecordingClient* third = new RecordingClient(3);
    Client::pClient[3] = third;
    Frames(3);
    EXPECT_EQ(server->updates, 3);
    EXPECT_EQ(client->updates, 3);
    EXPECT_EQ(third->updates, 3);
    // A direct call adds exactly one server step, the same as a frame does.
    game->UpdateConnection();
    EXPECT_EQ(server->updates, 4);
}
