// Text packs.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "CResFile.h"
#include "cString.h"
#include "support/TempDir.h"
#include "test_resfile_fixtures.h"

using namespace resfix;

namespace {

// Files written through dir land in the folder that app owns, and app is declared before dir
// because dir refers to a member of it. TearDown closes the resource packs, so one opened by a
// test cannot supply files to the next.
class TextPackTest : public ::testing::Test {
protected:
    void TearDown() override { CResFile::UnloadAllPack(); }
    TempAppFolder app;
    const TempDir& dir = app.dir;
};

TEST_F(TextPackTest, EntriesReadBackAsStoredBytes) {
    // The literal is split because the hex escape would otherwise take the following "a" as
    // another digit.
    std::string accented = "D\xC3\xAD" "a|next";
    std::string longText(32767, 'w');  // the longest entry
    // Whatever the two bytes at offset 2 hold, entries start at offset 4; bytes
    // after the last entry are ignored.
    dir.Write("text_menu_en.bin", TextPack({"Play", "", accented, longText}, 0x1234) + "tail");
    cString* texts = new cString("text_menu_en.bin");
    ASSERT_EQ(texts->GetCount(), 4);
    EXPECT_STREQ(texts->GetString(0), "Play");
    EXPECT_STREQ(texts->GetString(1), "");  // empty, not the fallback
    EXPECT_EQ(std::string(texts->GetString(2)), accented);
    EXPECT_EQ(std::string(texts->GetString(3)), longText);
    EXPECT_STREQ((*texts)[0], "Play");
    // A negative index reads as the fallback text even in a loaded pack, while an index past the
    // end of one is an assertion failure.
    EXPECT_STREQ(texts->GetString(-1), "ERROR TEXT");
    texts->Clean();
    EXPECT_EQ(texts->GetCount(), 0);
    EXPECT_STREQ(texts->GetString(0), "ERROR TEXT");
    delete texts;
}

TEST_F(TextPackTest, EachPackKeepsItsOwnTexts) {
    dir.Write("en.bin", TextPack({"Yes", "No"}));
    // de.bin exists only inside pack.bin, so it can be read only once LoadPack has succeeded.
    dir.Write("pack.bin", Pack({{"de.bin", TextPack({"Ja", "Nein", "Vielleicht"})}}));
    ASSERT_EQ(CResFile::LoadPack("pack.bin", true), 0);
    cString en("en.bin");
    cString de("de.bin");  // from the open resource pack
    EXPECT_STREQ(en.GetString(1), "No");
    EXPECT_STREQ(de.GetString(1), "Nein");
    EXPECT_EQ(en.GetCount(), 2);
    EXPECT_EQ(de.GetCount(), 3);
}

TEST_F(TextPackTest, MalformedPacksAreRefusedAndReadAsErrors) {
    // The good pack has 13 bytes: a 4-byte header starting with the count, then 2 + 3 and 2 + 2
    // bytes for the entries, each a little-endian length and its text. The cuts and patches below
    // rely on these offsets.
    std::string good = TextPack({"abc", "de"});
    std::string negative = good;
    negative[4] = '\x00';
    negative[5] = '\x80';  // length -32768
    struct Case { const char* what; std::string bytes; } cases[] = {
        {"empty file", ""},
        {"header cut short", good.substr(0, 3)},
        {"no entries", std::string("\x00\x00\xFF\x7F", 4)},
        {"entry runs past the end", good.substr(0, good.size() - 1)},
        {"length word cut short", good.substr(0, 4 + 5 + 1)},
        {"more entries counted than stored", std::string("\x03\x00", 2) + good.substr(2)},
        {"negative length", negative},
    };
    for (const Case& c : cases) {
        dir.Write("bad.bin", c.bytes);
        // The constructor prints the refusal, so capturing has to start before the object is
        // built.
        testing::internal::CaptureStdout();
        cString texts("bad.bin");
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("Text pack bad.bin refused"), std::string::npos) << c.what;
        EXPECT_EQ(texts.GetCount(), 0) << c.what;
        EXPECT_STREQ(texts.GetString(0), "ERROR TEXT") << c.what;
        EXPECT_STREQ(texts.GetString(5), "ERROR TEXT") << c.what;
    }
    cString empty;
    EXPECT_STREQ(empty.GetString(0), "ERROR TEXT");
}

using TextPackDeathTest = TextPackTest;

// The pack's single entry is empty, yet index 0 is valid and index 1 is not. The expected text is
// part of the assertion's message, so renaming miNumString breaks this test.
TEST_F(TextPackDeathTest, AnIdPastTheEndIsACallerError) {
    dir.Write("one.bin", TextPack({""}));
    cString texts("one.bin");
    EXPECT_STREQ(texts.GetString(0), "");
    EXPECT_DEATH(texts.GetString(1), "index < miNumString");
}

}  // namespace
