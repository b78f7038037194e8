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
#include "CCard.h"
#include "CCardList.h"
#include "CCardManager.h"
#include "CGameStateMatch.h"
#include "CPlayer.h"
#include "FrameClock.h"
#include "GameMessages.h"
#include "OnlineClient.h"
#include "OnlineServer.h"
#include "Zephnet.h"
#include "support/HeadlessMatch.h"
#include "support/NetTestSupport.h"
#include "support/RoomTestSupport.h"

namespace {

// Prefixes a string with its length in one byte, as the pushes carry names: "bob" becomes 03 b o
// b, and an empty name becomes a single zero byte.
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
    // Blocks until a link comes in. The fixture runs it on the thread that also connects, so it
    // must come after Connect(), or the test would hang here.
    void Accept() { peer = accept(listener, nullptr, nullptr); }
    // The relay frames ("g", "g", ...) that arrived since the last call,
    // keep-alives left out.
    std::vector<std::string> Relays() {
        // Reading ends after 50 ms without new data, so an empty result means that nothing came in
        // for that long, and each call takes at least that time while the link is quiet.
        char buf[4096];
        pollfd p = {peer, POLLIN, 0};
        while (peer >= 0 && poll(&p, 1, 50) > 0) {
            ssize_t n = recv(peer, buf, sizeof buf, 0);
            // A closed link stays readable for poll, so without this exit the loop would never
            // end.
            if (n <= 0)
                break;
            bytes.append(buf, size_t(n));
        }
        std::vector<std::string> out;
        size_t at = 0;
        // A frame is one length byte and then its body, and only whole frames are taken. With 03 g
        // g x 02 a in the buffer, the first frame needs 4 of the 6 bytes and is read; the second
        // would need 7, so it waits. The casts keep lengths above 127 from turning negative where
        // char is signed.
        while (at < bytes.size() && at + 1 + uint8_t(bytes[at]) <= bytes.size()) {
            std::string body = bytes.substr(at + 1, uint8_t(bytes[at]));
            if (body.size() >= 2 && body[0] == 'g' && body[1] == 'g')
                out.push_back(body);
            at += 1 + uint8_t(bytes[at]);
        }
        // Removes what was read and keeps the start of an unfinished frame for the next call.
        bytes.erase(0, at);
        return out;
    }
    // Must stay declared before listener: members are initialised in declaration order, so this
    // zero is set before RawListen(port) runs. The other way round it would wipe the port that
    // SetUp needs.
    int port = 0;

private:
    int listener, peer = -1;
    std::string bytes;
};

// A message with a code and no fields, enough for tests that check where a message goes and not
// what it does.
Message Coded(unsigned int code) {
    Message m(true);
    MSG_Begin(m, code);
    m.setHeader();
    return m;
}

// Reads from a copy, so the caller's message keeps its read position.
int CodeOf(const Message& m) {
    Message copy = m;
    return MSG_ReadCode(copy);
}

