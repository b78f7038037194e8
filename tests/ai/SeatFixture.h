// A quick match on one device with three computer seats, dealt and in play:
// the rules server and client 0 over loopback, the real match state, pumped
// frame by frame. Tests light the seat on turn themselves, as the match
// screen's play step does every frame.
#pragma once

#include "support/RoomTestSupport.h"

#include "CCardList.h"
#include "CGameStateMatch.h"
#include "CPlayer.h"
#include "CRandom.h"
#include "GameMessages.h"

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

class SeatTest : public RoomTest {
protected:
    CGameStateMatch* match = nullptr;
    ListRandom scripted;

    void TearDown() override {
        CRandom::SetInstance(nullptr);
        delete match;
        match = nullptr;
        RoomTest::TearDown();
    }
    void SendFromClient0(const std::function<void(Message&)>& build) {
        Message m(true);
        build(m);
        ASSERT_TRUE(Client::GetClientInstance(0)->SendMsg(m));
    }
    // Rules: stacking, seven-zero, jump-in, draw type, forced play.
    void StartQuickMatch(const bool rules[MSG_RULES]) {
        StartRoom(CGame::eQuickPlay);
        Pump(2);
        for (int seat = 1; seat <= 3; seat++)
            SendFromClient0([&](Message& m) { MSG_BuildSeatType(m, {seat, CPlayer::eNPCPlayer}); });
        tRoomInfoMsg info = {true, "Alexander", 3, {}};
        for (int i = 0; i < MSG_RULES; i++)
            info.rules[i] = rules[i];
        SendFromClient0([&](Message& m) { MSG_BuildRoomInfo(m, info); });
        SendFromClient0([](Message& m) { MSG_Begin(m, eCMsgStartGame); });
        Pump(3);
        match = new CGameStateMatch(game, CGameState::GameStateMatch);
        match->Initialize();
        Pump(3);
        ASSERT_EQ(server->meServerState, Server::eServerPlay);
    }
    void StartQuickMatch() {
        const bool none[MSG_RULES] = {};
        StartQuickMatch(none);
    }
    CPlayer* Player(int seat) { return server->_player_slot[seat].mpBindPlayer; }
    // The match screen's lighting of the seat on turn.
    CPlayer* LightTurn() {
        int seat = Server::miServerTurn;
        match->meCrtTurn = static_cast<EPlayerLocation>(seat);
        for (int s = 0; s < Server::SLOT_COUNT; s++)
            Player(s)->SetTurn(s == seat, 0);
        CPlayer* p = Player(seat);
        p->UpdateBright(CGameStateMatch::miCurrentType, CGameStateMatch::miCurrentColor,
                        CGameStateMatch::miLastEffectiveColor);
        return p;
    }
    void UseScripted(std::initializer_list<int> first, int then) {
        scripted.values = first;
        scripted.then = then;
        CRandom::SetInstance(&scripted);
    }
};
