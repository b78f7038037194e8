// A freshly initialised application object for each test, on the headless
// game's surroundings (a real GL context, the generated data, a save folder
// of its own, the shared state of earlier tests cleared), and helpers to run
// frames the way the frame loop does.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CGame.h"
#include "CGameState.h"
#include "support/HeadlessGameTest.h"

class ShellFixture : public HeadlessGameTest {
protected:
    void SetUp() override;

    // One pass of the game: update, state change, paint.
    void Frame();
    void Frames(int n);
    // Update, change and paint until the current state is `state` and ready,
    // at most `limit` frames; false when it never got there.
    bool RunUntilReady(CGameState::EState state, int limit = 200);
    // A tap on button 0 as the touch tracker would leave it: the release is
    // visible for this one frame over the button.
    void ReleaseOver(int button);
    void ClearRelease(int button);
};

// A state that records every call the application object makes to it.
class RecordingState : public CGameState {
public:
    RecordingState(CGame* game, EState state, std::vector<std::string>* log);
    ~RecordingState() override;

    bool IsResPackReady() override;
    void InitializeResPack() override;
    void ReleaseResPack() override;
    bool IsClassReady() override;
    void ClassInitialize() override;
    void ClassFinalize() override;
    void Initialize() override;
    void ExecInitState(int sub) override;
    void Update(unsigned long delta) override;
    void Paint() override;
    void DrawLoading(int mode) override;
    void UpdateLeanMode(int mode) override;
    void Pause(bool lockGame) override;

    // Polls of IsResPackReady that still answer no once the packs were asked for.
    int packFrames = 0;
    bool packsRequested = false;
    bool spritesLoaded = false;
    std::vector<std::string>* log;
};

// Puts a recording state in as the current state, as if the machine had made it.
RecordingState* InstallRecordingState(CGame* game, CGameState::EState state, std::vector<std::string>* log);
