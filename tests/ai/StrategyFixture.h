// A four-seat table for the computer strategy: hands dealt per seat, the pile
// set in the match statics, the seat on turn lit by the legality rule, and a
// random source that either repeats one value or runs seeded.
#pragma once

#include "match/MatchTestSupport.h"

#include "CComputerStrategy.h"

#include <utility>

// Returns one value for every draw: 0 makes every chance above 0 succeed,
// 99 makes every chance below 100 fail. Counts the draws taken.
class ConstantRandom : public CRandom {
public:
    int value = 0;
    int draws = 0;
    int Next(EStream) override {
        ++draws;
        return value;
    }
};

using Card = std::pair<int, int>;  // (type, colour)
const Card NO_CARD = {-1, -1};

// Twelve cards with a wild: such a seat is never blocked and never the
// opponent closest to going out.
inline CardVec FillerHand() {
    return {{13, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}, {6, 3}, {7, 3}, {8, 4}, {9, 4}, {1, 2}, {2, 3}, {3, 4}};
}

class StrategyTest : public TableTest {
protected:
    ConstantRandom constant;

    void SetUp() override {
        TableTest::SetUp();
        for (CCardList* h : match->mpCardManager->mpPlayerCards)
            h->RemoveAll();
        mGame.meGameMode = CGame::eQuickPlay;
        match->meDifficulty = static_cast<CGameState::EMatchDifficulty>(2);
        match->meMatchMode = CGameStateMatch::eFOUR_PLAYER;
        match->meCrtDirection = CGameStateMatch::eClockwise;
    }
    void UseConstant(int value) {
        constant.value = value;
        CRandom::SetInstance(&constant);
    }
    // Deals every seat (an empty entry gets the filler hand).
    void DealAll(const CardVec hands[eLocationCount]) {
        for (int s = 0; s < eLocationCount; ++s) {
            Seat(s)->mpCardList->RemoveAll();
            Deal(s, hands[s].empty() ? FillerHand() : hands[s]);
        }
    }
    // Puts `seat` on turn with the pile showing (type, colour) and lights its hand.
    CPlayer* TurnOf(int seat, int type, int color, int lastColor) {
        match->meCrtTurn = static_cast<EPlayerLocation>(seat);
        CGameStateMatch::miCurrentType = type;
        CGameStateMatch::miCurrentColor = color;
        CGameStateMatch::miLastEffectiveColor = lastColor;
        for (int s = 0; s < eLocationCount; ++s)
            Seat(s)->SetTurn(s == seat, 0);
        CPlayer* p = Seat(seat);
        p->ResetInit();
        p->SetTurn(true, 0);
        p->UpdateBright(type, color, lastColor);
        return p;
    }
    static Card CardOf(const CPlayer* p, int pos) {
        const CCard* c = p->mpCardList->CardAt(pos);
        return c ? Card{c->miType, c->miColor} : NO_CARD;
    }
};
