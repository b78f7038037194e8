// Sound manager over SDL_mixer: music tracks (ids 0-20, one at a time) and
// effect chunks (ids 21-55, any number at once). Channel 1 is the music,
// channel 0 the effects.
#pragma once

const int NB_CHANNELS = 2;
const int SND_MUSIC_COUNT = 21;
const int SND_SFX_FIRST = SND_MUSIC_COUNT;
const int SND_SFX_COUNT = 35;
const int SND_COUNT = SND_MUSIC_COUNT + SND_SFX_COUNT;

extern const char* const SND_FILENAMES[SND_COUNT];

// The music id last started; 0 at program start. The shell resets it when it
// stops the music.
extern int currentMusicID;
extern int Mix_currentMusicID;

// Effect bookkeeping: the mixer channel each effect was last started on.
int GetSFXId(int sfxId);
void SetSFXChannel(int sfxId, int channel);
int GetSFXChannel(int sfxId);
int GetSFXIdByChannel(int channel);

// Mixer callbacks. They run on the audio thread, where SDL_mixer forbids
// mixer calls, so they only record what finished (and sfxDone reports a
// channel that no effect records).
void musicDone();
void sfxDone(int channel);
// What the callbacks recorded since the last call (bit n = mixer channel n);
// each call clears the record.
bool SoundTakeMusicFinished();
unsigned SoundTakeFinishedChannels();

class cSoundMngSDL {
public:
    cSoundMngSDL();
    ~cSoundMngSDL();

    // Opens the sound device, loading SDL_mixer first; the frame loop calls it
    // once the first picture shows. Again once open: nothing.
    int SndInit();
    void PlaySnd(int _id, int channel, int repeat);
    void StopSnd(int channel);
    void SetSoundEnable(bool bEnable) { _bEnableSound = bEnable; }
    void SetSFXEnable(bool bEnable) { _bEnableSFX = bEnable; }
    void SetVolume(float vol, int channel);
    int IsPlay(int channel, int _id);
    bool Isbackgroundplaying();
    int GetCrtPlayingMusicId();
    const char* GetSndPath(const char* fileName);
    void CloseAudio();
    void SuspendSnd() {}
    void FreeAllSFX() {}

    bool bInitialized = false;  // the sound device is open
    bool _bEnableSound = true;
    bool _bEnableSFX = true;
    int _repeatSnd[NB_CHANNELS] = {0, 0};
    int _playSnd[NB_CHANNELS] = {-1, -1};
    int m_mskChannel = 0;
    unsigned int _sounds[200];
    unsigned int _bLoad[200];
    char sndPath[1024];
    int soundError = 0;
    float musicVolume = 0;
    float soundVolume = 0;
    int audio_rate = 0;
    int audio_format = 0;
    int audio_channels = 0;
    int audio_buffers = 0;

private:
    bool mVolumeSet[NB_CHANNELS] = {false, false};  // effects, music
    void PlayMusic(int id, int repeat);
    bool PlayEffect(int id);
};

// The second sound interface of the game: stubs that do nothing and report
// success (0), 0.0 or false.
int SoundEngine_Initialize(unsigned int mixerOutputRate);
int SoundEngine_Teardown();
int SoundEngine_SetMasterVolume(float volume);
float SoundEngine_GetMasterVolume();
int SoundEngine_SetListenerPosition(float x, float y, float z);
int SoundEngine_SetListenerGain(float gain);
int SoundEngine_LoadBackgroundMusicTrack(const char* path, bool addToQueue, bool loadAtOnce);
bool SoundEngine_IsBackgroundMusicPlaying();
int SoundEngine_UnloadBackgroundMusicTrack();
int SoundEngine_StartBackgroundMusic();
int SoundEngine_StopBackgroundMusic(bool stopAtEnd);
int SoundEngine_SetBackgroundMusicVolume(float volume);
float SoundEngine_GetBackgroundMusicVolume();
int SoundEngine_LoadLoopingEffect(const char* path, const char* attack, const char* decay, unsigned int* effectID);
int SoundEngine_LoadEffect(const char* path, unsigned int* effectID);
int SoundEngine_UnloadEffect(unsigned int effectID);
int SoundEngine_StartEffect(unsigned int effectID);
int SoundEngine_StopEffect(unsigned int effectID, bool doDecay);
int SoundEngine_SetEffectPitch(unsigned int effectID, float pitch);
int SoundEngine_SetEffectLevel(unsigned int effectID, float level);
int SoundEngine_SetEffectPosition(unsigned int effectID, float x, float y, float z);
int SoundEngine_SetEffectsVolume(float volume);
float SoundEngine_GetEffectsVolume();
int SoundEngine_SetMaxDistance(float distance);
int SoundEngine_SetReferenceDistance(float distance);
int SoundEngine_Pause();
int SoundEngine_Resume();
