// A LAN hand whose host is lost right after a move: the next human seat's
// device rebuilds the rules server from its own copy of the match, and the
// rebuilt server must ask for and accept the move that really comes next, and
// the hand must go on to its end. This device is Bee (seat 1); the lost host
// (seat 0) is played by the test over a loopback socket; Cee (seat 2) is a
// guest on its own loopback address that the test plays from Bee's copy of
// the table; Dee (seat 3) is a computer seat.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "CCard.h"
#include "CCardList.h"
#include "CCardManager.h"
#include "CGameStateMatch.h"
#include "CPlayer.h"
#include "EndPoint.h"
#include "FrameClock.h"
#include "GameMessages.h"
#include "Server.h"
#include "support/HeadlessMatch.h"
#include "support/NetTestSupport.h"
#include "support/RoomTestSupport.h"

namespace {
enum { kHost, kBee, kCee, kDee };
const int kBlue = CCard::eColorBlue, kRed = CCard::eColorRed, kGreen = CCard::eColorGreen,
          kYellow = CCard::eColorYellow;
const int kHandFrames = 40000;  // a hand ends long before; a stalled one never does

using Card = std::pair<int, int>;  // type, colour
const Card kHands[4][7] = {
    {{CCard::eTypeSkip, kBlue},
     {CCard::eTypeDrawTwo, kBlue},
     {3, kBlue},
     {4, kRed},
     {5, kRed},
     {6, kGreen},
     {7, kYellow}},
    {{1, kBlue}, {2, kBlue}, {1, kRed}, {2, kRed}, {1, kGreen}, {2, kGreen}, {1, kYellow}},
    {{4, kBlue}, {5, kBlue}, {3, kRed}, {6, kRed}, {3, kGreen}, {4, kGreen}, {2, kYellow}},
    {{6, kBlue}, {8, kBlue}, {7, kRed}, {8, kRed}, {5, kGreen}, {7, kGreen}, {3, kYellow}},
};
const Card kFirstPile = {9, kBlue};

// What the host got out before it was lost, after the deal (the host's seat
// on turn first).
enum class Before {
    OrdinaryPlay,  // the host played a blue 3
    Skip,          // the host skipped Bee, whose pass went to the lost host
    SkipPassed,    // ... and the pass was told to every device
    DrawTwo,       // the host made Bee owe two, and Bee's draw went to the lost host
    DrawTwoTaken,  // ... and the draw was told to every device
};

int IndexIn(CCardList* list, Card c) {
    int at = 0;
    for (CCardListNode* n = list->GetLeftHead(); n; n = n->right, at++)
        if (n->data->miType == c.first && n->data->miColor == c.second)
            return at;
    return -1;
}
}  // namespace

class TakeOver : public ::testing::Test {
protected:
    void SetUp() override {
        game = OpenTestGame("test");
        game->meGameMode = CGame::eMultiPlayer_Wifi;
        game->meCtrGameState = CGameState::GameStateMatch;
        for (bool& rule : game->roomRules)
            rule = false;
        CCard::init_CardCoordConst();
        CGameStateMatch::miPunishNum = 0;  // as a hand's set-up leaves it
        match = NewMatchTable(game);
        client = NewJoinedClient(match);
        EndPoint at("127.0.0.1", 0);
        if (host.do_listen(at, 5) < 0)
            SKIP_OR_FAIL_IN_CI("no loopback listener can be made here");
        client->_client_socket = new CommonSocket(true);
        EndPoint to("127.0.0.1", BoundPort(host));
        ASSERT_GE(client->_client_socket->do_connect(to), 0);
        client->_client_socket->timeout_ = g_dwCurrentFrm;
        hostFd = AcceptWithin(host);
        ASSERT_GE(hostFd, 0);
        SetSeatInfo(client->player_Info[kHost], CPlayer::eHumanPlayer, "Host", true, INADDR_LOOPBACK);
        SetSeatInfo(client->player_Info[kBee], CPlayer::eHumanPlayer, "Bee", false, 0x7F000002);
        SetSeatInfo(client->player_Info[kCee], CPlayer::eHumanPlayer, "Cee", false, 0x7F000003);
        SetSeatInfo(client->player_Info[kDee], CPlayer::eNPCPlayer, "Dee", false, 0);
        client->SetSlotID(kBee);
        client->serverID = kHost;
        NET_SetGamePort(0);
    }
    void TearDown() override {
        if (hostFd >= 0)
            close(hostFd);
        if (ceeFd >= 0)
            close(ceeFd);
        Server::ReleaseServerInstance();
        if (Client::pClient[0] == client)
            Client::pClient[0] = nullptr;
        delete client;
        delete match;
        NET_SetGamePort(GAME_PORT_DEFAULT);
        CloseTestGame(game);
    }

