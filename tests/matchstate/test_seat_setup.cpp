// The seat set-up of one-device matches: exactly the bytes that reach the
// rules server through the local clients, for the career rounds, a custom
// match, one device shared by several people, and the network modes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "CGameProfile.h"
#include "CPlayer.h"
#include "support/RoomTestSupport.h"

namespace {
using Bytes = std::vector<unsigned char>;

// A client that keeps what it is asked to send.
class RecordingClient : public Client {
public:
    // The clients share one log that they do not own. Its entries carry the slot number, so the
    // order of sends across different clients can be checked too.
    explicit RecordingClient(int slot, std::vector<std::pair<int, Bytes>>* log) : mSlot(slot), mLog(log) {}
    // setHeader has to run before the copy, because the bytes compared later include the header.
    // Returning true tells the caller that the message went out.
    bool SendMsg(Message& msg) override {
        msg.setHeader();
        mLog->push_back({mSlot, Bytes(msg.data(), msg.data() + msg.length())});
        return true;
    }
    int mSlot;
    std::vector<std::pair<int, Bytes>>* mLog;
};

// Its update only counts and handles no messages, so nothing but the calls made by SetPlayerType
// has an effect in these tests.
class CountingServer : public Server {
public:
    CountingServer() : Server() {}
    void update() override { updates++; }
    int updates = 0;
};

// Four bytes, lowest first: 2111 is 0x083F and becomes 3F 08 00 00.
Bytes Le(unsigned v) { return {(unsigned char)v, (unsigned char)(v >> 8), (unsigned char)(v >> 16), (unsigned char)(v >> 24)}; }

// The length byte counts itself: a bare code of four bytes becomes a frame of five that starts
// with 05. One byte holds the length, so a body can have at most 254 bytes.
Bytes Frame(const Bytes& body) {
    Bytes out(body.size() + 1);
    out[0] = (unsigned char)(body.size() + 1);
    std::copy(body.begin(), body.end(), out.begin() + 1);
    return out;
}

Bytes Code(unsigned code) { return Frame(Le(code)); }

// Three values of four bytes and the length byte make a frame of 13 bytes.
Bytes SeatType(int seat, int type) {
    Bytes b = Le(2111), s = Le(seat), t = Le(type);
    b.insert(b.end(), s.begin(), s.end());
    b.insert(b.end(), t.begin(), t.end());
    return Frame(b);
}

// The name goes out with a length byte and no terminating zero, and a switch takes one byte. For
// "Alexander" and five switches the frame has 1 + 4 + 1 + 1 + 9 + 4 + 5 = 25 bytes.
Bytes RoomInfo(const char* name, int icon, std::vector<unsigned char> switches) {
    Bytes b = Le(2101);
    b.push_back(1);
    b.push_back((unsigned char)strlen(name));
    b.insert(b.end(), name, name + strlen(name));
    Bytes i = Le(icon);
    b.insert(b.end(), i.begin(), i.end());
    b.insert(b.end(), switches.begin(), switches.end());
    return Frame(b);
}
}  // namespace

class SeatSetup : public RoomTest {
protected:
    // The base set-up runs first; then the static server and client pointers are replaced, so that
    // SetPlayerType reaches the recording objects.
    void SetUp() override {
        RoomTest::SetUp();
        counting = new CountingServer();
        Server::pServer = counting;
        for (int slot = 0; slot < 4; slot++)
            Client::pClient[slot] = new RecordingClient(slot, &sent);
    }
    std::vector<std::pair<int, Bytes>> sent;
    CountingServer* counting = nullptr;
};

