// The Splash state, as a placeholder screen until it is built.
#pragma once

#include "CGameStatePlaceholder.h"

class CGameStateSplash : public CGameStatePlaceholder {
public:
    CGameStateSplash(CGame* game, EState state) : CGameStatePlaceholder(game, state, GameStateMainMenu, 0xff202060) {}
};
