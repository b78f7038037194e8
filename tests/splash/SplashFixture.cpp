/*
 * Drives the application object by hand in place of the program's own loop. SetUp prepares the
 * splash flags and a first-start profile; a test may then call StoredUsers, and StartGame must
 * come before any frame, because Frame, TapFrame and Splash all use the game pointer it sets.
 * TapFrame and RunToTitle go through Frame, so each step sees the same order of update, state
 * change and paint.
 */
#include "SplashFixture.h"

#include "ASprite.h"
#include "FrameLoop.h"
#include "support/HeadlessMatch.h"

void SplashFixture::SetUp() {
    HeadlessGameTest::SetUp();
    if (IsSkipped())
        return;
    CGameStateSplash::mbStateTorvandaLogo = true;
    CGameStateSplash::mbStateSound = false;
    FirstStart();
}

void SplashFixture::FirstStart() {
    CGameProfile* profile = CGameProfile::getInstance();
    CGameProfile::mpActiveProfile = profile;
    profile->msProfile = sProfile();
    profile->miCallLoadSettingCount = profile->miCallLoadMatchCount = 1;
    profile->mbIsLoadFromSettingFile = profile->mbIsLoadFromMatchFile = false;
}

void SplashFixture::StoredUsers(int users, int current) {
    CGameProfile* profile = CGameProfile::getInstance();
    profile->mbIsLoadFromSettingFile = profile->mbIsLoadFromMatchFile = true;
    profile->msProfile.miUserCount = users;
    profile->msProfile.miCurUser = current;
}

void SplashFixture::StartGame() {
    game = StartHeadlessGame();
}

void SplashFixture::Frame() {
    if (mbNeedRefreshSprite) {
        mbNeedRefreshSprite = false;
        ASprite::RefreshGSprite();
    }
    g_dwCurrentFrm++;
    game->Update(0);
    game->ExecuteChangeGameState();
    game->Paint();
}

void SplashFixture::Frames(int n) {
    for (int i = 0; i < n; i++)
        Frame();
}

// The touch flags are set before the frame and two of them cleared after it, so one update sees
// the tap; mbCanResponse stays true.
void SplashFixture::TapFrame() {
    gBnActive[0] = true;
    game->mbTouchOver = true;
    game->mbCanResponse = true;
    Frame();
    gBnActive[0] = false;
    game->mbTouchOver = false;
}

CGameStateSplash* SplashFixture::Splash() const {
    // The state check comes first because the cast below is unchecked and holds only for the
    // splash state.
    if (game->GetCrtGameState() != CGameState::GameStateSplash)
        return nullptr;
    return static_cast<CGameStateSplash*>(game->GetCtrGameStatePointer());
}

bool SplashFixture::RunToTitle(int limit) {
    for (int i = 0; i < limit; i++) {
        CGameStateSplash* s = Splash();
        if (s && s->meState == CGameStateSplash::eSplashAnyKey)
            return true;
        Frame();
    }
    return false;
}