TEST_F(SeatSetup, LocalModesSendSeatTypesRoomAndStart) {
    struct Case {
        const char* what;
        CGame::EGameMode mode;
        int round;
        int customTwoPlayers, customStackingOff;
        int seats[3];
        std::vector<unsigned char> switches;
        bool careerRules[5];
    };
    // The seats are the types of seats 1 to 3; careerRules is compared for eMatchMode only.
    // Switches and career rules are numbered differently: round 5 has career rules 2 and 3 on, but
    // sends switches 1 and 3. The custom settings work in reverse: customStackingOff = 1 turns
    // switch 0 off, and customTwoPlayers = 1 gives seats 1 and 3 type 2.
    const Case cases[] = {
        {"career round 0", CGame::eMatchMode, 0, 0, 0, {2, 1, 2}, {0, 0, 0, 1, 0}, {0, 0, 0, 0, 0}},
        {"career round 5", CGame::eMatchMode, 5, 0, 0, {2, 1, 1}, {0, 1, 0, 1, 0}, {0, 0, 1, 1, 0}},
        {"career round 14", CGame::eMatchMode, 14, 0, 0, {1, 1, 1}, {1, 1, 1, 1, 0}, {1, 1, 1, 1, 1}},
        {"custom, all on", CGame::eCustomMode, 0, 0, 0, {1, 1, 1}, {1, 1, 1, 1, 1}, {}},
        {"custom, two players, no stacking", CGame::eCustomMode, 0, 1, 1, {2, 1, 2}, {0, 1, 1, 1, 1}, {}},
        {"quick play from round -1", CGame::eQuickPlay, -1, 0, 0, {1, 1, 1}, {0, 0, 0, 1, 0}, {}},
    };
    for (const Case& c : cases) {
        sent.clear();
        game->meGameMode = c.mode;
        User().meRound = c.round;
        // A value other than 0, so that the reset expected for round -1 can be seen.
        User().meFinshAllRound = 7;
        sMatch& rec = CGameProfile::mpActiveProfile->msProfile.msMatchSave[0];
        // The profile record lasts across the cases, so the rules of the case before must be wiped
        // first.
        memset(rec.miCustomRule, 0, sizeof(rec.miCustomRule));
        rec.miCustomRule[1] = c.customTwoPlayers;
        rec.miCustomRule[3] = c.customStackingOff;
        // The counter is never reset, so the check uses the difference, which must be two updates
        // per call.
        int updatesBefore = counting->updates;
        game->SetPlayerType();
        // The order is part of what is tested: restart first, then the seats in rising order, the
        // room info, and the start last, all through client 0.
        std::vector<std::pair<int, Bytes>> want = {{0, Code(2112)}};
        for (int seat = 1; seat <= 3; seat++)
            want.push_back({0, SeatType(seat, c.seats[seat - 1])});
        want.push_back({0, RoomInfo("Alexander", 3, c.switches)});
        want.push_back({0, Code(2103)});
        EXPECT_EQ(sent, want) << c.what;
        EXPECT_EQ(counting->updates - updatesBefore, 2) << c.what;
        if (c.mode == CGame::eMatchMode) {
            for (int i = 0; i < 5; i++)
                EXPECT_EQ(game->mbCareerRule[i], c.careerRules[i]) << c.what << " rule " << i;
        }
        if (c.round == -1) {
            EXPECT_EQ(User().meRound, 0);
            EXPECT_EQ(User().meFinshAllRound, 0);
        }
    }
}

TEST_F(SeatSetup, SharedDeviceAnnouncesEveryFurtherHumanThroughItsOwnClient) {
    game->meGameMode = CGame::eMultiPlayerMode;
    Client* first = Client::pClient[0];
    // Seats 1 and 3 are further humans and send the room info through clients 1 and 3. Seat 0 and
    // the computer player in seat 2 send none, and no seat types go out.
    const int types[4] = {CPlayer::eHumanPlayer, CPlayer::eHumanPlayer, CPlayer::eNPCPlayer, CPlayer::eHumanPlayer};
    for (int seat = 0; seat < 4; seat++)
        first->player_Info[seat].playerType = types[seat];
    game->SetPlayerType();
    Bytes info = RoomInfo("Alexander", 3, {0, 0, 0, 1, 0});
    std::vector<std::pair<int, Bytes>> want = {{0, Code(2112)}, {1, info}, {3, info}, {0, Code(2103)}};
    EXPECT_EQ(sent, want);
}

TEST_F(SeatSetup, NetworkModesOnlyRestartAndStart) {
    const CGame::EGameMode modes[] = {CGame::eMultiPlayer_Wifi, CGame::eMultiPlayer_Online};
    for (CGame::EGameMode mode : modes) {
        sent.clear();
        game->meGameMode = mode;
        game->SetPlayerType();
        std::vector<std::pair<int, Bytes>> want = {{0, Code(2112)}, {0, Code(2103)}};
        EXPECT_EQ(sent, want) << mode;
    }
}

TEST_F(SeatSetup, WithoutClientZeroNothingIsSent) {
    delete Client::pClient[0];
    // The pointer is cleared so that SetPlayerType finds no client 0 instead of a deleted one. The
    // server is still updated twice.
    Client::pClient[0] = nullptr;
    game->meGameMode = CGame::eQuickPlay;
    game->SetPlayerType();
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(counting->updates, 2);
}