    // Messages from the host, applied by this device.
    void FromHost(Message& m) {
        ASSERT_TRUE(SendCopies(hostFd, m, 1));
        for (int i = 0; i < 5; i++) {
            g_dwCurrentFrm++;
            client->update();
        }
    }
    // Where a card lies in this device's draw pile, taken out of it.
    tMsgCard Take(std::vector<Card>& pile, Card c) {
        for (size_t i = 0; i < pile.size(); i++) {
            if (pile[i] == c) {
                pile.erase(pile.begin() + i);
                return {(int)i, c.first, c.second};
            }
        }
        ADD_FAILURE() << "no " << c.first << "/" << c.second << " in the pile";
        return {0, c.first, c.second};
    }
    void BindAndDeal() {
        tBindMsg bind = {Client::SLOT_COUNT, {0, 1, 2, 3}, {0, 1, 2, 3}};
        Message b(true);
        MSG_BuildBind(b, bind);
        FromHost(b);
        std::vector<Card> pile;
        for (CCardListNode* n = match->mpCardManager->mpDrawPile->GetLeftHead(); n; n = n->right)
            pile.push_back({n->data->miType, n->data->miColor});
        tDealMsg deal = {};
        for (int seat = 0; seat < Client::SLOT_COUNT; seat++) {
            deal.hands[seat].seat = seat;
            deal.hands[seat].count = 7;
            for (int i = 0; i < 7; i++)
                deal.hands[seat].cards[i] = Take(pile, kHands[seat][i]);
        }
        deal.firstTurn = kHost;
        deal.pile = Take(pile, kFirstPile);
        Message d(true);
        MSG_BuildDeal(d, deal);
        FromHost(d);
    }
    void HostPlays(int n, Card c, int next, bool skip, bool drawTwo, int penalty) {
        CCardList* hand = client->player_Info[kHost].mpBindPlayer->mpCardList;
        tPlayResultMsg v = {};
        v.n = n;
        v.seat = v.seatAgain = kHost;
        v.index = IndexIn(hand, c);
        v.type = c.first;
        v.color = c.second;
        v.next = next;
        v.skip = skip;
        v.drawTwo = drawTwo;
        v.penalty = penalty;
        v.direction = CGameStateMatch::eClockwise;
        Message m(true);
        MSG_BuildPlayResult(m, v);
        FromHost(m);
    }
    void Play(Before before) {
        switch (before) {
        case Before::OrdinaryPlay: HostPlays(1, {3, kBlue}, kBee, false, false, 0); return;
        case Before::Skip: HostPlays(1, {CCard::eTypeSkip, kBlue}, kBee, true, false, 0); return;
        case Before::SkipPassed: {
            HostPlays(1, {CCard::eTypeSkip, kBlue}, kBee, true, false, 0);
            Message pass(true);
            MSG_BuildChangeTurn(pass, {1, kCee});
            FromHost(pass);
            return;
        }
        case Before::DrawTwo:
        case Before::DrawTwoTaken: {
            HostPlays(1, {CCard::eTypeDrawTwo, kBlue}, kBee, false, true, 2);
            // Bee's match screen asked to draw, to the lost host, and forgot
            // the penalty as it does once it has asked.
            CGameStateMatch::miPunishNum = 0;
            if (before == Before::DrawTwo)
                return;
            CCardList* draw = match->mpCardManager->mpDrawPile;
            tDrawResultMsg v = {};
            v.n = 2;
            v.reason = eReasonPlayerRequestDrawTwo;
            v.seat = kBee;
            v.count = 2;
            for (int i = 0; i < 2; i++)
                v.cards[i] = {0, draw->CardAt(i)->miType, draw->CardAt(i)->miColor};
            v.next = kCee;
            Message m(true);
            MSG_BuildDrawResult(m, v);
            FromHost(m);
            return;
        }
        }
    }

    // The host is gone; Bee rebuilds the server, and Bee and Cee come back.
    // Null when the server does not go on or Bee's device gives the network
    // up meanwhile.
    Server* LoseHost() {
        close(hostFd);
        hostFd = -1;
        for (int i = 0; i < 10 && !Server::GetServerInstance(); i++) {
            g_dwCurrentFrm++;
            client->update();
        }
        Server* server = Server::GetServerInstance();
        if (!server)
            return nullptr;
        for (int i = 0; i < Server::RETURN_WAIT_FRAMES + 100 && server->mbIsWifiRecoverServer; i++) {
            g_dwCurrentFrm++;
            server->update();
            client->update();
            if (client->GetClientState() == Client::JS_NO_NET)
                return nullptr;
            if (ceeFd < 0)
                ceeFd = RawConnect(NET_GetGamePort(), "127.0.0.3");
            else if (i % 30 == 0)
                CeeKeepsAlive();
        }
        if (server->mbIsWifiRecoverServer)
            return nullptr;
        // The new host's messages of the resumption are waiting for Bee
        // already; a few frames read them all.
        for (int i = 0; i < 5 || client->GetClientState() != Client::JS_JOINED_GAME; i++) {
            if (i == 100)
                return nullptr;
            g_dwCurrentFrm++;
            server->update();
            client->update();
        }
        return server;
    }

