// The results state after a hand, headless: a real GL context, the generated
// data of the application folder, one profile in a save folder of its own,
// the hand's outcome set up as the end of a hand leaves it, trophies caught
// by a recorder, and frames run the way the application object runs them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CGame.h"
#include "CGameProfile.h"
#include "CGameStateScoreBoard.h"
#include "support/CanvasLog.h"
#include "support/HeadlessGameTest.h"

class ResultsTest : public HeadlessGameTest {
public:
    // Trophies reported, in order.
    static std::vector<int> trophies;

protected:
    void SetUp() override;
    void TearDown() override;

    sUserProfile& User();
    sMatch& Record();
    // The hand as the match screen leaves it: the mode, the winner, the
    // hand's points per seat; `seats` occupied seats (2: seats 0 and 2, 3:
    // seats 0, 2 and 3, 4: all).
    void Hand(CGame::EGameMode mode, int winner, std::vector<int> last, int seats = 4);

    // The state made as the application object makes it, loaded or not:
    // `Open` skips the resources (drawing then finds no sprites), `OpenLoaded`
    // runs the real loading protocol through the application object.
    CGameStateScoreBoard* Open(int initState = -1);
    CGameStateScoreBoard* OpenLoaded(int initState = -1);

    // One frame as the application object runs it (input, update, paint);
    // false once the state has asked to leave (the frame stops there).
    bool Frame();
    void Frames(int n);
    // A tap released at a point of the screen, seen by every button there.
    bool TapAt(int x, int y);
    bool Tap() { return TapAt(200, 160); }
    bool TapButton(int id);
    // Frames until the state asks to leave or `limit` frames have run.
    bool RunToExit(int limit = 400);
    // Taps (one every few frames) until the sub-state is `state`.
    bool TapUntil(CGameStateScoreBoard::EScoreState state, int limit = 40);

    bool LeavesFor(CGameState::EState state) const;
    int TargetSubState() const { return game->miTarSubState; }
    // The settings file as saved, read back into fresh records.
    std::unique_ptr<sProfile> SavedProfile() const;

    CGameStateScoreBoard* board = nullptr;
    CanvasLog canvas;

private:
    bool mLoaded = false;
};
