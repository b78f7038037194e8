// Fixture of the tests that paint the whole table from the generated data into
// a real headless OpenGL ES context: the application object, the renderer and
// the table scene, whose loading and release lines are kept off the output
// (so that a failing check still shows its message).
#pragma once

#include "CGame.h"
#include "support/EglTestContext.h"
#include "support/MatchPaintScene.h"

#include <memory>

class RealTableTest : public EglTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // The table, laid out for the game's lean mode at this moment.
    MatchPaintScene* Scene();

    CGame mGame;
    std::unique_ptr<MatchPaintScene> mScene;
};
