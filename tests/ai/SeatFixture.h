// A quick match on one device with three computer seats, dealt and in play:
// the rules server and client 0 over loopback, the real match state, pumped
// frame by frame, with the move tests' helpers for giving seats chosen cards
// on both tables. Tests light the seat on turn themselves, as the match
// screen's play step does every frame.
#pragma once

#include "moves/MoveTable.h"

#include "CRandom.h"

#include <deque>

// Returns the given values first, then a fixed one.
class ListRandom : public CRandom {
public:
    std::deque<int> values;
    int then = 0;
    int Next(EStream) override {
        if (values.empty())
            return then;
        int v = values.front();
        values.pop_front();
        return v;
    }
};

class SeatTest : public MoveTable {
protected:
    ListRandom scripted;

    void TearDown() override {
        CRandom::SetInstance(nullptr);
        MoveTable::TearDown();
    }
    void StartQuickMatch(const tRules& rules = tRules{}) {
        StartAgainstComputers(rules, 0);
        if (HasFatalFailure())
            return;
        ExpectTablesEqual();
    }
    // The match screen's turn handling: the hands passed after a 0 or
    // swapped after a 7 land, the seats off turn lose their played mark, and
    // the seat on turn has its playable cards lit.
    CPlayer* LightTurn() {
        if (match->miPlayZero > 0)
            match->miPlayZero--;
        if (match->miSwitchCardCtrl > 0)
            match->miSwitchCardCtrl--;
        int seat = Server::miServerTurn;
        match->meCrtTurn = static_cast<EPlayerLocation>(seat);
        for (int s = 0; s < Server::SLOT_COUNT; s++)
            if (s != seat)
                Player(s)->mbIsPlayed = false;
        CPlayer* p = Player(seat);
        p->SetTurn(true, 0);
        p->UpdateBright(CGameStateMatch::miCurrentType, CGameStateMatch::miCurrentColor,
                        CGameStateMatch::miLastEffectiveColor);
        return p;
    }
    void PumpLit(int frames = 1) {
        for (int i = 0; i < frames; i++) {
            LightTurn();
            Pump();
        }
    }
    // Frames pumped (lit) until a message of that code is sent, at most limit.
    int FramesUntil(int code, int limit) {
        size_t mark = Mark();
        for (int frame = 1; frame <= limit; frame++) {
            PumpLit();
            for (size_t i = mark; i < server->sent.size(); i++)
                if (server->sent[i].code() == code)
                    return frame;
        }
        return -1;
    }
    void UseScripted(std::initializer_list<int> first, int then) {
        scripted.values = first;
        scripted.then = then;
        CRandom::SetInstance(&scripted);
    }
};
