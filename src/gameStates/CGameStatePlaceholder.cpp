/*
 * Fills the screen with one colour, lets the base class paint over it, and switches to the next
 * state on a tap, which counts only once the loading screen is no longer drawn.
 */
#include "CGameStatePlaceholder.h"

#include "CGame.h"
#include "Graphics.h"

CGameStatePlaceholder::CGameStatePlaceholder(CGame* game, EState state, EState next, unsigned int argb)
    : CGameState(game, state, POOL_LEVEL_TOP), meNextState(next), miColor(argb) {
    mbNotNeedLoadRes = true;
}

void CGameStatePlaceholder::Update(unsigned long delta) {
    CGameState::Update(delta);
    if (!mpGame->mbDrawLoading && mpGame->IsBnClick(0))
        mpGame->SetGameState(meNextState);
}

void CGameStatePlaceholder::Paint() {
    Graphics* gfx = Graphics::getInstance();
    gfx->SetColor((int)miColor);
    gfx->FillRect(0, 0, Graphics::SCREEN_W, Graphics::SCREEN_H);
    CGameState::Paint();
}
