// The MainMenu state, as a placeholder screen until it is built.
#pragma once

#include "CGameStatePlaceholder.h"

class CGameStateMainMenu : public CGameStatePlaceholder {
public:
    CGameStateMainMenu(CGame* game, EState state) : CGameStatePlaceholder(game, state, GameStateScoreBoard, 0xff206020) {}
};
