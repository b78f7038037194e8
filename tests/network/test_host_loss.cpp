// A LAN guest that loses its host mid-match: the host counts as lost after
// 240 silent frames (at once when its connection closes), the next human
// seat is the new host, and the guest reconnects to it, one attempt every
// 30 frames, five at most.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "CCard.h"
#include "CGameStateMatch.h"
#include "CPlayer.h"
#include "EndPoint.h"
#include "FrameClock.h"
#include "GameMessages.h"
#include "Server.h"
#include "support/HeadlessMatch.h"
#include "support/NetTestSupport.h"
#include "support/RoomTestSupport.h"

namespace {
const uint32_t kNewHost = 0x7F000003;  // host order
}  // namespace

// This device holds seat 2; seat 0 is the host, seat 1 the next human (at
// 127.0.0.3), seat 3 a computer.
class HostLoss : public ::testing::Test {
protected:
    void SetUp() override {
        game = OpenTestGame("test");
        game->meGameMode = CGame::eMultiPlayer_Wifi;
        game->meCtrGameState = CGameState::GameStateMatch;
        CCard::init_CardCoordConst();
        match = NewMatchTable(game);
        client = NewJoinedClient(match);
        EndPoint at("127.0.0.1", 0);
        if (host.do_listen(at, 5) < 0)
            SKIP_OR_FAIL_IN_CI("no loopback listener can be made here");
        ASSERT_TRUE(ConnectToHost());
        SetSeatInfo(client->player_Info[0], CPlayer::eHumanPlayer, "Host", true, INADDR_LOOPBACK);
        SetSeatInfo(client->player_Info[1], CPlayer::eHumanPlayer, "Next", false, kNewHost);
        SetSeatInfo(client->player_Info[2], CPlayer::eHumanPlayer, "Me", false, 0x7F000002);
        SetSeatInfo(client->player_Info[3], CPlayer::eNPCPlayer, "cpu", false, 0);
        client->SetSlotID(2);
        client->serverID = 0;
        client->mbHaveBindPlayer = true;
    }
    void TearDown() override {
        if (hostFd >= 0)
            close(hostFd);
        delete client;
        delete match;
        NET_SetGamePort(GAME_PORT_DEFAULT);
        CloseTestGame(game);
    }
    // A fresh connection of the client to the host, which hostFd answers.
    bool ConnectToHost() {
        delete client->_client_socket;
        client->_client_socket = new CommonSocket(true);
        client->_join_state = Client::JS_JOINED_GAME;
        EndPoint to("127.0.0.1", BoundPort(host));
        if (client->_client_socket->do_connect(to) < 0)
            return false;
        client->_client_socket->timeout_ = g_dwCurrentFrm;
        hostFd = AcceptWithin(host);
        return hostFd >= 0;
    }
    // Frames until the client leaves its join state, at most limit; -1 past it.
    int FramesInState(int limit) {
        int state = client->GetClientState();
        for (int i = 1; i <= limit; i++) {
            g_dwCurrentFrm++;
            client->update();
            if (client->GetClientState() != state)
                return i;
        }
        return -1;
    }
    // Where the new host's server listens, on 127.0.0.3; the game port then
    // names it.
    bool ListenAsNewHost() {
        EndPoint at("127.0.0.3", 0);
        if (newHost.do_listen(at, 5) < 0)
            return false;
        NET_SetGamePort(BoundPort(newHost));
        return true;
    }

    CGame* game = nullptr;
    CGameStateMatch* match = nullptr;
    Client* client = nullptr;
    CommonSocket host{true}, newHost{true};
    int hostFd = -1;
};

