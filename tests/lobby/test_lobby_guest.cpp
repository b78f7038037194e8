// A guest's side of the LAN lobby against another device's room, played in
// this process by the rules server and client 1 as its host.
#include <gtest/gtest.h>

#include <cstring>
#include <unistd.h>
#include <vector>

#include "CMenu.h"
#include "FrameClock.h"
#include "GameMessages.h"
#include "LobbyFixture.h"
#include "support/NetTestSupport.h"

using S = CGameState;

class LobbyGuest : public LobbyFixture {
protected:
    static const int kHostSlot = 1;

    // Browsing, the room offered in row 0, and the guest seated in it.
    CGameStateMainMenu* JoinRoom() {
        CGameStateMainMenu* m = BrowseRooms();
        OfferRoom(kHostSlot);
        Tap(kRoomRow);
        Settle();
        EXPECT_EQ(m->meMenuCtrlState, S::eMainMenu_RoomInfo);
        EXPECT_TRUE(FramesUntil([this] { return strcmp(Seat(1)._player_name, "Ann") == 0; }));
        return m;
    }
};

TEST_F(LobbyGuest, EmptyRowMakesNoConnection) {
    CGameStateMainMenu* m = BrowseRooms();
    OfferRoom(kHostSlot);
    Tap(kRoomRow + 1);
    Settle();
    EXPECT_EQ(m->meMenuCtrlState, S::eMainMenu_RoomList);
    EXPECT_EQ(Client::GetClientInstance(0)->GetClientState(), Client::JS_SEARCH_GAME);
    Frames(5);
    EXPECT_EQ(Seat(1)._player_type, CPlayer::eNonePlayer);
}

// A listed room whose host takes no connection: the tap starts the join and
// the frames go on as ever (the connect is still under way after the tap's
// frame: none waited on it); once the connect has had its frames the room
// list says that the host does not answer, and a tap takes the notice away.
TEST_F(LobbyGuest, AHostThatDoesNotAnswerIsToldOnTheRoomList) {
    CGameStateMainMenu* m = BrowseRooms();
    std::vector<int> fillers;
    int port = 0;
    int silent = UnansweringListener("127.0.0.1", port, fillers);
    if (silent < 0)
        SKIP_OR_FAIL_IN_CI("no listener that leaves its callers waiting can be made here");
    NET_SetGamePort(port);
    Client* c = Client::GetClientInstance(0);
    RoomList& room = c->currentRooms[0];
    room = {(int32_t)INADDR_LOOPBACK, "Silent", (int)NET_CurrentFrame(), 1};
    const int kConnecting = 1;
    int frames = 0;
    // The fixture's frames leave the frame counter alone; this test counts
    // them as the frame loop does, and puts the counter back after.
    const uint32_t frameBefore = g_dwCurrentFrm;
    Tap(kRoomRow);
    Settle();
    EXPECT_TRUE(m->mbJoiningRoom);
    EXPECT_EQ(c->GetConnectionState(), kConnecting);
    for (; frames < Client::CONNECT_WAIT_FRAMES + 60 && !m->mbJoinFailed; frames++) {
        g_dwCurrentFrm++;
        Frame();
        room.ConnectTime = (int)NET_CurrentFrame();  // the room is still heard
    }
    for (int fd : fillers)
        close(fd);
    close(silent);
    NET_SetGamePort(GAME_PORT_DEFAULT);
    g_dwCurrentFrm = frameBefore;
    EXPECT_TRUE(m->mbJoinFailed);
    EXPECT_GE(frames, Client::CONNECT_WAIT_FRAMES - 1);
    EXPECT_EQ(m->meMenuCtrlState, S::eMainMenu_RoomList);
    EXPECT_EQ(c->GetClientState(), Client::JS_SEARCH_GAME);
    Tap(0);
    EXPECT_FALSE(m->mbJoinFailed);
}

TEST_F(LobbyGuest, JoiningSeatsTheGuestNotReady) {
    JoinRoom();
    EXPECT_EQ(Seat(1)._player_type, CPlayer::eHumanPlayer);
    EXPECT_FALSE(Seat(1)._player_state_ready);
    EXPECT_FALSE(Seat(1).mbIsServer);
    EXPECT_TRUE(FramesUntil([] { return Client::GetClientInstance(0)->GetSlotID() == 1; }));
}

