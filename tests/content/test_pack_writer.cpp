#include <gtest/gtest.h>

#include <cstdio>

#include <unistd.h>

#include "CResFile.h"

#include "ContentTestData.h"
#include "PackWriter.h"
#include "support/TempDir.h"

namespace {

Bytes B(const std::string& s) { return Bytes(s.begin(), s.end()); }

// A written pack opened by the game's reader from a temporary folder.
class PackInGame : public testing::Test {
protected:
    void SetUp() override { mSaved = g_moudlePath; }
    void TearDown() override {
        CResFile::UnloadAllPack();
        snprintf(g_moudlePath, sizeof(g_moudlePath), "%s", mSaved.c_str());
    }
    // Opens the pack; its slot, or -1.
    int Open(const PackWriter& pack) {
        mDir.Write("p.bin", pack.Build());
        snprintf(g_moudlePath, sizeof(g_moudlePath), "%s", mDir.Path().c_str());
        testing::internal::CaptureStdout();
        int slot = CResFile::LoadPack("p.bin", true);
        testing::internal::GetCapturedStdout();
        return slot;
    }
    std::string PackPath() const { return mDir.Path() + "p.bin"; }
    // The record of a name as the game reads it; empty when the pack lacks it.
    static Bytes Record(int slot, const std::string& name) {
        sHanded.clear();
        if (CResFile::Slot(slot).FindRecord(name.c_str()))
            CResFile::ReadResource(name.c_str(), Keep, nullptr, nullptr, -1);
        return sHanded;
    }

private:
    static void Keep(void*, CFileStream* fs) {
        const uint8_t* p = reinterpret_cast<const uint8_t*>(fs->getData());
        sHanded.assign(p, p + fs->getLength());
    }
    static Bytes sHanded;
    TempDir mDir;
    std::string mSaved;
};
Bytes PackInGame::sHanded;

// Each record is found under its name (either path separator, bytes above
// 0x7F, case kept) and reads back whole.
TEST_F(PackInGame, GameFindsEveryRecordByItsName) {
    const std::map<std::string, Bytes> files = {
        {"\\title.bsprite", B("layout")}, {"a/b", B("slash")}, {"\xE9", B("high byte")}, {"A\\B", B("case")}};
    PackWriter pack;
    std::string err;
    for (const auto& kv : files) ASSERT_TRUE(pack.Add(kv.first, kv.second, &err)) << err;
    int slot = Open(pack);
    ASSERT_GE(slot, 0);
    for (const auto& kv : files) EXPECT_EQ(Record(slot, kv.first), kv.second) << kv.first;
    EXPECT_EQ(Record(slot, "/title.bsprite"), B("layout"));
    EXPECT_EQ(Record(slot, "a\\b"), B("slash"));
    EXPECT_TRUE(Record(slot, "a\\B").empty());
}

// An open pack reads its records from its file: a file cut short under it
// refuses the records it no longer holds (reads that come up short end), and
// one replaced by a new file leaves the open pack reading the old one.
TEST_F(PackInGame, RecordsComeFromTheFileThePackOpened) {
    PackWriter pack;
    std::string err;
    Bytes big(4000);
    for (size_t i = 0; i < big.size(); i++) big[i] = uint8_t(i * 7 + i / 13);
    ASSERT_TRUE(pack.Add("a", B("first"), &err)) << err;
    ASSERT_TRUE(pack.Add("big", big, &err)) << err;
    int slot = Open(pack);
    ASSERT_GE(slot, 0);
    EXPECT_EQ(Record(slot, "big"), big);

    std::string path = PackPath();
    PackWriter other;
    ASSERT_TRUE(other.Add("a", B("other"), &err)) << err;
    Bytes otherFile = other.Build();
    FILE* f = fopen((path + ".new").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(otherFile.data(), 1, otherFile.size(), f);
    fclose(f);
    ASSERT_EQ(rename((path + ".new").c_str(), path.c_str()), 0);
    EXPECT_EQ(Record(slot, "a"), B("first"));
    EXPECT_EQ(Record(slot, "big"), big);
    CResFile::UnloadAllPack();

    slot = Open(pack);
    ASSERT_GE(slot, 0);
    ASSERT_EQ(truncate(path.c_str(), 40), 0);
    testing::internal::CaptureStdout();
    Bytes cut = Record(slot, "big");
    std::string said = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(cut.empty());
    EXPECT_NE(said.find("Bad record big in pack p.bin"), std::string::npos) << said;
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
    for (const auto& kv : files) EXPECT_EQ(back.records[CResFile::ComputeHash(kv.first.c_str())], kv.second) << kv.first;
}

TEST(PackWriter, EmptyPackHasOnlyTheEndEntry) {
    Bytes file = PackWriter().Build();
    ASSERT_EQ(file.size(), 12u);
    EXPECT_EQ(LeU32(file, 0), 0u);
    EXPECT_EQ(LeU32(file, 8), 12u);
}

} // namespace
