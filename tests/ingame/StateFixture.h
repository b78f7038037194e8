// A match state set up on its own (no rules server), with the menu text pack,
// its painting recorded through the match canvas and kept from GL.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CGameStateMatch.h"
#include "support/CanvasLog.h"
#include "support/RoomTestSupport.h"

class StateTest : public RoomTest {
protected:
    void SetUp() override {
        RoomTest::SetUp();
        CMatchCanvas::SetRecorder(&log, false);
    }
    void TearDown() override {
        CMatchCanvas::SetRecorder(nullptr, true);
        delete match;
        RoomTest::TearDown();
    }
    // A match state of a game mode, set up.
    CGameStateMatch* Make(CGame::EGameMode mode) {
        delete match;
        game->meGameMode = mode;
        match = new CGameStateMatch(game, CGameState::GameStateMatch);
        match->Initialize();
        return match;
    }
    CGameStateMatch* match = nullptr;
    CanvasLog log;
};
