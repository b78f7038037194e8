// A state without a screen of its own: it needs no resources,
// paints a plain colour and, on a tap of the whole screen (button 0), asks for
// the next state.
#pragma once

#include "CGameState.h"

class CGameStatePlaceholder : public CGameState {
public:
    CGameStatePlaceholder(CGame* game, EState state, EState next, unsigned int argb);

    void Update(unsigned long delta) override;
    void Paint() override;

private:
    EState meNextState;
    unsigned int miColor;
};
