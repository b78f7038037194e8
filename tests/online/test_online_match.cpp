// The online match's server and client on one device, with the facade's
// relay and a loopback peer in place of the service: what stays on the
// device, what goes out, the inboxes, the load-ready re-send, the seats
// handed to the computer and the start, leave and take-over steps.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "API/DataPacket.h"
#include "CPlayer.h"
#include "GameMessages.h"
#include "OnlineClient.h"
#include "OnlineServer.h"
#include "Zephnet.h"
#include "support/NetTestSupport.h"
#include "support/RoomTestSupport.h"

namespace {

std::string Str(const std::string& s) { return std::string(1, char(s.size())) + s; }

// Stands where the service's game server would: takes the facade's link and
// reads back every frame the device sends.
class ServicePeer {
public:
    ServicePeer() : listener(RawListen(port)) {}
    ~ServicePeer() {
        if (peer >= 0)
            close(peer);
        close(listener);
    }
    void Accept() { peer = accept(listener, nullptr, nullptr); }
    // The relay frames ("g", "g", ...) that arrived since the last call,
    // keep-alives left out.
    std::vector<std::string> Relays() {
        char buf[4096];
        pollfd p = {peer, POLLIN, 0};
        while (peer >= 0 && poll(&p, 1, 50) > 0) {
            ssize_t n = recv(peer, buf, sizeof buf, 0);
            if (n <= 0)
                break;
            bytes.append(buf, size_t(n));
        }
        std::vector<std::string> out;
        size_t at = 0;
        while (at < bytes.size() && at + 1 + uint8_t(bytes[at]) <= bytes.size()) {
            std::string body = bytes.substr(at + 1, uint8_t(bytes[at]));
            if (body.size() >= 2 && body[0] == 'g' && body[1] == 'g')
                out.push_back(body);
            at += 1 + uint8_t(bytes[at]);
        }
        bytes.erase(0, at);
        return out;
    }
    int port = 0;

private:
    int listener, peer = -1;
    std::string bytes;
};

Message Coded(unsigned int code) {
    Message m(true);
    MSG_Begin(m, code);
    m.setHeader();
    return m;
}

int CodeOf(const Message& m) {
    Message copy = m;
    return MSG_ReadCode(copy);
}

class OnlineMatch : public ::testing::Test {
protected:
    void SetUp() override {
        game = OpenTestGame("test");
        ZephnetHooks hooks;
        AddOnlineMatchHooks(hooks);
        hooks.isHost = [] { return gp_GameApp && gp_GameApp->mbIsServer; };
        Zephnet::SetHooks(hooks);
        zephnet = Zephnet::GetInstance();
        data = zephnet->GetData();
        data->m_connection.SetServerPort(peer.port);
        ASSERT_TRUE(data->m_connection.Connect());
        data->m_connection.set_connected(true);
        peer.Accept();
        data->mbIsConnected = data->mbIsLoggedIn = true;
    }
    void TearDown() override {
        Zephnet::release();
        Zephnet::SetHooks(ZephnetHooks());
        CloseTestGame(game);
    }
    // The room starts with these seats ("" no one); this device is nick.
    void Start(const char* nick, const std::vector<std::string>& names, bool host) {
        snprintf(data->msLocalNickName, sizeof data->msLocalNickName, "%s", nick);
        data->mbJoinedSession = true;
        if (host)
            zephnet->CreateServer();
        else
            zephnet->CreateClient();
        Feed(StartPush(names));
    }
    static std::string StartPush(const std::vector<std::string>& names) {
        std::string push = std::string("gps") + char(names.size());
        for (const std::string& n : names)
            push += Str(n);
        return push;
    }
    void Feed(const std::string& bytes) {
        DataPacket p;
        p.setMessageBody(reinterpret_cast<const uint8_t*>(bytes.data()), int(bytes.size()));
        data->ProcessPacket(&p);
    }
    static std::string Relay(int recipient, int sender, const Message& m) {
        return std::string("gg") + char(recipient) + char(sender) + char(m.length()) +
               std::string(reinterpret_cast<const char*>(m.data()), size_t(m.length()));
    }
    // Server inbox entries of a seat, oldest first, by code.
    static std::vector<int> TakeServerCodes(int seat) {
        std::vector<int> codes;
        Message m(false);
        while (OnlineServer::GetServerInstance()->GetMsg(m, seat))
            codes.push_back(CodeOf(m));
        return codes;
    }
    static std::vector<int> TakeClientCodes() {
        std::vector<int> codes;
        Message m(false);
        while (OnlineClient::GetClientInstance()->GetMsg(m))
            codes.push_back(CodeOf(m));
        return codes;
    }

