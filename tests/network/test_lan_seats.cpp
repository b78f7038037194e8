// The LAN server's hold on its seats: a silent seat is dropped after 180
// frames, a kicked connection is held only until its peer has read the news
// and closed, and a server rebuilt after a lost host takes the seats back by
// their addresses.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <unistd.h>

#include <algorithm>

#include "CCard.h"
#include "CGameStateMatch.h"
#include "CPlayer.h"
#include "FrameClock.h"
#include "GameMessages.h"
#include "support/HeadlessMatch.h"
#include "support/NetTestSupport.h"
#include "support/RoomTestSupport.h"

namespace {
bool Has(const std::vector<int>& codes, int code) { return std::find(codes.begin(), codes.end(), code) != codes.end(); }
}  // namespace

class LanSeats : public RoomTest {
protected:
    void TearDown() override {
        for (int fd : peers)
            close(fd);
        RoomTest::TearDown();
    }
    // A raw peer from a loopback address, seated by the server: its seat, -1 if none.
    int SeatPeer(const char* from = nullptr) {
        int fd = game->meGameMode == CGame::eMultiPlayer_Wifi ? RawConnect(NET_GetGamePort(), from)
                                                              : ConnectOwnRawPeer();
        if (fd < 0)
            return -1;
        peers.push_back(fd);
        for (int i = 0; i < 100; i++) {
            Pump();
            for (int seat = 1; seat < Server::SLOT_COUNT; seat++)
                if (server->_player_slot[seat]._player_type == CPlayer::eHumanPlayer)
                    return seat;
        }
        return -1;
    }
    std::vector<int> peers;
};

TEST_F(LanSeats, ALanSeatSilentFor181FramesIsDroppedAnywhereElseItStays) {
    struct Case {
        CGame::EGameMode mode;
        bool dropped;
    } const cases[] = {{CGame::eMultiPlayer_Wifi, true}, {CGame::eMultiPlayerMode, false}};
    for (const Case& c : cases) {
        StartRoom(c.mode);
        int seat = SeatPeer();
        ASSERT_EQ(seat, 1) << c.mode;
        PLAYER_SLOT& s = server->_player_slot[seat];
        uint32_t since = s._socket->timeout_;
        Pump((int)(since + Server::SILENT_SEAT_FRAMES - g_dwCurrentFrm));
        EXPECT_EQ(s._player_type, CPlayer::eHumanPlayer) << c.mode;
        Pump();
        EXPECT_EQ(s._player_type, c.dropped ? CPlayer::eNonePlayer : CPlayer::eHumanPlayer) << c.mode;
        // The device's own client speaks every frame.
        EXPECT_EQ(server->_player_slot[0]._player_type, CPlayer::eHumanPlayer) << c.mode;
        Client::ReleaseClientInstance(-1);
        Server::ReleaseServerInstance();
        for (int fd : peers)
            close(fd);
        peers.clear();
    }
}

TEST_F(LanSeats, AKickedPeerReadsItsKickAndIsLetGoOnceItCloses) {
    StartRoom(CGame::eMultiPlayer_Wifi);
    int seat = SeatPeer();
    ASSERT_EQ(seat, 1);
    CodesWaiting(peers[0]);
    server->KickPlayer(seat);
    Pump();
    std::vector<int> got = CodesWaiting(peers[0]);
    EXPECT_TRUE(Has(got, eSMsgKickPlayer));
    EXPECT_TRUE(Has(got, eSMsgPlayerType));
    EXPECT_EQ(server->_player_slot[seat]._player_type, CPlayer::eNonePlayer);
    EXPECT_EQ(server->HeldKickedConnections(), 1);
    // What the kicked peer still says is not read as the seat's.
    Message start(true);
    MSG_Begin(start, eCMsgStartGame);
    ASSERT_TRUE(SendCopies(peers[0], start, 1));
    close(peers[0]);
    peers.clear();
    for (int i = 0; i < 10 && server->HeldKickedConnections() > 0; i++)
        Pump();
    EXPECT_EQ(server->HeldKickedConnections(), 0);
    EXPECT_EQ(server->meServerState, Server::eServerCreateRoom);
}

// A kicked device may not sit down in the room again under its address;
// another device may take the seat.
TEST_F(LanSeats, AKickedAddressCannotSitDownAgain) {
    StartRoom(CGame::eMultiPlayer_Wifi);
    ASSERT_EQ(SeatPeer("127.0.0.2"), 1);
    server->KickPlayer(1);
    close(peers[0]);
    peers.clear();
    Pump(3);
    int again = RawConnect(NET_GetGamePort(), "127.0.0.2");
    ASSERT_GE(again, 0);
    peers.push_back(again);
    Pump(5);
    EXPECT_EQ(server->_player_slot[1]._player_type, CPlayer::eNonePlayer);
    std::vector<int> got = CodesWaiting(again);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back(), -1) << "the kicked address is turned away";
    EXPECT_EQ(SeatPeer("127.0.0.3"), 1);
}

