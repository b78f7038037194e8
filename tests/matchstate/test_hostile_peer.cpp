// The rules server against a hostile peer over loopback: raw connections
// written here flood, call uninvited, play out of turn and play cards their
// client would never light. The real player's match must go on.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "CCard.h"
#include "CCardList.h"
#include "CCardManager.h"
#include "CGameProfile.h"
#include "CGameStateMatch.h"
#include "CPlayer.h"
#include "GameMessages.h"
#include "support/NetTestSupport.h"
#include "support/RoomTestSupport.h"

namespace {
// Without a loopback the checks cannot run: a failure in CI, a skip elsewhere.
#define REQUIRE_LOOPBACK(ok)                                         \
    do {                                                             \
        if (!(ok))                                                   \
            SKIP_OR_FAIL_IN_CI("no loopback connection could be made"); \
    } while (0)

void SendRaw(int fd, const std::function<void(Message&)>& build) {
    Message m(true);
    build(m);
    m.setHeader();
    ASSERT_TRUE(RawWrite(fd, m.data(), m.length()));
}

// Whether the peer's end has been closed by the server (bounded wait).
bool ClosedByServer(int fd) {
    char buf[4096];
    for (int i = 0; i < 200; i++) {
        pollfd p = {fd, POLLIN, 0};
        if (poll(&p, 1, 10) > 0) {
            ssize_t n = recv(fd, buf, sizeof(buf), MSG_DONTWAIT);
            if (n == 0 || (n < 0 && errno == ECONNRESET))
                return true;
        }
    }
    return false;
}

using Cards = std::vector<std::pair<int, int>>;

Cards CardsOf(const CCardList* list) {
    Cards out;
    for (CCardListNode* n = list->GetLeftHead(); n; n = n->right)
        out.push_back({n->data->miType, n->data->miColor});
    return out;
}
}  // namespace

// ---- Flood -------------------------------------------------------------------------------

class HostilePeer : public RoomTest {};

// A peer that writes keep-alives without pause: the frames go on, each
// reading a bounded number of messages, and the flooder loses its seat.
TEST_F(HostilePeer, FloodingSeatIsDroppedWhileFramesGoOn) {
    StartRoom(CGame::eQuickPlay, 1);
    int fd = ConnectOwnRawPeer();
    REQUIRE_LOOPBACK(fd >= 0);
    Pump(2);
    ASSERT_EQ(server->_player_slot[1]._player_type, CPlayer::eHumanPlayer);
    std::atomic<bool> stop(false);
    Message alive(true);
    MSG_Begin(alive, eCMsgKeepAlive);
    // Enough waiting to fill every frame up to the drop, then more behind it.
    ASSERT_TRUE(SendCopies(fd, alive, (CFloodGuard::FULL_FRAMES_LIMIT + 8) * CFloodGuard::MESSAGES_PER_FRAME));
    std::thread flooder([&] { FloodWith(fd, alive, stop); });
    int frames = 0;
    while (frames < 2000 && server->_player_slot[1]._socket) {
        Pump();
        frames++;
    }
    stop = true;
    shutdown(fd, SHUT_RDWR);
    flooder.join();
    close(fd);
    EXPECT_EQ(server->_player_slot[1]._socket, nullptr);
    EXPECT_EQ(server->_player_slot[1]._player_type, CPlayer::eNonePlayer);
    EXPECT_GE(frames, CFloodGuard::FULL_FRAMES_LIMIT);
    EXPECT_LT(frames, 2000);
    // The game's own client keeps its seat.
    EXPECT_NE(server->_player_slot[0]._socket, nullptr);
    EXPECT_EQ(Client::GetClientInstance(0)->GetClientState(), Client::JS_JOINED_GAME);
}