    CGame* game = nullptr;
    ServicePeer peer;
    Zephnet* zephnet = nullptr;
    TZephnetData* data = nullptr;
};

// ---- The relay on the host's device ------------------------------------------------

struct DownCase {
    int receiver;
    bool local;           // reaches the host's own client at once
    std::string masks;    // recipient bytes of what goes out
};

TEST_F(OnlineMatch, TheHostsMessagesToItselfNeverTouchTheNetwork) {
    const DownCase cases[] = {
        {-1, true, "\x7f"},
        {0, true, ""},  // the host's own seat
        {2, false, "\x04"},
    };
    Start("ann", {"ann", "bob", "cy"}, true);
    TakeClientCodes();  // the start
    for (const DownCase& c : cases) {
        SCOPED_TRACE(c.receiver);
        Message m = Coded(eSMsgChangeTurn);
        OnlineServer::GetServerInstance()->sendmsg(m, c.receiver);
        EXPECT_EQ(TakeClientCodes(), c.local ? std::vector<int>{eSMsgChangeTurn} : std::vector<int>{});
        std::string masks;
        for (const std::string& r : peer.Relays())
            masks += r[2];
        EXPECT_EQ(masks, c.masks);
    }
    // A client message on the host reaches the server inbox and nothing else.
    Message up = Coded(eCMsgPassTurn);
    OnlineClient::GetClientInstance()->SendMsg(up);
    EXPECT_EQ(TakeServerCodes(0), std::vector<int>{eCMsgPassTurn});
    EXPECT_TRUE(peer.Relays().empty());
}

struct InCase {
    const char* what;
    int recipient, sender;
    size_t serverEntries, clientEntries;
};

TEST_F(OnlineMatch, RelaysReachOnlyTheInboxTheyMayReach) {
    const InCase asHost[] = {
        {"up from a guest", 0, 1, 1, 0},
        {"up from its own seat", 0, 0, 0, 0},
        {"up from a computer seat", 0, 2, 0, 0},
        {"to all: the host's client has it already", 0x7F, 0, 0, 0},
        {"to the host's seat", 0x01, 1, 0, 0},
    };
    Start("ann", {"ann", "bob"}, true);
    data->moJoinedRoom.SetPlayerType(2, PLAYER_AI);
    TakeClientCodes();
    for (const InCase& c : asHost) {
        SCOPED_TRACE(c.what);
        Feed(Relay(c.recipient, c.sender, Coded(eCMsgPassTurn)));
        EXPECT_EQ(OnlineServer::InboxSize(), c.serverEntries);
        EXPECT_EQ(OnlineClient::InboxSize(), c.clientEntries);
        OnlineServer::ClearInbox();
        OnlineClient::ClearInbox();
    }
}

TEST_F(OnlineMatch, TheServerTakesEachSeatsMessagesInOrderAndLeavesTheOthers) {
    Start("ann", {"ann", "bob", "cy"}, true);
    const std::pair<int, unsigned> arrivals[] = {
        {1, eCMsgPassTurn}, {1, eCMsgDrawCard}, {2, eCMsgCallZAX}, {1, eCMsgPlayCard}, {2, eCMsgJumpCard}};
    for (const auto& a : arrivals)
        Feed(Relay(0, a.first, Coded(a.second)));
    EXPECT_EQ(TakeServerCodes(2), (std::vector<int>{eCMsgCallZAX, eCMsgJumpCard}));
    EXPECT_EQ(TakeServerCodes(1), (std::vector<int>{eCMsgPassTurn, eCMsgDrawCard, eCMsgPlayCard}));
    EXPECT_EQ(OnlineServer::InboxSize(), 0u);
}

TEST(OnlineInbox, BodiesThatDoNotHoldWhatTheySayAreDropped) {
    struct Case {
        std::string body;
        bool taken;
    } cases[] = {
        {std::string("\x01\x02xy", 4), true},
        {std::string("\x01\x02xyz", 5), true},   // a longer frame: the rest is not the message's
        {std::string("\x01\x03xy", 4), false},   // shorter than it says
        {std::string("\x01\x00", 2), false},     // empty
        {std::string("\x04\x02xy", 4), false},   // no such seat
        {std::string("\x01", 1), false},
    };
    for (const Case& c : cases) {
        Message m(false);
        EXPECT_EQ(OnlineInboxEntry(reinterpret_cast<const uint8_t*>(c.body.data()), int(c.body.size()), m), c.taken)
            << c.body.size();
        if (c.taken) {
            EXPECT_EQ(m.length(), 2);
            EXPECT_EQ(m.GetFromID(), 1);
        }
    }
}

// ---- The client ----------------------------------------------------------------------

TEST_F(OnlineMatch, LoadReadyGoesAgainAfter30QuietUpdatesUntilAnythingArrives) {
    Start("ann", {"ann", "bob"}, true);
    OnlineClient* client = OnlineClient::GetClientInstance();
    client->update();  // the start
    OnlineServer::ClearInbox();
    Message ready = Coded(eCMsgLoadResReady);
    client->SendMsg(ready);
    for (int i = 0; i < 29; i++)
        client->update();
    EXPECT_EQ(OnlineServer::InboxSize(), 1u) << "not after 29 quiet updates";
    client->update();
    EXPECT_EQ(OnlineServer::InboxSize(), 2u);
    for (int i = 0; i < 30; i++)
        client->update();
    EXPECT_EQ(OnlineServer::InboxSize(), 3u);
    Message any = Coded(eSMsgKeepAlive);
    OnlineClient::AddLocalMessage(any);
    for (int i = 0; i < 90; i++)
        client->update();
    EXPECT_EQ(OnlineServer::InboxSize(), 3u);
    EXPECT_EQ(client->SendReadyTick(), 0);
}

int g_applied = 0;

TEST_F(OnlineMatch, TheHostsLeaveMessageLeavesTheRoomAndIsNotApplied) {
    Start("bob", {"ann", "bob"}, false);
    OnlineClient* client = OnlineClient::GetClientInstance();
    client->update();
    g_applied = 0;
    Client::mpfnMessageApplied = [](const Client&) { g_applied++; };
    Feed(Relay(0x02, 0, Coded(eSMsgPauseOver)));
    client->update();
    Client::mpfnMessageApplied = nullptr;
    EXPECT_EQ(g_applied, 0);
    EXPECT_FALSE(zephnet->IsKickOut());
    Zephnet::ZephnetUpdate();
    EXPECT_TRUE(zephnet->IsKickOut());
    EXPECT_FALSE(Client::GetClientInstance(0));
}

// ---- Start, inboxes and seats ---------------------------------------------------------

TEST_F(OnlineMatch, TheStartGivesTheRoomsSeatsRulesAndOwnSeat) {
    game->onlineRules[1] = game->onlineRules[3] = true;
    Start("cy", {"ann", "bob", "cy"}, false);
    data->moJoinedRoom.SetPlayerType(1, PLAYER_AI);
    data->moJoinedRoom.SetPlayerType(2, PLAYER_CLOSED);
    OnlineClient* client = OnlineClient::GetClientInstance();
    client->InitOnlineStart();
    const int types[4] = {CPlayer::eHumanPlayer, CPlayer::eNPCPlayer, CPlayer::eNonePlayer, CPlayer::eNonePlayer};
    for (int seat = 0; seat < 4; seat++) {
        EXPECT_EQ(client->GetPlayerInfo(seat).playerType, types[seat]) << seat;
        EXPECT_EQ(client->GetPlayerInfo(seat).mbIsServer, seat == 0) << seat;
    }
    EXPECT_EQ(client->GetSlotID(), 2);
    const int rules[7] = {0, 0, 1, 1, 1, 0, 0};  // switch 1: slots 2, 3; switch 3: slot 4
    for (int slot = 0; slot < 7; slot++)
        EXPECT_EQ(game->miRule[slot], rules[slot]) << slot;
    EXPECT_TRUE(game->roomRules[1] && game->roomRules[3] && !game->roomRules[0]);
    EXPECT_EQ(TakeClientCodes(), std::vector<int>{eSMsgStartGame});
}

TEST_F(OnlineMatch, NothingOfAFinishedMatchReachesTheNext) {
    Start("ann", {"ann", "bob"}, true);
    auto fill = [&] {
        Feed(Relay(0, 1, Coded(eCMsgPassTurn)));
        Message m = Coded(eSMsgChangeTurn);
        OnlineClient::AddLocalMessage(m);
    };
    fill();
    zephnet->CreateServer();
    EXPECT_EQ(OnlineServer::InboxSize() + OnlineClient::InboxSize(), 0u) << "CreateServer";
    fill();
    zephnet->CreateClient();
    EXPECT_EQ(OnlineServer::InboxSize() + OnlineClient::InboxSize(), 0u) << "CreateClient";
    zephnet->CreateServer();
    fill();
    data->m_gameState = GAME_T_NONE;
    Feed(StartPush({"ann", "bob"}));
    EXPECT_EQ(OnlineServer::InboxSize(), 0u) << "the start";
    EXPECT_EQ(TakeClientCodes(), std::vector<int>{eSMsgStartGame}) << "the start";
    fill();
    Zephnet::ExitRoom();
    EXPECT_EQ(OnlineServer::InboxSize() + OnlineClient::InboxSize(), 0u) << "ExitRoom";
}

TEST_F(OnlineMatch, AComputerSeatIsAnnouncedOnceHoweverOftenItIsHandedOver) {
    Start("ann", {"ann", "bob", "cy"}, true);
    TakeClientCodes();
    OnlineServer* server = OnlineServer::GetServerInstance();
    server->PlayerToAI(1);
    std::vector<int> once = TakeClientCodes();
    size_t relays = peer.Relays().size();
    server->PlayerToAI(1);
    EXPECT_EQ(once, std::vector<int>{eSMsgLeaveGame});
    EXPECT_EQ(relays, 1u);
    EXPECT_TRUE(TakeClientCodes().empty());
    EXPECT_TRUE(peer.Relays().empty());
    EXPECT_EQ(server->_player_slot[1]._player_type, CPlayer::eNPCPlayer);
}

TEST_F(OnlineMatch, ALeavePushDuringTheMatchHandsTheSeatToTheComputer) {
    Start("ann", {"ann", "bob", "cy"}, true);
    TakeClientCodes();
    OnlineClient::GetClientInstance()->mbHaveBindPlayer = true;  // the deal bound the seats
    Feed(std::string("gpl") + Str("bob"));
    OnlineServer* server = OnlineServer::GetServerInstance();
    EXPECT_EQ(server->_player_slot[1]._player_type, CPlayer::eNPCPlayer);
    EXPECT_EQ(server->_player_slot[2]._player_type, CPlayer::eHumanPlayer);
    Message m(false);
    ASSERT_TRUE(OnlineClient::GetClientInstance()->GetMsg(m));
    tLeaveMsg leave;
    ASSERT_EQ(MSG_ReadCode(m), eSMsgLeaveGame);
    ASSERT_TRUE(MSG_ReadLeave(m, leave));
    EXPECT_STREQ(leave.name, "bob");
}

TEST_F(OnlineMatch, ATakeOverWithoutAMatchToRebuildGivesUp) {
    Start("bob", {"ann", "bob"}, false);
    OnlineClient::GetClientInstance()->mbHaveBindPlayer = true;
    Feed(std::string("gpl") + Str("ann"));
    EXPECT_FALSE(Server::GetServerInstance());
    EXPECT_FALSE(game->mbIsServer);
    EXPECT_FALSE(zephnet->IsGameStartted());
    EXPECT_TRUE(zephnet->IsKickOut());
}

} // namespace
