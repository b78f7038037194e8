/*
 * Plays music and effects through SDL_mixer, loading each file at its first play and keeping it
 * until CloseAudio. PlaySnd sorts an id into music or effect and builds the path that PlayMusic or
 * PlayEffect then loads from. The finished callbacks set atomic flags, which the SoundTake
 * functions hand over and clear. SndInit has to open the device first; while it is closed, play
 * requests return at once, and volumes are kept for the next successful SndInit.
 */
#include "cSoundMngSDL.h"

#include "AppPath.h"
#include "MixerLib.h"

#include <SDL.h>

#include <atomic>
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Indexed by sound id. PlaySnd treats ids below SND_MUSIC_COUNT as music and the rest as effects,
// so the order here must match the ids.
const char* const SND_FILENAMES[SND_COUNT] = {
    "m_logo.ogg", "m_title.ogg", "m_bgm1.ogg", "m_bgm2.ogg", "m_bgm3.ogg",
    "m_bgm4.ogg", "m_bgm5.ogg", "m_bgm6.ogg", "m_bgm7.ogg", "m_bgm8.ogg",
    "m_preview_bgm_1.ogg", "m_preview_bgm_2.ogg", "m_preview_bgm_3.ogg",
    "m_preview_bgm_4.ogg", "m_preview_bgm_5.ogg", "m_preview_bgm_6.ogg",
    "m_preview_bgm_7.ogg", "m_preview_bgm_8.ogg", "m_win.ogg", "m_lose.ogg",
    "m_score_screen.ogg",
    "sfx_menu_back.wav", "sfx_menu_browse.wav", "sfx_menu_select.wav",
    "sfx_menu_intro_soundtrack.wav", "sfx_menu_background_scroll.wav",
    "sfx_menu_background_select.wav", "sfx_color_select_red.wav",
    "sfx_color_select_green.wav", "sfx_color_select_blue.wav",
    "sfx_color_select_yellow.wav", "vfx_win.wav", "vfx_better_luck.wav",
    "vfx_you_lose.wav", "sfx_challenge.wav", "sfx_challenge_failed.wav",
    "sfx_challenge_success.wav", "sfx_change_player.wav", "sfx_draw_card.wav",
    "sfx_draw_two.wav", "sfx_draw_four.wav", "sfx_draw_four_opponents.wav",
    "sfx_draw_two_opponents.wav", "vfx_draw_four_player.wav",
    "vfx_draw_two_player.wav", "vfx_draw_six_player.wav", "sfx_miss_turn.wav",
    "sfx_play_card.wav", "sfx_reverse.wav", "vfx_yell_zax.wav",
    "sfx_select_card.wav", "sfx_wild_four.wav", "sfx_color_has_changed.wav",
    "sfx_hand_switch.wav", "sfx_illegal_move.wav", "sfx_zero.wav",
};

// Null until the sound is first played.
static Mix_Music* music[SND_MUSIC_COUNT];
static Mix_Chunk* soundfx[SND_SFX_COUNT];
// Written by the main thread, read by the audio thread's finished callback.
static std::atomic<int> sfxChannels[SND_SFX_COUNT];
int currentMusicID = 0;
int Mix_currentMusicID = 0;

// Written by the mixer's audio thread, read by the main thread.
static std::atomic<bool> sMusicFinished{false};
static std::atomic<unsigned> sFinishedChannels{0};

int GetSFXId(int sfxId) { return sfxId - SND_SFX_FIRST; }
void SetSFXChannel(int sfxId, int channel) { sfxChannels[GetSFXId(sfxId)] = channel; }
int GetSFXChannel(int sfxId) { return sfxChannels[GetSFXId(sfxId)]; }

// Returns a slot of the effect tables, not a sound id. If two slots hold the same channel, the
// higher one wins; sfxDone looks only at the sign.
int GetSFXIdByChannel(int channel) {
    for (int slot = SND_SFX_COUNT - 1; slot >= 0; --slot)
        if (sfxChannels[slot] == channel)
            return slot;
    return -1;
}

// The music or channel has already stopped when these run; halting it again
// (a mixer call from the audio thread) is neither needed nor allowed.
void musicDone() { sMusicFinished.store(true); }

// A channel that no effect records any more (the same effect started again
// elsewhere since) is reported.
void sfxDone(int channel) {
    // One bit a channel, so channel 3 adds 8. Or-ing keeps the bits of channels that finished
    // earlier and were not yet taken; numbers from 32 up would not fit the shift.
    if (channel >= 0 && channel < 32)
        sFinishedChannels.fetch_or(1u << channel);
    if (GetSFXIdByChannel(channel) < 0)
        printf("\n### [sfxDone] not valid ###\n");
}

// Reading and clearing are one atomic step, so a finish reported between the two cannot be lost.
bool SoundTakeMusicFinished() { return sMusicFinished.exchange(false); }
unsigned SoundTakeFinishedChannels() { return sFinishedChannels.exchange(0); }