TEST(FloodGuard, DropsOnlyAfterTheLimitIsFullFrameAfterFrame) {
    CFloodGuard g;
    for (int frame = 0; frame < 3 * CFloodGuard::FULL_FRAMES_LIMIT; frame++) {
        g.StartFrame();
        int n = 0;
        // One frame in three stays under the limit: never a flood.
        int want = frame % 3 == 2 ? CFloodGuard::MESSAGES_PER_FRAME - 1 : 1000;
        while (g.MayRead() && n < want) {
            g.Count();
            n++;
        }
        EXPECT_LE(n, CFloodGuard::MESSAGES_PER_FRAME);
        EXPECT_FALSE(g.EndFrame()) << frame;
    }
    int full = 0;
    bool dropped = false;
    while (!dropped && full < 2 * CFloodGuard::FULL_FRAMES_LIMIT) {
        g.StartFrame();
        while (g.MayRead())
            g.Count();
        dropped = g.EndFrame();
        full++;
    }
    EXPECT_EQ(full, CFloodGuard::FULL_FRAMES_LIMIT);
}

// ---- Seating -----------------------------------------------------------------------------

// A process that calls before the game's own client gets no seat; the game's
// client gets seat 0 and the room.
TEST_F(HostilePeer, CallerRacingTheGamesClientGetsNoSeat) {
    StartRoom(CGame::eQuickPlay, 0);
    int intruders[3];
    for (int& fd : intruders) {
        fd = RawConnect(NET_GetGamePort());
        REQUIRE_LOOPBACK(fd >= 0);
    }
    Client::CreateClientInstance(Client::JS_LOCAL_GAME, 0);
    Pump(3);
    Client* c = Client::GetClientInstance(0);
    EXPECT_EQ(c->GetSlotID(), 0);
    EXPECT_EQ(server->roomHost, 0);
    EXPECT_TRUE(server->_player_slot[0].mbIsServer);
    for (int seat = 1; seat < 4; seat++)
        EXPECT_EQ(server->_player_slot[seat]._player_type, CPlayer::eNonePlayer) << seat;
    for (int fd : intruders) {
        EXPECT_TRUE(ClosedByServer(fd));
        close(fd);
    }
}

// Another program holds the port: the server cannot listen, and the game's
// client ends the set-up with a message instead of joining that program.
TEST_F(HostilePeer, TakenPortEndsTheSetUpWithAMessage) {
    CommonSocket squatter(true);
    EndPoint at("127.0.0.1", 0);
    REQUIRE_LOOPBACK(squatter.do_listen(at, 5) == 0);
    int port = BoundPort(squatter);
    NET_SetGamePort(port);
    server = new RecordingServer(User().Name);
    Server::pServer = server;
    server->SetGameMode(CGame::eQuickPlay);
    EXPECT_FALSE(server->IsListening());
    testing::internal::CaptureStdout();
    Client::CreateClientInstance(Client::JS_LOCAL_GAME, 0);
    Pump(3);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("port " + std::to_string(port) + " is taken by another program"), std::string::npos) << out;
    EXPECT_EQ(Client::GetClientInstance(0)->GetClientState(), Client::JS_NO_NET);
    pollfd p = {squatter.Handle(), POLLIN, 0};
    EXPECT_EQ(poll(&p, 1, 50), 0) << "the game's client called the other program";
}

// ---- Dropped connections -----------------------------------------------------------------

namespace {
// A server whose sends to seat 0 fail, as when its peer stopped reading.
class FailingSeatZero : public RecordingServer {
public:
    using RecordingServer::RecordingServer;
    void sendmsg(Message& msg, int receiver) override {
        RecordingServer::sendmsg(msg, receiver);
        if (fail && receiver == 0)
            closeClient = -1;
    }
    bool fail = false;
};
}  // namespace

TEST_F(HostilePeer, SeatZeroWhoseOutputFailsIsDropped) {
    game->meGameMode = CGame::eQuickPlay;
    NET_SetGamePort(0);
    FailingSeatZero* s = new FailingSeatZero(User().Name);
    server = s;
    Server::pServer = s;
    s->SetGameMode(CGame::eQuickPlay);
    int fd = ConnectOwnRawPeer();
    REQUIRE_LOOPBACK(fd >= 0);
    Pump(2);
    ASSERT_NE(s->_player_slot[0]._socket, nullptr);
    s->fail = true;
    Pump(1);
    EXPECT_EQ(s->_player_slot[0]._socket, nullptr);
    EXPECT_EQ(s->_player_slot[0]._player_type, CPlayer::eNonePlayer);
    close(fd);
}

