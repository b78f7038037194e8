#include <gtest/gtest.h>

#include "ContentTestData.h"
#include "PackWriter.h"

namespace {

Bytes B(const std::string& s) { return Bytes(s.begin(), s.end()); }

TEST(PackWriter, NameHashMatchesTheGameLookup) {
    struct Case {
        const char* name;
        uint32_t hash;
    } cases[] = {
        {"", 0u},
        {"ab", 3105u},
        {"a/b", 96167u},
        {"a\\b", 96167u},       // '/' counts as '\'
        {"\xE9", 4294967273u},  // bytes above 0x7F count as negative
        {"A\\B", 65383u},       // case is kept
    };
    for (const Case& c : cases) EXPECT_EQ(PackNameHash(c.name), c.hash) << c.name;
}

TEST(PackWriter, RefusesTwoNamesWithOneHash) {
    struct Case {
        const char* first;
        const char* second;
    } cases[] = {
        {"Aa", "BB"},          // different names, equal hash
        {"a/b", "a\\b"},       // equal once '/' counts as '\'
        {"\\x.bbm", "\\x.bbm"}, // the same name twice
    };
    for (const Case& c : cases) {
        PackWriter pack;
        std::string err;
        ASSERT_TRUE(pack.Add(c.first, B("one"), &err));
        EXPECT_FALSE(pack.Add(c.second, B("two"), &err)) << c.first << " / " << c.second;
        EXPECT_NE(err.find("collision"), std::string::npos);
        EXPECT_EQ(pack.Count(), 1u);
    }
}

TEST(PackWriter, TableIsSortedByUnsignedHashAndRecordsUnpack) {
    PackWriter pack;
    std::string err;
    // "\xE9" hashes above 2^31: it must sort last, as unsigned.
    std::map<std::string, Bytes> files = {
        {"\xE9", B("high")}, {"ab", B("")}, {"a/b", Bytes(5000, 7)}, {"\\title.bsprite", B("layout bytes")}};
    for (const auto& kv : files) ASSERT_TRUE(pack.Add(kv.first, kv.second, &err)) << err;
    Bytes file = pack.Build();
    ReadPack back = ReadPackBytes(file);
    ASSERT_TRUE(back.ok);
    ASSERT_EQ(back.hashes.size(), files.size());
    EXPECT_TRUE(std::is_sorted(back.hashes.begin(), back.hashes.end()));
    EXPECT_EQ(back.hashes.back(), 4294967273u);
    // The end entry's offset is the end of the last record, the file's end.
    EXPECT_EQ(LeU32(file, 4 + 8 * files.size() + 4), file.size());
    for (const auto& kv : files) EXPECT_EQ(back.records[PackNameHash(kv.first.c_str())], kv.second) << kv.first;
}

TEST(PackWriter, EmptyPackHasOnlyTheEndEntry) {
    Bytes file = PackWriter().Build();
    ASSERT_EQ(file.size(), 12u);
    EXPECT_EQ(LeU32(file, 0), 0u);
    EXPECT_EQ(LeU32(file, 8), 12u);
}

} // namespace
