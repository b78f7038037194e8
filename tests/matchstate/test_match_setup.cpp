// The match state's set-up, resources and next hand: computer levels, the
// seats of one shared device, the ready messages, the two resource sets and
// a restarted hand.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "CCardList.h"
#include "CCardManager.h"
#include "CGameProfile.h"
#include "CGameStateMatch.h"
#include "CPlayer.h"
#include "CResFile.h"
#include "GameMessages.h"
#include "cString.h"
#include "support/RoomTestSupport.h"

namespace {
// Stands in for a seat's client: SendMsg puts nothing on the network and reports success, so a
// test sees only who sent the load-ready message. The log belongs to the test and is shared by the
// stubs, so its entries keep the order of sending across slots.
class ReadyClient : public Client {
public:
    ReadyClient(int slot, std::vector<int>* log) : mSlot(slot), mLog(log) {}
    bool SendMsg(Message& msg) override {
        msg.setHeader();
        const unsigned char* d = msg.data();
        // The message code sits in bytes 1 and 2, low byte first: 0x3E then 0x08 reads as 0x083E,
        // which is 2110.
        if ((d[1] | d[2] << 8) == eCMsgLoadResReady)
            mLog->push_back(mSlot);
        return true;
    }
    int mSlot;
    std::vector<int>* mLog;
};

// A negative index means that no pack of that name is loaded.
bool Loaded(const char* pack) { return CResFile::IndexPackByName(pack) >= 0; }
}  // namespace

class MatchSetup : public RoomTest {
protected:
    // The mode must be on the game before the state is built, since the constructor already
    // settles things such as miBGID and meCrtState. Initialize is left to the caller, so a test
    // can look at the freshly built state. The old pointer is overwritten, so an earlier match has
    // to be deleted first.
    CGameStateMatch* Make(CGame::EGameMode mode) {
        game->meGameMode = mode;
        match = new CGameStateMatch(game, CGameState::GameStateMatch);
        return match;
    }
    void TearDown() override {
        // The match was built on the fixture's game, so it goes before the base class tears down.
        // Tests that delete it themselves set it to null, which makes this a no-op.
        delete match;
        RoomTest::TearDown();
    }
    CGameStateMatch* match = nullptr;
};

TEST_F(MatchSetup, ComputerLevelsByModeAndDifficulty) {
    struct Case {
        CGame::EGameMode mode;
        int difficulty;
        // The levels expected at three seats, then the match's own difficulty, which counts from
        // 0: a setting of 3 gives 2, and the damaged 7 falls back to 0.
        int west, north, east, meDifficulty;
    };
    const Case cases[] = {
        {CGame::eQuickPlay, 1, 1, 1, 2, 0}, {CGame::eQuickPlay, 2, 2, 2, 3, 1}, {CGame::eQuickPlay, 3, 2, 3, 3, 2},
        {CGame::eMatchMode, 1, 1, 1, 1, 0}, {CGame::eMatchMode, 2, 2, 2, 3, 1}, {CGame::eMatchMode, 3, 3, 3, 3, 2},
        {CGame::eQuickPlay, 7, 1, 1, 1, 0},  // a damaged difficulty keeps level 1
    };
    for (const Case& c : cases) {
        // Both records get the value, so the case holds whichever one the mode reads.
        User().miMatchDifficultyQuick = User().miMatchDifficultyCareer = c.difficulty;
        Make(c.mode)->Initialize();
        EXPECT_EQ(match->mpPlayerList[eWest]->meAI, c.west) << c.mode << " " << c.difficulty;
        EXPECT_EQ(match->mpPlayerList[eNorth]->meAI, c.north) << c.mode << " " << c.difficulty;
        EXPECT_EQ(match->mpPlayerList[eEast]->meAI, c.east) << c.mode << " " << c.difficulty;
        EXPECT_EQ(match->meDifficulty, c.meDifficulty) << c.mode << " " << c.difficulty;
        delete match;
        match = nullptr;
    }
}

TEST_F(MatchSetup, ComputerSeatsLookDifferent) {
    User().IconColor = 2;
    // Repeated so that a clash that turns up only in some set-ups is caught too.
    for (int run = 0; run < 20; run++) {
        Make(CGame::eQuickPlay)->Initialize();
        std::set<std::string> names;
        // The icon set starts with the user's own, so a size of 4 proves the three others differ
        // from it as well as from each other. The colours are gathered from the whole player list
        // instead.
        std::set<int> icons = {User().IconID}, colours;
        for (CPlayer* p : match->mpPlayerList)
            colours.insert(p->mtICON.IconColor);
        for (int s = 1; s < 4; s++) {
            names.insert(match->mpPlayerList[s]->msName);
            icons.insert(match->mpPlayerList[s]->mtICON.IconID);
        }
        EXPECT_EQ(names.size(), 3u);
        EXPECT_EQ(icons.size(), 4u);
        EXPECT_EQ(colours, (std::set<int>{0, 1, 2, 3}));
        EXPECT_STREQ(match->mpPlayerList[eSouth]->msName, "Alexander");
        delete match;
        match = nullptr;
    }
}