// The host turns a guest's seat to a computer: the guest's connection goes.
TEST_F(HostilePeer, SeatTurnedToComputerLosesItsConnection) {
    StartRoom(CGame::eQuickPlay, 1);
    int fd = ConnectOwnRawPeer();
    REQUIRE_LOOPBACK(fd >= 0);
    Pump(2);
    ASSERT_EQ(server->_player_slot[1]._player_type, CPlayer::eHumanPlayer);
    Message m(true);
    MSG_BuildSeatType(m, {1, CPlayer::eNPCPlayer});
    ASSERT_TRUE(Client::GetClientInstance(0)->SendMsg(m));
    Pump(2);
    EXPECT_EQ(server->_player_slot[1]._player_type, CPlayer::eNPCPlayer);
    EXPECT_EQ(server->_player_slot[1]._socket, nullptr);
    EXPECT_TRUE(ClosedByServer(fd));
    close(fd);
}

// ---- Turn and legality -------------------------------------------------------------------

// A dealt quick match of two human seats: the game's client 0 at seat 0 and
// a raw peer at seat 1. The peer's moves go over its raw connection.
class PeerInMatch : public RoomTest {
protected:
    void SetUp() override {
        RoomTest::SetUp();
        StartRoom(CGame::eQuickPlay, 1);
        peer = ConnectOwnRawPeer();
        if (peer < 0)
            return;
        Pump(2);
        SendRaw(peer, [](Message& m) { MSG_BuildRoomInfo(m, tRoomInfoMsg{true, "Peer", 4, {}}); });
        Client* c = Client::GetClientInstance(0);
        Message info(true);
        MSG_BuildRoomInfo(info, tRoomInfoMsg{true, "Alexander", 3, {}});
        c->SendMsg(info);
        Pump(2);
        Message start(true);
        MSG_Begin(start, eCMsgStartGame);
        c->SendMsg(start);
        Pump(2);
        match = new CGameStateMatch(game, CGameState::GameStateMatch);
        match->Initialize();
        SendRaw(peer, [](Message& m) { MSG_Begin(m, eCMsgLoadResReady); });
        for (int i = 0; i < 50 && server->meServerState != Server::eServerPlay; i++)
            Pump();
    }
    void TearDown() override {
        if (peer >= 0)
            close(peer);
        delete match;
        RoomTest::TearDown();
    }

    CCardList* ServerHand(int seat) { return server->GetCardListOfSlot(seat); }
    CCardList* TableHand(int seat) { return match->mpCardManager->mpPlayerCards[seat]; }

    // Everything a refused move must leave as it was.
    struct Snapshot {
        Cards hands[2], draw, discard;
        int n, turn, penalty;
        bool drawFour;
        size_t sent;  // messages besides the keep-alives
        bool operator==(const Snapshot& o) const {
            return hands[0] == o.hands[0] && hands[1] == o.hands[1] && draw == o.draw && discard == o.discard &&
                   n == o.n && turn == o.turn && penalty == o.penalty && drawFour == o.drawFour && sent == o.sent;
        }
    };
    Snapshot Take() {
        CCardManager* cm = server->mpServerCardManager;
        return {{CardsOf(ServerHand(0)), CardsOf(ServerHand(1))}, CardsOf(cm->mpDrawPile), CardsOf(cm->mpDiscardPile),
                Server::miServerCardID, Server::miServerTurn, server->serverPunishNum, server->mbPlayedDrawFour,
                Answers()};
    }
    size_t Answers() const {
        size_t n = 0;
        for (const RecordingServer::Sent& s : server->sent)
            n += s.code() != eSMsgKeepAlive ? 1 : 0;
        return n;
    }
    // Moves a card of the draw pile into a seat's hand on the server and on
    // the table alike, so both stay identical; its place in the hand.
    int GiveCard(int seat, int type) {
        int pos = -1;
        CCardList* pile = server->mpServerCardManager->mpDrawPile;
        if (!pile->Search(type, CCard::eColorNone, pos))
            return -1;
        CCardList::MoveBetweenTwoList(pile, pos, ServerHand(seat));
        CCardList::MoveBetweenTwoList(match->mpCardManager->mpDrawPile, pos, TableHand(seat));
        int at = -1;
        ServerHand(seat)->Search(type, CCard::eColorNone, at);
        return at;
    }
    // A wild draw four lies on the pile and its four are owed by the seat.
    void WildDrawFourOn(int victim) {
        server->miServerCardType = CCard::eTypeWildDrawFour;
        server->miServerCardColor = 2;
        server->serverPunishNum = 4;
        server->mbPlayedDrawFour = true;
        Server::SetServerTurn(victim);
    }
    void PeerSends(const std::function<void(Message&)>& build) {
        SendRaw(peer, build);
        Pump(3);
    }

