// Program entry support: the globals of the running program, the game's
// construction and the frame loop with its event pump.
#pragma once

#include <cstdint>

#include "FrameClock.h"

class CTouchScreen;
union SDL_Event;

// True from a focus loss until the next focus gain.
extern bool isPause;
// Non-zero ends the frame loop after the current pass.
extern int quit;
// Nominal frame interval in seconds (1/30).
extern float animationInterval;
extern CTouchScreen* pTouchScreen;

// Sleeps the main thread, in milliseconds. Tests swap it to see the sleeps
// without waiting for them.
extern void (*gpfnFrameDelay)(unsigned int ms);

// Sleep after a pass whose work took `workSeconds`: the rest of the frame
// interval, but never less than 15 ms.
unsigned int FramePaceDelayMs(double workSeconds, float interval);
// The passes of a start are neither shown nor paced until one draws a picture
// (or ten have drawn none), so the first picture comes as soon as it can; it
// is shown whole. The program starts so; this starts so again.
void RestartPassPacing();

// Builds the engine services and the application object; false when no
// application object came into being.
bool InitGame();
// One pass of the frame loop, ending with frame_done.
void RunFramePass();
// Ends a pass: present and sleep unless paused, then pump the events. The
// sound device opens after the first pass shown.
void frame_done();
// Handles the waiting events up to a release of the finger; a release that
// follows its press waits for the next pump, so that a pass sees the finger down.
void PumpEvents();
// One event of the pump: focus change, touch, quit.
void HandleEvent(const SDL_Event& event);
// Keeps the platform orientation in step with the game's lean mode.
void FollowLeanMode();
// Empty handler for SIGPIPE: a write to a closed socket then fails with an error.
void handler(int signal);
