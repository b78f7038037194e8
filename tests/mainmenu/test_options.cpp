// The options of the title: sound switches, volume sliders, the orientation
// panel and the language screen, driven by taps and touches on the buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CGameProfile.h"
#include "CMenu.h"
#include "CTouchScreen.h"
#include "MenuFixture.h"
#include "MixerLib.h"
#include "cString.h"
#include "fontManager.h"
#include "support/TouchSupport.h"

using S = CGameState;

namespace {
const int BN_BACK = 1, BN_HELP = 72, BN_OPTIONS = 76, BN_MUSIC = 120, BN_EFFECTS = 121, BN_LANGUAGE = 122;
const int BN_MUSIC_VOLUME = 295, BN_EFFECT_VOLUME = 296, BN_OK = 297, BN_ORIENTATION = 418;
const int BN_ENGLISH = 335, BN_GERMAN = 336;
const int BAR_Y = 160;
}  // namespace

// Runs each test with one user, ANNA, in slot 0 and both sounds switched on in that profile. Most
// tests tap buttons by number and compare the menu's flags with the stored options. The slider
// test sends touches at coordinates instead, and those need the tracker updated before the game's
// frame.
class Options : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        // A skip in the base SetUp only returns from that function, so it has to be asked for here
        // before the rest runs.
        if (IsSkipped())
            return;
        // The tracker is a singleton, so touches left by an earlier test would otherwise reach
        // this one.
        CTouchScreen::GetInstance()->ClearTouchData();
        AddUser("ANNA");
        SetSound(true, true);
    }
    void TearDown() override {
        CTouchScreen::GetInstance()->ClearTouchData();
        game->mSoundMng.CloseAudio();
        MenuFixture::TearDown();
    }
    sUserProfile& U() { return CGameProfile::getInstance()->msProfile.msUserData[0]; }
    // Writes the profile directly, without a tap: entry 2 is the music switch and entry 3 the
    // effects switch. Entries 0 and 1 hold the matching volumes.
    void SetSound(bool music, bool effects) {
        U().GameOptionIn[2] = music ? 1 : 0;
        U().GameOptionIn[3] = effects ? 1 : 0;
    }
    CGameStateMainMenu* OpenOptions() {
        CGameStateMainMenu* m = Enter();
        Frame();
        Tap(BN_OPTIONS);
        Settle();
        // EXPECT and not ASSERT, because ASSERT can only be used in functions that return void.
        EXPECT_EQ(m->mpMenu, m->mpMenuOption);
        return m;
    }
    // A pass of the frame loop with the touch tracker first.
    void TrackedFrames(int n) {
        for (int i = 0; i < n; i++) {
            CTouchScreen::GetInstance()->Update();
            Frame();
        }
    }
    // A finger put on the slider's bar at x and held there for a few frames.
    void HoldOnBar(int x) {
        // Only the begin is sent, so the finger stays down until the caller sends the end with
        // Lift.
        SendTouch(eTestTouchBegin, x, BAR_Y);
        TrackedFrames(3);
    }
    void Lift(int x) {
        SendTouch(eTestTouchEnd, x, BAR_Y);
        TrackedFrames(2);
    }
};

// In each row with a sound off the other sound is on, so a slider that looked at the wrong switch
// would open and fail the row.
TEST_F(Options, ASliderOpensOnlyWhileItsSoundIsOn) {
    struct Case {
        bool music, effects;
        int button;
        bool musicSlider, effectSlider;
    } cases[] = {
        {false, true, BN_MUSIC_VOLUME, false, false}, {true, true, BN_MUSIC_VOLUME, true, false},
        {true, false, BN_EFFECT_VOLUME, false, false}, {true, true, BN_EFFECT_VOLUME, false, true},
    };
    CGameStateMainMenu* m = OpenOptions();
    for (const Case& c : cases) {
        // The switches change while the options are already open, so the tap has to go by the
        // profile as it is now.
        SetSound(c.music, c.effects);
        Tap(c.button);
        EXPECT_EQ(m->ajustMusicVol, c.musicSlider) << c.button << " music " << c.music;
        EXPECT_EQ(m->ajustSoundVol, c.effectSlider) << c.button << " effects " << c.effects;
        // Closes the slider if the row opened one; the next row's button would be dead under it.
        Tap(BN_OK);
    }
}

