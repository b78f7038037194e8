// The splash state driven frame by frame as the program drives it, with the
// generated data: logo and copyright timing, the title's touch window, and the
// three roads out (name entry, main menu, resume of a suspended match).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "ASprite.h"
#include "CResFile.h"
#include "Client.h"
#include "EndPoint.h"
#include "FirstPicture.h"
#include "NEW_STYLE_Game/VQLiveUserFiles.h"
#include "Server.h"
#include "SplashFixture.h"
#include "cString.h"
#include "support/SavedMatch.h"
#include "support/TempDir.h"

namespace {

using S = CGameStateSplash;

class SplashFlow : public SplashFixture {
protected:
    void SetUp() override {
        SplashFixture::SetUp();
        if (IsSkipped())
            return;
        setenv("LC_ALL", "en_US.UTF-8", 1);
    }
    void TearDown() override {
        unsetenv("LC_ALL");
        SplashFixture::TearDown();
    }
    // Frames until the title has had `updates` updates (its lag counts them).
    void RunTitleUpdates(int updates) {
        for (int i = 0; i < 200 && Splash() && Splash()->miSplashLag < updates; i++)
            Frame();
        ASSERT_TRUE(Splash());
        ASSERT_EQ(Splash()->miSplashLag, updates);
    }
    // Starts the game and taps the title at its 35th update: the main menu's
    // first sub-state, or -1 when the main menu did not come up.
    int TapThroughTitle() {
        StartGame();
        if (!RunToTitle())
            return -1;
        RunTitleUpdates(34);
        TapFrame();
        Frames(2);
        if (game->GetCrtGameState() != CGameState::GameStateMainMenu)
            return -1;
        return game->GetCtrGameStatePointer()->meInitState;
    }
};

TEST_F(SplashFlow, LogoPaintsFor120FramesThenCopyrightFor162ThenTitle) {
    StartGame();
    Frame();
    ASSERT_TRUE(Splash());
    int logoFrames = 0, copyrightFrames = 0;
    for (int i = 0; i < 400 && Splash()->meState != S::eSplashAnyKey; i++) {
        int logo = Splash()->miTRLogoPaint, copyright = Splash()->miCopyRightPaint;
        Frame();
        logoFrames += Splash()->miTRLogoPaint != logo;
        copyrightFrames += Splash()->miCopyRightPaint != copyright;
        if (Splash()->miTRLogoPaint != logo) {
            ASSERT_EQ(copyrightFrames, 0) << "the copyright showed before the logo ended";
        }
    }
    EXPECT_EQ(logoFrames, 120);
    EXPECT_EQ(Splash()->miTRLogoPaint, 120);
    EXPECT_EQ(copyrightFrames, 162);
    EXPECT_EQ(Splash()->meState, S::eSplashAnyKey);
    EXPECT_FALSE(game->mbDrawLoading);
}

TEST_F(SplashFlow, LogoAndCopyrightPicturesReachTheScreen) {
    StartGame();
    Frames(10);
    uint32_t logo = gl->ReadLogicalPixel(300, 40);
    ASSERT_TRUE(RunToTitle());
    // The title's first paint after its loading: the title picture, not the
    // black of the cleared screen.
    Frames(3);
    uint32_t title = gl->ReadLogicalPixel(60, 60);
    EXPECT_NE(logo & 0xFFFFFF, 0u);
    EXPECT_NE(title & 0xFFFFFF, 0u);
    EXPECT_NE(logo, title);
}

// The program shows the logo made without GL while the driver loads; the
// game's own first picture must not differ from it by a pixel.
TEST_F(SplashFlow, TheLogoMadeWithoutGlIsThePictureTheGameDraws) {
    FirstPicture logo;
    ASSERT_TRUE(logo.MakeLogo());
    const std::vector<uint32_t>& made = logo.Screen();
    ASSERT_EQ((size_t)FirstPicture::SCREEN_W * FirstPicture::SCREEN_H, made.size());
    StartGame();
    Frame();
    ASSERT_TRUE(Splash());
    for (int i = 0; i < 60 && Splash()->miTRLogoPaint == 0; i++)
        Frame();
    ASSERT_GT(Splash()->miTRLogoPaint, 0) << "the logo never showed";
    const std::vector<uint32_t> drawn = gl->ReadLogicalScreen();
    ASSERT_EQ(made.size(), drawn.size());
    int differ = 0;
    for (size_t i = 0; i < made.size(); i++) {
        if (made[i] != drawn[i] && ++differ <= 5)
            ADD_FAILURE() << "pixel " << i % 400 << "," << i / 400 << ": made " << std::hex << made[i] << ", drawn "
                          << drawn[i];
    }
    EXPECT_EQ(0, differ);
}

TEST_F(SplashFlow, FirstStartTakesSystemLanguageAndSwitchesEverythingOn) {
    setenv("LC_ALL", "de_DE.UTF-8", 1);
    StartGame();
    Frames(3);  // the splash is made, initialised, then updated once
    const int* option = User(0).GameOptionIn;
    EXPECT_EQ(option[0], 100);
    EXPECT_EQ(option[1], 100);
    EXPECT_EQ(option[2], 1);
    EXPECT_EQ(option[3], 1);
    EXPECT_EQ(option[4], 2);
    EXPECT_EQ(option[5], 0);
    EXPECT_EQ(g_FlagID, 0);
    EXPECT_EQ(g_LanguageInternalId, 2);
    EXPECT_STREQ(g_ResLanguageBIN_CR, "CopyRight_DE.bin");
    // The menu text pack of that language is in use.
    ASSERT_NE(CGameState::m_textString, nullptr);
    EXPECT_STRNE(CGameState::m_textString->GetString(0), "ERROR TEXT");
}

TEST_F(SplashFlow, TapBeforeThe35thTitleUpdateIsIgnoredThe35thGoesToNameEntry) {
    StartGame();
    ASSERT_TRUE(RunToTitle());
    RunTitleUpdates(33);
    TapFrame();  // update 34
    ASSERT_TRUE(Splash());
    EXPECT_EQ(Splash()->meState, S::eSplashAnyKey);
    TapFrame();  // update 35
    ASSERT_EQ(game->GetCrtGameState(), CGameState::GameStateMainMenu);
    EXPECT_EQ(game->GetCtrGameStatePointer()->meInitState, CGameState::eMainMenu_NameInput);
    EXPECT_EQ(CGameProfile::mpActiveProfile->msProfile.miCurUser, 0);
    EXPECT_EQ(CGameProfile::mpActiveProfile->msProfile.miUserCount, 0);
    // Leaving the splash brings up no loading screen and no delay.
    EXPECT_FALSE(game->mbDrawLoading);
    EXPECT_TRUE(game->mbForceNoLoading);
    EXPECT_EQ(DelayFileStream, 0);
}

TEST_F(SplashFlow, TitleLoadsTheMainMenuResourcesWithoutASuspendedMatch) {
    StartGame();
    ASSERT_TRUE(RunToTitle());
    RunTitleUpdates(5);
    for (int sprite : {60, 41, 72, 94, 96, 47, 58})
        EXPECT_NE(ASprite::gSprite[sprite], nullptr) << sprite;
    for (const char* pack : {"MainMenu.bin", "iconlib.bin", "Score.bin", "OutInterface_EN.bin"})
        EXPECT_NE(CResFile::IndexPackByName(pack), -1) << pack;
}

TEST_F(SplashFlow, StoredUserGoesToTheMainMenuWithOptionsApplied) {
    StoredUsers(1, 0);
    int options[7] = {40, 60, 1, 0, 3, 7, 0};
    memcpy(User(0).GameOptionIn, options, sizeof(options));
    StartGame();
    ASSERT_TRUE(RunToTitle());
    EXPECT_EQ(g_LanguageInternalId, 3);
    EXPECT_STREQ(g_ResLanguageBIN_Title, "title_FR.bin");
    RunTitleUpdates(34);
    TapFrame();
    Frames(2);
    ASSERT_EQ(game->GetCrtGameState(), CGameState::GameStateMainMenu);
    EXPECT_EQ(game->GetCtrGameStatePointer()->meInitState, CGameState::eMainMenu_MM);
    EXPECT_EQ(g_FlagID, 7);
    EXPECT_EQ(CGameProfile::mpActiveProfile->msProfile.miUserCount, 1);
}

TEST_F(SplashFlow, StoredSettingsWithoutUsersGoToNameEntry) {
    StoredUsers(0, 0);
    EXPECT_EQ(TapThroughTitle(), CGameState::eMainMenu_NameInput);
    EXPECT_EQ(game->miM1AInitState, 2);
}

class SplashResume : public SplashFlow {
protected:
    void SetUp() override {
        SplashFlow::SetUp();
        if (IsSkipped())
            return;
        // A free port of its own, so runs side by side never meet.
        savedPort = NET_GetGamePort();
        NET_SetGamePort(0);
        StoredUsers(1, 0);
        User(0).mbHaveMatchSave = true;
        snprintf(User(0).Name, sizeof(User(0).Name), "Ada");
        User(0).IconID = 3;
        FillSoundSavedMatch(CGameProfile::getInstance()->msProfile.msMatchSave[0]);
    }
    void TearDown() override {
        SplashFlow::TearDown();
        NET_SetGamePort(savedPort);
    }
    int savedPort = GAME_PORT_DEFAULT;
};

TEST_F(SplashResume, TitleKeepsOffTheMainMenuAndTheServerStartsOnceAtLag3) {
    StartGame();
    ASSERT_TRUE(RunToTitle());
    RunTitleUpdates(34);
    EXPECT_EQ(ASprite::gSprite[60], nullptr) << "main-menu sprites loaded on the resume road";
    TapFrame();
    ASSERT_EQ(Splash()->meState, S::eSplashEntra);
    EXPECT_EQ(Server::GetServerInstance(), nullptr);
    Server* server = nullptr;
    for (int i = 0; i < 300 && Splash()->meState == S::eSplashEntra; i++) {
        Frame();
        if (!server && Server::GetServerInstance()) {
            server = Server::GetServerInstance();
            EXPECT_GE(Splash()->miSplashLag, 3);
            for (int id = 0; id < 4; id++)
                EXPECT_NE(Client::GetClientInstance(id), nullptr) << id;
        }
        ASSERT_EQ(Server::GetServerInstance(), server) << "the server was made again";
    }
    ASSERT_EQ(Splash()->meState, S::eSplashHint) << "the four clients never all connected";
    for (int id = 0; id < 4; id++)
        EXPECT_EQ(Client::GetClientInstance(id)->GetClientState(), 2) << id;
    EXPECT_TRUE(game->mbIsServer);
    EXPECT_EQ(game->meGameMode, CGame::eQuickPlay);
}

TEST_F(SplashResume, TapOnTheResumeScreenAsksForTheMatch) {
    StartGame();
    ASSERT_TRUE(RunToTitle());
    RunTitleUpdates(34);
    TapFrame();
    for (int i = 0; i < 300 && Splash()->meState != S::eSplashHint; i++)
        Frame();
    ASSERT_EQ(Splash()->meState, S::eSplashHint);
    Frames(2);
    EXPECT_NE(ASprite::gSprite[41], nullptr) << "the icon of the resume screen";
    // The input step sees the tap; the change is carried out in the same pass.
    gBnActive[0] = true;
    game->mbTouchOver = true;
    game->mbCanResponse = true;
    game->Update(0);
    gBnActive[0] = false;
    game->mbTouchOver = false;
    EXPECT_TRUE(game->mbNeedChangeState);
    EXPECT_EQ(game->meTarState, CGameState::GameStateMatch);
    EXPECT_EQ(ASprite::gSprite[95], nullptr) << "the title was not released";
    EXPECT_EQ(CResFile::IndexPackByName("splash.bin"), -1);
    EXPECT_NE(CResFile::IndexPackByName("font.bin"), -1) << "the fonts must stay";
}

// Decorations drift on a 75-degree slope and come back from the top edge or
// the right edge of the band.
TEST(SplashDecorations, DriftAndReEnterAtTheEdges) {
    const float k = 0.2679492f;
    struct Case {
        const char* what;
        float x, y;
        bool move;
        float wantX, wantY;
    } cases[] = {
        {"no move, no change", 100, 50, false, 100, 50},
        {"one step down the slope", 100, 50, true, 100 - 3.7320509f, 51},
        {"past the left edge: up its line to the top", -150, 10, true, -153.7320509f + 11 / k, 0},
        {"at the bottom: onto the right edge of the band", 300, 472, true, 706,
         473 - (706 - (300 - 3.7320509f)) * k},
    };
    for (const Case& c : cases) {
        float x = c.x, y = c.y;
        CGameStateSplash::AdjustXY(x, y, c.move);
        EXPECT_NEAR(x, c.wantX, 0.01) << c.what;
        EXPECT_NEAR(y, c.wantY, 0.01) << c.what;
    }
}

}  // namespace

