// The sound manager on SDL_mixer's dummy audio driver, with sounds made here.
#include "AppPath.h"
#include "MixerLib.h"
#include "cSoundMngSDL.h"
#include "support/TempDir.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const int kMusicId = 7;      // "m_bgm6.ogg"
const int kOtherMusicId = 3; // "m_bgm2.ogg"
const int kPlayCard = 47;    // "sfx_play_card.wav"
const int kSelectCard = 50;  // "sfx_select_card.wav"

// A mono 16-bit tone of the given length at the device's rate.
std::vector<unsigned char> Wave(double seconds) {
    const int rate = 22050;
    const int samples = static_cast<int>(seconds * rate);
    std::vector<unsigned char> out;
    auto put32 = [&out](unsigned v) { for (int i = 0; i < 4; ++i) out.push_back((v >> (8 * i)) & 0xFF); };
    auto put16 = [&out](unsigned v) { out.push_back(v & 0xFF); out.push_back((v >> 8) & 0xFF); };
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    put32(36 + samples * 2);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(16);
    put16(1);
    put16(1);
    put32(rate);
    put32(rate * 2);
    put16(2);
    put16(16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put32(samples * 2);
    for (int i = 0; i < samples; ++i)
        put16(static_cast<unsigned>(static_cast<int>(8000 * std::sin(i * 0.06))) & 0xFFFF);
    return out;
}

bool WaitUntil(bool (*done)(), int milliseconds) {
    for (int waited = 0; waited < milliseconds; waited += 10) {
        if (done())
            return true;
        SDL_Delay(10);
    }
    return done();
}

class SoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        strcpy(savedPath, g_moudlePath);
        strcpy(g_moudlePath, dir.Path().c_str());
        mng = new cSoundMngSDL();
        mng->SndInit();
        SoundTakeMusicFinished();
        SoundTakeFinishedChannels();
    }
    void TearDown() override {
        mng->CloseAudio();
        delete mng;
        strcpy(g_moudlePath, savedPath);
    }

    void MakeEffect(int id, double seconds) { dir.Write(SND_FILENAMES[id], Wave(seconds)); }

    // Music is Ogg Vorbis, made with the encoder the content build uses.
    bool MakeMusic(int id, double seconds) {
        std::string wav = dir.Write("tone.wav", Wave(seconds));
        std::string cmd = "oggenc -Q -o '" + dir.Path() + SND_FILENAMES[id] + "' '" + wav + "' 2>/dev/null";
        return system(cmd.c_str()) == 0;
    }

    TempDir dir;
    char savedPath[512];
    cSoundMngSDL* mng = nullptr;
};

bool MusicStopped() { return !Mix_PlayingMusic(); }
bool NoChannelPlaying() { return Mix_Playing(-1) == 0; }

}  // namespace

TEST_F(SoundTest, DeviceOpensWithTheGamesParameters) {
    int rate = 0, channels = 0;
    Uint16 format = 0;
    ASSERT_EQ(Mix_QuerySpec(&rate, &format, &channels), 1);
    EXPECT_EQ(rate, 22050);
    EXPECT_EQ(format, AUDIO_S16LSB);
    EXPECT_EQ(channels, 1);
    EXPECT_STREQ(mng->GetSndPath("x.wav"), (dir.Path() + "x.wav").c_str());
}

// Without a sound device the manager says so in one line and every call is
// silent: nothing reaches the mixer, and closing is harmless. Run in a child
// process, since a failed device leaves SDL's audio unusable for the tests
// that follow.
void RunWithoutDevice() {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    testing::internal::CaptureStdout();
    cSoundMngSDL mng;
    mng.SndInit();
    mng.PlaySnd(kMusicId, 1, 1);
    mng.PlaySnd(kPlayCard, 0, 0);
    mng.SetVolume(50, 0);
    mng.SetVolume(50, 1);
    mng.StopSnd(0);
    mng.StopSnd(1);
    mng.CloseAudio();
    std::string said = testing::internal::GetCapturedStdout();
    size_t line = said.find("playing without sound");
    bool oneLine = line != std::string::npos && said.find('\n', line) == said.size() - 1;
    bool silent = !mng.bInitialized && mng._playSnd[0] == -1 && !Mix_PlayingMusic();
    fprintf(stderr, "%s%s[%s]", oneLine ? "" : "not one line ", silent ? "silent" : "sound", said.c_str());
    exit(0);
}

