// Match state: the per-frame step. Shared housekeeping first, then the three
// controllers (each may end the frame), then the work of the sub-state.
#include "CGameStateMatch.h"

int CGameStateMatch::nObjectiveMoveY = 0;
int CGameStateMatch::nObjectiveWaitFrames = 0;

void CGameStateMatch::SetFrameDelay(int frames) { miFrameDelay = frames; }
