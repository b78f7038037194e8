// The frame counter: game time is counted in frames at a nominal 30 frames
// per second. The frame loop advances it once per pass, paused passes
// included; game time, time-outs and keep-alives read it.
#pragma once

#include <cstdint>

// Frames run so far; starts at 0.
extern uint32_t g_dwCurrentFrm;
