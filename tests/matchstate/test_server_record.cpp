// The server's 40-value state record: saved and read back in memory, a new
// host's record built from its client, and damaged records that must leave
// the server as it was.
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "CCard.h"
#include "CardMotion.h"
#include "CGameProfile.h"
#include "CPlayer.h"
#include "GameMessages.h"
#include "ServerRecord.h"
#include "support/HeadlessMatch.h"
#include "support/RoomTestSupport.h"

namespace {
using Cards = std::vector<std::pair<int, int>>;

// Lists a pile from left to right, so that equal results mean the same cards in the same order.
Cards Listed(const CCardList* list) {
    Cards out;
    for (CCardListNode* n = list->GetLeftHead(); n; n = n->right)
        out.push_back({n->data->miType, n->data->miColor});
    return out;
}

// The comparison counts as 1 or 0, so the sum is the number of messages sent with this code.
int CountSent(const RecordingServer* s, int code) {
    int n = 0;
    for (const RecordingServer::Sent& m : s->sent)
        n += m.code() == code;
    return n;
}
}  // namespace

class ServerRecordTest : public RoomTest {
protected:
    void SetUp() override {
        RoomTest::SetUp();
        StartRoom(CGame::eQuickPlay, 0);
        match = NewMatchTable(game);
        // Names P0 to P3 and icons 10 to 13 differ by location, so a player restored to the wrong
        // seat is noticed.
        const int types[4] = {CPlayer::eHumanPlayer, CPlayer::eNPCPlayer, CPlayer::eNPCPlayer, CPlayer::eNPCPlayer};
        for (int k = 0; k < 4; k++) {
            snprintf(match->mpPlayerList[k]->msName, 32, "P%d", k);
            match->mpPlayerList[k]->mePlayerType = (CPlayer::EPlayerType)types[k];
            match->mpPlayerList[k]->mtICON.IconID = 10 + k;
        }
        CCardManager* cm = match->mpCardManager;
        // The hands get 3, 4, 5 and 6 cards. With different lengths, a hand that ends up at the
        // wrong location cannot pass as the right one.
        for (int k = 0; k < 4; k++)
            for (int i = 0; i < 3 + k; i++) {
                int t, c;
                cm->DealCards(cm->mpPlayerCards[k], &t, &c, -1, -1);
            }
        int t, c;
        cm->DealCardFirst(cm->mpDiscardPile, &t, &c);
        server->SetMatch(match);
    }
    // The server's seats point at players of the table, so they are unbound before the table is
    // deleted. A test may have left no server, hence the check.
    void TearDown() override {
        if (Server::GetServerInstance())
            Server::GetServerInstance()->clearBindPlayer();
        delete match;
        RoomTest::TearDown();
    }
    // A record of a hand under way, written by a server bound to the table.
    std::vector<int> SavedHand() {
        for (int k = 0; k < 4; k++)
            server->SetPlayerInfo(k, match->mpPlayerList[k]->mePlayerType, "", -1, k == 0, 0);
        // SaveServer refuses a record when a seat has no bound player, so the binding must come
        // before the save.
        server->BindPlayers();
        server->miPlayerNum = 4;
        // The card number and the turn are static: they outlive the server object and are still
        // set after FreshServer puts a new one in its place.
        Server::miServerCardID = 17;
        Server::miServerTurn = 2;
        server->meServerState = Server::eServerPlay;
        server->meServerDirection = Server::eCounterClockwise;
        server->miServerCardType = CCard::eTypeWild;
        server->miServerCardColor = CCard::eColorRed;
        server->mbGameRules[Server::eJumpIn] = true;
        // A room host of -1 is accepted in a record, while 4 is refused.
        server->roomHost = -1;
        // This flag lives in the player on the table and not in the server; the save gathers it
        // into the eCalled entry of seat 3.
        match->mpPlayerList[3]->mbHaveCallZAX = true;
        std::vector<int> rec(ServerRecord::SIZE, 0);
        EXPECT_TRUE(server->SaveServer(rec.data()));
        return rec;
    }
    // A second server in place of the first, attached to the same table.
    RecordingServer* FreshServer() {
        // The old server lets go of the table's players before it is released. Afterwards both the
        // fixture's pointer and Server::pServer must name the new one, or the tests and the game
        // would use different servers.
        server->clearBindPlayer();
        Server::ReleaseServerInstance();
        server = new RecordingServer("Alexander");
        Server::pServer = server;
        server->SetGameMode(CGame::eQuickPlay);
        // Without a match attached RecoverServer returns false.
        server->SetMatch(match);
        return server;
    }
    CGameStateMatch* match = nullptr;
};

