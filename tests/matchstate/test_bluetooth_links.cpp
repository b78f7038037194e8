// A Bluetooth seat hears its number once, in the frame its link is through,
// and in no other mode.
#include <gtest/gtest.h>

#include "CPlayer.h"
#include "GameMessages.h"
#include "support/RoomTestSupport.h"

namespace {

// A link whose connecting state the test sets.
class LinkingSocket : public CommonSocket {
public:
    LinkingSocket() : CommonSocket(true) {}
    bool is_connecting() const override { return linking; }
    void Through() {
        linking = false;
        connected = true;
    }
    bool linking = true;
};

}  // namespace

TEST(BluetoothLinks, TheSeatHearsItsNumberOnceWhenItsLinkIsThrough) {
    CGame* game = OpenTestGame("test");
    NET_SetGamePort(0);
    for (CGame::EGameMode mode : {CGame::eMultiPlayer_Bluetooth, CGame::eMultiPlayer_Wifi}) {
        RecordingServer server("host");
        server.meGameMode = mode;
        LinkingSocket* link = new LinkingSocket;  // the seat owns it
        server._player_slot[2]._player_type = CPlayer::eHumanPlayer;
        server._player_slot[2]._socket = link;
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
        Message m = ReadBack(server.sent[0].bytes);
        ASSERT_TRUE(MSG_ReadSeatInt(m, seat));
        EXPECT_EQ(seat, 2);
    }
    CloseTestGame(game);
}
