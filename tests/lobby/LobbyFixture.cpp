#include "LobbyFixture.h"

// The menu's fixture (with the shell's) is built into each program that uses it.
#include "mainmenu/MenuFixture.cpp"

#include <arpa/inet.h>

#include <cstdio>

#include "CGameProfile.h"
#include "CMenu.h"
#include "EndPoint.h"
#include "GameMessages.h"
#include "cString.h"
#include "support/NetTestSupport.h"

namespace {
const ::testing::Environment* const gNamespace = ::testing::AddGlobalTestEnvironment(new LoopbackOnlyEnvironment);

// A room at 127.0.0.1 heard just now, in row `row` of the client's list.
void ListLoopbackRoom(Client* c, int row, const char* name) {
    RoomList& r = c->currentRooms[row];
    r.RoomID = (int32_t)INADDR_LOOPBACK;
    snprintf(r.RoomName, sizeof(r.RoomName), "%s", name);
    r.ConnectTime = (int)NET_CurrentFrame();
    r.PlayerCount = 1;
}
}  // namespace

void LobbyFixture::SetUp() {
    if (!LoopbackOnlyEnvironment::Made())
        SKIP_OR_FAIL_IN_CI("no network namespace can be made here");
    MenuFixture::SetUp();
    if (IsSkipped())
        return;
    AddUser("Ann", 5);
    // Rooms are announced to the loopback: the namespace has no other network.
    NET_SetRoomBroadcastAddress(INADDR_LOOPBACK);
    CGameProfile::getInstance()->msProfile.miCurUser = 0;
}

CGameStateMainMenu* LobbyFixture::OpenWifiAction() {
    CGameStateMainMenu* m = Enter();
    // The first screen drops the texts; the lobby shows some.
    game->SetMenuTextPack(new cString(langTextFilename[0]));
    Frame();
    m->meMenuCtrlState = CGameState::eMainMenu_WifiAction;
    m->mpMenu = m->mpMenuWifiAction;
    Frame();
    return m;
}

CGameStateMainMenu* LobbyFixture::HostRoom() {
    CGameStateMainMenu* m = OpenWifiAction();
    Tap(kHost);
    Settle();
    EXPECT_EQ(m->meMenuCtrlState, CGameState::eMainMenu_RoomInfo);
    Client* c = Client::GetClientInstance(0);
    EXPECT_TRUE(c && FramesUntil([c] { return c->GetSlotID() == 0; }));
    return m;
}

CGameStateMainMenu* LobbyFixture::BrowseRooms() {
    CGameStateMainMenu* m = OpenWifiAction();
    Tap(kJoin);
    Settle();
    EXPECT_EQ(m->meMenuCtrlState, CGameState::eMainMenu_RoomList);
    return m;
}

void LobbyFixture::OfferRoom(int slot) {
    Server::CreateServerInstance("Bob", CGame::eMultiPlayer_Wifi);
    Client::CreateClientInstance(Client::JS_LOCAL_GAME, slot);
    ASSERT_TRUE(FramesUntil([this] { return Seat(0)._socket && Seat(0).mbIsServer; }));
    Client* guest = Client::GetClientInstance(0);
    ASSERT_NE(guest, nullptr);
    ASSERT_TRUE(FramesUntil([guest] { return guest->GetCurrentRoomList(0).RoomID == (int32_t)INADDR_LOOPBACK; }))
        << "the room's broadcast was not heard";
}

Client* LobbyFixture::JoinAsGuest(int slot) {
    Client* c = Client::CreateClientInstance(Client::JS_SEARCH_GAME, slot);
    ListLoopbackRoom(c, 0, "room");
    EXPECT_EQ(c->connect(false, 0), 1);
    // Only client 0 reads its messages: the seat is found on the server.
    miGuestSeat = -1;
    EXPECT_TRUE(FramesUntil([this] {
        for (int k = 1; k < Server::SLOT_COUNT && miGuestSeat < 0; k++)
            if (Seat(k)._player_type == CPlayer::eHumanPlayer && Seat(k)._socket)
                miGuestSeat = k;
        return miGuestSeat > 0;
    }));
    return c;
}

void LobbyFixture::SendInfo(Client* c, bool ready, const char* name) {
    tRoomInfoMsg info = {};
    info.ready = ready;
    snprintf(info.name, sizeof(info.name), "%s", name);
    Message m(true);
    MSG_BuildRoomInfo(m, info);
    c->SendMsg(m);
}