TEST_F(HostLoss, ASilentHostIsLostAfter240FramesAndTheNextHumanSeatIsReached) {
    ASSERT_TRUE(ListenAsNewHost());
    EXPECT_EQ(FramesInState(400), Client::HOST_SILENT_FRAMES + 1);
    EXPECT_EQ(client->GetClientState(), Client::JS_RECONNECT_GAME);
    EXPECT_EQ(client->serverIP, htonl(kNewHost));
    EXPECT_EQ(client->player_Info[0].playerType, CPlayer::eNPCPlayer);
    EXPECT_FALSE(client->player_Info[0].mbIsServer);
    EXPECT_TRUE(client->player_Info[1].mbIsServer);
    EXPECT_STREQ(match->mcLeaveName, "Host");
    EXPECT_EQ(match->miLeaveAnimCtrl, Client::HOST_LEAVE_SHOWN_FRAMES);
    EXPECT_EQ(FramesInState(100), Client::RECONNECT_FRAMES);
    EXPECT_EQ(client->GetClientState(), Client::JS_RECOVER_GAME);
    int fd = AcceptWithin(newHost);
    ASSERT_GE(fd, 0);
    // The new host names the seats once every one is back.
    Message type(true);
    MSG_BuildSeatTypeIcon(type, {0, CPlayer::eNPCPlayer, -1});
    ASSERT_TRUE(SendCopies(fd, type, 1));
    int frames = FramesInState(100);
    close(fd);
    EXPECT_GE(frames, 1);
    EXPECT_EQ(client->GetClientState(), Client::JS_JOINED_GAME);
}

// Back at the new host and waiting for the other seats, this device speaks
// each frame, as in play: the new host reads the seats that are back and
// lets one go that falls silent.
TEST_F(HostLoss, AReturnedDeviceSpeaksEachFrameWhileTheNewHostWaits) {
    ASSERT_TRUE(ListenAsNewHost());
    close(hostFd);
    hostFd = -1;
    ASSERT_EQ(FramesInState(10), 1);
    ASSERT_GE(FramesInState(100), 1);
    ASSERT_EQ(client->GetClientState(), Client::JS_RECOVER_GAME);
    int fd = AcceptWithin(newHost);
    ASSERT_GE(fd, 0);
    CodesWaiting(fd);
    const int frames = 20;
    for (int i = 0; i < frames; i++) {
        g_dwCurrentFrm++;
        client->update();
    }
    std::vector<int> codes = CodesWaiting(fd);
    close(fd);
    EXPECT_GE(std::count(codes.begin(), codes.end(), (int)eCMsgKeepAlive), frames);
    EXPECT_EQ(client->GetClientState(), Client::JS_RECOVER_GAME);
}

TEST_F(HostLoss, ANewHostThatNeverAnswersEndsTheNetworkAfterFiveAttempts) {
    ASSERT_TRUE(ListenAsNewHost());
    newHost.Close();  // nobody answers there any more
    close(hostFd);
    hostFd = -1;
    EXPECT_EQ(FramesInState(10), 1);
    EXPECT_EQ(client->GetClientState(), Client::JS_RECONNECT_GAME);
    EXPECT_EQ(FramesInState(400), Client::RECONNECT_ATTEMPTS * Client::RECONNECT_FRAMES + 1);
    EXPECT_EQ(client->GetClientState(), Client::JS_NO_NET);
    EXPECT_EQ(client->miReconnectTime, Client::RECONNECT_ATTEMPTS);
}

// A new host whose address takes no connection at all: no attempt holds the
// frame loop (each is still under way when its frame ends, and is looked at
// again in the frames after), each is given up after its frames, and after
// five attempts the network is given up.
TEST_F(HostLoss, ANewHostThatDoesNotAnswerNeverHoldsTheFrameLoop) {
    std::vector<int> fillers;
    int port = 0;
    int silent = UnansweringListener("127.0.0.3", port, fillers);
    if (silent < 0)
        SKIP_OR_FAIL_IN_CI("no listener that leaves its callers waiting can be made here");
    NET_SetGamePort(port);
    close(hostFd);
    hostFd = -1;
    const int kConnecting = 1;
    int frames = 0, connecting = 0;
    for (; frames < 1000 && client->GetClientState() != Client::JS_NO_NET; frames++) {
        g_dwCurrentFrm++;
        client->update();
        connecting += client->GetConnectionState() == kConnecting ? 1 : 0;
    }
    for (int fd : fillers)
        close(fd);
    close(silent);
    EXPECT_EQ(client->GetClientState(), Client::JS_NO_NET);
    EXPECT_EQ(client->miReconnectTime, Client::RECONNECT_ATTEMPTS);
    EXPECT_LE(frames, 1 + 2 * Client::RECONNECT_ATTEMPTS * Client::RECONNECT_FRAMES);
    EXPECT_GE(connecting, Client::RECONNECT_ATTEMPTS * (Client::RECONNECT_FRAMES - 1))
        << "a frame waited on the connect";
}

