// Shared set-up of the match tests: an application object, quiet card
// diagnostics, clean statics and a random source the test can script.
#pragma once

#include "CCard.h"
#include "CCardList.h"
#include "CCardManager.h"
#include "CGame.h"
#include "CGameStateMatch.h"
#include "CPlayer.h"
#include "CRandom.h"

#include <gtest/gtest.h>

#include <deque>
#include <utility>
#include <vector>

const int FX = 0x10000;  // 1.0 in 16.16

// A random source that returns the given values first, then a seeded sequence.
class ScriptedRandom : public CRandom {
public:
    std::deque<int> values;
    int Next(EStream stream) override {
        if (values.empty())
            return CRandom::Next(stream);
        int v = values.front();
        values.pop_front();
        return v;
    }
};

class MatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_bCardLogOn = false;
        gp_GameApp = &mGame;
        CRandom::SetInstance(&mRandom);
        mRandom.Seed(1234);
        ResetMatchStatics();
        CPlayer::miCardMoveSpeed = 5;
        CPlayer::mbForbidStopMotion = false;
        CPlayer::mbCantUpdatePos = false;
        MAX_CARDS_TO_SHOW_BIG = 10;
        CCard::init_CardCoordConst();
        CARD_SetPilePose(0);
    }
    void TearDown() override {
        CRandom::SetInstance(nullptr);
        gp_GameApp = nullptr;
        EXPECT_EQ(CCard::GetRegisteredCount(), 0) << "cards left behind";
        CCard::release();
    }
    static void ResetMatchStatics() {
        CGameStateMatch::miPunishNum = 0;
        CGameStateMatch::miCurrentType = 0;
        CGameStateMatch::miCurrentColor = 0;
        CGameStateMatch::miLastEffectiveColor = 0;
        CGameStateMatch::miCardAnimCtrl = 0;
        CGameStateMatch::miHandCtrl = 0;
        CGameStateMatch::mbHandPaint = false;
        CGameStateMatch::miLogTimeCtrl = 0;
        CGameStateMatch::mbLogPaint = false;
        CGameStateMatch::miChangeColorIndex = 0;
    }
    // Appends cards as (type, colour) pairs at a neutral pose, in the order given.
    static void Fill(CCardList* list, const std::vector<std::pair<int, int>>& cards) {
        for (const auto& c : cards)
            list->Append(c.first, c.second, 100 * FX, 100 * FX, 0, 0, FX, FX, FX);
    }
    // (type, colour) of every card, left to right.
    static std::vector<std::pair<int, int>> Cards(const CCardList* list) {
        std::vector<std::pair<int, int>> out;
        for (CCardListNode* n = list->GetLeftHead(); n; n = n->right)
            out.push_back({n->data->miType, n->data->miColor});
        return out;
    }

    CGame mGame;
    ScriptedRandom mRandom;
};

using CardVec = std::vector<std::pair<int, int>>;

// A match state with its deck built and its four players seated.
class TableTest : public MatchTest {
protected:
    CGameStateMatch* match = nullptr;
    void SetUp() override {
        MatchTest::SetUp();
        match = new CGameStateMatch(&mGame, CGameState::GameStateMatch);
        match->CreateTable(POOL_DYNAMIC);
        match->mpCardManager->Initialize();
    }
    void TearDown() override {
        delete match;
        MatchTest::TearDown();
    }
    CPlayer* Seat(int s) { return match->mpPlayerList[s]; }
    // Puts the cards into a seat's hand in sorted order.
    CPlayer* Deal(int seat, const CardVec& cards) {
        CCardList temp(POOL_DYNAMIC);
        Fill(&temp, cards);
        while (temp.GetLength() > 0)
            CCardList::MoveBetweenTwoList(&temp, 0, Seat(seat)->mpCardList);
        return Seat(seat);
    }
};
