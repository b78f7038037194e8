// Small helpers the match screen's painters share: the turned screen's frame
// and seat mapping, and the game mode.
#pragma once

#include "CGame.h"
#include "CGameState.h"
#include "fontManager.h"

#include <cstdio>

const float MP_PI = 3.14159265f;
const int MP_WHITE = static_cast<int>(0xFFFFFFFF);

inline bool MP_Turned() { return gp_GameApp != nullptr && gp_GameApp->GetLeanMode() == CGame::eLean90; }

// A frame or animation with a portrait variant.
inline int MP_Map(int sprite, int frame) {
    return gp_GameApp != nullptr ? gp_GameApp->SwitchFrameAnim(sprite, frame) : frame;
}

// Screen position (0 bottom, then clockwise) of a display position.
inline int MP_ScreenPos(int pos) { return gp_GameApp != nullptr ? gp_GameApp->SwitchDisPos(pos) : pos; }

inline int MP_LeanAngle() { return gp_GameApp != nullptr ? static_cast<int>(gp_GameApp->AppendLeanAngle()) : 0; }

inline CGame::EGameMode MP_Mode() { return gp_GameApp != nullptr ? gp_GameApp->meGameMode : CGame::eNone; }

inline bool MP_PassAndPlay() { return MP_Mode() == CGame::eMultiPlayerMode; }

inline bool MP_Online() { return MP_Mode() == CGame::eMultiPlayer_Online; }

// One painted frame of a pressed look (a button's, the pause glow): while the
// finger is inside it builds up by 85 a frame to 255, afterwards it fades by
// 85 a frame and goes at 0. True while the pressed frame is to be drawn; the
// look only moves while it is painted.
inline bool MP_StepPressedLook(bool inside, bool& cover, float& alpha) {
    if (inside) {
        cover = true;
        alpha = alpha + 85 > 255 ? 255 : alpha + 85;
        return true;
    }
    if (!cover)
        return false;
    alpha -= 85;
    if (alpha <= 0) {
        cover = false;
        alpha = 0;
    }
    printf("\nfade out : %f \n", alpha);
    return true;
}
