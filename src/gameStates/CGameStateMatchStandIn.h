// The match state, as a placeholder screen until the match screen is built.
#pragma once

#include "CGameStatePlaceholder.h"

class CGameStateMatch : public CGameStatePlaceholder {
public:
    CGameStateMatch(CGame* game, EState state) : CGameStatePlaceholder(game, state, GameStateMainMenu, 0xff606020) {}
};