// Runs the real facade between two test ends. Incoming traffic skips the socket: Feed() hands a
// packet body straight to ProcessPacket(), so its effects are there when the call returns.
// Outgoing traffic does cross the loopback link and is read back with peer.Relays().
class OnlineMatch : public ::testing::Test {
protected:
    void SetUp() override {
        game = OpenTestGame("test");
        ZephnetHooks hooks;
        AddOnlineMatchHooks(hooks);
        // Asks the game at each call instead of storing an answer, so a device that changes its
        // role in mid-test is seen in its new one. Without a game it is no host.
        hooks.isHost = [] { return gp_GameApp && gp_GameApp->mbIsServer; };
        Zephnet::SetHooks(hooks);
        zephnet = Zephnet::GetInstance();
        data = zephnet->GetData();
        data->m_connection.SetServerPort(peer.port);
        ASSERT_TRUE(data->m_connection.Connect());
        // No handshake or login is exchanged with the peer; the flags set here and below put the
        // facade straight into the connected, logged-in state.
        data->m_connection.set_connected(true);
        peer.Accept();
        data->mbIsConnected = data->mbIsLoggedIn = true;
    }
    void TearDown() override {
        // The facade goes first, while its hooks and the game they reach still exist. The empty
        // hooks then keep the next test from calling into a closed game.
        Zephnet::release();
        Zephnet::SetHooks(ZephnetHooks());
        CloseTestGame(game);
    }
    // The room starts with these seats ("" no one); this device is nick.
    void Start(const char* nick, const std::vector<std::string>& names, bool host) {
        snprintf(data->msLocalNickName, sizeof data->msLocalNickName, "%s", nick);
        data->mbJoinedSession = true;
        // The role is taken before the push is fed, because both calls empty the inboxes and would
        // otherwise drop the start message that the push leaves for the client.
        if (host)
            zephnet->CreateServer();
        else
            zephnet->CreateClient();
        Feed(StartPush(names));
    }
    // The start push is "gps", the number of seats, then each name with its length: ann and bob
    // give g p s 02 03 a n n 03 b o b. A name's position is its seat, so an empty seat still needs
    // its entry.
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
    // Builds a relay body: "gg", recipient, sender, message length, message. Recipient 0 is the
    // host's server; otherwise each bit is a seat, so 0x02 is seat 1 and 0x7F is everyone. The
    // length is one byte, which limits a message to 255 bytes.
    static std::string Relay(int recipient, int sender, const Message& m) {
        return std::string("gg") + char(recipient) + char(sender) + char(m.length()) +
               std::string(reinterpret_cast<const char*>(m.data()), size_t(m.length()));
    }
    // Server inbox entries of a seat, oldest first, by code.
    static std::vector<int> TakeServerCodes(int seat) {
        // Takes the entries out of the inbox as it reads them, so a second call returns only what
        // arrived in between. Entries of other seats stay.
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
    // -1 sends to every seat, any other value to that one seat.
    int receiver;
    bool local;           // reaches the host's own client at once
    std::string masks;    // recipient bytes of what goes out
};

TEST_F(OnlineMatch, TheHostsMessagesToItselfNeverTouchTheNetwork) {
    // Seat 2 goes out as 1 << 2 = 0x04. The message to all is the one case that goes both ways:
    // once to the host's own client inside the device and once as a single relay to the others.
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
        // Byte 2 of a relay, after "gg", is its recipient. Joining these bytes checks the number
        // of relays and their targets in one comparison.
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
    // Only the first row gets in: recipient 0, sent by a seat that is neither the host's own nor
    // the computer's. The host's client is served inside the device, so also taking a relay to
    // 0x7F would give it the same message twice.
    const InCase asHost[] = {
        {"up from a guest", 0, 1, 1, 0},
        {"up from its own seat", 0, 0, 0, 0},
        {"up from a computer seat", 0, 2, 0, 0},
        {"to all: the host's client has it already", 0x7F, 0, 0, 0},
        {"to the host's seat", 0x01, 1, 0, 0},
    };
    Start("ann", {"ann", "bob"}, true);
    // Makes seat 2 a computer seat after the start, for the row whose sender is 2; the room itself
    // started with two names.
    data->moJoinedRoom.SetPlayerType(2, PLAYER_AI);
    TakeClientCodes();
    for (const InCase& c : asHost) {
        SCOPED_TRACE(c.what);
        Feed(Relay(c.recipient, c.sender, Coded(eCMsgPassTurn)));
        EXPECT_EQ(OnlineServer::InboxSize(), c.serverEntries);
        EXPECT_EQ(OnlineClient::InboxSize(), c.clientEntries);
        // Both inboxes are emptied so that the next row counts from zero.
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
    // Seat 2 is read first although seat 1's messages arrived earlier: reading one seat must
    // neither take nor reorder what waits for another.
    EXPECT_EQ(TakeServerCodes(2), (std::vector<int>{eCMsgCallZAX, eCMsgJumpCard}));
    EXPECT_EQ(TakeServerCodes(1), (std::vector<int>{eCMsgPassTurn, eCMsgDrawCard, eCMsgPlayCard}));
    EXPECT_EQ(OnlineServer::InboxSize(), 0u);
}

// A body is the sender's seat, a length and the message. 01 02 x y holds the 2 bytes it announces
// and is taken; 01 03 x y announces 3 but holds 2 and is dropped. The strings are built with
// explicit sizes because a zero byte would otherwise end them early.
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
            // The length is 2 for the five-byte body too: the announced length decides, not the
            // size of the frame.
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
    // Leaves the count to the load-ready message alone. On the host's device it lands in the
    // server inbox, so every re-send shows there as one more entry.
    OnlineServer::ClearInbox();
    Message ready = Coded(eCMsgLoadResReady);
    client->SendMsg(ready);
    for (int i = 0; i < 29; i++)
        client->update();
    EXPECT_EQ(OnlineServer::InboxSize(), 1u) << "not after 29 quiet updates";
    client->update();
    EXPECT_EQ(OnlineServer::InboxSize(), 2u);
    // The quiet count starts anew after a re-send: 1 entry after 29 updates, 2 after 30, 3 after
    // 60.
    for (int i = 0; i < 30; i++)
        client->update();
    EXPECT_EQ(OnlineServer::InboxSize(), 3u);
    Message any = Coded(eSMsgKeepAlive);
    // Even a message without any content for the match ends the re-sending. The 90 updates that
    // follow would otherwise add three more entries.
    OnlineClient::AddLocalMessage(any);
    for (int i = 0; i < 90; i++)
        client->update();
    EXPECT_EQ(OnlineServer::InboxSize(), 3u);
    EXPECT_EQ(client->SendReadyTick(), 0);
}

// Lives outside the fixture because the lambda that counts into it captures nothing and so cannot
// reach fixture members.
int g_applied = 0;

TEST_F(OnlineMatch, TheHostsLeaveMessageLeavesTheRoomAndIsNotApplied) {
    Start("bob", {"ann", "bob"}, false);
    OnlineClient* client = OnlineClient::GetClientInstance();
    client->update();
    g_applied = 0;
    Client::mpfnMessageApplied = [](const Client&) { g_applied++; };
    // Recipient 0x02 is the bit of seat 1, Bob's own.
    Feed(Relay(0x02, 0, Coded(eSMsgPauseOver)));
    client->update();
    // The callback is static and would outlive this test, so it is taken off before the checks.
    Client::mpfnMessageApplied = nullptr;
    EXPECT_EQ(g_applied, 0);
    // Reading the message does not yet show the kick-out; it appears with the facade's next
    // update, after which no client instance is left.
    EXPECT_FALSE(zephnet->IsKickOut());
    Zephnet::ZephnetUpdate();
    EXPECT_TRUE(zephnet->IsKickOut());
    EXPECT_FALSE(Client::GetClientInstance(0));
}

// ---- Start, inboxes and seats ---------------------------------------------------------

TEST_F(OnlineMatch, TheStartGivesTheRoomsSeatsRulesAndOwnSeat) {
    game->onlineRules[1] = game->onlineRules[3] = true;
    Start("cy", {"ann", "bob", "cy"}, false);
    // The seat types are changed after the start and before InitOnlineStart(), which has to take
    // them from the room. Seat 3 never had a name and must come out as no player, like the closed
    // seat 2.
    data->moJoinedRoom.SetPlayerType(1, PLAYER_AI);
    data->moJoinedRoom.SetPlayerType(2, PLAYER_CLOSED);
    OnlineClient* client = OnlineClient::GetClientInstance();
    client->InitOnlineStart();
    const int types[4] = {CPlayer::eHumanPlayer, CPlayer::eNPCPlayer, CPlayer::eNonePlayer, CPlayer::eNonePlayer};
    for (int seat = 0; seat < 4; seat++) {
        EXPECT_EQ(client->GetPlayerInfo(seat).playerType, types[seat]) << seat;
        EXPECT_EQ(client->GetPlayerInfo(seat).mbIsServer, seat == 0) << seat;
    }
    // The own seat follows from the nickname's place in the list, cy being third, even though that
    // seat was marked closed.
    EXPECT_EQ(client->GetSlotID(), 2);
    const int rules[7] = {0, 0, 1, 1, 1, 0, 0};  // switch 1: slots 2, 3; switch 3: slot 4
    for (int slot = 0; slot < 7; slot++)
        EXPECT_EQ(game->miRule[slot], rules[slot]) << slot;
    EXPECT_TRUE(game->roomRules[1] && game->roomRules[3] && !game->roomRules[0]);
    // InitOnlineStart() was called directly, so the start message of the push still waits unread.
    EXPECT_EQ(TakeClientCodes(), std::vector<int>{eSMsgStartGame});
}

TEST_F(OnlineMatch, NothingOfAFinishedMatchReachesTheNext) {
    Start("ann", {"ann", "bob"}, true);
    // Puts one entry into each inbox, so that a sum of 0 afterwards proves that both were emptied.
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
    // Returns to the server's role after CreateClient(), since fill() sends a message up to the
    // server's inbox.
    zephnet->CreateServer();
    fill();
    // Sets the game state back to none, as between two matches, before a second start push is fed.
    data->m_gameState = GAME_T_NONE;
    Feed(StartPush({"ann", "bob"}));
    EXPECT_EQ(OnlineServer::InboxSize(), 0u) << "the start";
    // The old turn message is gone but the new start message is there, so the clearing has to
    // happen before the start is queued.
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
    // Reading the relays here also empties the peer, so the later check sees only what the second
    // hand-over sends.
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
    // The leave push names the player and not the seat; the match has to find seat 1 from "bob".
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
    // Marks the seats as bound although no match was ever set on the client, so the host's leaving
    // asks for a take-over that has no table to build on. It must end as a kick-out with no server
    // left behind.
    OnlineClient::GetClientInstance()->mbHaveBindPlayer = true;
    Feed(std::string("gpl") + Str("ann"));
    EXPECT_FALSE(Server::GetServerInstance());
    EXPECT_FALSE(game->mbIsServer);
    EXPECT_FALSE(zephnet->IsGameStartted());
    EXPECT_TRUE(zephnet->IsKickOut());
}

// ---- A guest's take-over in a dealt hand ---------------------------------------------

// What the guest Bob's device sent to Ann's server, which left before it
// answered: the move is lost with it.
struct LostMoveCase {
    const char* what;
    bool annSkipsBob;  // Bob's lost move was the pass after Ann's skip
    bool unread;       // Ann's play is still in Bob's inbox when she leaves
    int named;         // the seat the rebuilt server names
};

// Puts a real table on the guest Bob's device, deals it a known hand through messages of Ann's
// server, and then lets Ann leave so that this device has to rebuild the server from its own
// table.
class OnlineTakeOver : public OnlineMatch, public ::testing::WithParamInterface<LostMoveCase> {
protected:
    using Held = std::pair<int, int>;  // type, colour