TEST_F(ServerRecordTest, RoundTripRebuildsStateBindingsAndPiles) {
    std::vector<int> rec = SavedHand();
    EXPECT_EQ(rec[ServerRecord::ePlayerNum], 4);
    EXPECT_EQ(rec[ServerRecord::eRules + Server::eJumpIn], 1);
    EXPECT_EQ(rec[ServerRecord::eCalled + 3], 1);
    FreshServer();
    // Both values survive the change of server, so they are wiped here. Otherwise the checks below
    // would pass even if the recovery did not restore them.
    Server::miServerCardID = 0;
    match->mpPlayerList[3]->mbHaveCallZAX = false;

    ASSERT_TRUE(server->RecoverServer(rec.data(), match->mpCardManager));
    // Filled with -5 so that an entry the second save left unwritten would differ from the first
    // record. That the save succeeds also shows the seats are bound again.
    std::vector<int> again(ServerRecord::SIZE, -5);
    ASSERT_TRUE(server->SaveServer(again.data()));
    EXPECT_EQ(again, rec);
    EXPECT_TRUE(match->mpPlayerList[3]->mbHaveCallZAX);
    EXPECT_STREQ(server->_player_slot[2]._player_name, "P2");
    EXPECT_EQ(server->_player_slot[1]._player_icon, 11);
    EXPECT_EQ(server->_player_slot[1]._player_type, CPlayer::eNPCPlayer);
    // The server keeps its own card manager. Recovery has to copy the table's piles into it in the
    // same order.
    CCardManager* own = server->mpServerCardManager;
    EXPECT_EQ(Listed(own->mpDrawPile), Listed(match->mpCardManager->mpDrawPile));
    EXPECT_EQ(Listed(own->mpDiscardPile), Listed(match->mpCardManager->mpDiscardPile));
    for (int k = 0; k < 4; k++)
        EXPECT_EQ(Listed(own->mpPlayerCards[k]), Listed(match->mpCardManager->mpPlayerCards[k])) << k;
    // Not recovering for a lost host: the clients hear the room and the binding.
    EXPECT_EQ(CountSent(server, eSMsgPlayerInfo), 1);
    EXPECT_EQ(CountSent(server, eSMsgBindPlayer), 1);
}

TEST_F(ServerRecordTest, SeatsTakeTheHandsOfTheirRecordedLocations) {
    std::vector<int> rec = SavedHand();
    // Another valid order of the four locations, since a repeated one would be refused. Seats 0 to
    // 3 then hold hands of 3, 5, 6 and 4 cards, because location k has 3 + k.
    const int locs[4] = {0, 2, 3, 1};
    for (int k = 0; k < 4; k++)
        rec[ServerRecord::eLocation + k] = locs[k];
    FreshServer();
    ASSERT_TRUE(server->RecoverServer(rec.data(), match->mpCardManager));
    for (int k = 0; k < 4; k++) {
        EXPECT_EQ(server->_player_slot[k].mpBindPlayer, match->mpPlayerList[locs[k]]);
        EXPECT_EQ(Listed(server->GetCardListOfSlot(k)), Listed(match->mpCardManager->mpPlayerCards[locs[k]]));
    }
}

