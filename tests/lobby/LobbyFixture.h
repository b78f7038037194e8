// The LAN lobby driven by taps against a real rules server. The whole test
// program runs in a network namespace of its own with only the loopback up,
// so that a hosted room's traffic (its broadcasts too) stays inside it.
#pragma once

#include "CPlayer.h"
#include "Client.h"
#include "Server.h"
#include "mainmenu/MenuFixture.h"

class LobbyFixture : public MenuFixture {
protected:
    static const int kBack = 1, kHost = 190, kJoin = 191, kRoomRow = 175, kStartReady = 180, kRule = 181;
    static const int kSeatType = 275, kKick = 279;

    void SetUp() override;
    // The main menu on the host-or-join screen.
    CGameStateMainMenu* OpenWifiAction();
    // Host chosen: the room screen with this device's server and client 0.
    CGameStateMainMenu* HostRoom();
    // Join chosen: the room list, client 0 browsing.
    CGameStateMainMenu* BrowseRooms();
    // A room of another device, played here by the rules server and client
    // `slot` as its host, until client 0 has heard its broadcast (row 0).
    void OfferRoom(int slot);
    // Client `slot` joins this device's room as a guest over the loopback;
    // its seat is left in miGuestSeat.
    Client* JoinAsGuest(int slot);
    // Sends room info 2101 from a client.
    void SendInfo(Client* c, bool ready, const char* name);
    // Frames until `done` holds, at most `limit`; false if it never did.
    template <typename F>
    bool FramesUntil(F done, int limit = 60) {
        for (int i = 0; i < limit; i++) {
            if (done())
                return true;
            Frame();
        }
        return done();
    }
    Server* RoomServer() const { return Server::GetServerInstance(); }
    PLAYER_SLOT& Seat(int k) const { return Server::GetServerInstance()->_player_slot[k]; }

    int miGuestSeat = -1;
};
