// Sounds that modules below the application object start (card motions, the
// menu widget, the match canvas). The application object plugs in its
// players, which follow the sound options; nothing plays until then.
#pragma once

struct sSoundCuePlayers {
    void (*mpfnEffect)(int effectID);
    void (*mpfnMusic)(int musicID, bool loop);
};

void SND_SetCuePlayers(const sSoundCuePlayers& players);
void SND_CueEffect(int effectID);
void SND_CueMusic(int musicID, bool loop);