TEST_F(ServerRecordTest, SaveWithAnUnboundSeatClearsTheSavedMatchFlag) {
    SavedHand();
    // One seat without a player is enough to make the save fail.
    server->_player_slot[2].mpBindPlayer = nullptr;
    // Set first, so that it can be seen that the failed save clears it.
    User().mbHaveMatchSave = true;
    // The sevens show that a failed save writes nothing into the caller's buffer, not even part of
    // a record.
    std::vector<int> rec(ServerRecord::SIZE, 7);
    EXPECT_FALSE(server->SaveServer(rec.data()));
    EXPECT_FALSE(User().mbHaveMatchSave);
    EXPECT_EQ(rec, std::vector<int>(ServerRecord::SIZE, 7));
}

TEST_F(ServerRecordTest, DamagedRecordsRecoverNothingAndChangeNothing) {
    const std::vector<int> good = SavedHand();
    // Apart from the last case, one entry of a good record is changed at a time, so a refusal can
    // be put down to that entry. Several values lie just past the end of their range, such as
    // location 4 or 5 seats.
    const std::pair<const char*, std::function<void(std::vector<int>&)>> cases[] = {
        {"location repeated", [](std::vector<int>& r) { r[ServerRecord::eLocation + 1] = r[ServerRecord::eLocation]; }},
        {"location out of range", [](std::vector<int>& r) { r[ServerRecord::eLocation + 3] = 4; }},
        {"negative location", [](std::vector<int>& r) { r[ServerRecord::eLocation] = -1; }},
        {"too many seats", [](std::vector<int>& r) { r[ServerRecord::ePlayerNum] = 5; }},
        {"turn out of range", [](std::vector<int>& r) { r[ServerRecord::eTurn] = 4; }},
        {"last turn negative", [](std::vector<int>& r) { r[ServerRecord::eLastTurn] = -1; }},
        {"state unknown", [](std::vector<int>& r) { r[ServerRecord::eState] = 6; }},
        {"card type unknown", [](std::vector<int>& r) { r[ServerRecord::eCardType] = 15; }},
        {"colour unknown", [](std::vector<int>& r) { r[ServerRecord::eCardColor] = 5; }},
        {"direction unknown", [](std::vector<int>& r) { r[ServerRecord::eDirection] = 3; }},
        {"game mode unknown", [](std::vector<int>& r) { r[ServerRecord::eGameMode] = 7; }},
        {"room host out of range", [](std::vector<int>& r) { r[ServerRecord::eRoomHost] = 4; }},
        {"uncalled seat out of range", [](std::vector<int>& r) { r[ServerRecord::eNotCalled] = 9; }},
        {"penalty negative", [](std::vector<int>& r) { r[ServerRecord::ePunish] = -2; }},
        {"action number negative", [](std::vector<int>& r) { r[ServerRecord::eCardID] = -1; }},
        {"all bits set", [](std::vector<int>& r) { r.assign(ServerRecord::SIZE, -1); }},
    };
    // One server serves the whole list. As a refused record must change nothing, it should still
    // be in the state of a new server after each case.
    FreshServer();
    for (const auto& c : cases) {
        std::vector<int> rec = good;
        c.second(rec);
        EXPECT_FALSE(ServerRecord::IsValid(rec.data())) << c.first;
        EXPECT_FALSE(server->RecoverServer(rec.data(), match->mpCardManager)) << c.first;
        EXPECT_EQ(server->meServerState, Server::eServerCreateRoom) << c.first;
        EXPECT_EQ(server->_player_slot[0].mpBindPlayer, nullptr) << c.first;
        EXPECT_EQ(server->mpServerCardManager->mpDrawPile->GetLength(), 0) << c.first;
    }
    // Checked after the loop, so it covers the whole list: no refused record caused a message to
    // the clients.
    EXPECT_TRUE(server->sent.empty());
}