    void SetUp() override {
        OnlineMatch::SetUp();
        game->meGameMode = CGame::eMultiPlayer_Online;
        game->meCtrGameState = CGameState::GameStateMatch;
        CCard::init_CardCoordConst();
        // A static count, which an earlier test could have left above zero.
        CGameStateMatch::miPunishNum = 0;
        Start("bob", {"ann", "bob"}, false);
        // The start message is taken out unapplied; the table is set up by hand below instead.
        TakeClientCodes();
        for (bool& rule : game->roomRules)
            rule = false;
        client = OnlineClient::GetClientInstance();
        match = NewMatchTable(game);
        client->SetMatch(match);
        client->SetClientInGame(true);
    }
    void TearDown() override {
        // The take-over may have created a server on this device. It is released first, then the
        // client lets go of the match, and only then is the match deleted, so neither is left
        // pointing at it.
        Server::ReleaseServerInstance();
        if (OnlineClient* c = OnlineClient::GetClientInstance())
            c->SetMatch(nullptr);
        delete match;  // before the game's pools close
        OnlineMatch::TearDown();
    }
    // A message of Ann's server to every seat, as Bob's device applies it
    // (or only takes it into the inbox).
    void FromAnn(Message& m, bool apply = true) {
        m.setHeader();
        Feed(Relay(0x7F, 0, m));
        if (apply)
            client->update();
    }
    // Returns the card's index in the pile as it stands at that moment, then removes it, because
    // the cards are dealt one after another. From A B C, taking B and then C gives index 1 both
    // times. A missing card fails the test but still returns index 0, so the deal can be
    // completed.
    tMsgCard TakeFrom(std::vector<Held>& pile, Held c) {
        for (size_t i = 0; i < pile.size(); i++)
            if (pile[i] == c) {
                pile.erase(pile.begin() + long(i));
                return {int(i), c.first, c.second};
            }
        ADD_FAILURE() << "no " << c.first << "/" << c.second << " in the pile";
        return {0, c.first, c.second};
    }
    void BindAndDeal() {
        const int blue = CCard::eColorBlue, red = CCard::eColorRed, green = CCard::eColorGreen,
                  yellow = CCard::eColorYellow;
        // Ann holds a blue skip and a blue 3 to play on the blue 9. Bob has no blue card, no 3 and
        // no skip, so he can answer neither play and has to draw or pass.
        const Held hands[2][7] = {
            {{CCard::eTypeSkip, blue}, {3, blue}, {4, red}, {5, red}, {6, green}, {7, yellow}, {8, green}},
            {{1, red}, {2, red}, {1, green}, {2, green}, {1, yellow}, {2, yellow}, {4, yellow}},
        };
        tBindMsg bind = {Client::SLOT_COUNT, {0, 1, 2, 3}, {0, 1, 2, 3}};
        Message b(true);
        MSG_BuildBind(b, bind);
        FromAnn(b);
        // Mirrors the client's draw pile from its left head, so that the indices in the deal
        // message fit the pile of the device that applies it.
        std::vector<Held> pile;
        for (CCardListNode* n = match->mpCardManager->mpDrawPile->GetLeftHead(); n; n = n->right)
            pile.push_back({n->data->miType, n->data->miColor});
        tDealMsg deal = {};
        for (int seat = 0; seat < Client::SLOT_COUNT; seat++) {
            deal.hands[seat].seat = seat;
            deal.hands[seat].count = seat < 2 ? 7 : 0;
            // Testing the seat first keeps the loop from reading past the two hands that exist;
            // seats 2 and 3 get no cards.
            for (int i = 0; seat < 2 && i < 7; i++)
                deal.hands[seat].cards[i] = TakeFrom(pile, hands[seat][i]);
        }
        deal.firstTurn = 0;
        // Taken after both hands, so its index counts in a pile that is already 14 cards shorter.
        deal.pile = TakeFrom(pile, {9, blue});
        Message d(true);
        MSG_BuildDeal(d, deal);
        FromAnn(d);
    }
    // Ann plays the skip or the blue 3; Bob's device answers (a pass, or a
    // draw as its screen asks for one), to Ann's server only, unless the
    // play is left unread.
    void AnnPlaysAndBobAnswers(bool skip, bool unread) {
        CCardList* annHand = client->player_Info[0].mpBindPlayer->mpCardList;
        int type = skip ? CCard::eTypeSkip : 3, at = 0;
        // Search() stores the card's place in Ann's hand in at, which the play message then
        // carries as its index.
        annHand->Search(type, CCard::eColorBlue, at);
        tPlayResultMsg v = {};
        v.n = 1;
        v.seat = v.seatAgain = 0;
        v.index = at;
        v.type = type;
        v.color = CCard::eColorBlue;
        v.next = 1;
        v.skip = skip;
        v.direction = CGameStateMatch::eClockwise;
        Message m(true);
        MSG_BuildPlayResult(m, v);
        FromAnn(m, !unread);
        // Only the draw is sent by hand. After a skip the client's own update answers with the
        // pass, and an unread play gets no answer at all.
        if (!skip && !unread) {
            Message draw(true);
            MSG_BuildDrawRequest(draw, {Client::miClientCardID, 1, 1, eReasonPlayerRequestDraw});
            client->SendMsg(draw);
            Bob()->mbHaveAvoidForcePlay = true;  // as the screen marks its draw
        }
    }
    CPlayer* Bob() const { return client->player_Info[1].mpBindPlayer; }
    int HandOf(int seat) const { return client->player_Info[seat].mpBindPlayer->mpCardList->GetLength(); }
    void Frames(int n) {
        for (int i = 0; i < n; i++) {
            // The server runs before the client, so a message it sends to this device can be
            // applied in the same frame. It is looked up in each frame because there is none
            // before the take-over.
            g_dwCurrentFrm++;
            if (Server* s = Server::GetServerInstance())
                s->update();
            client->update();
            MatchFrameBookkeeping(match);
        }
    }

