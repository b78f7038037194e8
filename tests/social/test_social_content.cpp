// The string pack the build makes for the social layer, read back through
// the social layer's own pack and string table readers.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "CVQLiveResFile.h"
#include "StringManager.h"
#include "Utf8.h"
#include "VQLiveCharMap.h"

extern char* g_vqliveAdsolutePath;

using namespace vqlive;

namespace {

// Loads the string tables anew for each test from the pack in ZAX_APP_DIR, and keeps what the
// loading printed in mSaid. The data must have been built before these tests run.
class SocialStringPack : public ::testing::Test {
protected:
    // The order matters: the folder must be set before Open, and the manager registered and given
    // the pack before load. If Open fails, the test body is skipped but TearDown still runs, so
    // the old path is saved first.
    void SetUp() override {
        mSaved = g_vqliveAdsolutePath;
        g_vqliveAdsolutePath = const_cast<char*>(ZAX_APP_DIR);
        SetResourceManager(&manager);
        ASSERT_EQ(pack.Open("vql_str.pak"), 1) << "build the data (target zaxdata) first";
        manager.AddResFile(&pack);
        testing::internal::CaptureStdout();
        strings.load();
        mSaid = testing::internal::GetCapturedStdout();
        // The texts stay readable through `strings` after this, so the tests need no registered
        // pack.
        manager.RemoveResFile(&pack);
    }
    void TearDown() override {
        SetResourceManager(nullptr);
        g_vqliveAdsolutePath = mSaved;
    }
    // Every position where `what` begins is counted, so a doubled percent sign counts as two when
    // searching for "%".
    static int Count(const std::string& s, const char* what) {
        int n = 0;
        for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1))
            ++n;
        return n;
    }

    CVQLiveResourceManager manager;
    CVQLiveResFile pack;
    StringManager strings;
    std::string mSaid;

private:
    char* mSaved = nullptr;
};

// Every text id the social screens show.
const int kShown[] = {0,   3,   4,   5,   8,   10,  11,  12,  13,  14,  17,  18,  21,  22,  23,  24,  26,
                      28,  29,  30,  31,  32,  37,  38,  39,  40,  41,  42,  43,  44,  45,  48,  49,  50,
                      136, 137, 138, 139, 140, 141, 142, 143, 144, 145, 146, 147, 149, 150, 151, 154, 155, 156,
                      157, 159, 160, 162, 166, 167, 168, 169, 170, 171, 172, 174, 175, 176, 177, 178, 179,
                      184, 185, 186, 187, 188, 189, 190, 191, 192, 193, 194, 195, 196, 197, 198, 199, 200,
                      201, 202, 204, 205, 206, 207, 210, 211, 212, 213, 214, 215, 216, 217, 219, 225, 227,
                      233, 235, 236, 237, 239, 241, 242, 244};

TEST_F(SocialStringPack, EveryLanguageHasEveryShownText) {
    EXPECT_EQ(mSaid, "");  // all five tables present and whole
    for (int slot = 0; slot < StringManager::SLOT_COUNT; ++slot) {
        // An empty text and "?" are both taken as missing, so each is checked by itself.
        for (int id : kShown) {
            const char* t = strings.getString(id, slot);
            EXPECT_GT(strlen(t), 0u) << id << " in slot " << slot;
            EXPECT_STRNE(t, "?") << id << " in slot " << slot;
        }
        // Country names have the ids 51 + country, 52 to 134, the gap that kShown leaves between
        // 50 and 136. A length above 1 rules out "?" as well as an empty text.
        for (int country = 1; country <= 83; ++country)
            EXPECT_GT(strlen(strings.getString(51 + country, slot)), 1u) << country;
    }
    EXPECT_STREQ(strings.getString(52, 0), "United States");
    EXPECT_STREQ(strings.getString(134, 0), "Venezuela");
}

