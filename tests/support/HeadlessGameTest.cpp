/*
 * Puts the program's global folders, counters and caches into a known state before a test and
 * clears them away after it. SetUp stops early when there is no context, yet TearDown still runs,
 * so each part of it must cope with a half-made fixture.
 */
#include "support/HeadlessGameTest.h"

#include <cstdio>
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
#include "support/HeadlessMatch.h"

namespace {
// Every sprite, pack and font cache let go, so each test loads its own.
void Unpack() {
    ASprite::ReleaseAllAsprite();
    CResFile::UnloadAllPack();
    fontManager::getInstance()->reset();
}
}  // namespace

void HeadlessGameTest::SetUp() {
    OpenPoolsOnce();
    gl = new EglTestContext();
    if (!gl->Ok())
        GTEST_SKIP() << "no EGL: " << gl->Error();
    // The application object opens audio; tests have no sound card.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    mSavedAppDir = g_moudlePath;
    mSavedSaveDir = sav_path;
    snprintf(g_moudlePath, sizeof(g_moudlePath), "%s", ZAX_APP_DIR);
    snprintf(sav_path, sizeof(sav_path), "%s", saves.Path().c_str());
    GFX_Initialize();
    Unpack();
    DelayFileStream = 0;
    gLoadingPercent = 0;
    gLoadingPaint_100 = 0;
    g_LanguageInternalId = 0;
    CGameState::miAnimCtr = 0;
    memset(gBnActive, 0, sizeof(gBnActive));
}

void HeadlessGameTest::TearDown() {
    if (game) {
        delete game;
        game = nullptr;
        gp_GameApp = nullptr;
    }
    Server::ReleaseServerInstance();
    Client::ReleaseClientInstance(-1);
    // Emptied after the game, server and clients are gone, so that none of them outlives memory it
    // may hold there.
    resetPool(1);
    // After a skip the folders were never saved, and copying the empty strings back would blank
    // them.
    if (gl && gl->Ok()) {
        Unpack();
        snprintf(g_moudlePath, sizeof(g_moudlePath), "%s", mSavedAppDir.c_str());
        snprintf(sav_path, sizeof(sav_path), "%s", mSavedSaveDir.c_str());
    }
    delete gl;
    gl = nullptr;
}
