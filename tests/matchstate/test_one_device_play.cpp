// Several people on one device, played through the real rules server and the
// four local clients over loopback: seats (human, computer, empty, human) as
// the seat screen sets them, the hand-over notice when the turn reaches the
// other human, and a skipped human passing by message 2110.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CCard.h"
#include "CCardList.h"
#include "CCardManager.h"
#include "CGameStateMatch.h"
#include "CMatchCanvas.h"
#include "CPlayer.h"
#include "GameMessages.h"
#include "cString.h"
#include "support/CanvasLog.h"
#include "support/RoomTestSupport.h"

namespace {
const int H = CPlayer::eHumanPlayer, C = CPlayer::eNPCPlayer, X = CPlayer::eNonePlayer;

void Send(Client* c, Message& m) { ASSERT_TRUE(c->SendMsg(m)); }
}  // namespace

class OneDevicePlay : public RoomTest {
protected:
    void TearDown() override {
        CMatchCanvas::SetRecorder(nullptr, true);
        delete match;
        RoomTest::TearDown();
    }
    // The seat screen's messages, the start, and the match state set up.
    void SeatAndDeal(const int seats[4]) {
        StartRoom(CGame::eMultiPlayerMode, 4);
        Pump(3);
        Client* first = Client::GetClientInstance(0);
        for (int seat = 1; seat < 4; seat++) {
            Message m(true);
            MSG_BuildSeatType(m, {seat, seats[seat]});
            Send(first, m);
        }
        Pump(3);
        for (int seat = 0; seat < 4; seat++) {
            ASSERT_EQ(first->GetPlayerInfo(seat).playerType, seats[seat]) << seat;
            game->miMultiPlayChoose[seat] = seats[seat];
        }
        game->SetPlayerType();
        Pump(3);
        match = new CGameStateMatch(game, CGameState::GameStateMatch);
        match->Initialize();
        Pump(3);
        ASSERT_EQ(server->meServerState, Server::eServerPlay);
        // The opening screen is tapped away, and the deal shown.
        CMatchCanvas::SetRecorder(&log, false);
        match->mbPaintInIDLE = false;
        for (int i = 0; i < 600 && match->meCrtState != CGameStateMatch::ePlayCards; i++)
            Step();
        ASSERT_EQ(match->meCrtState, CGameStateMatch::ePlayCards);
    }
    // A frame: the network, the match's update and its painting (which runs
    // the action banner's timer), recorded without drawing.
    void Step() {
        Pump();
        match->Update(0);
        log.Clear();
        match->paintMatch();
    }
    CPlayer* SeatPlayer(int seat) { return server->_player_slot[seat].mpBindPlayer; }
    CGameStateMatch* match = nullptr;
    CanvasLog log;
};

TEST_F(OneDevicePlay, HandOverNoticeAndASkippedHumanPassing) {
    const int seats[4] = {H, C, X, H};
    SeatAndDeal(seats);
    CPlayer* first = SeatPlayer(0);
    CPlayer* second = SeatPlayer(3);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->mePlayerLocation, eSouth);
    EXPECT_EQ(second->mePlayerType, CPlayer::eHumanPlayer);
    EXPECT_EQ(SeatPlayer(2)->mePlayerType, CPlayer::eNonePlayer);
    EXPECT_EQ(SeatPlayer(2)->mpCardList->GetLength(), 0);
    ASSERT_EQ(Server::miServerTurn, 0);

    // Seat 0 plays a skip against the direction of play, so that it hits seat
    // 3, the other human: the same card is put in both copies of the hand.
    server->miServerCardType = CGameStateMatch::miCurrentType = 5;
    server->miServerCardColor = CGameStateMatch::miCurrentColor = CCard::eColorBlue;
    server->meServerDirection = Server::eCounterClockwise;
    match->meCrtDirection = CGameStateMatch::eCounterClockwise;
    CCardList* own = server->GetCardListOfSlot(0);
    ASSERT_EQ(own->GetLength(), first->mpCardList->GetLength());
    own->Append(CCard::eTypeSkip, CCard::eColorBlue, 0, 0, 0, 0, CCard::FIXED_ONE, CCard::FIXED_ONE, CCard::FIXED_ONE);
    first->mpCardList->Append(CCard::eTypeSkip, CCard::eColorBlue, 0, 0, 0, 0, CCard::FIXED_ONE, CCard::FIXED_ONE,
                              CCard::FIXED_ONE);
    ASSERT_EQ(Client::miClientCardID, Server::miServerCardID);
    Message play(true);
    MSG_BuildPlayCard(play, {Client::miClientCardID, 0, own->GetLength() - 1, CCard::eTypeSkip, CCard::eColorBlue, 0, -1});
    Send(Client::GetClientInstance(0), play);

    // The turn reaches seat 3: the table turns and holds on the notice that
    // names the person to hand the device to, until the finger is off.
    game->mbTouchOver = false;
    bool noticed = false;
    for (int i = 0; i < 300 && !noticed; i++) {
        Step();
        noticed = match->miChangeHumanDisplayTurnCount >= 0 &&
                  match->miChangeHumanDisplayTurnCount == match->miChangeHumanDisplayTurnTurnIconEnd;
    }
    ASSERT_TRUE(noticed) << "no hand-over";
    EXPECT_TRUE(second->mbIsSkipped);
    EXPECT_EQ(match->meCrtTurn, eEast);
    bool named = false;
    const std::string who = CGameState::m_textString->GetString(378);
    for (const std::string& t : log.texts)
        named = named || t.find(who) != std::string::npos;
    EXPECT_TRUE(named) << "the notice names " << who;
    EXPECT_GT(log.Count(CMatchCanvas::eFrame, 0, -1), 0) << "the hand-over picture";

    // Off the screen: seat 3 takes the bottom, and once the skip banner is
    // over it passes through its own client. A skipped seat can do nothing
    // but pass, so the server moving the turn on means it took the 2110.
    game->mbTouchOver = true;
    const int handBefore = server->GetCardListOfSlot(3)->GetLength();
    for (int i = 0; i < 300 && Server::miServerTurn == 3; i++) {
        Step();
        game->mbTouchOver = true;
    }
    EXPECT_EQ(second->meDisplayLocation, eSouth);
    EXPECT_FALSE(second->mbIsSkipped);
    EXPECT_NE(Server::miServerTurn, 3) << "the pass was not taken";
    EXPECT_EQ(Server::miServerTurn, 1) << "against the direction of play, past the empty seat";
    EXPECT_EQ(server->GetCardListOfSlot(3)->GetLength(), handBefore) << "passed without drawing";
}