    int peer = -1;
    CGameStateMatch* match = nullptr;
};

TEST_F(PeerInMatch, DrawsOutOfTurnAreRefused) {
    REQUIRE_LOOPBACK(peer >= 0);
    ASSERT_EQ(server->meServerState, Server::eServerPlay);
    ASSERT_EQ(Server::miServerTurn, 0);
    Snapshot before = Take();
    for (int i = 0; i < 27; i++)
        SendRaw(peer, [](Message& m) { MSG_BuildDrawRequest(m, {Server::miServerCardID, 1, 1, eReasonPlayerRequestDraw}); });
    Pump(5);
    EXPECT_TRUE(Take() == before);
    // On its turn the same draw is taken.
    Server::SetServerTurn(1);
    PeerSends([](Message& m) { MSG_BuildDrawRequest(m, {Server::miServerCardID, 1, 1, eReasonPlayerRequestDraw}); });
    EXPECT_EQ(ServerHand(1)->GetLength(), (int)before.hands[1].size() + 1);
    EXPECT_EQ(Server::miServerCardID, before.n + 1);
}

// Cards the peer's lighting would not show are refused; the same card on a
// pile of its colour is played.
TEST_F(PeerInMatch, CardsThatDoNotFollowThePileAreRefused) {
    REQUIRE_LOOPBACK(peer >= 0);
    ASSERT_EQ(server->meServerState, Server::eServerPlay);
    Server::SetServerTurn(1);
    const CCard* card = ServerHand(1)->CardAt(0);
    ASSERT_TRUE(CCard::IsColorType(card->miType));
    int type = card->miType, color = card->miColor;
    // A number of another type in another colour on the pile.
    server->miServerCardType = type == 3 ? 7 : 3;
    server->miServerCardColor = color % 4 + 1;
    Snapshot before = Take();
    auto play = [&] {
        PeerSends([&](Message& m) { MSG_BuildPlayCard(m, {Server::miServerCardID, 1, 0, type, color, 0, 0}); });
    };
    play();
    EXPECT_TRUE(Take() == before);
    // Out of turn, even a matching card is refused.
    server->miServerCardColor = color;
    Server::SetServerTurn(0);
    play();
    EXPECT_EQ(ServerHand(1)->GetLength(), (int)before.hands[1].size());
    Server::SetServerTurn(1);
    play();
    EXPECT_EQ(ServerHand(1)->GetLength(), (int)before.hands[1].size() - 1);
    EXPECT_EQ(Server::miServerCardID, before.n + 1);
}