TEST_F(ServerRecordTest, RecoverNeedsAMatchScreenAndItsPlayers) {
    std::vector<int> rec = SavedHand();
    FreshServer();
    EXPECT_FALSE(server->RecoverServer(rec.data(), nullptr));
    // The player is taken out for one call and put back, as the table still needs it later. The
    // pointer is kept meanwhile so that the player is not lost.
    CPlayer* east = match->mpPlayerList[eEast];
    match->mpPlayerList[eEast] = nullptr;
    EXPECT_FALSE(server->RecoverServer(rec.data(), match->mpCardManager));
    match->mpPlayerList[eEast] = east;
    server->SetMatch(nullptr);
    EXPECT_FALSE(server->RecoverServer(rec.data(), match->mpCardManager));
    EXPECT_EQ(server->_player_slot[0].mpBindPlayer, nullptr);
}

TEST_F(ServerRecordTest, NewHostRecordStartsCleanAndRebuildsAWaitingServer) {
    SavedHand();
    game->meGameMode = CGame::eMultiPlayer_Wifi;
    game->roomRules[1] = true;
    Client* client = NewJoinedClient(match);
    // Seat 3 is empty, so the record counts three players. The bindings are turned by one: seat 0
    // sits at location 1 and seat 3 at location 0, so a record that simply used the seat number as
    // location would fail.
    for (int k = 0; k < 4; k++) {
        client->player_Info[k].playerType = k == 3 ? CPlayer::eNonePlayer : CPlayer::eHumanPlayer;
        client->player_Info[k].mpBindPlayer = match->mpPlayerList[(k + 1) % 4];
    }
    client->miServerTurnBakInClient = 1;
    // A stale record of the user's own: a game-over flag left over must not
    // reach the new server.
    std::vector<int> scratch(ServerRecord::SIZE, 1);
    // Builds the record from what the client knows of the seats, the turn and the room rules. The
    // buffer held a 1 in every entry, so the game-over entry must be written as 0 and not just
    // left alone.
    ASSERT_TRUE(client->SimSaveServer(scratch.data()));
    EXPECT_EQ(scratch[ServerRecord::eGameOver], 0);
    EXPECT_EQ(scratch[ServerRecord::ePlayerNum], 3);
    EXPECT_EQ(scratch[ServerRecord::eLocation], 1);
    EXPECT_EQ(scratch[ServerRecord::eState], Server::eServerPlay);
    // roomRules[1], set above, is the rule that the server numbers ePlay7Card.
    EXPECT_EQ(scratch[ServerRecord::eRules + Server::ePlay7Card], 1);
    EXPECT_TRUE(ServerRecord::IsValid(scratch.data()));

    EXPECT_EQ(scratch[ServerRecord::eGameMode], CGame::eMultiPlayer_Wifi);

    // The new host's server waits for the seats and tells nobody yet. (Its
    // mode is kept off the LAN here, so that it listens on loopback only.)
    scratch[ServerRecord::eGameMode] = CGame::eMultiPlayerMode;
    FreshServer();
    // Both calls come before RecoverServer. They make the difference from the round trip above,
    // where the recovery sent the room and the binding at once; here it must stay silent.
    server->SetRecoverServer(true);
    server->SetServerState(Server::eServerReconnect);
    ASSERT_TRUE(server->RecoverServer(scratch.data(), match->mpCardManager));
    EXPECT_FALSE(server->mbGameOver);
    EXPECT_EQ(server->meServerState, Server::eServerPlay);
    EXPECT_EQ(server->_player_slot[0].mpBindPlayer, match->mpPlayerList[1]);
    EXPECT_TRUE(server->sent.empty());

    // A seat the client never saw bound: the record is refused.
    client->player_Info[2].mpBindPlayer = nullptr;
    // Writing the record still succeeds with an unbound seat; it is IsValid that rejects the
    // result. Without a match, SimSaveServer itself returns false.
    ASSERT_TRUE(client->SimSaveServer(scratch.data()));
    EXPECT_FALSE(ServerRecord::IsValid(scratch.data()));
    client->SetMatch(nullptr);
    EXPECT_FALSE(client->SimSaveServer(scratch.data()));
    delete client;
}

// ---- Match save and resume ---------------------------------------------------------------

