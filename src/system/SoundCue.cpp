/*
 * Forwards each cue to the matching plugged-in function pointer, and drops it quietly while that
 * pointer is null.
 */
#include "SoundCue.h"

namespace {
sSoundCuePlayers sPlayers = {nullptr, nullptr};
}  // namespace

void SND_SetCuePlayers(const sSoundCuePlayers& players) { sPlayers = players; }

void SND_CueEffect(int effectID) {
    if (sPlayers.mpfnEffect)
        sPlayers.mpfnEffect(effectID);
}

void SND_CueMusic(int musicID, bool loop) {
    if (sPlayers.mpfnMusic)
        sPlayers.mpfnMusic(musicID, loop);
}
