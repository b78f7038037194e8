#include "ShellFixture.h"

#include <cstdio>
#include <cstdlib>

#include "CGameProfile.h"
#include "CMenu.h"
#include "Client.h"
#include "AppPath.h"
#include "Graphics.h"
#include "fontManager.h"
#include "Memory.h"
#include "Server.h"

namespace {
bool poolsOpen = false;
}

void ShellFixture::SetUp() {
    if (!poolsOpen) {
        initializeMemoryPool();
        poolsOpen = true;
    }
    gl = new EglTestContext();
    if (!gl->Ok())
        GTEST_SKIP() << "no EGL: " << gl->Error();
    GFX_Initialize();
    // Resources come from the generated data set.
    snprintf(g_moudlePath, sizeof(g_moudlePath), "%s", ZAX_APP_DIR);
    DelayFileStream = 0;
    gLoadingPercent = 0;
    gLoadingPaint_100 = 0;
    CGameState::miAnimCtr = 0;
    // The application object opens audio; tests have no sound card.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // A fresh profile that is taken as already read, so no file is touched.
    CGameProfile* profile = CGameProfile::getInstance();
    profile->msProfile = sProfile();
    profile->miCallLoadSettingCount = profile->miCallLoadMatchCount = 1;
    game = new (POOL_DYNAMIC) CGame();
    gp_GameApp = game;
    game->Initialize();
    // The pack names the splash screen would have set up.
    g_LanguageInternalId = 0;
    game->GetLanguageName();
}

void ShellFixture::TearDown() {
    delete gl;
    gl = nullptr;
    if (!game)
        return;
    delete game;
    gp_GameApp = nullptr;
    Server::ReleaseServerInstance();
    Client::ReleaseClientInstance(-1);
    resetPool(1);
}

void ShellFixture::Frame() {
    game->Update(0);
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
        if (game->GetCrtGameState() == state && s && s->mbIsInit && !game->mbDrawLoading)
            return true;
        Frame();
    }
    return false;
}

void ShellFixture::ReleaseOver(int button) {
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
    return packsRequested && packFrames-- <= 0;
}

void RecordingState::InitializeResPack() {
    log->push_back("InitializeResPack");
    packsRequested = true;
}

void RecordingState::ReleaseResPack() { log->push_back("ReleaseResPack"); }

bool RecordingState::IsClassReady() { return spritesLoaded; }

void RecordingState::ClassInitialize() {
    log->push_back("ClassInitialize");
    spritesLoaded = true;
}

void RecordingState::ClassFinalize() { log->push_back("ClassFinalize"); }

void RecordingState::Initialize() {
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
    for (CGameState*& old : game->mpGameStateList) {
        delete old;
        old = nullptr;
    }
    resetPool(1);
    RecordingState* s = new (POOL_LEVEL_TOP) RecordingState(game, state, log);
    game->mpGameStateList[state] = s;
    game->mpCtrGameState = s;
    game->meCtrGameState = state;
    return s;
}