TEST_F(HostLoss, WithoutAnotherDeviceToCarryOnTheNetworkIsGivenUp) {
    struct Case {
        const char* what;
        int seatOneType;
        bool bound;
        int mySeat;
    } const cases[] = {
        {"only this device's seat is left human", CPlayer::eNPCPlayer, true, 2},
        {"the seats were never bound", CPlayer::eHumanPlayer, false, 2},
        {"this device takes over but cannot rebuild the match", CPlayer::eHumanPlayer, true, 1},
    };
    for (const Case& c : cases) {
        if (hostFd >= 0)
            close(hostFd);
        ASSERT_TRUE(ConnectToHost()) << c.what;
        client->player_Info[0].playerType = CPlayer::eHumanPlayer;
        client->player_Info[0].mbIsServer = true;
        client->player_Info[1].playerType = c.seatOneType;
        client->player_Info[1].mbIsServer = false;
        client->player_Info[c.mySeat].mpBindPlayer = match->mpPlayerList[0];
        client->mbHaveBindPlayer = c.bound;
        client->SetSlotID(c.mySeat);
        if (hostFd >= 0)
            close(hostFd);
        hostFd = -1;
        FramesInState(10);
        EXPECT_EQ(client->GetClientState(), Client::JS_NO_NET) << c.what;
        EXPECT_EQ(Server::GetServerInstance(), nullptr) << c.what;
    }
}

TEST_F(HostLoss, TheNextHumanSeatRebuildsTheServerAndTheSeatsComeBackToIt) {
    // Every seat has acted, its move sent to the host that is then lost.
    for (int k = 0; k < Client::SLOT_COUNT; k++) {
        client->player_Info[k].mpBindPlayer = match->mpPlayerList[k];
        match->mpPlayerList[k]->mbIsPlayed = true;
    }
    client->SetSlotID(1);
    NET_SetGamePort(0);
    close(hostFd);
    hostFd = -1;
    EXPECT_EQ(FramesInState(10), 1);
    Server* server = Server::GetServerInstance();
    ASSERT_NE(server, nullptr);
    EXPECT_TRUE(server->mbIsWifiRecoverServer);
    EXPECT_TRUE(server->_player_slot[1].mbIsServer);
    EXPECT_EQ(server->_player_slot[2]._player_type, CPlayer::eHumanPlayer);
    EXPECT_EQ(client->serverIP, htonl(INADDR_LOOPBACK));
    // This device's own client comes back over the loopback, then the guest.
    int frames = 0;
    for (; frames < 100 && server->_player_slot[1]._socket == nullptr; frames++) {
        g_dwCurrentFrm++;
        server->update();
        client->update();
    }
    EXPECT_EQ(frames, Client::RECONNECT_FRAMES + 1);
    EXPECT_EQ(client->GetClientState(), Client::JS_RECOVER_GAME);
    int guest = RawConnect(NET_GetGamePort(), "127.0.0.2");
    ASSERT_GE(guest, 0);
    for (int i = 0; i < 10 && client->GetClientState() != Client::JS_JOINED_GAME; i++) {
        g_dwCurrentFrm++;
        server->update();
        client->update();
    }
    close(guest);
    EXPECT_EQ(server->meServerState, Server::eServerPlay);
    EXPECT_EQ(client->GetClientState(), Client::JS_JOINED_GAME);
    // The seat on turn is asked for its move anew.
    for (int i = 0; i < 10 && match->mpPlayerList[server->miServerTurn]->mbIsPlayed; i++) {
        g_dwCurrentFrm++;
        server->update();
        client->update();
    }
    EXPECT_FALSE(client->player_Info[server->miServerTurn].mpBindPlayer->mbIsPlayed);
}