    // Cee's device speaks every few frames, as a device does.
    void CeeKeepsAlive() {
        Message alive(true);
        MSG_Begin(alive, eCMsgKeepAlive);
        SendCopies(ceeFd, alive, 1);
    }

    // Cee's device reads what the server sends and passes when a play skips
    // it, as every device does.
    void CeeReads() {
        unsigned char buf[4096];
        ssize_t got;
        while ((got = recv(ceeFd, buf, sizeof(buf), MSG_DONTWAIT)) > 0)
            ceeBytes.insert(ceeBytes.end(), buf, buf + got);
        size_t at = 0;
        while (at + 5 <= ceeBytes.size() && ceeBytes[at] >= 5 && at + ceeBytes[at] <= ceeBytes.size()) {
            std::vector<unsigned char> one(ceeBytes.begin() + (long)at, ceeBytes.begin() + (long)(at + ceeBytes[at]));
            at += ceeBytes[at];
            int code = 0;
            Message m = ReadBack(one, &code);
            tPlayResultMsg v;
            if (code != eSMsgPlayCard || !MSG_ReadPlayResult(m, v) || !v.skip || v.next != kCee)
                continue;
            Message pass(true);
            MSG_BuildPassTurn(pass, {v.n, kCee});
            SendCopies(ceeFd, pass, 1);
        }
        ceeBytes.erase(ceeBytes.begin(), ceeBytes.begin() + (long)at);
    }

    // What the device of a human seat sends on its turn, read from this
    // device's copy of the table (every device holds the same): an owed
    // penalty is drawn, else the first card that follows is played, else one
    // is drawn. (A skipped seat has passed already: the server refuses these.)
    void Choose(int seat, Message& m) {
        int n = Client::miClientCardID;
        CCardList* hand = client->player_Info[seat].mpBindPlayer->mpCardList;
        if (CGameStateMatch::miPunishNum > 0 && (match->mbPlayedDrawTwo || match->mbPlayedDrawFour)) {
            int reason = match->mbPlayedDrawTwo ? eReasonPlayerRequestDrawTwo : eReasonPlayerRequestDrawFour;
            MSG_BuildDrawRequest(m, {n, seat, CGameStateMatch::miPunishNum, reason});
        } else {
            int at = 0;
            for (CCardListNode* c = hand->GetLeftHead(); c; c = c->right, at++) {
                int type = c->data->miType, color = c->data->miColor;
                if (!CPlayer::MayFollowPile(type, color, CGameStateMatch::miCurrentType,
                                            CGameStateMatch::miCurrentColor))
                    continue;
                MSG_BuildPlayCard(m, {n, seat, at, type, CCard::IsWildType(type) ? kBlue : color, 0, 0});
                return;
            }
            MSG_BuildDrawRequest(m, {n, seat, 1, eReasonPlayerRequestDraw});
        }
    }

    // Plays on until a hand is empty; the seat of the first move made is
    // reported. False when the hand stands still.
    bool PlayToTheEnd(Server* server, int& firstMover) {
        firstMover = -1;
        int actedN = -1, actedSeat = -1;
        for (int frame = 0; frame < kHandFrames; frame++) {
            g_dwCurrentFrm++;
            server->update();
            client->update();
            MatchFrameBookkeeping(match);
            CeeReads();
            if (frame % 30 == 0)
                CeeKeepsAlive();
            for (int seat = 0; seat < Client::SLOT_COUNT; seat++)
                if (client->player_Info[seat].mpBindPlayer->mpCardList->GetLength() == 0)
                    return true;
            int turn = client->miServerTurnBakInClient;
            bool human = turn == kBee || turn == kCee;
            if (!human || (actedN == Client::miClientCardID && actedSeat == turn))
                continue;
            actedN = Client::miClientCardID;
            actedSeat = turn;
            if (firstMover < 0)
                firstMover = turn;
            Message m(true);
            Choose(turn, m);
            if (turn == kBee)
                client->SendMsg(m);
            else
                SendCopies(ceeFd, m, 1);
        }
        return false;
    }

    CGame* game = nullptr;
    CGameStateMatch* match = nullptr;
    Client* client = nullptr;
    CommonSocket host{true};
    int hostFd = -1, ceeFd = -1;
    std::vector<unsigned char> ceeBytes;
};

