// Makes the game state object of a state id, in the top end of the level pool.
#pragma once

#include "CGameState.h"

class CGameStateFactory {
public:
    // Null for an id that is not one of the four states.
    static CGameState* CreateGameState(CGame* pGame, CGameState::EState eState);
};
