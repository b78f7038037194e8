/*
 * Counts full frames in a row; one frame below the limit restarts it.
 */
#include "FloodGuard.h"

void CFloodGuard::Reset() {
    miRead = 0;
    miFullFrames = 0;
}

bool CFloodGuard::EndFrame() {
    miFullFrames = miRead >= MESSAGES_PER_FRAME ? miFullFrames + 1 : 0;
    return miFullFrames >= FULL_FRAMES_LIMIT;
}
