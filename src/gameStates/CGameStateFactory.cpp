/*
 * A switch on the state id picks which class to construct, and the public entry point then passes
 * the new object on, filling in its current state only where construction left that idle.
 */
#include "CGameStateFactory.h"

#include "CGameStateMainMenu.h"
#include "CGameStateMatch.h"
#include "CGameStateScoreBoard.h"
#include "CGameStateSplash.h"

namespace {
CGameState* Make(CGame* pGame, CGameState::EState eState) {
    switch (eState) {
    case CGameState::GameStateSplash:
        return new (POOL_LEVEL_TOP) CGameStateSplash(pGame, eState);
    case CGameState::GameStateMainMenu:
        // The object itself goes to POOL_LEVEL_TOP, while its constructor hands POOL_LEVEL_BOTTOM
        // to the CGameState base.
        return new (POOL_LEVEL_TOP) CGameStateMainMenu(pGame, eState);
    case CGameState::GameStateMatch:
        return new (POOL_LEVEL_TOP) CGameStateMatch(pGame, eState);
    case CGameState::GameStateScoreBoard:
        return new (POOL_LEVEL_TOP) CGameStateScoreBoard(pGame, eState);
    default:
        return nullptr;
    }
}
}  // namespace

CGameState* CGameStateFactory::CreateGameState(CGame* pGame, CGameState::EState eState) {
    CGameState* state = Make(pGame, eState);
    // Null comes from an id the switch does not list; a state the constructor already set is kept.
    if (state && state->meCrtGameState == CGameState::GameStateIDLE)
        state->meCrtGameState = eState;
    return state;
}
