// A Bluetooth seat hears its number once, in the frame its link is through,
// and in no other mode; in that mode every socket of the server and of the
// clients is a Bluetooth one.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include "Bluetooth/BTCommonSocket.h"
#include "CPlayer.h"
#include "GameMessages.h"
#include "support/RoomTestSupport.h"

namespace {

// A link whose connecting state the test sets.
class LinkingSocket : public CommonSocket {
public:
    LinkingSocket() : CommonSocket(true) {}
    bool is_connecting() const override { return linking; }
    // Both flags change together, so the server never sees a link that is neither connecting nor
    // connected.
    void Through() {
        linking = false;
        connected = true;
    }
    bool linking = true;
};

}  // namespace

TEST(BluetoothLinks, TheSeatHearsItsNumberOnceWhenItsLinkIsThrough) {
    CGame* game = OpenTestGame("test");
    // Port 0 lets the system choose a free port.
    NET_SetGamePort(0);
    // Wi-Fi goes through the same steps as the counter-check: there the finished link must send
    // nothing.
    for (CGame::EGameMode mode : {CGame::eMultiPlayer_Bluetooth, CGame::eMultiPlayer_Wifi}) {
        RecordingServer server("host");
        server.meGameMode = mode;
        LinkingSocket* link = new LinkingSocket;  // the seat owns it
        server._player_slot[2]._player_type = CPlayer::eHumanPlayer;
        server._player_slot[2]._socket = link;
        // Called twice before and twice after the link is through: no call may send early, and the
        // second call after it may not send again.
        server.UpdateBluetoothLinks();
        server.UpdateBluetoothLinks();
        EXPECT_TRUE(server.sent.empty()) << "not while connecting";
        link->Through();
        server.UpdateBluetoothLinks();
        server.UpdateBluetoothLinks();
        if (mode != CGame::eMultiPlayer_Bluetooth) {
            EXPECT_TRUE(server.sent.empty());
            continue;
        }
        ASSERT_EQ(server.sent.size(), 1u);
        EXPECT_EQ(server.sent[0].code(), int(eSMsgSetSlot));
        EXPECT_EQ(server.sent[0].receiver, 2);
        int seat = -1;
        // The payload is decoded as well, since the right receiver alone would not prove the
        // number inside.
        Message m = ReadBack(server.sent[0].bytes);
        ASSERT_TRUE(MSG_ReadSeatInt(m, seat));
        EXPECT_EQ(seat, 2);
    }
    CloseTestGame(game);
}

TEST(BluetoothLinks, EverySocketOfTheModeIsABluetoothOne) {
    CGame* game = OpenTestGame("test");
    NET_SetGamePort(0);
    NET_SetRoomPort(0);
    // Keeps the room announcements on this machine.
    NET_SetRoomBroadcastAddress(INADDR_LOOPBACK);
    // The cast gives null for another socket type and for a null pointer, so a missing socket
    // counts as not Bluetooth.
    auto bt = [](CommonSocket* s) { return dynamic_cast<BTCommonSocket*>(s) != nullptr; };
    const struct {
        CGame::EGameMode mode;
        bool bluetooth;
    } cases[] = {
        {CGame::eMultiPlayer_Bluetooth, true},
        {CGame::eMultiPlayer_Wifi, false},
        {CGame::eQuickPlay, false},
        // Leaving the mode gives the listener back its plain socket.
        {CGame::eMultiPlayer_Wifi, false},
    };
    // One server lives through all rows, so its listener has to change kind with each SetGameMode.
    Server* server = Server::CreateServerInstance("host", CGame::eQuickPlay);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // The game and the server each hold a mode, and both are set before the client is created.
        game->meGameMode = c.mode;
        server->SetGameMode(c.mode);
        EXPECT_EQ(bt(server->_server_socket), c.bluetooth) << "listener";
        Client* client = Client::CreateClientInstance(Client::JS_SEARCH_GAME, 1);
        EXPECT_EQ(bt(client->_client_socket), c.bluetooth) << "connection";
        // The browsing socket is checked only after this call, and the connection again after
        // disconnect.
        client->listen_broadcast();
        EXPECT_EQ(bt(client->_broadcast_socket), c.bluetooth) << "room browser";
        client->disconnect();
        EXPECT_EQ(bt(client->_client_socket), c.bluetooth) << "connection after a disconnect";
        // The next row needs a client created under its own mode.
        Client::ReleaseClientInstance(1);
    }
    // The server is still in the Wi-Fi mode of the last row, so its announcing socket is a plain
    // one.
    server->broadcast();
    EXPECT_FALSE(bt(server->_broadcast_socket));
    Server::ReleaseServerInstance();
    server = Server::CreateServerInstance("host", CGame::eMultiPlayer_Bluetooth);
    server->broadcast();
    EXPECT_TRUE(bt(server->_broadcast_socket)) << "room announcement";
    Server::ReleaseServerInstance();
    // With the clients and both servers released, no Bluetooth socket may be left over.
    EXPECT_EQ(BTCommonSocket::BTSocketNum, 0);
    // These settings are global and would otherwise reach later tests.
    NET_SetRoomPort(ROOM_BROADCAST_PORT);
    NET_SetRoomBroadcastAddress(INADDR_BROADCAST);
    CloseTestGame(game);
}
