// The surroundings of an application object run headless, as the program's
// start leaves them: the memory pools, a real GL context, the generated data
// of the application folder, a save folder of the test's own, no resources
// loaded, the loading counters at zero and no button held. TearDown deletes
// `game` with the server and clients it made, empties the level pool,
// unloads the resources and points the folders back.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "CGame.h"
#include "support/EglTestContext.h"
#include "support/TempDir.h"

class HeadlessGameTest : public ::testing::Test {
protected:
    // Skips the test when no GL context can be made; a fixture's own SetUp
    // checks IsSkipped() after calling this.
    void SetUp() override;
    void TearDown() override;

    CGame* game = nullptr;
    EglTestContext* gl = nullptr;
    TempDir saves;

private:
    std::string mSavedAppDir, mSavedSaveDir;
};
