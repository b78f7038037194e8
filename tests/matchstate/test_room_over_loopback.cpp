// A room set up and dealt over loopback: the server and client 0 start, the
// seat set-up of a quick match runs, the match screen reports ready, and the
// client's table equals the server's card by card.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "CCard.h"
#include "CCardList.h"
#include "CCardManager.h"
#include "CGameStateMatch.h"
#include "CPlayer.h"
#include "GameMessages.h"
#include "support/NetTestSupport.h"
#include "support/RoomTestSupport.h"

namespace {
// Walks from the left head along the right links and keeps the order, so comparing two results
// checks the sequence of cards as well as their types and colours.
std::vector<std::pair<int, int>> Cards(const CCardList* list) {
    std::vector<std::pair<int, int>> out;
    for (CCardListNode* n = list->GetLeftHead(); n; n = n->right)
        out.push_back({n->data->miType, n->data->miColor});
    return out;
}

// The ASSERT sits in a void helper, so a failed send marks the test failed but returns only from
// here; the calling test goes on.
void Send(Client* c, const std::function<void(Message&)>& build) {
    Message m(true);
    build(m);
    ASSERT_TRUE(c->SendMsg(m));
}

// Bytes a raw peer has received so far, split into messages.
std::vector<std::vector<unsigned char>> ReadRaw(int fd) {
    // With MSG_DONTWAIT an idle socket gives n = -1, which the n > 0 test turns into an empty
    // list.
    std::vector<unsigned char> all(4096);
    ssize_t n = recv(fd, all.data(), all.size(), MSG_DONTWAIT);
    std::vector<std::vector<unsigned char>> out;
    // A message's first byte is its whole length, itself included, so adding it to at reaches the
    // next message. A length of 0 must end the walk, or at would never move.
    for (ssize_t at = 0; n > 0 && at < n && all[at] > 0; at += all[at])
        out.emplace_back(all.begin() + at, all.begin() + at + all[at]);
    return out;
}

// Reads the low 16 bits of the code, which follows the length byte with its low byte first. Bytes
// 0x3F 0x08 give 0x3F | 0x800 = 2111.
int Code(const std::vector<unsigned char>& m) { return m[1] | m[2] << 8; }
}  // namespace

class RoomOverLoopback : public RoomTest {};