// A pending wild draw four cannot be dodged with a wild; its victim can
// still take the four cards afterwards.
TEST_F(PeerInMatch, DodgedWildDrawFourIsRefusedAndTheVictimTakesIt) {
    REQUIRE_LOOPBACK(peer >= 0);
    ASSERT_EQ(server->meServerState, Server::eServerPlay);
    int wild = GiveCard(1, CCard::eTypeWild);
    ASSERT_GE(wild, 0);
    WildDrawFourOn(1);
    Snapshot before = Take();
    PeerSends([&](Message& m) {
        MSG_BuildPlayCard(m, {Server::miServerCardID, 1, wild, CCard::eTypeWild, 3, 0, 0});
    });
    EXPECT_TRUE(Take() == before);
    PeerSends([](Message& m) { MSG_BuildDrawRequest(m, {Server::miServerCardID, 1, 4, eReasonPlayerRequestDrawFour}); });
    EXPECT_EQ(ServerHand(1)->GetLength(), (int)before.hands[1].size() + 4);
    EXPECT_FALSE(server->mbPlayedDrawFour);
    EXPECT_EQ(server->serverPunishNum, 0);
}

// A play that ends a penalty (a computer seat's, built by the server) clears
// the pending flag with it, so nobody is later asked to take cards not owed.
TEST_F(PeerInMatch, PlayThatClearsThePenaltyClearsItsFlag) {
    REQUIRE_LOOPBACK(peer >= 0);
    ASSERT_EQ(server->meServerState, Server::eServerPlay);
    int wild = GiveCard(1, CCard::eTypeWild);
    ASSERT_GE(wild, 0);
    WildDrawFourOn(1);
    CPlayer* seat1 = server->_player_slot[1].mpBindPlayer;
    ASSERT_NE(seat1, nullptr);
    seat1->miChooseToPlay = wild;
    seat1->miWildColor = 3;
    int n = Server::miServerCardID;
    server->AIplay(1, false);
    EXPECT_EQ(Server::miServerCardID, n + 1);
    EXPECT_EQ(server->serverPunishNum, 0);
    EXPECT_FALSE(server->mbPlayedDrawFour);
}

// ---- Seeding -----------------------------------------------------------------------------

namespace {
Cards DealAfterSetUp() {
    NET_SetGamePort(0);
    Server* s = Server::CreateServerInstance("Seed", CGame::eQuickPlay);
    CCardManager* cm = s->mpServerCardManager;
    cm->Initialize();
    Cards dealt;
    for (int i = 0; i < 7; i++) {
        int type = -1, color = -1;
        cm->DealCards(cm->mpPlayerCards[0], &type, &color, -1, -1);
        dealt.push_back({type, color});
    }
    Server::ReleaseServerInstance();
    return dealt;
}
}  // namespace

TEST_F(HostilePeer, EachMatchSetUpDealsAnewUnlessTheSeedIsFixed) {
    Server::SetMatchSeed(-1);
    EXPECT_NE(DealAfterSetUp(), DealAfterSetUp());
    Server::SetMatchSeed(20240601);
    Cards first = DealAfterSetUp();
    EXPECT_EQ(first, DealAfterSetUp());
    Server::SetMatchSeed(-1);
}

// The setting's text fixes the seed only when it is a whole number that fits;
// anything else leaves the deals to the clock.
TEST_F(HostilePeer, TheSeedSettingTakesOnlyAWholeNumberThatFits) {
    const struct {
        const char* text;
        bool taken;
    } cases[] = {{"0", true},          {"20240601", true}, {"4294967295", true},        {"4294967296", false},
                 {"-1", false},        {"", false},        {" 5", false},               {"12x", false},
                 {"+7", false},        {nullptr, false},   {"99999999999999999999999", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(none)");
        Server::SetMatchSeed(-1);
        EXPECT_EQ(Server::SetMatchSeedFromText(c.text), c.taken);
        if (c.taken)
            EXPECT_EQ(Server::MatchSeed(), (unsigned int)strtoull(c.text, nullptr, 10));
        else
            EXPECT_NE(Server::MatchSeed(), Server::MatchSeed());  // still the clock's, new each time
    }
    Server::SetMatchSeed(20240601);
    Cards first = DealAfterSetUp();
    Server::SetMatchSeed(-1);
    ASSERT_TRUE(Server::SetMatchSeedFromText("20240601"));
    EXPECT_EQ(first, DealAfterSetUp());
    Server::SetMatchSeed(-1);
}