// While a slider is open the other buttons are dead; OK closes it.
TEST_F(Options, WhileASliderIsOpenOnlyTheBarAndOkAnswer) {
    CGameStateMainMenu* m = OpenOptions();
    Tap(BN_MUSIC_VOLUME);
    ASSERT_TRUE(m->ajustMusicVol);
    for (int b : {BN_BACK, BN_HELP, BN_ORIENTATION, BN_MUSIC, BN_EFFECTS, BN_LANGUAGE, BN_EFFECT_VOLUME}) {
        Tap(b);
        // Gives a menu change time to run its course, so that one which only starts with the tap
        // is caught as well.
        Settle();
        EXPECT_EQ(m->meMenuCtrlState, S::eMainMenu_MM) << b;
        EXPECT_EQ(m->mpMenu, m->mpMenuOption) << b;
        EXPECT_FALSE(m->mbPaintSwitch) << b;
        EXPECT_TRUE(m->ajustMusicVol) << b;
        EXPECT_FALSE(m->ajustSoundVol) << b;
    }
    // Each switch was tapped once in the loop, so a tap that got through would have left a 0 here.
    EXPECT_EQ(U().GameOptionIn[2], 1);
    EXPECT_EQ(U().GameOptionIn[3], 1);
    Tap(BN_OK);
    EXPECT_FALSE(m->ajustMusicVol);
    EXPECT_TRUE(m->mpMenuOption->mbLightMenu);
}

// The bar spans x 62 to 341; the stored option is the volume's integer part.
TEST_F(Options, TheSliderWritesTheVolumeClampedToItsBar) {
    // The volume is (x - 62) * 100 / 279 without its fraction: x 201 gives 49.8 and stores 49, x
    // 340 gives 99.6 and stores 99, x 120 gives 20.8 and stores 20. The points 61 and 344 lie
    // outside the bar and clamp to 0 and 100. Entry and channel run opposite ways: music is entry
    // 0 but channel 1.
    struct Case {
        int button, x, entry, channel;
        int volume;
    } cases[] = {
        {BN_MUSIC_VOLUME, 61, 0, 1, 0},     {BN_MUSIC_VOLUME, 344, 0, 1, 100},
        {BN_MUSIC_VOLUME, 201, 0, 1, 49},   {BN_EFFECT_VOLUME, 62, 1, 0, 0},
        {BN_EFFECT_VOLUME, 340, 1, 0, 99},  {BN_EFFECT_VOLUME, 120, 1, 0, 20},
    };
    CGameStateMainMenu* m = OpenOptions();
    for (const Case& c : cases) {
        // No slider position yields -5, so a matching value afterwards must have been written by
        // this touch.
        U().GameOptionIn[c.entry] = -5;
        Tap(c.button);
        HoldOnBar(c.x);
        EXPECT_EQ(U().GameOptionIn[c.entry], c.volume) << c.x;
        const float heard = c.channel == 1 ? game->mSoundMng.musicVolume : game->mSoundMng.soundVolume;
        // The tolerance of 1 leaves room for the fraction that the stored integer drops.
        EXPECT_NEAR(heard, c.volume, 1.0f) << c.x;
        // Lifting over the effects item does not switch it: the slider is open.
        Lift(c.x);
        EXPECT_EQ(U().GameOptionIn[3], 1);
        Tap(BN_OK);
        EXPECT_FALSE(m->ajustMusicVol || m->ajustSoundVol);
    }
}