cSoundMngSDL::cSoundMngSDL() {
    for (int i = 0; i < 200; ++i) {
        _sounds[i] = static_cast<unsigned int>(-1);
        _bLoad[i] = 0;
    }
    sndPath[0] = '\0';
}

cSoundMngSDL::~cSoundMngSDL() {}

// Returns 1 with or without a device, so the result does not tell whether there is sound;
// bInitialized does.
int cSoundMngSDL::SndInit() {
    if (bInitialized)
        return 1;
    audio_rate = 22050;
    audio_format = AUDIO_S16LSB;
    audio_channels = 1;
    // 512 samples at 22050 a second are about 23 ms of sound per buffer.
    audio_buffers = 512;
    for (int i = 0; i < SND_SFX_COUNT; ++i)
        soundfx[i] = nullptr;
    for (int i = 0; i < SND_MUSIC_COUNT; ++i)
        music[i] = nullptr;
    // Without a sound device the game plays on in silence: every sound call
    // below returns at once while the device is closed.
    if (!Mixer::Load() ||
        Mixer::OpenAudio(audio_rate, static_cast<Uint16>(audio_format), audio_channels, audio_buffers) != 0) {
        printf("\nNo sound device (%s): playing without sound\n", SDL_GetError());
        return 1;
    }
    bInitialized = true;
    Mixer::ChannelFinished(sfxDone);
    // Volumes set while the device was closed apply now.
    if (mVolumeSet[1])
        Mixer::VolumeMusic(static_cast<int>(musicVolume));
    if (mVolumeSet[0])
        Mixer::Volume(-1, static_cast<int>(soundVolume));
    return 1;
}

// The id alone decides between music and effect; channel is not used, and repeat reaches music
// only.
void cSoundMngSDL::PlaySnd(int _id, int channel, int repeat) {
    if (_id < 0 || !bInitialized)
        return;
    assert(_id < SND_COUNT);
    // Fills sndPath, which PlayMusic and PlayEffect read when they have to load the file.
    GetSndPath(SND_FILENAMES[_id]);
    if (_id < SND_MUSIC_COUNT) {
        if (_bEnableSound)
            PlayMusic(_id, repeat);
        return;
    }
    // Remembers just the latest effect that started, the one StopSnd(0) will halt.
    if (_bEnableSFX && PlayEffect(_id))
        _playSnd[0] = _id;
}

void cSoundMngSDL::PlayMusic(int id, int repeat) {
    if (id == currentMusicID)
        return;
    // Must run before the ids below change, since StopSnd checks the outgoing track through
    // Mix_currentMusicID.
    StopSnd(1);
    currentMusicID = id;
    Mix_currentMusicID = id;
    if (!music[id]) {
        music[id] = Mixer::LoadMUS(sndPath);
        if (!music[id]) {
            printf("\nMix_LoadMus Error: %s\n", SDL_GetError());
            return;
        }
    }
    if (Mixer::PlayMusic(music[id], repeat) == -1)
        printf("\nMix_PlayMusic: %s\n", SDL_GetError());
    Mixer::HookMusicFinished(musicDone);
    _playSnd[1] = id;
    _repeatSnd[1] = repeat;
}

bool cSoundMngSDL::PlayEffect(int id) {
    int slot = GetSFXId(id);
    if (!soundfx[slot]) {
        soundfx[slot] = Mixer::LoadWAV(sndPath);
        if (!soundfx[slot]) {
            printf("\nMix_LoadWAV Error: %s\n", SDL_GetError());
            return false;
        }
    }
    // Channel -1 asks for any free channel, and 0 loops plays the effect once. With all channels
    // busy the result is -1 and the effect is dropped.
    int mixChannel = Mixer::PlayChannel(-1, soundfx[slot], 0);
    if (mixChannel == -1) {
        printf("\nMix_PlayChannel Error: %s\n", SDL_GetError());
        return false;
    }
    SetSFXChannel(id, mixChannel);
    Mixer::ChannelFinished(sfxDone);
    return true;
}

// Channel 1 is the music and 0 the latest effect; other numbers do nothing. Effects started before
// the latest one play on.
void cSoundMngSDL::StopSnd(int channel) {
    if (channel == 1 && bInitialized) {
        if (Mix_currentMusicID >= 0 && Mix_currentMusicID < SND_MUSIC_COUNT && music[Mix_currentMusicID])
            Mixer::HaltMusic();
    } else if (channel == 0 && bInitialized) {
        int id = _playSnd[0];
        // After an earlier stop the id is -1, which this range test turns away before it can index
        // the table.
        if (id >= SND_SFX_FIRST && id < SND_COUNT && GetSFXChannel(id) >= 0) {
            // The mixer reports a halted channel through sfxDone, which looks the channel up, so
            // the slot is cleared afterwards.
            Mixer::HaltChannel(GetSFXChannel(id));
            SetSFXChannel(id, -1);
        }
    }
    if (channel == 0 || channel == 1)
        _playSnd[channel] = -1;
}

