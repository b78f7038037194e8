/*
 * Answers the painters' questions about orientation and game mode by asking the application object
 * on each call, so nothing is cached here. Without that object, frames and positions pass through
 * unchanged and the angle is 0.
 */
#include "MatchPaintKit.h"

#include "CGame.h"

bool MP_Turned() { return gp_GameApp != nullptr && gp_GameApp->GetLeanMode() == CGame::eLean90; }

int MP_Map(int sprite, int frame) { return gp_GameApp != nullptr ? gp_GameApp->SwitchFrameAnim(sprite, frame) : frame; }

int MP_ScreenPos(int pos) { return gp_GameApp != nullptr ? gp_GameApp->SwitchDisPos(pos) : pos; }

int MP_LeanAngle() { return gp_GameApp != nullptr ? static_cast<int>(gp_GameApp->AppendLeanAngle()) : 0; }

int MP_Mode() { return gp_GameApp != nullptr ? gp_GameApp->meGameMode : CGame::eNone; }

bool MP_PassAndPlay() { return MP_Mode() == CGame::eMultiPlayerMode; }

bool MP_Online() { return MP_Mode() == CGame::eMultiPlayer_Online; }