// A guest whose pause outlasts its allowance is kicked the same way: what it
// said last is still unread when its seat goes to the computer, so its
// connection is held for it to read the kick and close.
TEST_F(LanSeats, APauserWhoseAllowanceRunsOutReadsItsKick) {
    StartRoom(CGame::eMultiPlayer_Wifi);
    int seat = SeatPeer();
    ASSERT_EQ(seat, 1);
    CodesWaiting(peers[0]);
    server->miWhoOpenIGM = seat;
    server->miIGMCounter = 1;
    Message alive(true);
    MSG_Begin(alive, eCMsgKeepAlive);
    ASSERT_TRUE(SendCopies(peers[0], alive, 3));
    Pump();
    EXPECT_EQ(server->_player_slot[seat]._player_type, CPlayer::eNPCPlayer);
    EXPECT_EQ(server->HeldKickedConnections(), 1);
    // Read as a client reads it.
    CommonSocket guest(peers[0]);
    peers.clear();
    std::vector<int> got;
    Message in(false);
    while (guest.recv_msg(&in) == 1)
        got.push_back(MSG_ReadCode(in));
    EXPECT_TRUE(Has(got, eSMsgKickPlayer));
}

TEST_F(LanSeats, AKickedPeerThatNeverClosesIsLetGoAfterAShortTime) {
    StartRoom(CGame::eMultiPlayer_Wifi);
    int seat = SeatPeer();
    ASSERT_EQ(seat, 1);
    server->KickPlayer(seat);
    Pump(Server::KICK_RELEASE_FRAMES);
    EXPECT_EQ(server->HeldKickedConnections(), 1);
    Pump();
    EXPECT_EQ(server->HeldKickedConnections(), 0);
    std::vector<int> got = CodesWaiting(peers[0]);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back(), -1);
}

// A server rebuilt by the new host after a lost one: seat 0 was the lost
// host (its address the loopback, as the guests saw it), seat 1 the new host,
// seat 2 a guest at 127.0.0.2, seat 3 a computer.
class RecoveredServer : public LanSeats {
protected:
    void SetUp() override {
        LanSeats::SetUp();
        CCard::init_CardCoordConst();
        match = NewMatchTable(game);
        StartRoom(CGame::eMultiPlayer_Wifi, 0);
        snprintf(match->mcLeaveName, sizeof(match->mcLeaveName), "Lost");
        server->SetMatch(match);
        server->SetRecoverServer(true);
        server->SetServerState(Server::eServerReconnect);
        server->SetPlayerInfo(0, CPlayer::eNPCPlayer, "Lost", 1, false, htonl(INADDR_LOOPBACK));
        server->SetPlayerInfo(1, CPlayer::eHumanPlayer, "New", 2, true, htonl(0x7F000003));
        server->SetPlayerInfo(2, CPlayer::eHumanPlayer, "Guest", 3, false, htonl(0x7F000002));
        server->SetPlayerInfo(3, CPlayer::eNPCPlayer, "cpu", 4, false, 0);
    }
    void TearDown() override {
        server->SetMatch(nullptr);
        delete match;
        LanSeats::TearDown();
    }
    int Connect(const char* from) {
        int fd = RawConnect(NET_GetGamePort(), from);
        if (fd >= 0)
            peers.push_back(fd);
        Pump(3);
        return fd;
    }
    CGameStateMatch* match = nullptr;
};

TEST_F(RecoveredServer, SeatsComeBackByAddressAndPlayGoesOnOnceAllAre) {
    ASSERT_GE(Connect("127.0.0.9"), 0);
    std::vector<int> stranger = CodesWaiting(peers.back());
    ASSERT_FALSE(stranger.empty());
    EXPECT_EQ(stranger.back(), -1) << "an unknown address is turned away";
    ASSERT_GE(Connect("127.0.0.2"), 0);
    EXPECT_NE(server->_player_slot[2]._socket, nullptr);
    EXPECT_EQ(server->meServerState, Server::eServerReconnect);
    size_t mark = server->sent.size();
    // The new host's own client, over the loopback, takes the host's seat.
    ASSERT_GE(Connect(nullptr), 0);
    EXPECT_NE(server->_player_slot[1]._socket, nullptr);
    EXPECT_EQ(server->_player_slot[0]._socket, nullptr);
    EXPECT_EQ(server->meServerState, Server::eServerPlay);
    EXPECT_FALSE(server->mbIsWifiRecoverServer);
    std::vector<int> codes;
    for (size_t i = mark; i < server->sent.size(); i++)
        codes.push_back(server->sent[i].code());
    codes.erase(std::remove(codes.begin(), codes.end(), (int)eSMsgKeepAlive), codes.end());
    EXPECT_EQ(codes, (std::vector<int>{eSMsgSetSlot, eSMsgPlayerType, eSMsgPlayerType, eSMsgPlayerType,
                                       eSMsgPlayerType, eSMsgResumeGame, eSMsgLeaveGame, eSMsgChangeTurn}));
    std::vector<int> guest = CodesWaiting(peers[1]);
    EXPECT_TRUE(Has(guest, eSMsgPlayerType) && Has(guest, eSMsgLeaveGame));
}
