/*
 * Defines the one frame counter that the header declares.
 */
#include "FrameClock.h"

uint32_t g_dwCurrentFrm = 0;
