// The ScoreBoard state, as a placeholder screen until it is built.
#pragma once

#include "CGameStatePlaceholder.h"

class CGameStateScoreBoard : public CGameStatePlaceholder {
public:
    CGameStateScoreBoard(CGame* game, EState state) : CGameStatePlaceholder(game, state, GameStateMainMenu, 0xff602020) {}
};
