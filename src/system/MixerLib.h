// SDL_mixer, loaded when the sound device opens rather than with the program:
// it and the libraries it brings (decoders, synthesizers, a second SDL) were
// a tenth of the program's start before its first picture. Until it is
// loaded, each call does nothing and returns what SDL_mixer returns on
// failure (or nothing playing).
#pragma once

#include <SDL/SDL_mixer.h>

namespace Mixer {

// Loads the library once; false (with the reason in SDL_GetError()) when it
// cannot be loaded or lacks a function the game calls.
bool Load();
bool Loaded();

int OpenAudio(int frequency, Uint16 format, int channels, int chunksize);
void CloseAudio();
Mix_Music* LoadMUS(const char* file);
Mix_Chunk* LoadWAV(const char* file);
void FreeMusic(Mix_Music* music);
void FreeChunk(Mix_Chunk* chunk);
int PlayMusic(Mix_Music* music, int loops);
int PlayChannel(int channel, Mix_Chunk* chunk, int loops);
int HaltMusic();
int HaltChannel(int channel);
void PauseMusic();
void ResumeMusic();
int PlayingMusic();
int VolumeMusic(int volume);
int Volume(int channel, int volume);
void HookMusicFinished(void (*done)());
void ChannelFinished(void (*done)(int channel));

}  // namespace Mixer
