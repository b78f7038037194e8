// Small helpers the match screen's painters share: the turned screen's frame
// and seat mapping, the game mode and the pressed look.
#pragma once

#include "CGameState.h"
#include "fontManager.h"

#include <cstdio>

const float MP_PI = 3.14159265f;
const int MP_WHITE = static_cast<int>(0xFFFFFFFF);
// Pass-and-play's handover notice; its '#' stands for the next person's name.
const int HANDOVER_TEXT = 570;
// Characters of a seat's name shown at its icon in one-device play.
const int PASS_AND_PLAY_NAME_CHARS = 11;

// The application object's orientation and mode, as the painters read them;
// without one the screen is landscape and no mode is set (MatchPaintKit.cpp).
bool MP_Turned();
// A frame or animation with a portrait variant.
int MP_Map(int sprite, int frame);
// Screen position (0 bottom, then clockwise) of a display position.
int MP_ScreenPos(int pos);
int MP_LeanAngle();
// The game mode (a CGame::EGameMode value).
int MP_Mode();
bool MP_PassAndPlay();
bool MP_Online();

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