// The value goes to the mixer as a whole number on its scale of 0 to 128, with the fraction cut
// off: 63.9 becomes 63, and 0.8 becomes silence. It is stored even while the device is closed, and
// SndInit applies it later.
void cSoundMngSDL::SetVolume(float vol, int channel) {
    if (channel == 0 || channel == 1)
        mVolumeSet[channel] = true;
    if (channel == 1) {
        musicVolume = vol;
        if (bInitialized)
            Mixer::VolumeMusic(static_cast<int>(vol));
    } else if (channel == 0) {
        // Effects play on whichever mixer channel is free, so the volume
        // applies to all of them.
        soundVolume = vol;
        if (bInitialized)
            Mixer::Volume(-1, static_cast<int>(vol));
    }
}

int cSoundMngSDL::IsPlay(int channel, int) {
    return channel == 1 ? SoundEngine_IsBackgroundMusicPlaying() : 0;
}

bool cSoundMngSDL::Isbackgroundplaying() { return SoundEngine_IsBackgroundMusicPlaying(); }

// The id stays after a track ends by itself, because musicDone only raises a flag; StopSnd(1) sets
// it to -1.
int cSoundMngSDL::GetCrtPlayingMusicId() { return _bEnableSound ? _playSnd[1] : -1; }

// Returns the shared member buffer, so the next call overwrites the result. A path that is too
// long is cut to fit.
const char* cSoundMngSDL::GetSndPath(const char* fileName) {
    snprintf(sndPath, sizeof(sndPath), "%s%s", g_moudlePath, fileName);
    return sndPath;
}

// Frees every loaded sound and closes the device; the tables return to their
// program-start state.
void cSoundMngSDL::CloseAudio() {
    // Sounds are freed while the device is still open. The null entries make the next play after a
    // new SndInit load its file again. If the device was never opened, both loops find nothing to
    // free.
    for (int i = 0; i < SND_SFX_COUNT; ++i) {
        if (soundfx[i])
            Mixer::FreeChunk(soundfx[i]);
        soundfx[i] = nullptr;
        sfxChannels[i] = 0;
    }
    for (int i = 0; i < SND_MUSIC_COUNT; ++i) {
        if (music[i])
            Mixer::FreeMusic(music[i]);
        music[i] = nullptr;
    }
    currentMusicID = 0;
    Mix_currentMusicID = 0;
    // Guards against closing a device that SndInit could not open, and makes a second call
    // harmless.
    if (bInitialized)
        Mixer::CloseAudio();
    bInitialized = false;
}

// These functions do nothing and answer zero or false. IsPlay and Isbackgroundplaying pass on the
// answer of SoundEngine_IsBackgroundMusicPlaying, so they report false too.
int SoundEngine_Initialize(unsigned int) { return 0; }
int SoundEngine_Teardown() { return 0; }
int SoundEngine_SetMasterVolume(float) { return 0; }
float SoundEngine_GetMasterVolume() { return 0.0f; }
int SoundEngine_SetListenerPosition(float, float, float) { return 0; }
int SoundEngine_SetListenerGain(float) { return 0; }
int SoundEngine_LoadBackgroundMusicTrack(const char*, bool, bool) { return 0; }
bool SoundEngine_IsBackgroundMusicPlaying() { return false; }
int SoundEngine_UnloadBackgroundMusicTrack() { return 0; }
int SoundEngine_StartBackgroundMusic() { return 0; }
int SoundEngine_StopBackgroundMusic(bool) { return 0; }
int SoundEngine_SetBackgroundMusicVolume(float) { return 0; }
float SoundEngine_GetBackgroundMusicVolume() { return 0.0f; }
int SoundEngine_LoadLoopingEffect(const char*, const char*, const char*, unsigned int*) { return 0; }
int SoundEngine_LoadEffect(const char*, unsigned int*) { return 0; }
int SoundEngine_UnloadEffect(unsigned int) { return 0; }
int SoundEngine_StartEffect(unsigned int) { return 0; }
int SoundEngine_StopEffect(unsigned int, bool) { return 0; }
int SoundEngine_SetEffectPitch(unsigned int, float) { return 0; }
int SoundEngine_SetEffectLevel(unsigned int, float) { return 0; }
int SoundEngine_SetEffectPosition(unsigned int, float, float, float) { return 0; }
int SoundEngine_SetEffectsVolume(float) { return 0; }
float SoundEngine_GetEffectsVolume() { return 0.0f; }
int SoundEngine_SetMaxDistance(float) { return 0; }
int SoundEngine_SetReferenceDistance(float) { return 0; }
int SoundEngine_Pause() { return 0; }
int SoundEngine_Resume() { return 0; }
