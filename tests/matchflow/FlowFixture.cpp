/*
 * Puts a match on the table for the flow tests and gives them handles to drive it. SetUp prepares
 * the profile, game and client globals around the base fixture's set-up, and TearDown releases the
 * clients before the base is torn down. Tests arrange turns, hands, pile and touches, run match
 * code, then look through Codes and Last at what client 0 was asked to send.
 */
#include "FlowFixture.h"

#include <cstring>

#include "CGameProfile.h"
#include "CTouchScreen.h"
#include "support/HeadlessMatch.h"

bool RecordingClient::SendMsg(Message& msg) {
    // The header goes in before the bytes are copied, so the stored image includes it and outlives
    // msg.
    msg.setHeader();
    sent.emplace_back(msg.data(), msg.data() + msg.length());
    return true;
}

void FlowTest::SetUp() {
    CGameProfile* profile = CGameProfile::getInstance();
    profile->msProfile = sProfile();
    profile->msProfile.miUserCount = 1;
    CGameProfile::mpActiveProfile = profile;
    CGameProfile::mpfnNotifyTrophy = [](int) {};
    mGame.meGameMode = CGame::eQuickPlay;
    TableTest::SetUp();
    for (int i = 0; i < Client::SLOT_COUNT; i++)
        Client::miBindPlayerID[i] = Client::miBindSlotID[i] = i;
    Client::miClientCardID = 7;
    // The client table holds this same pointer; client0 is an alias that TearDown clears after the
    // release.
    client0 = new RecordingClient();
    Client::pClient[0] = client0;
    CTouchScreen::GetInstance()->ClearTouchData();
    mGame.mbCanResponse = true;
    mGame.mbSelectBigCard = false;
    mGame.mbMoveCardsToPlay = false;
    mGame.miCardBeginAt = mGame.miPosIndexBegin = mGame.miSelectCardMoveTime = 0;
    match->meCrtState = CGameStateMatch::ePlayCards;
    match->mbAlreadyJump = false;
    ResetTurnAnimations(match);
    for (int s = 0; s < eLocationCount; s++)
        Seat(s)->SetMatch(match);
}

void FlowTest::TearDown() {
    Client::ReleaseClientInstance(-1);
    client0 = nullptr;
    CTouchScreen::GetInstance()->ClearTouchData();
    TableTest::TearDown();
}

sUserProfile& FlowTest::User() { return *mGame.CurrentUser(); }

void FlowTest::GiveTurn(int seat) {
    match->meCrtTurn = match->meOldCrtTurn = (EPlayerLocation)seat;
    for (int s = 0; s < eLocationCount; s++)
        Seat(s)->SetTurn(s == seat, 0);
}

CPlayer* FlowTest::Hand(int seat, const CardVec& cards) {
    Seat(seat)->mpCardList->RemoveAll();
    return Deal(seat, cards);
}

void FlowTest::Pile(int type, int color) {
    Fill(match->mpCardManager->mpDiscardPile, {{type, color}});
    match->mpCardManager->mpDiscardPile->GetRightHead()->data->mbPaintAnimOver = true;  // landed
    CGameStateMatch::miCurrentType = type;
    CGameStateMatch::miCurrentColor = color;
    // Colour 0 leaves the last effective colour alone: after Pile(5, 3), Pile(14, 0) still has 3.
    CGameStateMatch::miLastEffectiveColor = color ? color : CGameStateMatch::miLastEffectiveColor;
}

void FlowTest::Hold(int button) {
    gBnActive[button] = true;
    CTouchScreen::GetInstance()->touchScreen = true;
}

void FlowTest::Lift(int button) {
    // The button stays active while the touch is off and mbTouchOver is set, which is how a
    // release differs from Hold.
    gBnActive[button] = true;
    CTouchScreen::GetInstance()->touchScreen = false;
    mGame.mbTouchOver = true;
    mGame.mbCanResponse = true;
}

void FlowTest::NoTouch() { CTouchScreen::GetInstance()->ClearTouchData(); }

std::vector<int> FlowTest::Codes() const {
    std::vector<int> out;
    for (const auto& wire : client0->sent) {
        int code = 0;
        ReadBack(wire, &code);
        out.push_back(code);
    }
    return out;
}

bool FlowTest::Last(int code, Message& out) const {
    // Searches from the newest message back; out is left unchanged when the code is not found.
    for (auto it = client0->sent.rbegin(); it != client0->sent.rend(); ++it) {
        int c = 0;
        Message m = ReadBack(*it, &c);
        if (c == code) {
            out = m;
            return true;
        }
    }
    return false;
}