TEST(SoundWithoutDevice, PlaysSilentAfterOneLine) {
    EXPECT_EXIT(RunWithoutDevice(), ::testing::ExitedWithCode(0), "^silent\\[\nNo sound device .*: playing without sound\n\\]$");
}

// The device opens after the game's first picture, when the start has set
// the volumes already: they apply as it opens, and a volume never set leaves
// the mixer's own. Opening again changes nothing.
TEST(SoundOpenedLate, VolumesSetBeforeTheDeviceApplyAsItOpens) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    cSoundMngSDL mng;
    EXPECT_FALSE(mng.bInitialized) << "the device opened with the manager";
    mng.SetVolume(33, 1);
    mng.PlaySnd(kPlayCard, 0, 0);
    EXPECT_EQ(mng._playSnd[0], -1);
    mng.SndInit();
    ASSERT_TRUE(mng.bInitialized) << SDL_GetError();
    EXPECT_EQ(Mix_VolumeMusic(-1), 33);
    EXPECT_EQ(Mix_Volume(0, -1), MIX_MAX_VOLUME);
    mng.SetVolume(20, 0);
    mng.SndInit();
    EXPECT_EQ(Mix_Volume(0, -1), 20);
    EXPECT_EQ(Mix_VolumeMusic(-1), 33);
    mng.CloseAudio();
}

// Before the library is loaded (a focus change while the game starts), the
// mixer's calls do nothing and report nothing playing. In a process of its
// own: once loaded, the library stays.
void CallBeforeLoading() {
    bool quiet = !Mixer::Loaded() && Mixer::PlayingMusic() == 0 && Mixer::PlayMusic(nullptr, 1) == -1 &&
                 Mixer::LoadWAV("none.wav") == nullptr && Mixer::LoadMUS("none.ogg") == nullptr &&
                 Mixer::PlayChannel(-1, nullptr, 0) == -1 && Mixer::OpenAudio(22050, AUDIO_S16LSB, 1, 512) == -1;
    Mixer::PauseMusic();
    Mixer::ResumeMusic();
    Mixer::HaltMusic();
    Mixer::CloseAudio();
    fprintf(stderr, "%s", quiet ? "quiet" : "loud");
    exit(Mixer::Load() && Mixer::Loaded() ? 0 : 1);
}

TEST(MixerLibrary, CallsBeforeLoadingDoNothing) {
    testing::GTEST_FLAG(death_test_style) = "threadsafe";
    EXPECT_EXIT(CallBeforeLoading(), ::testing::ExitedWithCode(0), "^quiet$");
}

// A second request for the track that plays does not restart it: moved near
// its end, it still ends there.
TEST_F(SoundTest, MusicRequestedTwiceStartsOnce) {
    if (!MakeMusic(kMusicId, 3.0))
        GTEST_SKIP() << "oggenc not available";
    mng->PlaySnd(kMusicId, 1, 1);
    ASSERT_TRUE(Mix_PlayingMusic());
    EXPECT_EQ(currentMusicID, kMusicId);
    EXPECT_EQ(mng->GetCrtPlayingMusicId(), kMusicId);
    ASSERT_EQ(Mix_SetMusicPosition(2.8), 0);
    mng->PlaySnd(kMusicId, 1, 1);
    EXPECT_TRUE(WaitUntil(MusicStopped, 2000)) << "the track was started again";
    EXPECT_TRUE(SoundTakeMusicFinished());
}