    OnlineClient* client = nullptr;
    CGameStateMatch* match = nullptr;
};

void PrintTo(const LostMoveCase& c, std::ostream* os) { *os << c.what; }

// The rebuilt server names the seat on turn again, so the hand goes on: Bob
// may ask for his draw anew, and gets it; Bob's pass after the skip is made
// for him, and Ann's seat, now the computer's, plays. A play of Ann's that
// Bob's device had not read yet is part of the rebuilt match: the server's
// hands are the table's.
TEST_P(OnlineTakeOver, TheSeatOnTurnIsNamedAgainAndTheHandGoesOn) {
    const LostMoveCase& c = GetParam();
    BindAndDeal();
    ASSERT_EQ(HandOf(1), 7);
    AnnPlaysAndBobAnswers(c.annSkipsBob, c.unread);
    peer.Relays();  // gone up to Ann's server, never answered
    Feed(std::string("gpl") + Str("ann"));
    Server* server = Server::GetServerInstance();
    ASSERT_NE(server, nullptr);
    Frames(5);
    EXPECT_EQ(client->miServerTurnBakInClient, c.named) << c.what;
    // In the unread case this also shows that Ann's waiting play was applied before the server
    // copied the hands.
    for (int seat = 0; seat < 2; seat++)
        EXPECT_EQ(server->GetCardListOfSlot(seat)->GetLength(), HandOf(seat)) << "seat " << seat;
    if (c.named == 1) {
        EXPECT_FALSE(Bob()->mbHaveAvoidForcePlay) << "the draw may be asked for again";
        Message draw(true);
        MSG_BuildDrawRequest(draw, {Client::miClientCardID, 1, 1, eReasonPlayerRequestDraw});
        client->SendMsg(draw);
        Frames(5);
        EXPECT_EQ(HandOf(1), 8);
        return;
    }
    // Ann was dealt 7 cards and played the skip, which leaves 6. The loop stops at the first
    // change or after 600 frames. Playing a card gives 5, while a draw would give 7 and fail the
    // check.
    for (int i = 0; i < 600 && HandOf(0) == 6; i++)
        Frames(1);
    EXPECT_EQ(HandOf(0), 5) << "Ann's seat, the computer's now, plays on its turn";
}

INSTANTIATE_TEST_SUITE_P(Lost, OnlineTakeOver,
                         ::testing::Values(LostMoveCase{"Bob's draw", false, false, 1},
                                           LostMoveCase{"Bob's pass after a skip", true, false, 0},
                                           LostMoveCase{"Ann's play unread", false, true, 1}),
                         [](const ::testing::TestParamInfo<LostMoveCase>& info) {
                             // Test names may hold only letters, digits and underscores and must
                             // differ from each other, so the descriptions with their spaces and
                             // apostrophes cannot serve.
                             const LostMoveCase& c = info.param;
                             return std::string(c.unread ? "PlayUnread" : c.annSkipsBob ? "PassAfterSkip" : "Draw");
                         });

} // namespace