class MatchSaveTest : public ServerRecordTest {
protected:
    void SetUp() override {
        ServerRecordTest::SetUp();
        game->meGameMode = CGame::eQuickPlay;
        profile = CGameProfile::mpActiveProfile;
    }
    // By now the server may be bound to players of the resumed table, so it is unbound before that
    // table is deleted. The base class then does the same for the first table.
    void TearDown() override {
        if (Server::GetServerInstance())
            Server::GetServerInstance()->clearBindPlayer();
        delete resumed;
        ServerRecordTest::TearDown();
    }
    // Returns a reference into the profile, so a test can damage or replace the stored save
    // directly.
    sMatch& Record() { return profile->msProfile.msMatchSave[profile->msProfile.miCurUser]; }
    // Saves the hand of the fixture's table, then builds an empty table with
    // a fresh server for the resume.
    void SaveAndOpenEmptyTable() {
        SavedHand();
        match->meCrtState = CGameStateMatch::ePlayCards;
        match->meCrtTurn = eNorth;
        CGameStateMatch::miCurrentType = 7;
        CGameStateMatch::miCurrentColor = CCard::eColorGreen;
        snprintf(CGameStateMatch::mpLog, sizeof(CGameStateMatch::mpLog), "P1 skipped");
        game->miLastScore[2] = 120;
        // The save has to come before FreshServer, because it includes the server's own record,
        // and a new server has no bound seats to save.
        ASSERT_TRUE(match->SaveMatchAll(profile));
        ASSERT_TRUE(User().mbHaveMatchSave);
        // These values are static or belong to the game, so they would outlast the change of
        // table. Wiping them means that only the resume can bring them back.
        CGameStateMatch::miCurrentType = 0;
        CGameStateMatch::mpLog[0] = '\0';
        game->miLastScore[2] = 0;
        FreshServer();
        resumed = new CGameStateMatch(game, CGameState::GameStateMatch);
        resumed->CreateTable(POOL_DYNAMIC);
        // FreshServer attached the server to the old table; it must be moved to the new one before
        // the resume.
        server->SetMatch(resumed);
    }
    // The resumed table emptied again for the next resume.
    void ClearTable() {
        CCardManager* rm = resumed->mpCardManager;
        // Cleared first, since it may point at one of the cards about to be removed.
        rm->mpCardLastGet = nullptr;
        for (CCardList* l : {rm->mpDrawPile, rm->mpDiscardPile})
            l->RemoveAll();
        for (CCardList* l : rm->mpPlayerCards)
            l->RemoveAll();
    }
    CGameProfile* profile = nullptr;
    CGameStateMatch* resumed = nullptr;
};

