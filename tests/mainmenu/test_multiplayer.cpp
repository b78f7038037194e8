// The multiplayer mode screen and the one-device seat screen reached from the
// title by taps: the modes' routes, the seats changed through the rules
// server, the start allowed only for seat sets a match can be laid out for,
// and Back releasing the server and the clients.
#include <gtest/gtest.h>

#include <vector>

#include "CGameProfile.h"
#include "CMenu.h"
#include "CPlayer.h"
#include "Client.h"
#include "EndPoint.h"
#include "MenuFixture.h"
#include "Server.h"

using S = CGameState;

namespace {
const int kMultiplayer = 69, kBack = 1;
const int kOnline = 170, kWifi = 171, kOneDevice = 173;
const int kFirstSeat = 130, kStart = 134;
const int H = CPlayer::eHumanPlayer, C = CPlayer::eNPCPlayer, X = CPlayer::eNonePlayer;
}  // namespace

class Multiplayer : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        if (IsSkipped())
            return;
        NET_SetGamePort(0);
        AddUser("Ann");
        CGameProfile::getInstance()->msProfile.miCurUser = 0;
    }
    CGameStateMainMenu* OpenMode() {
        CGameStateMainMenu* m = Enter();
        Frame();
        Tap(kMultiplayer);
        Settle();
        EXPECT_EQ(m->meMenuCtrlState, S::eMainMenu_MUltiplayMode);
        return m;
    }
    CGameStateMainMenu* OpenSeats() {
        CGameStateMainMenu* m = OpenMode();
        Tap(kOneDevice);
        Settle();
        EXPECT_EQ(m->meMenuCtrlState, S::eMainMenu_MultiPlay);
        Frames(4);
        return m;
    }
    std::vector<int> Seats() const {
        std::vector<int> out;
        Client* first = Client::GetClientInstance(0);
        for (int s = 0; s < 4 && first; s++)
            out.push_back(first->GetPlayerInfo(s).playerType);
        return out;
    }
    // Taps a seat until the server reports the wanted type for it.
    void MakeSeat(int seat, int type) {
        for (int i = 0; i < 3 && Seats()[seat] != type; i++) {
            Tap(kFirstSeat + seat);
            Frames(3);
        }
        ASSERT_EQ(Seats()[seat], type) << "seat " << seat;
    }
};

TEST_F(Multiplayer, OneDeviceOpensTheSeatsWithAServerAndFourClients) {
    CGameStateMainMenu* m = OpenSeats();
    EXPECT_EQ(game->meGameMode, CGame::eMultiPlayerMode);
    ASSERT_NE(Server::GetServerInstance(), nullptr);
    for (int slot = 0; slot < 4; slot++)
        EXPECT_NE(Client::GetClientInstance(slot), nullptr) << slot;
    EXPECT_EQ(m->mpMenu, m->mpMenuChoose);
    EXPECT_EQ(Seats().size(), 4u);
}

TEST_F(Multiplayer, WifiLeadsToHostOrJoinAndOnlineToTheLoginForm) {
    CGameStateMainMenu* m = OpenMode();
    Tap(kWifi);
    Settle(40);
    EXPECT_EQ(m->meMenuCtrlState, S::eMainMenu_WifiAction);
    EXPECT_EQ(game->meGameMode, CGame::eMultiPlayer_Wifi);
    m->meMenuCtrlState = S::eMainMenu_MUltiplayMode;
    Frame();
    Tap(kOnline);
    Settle(40);
    EXPECT_EQ(m->meMenuCtrlState, S::eMainMenu_OnlineRegister);
    EXPECT_EQ(game->meGameMode, CGame::eMultiPlayer_Online);
}

