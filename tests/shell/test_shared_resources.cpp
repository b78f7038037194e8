// The base state's share of the loading protocol, run against the generated
// data set: the shared packs, the shared sprites and the random backgrounds.
#include <gtest/gtest.h>

#include "ASprite.h"
#include "CResFile.h"
#include "FrameLoop.h"
#include "ShellFixture.h"

namespace {
// Indexes into ASprite::gSprite that must be filled once a state has gone through loading.
const int kSharedSprites[] = {97, 53, 55, 56, 57, 54, 47, 48, 96, 58, 59, 34, 36, 35, 37, 39, 40, 62, 98, 33, 63};

// The background flag is set after the base constructor has run. That is early enough, because
// loading starts only when a test drives the state.
class LoadingState : public CGameState {
public:
    LoadingState(CGame* game, bool background) : CGameState(game, GameStateMainMenu, POOL_LEVEL_TOP) {
        mbHaveBG = background;
    }
};
}  // namespace

class SharedResources : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        if (IsSkipped())
            return;
        // Sprites and packs are global and outlive a single test. Emptying them first means that
        // whatever is found later was loaded by the test itself.
        for (int s = 0; s < ASprite::kSpriteCount; s++)
            ASprite::UnloadGSprite(s);
        CResFile::UnloadAllPack();
        // The ID must be set before GetLanguageName, which derives the pack names from it; ID 0
        // gives the _EN names.
        g_LanguageInternalId = 0;
        game->GetLanguageName();
    }
    // Background n: its pack, then its picture.
    static void LoadBackground(int n) {
        char pack[32];
        snprintf(pack, sizeof(pack), "RANDBG%d.bin", n);
        CResFile::LoadPack(pack, true);
        // The pictures of backgrounds 0 to 5 take sprite indexes 74 to 79.
        ASprite::LoadGSprite(74 + n, -1, POOL_DYNAMIC);
    }
    // Drives the state the way the application object does until it is ready.
    int FramesUntilReady(CGameState* state) {
        // The result counts the steps taken before the state was ready. Asking for packs is one
        // step, initializing and releasing them is the second, and the third pass finds the state
        // ready and returns 2. After 20 passes without success the result is -1.
        for (int frame = 1; frame <= 20; frame++) {
            if (state->IsClassReady())
                return frame - 1;
            if (state->IsResPackReady()) {
                state->ClassInitialize();
                state->ReleaseResPack();
            } else {
                state->InitializeResPack();
            }
        }
        return -1;
    }
};

TEST_F(SharedResources, StateWithBackgroundLoadsPacksSpritesAndItsPicture) {
    LoadingState state(game, true);
    // A reference, not a copy, so the checks after loading read the values the game holds at that
    // time.
    const CGame::tRandBG& bg = game->msRandBG;
    EXPECT_FALSE(state.IsClassReady());
    EXPECT_EQ(FramesUntilReady(&state), 2);
    for (int s : kSharedSprites)
        EXPECT_NE(ASprite::gSprite[s], nullptr) << s;
    EXPECT_NE(ASprite::gSprite[bg.miRandBGSprite], nullptr);
    for (const char* pack : {"font.bin", "font2.bin", "Menu.bin", "Loading.bin", "title_EN.bin"})
        EXPECT_GE(CResFile::IndexPackByName(pack), 0) << pack;
    EXPECT_GE(CResFile::IndexPackByName(bg.mcRandBGBin), 0);
}

TEST_F(SharedResources, StateWithoutBackgroundKeepsOnlyTheLoadingPictureAndDropsStalePacks) {
    const CGame::tRandBG& bg = game->msRandBG;
    // Fills all six backgrounds so that the state has something to drop.
    for (int n = 0; n < 6; n++)
        LoadBackground(n);
    LoadingState state(game, false);
    EXPECT_EQ(FramesUntilReady(&state), 2);
    for (int n = 0; n < 6; n++) {
        char pack[32];
        snprintf(pack, sizeof(pack), "RANDBG%d.bin", n);
        // Two packs may survive but only one picture. With table background 1 and loading
        // background 4, packs 1 and 4 stay, sprite 78 stays, and sprites 74 to 77 and 79 must be
        // gone.
        bool kept = n == bg.miRandBGID || n == bg.miLoadingRandBGID;
        EXPECT_EQ(CResFile::IndexPackByName(pack) >= 0, kept) << pack;
        EXPECT_EQ(ASprite::gSprite[74 + n] != nullptr, n == bg.miLoadingRandBGID) << n;
    }
}

TEST_F(SharedResources, StateThatNeedsNoResourcesIsReadyAtOnceAndAsksForNothing) {
    LoadingState state(game, true);
    state.mbNotNeedLoadRes = true;
    EXPECT_TRUE(state.IsResPackReady());
    EXPECT_TRUE(state.IsClassReady());
    // SetUp emptied the pack table, so a negative index proves that no request was made.
    EXPECT_LT(CResFile::IndexPackByName("Menu.bin"), 0);
}

