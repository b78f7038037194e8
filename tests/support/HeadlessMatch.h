// Pieces of a match run without a window or a frame loop, shared by the
// whole-hand tests, the benchmarks and the fuzz targets. Header-only, since
// the fuzz targets link the game library alone.
#pragma once

#include <cstdlib>

#include "CCardList.h"
#include "CCardManager.h"
#include "CGame.h"
#include "CGameProfile.h"
#include "CGameStateMatch.h"
#include "CPlayer.h"
#include "Client.h"
#include "Memory.h"

// The memory pools, opened once a process.
inline void OpenPoolsOnce() {
    static bool open = false;
    if (open)
        return;
    initializeMemoryPool();
    open = true;
}

// A fresh profile of one user whose settings and match records count as
// loaded, so that nothing is read from a save file.
inline void ResetProfile() {
    CGameProfile* profile = CGameProfile::getInstance();
    profile->msProfile = sProfile();
    profile->msProfile.miUserCount = 1;
    profile->miCallLoadSettingCount = profile->miCallLoadMatchCount = 1;
}

// The application object of a headless run, made gp_GameApp, with the card
// log off.
inline CGame* NewHeadlessGame() {
    OpenPoolsOnce();
    g_bCardLogOn = false;
    CGame* game = new (POOL_DYNAMIC) CGame();
    gp_GameApp = game;
    return game;
}

// The headless application object initialized as the program's start
// initializes it, with audio going to the dummy driver (tests have no sound
// card).
inline CGame* StartHeadlessGame() {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    CGame* game = NewHeadlessGame();
    game->Initialize();
    return game;
}

// A match screen with its table built and a full deck, dealt to no one.
inline CGameStateMatch* NewMatchTable(CGame* game) {
    CGameStateMatch* match = new CGameStateMatch(game, CGameState::GameStateMatch);
    match->CreateTable(POOL_DYNAMIC);
    match->mpCardManager->Initialize();
    return match;
}

// The turn-change and direction-change animations as the match state's
// set-up leaves them before a hand: none running, the default lengths.
inline void ResetTurnAnimations(CGameStateMatch* match) {
    match->miChangeHumanDisplayTurnCount = match->miDirectionChangeCount = -1;
    match->miChangeHumanDisplayTurnMaxCount = 15;
    match->miChangeHumanDisplayTurnTurnIconStart = 10;
    match->miChangeHumanDisplayTurnTurnIconEnd = 5;
}

// Client 0 as joined to a game and bound to the match screen, without a
// connection: messages reach it through ClientProcessMsg.
inline Client* NewJoinedClient(CGameStateMatch* match) {
    Client* client = new Client();
    client->miClientID = 0;
    client->_join_state = Client::JS_JOINED_GAME;
    client->SetMatch(match);
    return client;
}

// The match screen's share of a frame that the computer seats need, for a
// match that is not updated itself: the acted flag cleared off turn, the
// legal cards of the seat on turn lit, the think time and the hand-change
// animations counted down (a hand change ends when its count does), and a
// punished seat released once the banner is over.
inline void MatchFrameBookkeeping(CGameStateMatch* match) {
    if (match->meCrtTurn < eSouth || match->meCrtTurn >= eLocationCount)
        return;
    for (CPlayer* p : match->mpPlayerList)
        if (p->mePlayerLocation != match->meCrtTurn)
            p->mbIsPlayed = false;
    CPlayer* onTurn = match->mpPlayerList[match->meCrtTurn];
    if (!onTurn->mbIsPlayed)
        onTurn->UpdateBright(CGameStateMatch::miCurrentType, CGameStateMatch::miCurrentColor,
                             CGameStateMatch::miLastEffectiveColor);
    if (CGameStateMatch::miCurrentColor)
        CGameStateMatch::miLastEffectiveColor = CGameStateMatch::miCurrentColor;
    if (match->miPlayZero > 0 && --match->miPlayZero == 0)
        match->mbPlayZero = false;
    if (match->miSwitchCardCtrl > 0 && --match->miSwitchCardCtrl == 0)
        match->mbSwitchCard = false;
    if (match->miMatchThinkTime > 0)
        match->miMatchThinkTime--;
    // The banner counts down as the painter would; a seat punished by a
    // penalty draw is released once it is over.
    if (CGameStateMatch::miLogTimeCtrl > 0)
        CGameStateMatch::miLogTimeCtrl--;
    match->ReleasePunishedSeat();
}
