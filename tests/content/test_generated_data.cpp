// Checks of the data set the build generates into the application folder:
// every pack a state opens exists, every sprite and texture lies in a pack
// that each state loading it has open, and all sounds are there.
#include <gtest/gtest.h>

#include <set>

#include "CResFile.h"
#include "ContentBuilder.h"
#include "ContentTestData.h"
#include "FontCharTables.h"
#include "Manifest.h"
#include "ResourceNames.h"

namespace {

const char* const kLangs[] = {"EN", "JP", "DE", "FR", "IT", "ES", "KR"};

// Loads the manifest on the first call and shares it between the tests. The flag is set even when
// loading fails, so the failure is reported once and not again at each call.
const Manifest& TheManifest() {
    static Manifest m;
    static bool loaded = false;
    if (!loaded) {
        std::string err;
        EXPECT_TRUE(LoadManifest(SourceFile("tools/content/manifest.txt"), &m, &err)) << err;
        loaded = true;
    }
    return m;
}

// Replaces %d by each number the pack family has (tables 1 to 8, random
// backgrounds and colour sets 0 to 5).
std::vector<std::string> ExpandNumbers(const std::string& pattern) {
    // "ZAXBG%d.bin" becomes ZAXBG1.bin to ZAXBG8.bin, and "RANDBG%d.bin" becomes RANDBG0.bin to
    // RANDBG5.bin. The first three letters decide the range, so a new numbered family not starting
    // with ZAX gets 0 to 5. Only the first %d is replaced, and a name without one comes back as it
    // is.
    size_t d = pattern.find("%d");
    if (d == std::string::npos) return {pattern};
    bool table = pattern.compare(0, 3, "ZAX") == 0;
    std::vector<std::string> out;
    for (int n = table ? 1 : 0; n <= (table ? 8 : 5); ++n)
        out.push_back(pattern.substr(0, d) + std::to_string(n) + pattern.substr(d + 2));
    return out;
}

// Replaces %L by each language code.
std::vector<std::string> Expand(const std::string& pattern) {
    // "title_%L.bin" gives seven names, one for each entry of kLangs; a name without %L gives
    // itself alone.
    if (pattern.find("%L") == std::string::npos) return {pattern};
    std::vector<std::string> out;
    for (const char* l : kLangs) out.push_back(ExpandPackName(pattern, l));
    return out;
}

const std::vector<std::string> kBasePacks = {"font.bin", "font2.bin", "Menu.bin", "Loading.bin", "title_%L.bin",
                                             "RANDBG%d.bin"};

// One row of the table that the load-list tests walk through. It repeats by hand what the game
// loads, so a change to a state's packs or sprites has to be made here as well.
struct StateResources {
    const char* state;
    std::vector<std::string> packs; // besides the base packs (when withBase)
    bool withBase;
    std::vector<int> sprites;
};

// The packs each state has open and the sprites it loads with them.
const std::vector<StateResources>& States() {
    static const std::vector<StateResources> s = {
        {"start-up", {"font.bin", "font2.bin", "CopyRight_%L.bin", "Menu.bin", "Loading.bin", "splash.bin",
                      "RANDBG%d.bin"}, false,
         {30, 95, 32, 33, 34, 36, 35, 37, 39, 40, 74, 75, 76, 77, 78, 79}},
        {"every state", {}, true,
         {97, 53, 55, 56, 57, 54, 47, 48, 96, 58, 59, 34, 36, 35, 37, 39, 40, 62, 98, 33, 63, 74, 75, 76, 77, 78, 79}},
        {"title", {"CopyRight_%L.bin", "splash.bin", "MatchMenu.bin", "RANDCOLOR%d.bin", "MainMenu.bin",
                   "IGMMenu.bin", "iconlib.bin", "MenuInterface.bin", "RewardCups.bin", "RewardGrids.bin",
                   "Score.bin", "interface_%L.bin", "OutInterface_%L.bin"}, true,
         {95, 47, 96, 58, 60, 67, 64, 65, 66, 69, 68, 41, 49, 46, 86, 88, 89, 90, 91, 4, 51, 43, 87, 52, 72, 73,
          45, 94, 70, 71, 80, 81, 82, 83, 84, 85}},
        {"resume", {"RANDBG%d.bin", "title_%L.bin", "Menu.bin", "iconlib.bin"}, false,
         {74, 75, 76, 77, 78, 79, 96, 62, 41}},
        {"main menu", {"MatchMenu.bin", "MainMenu.bin", "IGMMenu.bin", "iconlib.bin", "MenuInterface.bin",
                       "RANDCOLOR%d.bin", "RewardCups.bin", "RewardGrids.bin", "Score.bin", "interface_%L.bin",
                       "OutInterface_%L.bin"}, true,
         {60, 67, 64, 65, 66, 69, 68, 49, 41, 46, 86, 87, 88, 89, 90, 91, 4, 43, 51, 52, 72, 73, 70, 94, 45, 71,
          80, 81, 82, 83, 84, 85}},
        {"table chooser", {"background.bin", "ZAXBG.bin", "ZAX%d.bin", "IGMMenu.bin"}, true,
         {107, 108, 4, 99, 100, 101, 102, 103, 104, 105, 106}},
        {"match", {"background.bin", "ZAXBG%d.bin", "card.bin", "cardDark.bin", "interface_%L.bin",
                   "challenge.bin", "challenge2_%L.bin", "challenge3_%L.bin", "IGMMenu.bin", "iconlib.bin",
                   "ChangeColor_%L.bin", "WinLose_%L.bin", "Score.bin"}, true,
         {0, 10, 1, 12, 16, 17, 22, 23, 26, 28, 27, 29, 44, 14, 18, 19, 20, 42, 43, 15, 21, 24, 13, 41, 60, 25, 4,
          5, 6, 7, 8, 9, 11, 2, 3}},
        {"results", {"MenuInterface.bin", "IGMMenu.bin", "ZAXBG.bin", "Score.bin", "iconlib.bin",
                     "Reward_BG.bin", "RewardGrids.bin", "interface_%L.bin"}, true,
         {41, 65, 108, 93, 61, 92, 46, 88, 89, 90, 91, 94, 45, 66, 68}},
    };
    return s;
}

// Fills in the numbers but leaves %L standing, because the manifest's own pack names keep it and
// are compared with these as plain text. A caller that wants real file names passes the result
// through Expand.
std::set<std::string> OpenPatterns(const StateResources& s) {
    std::vector<std::string> open = s.packs;
    if (s.withBase) open.insert(open.end(), kBasePacks.begin(), kBasePacks.end());
    std::set<std::string> out;
    for (const std::string& p : open)
        for (const std::string& e : ExpandNumbers(p)) out.insert(e);
    return out;
}

// Names go through both expansions into a set, so a pack shared by several states is read only
// once.
TEST(GeneratedData, EveryPackOfEveryLoadListExistsAndReads) {
    std::set<std::string> names;
    for (const StateResources& s : States())
        for (const std::string& p : OpenPatterns(s))
            for (const std::string& e : Expand(p)) names.insert(e);
    for (const std::string& n : names) EXPECT_TRUE(ReadPackFile(AppFile(n)).ok) << n;
}

TEST(GeneratedData, ManifestCoversEverySpriteOfTheTable) {
    for (int id = 0; id < kBSpriteCount; ++id) EXPECT_TRUE(TheManifest().sprites.count(id)) << "sprite " << id;
}

// Layout and texture must lie side by side in each pack the manifest names for the sprite, and in
// each language's edition of it. Pack records are keyed by the hash of the resource name, so the
// names are hashed the same way for the lookup.
TEST(GeneratedData, EverySpriteAndItsTextureLieInItsPacks) {
    for (const auto& kv : TheManifest().sprites) {
        const BSpriteEntry& e = kBSpriteFile[kv.first];
        int tex = ImagePairToTexture((unsigned char)e.images[0], (unsigned char)e.images[1]);
        for (const std::string& pattern : kv.second.Packs())
            for (const std::string& pack : Expand(pattern)) {
                ReadPack p = ReadPackFile(AppFile(pack));
                // Fatal, since the two lookups below would only repeat the failure for a pack that
                // cannot be read.
                ASSERT_TRUE(p.ok) << pack;
                EXPECT_TRUE(p.records.count(CResFile::ComputeHash(e.file))) << e.file << " in " << pack;
                EXPECT_TRUE(p.records.count(CResFile::ComputeHash(kImageList[tex])))
                    << kImageList[tex] << " in " << pack;
            }
    }
}

TEST(GeneratedData, EveryTextureOfTheImageListIsInAPack) {
    // Collects the name hashes of all packs first, as a texture may lie in any of them.
    std::set<uint32_t> all;
    for (const std::string& pack : TheManifest().ExpandedPacks())
        for (const auto& kv : ReadPackFile(AppFile(pack)).records) all.insert(kv.first);
    for (int t = 0; t < kImageCount; ++t) EXPECT_TRUE(all.count(CResFile::ComputeHash(kImageList[t]))) << kImageList[t];
}

// A sprite may lie in several packs, and one of them being open is enough. The comparison is on
// patterns, so a sprite in "interface_%L.bin" counts as found when the state lists that same
// pattern, whatever the language.
TEST(GeneratedData, EachStateFindsItsSpritesInPacksItHasOpen) {
    for (const StateResources& s : States()) {
        std::set<std::string> open = OpenPatterns(s);
        for (int id : s.sprites) {
            bool found = false;
            for (const std::string& pack : TheManifest().sprites.at(id).Packs()) found = found || open.count(pack);
            EXPECT_TRUE(found) << s.state << ": sprite " << id << " lies in " << TheManifest().sprites.at(id).pack;
        }
    }
    // A table background n and its arrows come with the pack of table n.
    for (int n = 1; n <= 8; ++n) {
        // For table 1 these are sprites 109 and 110 in ZAXBG1.bin and sprite 99 in ZAX1.bin; for
        // table 8, sprites 123, 124 and 106. The state lists above do not contain 109 to 124, so
        // this loop is what checks them.
        std::string pack = "ZAXBG" + std::to_string(n) + ".bin";
        EXPECT_EQ(TheManifest().sprites.at(107 + 2 * n).pack, pack);
        EXPECT_EQ(TheManifest().sprites.at(108 + 2 * n).pack, pack);
        EXPECT_EQ(TheManifest().sprites.at(98 + n).pack, "ZAX" + std::to_string(n) + ".bin");
    }
}

TEST(GeneratedData, SpritesHaveTheFramesTheGameDraws) {
    struct Need {
        int sprite, frames;
    } needs[] = {{0, 46}, {5, 31}, {6, 15}, {9, 15}, {10, 36}, {11, 22}, {33, 23}, {47, 7}, {48, 11},
                 {57, 36}, {63, 165}, {68, 31}, {95, 13}, {96, 36}, {97, 15}, {72, 27}, {73, 13}};
    // The counts are minimums: a sprite may have more frames, but with fewer the game would ask
    // for one that does not exist.
    for (const Need& n : needs) EXPECT_GE(TheManifest().sprites.at(n.sprite).frameCount, n.frames) << n.sprite;
    for (int id = 34; id <= 40; ++id) EXPECT_FALSE(TheManifest().sprites.at(id).fontKey.empty()) << id;
}

TEST(GeneratedData, FontSpritesHaveOneFrameForEachCharacterOrTheGlyphMap) {
    ContentBuilder b;
    std::string err;
    ASSERT_TRUE(b.Load(SourceFile("tools/content"), &err)) << err;
    // Builds the sprites afresh in memory instead of reading them from the packs.
    for (int id : {34, 36, 37}) {
        Bytes bs, bbm;
        ASSERT_TRUE(b.BuildSprite(id, "EN", &bs, &bbm, &err)) << err;
        size_t nModules = LeU16(bs, 6);
        // Walks the layout by its block sizes: 6 bytes of version and flags, a 2-byte module
        // count, 9 bytes for each module, then a 2-byte count and 6 bytes for each frame-module,
        // then the frame count. With one module and one frame-module the counts stand at 6, 17 and
        // 25. A change to these sizes in the sprite writer must be followed here.
        size_t at = 8 + 9 * nModules;
        size_t nFModules = LeU16(bs, at);
        size_t nFrames = LeU16(bs, at + 2 + 6 * nFModules);
        // Sprite 37 follows the Japanese glyph map even though it is built for "EN" here; the
        // other two have one frame for each entry of the fixed character table.
        size_t expect = id == 37 ? b.GlyphMapChars("JP").size() : size_t(kFontCharCount);
        EXPECT_EQ(nFrames, expect) << id;
    }
}

TEST(GeneratedData, SoundsForEverySoundId) {
    // The position in this list is the sound id, so the order matters and a new sound needs both
    // its place and a larger count.
    const char* const kFiles[56] = {
        "m_logo.ogg", "m_title.ogg", "m_bgm1.ogg", "m_bgm2.ogg", "m_bgm3.ogg", "m_bgm4.ogg", "m_bgm5.ogg",
        "m_bgm6.ogg", "m_bgm7.ogg", "m_bgm8.ogg", "m_preview_bgm_1.ogg", "m_preview_bgm_2.ogg",
        "m_preview_bgm_3.ogg", "m_preview_bgm_4.ogg", "m_preview_bgm_5.ogg", "m_preview_bgm_6.ogg",
        "m_preview_bgm_7.ogg", "m_preview_bgm_8.ogg", "m_win.ogg", "m_lose.ogg", "m_score_screen.ogg",
        "sfx_menu_back.wav", "sfx_menu_browse.wav", "sfx_menu_select.wav", "sfx_menu_intro_soundtrack.wav",
        "sfx_menu_background_scroll.wav", "sfx_menu_background_select.wav", "sfx_color_select_red.wav",
        "sfx_color_select_green.wav", "sfx_color_select_blue.wav", "sfx_color_select_yellow.wav", "vfx_win.wav",
        "vfx_better_luck.wav", "vfx_you_lose.wav", "sfx_challenge.wav", "sfx_challenge_failed.wav",
        "sfx_challenge_success.wav", "sfx_change_player.wav", "sfx_draw_card.wav", "sfx_draw_two.wav",
        "sfx_draw_four.wav", "sfx_draw_four_opponents.wav", "sfx_draw_two_opponents.wav",
        "vfx_draw_four_player.wav", "vfx_draw_two_player.wav", "vfx_draw_six_player.wav", "sfx_miss_turn.wav",
        "sfx_play_card.wav", "sfx_reverse.wav", "vfx_yell_zax.wav", "sfx_select_card.wav", "sfx_wild_four.wav",
        "sfx_color_has_changed.wav", "sfx_hand_switch.wav", "sfx_illegal_move.wav", "sfx_zero.wav"};
    for (int id = 0; id < 56; ++id) {
        Bytes b;
        ASSERT_TRUE(ReadWholeFile(AppFile(kFiles[id]), &b)) << kFiles[id];
        // Besides catching near-empty files, this makes sure that the first 12 bytes read below
        // exist.
        ASSERT_GT(b.size(), 200u) << kFiles[id];
        // Ids 0 to 20 are the music in Ogg files, up to m_score_screen.ogg; the rest are WAV
        // files.
        if (id <= 20) {
            EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "OggS") << kFiles[id];
        } else {
            // In a WAV file "RIFF" is followed by a 4-byte size, so "WAVE" starts at byte 8.
            EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF") << kFiles[id];
            EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 12), "WAVE") << kFiles[id];
        }
    }
}

