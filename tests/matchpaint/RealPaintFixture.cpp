/*
 * Brings up the GL context, then the application pointer and the renderer; tear-down destroys the
 * scene while both context and pointer still exist.
 */
#include "RealPaintFixture.h"

#include "Graphics.h"

void RealTableTest::SetUp() {
    EglTest::SetUp();
    // A skip in the base returns only from the base, so it is checked here.
    if (IsSkipped())
        return;
    gp_GameApp = &mGame;
    mGame.meGameMode = CGame::eQuickPlay;
    GFX_Initialize();
}

void RealTableTest::TearDown() {
    if (!IsSkipped()) {
        testing::internal::CaptureStdout();
        mScene.reset();
        testing::internal::GetCapturedStdout();
        gp_GameApp = nullptr;
    }
    EglTest::TearDown();
}

MatchPaintScene* RealTableTest::Scene() {
    testing::internal::CaptureStdout();
    mScene = std::make_unique<MatchPaintScene>(&mGame);
    testing::internal::GetCapturedStdout();
    return mScene.get();
}
