// The host's side of the LAN lobby: hosting, the house rules, seat types,
// kicks, the start and Back, each checked on this device's rules server.
#include <gtest/gtest.h>

#include <cstring>

#include "CMenu.h"
#include "LobbyFixture.h"

using S = CGameState;

class LobbyHost : public LobbyFixture {
protected:
    // A tap on Start, then frames without changing state until the menu asks
    // for the match state (true) or `limit` frames have passed (false).
    bool StartReachesMatch(int limit = 20) {
        ReleaseOver(kStartReady);
        game->Update(0);
        ClearRelease(kStartReady);
        for (int i = 0; i < limit && !game->mbNeedChangeState; i++)
            game->Update(0);
        return game->mbNeedChangeState && game->meTarState == S::GameStateMatch;
    }
    // Frames until client 0 shows seat k as the given type.
    bool SeatShows(int k, int type) {
        Client* c = Client::GetClientInstance(0);
        return FramesUntil([c, k, type] { return c->GetPlayerInfo(k).playerType == type; }, 30);
    }
};

TEST_F(LobbyHost, HostingTurnsAllRulesOnAndSeatsTheHost) {
    for (bool& r : game->wifiRules)
        r = false;
    CGameStateMainMenu* m = HostRoom();
    EXPECT_TRUE(m->mbCreateSever);
    EXPECT_EQ(game->meGameMode, CGame::eMultiPlayer_Wifi);
    for (bool r : game->wifiRules)
        EXPECT_TRUE(r);
    ASSERT_NE(RoomServer(), nullptr);
    EXPECT_TRUE(RoomServer()->IsListening());
    ASSERT_TRUE(FramesUntil([this] { return strcmp(Seat(0)._player_name, "Ann") == 0; }));
    EXPECT_EQ(Seat(0)._player_type, CPlayer::eHumanPlayer);
    EXPECT_TRUE(Seat(0).mbIsServer);
    EXPECT_EQ(Client::GetClientInstance(0)->GetServerID(), 0);
}

// Each switch goes over at once on the server, and the host's ready byte is
// sent as it stands.
TEST_F(LobbyHost, RuleTapSendsTheNewRulesKeepingReady) {
    HostRoom();
    Client* c = Client::GetClientInstance(0);
    SendInfo(c, true, "Ann");
    ASSERT_TRUE(FramesUntil([c] { return c->GetPlayerInfo(0).playerready; }));
    for (int r = 0; r < 5; r++) {
        bool before = game->wifiRules[r];
        Tap(kRule + r);
        EXPECT_EQ(game->wifiRules[r], !before) << "rule " << r;
        EXPECT_TRUE(FramesUntil([this, r, before] { return game->roomRules[r] == !before; })) << "rule " << r;
        EXPECT_TRUE(Seat(0)._player_state_ready) << "rule " << r;
    }
}

TEST_F(LobbyHost, SeatButtonsMakeComputersAndKick) {
    HostRoom();
    Tap(kSeatType + 1);
    ASSERT_TRUE(SeatShows(1, CPlayer::eNPCPlayer));
    EXPECT_EQ(Seat(1)._player_type, CPlayer::eNPCPlayer);
    Tap(kSeatType + 1);  // an occupied seat keeps its type
    Frames(5);
    EXPECT_EQ(Seat(1)._player_type, CPlayer::eNPCPlayer);
    Tap(kKick + 1);
    EXPECT_TRUE(SeatShows(1, CPlayer::eNonePlayer));
    // The host's own seat has no working buttons.
    Tap(kSeatType);
    Tap(kKick);
    Frames(5);
    EXPECT_EQ(Seat(0)._player_type, CPlayer::eHumanPlayer);
    EXPECT_TRUE(Client::GetClientInstance(0)->GetConnectionState() == 2);
}

TEST_F(LobbyHost, KickEmptiesAGuestSeat) {
    HostRoom();
    SendInfo(JoinAsGuest(1), false, "Gus");
    int seat = miGuestSeat;
    ASSERT_TRUE(SeatShows(seat, CPlayer::eHumanPlayer));
    Tap(kSeatType + seat);  // a human seat keeps its type
    Frames(5);
    EXPECT_EQ(Seat(seat)._player_type, CPlayer::eHumanPlayer);
    Tap(kKick + seat);
    EXPECT_TRUE(SeatShows(seat, CPlayer::eNonePlayer));
    EXPECT_EQ(Seat(seat)._player_type, CPlayer::eNonePlayer);
}

TEST_F(LobbyHost, StartWaitsForTwoReadyPlayers) {
    HostRoom();
    EXPECT_FALSE(StartReachesMatch()) << "host alone";
    Tap(kSeatType + 1);
    ASSERT_TRUE(SeatShows(1, CPlayer::eNPCPlayer));
    EXPECT_FALSE(StartReachesMatch()) << "a computer seat is no player";
    Client* guest = JoinAsGuest(2);
    SendInfo(guest, false, "Gus");
    int seat = miGuestSeat;
    Client* c = Client::GetClientInstance(0);
    ASSERT_TRUE(FramesUntil([c, seat] { return strcmp(c->GetPlayerInfo(seat).playerName, "Gus") == 0; }));
    EXPECT_FALSE(StartReachesMatch()) << "guest not ready";
    EXPECT_EQ(RoomServer()->meServerState, Server::eServerCreateRoom);
    SendInfo(guest, true, "Gus");
    ASSERT_TRUE(FramesUntil([c, seat] { return c->GetPlayerInfo(seat).playerready; }));
    EXPECT_TRUE(StartReachesMatch());
    EXPECT_EQ(RoomServer()->meServerState, Server::eServerLoadRes);
}

TEST_F(LobbyHost, BackReleasesTheRoom) {
    CGameStateMainMenu* m = HostRoom();
    Tap(kBack);
    Settle();
    EXPECT_EQ(m->meMenuCtrlState, S::eMainMenu_WifiAction);
    EXPECT_EQ(m->mpMenu, m->mpMenuWifiAction);
    EXPECT_FALSE(m->mbCreateSever);
    EXPECT_EQ(RoomServer(), nullptr);
    EXPECT_EQ(Client::GetClientInstance(0), nullptr);
}

TEST_F(LobbyHost, BackFromHostOrJoinGoesToTheModeScreen) {
    CGameStateMainMenu* m = OpenWifiAction();
    Tap(kBack);
    Settle();
    EXPECT_EQ(m->meMenuCtrlState, S::eMainMenu_MUltiplayMode);
    EXPECT_EQ(m->mpMenu, m->mpMenuMultiPlayMode);
}