// Bee's match screen chose a card and sent it to the host, which was lost
// before it answered; the screen sends a choice only once. The rebuilt server
// names Bee again: the card Bee then chooses goes to it, is played once, and
// the hand goes on from it.
TEST_F(TakeOver, TheChoiceSentToTheLostHostIsMadeAgainAndReachesTheRebuiltServer) {
    Client::pClient[0] = client;  // the screen speaks through client 0
    BindAndDeal();
    Play(Before::OrdinaryPlay);
    CPlayer* bee = client->player_Info[kBee].mpBindPlayer;
    ASSERT_EQ(bee->meDisplayLocation, eSouth);
    auto choose = [&]() {
        // As the device's tap chooses: the first card of Bee's hand follows.
        bee->miCardSelect = bee->miChooseToPlay = 0;
        bee->mbDecide = true;
    };
    choose();
    match->playHum();
    Server* server = LoseHost();
    ASSERT_NE(server, nullptr);
    EXPECT_FALSE(bee->mbDecide) << "the seat named again chooses afresh";
    choose();
    int plays = 0, n = Client::miClientCardID;
    for (int frame = 0; frame < 60; frame++) {
        match->playHum();
        g_dwCurrentFrm++;
        server->update();
        client->update();
        if (Client::miClientCardID != n) {
            plays++;
            n = Client::miClientCardID;
        }
    }
    EXPECT_EQ(bee->mpCardList->GetLength(), 6);
    EXPECT_EQ(plays, 1);
    EXPECT_EQ(client->miServerTurnBakInClient, kCee);
}

struct TakeOverCase {
    const char* what;
    Before before;
    int next;  // the seat whose move the rebuilt server takes first
};

void PrintTo(const TakeOverCase& c, std::ostream* os) { *os << c.what; }

std::string CaseName(const ::testing::TestParamInfo<TakeOverCase>& info) {
    const char* names[] = {"OrdinaryPlay", "Skip", "SkipPassed", "DrawTwo", "DrawTwoTaken"};
    return names[(int)info.param.before];
}

class TakeOverAfter : public TakeOver, public ::testing::WithParamInterface<TakeOverCase> {};

TEST_P(TakeOverAfter, TheRebuiltServerTakesTheMoveThatComesNextAndTheHandEnds) {
    const TakeOverCase& c = GetParam();
    BindAndDeal();
    ASSERT_EQ(client->player_Info[kHost].mpBindPlayer->mpCardList->GetLength(), 7);
    Play(c.before);
    Server* server = LoseHost();
    ASSERT_NE(server, nullptr);
    ASSERT_GE(ceeFd, 0);
    int first = -1;
    EXPECT_TRUE(PlayToTheEnd(server, first)) << "the hand stood still " << c.what;
    EXPECT_EQ(first, c.next) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Moves, TakeOverAfter,
    ::testing::Values(TakeOverCase{"after an ordinary play", Before::OrdinaryPlay, kBee},
                      TakeOverCase{"after a skip whose pass was lost", Before::Skip, kCee},
                      TakeOverCase{"after a skip and its pass", Before::SkipPassed, kCee},
                      TakeOverCase{"after a draw two whose draw was lost", Before::DrawTwo, kBee},
                      TakeOverCase{"after a draw two and its draw", Before::DrawTwoTaken, kCee}),
    CaseName);


// Dee is a human seat too here, and its device never comes back to the
// rebuilt server. Bee's and Cee's devices, back already, are kept alive while
// the server waits for Dee; after the bounded wait Dee's seat is the
// computer's on every table and the hand is played to its end.
TEST_F(TakeOver, ASeatThatNeverComesBackIsPlayedByTheComputerAndTheHandEnds) {
    SetSeatInfo(client->player_Info[kDee], CPlayer::eHumanPlayer, "Dee", false, 0x7F000004);
    BindAndDeal();
    Play(Before::OrdinaryPlay);
    uint32_t lost = g_dwCurrentFrm;
    Server* server = LoseHost();
    ASSERT_NE(server, nullptr) << "the rebuilt server never went on, or Bee's device gave up";
    EXPECT_GE(g_dwCurrentFrm - lost, (uint32_t)Server::RETURN_WAIT_FRAMES);
    EXPECT_EQ(server->_player_slot[kCee]._player_type, CPlayer::eHumanPlayer);
    EXPECT_EQ(server->_player_slot[kDee]._player_type, CPlayer::eNPCPlayer);
    EXPECT_EQ(client->player_Info[kDee].playerType, CPlayer::eNPCPlayer);
    EXPECT_EQ(client->player_Info[kDee].mpBindPlayer->mePlayerType, CPlayer::eNPCPlayer);
    int first = -1;
    EXPECT_TRUE(PlayToTheEnd(server, first)) << "the hand stood still";
    EXPECT_EQ(first, kBee);
}