TEST_F(Options, SwitchesAskTheSoundManagerAsTheyTurn) {
    game->mSoundMng.SndInit();
    if (!game->mSoundMng.bInitialized)
        GTEST_SKIP() << "no sound device";
    // Both start off before the menu opens, so the first tap on each switch turns it on and the
    // second turns it off.
    SetSound(false, false);
    CGameStateMainMenu* m = OpenOptions();
    cSoundMngSDL& snd = game->mSoundMng;

    Tap(BN_MUSIC);
    EXPECT_TRUE(m->mbMusic);
    EXPECT_EQ(U().GameOptionIn[2], 1);
    // Slot 1 holds the music request and slot 0 the effect request; -1 means that nothing is asked
    // for.
    EXPECT_EQ(snd._playSnd[1], 1);
    EXPECT_EQ(snd._repeatSnd[1], 1) << "music 1 plays once";
    // The item's sub-selection runs opposite to the option: 0 is shown for on, 1 for off.
    EXPECT_EQ(m->mpMenuOption->miItemSubSelect[0], 0);
    Tap(BN_MUSIC);
    EXPECT_EQ(U().GameOptionIn[2], 0);
    EXPECT_EQ(snd._playSnd[1], -1);
    // Checks the mixer itself, as a cleared request alone would not prove that the music stopped.
    EXPECT_FALSE(Mixer::PlayingMusic());
    EXPECT_EQ(m->mpMenuOption->miItemSubSelect[0], 1);

    // Emptied first, so that the 23 found below can only come from this tap.
    snd._playSnd[0] = -1;
    Tap(BN_EFFECTS);
    EXPECT_EQ(U().GameOptionIn[3], 1);
    EXPECT_EQ(snd._playSnd[0], 23) << "the sample plays although effects were off";
    snd._playSnd[0] = -1;
    Tap(BN_EFFECTS);
    EXPECT_EQ(U().GameOptionIn[3], 0);
    EXPECT_EQ(snd._playSnd[0], -1);
    EXPECT_EQ(m->mpMenuOption->miItemSubSelect[1], 1);
}

TEST_F(Options, TheOrientationPanelOpensAndBackClosesIt) {
    CGameStateMainMenu* m = OpenOptions();
    Tap(BN_ORIENTATION);
    EXPECT_TRUE(m->mbPaintSwitch);
    // The panel's only other buttons are its two choices.
    Tap(BN_MUSIC);
    EXPECT_EQ(U().GameOptionIn[2], 1);
    Tap(BN_BACK);
    EXPECT_FALSE(m->mbPaintSwitch);
    EXPECT_EQ(m->mpMenu, m->mpMenuOption);
    // A Back that also left the options might show only after some frames, so the menu is checked
    // again once it has settled.
    Settle();
    EXPECT_EQ(m->mpMenu, m->mpMenuOption) << "Back closed only the panel";
}

// Back from the help must restore the control state and still leave the options as the current
// menu, not the main menu.
TEST_F(Options, HelpReturnsToTheOptions) {
    CGameStateMainMenu* m = OpenOptions();
    Tap(BN_HELP);
    EXPECT_EQ(m->meMenuCtrlState, S::eMainMenu_Help);
    Tap(BN_BACK);
    EXPECT_EQ(m->meMenuCtrlState, S::eMainMenu_MM);
    EXPECT_EQ(m->mpMenu, m->mpMenuOption);
}

