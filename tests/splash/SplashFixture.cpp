#include "SplashFixture.h"

#include <cstdlib>
#include <cstring>

#include "ASprite.h"
#include "AppPath.h"
#include "CResFile.h"
#include "Client.h"
#include "FrameLoop.h"
#include "Graphics.h"
#include "Memory.h"
#include "Server.h"
#include "fontManager.h"

namespace {
bool sPoolsOpen = false;

void Unpack() {
    ASprite::ReleaseAllAsprite();
    CResFile::UnloadAllPack();
    fontManager::getInstance()->reset();
}
}  // namespace

void SplashFixture::SetUp() {
    if (!sPoolsOpen) {
        initializeMemoryPool();
        sPoolsOpen = true;
    }
    gl = new EglTestContext();
    if (!gl->Ok())
        GTEST_SKIP() << "no EGL: " << gl->Error();
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    savedAppDir = g_moudlePath;
    savedSaveDir = sav_path;
    snprintf(g_moudlePath, sizeof(g_moudlePath), "%s", ZAX_APP_DIR);
    snprintf(sav_path, sizeof(sav_path), "%s", saves.Path().c_str());
    GFX_Initialize();
    Unpack();
    DelayFileStream = 0;
    gLoadingPercent = 0;
    gLoadingPaint_100 = 0;
    g_LanguageInternalId = 0;
    CGameState::miAnimCtr = 0;
    CGameStateSplash::mbStateTorvandaLogo = true;
    CGameStateSplash::mbStateSound = false;
    memset(gBnActive, 0, sizeof(gBnActive));
    FirstStart();
}

void SplashFixture::TearDown() {
    if (game) {
        delete game;
        gp_GameApp = nullptr;
    }
    Server::ReleaseServerInstance();
    Client::ReleaseClientInstance(-1);
    resetPool(1);
    if (gl && gl->Ok()) {
        Unpack();
        snprintf(g_moudlePath, sizeof(g_moudlePath), "%s", savedAppDir.c_str());
        snprintf(sav_path, sizeof(sav_path), "%s", savedSaveDir.c_str());
    }
    delete gl;
    gl = nullptr;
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
    game = new (POOL_DYNAMIC) CGame();
    gp_GameApp = game;
    game->Initialize();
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

void SplashFixture::TapFrame() {
    gBnActive[0] = true;
    game->mbTouchOver = true;
    game->mbCanResponse = true;
    Frame();
    gBnActive[0] = false;
    game->mbTouchOver = false;
}

CGameStateSplash* SplashFixture::Splash() const {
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
