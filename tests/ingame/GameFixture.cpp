/*
 * Builds a running quick match for one test, drives it frame by frame and takes it down again.
 * SetUp joins a recording rules server and a local client, then switches the game to the match
 * state, which still has to load. Frame is the step beneath the helpers: Tap, Drag and RunUntil
 * are made of it, and ReachPlay, OpenMenu and Choose build on those. A test calls ReachPlay before
 * OpenMenu, because OpenMenu needs the match state to exist.
 */
#include "GameFixture.h"

#include <cstdio>

#include "CCard.h"
#include "CCardList.h"
#include "CResFile.h"
#include "CTouchScreen.h"
#include "Client.h"
#include "EndPoint.h"
#include "FrameLoop.h"
#include "Server.h"
#include "cString.h"
#include "support/HeadlessMatch.h"
#include "support/TouchSupport.h"

void GameTest::SetUp() {
    HeadlessGameTest::SetUp();
    // A skip in the base does not leave this function by itself, so it has to return before
    // building a game.
    if (IsSkipped())
        return;
    CTouchScreen::GetInstance()->ClearTouchData();
    ResetProfile();
    CGameProfile::mpfnNotifyTrophy = [](int) {};
    game = StartHeadlessGame();
    g_LanguageInternalId = 0;
    game->GetLanguageName();
    CGameState::m_textString = new cString("text_menu_en.bin");
    sUserProfile& u = User();
    snprintf(u.Name, sizeof(u.Name), "Alexander");
    u.IconID = 3;
    u.mbUnLockPic0 = true;
    u.mbShowToturial = true;  // no controls pages before the first deal
    u.miMatchDifficultyQuick = 1;
    // The quick-play start: the rules server, client 0, the seats.
    game->meGameMode = CGame::eQuickPlay;
    NET_SetGamePort(0);
    server = new RecordingServer(u.Name);
    Server::pServer = server;
    server->SetGameMode(CGame::eQuickPlay);
    Client::CreateClientInstance(Client::JS_LOCAL_GAME, 0);
    for (int i = 0; i < 3; i++)
        game->UpdateConnection();
    game->SetPlayerType();
    game->UpdateConnection();
    game->SetGameState(CGameState::GameStateMatch);
    game->ExecuteChangeGameState();
    CMatchCanvas::SetRecorder(&log, true);
}

void GameTest::TearDown() {
    // Detached first, because log dies with the fixture and must not be called by painting code
    // afterwards.
    CMatchCanvas::SetRecorder(nullptr, true);
    if (game) {
        delete game;
        game = nullptr;
        gp_GameApp = nullptr;
        Server::ReleaseServerInstance();
        Client::ReleaseClientInstance(-1);
        CCard::unloadAllCard();
        CCard::release();
    }
    delete CGameState::m_textString;
    CGameState::m_textString = nullptr;
    CTouchScreen::GetInstance()->ClearTouchData();
    // The pool, the other resources and the folders.
    HeadlessGameTest::TearDown();
}

CGameStateMatch* GameTest::Match() const {
    if (game->GetCrtGameState() != CGameState::GameStateMatch)
        return nullptr;
    return static_cast<CGameStateMatch*>(game->GetCtrGameStatePointer());
}

sUserProfile& GameTest::User() {
    sProfile& p = CGameProfile::mpActiveProfile->msProfile;
    return p.msUserData[p.miCurUser];
}

void GameTest::Frame() {
    g_dwCurrentFrm++;
    // The tracker goes first so that the game's update sees the touches sent since the last frame.
    CTouchScreen::GetInstance()->Update();
    game->Update(0);
    game->ExecuteChangeGameState();
    log.Clear();
    game->Paint();
}

bool GameTest::RunUntil(const std::function<bool()>& cond, int limit) {
    for (int i = 0; i < limit; i++) {
        if (cond())
            return true;
        Frame();
    }
    // One last check after the final frame: a limit of 20 means up to 20 frames but 21 checks.
    return cond();
}

void GameTest::Tap(int button) {
    int x = 0, y = 0;
    ButtonPoint(button, x, y);
    SendTouch(eTestTouchBegin, x, y);
    Frame();
    SendTouch(eTestTouchEnd, x, y);
    Frame();
    // The release is visible for one frame; a finger put down before the
    // tracker has cleared it would be lost.
    Frame();
}

void GameTest::Drag(int x0, int y0, int x1, int y1) {
    const int steps = 6;
    SendTouch(eTestTouchBegin, x0, y0);
    Frame();
    for (int i = 1; i <= steps; i++) {
        // Multiplying before dividing keeps the fraction: from 0 to 10 the points are 1, 3, 5, 6,
        // 8 and 10, so the last move lands exactly on the end point.
        SendTouch(eTestTouchMove, x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
        Frame();
    }
    SendTouch(eTestTouchEnd, x1, y1);
    Frame();
    Frame();
}

bool GameTest::ReachPlay() {
    // The limit counts steps, not frames, as a step that taps runs three frames or more.
    for (int i = 0; i < 600; i++) {
        CGameStateMatch* m = Match();
        if (m && m->mbIsInit && !game->mbDrawLoading && m->meCrtState == CGameStateMatch::ePlayCards)
            return true;
        if (game->mbDrawLoading && game->mbLoadingOver)
            CloseLoadingScreen();
        else if (m && m->mbIsInit && !game->mbDrawLoading && m->mbPaintInIDLE)
            Tap(m->mbShowContrl ? 49 : 0);
        else
            Frame();
    }
    return false;
}

bool GameTest::FinishLoading() {
    for (int i = 0; i < 600; i++) {
        CGameStateMatch* m = Match();
        if (m && m->IsClassReady() && !game->mbDrawLoading)
            return true;
        if (game->mbDrawLoading && game->mbLoadingOver)
            CloseLoadingScreen();
        else
            Frame();
    }
    return false;
}

// One tap on the finished loading screen; it fades out before it closes.
void GameTest::CloseLoadingScreen() {
    Tap(0);
    // Tap has already run three frames; up to 20 more cover the fade. The result is dropped
    // because the callers' loops look at mbDrawLoading again.
    RunUntil([&] { return !game->mbDrawLoading; }, 20);
}

bool GameTest::OpenMenu() {
    Tap(114);
    return RunUntil([&] { return Match()->meCrtState == CGameStateMatch::eInGameMenu; }, 30);
}

void GameTest::Choose(int button) {
    Tap(button);
    // With Tap's three frames this makes 14 for the entry's action to take place.
    for (int i = 0; i < 11; i++)
        Frame();
}

int GameTest::ServerSent(int code) const {
    int n = 0;
    for (const auto& s : server->sent)
        n += s.code() == code;
    return n;
}

bool GameTest::PackLoaded(const char* name) const { return CResFile::IndexPackByName(name) != -1; }