TEST_F(LobbyGuest, ReadyToggles) {
    JoinRoom();
    Client* c = Client::GetClientInstance(0);
    ASSERT_TRUE(FramesUntil([c] { return c->GetSlotID() == 1; }));
    Tap(kStartReady);
    EXPECT_TRUE(FramesUntil([this] { return Seat(1)._player_state_ready; }));
    ASSERT_TRUE(FramesUntil([c] { return c->GetPlayerInfo(1).playerready; }));
    Tap(kStartReady);
    EXPECT_TRUE(FramesUntil([this] { return !Seat(1)._player_state_ready; }));
}

TEST_F(LobbyGuest, HostControlsAreIgnored) {
    CGameStateMainMenu* m = JoinRoom();
    ASSERT_TRUE(FramesUntil([] { return Client::GetClientInstance(0)->GetSlotID() == 1; }));
    bool rules[5];
    memcpy(rules, game->wifiRules, sizeof(rules));
    bool serverRules[Server::eRulesCount];
    memcpy(serverRules, RoomServer()->mbGameRules, sizeof(serverRules));
    Tap(kRule);
    Tap(kSeatType + 2);
    Tap(kKick + 1);
    Frames(5);
    EXPECT_EQ(memcmp(rules, game->wifiRules, sizeof(rules)), 0);
    EXPECT_EQ(memcmp(serverRules, RoomServer()->mbGameRules, sizeof(serverRules)), 0);
    EXPECT_EQ(Seat(2)._player_type, CPlayer::eNonePlayer);
    EXPECT_EQ(Seat(1)._player_type, CPlayer::eHumanPlayer);
    EXPECT_EQ(m->meMenuCtrlState, S::eMainMenu_RoomInfo);
}

TEST_F(LobbyGuest, BackLeavesForTheRoomList) {
    CGameStateMainMenu* m = JoinRoom();
    Tap(kBack);
    Settle();
    EXPECT_EQ(m->meMenuCtrlState, S::eMainMenu_RoomList);
    EXPECT_EQ(m->mpMenu, m->mpMenuRoomList);
    EXPECT_EQ(Client::GetClientInstance(0)->GetClientState(), Client::JS_SEARCH_GAME);
    EXPECT_TRUE(FramesUntil([this] { return Seat(1)._player_type == CPlayer::eNonePlayer; }));
}

TEST_F(LobbyGuest, KickedGuestLandsOnTheRoomList) {
    CGameStateMainMenu* m = JoinRoom();
    ASSERT_TRUE(FramesUntil([] { return Client::GetClientInstance(0)->GetSlotID() == 1; }));
    RoomServer()->KickPlayer(1);
    EXPECT_TRUE(FramesUntil([m] { return m->meMenuCtrlState == S::eMainMenu_RoomList; }));
    EXPECT_EQ(m->mpMenu, m->mpMenuRoomList);
}

TEST_F(LobbyGuest, LostHostLandsOnTheRoomList) {
    CGameStateMainMenu* m = JoinRoom();
    Client::ReleaseClientInstance(kHostSlot);
    Server::ReleaseServerInstance();
    EXPECT_TRUE(FramesUntil([m] { return m->meMenuCtrlState == S::eMainMenu_RoomList; }));
}

TEST_F(LobbyGuest, HostStartMovesTheGuestToTheMatch) {
    JoinRoom();
    Tap(kStartReady);
    ASSERT_TRUE(FramesUntil([this] { return Seat(1)._player_state_ready; }));
    Message start(true);
    MSG_Begin(start, eCMsgStartGame);
    Client::GetClientInstance(kHostSlot)->SendMsg(start);
    for (int i = 0; i < 20 && !game->mbNeedChangeState; i++)
        game->Update(0);
    EXPECT_TRUE(game->mbNeedChangeState);
    EXPECT_EQ(game->meTarState, S::GameStateMatch);
}