// The profiles live in the settings file: without a match file the title
// still goes to the main menu and keeps every profile.
TEST_F(SplashFlow, MissingMatchFileKeepsTheProfiles) {
    StoredUsers(2, 1);
    CGameProfile::getInstance()->mbIsLoadFromMatchFile = false;
    EXPECT_EQ(TapThroughTitle(), CGameState::eMainMenu_MM);
    EXPECT_EQ(CGameProfile::mpActiveProfile->msProfile.miUserCount, 2);
    EXPECT_EQ(CGameProfile::mpActiveProfile->msProfile.miCurUser, 1);
}

// A saved-match flag on a record that fails its check, here one of an online
// match, resumes nothing: no server is made in the record's mode, the title
// goes to the main menu and the flag is dropped.
TEST_F(SplashFlow, DamagedSavedMatchStartsWithoutIt) {
    StoredUsers(1, 0);
    sMatch& rec = CGameProfile::getInstance()->msProfile.msMatchSave[0];
    FillSoundSavedMatch(rec);
    rec.meGameMode = rec.miServerSaveData[ServerRecord::eGameMode] = CGame::eMultiPlayer_Online;
    User(0).mbHaveMatchSave = true;
    EXPECT_EQ(TapThroughTitle(), CGameState::eMainMenu_MM);
    EXPECT_FALSE(User(0).mbHaveMatchSave);
    EXPECT_NE(game->meGameMode, CGame::eMultiPlayer_Online);
}