TEST_F(MatchSaveTest, ResumeRebuildsTableStateAndServer) {
    CCardManager* cm = match->mpCardManager;
    CCard* flying = cm->mpPlayerCards[eWest]->GetRightHead()->data;
    // The move is set up to take 6 steps and one is taken before the save, so the card is saved on
    // its way. Its position at that moment is kept in atX for comparison.
    flying->miDelayTime = 0;
    flying->mbMovePause = false;
    flying->TransTo(100 << 16, 50 << 16, 0, 0, CCard::FIXED_ONE, CCard::FIXED_ONE, CCard::FIXED_ONE, 6);
    flying->UpdateMotion();
    const int atX = flying->mfPosX;
    cm->mpCardLastGet = cm->mpPlayerCards[eNorth]->GetRightHead()->data;
    SaveAndOpenEmptyTable();

    ASSERT_TRUE(resumed->RecoverMatchAll(profile));
    CCardManager* rm = resumed->mpCardManager;
    EXPECT_EQ(Listed(rm->mpDrawPile), Listed(cm->mpDrawPile));
    EXPECT_EQ(Listed(rm->mpDiscardPile), Listed(cm->mpDiscardPile));
    for (int k = 0; k < 4; k++)
        EXPECT_EQ(Listed(rm->mpPlayerCards[k]), Listed(cm->mpPlayerCards[k])) << k;
    // The pointer has to lead to the matching card of the resumed table, not to the one it named
    // in the old table.
    EXPECT_EQ(rm->mpCardLastGet, rm->mpPlayerCards[eNorth]->GetRightHead()->data);
    EXPECT_EQ(resumed->meCrtState, CGameStateMatch::ePlayCards);
    EXPECT_EQ(resumed->meCrtTurn, eNorth);
    EXPECT_EQ(CGameStateMatch::miCurrentType, 7);
    EXPECT_STREQ(CGameStateMatch::mpLog, "P1 skipped");
    EXPECT_EQ(game->miLastScore[2], 120);
    EXPECT_STREQ(resumed->mpPlayerList[2]->msName, "P2");
    EXPECT_TRUE(resumed->mpPlayerList[3]->mbHaveCallZAX);

    // The card in flight starts where it was and lands where it was going.
    CCard* again = rm->mpPlayerCards[eWest]->GetRightHead()->data;
    EXPECT_EQ(again->mfPosX, atX);
    // Five steps after the resume the card is still short of its goal, and the next one puts it
    // exactly there. So the goal and the remaining motion were saved along with the position.
    for (int i = 0; i < 5; i++)
        again->UpdateMotion();
    EXPECT_NE(again->mfPosX, 100 << 16);
    again->UpdateMotion();
    EXPECT_EQ(again->mfPosX, 100 << 16);
    EXPECT_EQ(again->mfPosY, 50 << 16);

    // The server plays on from the saved state with the resumed piles.
    EXPECT_EQ(server->meServerState, Server::eServerPlay);
    EXPECT_EQ(Server::miServerTurn, 2);
    // The seat is bound to the player of the new table; the old table still exists in this test
    // and has a player of the same name.
    EXPECT_EQ(server->_player_slot[1].mpBindPlayer, resumed->mpPlayerList[1]);
    EXPECT_EQ(Listed(server->mpServerCardManager->mpPlayerCards[eEast]), Listed(cm->mpPlayerCards[eEast]));
}

TEST_F(MatchSaveTest, ALastDrawnCardInAPileIsNotKept) {
    CCardManager* cm = match->mpCardManager;
    // The counterpart of the resume test above, where the card was in a hand and was found again.
    // This one lies on the discard pile, so the resume leaves the pointer null.
    cm->mpCardLastGet = cm->mpDiscardPile->GetRightHead()->data;
    SaveAndOpenEmptyTable();
    ASSERT_TRUE(resumed->RecoverMatchAll(profile));
    EXPECT_EQ(resumed->mpCardManager->mpCardLastGet, nullptr);
}

TEST_F(MatchSaveTest, NetworkMatchesAreNotSaved) {
    game->meGameMode = CGame::eMultiPlayer_Wifi;
    // 77 serves as a marker: if it is still there, the record was not written. SaveMatchAll
    // returns true all the same, so its result does not tell whether a save exists.
    Record().meMatchMode = 77;
    EXPECT_TRUE(match->SaveMatchAll(profile));
    EXPECT_FALSE(User().mbHaveMatchSave);
    EXPECT_EQ(Record().meMatchMode, 77);
}