TEST_F(Multiplayer, BackFromTheSeatsReleasesServerAndClientsThenBackToTheTitle) {
    CGameStateMainMenu* m = OpenSeats();
    Tap(kBack);
    Settle();
    EXPECT_EQ(m->meMenuCtrlState, S::eMainMenu_MUltiplayMode);
    EXPECT_EQ(Server::GetServerInstance(), nullptr);
    EXPECT_EQ(Client::GetClientInstance(0), nullptr);
    Tap(kBack);
    Settle(40);
    EXPECT_EQ(m->meMenuCtrlState, S::eMainMenu_MM);
    EXPECT_EQ(m->mpMenu, m->mpMenuMain);
}

// The seat screen's input step, reached by a direct call of HandleInput
// (OnInput runs it itself), goes back the same way.
TEST_F(Multiplayer, TheSeatScreensInputStepTakesBackToo) {
    CGameStateMainMenu* m = OpenSeats();
    ReleaseOver(kBack);
    m->HandleInput();
    ClearRelease(kBack);
    EXPECT_EQ(m->meMenuCtrlState, S::eMainMenu_MUltiplayMode);
    EXPECT_EQ(Server::GetServerInstance(), nullptr);
    EXPECT_EQ(Client::GetClientInstance(0), nullptr);
}

// Empty, computer, human and round again; a human becomes a computer, not
// empty, while two seats are already empty.
TEST_F(Multiplayer, SeatTapsStepTheTypeThroughTheServer) {
    OpenSeats();
    MakeSeat(1, X);
    MakeSeat(2, X);
    MakeSeat(3, H);
    Tap(kFirstSeat + 3);
    Frames(3);
    EXPECT_EQ(Seats()[3], C) << "two seats already empty";
    Tap(kFirstSeat + 1);
    Frames(3);
    EXPECT_EQ(Seats()[1], C);
    Tap(kFirstSeat + 1);
    Frames(3);
    EXPECT_EQ(Seats()[1], H);
}

TEST_F(Multiplayer, AThirdEmptySeatTurnsTheLowestEmptyOneHuman) {
    CGameStateMainMenu* m = OpenSeats();
    MakeSeat(0, H);
    MakeSeat(1, X);
    MakeSeat(2, X);
    MakeSeat(3, H);
    m->mpMenuChoose->miItemSubSelect[3] = X;  // as the menu's own touch handling could leave it
    game->mbCanResponse = true;
    m->OnInputMultiPlay(eKSLInputCode(), eKSLInputType(), 0, 0);
    EXPECT_EQ(game->miMultiPlayChoose[1], H);
    EXPECT_EQ(m->mpMenuChoose->miItemSubSelect[1], H);
    Frames(3);
    EXPECT_EQ(Seats()[1], H) << "sent to the server";
}

TEST_F(Multiplayer, StartOnlyForSeatSetsAMatchCanLayOut) {
    struct Case {
        std::vector<int> seats;
        bool starts;
    } cases[] = {
        {{C, C, C, C}, false},  // no human: the match could not seat it
        {{C, X, X, C}, false},
        {{C, C, C, X}, false},
        {{X, X, X, C}, true},  // the lowest empty seat is made human first
        {{H, C, X, H}, true},
    };
    CGameStateMainMenu* m = OpenSeats();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.seats[0] << c.seats[1] << c.seats[2] << c.seats[3]);
        for (int s = 0; s < 4; s++)
            m->mpMenuChoose->miItemSubSelect[s] = c.seats[s];
        for (int s = 0; s < 4; s++)
            game->miMultiPlayChoose[s] = c.seats[s];
        m->mbMultiGameCanStart = false;
        game->mbCanResponse = true;
        ReleaseOver(kStart);
        m->OnInputMultiPlay(eKSLInputCode(), eKSLInputType(), 0, 0);
        ClearRelease(kStart);
        EXPECT_EQ(m->mbMultiGameCanStart, c.starts);
    }
    // The last set (human, computer, empty, human) starts the match.
    Tap(kStart);
    EXPECT_EQ(game->GetCrtGameState(), S::GameStateMatch);
}