// A save that fails is told on screen, over whatever state is up, for a
// while, once the text pack is in.
TEST_F(SplashFlow, FailedSaveIsShownOnScreen) {
    StartGame();
    ASSERT_TRUE(RunToTitle());
    Frames(3);
    uint32_t before = gl->ReadLogicalPixel(10, 100);
    std::string saves = sav_path;
    strcat(sav_path, "missing/");
    EXPECT_FALSE(CGameProfile::getInstance()->Flush());
    snprintf(sav_path, sizeof(sav_path), "%s", saves.c_str());
    Frame();
    EXPECT_EQ(game->miSaveNoticeText, TEXT_SAVE_FAILED);
    EXPECT_STRNE(CGameState::m_textString->GetString(TEXT_SAVE_FAILED), "ERROR TEXT");
    uint32_t during = gl->ReadLogicalPixel(10, 100);
    EXPECT_LT(during & 0xFF, before & 0xFF);  // the dark band behind the text
    Frames(120);
    EXPECT_EQ(game->miSaveNoticeText, -1);
}

// A social file that cannot be read is told as the save files are.
TEST_F(SplashFlow, UnreadableSocialFileIsShownOnScreen) {
    StartGame();
    ASSERT_TRUE(RunToTitle());
    Frames(3);
    TempDir social;
    std::filesystem::create_symlink("/proc/self/mem", social.Path() + "trophy.sav");
    testing::internal::CaptureStdout();
    EXPECT_FALSE(VQLiveUserFiles(social.Path().c_str(), nullptr).NotifyTrophy(3));
    testing::internal::GetCapturedStdout();
    Frame();
    EXPECT_EQ(game->miSaveNoticeText, TEXT_SAVE_UNREADABLE);
    EXPECT_TRUE(std::filesystem::is_symlink(social.Path() + "trophy.sav"));
}