TEST_F(MatchSetup, SharedDeviceSeatsAroundTheFirstHuman) {
    // Seat 1 is the first human and takes the south. The rest follow from there: seat 2 goes west,
    // seat 3 north and seat 0 east. The name texts go by seat number, not by place: 375 + 1 = 376
    // for the south, 375 + 3 = 378 for the north.
    const int choose[4] = {CPlayer::eNPCPlayer, CPlayer::eHumanPlayer, CPlayer::eNonePlayer, CPlayer::eHumanPlayer};
    memcpy(game->miMultiPlayChoose, choose, sizeof(choose));
    Make(CGame::eMultiPlayerMode)->Initialize();
    struct Want {
        EPlayerLocation at;
        int type, text;
    };
    const Want want[] = {{eSouth, CPlayer::eHumanPlayer, 376},
                         {eNorth, CPlayer::eHumanPlayer, 378},
                         {eEast, CPlayer::eNPCPlayer, 375},
                         {eWest, CPlayer::eNonePlayer, 376}};
    for (const Want& w : want) {
        EXPECT_EQ(match->mpPlayerList[w.at]->mePlayerType, w.type) << w.at;
        // An empty seat has no name to compare.
        if (w.type != CPlayer::eNonePlayer) {
            EXPECT_STREQ(match->mpPlayerList[w.at]->msName, CGameState::m_textString->GetString(w.text)) << w.at;
        }
    }
    // Two humans and a computer make three players; the empty seat is not counted.
    EXPECT_EQ(match->meMatchMode, CGameStateMatch::eTHIRD_PLAYER);
    EXPECT_EQ(match->meCrtState, CGameStateMatch::eDealCards);
}

TEST_F(MatchSetup, ReadyGoesThroughEveryHumanSeatsClient) {
    std::vector<int> ready;
    for (int slot = 0; slot < 4; slot++)
        Client::pClient[slot] = new ReadyClient(slot, &ready);
    const int types[4] = {CPlayer::eHumanPlayer, CPlayer::eNPCPlayer, CPlayer::eHumanPlayer, CPlayer::eHumanPlayer};
    for (int s = 0; s < 4; s++)
        Client::pClient[0]->player_Info[s].playerType = types[s];
    const int choose[4] = {0, 1, 0, 0};
    memcpy(game->miMultiPlayChoose, choose, sizeof(choose));
    Make(CGame::eMultiPlayerMode)->Initialize();
    // Initialize sends the messages before it returns, so no pumping is needed. Computer seat 1
    // stays silent.
    EXPECT_EQ(ready, (std::vector<int>{0, 2, 3}));
    delete match;
    match = nullptr;
    ready.clear();
    Make(CGame::eQuickPlay)->Initialize();
    // Client 0's player list still shows humans at seats 2 and 3, yet a quick match reports
    // through slot 0 alone.
    EXPECT_EQ(ready, (std::vector<int>{0}));
}

TEST_F(MatchSetup, TableAndChooserSwapTheirPacks) {
    game->GetLanguageName();
    User().miBGID = 3;
    User().mbUnLockPic2 = true;
    Make(CGame::eMatchMode);
    ASSERT_EQ(match->meCrtState, CGameStateMatch::eDealCards);
    EXPECT_EQ(match->miBGID, 3);
    // Which set gets loaded depends on meCrtState: the table's while dealing, the chooser's in
    // eChooseBG.
    match->InitializeResPack();
    EXPECT_TRUE(Loaded("ZAXBG3.bin"));
    EXPECT_TRUE(Loaded("card.bin"));
    EXPECT_FALSE(Loaded("ZAX1.bin"));
    // The sprite IDs are checked only after this call.
    match->IsClassReady();
    EXPECT_EQ(match->miBGSpriteID, 113);
    EXPECT_EQ(match->miArrowSpriteID, 114);
    match->meCrtState = CGameStateMatch::eChooseBG;
    // The table's packs are still the loaded ones, so the chooser is not ready until
    // InitializeResPack has run again.
    EXPECT_FALSE(match->IsClassReady());
    match->InitializeResPack();
    EXPECT_FALSE(Loaded("card.bin"));
    EXPECT_TRUE(Loaded("ZAX1.bin") && Loaded("ZAX8.bin") && Loaded("ZAXBG.bin"));
    EXPECT_TRUE(match->mbHaveBG);
    match->ClassFinalize();
    // The names come from both sets, so finalizing must leave neither behind.
    for (const char* pack : {"ZAXBG3.bin", "ZAX1.bin", "ZAXBG.bin"})
        EXPECT_FALSE(Loaded(pack)) << pack;
}