TEST_F(SharedResources, FinalizeDropsStaleBackgroundsAndAsksForASpriteReload) {
    const CGame::tRandBG& bg = game->msRandBG;
    LoadingState state(game, true);
    ASSERT_EQ(FramesUntilReady(&state), 2);
    // Puts the loading picture in place explicitly, because the test must see it survive
    // ClassFinalize.
    LoadBackground(bg.miLoadingRandBGID);
    int stale = 0;
    // Finds the lowest background that is in neither role. Only two IDs are excluded, so the
    // search ends at 2 at the latest, for example when they are 0 and 1.
    while (stale == bg.miRandBGID || stale == bg.miLoadingRandBGID)
        stale++;
    LoadBackground(stale);
    char stalePack[32];
    snprintf(stalePack, sizeof(stalePack), "RANDBG%d.bin", stale);
    // Cleared first so that a true value afterwards can only come from ClassFinalize.
    mbNeedRefreshSprite = false;

    state.ClassFinalize();
    EXPECT_EQ(ASprite::gSprite[74 + stale], nullptr);
    EXPECT_LT(CResFile::IndexPackByName(stalePack), 0);
    // The table background loses its picture but keeps its pack.
    EXPECT_EQ(ASprite::gSprite[bg.miRandBGSprite], nullptr);
    EXPECT_NE(ASprite::gSprite[bg.miLoadingRandBGSprite], nullptr);
    EXPECT_GE(CResFile::IndexPackByName(bg.mcRandBGBin), 0);
    EXPECT_NE(ASprite::gSprite[36], nullptr);  // shared sprites stay
    EXPECT_TRUE(mbNeedRefreshSprite);
}

TEST_F(SharedResources, RandomBackgroundsNeverRepeatNorMatchTheLoadingPicture) {
    // The draws are random, so one round could pass by luck; fifty make a repeat very likely to
    // show.
    for (int i = 0; i < 50; i++) {
        int lastTable = game->msRandBG.miRandBGID;
        int lastLoading = game->msRandBG.miLoadingRandBGID;
        // GetRandBG draws only on request. The new table background is checked against the old one
        // and the current loading one; the loading background is then drawn and checked against
        // the new table value.
        game->mbResetBG = true;
        game->GetRandBG();
        EXPECT_NE(game->msRandBG.miRandBGID, lastTable);
        EXPECT_NE(game->msRandBG.miRandBGID, lastLoading);
        EXPECT_EQ(game->msRandBG.miRandBGSprite, 74 + game->msRandBG.miRandBGID);
        game->mbResetLoadingBG = true;
        game->GetLoadingRandBG();
        EXPECT_NE(game->msRandBG.miLoadingRandBGID, lastLoading);
        EXPECT_NE(game->msRandBG.miLoadingRandBGID, game->msRandBG.miRandBGID);
    }
    int id = game->msRandBG.miRandBGID;
    game->GetRandBG();  // no request, no change
    EXPECT_EQ(game->msRandBG.miRandBGID, id);
    char expected[32];
    snprintf(expected, sizeof(expected), "RANDBG%d.bin", id);
    EXPECT_STREQ(game->msRandBG.mcRandBGBin, expected);
}

TEST_F(SharedResources, NewRandomBackgroundAlwaysChangesAndClearsTheRequest) {
    for (int i = 0; i < 20; i++) {
        int last = game->msRandBG.miRandBGID;
        // Unlike GetRandBG, this needs no flag set beforehand, and it must leave none behind, or
        // the next GetRandBG would draw again.
        game->NewRandBG();
        EXPECT_NE(game->msRandBG.miRandBGID, last);
        EXPECT_NE(game->msRandBG.miRandBGID, game->msRandBG.miLoadingRandBGID);
        EXPECT_FALSE(game->mbResetBG);
    }
}

TEST_F(SharedResources, LanguagePackNamesFollowTheLanguage) {
    struct Case {
        int id;
        const char *title, *menu, *copyright;
    };
    const Case cases[] = {
        {0, "title_EN.bin", "text_menu_en.bin", "CopyRight_EN.bin"},
        {5, "title_ES.bin", "text_menu_es.bin", "CopyRight_ES.bin"},
        {6, "title_KR.bin", "text_menu_kr.bin", "CopyRight_KR.bin"},
    };
    for (const Case& c : cases) {
        g_LanguageInternalId = c.id;
        game->GetLanguageName();
        EXPECT_STREQ(g_ResLanguageBIN_Title, c.title);
        EXPECT_STREQ(g_TextMenuBIN_Name, c.menu);
        EXPECT_STREQ(g_ResLanguageBIN_CR, c.copyright);
    }
    // The language ID is a global, so it is put back for whatever runs next.
    g_LanguageInternalId = 0;
}

TEST_F(SharedResources, ScoresAreGroupedByTheLanguagesSeparator) {
    struct Case {
        int language, score;
        const char* text;
    };
    // Languages 0, 1 and 6 use a comma, 2 and 4 a dot, 3 and 5 a space. Language 0 separates from
    // 1000 upwards, while language 3 leaves 9999 whole and starts at 10000. The separator goes
    // before the last three digits only.
    const Case cases[] = {
        {0, 999, "999"},      {0, 1000, "1,000"},      {3, 9999, "9999"},      {3, 10000, "10 000"},
        {2, 5000, "5.000"},   {4, 12345, "12.345"},    {5, 10001, "10 001"},   {1, 1001, "1,001"},
        {6, 2000, "2,000"},   {0, 1234567, "1234,567"},  // one separator only
    };
    LoadingState state(game, false);
    for (const Case& c : cases) {
        g_LanguageInternalId = c.language;
        // The preset text reveals whether the function wrote to the buffer at all.
        char out[16] = "unchanged";
        state.ForamtScoreNum(out, c.score);
        EXPECT_STREQ(out, c.text) << c.language << " " << c.score;
    }
    // An ID without a grouping rule must leave the buffer as it was, and a null buffer must be
    // tolerated.
    g_LanguageInternalId = 7;
    char out[16] = "unchanged";
    state.ForamtScoreNum(out, 5000);
    EXPECT_STREQ(out, "unchanged");
    state.ForamtScoreNum(nullptr, 5000);
    g_LanguageInternalId = 0;
}