// A hand being played or dealt opens in the in-game menu, which keeps the saved state to go back
// to. A save from eShowWinLose skips the menu, goes straight to ePlayCards, and sets mbFirstVideo.
TEST_F(MatchSaveTest, ResumeOpensInTheMenuOrPlaysOnAfterTheVideo) {
    const struct {
        CGameStateMatch::EMatchState saved, opens, back;
    } cases[] = {
        {CGameStateMatch::ePlayCards, CGameStateMatch::eInGameMenu, CGameStateMatch::ePlayCards},
        {CGameStateMatch::eDealCards, CGameStateMatch::eInGameMenu, CGameStateMatch::eDealCards},
        {CGameStateMatch::eShowWinLose, CGameStateMatch::ePlayCards, CGameStateMatch::eIDLE},
    };
    SaveAndOpenEmptyTable();
    const sMatch saved = Record();
    for (const auto& c : cases) {
        // A resume uses up the saved-match flag and fills the table, so the record, the flag, the
        // menu's return state and the table are put back for each case.
        Record() = saved;
        Record().meCrtState = c.saved;
        Record().mbFirstVideo = false;
        User().mbHaveMatchSave = true;
        resumed->meIGMBakState = CGameStateMatch::eIDLE;
        ClearTable();
        resumed->ResumeSavedMatch(User());
        EXPECT_FALSE(User().mbHaveMatchSave);
        EXPECT_EQ(resumed->meCrtState, c.opens) << c.saved;
        EXPECT_EQ(resumed->meIGMBakState, c.back) << c.saved;
        EXPECT_EQ(resumed->mbFirstVideo, c.saved == CGameStateMatch::eShowWinLose);
    }
}

TEST_F(MatchSaveTest, DamagedSavesResumeNothingAndStartAnew) {
    // The damage is spread over the cards, the server's record, the players and the match itself.
    // The online case changes the mode in both places, so that the two still agree and the mode
    // itself is what gets refused.
    const std::pair<const char*, std::function<void(sMatch&)>> cases[] = {
        {"a card missing", [](sMatch& m) { m.msCardManager.msCards[0].miOwner = 0; }},
        {"a card of an unknown owner", [](sMatch& m) { m.msCardManager.msCards[3].miOwner = 12; }},
        {"a card of no kind", [](sMatch& m) { m.msCardManager.msCards[5].miType = 40; }},
        {"a location twice", [](sMatch& m) { m.miServerSaveData[ServerRecord::eLocation + 3] = 0; }},
        {"a seat out of range", [](sMatch& m) { m.miServerSaveData[ServerRecord::eTurn] = 9; }},
        {"a state out of range", [](sMatch& m) { m.miServerSaveData[ServerRecord::eState] = -3; }},
        {"a player's type unknown", [](sMatch& m) { m.msPlayer[2].mePlayerType = 7; }},
        {"a match state unknown", [](sMatch& m) { m.meCrtState = 42; }},
        {"a foreign online match", [](sMatch& m) { m.meGameMode = m.miServerSaveData[ServerRecord::eGameMode] = 5; }},
        {"all zero", [](sMatch& m) { m = sMatch(); }},
    };
    SaveAndOpenEmptyTable();
    const sMatch saved = Record();
    for (const auto& c : cases) {
        Record() = saved;
        c.second(Record());
        User().mbHaveMatchSave = true;
        CCardManager* rm = resumed->mpCardManager;
        // Needed from the second case on, because the new match started at the end of a case
        // leaves a full deck in the draw pile.
        ClearTable();
        // The whole save is refused before anything is taken from it: no card reaches the table
        // and no seat is bound.
        EXPECT_FALSE(resumed->RecoverMatchAll(profile)) << c.first;
        EXPECT_EQ(rm->mpDrawPile->GetLength(), 0) << c.first;
        EXPECT_EQ(server->_player_slot[0].mpBindPlayer, nullptr) << c.first;
        // The same damaged save through the normal entry point: the flag is cleared, so it is not
        // tried again, and a new hand begins with a full draw pile, ready to deal.
        resumed->ResumeSavedMatch(User());
        EXPECT_FALSE(User().mbHaveMatchSave) << c.first;
        EXPECT_EQ(rm->mpDrawPile->GetLength(), (int)CCardManager::DECK_SIZE) << c.first;
        EXPECT_EQ(resumed->meCrtState, CGameStateMatch::eDealCards) << c.first;
    }
}