// A saved background outside 1..8 never names a pack beyond them, and a
// record with no background unlocked still gets one.
TEST_F(MatchSetup, DamagedBackgroundRecords) {
    User().miBGID = 123456789;
    Make(CGame::eMatchMode);
    EXPECT_EQ(match->miBGID, 1);
    EXPECT_STREQ(match->BgNameBin, "ZAXBG1.bin");
    // The pointer dangles until Make replaces it. The saved miBGID is still the out-of-range
    // number in this second half.
    delete match;
    User().mbUnLockPic0 = false;
    Make(CGame::eQuickPlay);
    EXPECT_EQ(match->miBGID, 1);
}

TEST_F(MatchSetup, RestartStartsAFreshHand) {
    Make(CGame::eQuickPlay)->Initialize();
    CCardManager* cm = match->mpCardManager;
    // Seat 0 gets two cards and the others one each; with the discard below, six cards have left
    // the draw pile and must all come back for the count of 108.
    for (int i = 0; i < 5; i++)
        CCardList::MoveBetweenTwoList(cm->mpDrawPile, 0, cm->mpPlayerCards[i % 4]);
    CCardList::MoveBetweenTwoList(cm->mpDrawPile, 0, cm->mpDiscardPile);
    // These three are static and outlive a match object, so the restart has to clear them
    // explicitly.
    CGameStateMatch::miPunishNum = 4;
    CGameStateMatch::miCurrentType = 12;
    CGameStateMatch::miCurrentColor = 3;
    game->miLastScore[2] = 40;
    // Moved off eDealCards so that the check below proves updateInit sets it.
    match->meCrtState = CGameStateMatch::eIDLE;
    match->updateInit();
    EXPECT_EQ(cm->mpDrawPile->GetLength(), 108);
    EXPECT_EQ(cm->mpDiscardPile->GetLength(), 0);
    for (int s = 0; s < 4; s++) {
        EXPECT_EQ(cm->mpPlayerCards[s]->GetLength(), 0);
        EXPECT_EQ(game->miLastScore[s], 0);
    }
    EXPECT_EQ(CGameStateMatch::miPunishNum, 0);
    EXPECT_EQ(CGameStateMatch::miCurrentType, 0);
    EXPECT_EQ(CGameStateMatch::miCurrentColor, 0);
    EXPECT_EQ(match->meCrtState, CGameStateMatch::eDealCards);
    EXPECT_EQ(match->meCrtTurn, eSouth);
}

// Seat sets that the seat screen lets no start through do not stop the
// program: the device player sits against three computer seats.
TEST_F(MatchSetup, RefusedSharedDeviceSeatsFallBackToThreeComputers) {
    const int H = CPlayer::eHumanPlayer, C = CPlayer::eNPCPlayer, X = CPlayer::eNonePlayer;
    // In order: no human, a human with nobody to play against, no human again, and a seat type of
    // 7 that is none of the three known ones.
    const std::vector<std::vector<int>> refused = {{C, C, C, C}, {X, X, X, H}, {C, X, X, C}, {H, 7, C, C}};
    for (const std::vector<int>& seats : refused) {
        EXPECT_FALSE(CGameStateMatch::MultiPlaySeatsAccepted(seats.data()));
        memcpy(game->miMultiPlayChoose, seats.data(), sizeof(game->miMultiPlayChoose));
        Make(CGame::eMultiPlayerMode)->Initialize();
        EXPECT_EQ(match->mpPlayerList[eSouth]->mePlayerType, H);
        for (EPlayerLocation at : {eWest, eNorth, eEast})
            EXPECT_EQ(match->mpPlayerList[at]->mePlayerType, C) << at;
        EXPECT_EQ(match->meMatchMode, CGameStateMatch::eFOUR_PLAYER);
        delete match;
        match = nullptr;
    }
    // An empty seat alone is no ground for refusal.
    const int accepted[4] = {H, C, X, H};
    EXPECT_TRUE(CGameStateMatch::MultiPlaySeatsAccepted(accepted));
}