TEST_F(RoomOverLoopback, QuickMatchIsSetUpAndDealtIdentically) {
    StartRoom(CGame::eQuickPlay);
    Pump(2);
    Client* c = Client::GetClientInstance(0);
    ASSERT_EQ(c->GetClientState(), Client::JS_JOINED_GAME);
    ASSERT_EQ(c->GetSlotID(), 0);
    EXPECT_EQ(c->GetServerID(), 0);
    EXPECT_EQ(server->roomHost, 0);
    EXPECT_TRUE(server->_player_slot[0].mbIsServer);

    // The order is seat types, then the room info, then the start; the checks after Pump(3) see
    // the result of the whole sequence.
    for (int seat = 1; seat <= 3; seat++)
        Send(c, [&](Message& m) { MSG_BuildSeatType(m, {seat, CPlayer::eNPCPlayer}); });
    Send(c, [](Message& m) { MSG_BuildRoomInfo(m, tRoomInfoMsg{true, "Alexander", 3, {1, 1, 0, 0, 0}}); });
    Send(c, [](Message& m) { MSG_Begin(m, eCMsgStartGame); });
    Pump(3);
    EXPECT_STREQ(c->GetPlayerInfo(0).playerName, "Alexa.");
    EXPECT_EQ(c->GetPlayerInfo(0).playerIcon, 3);
    // Sets drop duplicates, so a size of 3 for both at the end proves that the three computer
    // seats got different names and different icons.
    std::set<std::string> names;
    std::set<int> icons;
    for (int seat = 1; seat <= 3; seat++) {
        PlayerInfo p = c->GetPlayerInfo(seat);
        EXPECT_EQ(p.playerType, CPlayer::eNPCPlayer);
        EXPECT_GE(p.playerIcon, 0);
        EXPECT_LE(p.playerIcon, 12);
        EXPECT_GT(strlen(p.playerName), 0u);
        names.insert(p.playerName);
        icons.insert(p.playerIcon);
    }
    EXPECT_EQ(names.size(), 3u);
    EXPECT_EQ(icons.size(), 3u);
    const bool rules[5] = {true, true, false, false, false};
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(game->roomRules[i], rules[i]) << i;
    // The start is reported once: the first call returns true and uses it up, the second returns
    // false.
    EXPECT_TRUE(c->GameStartNow());
    EXPECT_FALSE(c->GameStartNow());
    EXPECT_EQ(server->meServerState, Server::eServerLoadRes);

    // The server stays in eServerLoadRes until the match screen has been initialized and the
    // messages pumped. Only then does it reach eServerPlay, and the piles can be compared.
    CGameStateMatch* match = new CGameStateMatch(game, CGameState::GameStateMatch);
    match->Initialize();
    Pump(3);
    ASSERT_EQ(server->meServerState, Server::eServerPlay);
    CCardManager* mine = match->mpCardManager;
    CCardManager* truth = server->mpServerCardManager;
    // The draw pile must agree in order too, or the two sides would take different cards from it
    // later in the hand.
    EXPECT_EQ(Cards(mine->mpDrawPile), Cards(truth->mpDrawPile));
    for (int loc = 0; loc < 4; loc++) {
        EXPECT_EQ(mine->mpPlayerCards[loc]->GetLength(), 7) << loc;
        EXPECT_EQ(Cards(mine->mpPlayerCards[loc]), Cards(truth->mpPlayerCards[loc])) << loc;
    }
    // An ASSERT, because CardAt(0) is read below and needs a card to be there.
    ASSERT_EQ(mine->mpDiscardPile->GetLength(), 1);
    EXPECT_EQ(Cards(mine->mpDiscardPile), Cards(truth->mpDiscardPile));
    // The opening discard has a type of at most 9, and that type becomes the current type of the
    // match.
    EXPECT_LE(mine->mpDiscardPile->CardAt(0)->miType, 9);
    EXPECT_EQ(CGameStateMatch::miCurrentType, mine->mpDiscardPile->CardAt(0)->miType);
    EXPECT_TRUE(match->mbCanDealCards);
    EXPECT_EQ(match->meCrtTurn, eSouth);
    EXPECT_TRUE(match->mpPlayerList[eSouth]->mbIsInTurn);
    // Keeps the size of the last eSMsgSendCards message; if none was sent it stays 0 and the check
    // fails. The 101 is the exact length of the message in bytes, so a change to its layout shows
    // up here.
    int dealSize = 0;
    for (const auto& s : server->sent)
        if (s.code() == eSMsgSendCards)
            dealSize = (int)s.bytes.size();
    EXPECT_EQ(dealSize, 101);
    delete match;
}

// Every field of every seat reaches the client's table as the server holds it.
TEST_F(RoomOverLoopback, ClientSeatTableEqualsTheServers) {
    StartRoom(CGame::eQuickPlay);
    Pump(2);
    Client* c = Client::GetClientInstance(0);
    ASSERT_EQ(c->GetClientState(), Client::JS_JOINED_GAME);
    // Entry 0 is unused, as the loop starts at seat 1. Seat 3 stays empty, so the comparison
    // covers a human, computer players and an unused seat.
    const int types[4] = {0, CPlayer::eNPCPlayer, CPlayer::eNPCPlayer, CPlayer::eNonePlayer};
    for (int seat = 1; seat <= 3; seat++)
        Send(c, [&](Message& m) { MSG_BuildSeatType(m, {seat, types[seat]}); });
    // No start message follows, so the two tables are compared while the room is still being set
    // up.
    Send(c, [](Message& m) { MSG_BuildRoomInfo(m, tRoomInfoMsg{true, "Alexander", 3, {1, 1, 0, 0, 0}}); });
    Pump(3);
    // Seat 0 is ready once its room info has been handled. Without this check the loop could
    // compare two tables that are equal only because nothing has arrived yet.
    ASSERT_TRUE(server->_player_slot[0]._player_state_ready);
    for (int seat = 0; seat < 4; seat++) {
        const PLAYER_SLOT& s = server->_player_slot[seat];
        const PlayerInfo p = c->GetPlayerInfo(seat);
        EXPECT_EQ(p.playerready, s._player_state_ready) << seat;
        EXPECT_STREQ(p.playerName, s._player_name) << seat;
        EXPECT_EQ(p.playerIcon, s._player_icon) << seat;
        EXPECT_EQ(p.playerType, s._player_type) << seat;
        EXPECT_EQ(p.net_addr, s.net_addr) << seat;
        EXPECT_EQ(p.mbIsServer, s.mbIsServer) << seat;
    }
    // Equality alone would also hold if both sides had the same wrong type, so the empty seat is
    // checked against the value that was sent.
    EXPECT_EQ(c->GetPlayerInfo(3).playerType, CPlayer::eNonePlayer);
}