TEST_F(SoundTest, FirstRequestForTrackZeroDoesNothing) {
    if (!MakeMusic(0, 1.0))
        GTEST_SKIP() << "oggenc not available";
    mng->PlaySnd(0, 1, 1);
    EXPECT_FALSE(Mix_PlayingMusic());
    EXPECT_EQ(mng->_playSnd[1], -1);
}

TEST_F(SoundTest, MusicSwitchOffKeepsTheCurrentTrack) {
    if (!MakeMusic(kMusicId, 3.0) || !MakeMusic(kOtherMusicId, 3.0))
        GTEST_SKIP() << "oggenc not available";
    mng->PlaySnd(kMusicId, 1, 128);
    mng->SetSoundEnable(false);
    mng->PlaySnd(kOtherMusicId, 1, 128);
    EXPECT_TRUE(Mix_PlayingMusic());
    EXPECT_EQ(currentMusicID, kMusicId);
    EXPECT_EQ(mng->GetCrtPlayingMusicId(), -1);
    mng->SetSoundEnable(true);
    mng->PlaySnd(kOtherMusicId, 1, 128);
    EXPECT_EQ(currentMusicID, kOtherMusicId);
    EXPECT_TRUE(Mix_PlayingMusic());
}

TEST_F(SoundTest, MissingMusicIsReportedAndNotRetried) {
    testing::internal::CaptureStdout();
    mng->PlaySnd(kMusicId, 1, 1);
    mng->PlaySnd(kMusicId, 1, 1);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("Mix_LoadMus Error: "), 1u);
    EXPECT_EQ(out.find("Mix_LoadMus Error: ", 2), std::string::npos);
    EXPECT_EQ(currentMusicID, kMusicId);
    EXPECT_FALSE(Mix_PlayingMusic());
}