TEST_F(SocialStringPack, FormatsHoldTheirConversions) {
    // Each case gives an id with its number of %d and %s. A translation that drops or changes a
    // conversion would no longer match the arguments the text is formatted with.
    struct Case { int id; int d, s; } cases[] = {
        {24, 1, 0}, {162, 1, 0}, {30, 0, 1}, {160, 0, 1}, {172, 0, 1}, {202, 0, 1}, {196, 0, 2}, {197, 0, 2},
    };
    for (const Case& c : cases) {
        for (int slot = 0; slot < StringManager::SLOT_COUNT; ++slot) {
            std::string t = strings.getString(c.id, slot);
            EXPECT_EQ(Count(t, "%d"), c.d) << c.id;
            EXPECT_EQ(Count(t, "%s"), c.s) << c.id;
            // The total of percent signs must equal the two counts, so no other conversion and no
            // stray sign can hide in a translation. For id 196 that means two %s and two signs.
            EXPECT_EQ(Count(t, "%"), c.d + c.s) << c.id;
        }
    }
    // The invitation count is appended right after these titles.
    for (int id : {166, 189}) {
        for (int slot = 0; slot < StringManager::SLOT_COUNT; ++slot) {
            std::string t = strings.getString(id, slot);
            EXPECT_EQ(t.back(), ' ') << id << " in slot " << slot;
        }
    }
}

TEST_F(SocialStringPack, LanguagesTakeTheGamesTranslations) {
    EXPECT_STREQ(strings.getString(0, 0), "Back");
    EXPECT_STREQ(strings.getString(0, 1), "Back");
    // The literal is split because a hex escape takes in all hex digits that follow: without the
    // break, the c of "ck" would become part of \xBC. The two escaped bytes are a u with umlaut in
    // UTF-8.
    EXPECT_STREQ(strings.getString(0, 2), "Zur\xC3\xBC" "ck");
    EXPECT_STREQ(strings.getString(0, 3), "Retour");
    EXPECT_STREQ(strings.getString(21, 3), "Chargement...");
    // The social layer's own texts in each language; the Japanese slot
    // shares the English table.
    const char* const friends[StringManager::SLOT_COUNT] = {"Friends", "Friends", "Freunde", "Amis", "Amici", "Amigos"};
    for (int slot = 0; slot < StringManager::SLOT_COUNT; ++slot)
        EXPECT_STREQ(strings.getString(29, slot), friends[slot]) << slot;
    // Country names are translated too: 75 is 51 + 24, the 24th country.
    EXPECT_STREQ(strings.getString(75, 2), "Deutschland");
    // Line breaks of the source arrive as new lines.
    EXPECT_NE(strchr(strings.getString(196, 5), '\n'), nullptr);
}

// The fonts draw ASCII, their Latin-1 letters and three signs; any other
// character would show as the unknown glyph.
TEST_F(SocialStringPack, EveryTextUsesOnlyCharactersTheFontsDraw) {
    // The euro, trade mark and bullet signs. A new line is allowed because texts contain line
    // breaks, although it has no glyph.
    std::set<char32_t> drawable = {'\n', 0x20AC, 0x2122, 0x2022};
    // Printable ASCII runs from the space to 126; 127 is a control character.
    for (char32_t c = 32; c < 127; ++c)
        drawable.insert(c);
    for (const CodeGlyph& p : kLatinGlyphs)
        drawable.insert(char32_t(p.code));
    for (int slot = 0; slot < StringManager::SLOT_COUNT; ++slot) {
        // This covers every id of the table, not just those in kShown.
        for (int id = 0; id < StringManager::STRING_COUNT; ++id) {
            std::vector<char32_t> cps;
            // Texts are UTF-8, so they are compared by code point; single bytes of an accented
            // letter would match nothing in the set. Malformed UTF-8 ends the test here.
            ASSERT_TRUE(Utf8Decode(strings.getString(id, slot), &cps)) << id << " in slot " << slot;
            for (char32_t c : cps)
                EXPECT_TRUE(drawable.count(c)) << id << " in slot " << slot << ": U+" << std::hex << unsigned(c);
        }
    }
}

}  // namespace