// The server keeps a longer name as its first five characters and a point;
// a UTF-8 letter is one character and is never cut in two.
TEST_F(RoomOverLoopback, TheServerKeepsFiveCharactersOfAName) {
    StartRoom(CGame::eQuickPlay);
    Pump(2);
    Client* c = Client::GetClientInstance(0);
    // "Jos\xC3\xA9phine" is cut after J, o, s, é and p, which is six bytes, and then gets the
    // point. Names of exactly five characters stay whole without one. A hex escape runs on over
    // following hex digits, so the letter after it must not be one of a to f.
    const struct {
        const char* sent;
        const char* kept;
    } cases[] = {
        {"Alexander", "Alexa."},
        {"Fiver", "Fiver"},
        {"Jos\xC3\xA9phine", "Jos\xC3\xA9p."},
        {"\xC3\x89mile", "\xC3\x89mile"},  // five letters in six bytes
    };
    // The same client sends the names one after another, so a later name must also fully replace
    // the one before it.
    for (const auto& k : cases) {
        tRoomInfoMsg info = {true, {}, 3, {}};
        snprintf(info.name, sizeof(info.name), "%s", k.sent);
        Send(c, [&](Message& m) { MSG_BuildRoomInfo(m, info); });
        Pump(2);
        EXPECT_STREQ(server->_player_slot[0]._player_name, k.kept) << k.sent;
    }
}

TEST_F(RoomOverLoopback, FirstCallerHearsItIsHostBeforeItsSeat) {
    // With 0 as the second argument seat 0 is still free, and the raw peer can be the first to
    // take it.
    StartRoom(CGame::eQuickPlay, 0);
    int fd = ConnectOwnRawPeer();
    ASSERT_GE(fd, 0);
    Pump(2);
    auto got = ReadRaw(fd);
    // At least two messages must be there before got[0] and got[1] are read; more may follow them.
    ASSERT_GE(got.size(), 2u);
    EXPECT_EQ(Code(got[0]), eSMsgSetServer);
    EXPECT_EQ(Code(got[1]), eSMsgSetSlot);
    close(fd);
}

// A raw peer that sends a length byte of 0 loses its seat and nothing else
// changes: the next caller sits down normally.
TEST_F(RoomOverLoopback, BrokenFramingDropsOnlyThatPeer) {
    StartRoom(CGame::eQuickPlay, 0);
    int fd = ConnectOwnRawPeer();
    ASSERT_GE(fd, 0);
    Pump(2);
    ASSERT_EQ(server->_player_slot[0]._player_type, CPlayer::eHumanPlayer);
    const unsigned char junk[8] = {0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    ASSERT_TRUE(RawWrite(fd, junk, sizeof(junk)));
    // Waits for at most 50 rounds of 1 ms, since the bytes may take a moment to arrive, and stops
    // as soon as the seat is no longer human.
    for (int i = 0; i < 50 && server->_player_slot[0]._player_type == CPlayer::eHumanPlayer; i++) {
        usleep(1000);
        Pump();
    }
    EXPECT_EQ(server->_player_slot[0]._player_type, CPlayer::eNonePlayer);
    EXPECT_EQ(server->_player_slot[0]._socket, nullptr);
    // A normal client that now joins gets slot 0 again, which proves the seat was really freed and
    // the server still accepts callers.
    Client::CreateClientInstance(Client::JS_LOCAL_GAME, 0);
    Pump(3);
    EXPECT_EQ(Client::GetClientInstance(0)->GetSlotID(), 0);
    close(fd);
}
