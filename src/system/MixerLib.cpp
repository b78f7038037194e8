/*
 * Forwards sound calls to SDL_mixer through a table of function pointers filled at run time. Load
 * opens the library and looks up every function; the table is published only when complete, and
 * one flag then opens the way for all the wrappers. Load therefore has to succeed before OpenAudio
 * and the rest have any effect. The library is never closed after that, so the pointers stay
 * valid.
 */
#include "MixerLib.h"

#include <dlfcn.h>

namespace Mixer {

namespace {

// The functions the game calls, found in the loaded library.
struct Functions {
    int (*openAudio)(int, Uint16, int, int);
    void (*closeAudio)();
    Mix_Music* (*loadMUS)(const char*);
    Mix_Chunk* (*loadWAV_RW)(SDL_RWops*, int);
    void (*freeMusic)(Mix_Music*);
    void (*freeChunk)(Mix_Chunk*);
    int (*playMusic)(Mix_Music*, int);
    int (*playChannelTimed)(int, Mix_Chunk*, int, int);
    int (*haltMusic)();
    int (*haltChannel)(int);
    void (*pauseMusic)();
    void (*resumeMusic)();
    int (*playingMusic)();
    int (*volumeMusic)(int);
    int (*volume)(int, int);
    void (*hookMusicFinished)(void (*)());
    void (*channelFinished)(void (*)(int));
};

Functions sMix;
bool sLoaded = false;

// F is deduced from the table's field, so the cast takes the field's own signature; nothing checks
// that the library's function matches it.
template <typename F>
bool Bind(void* library, const char* name, F* function) {
    *function = reinterpret_cast<F>(dlsym(library, name));
    if (!*function)
        SDL_SetError("SDL_mixer has no %s", name);
    return *function != nullptr;
}

// Stops at the first missing function, so the SDL error names that one. A function added to the
// table needs its line here, or its pointer stays unset.
bool BindAll(void* library, Functions* f) {
    return Bind(library, "Mix_OpenAudio", &f->openAudio) && Bind(library, "Mix_CloseAudio", &f->closeAudio) &&
           Bind(library, "Mix_LoadMUS", &f->loadMUS) && Bind(library, "Mix_LoadWAV_RW", &f->loadWAV_RW) &&
           Bind(library, "Mix_FreeMusic", &f->freeMusic) && Bind(library, "Mix_FreeChunk", &f->freeChunk) &&
           Bind(library, "Mix_PlayMusic", &f->playMusic) &&
           Bind(library, "Mix_PlayChannelTimed", &f->playChannelTimed) &&
           Bind(library, "Mix_HaltMusic", &f->haltMusic) && Bind(library, "Mix_HaltChannel", &f->haltChannel) &&
           Bind(library, "Mix_PauseMusic", &f->pauseMusic) && Bind(library, "Mix_ResumeMusic", &f->resumeMusic) &&
           Bind(library, "Mix_PlayingMusic", &f->playingMusic) &&
           Bind(library, "Mix_VolumeMusic", &f->volumeMusic) && Bind(library, "Mix_Volume", &f->volume) &&
           Bind(library, "Mix_HookMusicFinished", &f->hookMusicFinished) &&
           Bind(library, "Mix_ChannelFinished", &f->channelFinished);
}

}  // namespace

bool Load() {
    // Only success is remembered: after a failure the next call tries the library again.
    if (sLoaded)
        return true;
    // The name is the library's own (its soname), found where the system
    // keeps its libraries.
    void* library = dlopen("libSDL_mixer-1.2.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        SDL_SetError("%s", dlerror());
        return false;
    }
    // Filled apart from sMix, so that a library lacking a function leaves no pointers into it once
    // it is closed.
    Functions found;
    if (!BindAll(library, &found)) {
        dlclose(library);
        return false;
    }
    sMix = found;
    sLoaded = true;
    return true;
}

bool Loaded() { return sLoaded; }

int OpenAudio(int frequency, Uint16 format, int channels, int chunksize) {
    // SDL_mixer cannot report its own absence, so the error text is set here.
    if (!sLoaded) {
        SDL_SetError("SDL_mixer is not loaded");
        return -1;
    }
    return sMix.openAudio(frequency, format, channels, chunksize);
}

// Closes the device only; the library stays loaded, and OpenAudio can be called again without
// another Load.
void CloseAudio() {
    if (sLoaded)
        sMix.closeAudio();
}

Mix_Music* LoadMUS(const char* file) { return sLoaded ? sMix.loadMUS(file) : nullptr; }

// SDL_mixer offers this call as a macro, so there is no such symbol to look up and its expansion
// is written out. The 1 makes the library close the file stream after reading.
Mix_Chunk* LoadWAV(const char* file) { return sLoaded ? sMix.loadWAV_RW(SDL_RWFromFile(file, "rb"), 1) : nullptr; }

void FreeMusic(Mix_Music* music) {
    if (sLoaded)
        sMix.freeMusic(music);
}

void FreeChunk(Mix_Chunk* chunk) {
    if (sLoaded)
        sMix.freeChunk(chunk);
}

int PlayMusic(Mix_Music* music, int loops) { return sLoaded ? sMix.playMusic(music, loops) : -1; }

// Also a macro in SDL_mixer; the last -1 means no time limit. Channel -1 takes the first free
// channel, and loops counts repeats, so 0 plays once.
int PlayChannel(int channel, Mix_Chunk* chunk, int loops) {
    return sLoaded ? sMix.playChannelTimed(channel, chunk, loops, -1) : -1;
}

int HaltMusic() { return sLoaded ? sMix.haltMusic() : 0; }

int HaltChannel(int channel) { return sLoaded ? sMix.haltChannel(channel) : 0; }

void PauseMusic() {
    if (sLoaded)
        sMix.pauseMusic();
}

void ResumeMusic() {
    if (sLoaded)
        sMix.resumeMusic();
}

int PlayingMusic() { return sLoaded ? sMix.playingMusic() : 0; }

int VolumeMusic(int volume) { return sLoaded ? sMix.volumeMusic(volume) : 0; }

// A volume of -1 changes nothing and just returns the current one.
int Volume(int channel, int volume) { return sLoaded ? sMix.volume(channel, volume) : 0; }

// A hook given before Load is dropped, not kept for later. SDL_mixer may call it on the audio
// thread, where it must not call back into the mixer.
void HookMusicFinished(void (*done)()) {
    if (sLoaded)
        sMix.hookMusicFinished(done);
}

void ChannelFinished(void (*done)(int channel)) {
    if (sLoaded)
        sMix.channelFinished(done);
}

}  // namespace Mixer
