// The multiplayer mode screen and the one-device seat screen reached from the
// title by taps: the modes' routes, the seats changed through the rules
// server, the start allowed only for seat sets a match can be laid out for,
// and Back releasing the server and the clients.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "CGameProfile.h"
#include "CMenu.h"
#include "CPlayer.h"
#include "Client.h"
#include "EndPoint.h"
#include "Languages.h"
#include "MenuFixture.h"
#include "cString.h"
#include "fontManager.h"
#include "Server.h"

using S = CGameState;

namespace {
const int kMultiplayer = 69, kBack = 1;
const int kOnline = 170, kWifi = 171, kOneDevice = 173;
const int kFirstSeat = 130, kStart = 134;
const int H = CPlayer::eHumanPlayer, C = CPlayer::eNPCPlayer, X = CPlayer::eNonePlayer;

// Where the seat rows' buttons stand (centre x and y); each is 190 wide.
const int kRowX[4] = {263, 246, 229, 212}, kRowY[4] = {86, 143, 200, 257};
const int kHalfButton = 95;

// The columns near the row's button that hold the words' ink (near-white
// pixels) in the row's band.
std::vector<int> WordColumns(const std::vector<uint32_t>& screen, int row) {
    std::vector<int> columns;
    for (int x = std::max(0, kRowX[row] - 130); x < std::min(400, kRowX[row] + 130); x++)
        for (int y = kRowY[row] - 13; y <= kRowY[row] + 11; y++) {
            const uint32_t p = screen[size_t(y) * 400 + x];
            if (std::min({(p >> 16) & 0xff, (p >> 8) & 0xff, p & 0xff}) >= 0xC8) {
                columns.push_back(x);
                break;
            }
        }
    return columns;
}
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

// Each mode button's plate, slanting right from top to bottom, ends inside
// the screen: the rightmost plate-blue pixel of its band keeps a margin.
TEST_F(Multiplayer, ModeButtonsStayInsideTheScreen) {
    OpenMode();
    Frames(2);
    const std::vector<uint32_t> screen = gl->ReadLogicalScreen();
    for (int button : {kOnline, kWifi, kOneDevice}) {
        SCOPED_TRACE(button);
        const int mid = game->GetBnY(button) + gBnH[button] / 2;
        int right = -1;
        for (int y = mid - 15; y <= mid + 15; y++)
            for (int x = 0; x < 400; x++) {
                const uint32_t p = screen[size_t(y) * 400 + x];
                const int r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
                if (b >= 120 && b > r + 60 && b > g + 25)
                    right = std::max(right, x);
            }
        EXPECT_GT(right, 300) << "no plate found";
        EXPECT_LE(right, 396);
    }
}

// A seat row shows its name and its type apart from each other (a gap wider
// than a space) and both inside the button's face, in each Latin-script
// language and with a long type too.
class SeatRows : public Multiplayer, public testing::WithParamInterface<int> {
protected:
    void TearDown() override {
        g_LanguageInternalId = LANG_EN;
        fontManager::getInstance()->reset();
        Multiplayer::TearDown();
    }
};

TEST_P(SeatRows, KeepNameAndTypeApartInsideTheirButtons) {
    CGameStateMainMenu* m = OpenSeats();
    for (int seat = 1; seat < 4; seat++)
        MakeSeat(seat, C);
    // The first screen drops the texts the menus were made with: the seat
    // rows get the language's again, as the program makes them.
    g_LanguageInternalId = GetParam();
    fontManager::getInstance()->reset();
    game->SetMenuTextPack(new cString(langTextFilename[GetParam()]));
    for (const char* computer : {CGameState::MenuText(56), "Computerspieler"}) {
        SCOPED_TRACE(computer);
        CMenu* seats = m->mpMenuChoose;
        const char* names[4] = {CGameState::MenuText(375), CGameState::MenuText(376), CGameState::MenuText(377),
                                CGameState::MenuText(378)};
        seats->Initialize(4, names, false);
        seats->SetItemPos(4, kRowX[0], kRowY[0], kRowX[1], kRowY[1], kRowX[2], kRowY[2], kRowX[3], kRowY[3]);
        for (int row = 0; row < 4; row++)
            seats->addSubMenu(row, 3, CGameState::MenuText(55), computer, CGameState::MenuText(41));
        Frames(2);
        const std::vector<uint32_t> screen = gl->ReadLogicalScreen();
        for (int row = 0; row < 4; row++) {
            SCOPED_TRACE(row);
            const std::vector<int> ink = WordColumns(screen, row);
            ASSERT_FALSE(ink.empty());
            EXPECT_GE(ink.front(), kRowX[row] - kHalfButton + 4);
            EXPECT_LE(ink.back(), kRowX[row] + kHalfButton - 4);
            int widest = 0;
            for (size_t i = 1; i < ink.size(); i++)
                widest = std::max(widest, ink[i] - ink[i - 1] - 1);
            EXPECT_GE(widest, 8) << "name and type run together";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Latin, SeatRows, testing::Values(LANG_EN, LANG_DE, LANG_FR, LANG_IT, LANG_SP));
