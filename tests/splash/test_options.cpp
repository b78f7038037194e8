// Options, languages and sound control of the application object.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "PDL.h"
#include "SplashFixture.h"
#include "cSoundMngSDL.h"

namespace {

// Runs the splash set-up and builds the application object but paints no frame, so the tests call
// its option methods directly on a first-start profile.
class Options : public SplashFixture {
protected:
    void SetUp() override {
        SplashFixture::SetUp();
        if (IsSkipped())
            return;
        StartGame();
    }
    void TearDown() override {
        // The environment belongs to the whole process, so a locale set by one test would
        // otherwise reach the tests after it.
        unsetenv("LC_ALL");
        SplashFixture::TearDown();
    }
};

// The platform's locale text picks the language by its first two letters.
TEST_F(Options, PlatformLanguageMapsByItsFirstTwoLetters) {
    struct Case {
        const char* locale;
        int before;
        int want;
    } cases[] = {
        {"en_US.UTF-8", 3, 0}, {"en_GB", 3, 0},  {"ja_JP.UTF-8", 0, 1}, {"de_AT", 0, 2},
        {"fr_CA", 0, 3},       {"it_IT", 0, 4},  {"es_MX", 0, 5},
        // No platform language selects Korean; unknown codes keep the language.
        {"ko_KR", 3, 3},       {"ES_es", 4, 4},  {"pt_BR", 2, 2},
        // Nothing usable and no valid language before: English.
        {"pt_BR", 9, 0},       {"xx", -1, 0},
    };
    // Each case seeds the language held before and clears option 4, so both results must come from
    // this call. "ES_es" keeps language 4, which shows that the letters are compared with their
    // case; 9 and -1 are no valid languages, so an unknown locale falls back to 0.
    for (const Case& c : cases) {
        setenv("LC_ALL", c.locale, 1);
        g_LanguageInternalId = c.before;
        User(0).GameOptionIn[4] = -1;
        game->setSystemLanguage();
        EXPECT_EQ(g_LanguageInternalId, c.want) << c.locale << " from " << c.before;
        EXPECT_EQ(User(0).GameOptionIn[4], c.want) << c.locale << ": stored as the user's option";
    }
}

TEST_F(Options, PackNamesFollowTheLanguage) {
    struct Case {
        int lang;
        const char *code, *menu;
    } cases[] = {{0, "EN", "text_menu_en.bin"}, {1, "JP", "text_menu_jp.bin"}, {2, "DE", "text_menu_de.bin"},
                 {3, "FR", "text_menu_fr.bin"}, {4, "IT", "text_menu_it.bin"}, {5, "ES", "text_menu_es.bin"},
                 {6, "KR", "text_menu_kr.bin"}};
    // The menu pack carries the code in lower case and the other packs in upper case, so a new
    // language needs both spellings. g_LanguageBIN stays empty for every language.
    for (const Case& c : cases) {
        g_LanguageInternalId = c.lang;
        game->GetLanguageName();
        std::string code = c.code;
        EXPECT_STREQ(g_LANG, c.code);
        EXPECT_STREQ(g_TextMenuBIN_Name, c.menu);
        EXPECT_EQ(g_ResLanguageBIN_Title, "title_" + code + ".bin");
        EXPECT_EQ(g_ResLanguageBIN_Interface, "interface_" + code + ".bin");
        EXPECT_EQ(g_ResLanguageBIN_Chall2, "challenge2_" + code + ".bin");
        EXPECT_EQ(g_ResLanguageBIN_Chall3, "challenge3_" + code + ".bin");
        EXPECT_EQ(g_ResLanguageBIN_CR, "CopyRight_" + code + ".bin");
        EXPECT_EQ(g_ResLanguageBIN_OUT, "OutInterface_" + code + ".bin");
        EXPECT_EQ(g_ResLanguageBIN_ChangeColor, "ChangeColor_" + code + ".bin");
        EXPECT_STREQ(g_LanguageBIN, "");
    }
}

TEST_F(Options, NewRecordTakesFlagZeroLandscapeAndThePlatformLanguage) {
    setenv("LC_ALL", "it_IT", 1);
    sUserProfile& user = User(0);
    // -1 marks an option not chosen yet; the test relies on the fresh profile having it for
    // language and flag.
    ASSERT_EQ(user.GameOptionIn[4], -1);
    ASSERT_EQ(user.GameOptionIn[5], -1);
    // A value other than the expected 0, so the check below proves that RecoverOption wrote the
    // flag.
    g_FlagID = 42;
    game->RecoverOption();
    EXPECT_EQ(user.GameOptionIn[5], 0);
    EXPECT_EQ(g_FlagID, 0);
    EXPECT_EQ(user.GameOptionIn[6], 0);
    EXPECT_EQ(game->GetLeanMode(), CGame::eLeanNormal);
    EXPECT_EQ(g_LanguageInternalId, 4);
    EXPECT_EQ(user.GameOptionIn[4], 4);
}

TEST_F(Options, StoredOptionsTakeEffect) {
    // By position: music volume 30, sound volume 70, two switches, language 6, flag 12,
    // orientation 1. Language 6 is Korean, which no platform locale selects, so it can only come
    // from the stored option.
    int stored[7] = {30, 70, 1, 1, 6, 12, 1};
    memcpy(User(0).GameOptionIn, stored, sizeof(stored));
    game->RecoverOption();
    EXPECT_EQ(g_LanguageInternalId, 6);
    EXPECT_EQ(g_FlagID, 12);
    EXPECT_EQ(game->GetLeanMode(), CGame::eLean90);
    EXPECT_FLOAT_EQ(game->mSoundMng.musicVolume, 30);
    EXPECT_FLOAT_EQ(game->mSoundMng.soundVolume, 70);
    // An orientation other than 1 is stored back as landscape.
    User(0).GameOptionIn[6] = 5;
    game->RecoverOption();
    EXPECT_EQ(User(0).GameOptionIn[6], 0);
    EXPECT_EQ(game->GetLeanMode(), CGame::eLeanNormal);
}

TEST_F(Options, MusicFollowsTheSwitchAndIsNotRestarted) {
    game->mSoundMng.SndInit();  // the frame loop opens it after the first picture
    if (!game->mSoundMng.bInitialized)
        GTEST_SKIP() << "no sound device";
    sUserProfile& user = User(0);
    // Zero is also what stopping leaves here, so a change to 3 shows that a track was started.
    // Option 2 is the music switch tested on both sides.
    currentMusicID = 0;
    user.GameOptionIn[2] = 0;
    game->PlaySpecificMusic(3, true);
    EXPECT_EQ(currentMusicID, 0) << "music switched off still started";
    user.GameOptionIn[2] = 1;
    game->PlaySpecificMusic(3, true);
    EXPECT_EQ(currentMusicID, 3);
    // Stopping the music lets the same id start again.
    game->stopChannel(1);
    EXPECT_EQ(currentMusicID, 0);
    game->PlaySpecificMusic(3, false);
    EXPECT_EQ(currentMusicID, 3);
    // currentMusicID is a global, so the music is stopped again to leave it at 0 for the next
    // test.
    game->stopChannel(1);
}

TEST_F(Options, UnlocksOfANewRecord) {
    EXPECT_TRUE(game->selectIcon(0));
    EXPECT_TRUE(game->selectIcon(2));
    EXPECT_FALSE(game->selectIcon(3));
    EXPECT_TRUE(game->selectBGPic(0));
    EXPECT_FALSE(game->selectBGPic(1));
    // 15 and 7 are the last numbers of the two tables, as 16 and 8 are already refused below; each
    // opens by its own flag in the user's record.
    User(0).mbUnLockIcon15 = User(0).mbUnLockPic7 = true;
    EXPECT_TRUE(game->selectIcon(15));
    EXPECT_TRUE(game->selectBGPic(7));
    // Numbers outside the tables count as locked.
    for (int id : {-1, 16, 1000})
        EXPECT_FALSE(game->selectIcon(id)) << id;
    for (int id : {-1, 8})
        EXPECT_FALSE(game->selectBGPic(id)) << id;
}

// The size counts the terminator: 12 leaves room for eleven characters, the seven of "invite " and
// four of the name, which gives "invite Bart". Size 1 holds just the terminator, and a null name
// works like an empty one.
TEST(StrMerge, ReplacesEveryMarkWithTheNameWithinTheDestination) {
    struct Case {
        const char *text, *name;
        size_t size;
        const char* want;
    } cases[] = {
        {"_ and _ play", "Ann", 64, "Ann and Ann play"},
        {"no mark here", "Ann", 64, "no mark here"},
        {"invite _?", "", 64, "invite ?"},
        {"invite _?", nullptr, 64, "invite ?"},
        // Cut to what the destination holds, always terminated.
        {"invite _ now", "Bartholomew", 12, "invite Bart"},
        {"_", "abcdef", 4, "abc"},
        {"abc", "x", 1, ""},
    };
    for (const Case& c : cases) {
        char out[80];
        // The buffer is larger than any size in the table and filled with a marker, so the byte
        // just past the destination can be checked for a stray write.
        memset(out, 'Z', sizeof(out));
        CGame::STR_Merge(c.text, c.name, out, c.size);
        EXPECT_STREQ(out, c.want) << c.text << " / " << (c.name ? c.name : "(null)");
        EXPECT_EQ(out[c.size], 'Z') << "wrote past the destination: " << c.text;
    }
}

}  // namespace
