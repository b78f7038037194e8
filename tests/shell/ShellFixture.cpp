/*
 * Drives the game's states frame by frame for tests and records the calls a state receives. SetUp
 * starts a headless game on a fresh profile, and Frame then runs one update, state change and
 * paint. InstallRecordingState swaps the game's states for one RecordingState, which writes the
 * calls it gets to the caller's log in order. That log must outlive the state, since its
 * destructor writes there too.
 */
#include "ShellFixture.h"

#include "CGameProfile.h"
#include "CMenu.h"
#include "Memory.h"
#include "support/HeadlessMatch.h"

void ShellFixture::SetUp() {
    HeadlessGameTest::SetUp();
    // A skip in the base SetUp only returns from that function, so this one has to stop by itself
    // before it starts a game.
    if (IsSkipped())
        return;
    // A fresh profile that is taken as already read, so no file is touched.
    CGameProfile* profile = CGameProfile::getInstance();
    profile->msProfile = sProfile();
    profile->miCallLoadSettingCount = profile->miCallLoadMatchCount = 1;
    game = StartHeadlessGame();
    // The pack names the splash screen would have set up.
    g_LanguageInternalId = 0;
    // Called for what it sets up, not for its result, and only after the language id is chosen.
    game->GetLanguageName();
}

void ShellFixture::Frame() {
    game->Update(0);
    // Runs between the two, so a change asked for in Update is carried out before this frame's
    // Paint.
    game->ExecuteChangeGameState();
    game->Paint();
}

void ShellFixture::Frames(int n) {
    for (int i = 0; i < n; i++)
        Frame();
}

bool ShellFixture::RunUntilReady(CGameState::EState state, int limit) {
    for (int i = 0; i < limit; i++) {
        CGameState* s = game->GetCtrGameStatePointer();
        // Tested before each frame: a state that is already ready costs no frame, and one that
        // gets ready in the last allowed frame still gives false.
        if (game->GetCrtGameState() == state && s && s->mbIsInit && !game->mbDrawLoading)
            return true;
        Frame();
    }
    return false;
}

void ShellFixture::ReleaseOver(int button) {
    // The flags stay set over any number of frames until ClearRelease, which leaves mbCanResponse
    // on.
    gBnActive[button] = true;
    game->mbTouchOver = true;
    game->mbCanResponse = true;
}

void ShellFixture::ClearRelease(int button) {
    gBnActive[button] = false;
    game->mbTouchOver = false;
}

RecordingState::RecordingState(CGame* game, EState state, std::vector<std::string>* log)
    : CGameState(game, state, POOL_LEVEL_TOP), log(log) {}

RecordingState::~RecordingState() { log->push_back("deleted"); }

bool RecordingState::IsResPackReady() {
    log->push_back("IsResPackReady");
    // The countdown starts only after InitializeResPack, because && skips it before. With
    // packFrames at 2 the answers are then false, false, true.
    return packsRequested && packFrames-- <= 0;
}

void RecordingState::InitializeResPack() {
    log->push_back("InitializeResPack");
    packsRequested = true;
}

void RecordingState::ReleaseResPack() { log->push_back("ReleaseResPack"); }

// Leaves no log entry, and turns true once ClassInitialize has run.
bool RecordingState::IsClassReady() { return spritesLoaded; }

void RecordingState::ClassInitialize() {
    log->push_back("ClassInitialize");
    spritesLoaded = true;
}

void RecordingState::ClassFinalize() { log->push_back("ClassFinalize"); }

void RecordingState::Initialize() {
    // Logged before the base call, so whatever the base calls in turn appears after it.
    log->push_back("Initialize");
    CGameState::Initialize();
}

void RecordingState::ExecInitState(int sub) {
    log->push_back("ExecInitState " + std::to_string(sub));
    CGameState::ExecInitState(sub);
}

void RecordingState::Update(unsigned long delta) {
    log->push_back("Update");
    CGameState::Update(delta);
}

void RecordingState::Paint() { log->push_back("Paint"); }
void RecordingState::DrawLoading(int mode) { log->push_back("DrawLoading " + std::to_string(mode)); }
void RecordingState::UpdateLeanMode(int mode) { log->push_back("UpdateLeanMode " + std::to_string(mode)); }
void RecordingState::Pause(bool lockGame) { log->push_back(lockGame ? "Pause locked" : "Pause"); }

RecordingState* InstallRecordingState(CGame* game, CGameState::EState state, std::vector<std::string>* log) {
    // Taken by reference so that each slot is emptied as well as its state deleted.
    for (CGameState*& old : game->mpGameStateList) {
        delete old;
        old = nullptr;
    }
    // Only after the deletes, whose destructors still need the pool's memory; the new state is
    // then placed in it.
    resetPool(1);
    RecordingState* s = new (POOL_LEVEL_TOP) RecordingState(game, state, log);
    // List, current pointer and current id are set together so that they name the same state.
    game->mpGameStateList[state] = s;
    game->mpCtrGameState = s;
    game->meCtrGameState = state;
    return s;
}