// The chunk is loaded once: with its file gone, the effect still plays, on a
// second channel.
TEST_F(SoundTest, EffectPlayedTwiceLoadsOnceAndUsesTwoChannels) {
    MakeEffect(kPlayCard, 2.0);
    mng->PlaySnd(kPlayCard, 0, 0);
    ASSERT_EQ(Mix_Playing(-1), 1);
    remove((dir.Path() + SND_FILENAMES[kPlayCard]).c_str());
    testing::internal::CaptureStdout();
    mng->PlaySnd(kPlayCard, 0, 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(Mix_Playing(-1), 2);
    EXPECT_EQ(mng->_playSnd[0], kPlayCard);
    EXPECT_EQ(GetSFXIdByChannel(GetSFXChannel(kPlayCard)), GetSFXId(kPlayCard));
}

TEST_F(SoundTest, StoppingEffectsHaltsOnlyTheLastStarted) {
    MakeEffect(kPlayCard, 2.0);
    MakeEffect(kSelectCard, 2.0);
    mng->PlaySnd(kPlayCard, 0, 0);
    mng->PlaySnd(kSelectCard, 0, 0);
    int first = GetSFXChannel(kPlayCard), last = GetSFXChannel(kSelectCard);
    ASSERT_NE(first, last);
    mng->StopSnd(0);
    EXPECT_TRUE(Mix_Playing(first));
    EXPECT_FALSE(Mix_Playing(last));
    EXPECT_EQ(GetSFXChannel(kSelectCard), -1);
    EXPECT_EQ(mng->_playSnd[0], -1);
}

TEST_F(SoundTest, EffectsSwitchOffPlaysNothing) {
    MakeEffect(kPlayCard, 1.0);
    mng->SetSFXEnable(false);
    mng->PlaySnd(kPlayCard, 0, 0);
    EXPECT_EQ(Mix_Playing(-1), 0);
    EXPECT_EQ(mng->_playSnd[0], -1);
}

TEST_F(SoundTest, VolumesTruncateAndReachEveryEffectChannel) {
    mng->SetVolume(64.7f, 1);
    EXPECT_EQ(Mix_VolumeMusic(-1), 64);
    EXPECT_FLOAT_EQ(mng->musicVolume, 64.7f);

    mng->SetVolume(40.9f, 0);
    int channels = Mix_AllocateChannels(-1);
    ASSERT_GT(channels, 1);
    for (int c = 0; c < channels; ++c)
        EXPECT_EQ(Mix_Volume(c, -1), 40) << "channel " << c;

    mng->SetVolume(90, 2);
    EXPECT_EQ(Mix_VolumeMusic(-1), 64);
    EXPECT_EQ(Mix_Volume(channels - 1, -1), 40);
}

// The finished callbacks run on the audio thread: they only note what ended.
TEST_F(SoundTest, FinishedEffectIsRecordedQuietly) {
    MakeEffect(kPlayCard, 0.1);
    testing::internal::CaptureStdout();
    mng->PlaySnd(kPlayCard, 0, 0);
    int channel = GetSFXChannel(kPlayCard);
    ASSERT_GE(channel, 0);
    EXPECT_TRUE(WaitUntil(NoChannelPlaying, 3000));
    SDL_Delay(20);
    EXPECT_EQ(SoundTakeFinishedChannels(), 1u << channel);
    EXPECT_EQ(SoundTakeFinishedChannels(), 0u);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(GetSFXChannel(kPlayCard), channel);  // the record of the effect stays
}

// Started three times, the effect records only its last channel. Untouched
// effects still record channel 0 (their start value), so of the three ends
// only the middle channel's is reported as not valid.
TEST_F(SoundTest, EndOfAnUnrecordedChannelIsReported) {
    MakeEffect(kPlayCard, 0.1);
    testing::internal::CaptureStdout();
    unsigned started = 0;
    for (int i = 0; i < 3; ++i) {
        mng->PlaySnd(kPlayCard, 0, 0);
        started |= 1u << GetSFXChannel(kPlayCard);
    }
    ASSERT_EQ(started, 7u);
    EXPECT_TRUE(WaitUntil(NoChannelPlaying, 3000));
    SDL_Delay(20);
    EXPECT_EQ(SoundTakeFinishedChannels(), 7u);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\n### [sfxDone] not valid ###\n");
}

TEST(SoundTables, EveryIdHasAFileOfItsKind) {
    for (int id = 0; id < SND_COUNT; ++id) {
        std::string name = SND_FILENAMES[id];
        EXPECT_EQ(name.substr(name.size() - 4), id < SND_MUSIC_COUNT ? ".ogg" : ".wav") << id;
    }
    EXPECT_STREQ(SND_FILENAMES[0], "m_logo.ogg");
    EXPECT_STREQ(SND_FILENAMES[20], "m_score_screen.ogg");
    EXPECT_STREQ(SND_FILENAMES[21], "sfx_menu_back.wav");
    EXPECT_STREQ(SND_FILENAMES[55], "sfx_zero.wav");
}

// The game's own generated sounds: every id loads and starts.
TEST(GeneratedSounds, EveryIdPlays) {
    std::string app = ZAX_APP_DIR;
    FILE* probe = fopen((app + SND_FILENAMES[SND_COUNT - 1]).c_str(), "rb");
    if (!probe)
        GTEST_SKIP() << "generated sounds not in " << app;
    fclose(probe);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    char saved[512];
    strcpy(saved, g_moudlePath);
    strcpy(g_moudlePath, app.c_str());
    cSoundMngSDL mng;
    mng.SndInit();
    testing::internal::CaptureStdout();
    for (int id = SND_MUSIC_COUNT - 1; id >= 0; --id) {
        mng.PlaySnd(id, 1, 1);
        EXPECT_TRUE(Mix_PlayingMusic()) << SND_FILENAMES[id];
    }
    for (int id = SND_SFX_FIRST; id < SND_COUNT; ++id) {
        mng.PlaySnd(id, 0, 0);
        EXPECT_EQ(mng._playSnd[0], id) << SND_FILENAMES[id];
        Mix_HaltChannel(-1);
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    mng.CloseAudio();
    strcpy(g_moudlePath, saved);
}