// A resumed quick match keeps client 0 only; a one-device match keeps all four.
TEST_F(MatchSaveTest, ResumeKeepsTheOtherLocalClientsOnlyForOneDevice) {
    SaveAndOpenEmptyTable();
    const sMatch saved = Record();
    for (CGame::EGameMode mode : {CGame::eQuickPlay, CGame::eMultiPlayerMode}) {
        // Resuming the quick match removes clients 1 to 3, so the empty slots are filled again
        // before the next mode is tried.
        for (int slot = 0; slot < 4; slot++)
            if (!Client::GetClientInstance(slot))
                Client::pClient[slot] = new Client();
        Record() = saved;
        // The mode is stored both in the match and in the server's record, and the two are kept
        // equal here.
        Record().meGameMode = Record().miServerSaveData[ServerRecord::eGameMode] = mode;
        ClearTable();
        ASSERT_TRUE(resumed->RecoverMatchAll(profile)) << mode;
        EXPECT_EQ(game->meGameMode, mode);
        EXPECT_NE(Client::GetClientInstance(0), nullptr);
        for (int slot = 1; slot < 4; slot++)
            EXPECT_EQ(Client::GetClientInstance(slot) != nullptr, mode == CGame::eMultiPlayerMode) << mode << slot;
    }
}

// A quit saves a hand being played on this device, and only that: not one
// still to be dealt or already over, not a network match, and not a table
// that lags the server (a move sent and not taken would be lost or doubled).
TEST_F(MatchSaveTest, AQuitSavesOnlyAHandInProgressThatTheTableHasCaughtUpWith) {
    using S = CGameStateMatch;
    // The field back is the state under the in-game menu: a pause over ePlayCards counts as
    // playing, one over eDealCards does not. tableBehind is how many actions the table is behind
    // the server.
    const struct {
        const char* what;
        CGame::EGameMode mode;
        S::EMatchState state, back;
        bool dealt;
        int tableBehind;
        bool saved;
    } cases[] = {
        {"quick play, playing", CGame::eQuickPlay, S::ePlayCards, S::eIDLE, true, 0, true},
        {"career, paused", CGame::eMatchMode, S::eInGameMenu, S::ePlayCards, true, 0, true},
        {"custom, playing", CGame::eCustomMode, S::ePlayCards, S::eIDLE, true, 0, true},
        {"one device, playing", CGame::eMultiPlayerMode, S::ePlayCards, S::eIDLE, true, 0, true},
        {"paused while dealing", CGame::eQuickPlay, S::eInGameMenu, S::eDealCards, false, 0, false},
        {"dealing", CGame::eQuickPlay, S::eDealCards, S::eIDLE, false, 0, false},
        {"hand over", CGame::eQuickPlay, S::eShowWinLose, S::eIDLE, true, 0, false},
        {"LAN", CGame::eMultiPlayer_Wifi, S::ePlayCards, S::eIDLE, true, 0, false},
        {"a move not taken", CGame::eQuickPlay, S::ePlayCards, S::eIDLE, true, 1, false},
    };
    SavedHand();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Reset for each case, since a case that saves leaves the flag set for the next one.
        User().mbHaveMatchSave = false;
        game->meGameMode = c.mode;
        match->mbIsInit = true;
        match->mbAlreadyDeal = c.dealt;
        match->meCrtState = c.state;
        match->meIGMBakState = c.back;
        Server::miServerCardID = 17;
        // The two numbers must be equal for a save. In the last case the server is at 17 and the
        // client at 16, so one action is still to come and nothing is saved.
        Client::miClientCardID = 17 - c.tableBehind;
        // What it says is read after the capture ends: a failure reported
        // inside it would be captured with it and never shown.
        testing::internal::CaptureStdout();
        // Having nothing to save is not an error: SaveOnQuit returns true in these cases as well.
        // Whether it saved is seen from the flag and the printed line.
        const bool ok = match->SaveOnQuit(profile);
        std::string said = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(ok) << said;
        EXPECT_EQ(User().mbHaveMatchSave, c.saved);
        // The leading line break in the search text makes sure that the message starts a line of
        // its own. It must appear exactly when a save was made.
        EXPECT_EQ(said.find("\nmatch saved: hand ") != std::string::npos, c.saved) << said;
    }
}
