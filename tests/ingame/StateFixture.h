// A match state set up on its own (no rules server), with the menu text pack,
// its painting recorded through the match canvas and kept from GL.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CGameStateMatch.h"
#include "CMatchCanvas.h"
#include "support/RoomTestSupport.h"

class CanvasLog : public CMatchCanvas::Recorder {
public:
    void OnOp(const CMatchCanvas::tOp& op) override {
        ops.push_back(op);
        texts.push_back(op.text ? op.text : "");
        ops.back().text = nullptr;
    }
    void Clear() {
        ops.clear();
        texts.clear();
    }
    std::vector<CMatchCanvas::tOp> Find(CMatchCanvas::EOp kind, int sprite = -1, int frame = -1) const {
        std::vector<CMatchCanvas::tOp> out;
        for (const auto& op : ops)
            if (op.kind == kind && (sprite < 0 || op.sprite == sprite) && (frame < 0 || op.frame == frame))
                out.push_back(op);
        return out;
    }
    std::vector<CMatchCanvas::tOp> ops;
    std::vector<std::string> texts;
};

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