TEST_F(Options, GermanRebuildsTheMenusAndTheSameLanguageStays) {
    CGameStateMainMenu* m = OpenOptions();
    // Copied into a string, because the menus and their text pointers are rebuilt before the
    // comparison at the end.
    const std::string english = m->mpMenuOption->mpMenuItemString[0];
    Tap(BN_LANGUAGE);
    Settle();
    ASSERT_EQ(m->meMenuCtrlState, S::eMainMenu_Language);

    // English is already the current language, so the screen stays and no loading begins.
    Tap(BN_ENGLISH);
    EXPECT_EQ(m->meMenuCtrlState, S::eMainMenu_Language);
    EXPECT_FALSE(game->mbDrawLoading);

    Tap(BN_GERMAN);
    EXPECT_EQ(g_LanguageInternalId, LANG_DE);
    EXPECT_EQ(U().GameOptionIn[4], LANG_DE);
    EXPECT_STREQ(g_ResLanguageBIN_Title, "title_DE.bin");
    EXPECT_TRUE(game->mbDrawLoading);
    // The packs come back behind the loading screen, which waits for a tap.
    for (int i = 0; i < 200 && !game->mbLoadingOver; i++)
        Frame();
    // The loop above also ends after 200 frames, so this tells a finished load from one that ran
    // out of time.
    ASSERT_TRUE(game->mbLoadingOver);
    Tap(0);
    ASSERT_TRUE(RunUntilReady(S::GameStateMainMenu));
    // Fetched again after the reload; the pointer from before it is not used any more.
    m = Menu();
    EXPECT_EQ(m->meMenuCtrlState, S::eMainMenu_MM);
    EXPECT_EQ(m->mpMenu, m->mpMenuMain);
    // The expected text is read straight from the German file, independently of the menu; string
    // 16 is the first item of the options.
    cString german(langTextFilename[LANG_DE]);
    EXPECT_STREQ(m->mpMenuOption->mpMenuItemString[0], german.GetString(16));
    EXPECT_NE(english, m->mpMenuOption->mpMenuItemString[0]);
}

// Each of the seven languages has a button of its own on the language
// screen, inside the screen and clear of the others and of Back, and its tap
// chooses that language.
TEST_F(Options, EveryLanguageHasItsOwnButton) {
    const int kFirst = 335, kLast = 341;
    OpenOptions();
    // Left, top, right and bottom, where right and bottom are the first positions outside the
    // button.
    auto box = [](int b) { return std::vector<int>{gBnX[b], gBnY[b], gBnX[b] + gBnW[b], gBnY[b] + gBnH[b]}; };
    std::vector<int> buttons = {BN_BACK};
    for (int b = kFirst; b <= kLast; b++)
        buttons.push_back(b);
    for (int b : buttons) {
        std::vector<int> r = box(b);
        EXPECT_TRUE(r[0] >= 0 && r[1] >= 0 && r[2] <= 400 && r[3] <= 320 && r[2] > r[0]) << b;
        for (int o : buttons) {
            std::vector<int> q = box(o);
            // Two boxes are clear when one ends at or before the other's start on either axis, so
            // touching edges are allowed. A button is not compared with itself.
            EXPECT_TRUE(o == b || r[2] <= q[0] || q[2] <= r[0] || r[3] <= q[1] || q[3] <= r[1]) << b << " over " << o;
        }
    }
    std::vector<int> chosen;
    for (int b = kFirst; b <= kLast; b++) {
        CGameStateMainMenu* m = Menu();
        ASSERT_NE(m, nullptr);
        // Set by hand, so that each round starts on the language screen wherever the last one
        // ended.
        m->meMenuCtrlState = S::eMainMenu_Language;
        Frame();
        // No language has the number -1, so a tap that stores nothing shows up in the list.
        U().GameOptionIn[4] = -1;
        Tap(b);
        chosen.push_back(U().GameOptionIn[4]);
        for (int i = 0; i < 200 && game->mbDrawLoading && !game->mbLoadingOver; i++)
            Frame();
        // A tap that starts no loading has no screen to dismiss.
        if (game->mbDrawLoading) {
            Tap(0);
            ASSERT_TRUE(RunUntilReady(S::GameStateMainMenu));
        }
    }
    // Sorted because the order of the buttons need not follow the language numbers; the list then
    // shows each of 0 to 6 chosen exactly once.
    std::sort(chosen.begin(), chosen.end());
    EXPECT_EQ(chosen, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    // This global outlives the test, so English is put back for those that follow.
    g_LanguageInternalId = LANG_EN;
}
