#include "CGameStateFactory.h"

#include "CGameStateMainMenu.h"
#include "CGameStateMatchStandIn.h"
#include "CGameStateScoreBoard.h"
#include "CGameStateSplash.h"

CGameState* CGameStateFactory::CreateGameState(CGame* pGame, CGameState::EState eState) {
    switch (eState) {
    case CGameState::GameStateSplash:
        return new (POOL_LEVEL_TOP) CGameStateSplash(pGame, eState);
    case CGameState::GameStateMainMenu:
        return new (POOL_LEVEL_TOP) CGameStateMainMenu(pGame, eState);
    case CGameState::GameStateMatch:
        return new (POOL_LEVEL_TOP) CGameStateMatch(pGame, eState);
    case CGameState::GameStateScoreBoard:
        return new (POOL_LEVEL_TOP) CGameStateScoreBoard(pGame, eState);
    default:
        return nullptr;
    }
}