// The answer buttons (yes, no, back, OK; the wild draw four's challenge and
// acceptance; the colour names) take their words from the texts of the pack's
// language, and lie only in per-language packs, so that a language switch
// brings its own words: each language's picture differs from the English one.
TEST(GeneratedData, AnswerButtonsCarryTheWordsOfTheirLanguage) {
    struct Case {
        int sprite;
        std::vector<int> frames;
        const char* text;
    };
    // Each row ties some frames of a sprite to the text reference the manifest must give them.
    // Frames that share a row carry the same words, such as 2 and 13 of sprite 33.
    const Case cases[] = {
        {33, {2, 13}, "@42"},  {33, {3, 14}, "@43"},  {33, {1, 12}, "@45"}, {33, {0, 11}, "@46"},
        {44, {4, 5}, "@538"},  {44, {6, 7}, "@539"},  {28, {3}, "@342"},
        {26, {3}, "@343"}, {27, {3}, "@344"}, {29, {3}, "@345"},
    };
    // Sprite 33 fills four rows, and the set has its packs compared only once.
    std::set<int> sprites;
    for (const Case& c : cases) {
        const SpriteSpec& s = TheManifest().sprites.at(c.sprite);
        for (int f : c.frames) EXPECT_EQ(s.frames.at(f).text, c.text) << "sprite " << c.sprite << " frame " << f;
        sprites.insert(c.sprite);
    }
    for (int id : sprites) {
        const SpriteSpec& s = TheManifest().sprites.at(id);
        const BSpriteEntry& e = kBSpriteFile[id];
        // The texture has the same name in each language's pack, so one hash finds all the
        // editions.
        uint32_t texture = CResFile::ComputeHash(kImageList[ImagePairToTexture((unsigned char)e.images[0],
                                                                               (unsigned char)e.images[1])]);
        for (const std::string& pattern : s.Packs()) {
            // A pack without %L would be the same file for all languages, and the words could not
            // change with a language switch.
            ASSERT_NE(pattern.find("%L"), std::string::npos) << "sprite " << id << " lies in shared " << pattern;
            ReadPack en = ReadPackFile(AppFile(ExpandPackName(pattern, "EN")));
            // The presence check has to come first: operator[] further down would quietly add an
            // empty record for a missing texture, and the comparison would then mean nothing.
            ASSERT_TRUE(en.ok && en.records.count(texture)) << pattern;
            for (const char* lang : kLangs) {
                // English is the reference and would equal itself.
                if (std::string(lang) == "EN") continue;
                ReadPack own = ReadPackFile(AppFile(ExpandPackName(pattern, lang)));
                ASSERT_TRUE(own.ok && own.records.count(texture)) << pattern << " " << lang;
                // Compares the whole stored texture, so this shows that the picture changes with
                // the language, not that the words are right; the check of the text references
                // above covers where they come from.
                EXPECT_NE(own.records[texture], en.records[texture]) << "sprite " << id << " in " << lang;
            }
        }
    }
}

} // namespace
