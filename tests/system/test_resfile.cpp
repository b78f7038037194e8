// Resource packs: the name hash, the pack table, lookups and record reads.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "CResFile.h"
#include "support/TempDir.h"
#include "test_resfile_fixtures.h"

using namespace resfix;

namespace {

// Loader that keeps a copy of what it was handed.
struct Blob {
    std::string bytes;
    // ReadBlob checks this to tell "the loader ran with nothing" from "the loader did not run";
    // both leave bytes empty.
    int calls = 0;
    static void LoadFile(void* object, CFileStream* fs) {
        // The object comes through as an untyped pointer, so it must be the Blob that was passed
        // to Read<Blob>.
        Blob* b = static_cast<Blob*>(object);
        b->calls++;
        // The explicit length keeps zero bytes inside the data. The empty literal stands in for a
        // null pointer, which relies on a length of 0 in that case.
        b->bytes.assign(fs->getData() ? fs->getData() : "", fs->getLength());
    }
};

class PackTest : public ::testing::Test {
protected:
    // The pack table is static and outlives a test. Emptying it here lets tests expect their first
    // pack in slot 0.
    void SetUp() override { CResFile::UnloadAllPack(); }
    void TearDown() override { CResFile::UnloadAllPack(); }
    // Fetches a resource through the same Read path as real loaders and returns a copy of its
    // bytes. The resource has to exist, since a missing one ends the program; tests for absent
    // names call FindRecord instead.
    std::string ReadBlob(const char* name) {
        Blob b;
        Read<Blob>(name, &b, nullptr, -1);
        EXPECT_EQ(b.calls, 1) << name;
        return b.bytes;
    }
    // Opens a pack and returns what the loader printed.
    std::string OpenQuietly(const char* name, int* slot) {
        // Google Test allows one capture of standard output at a time, so OpenQuietly must not be
        // called while another capture is open.
        testing::internal::CaptureStdout();
        *slot = CResFile::LoadPack(name, true);
        return testing::internal::GetCapturedStdout();
    }
    // Built before SetUp and destroyed after TearDown, so the folder exists for as long as a pack
    // from it can be open.
    TempAppFolder app;
    const TempDir& dir = app.dir;
};

// The values follow hash = hash * 31 + character in 32 bits, with '/' counted as '\\' (92). For
// "ab": 97 * 31 + 98 = 3105. Bytes above 127 count as negative: 0xE9 is -23, which wraps to
// 4294967273. Pack tables store these numbers, so a change to the hash would make existing packs
// unreadable.
TEST(PackHash, KnownVectors) {
    struct Case { const char* name; unsigned int hash; } cases[] = {
        {"", 0},
        {"a/b", 96167},
        {"a\\b", 96167},
        {"ab", 3105},
        {"A\\B", 65383},
        {"\xE9", 4294967273u},
        {"\xE9\xE9", 4294966560u},
        {"\\desk.bsprite", 3783486894u},  // wraps around in 32 bits
        {"/desk.bsprite", 3783486894u},
        {"text_menu_en.bin", 3246664976u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CResFile::ComputeHash(c.name), c.hash) << c.name;
}

TEST_F(PackTest, RecordsReadBackByteIdentical) {
    std::string big;
    // 70000 bytes go past what a 16-bit length can hold, and the pattern starts with a zero byte,
    // so code that stops at a terminator would fail here too.
    for (int i = 0; i < 70000; i++)
        big += char((i * 7) ^ (i >> 5));
    dir.Write("p.bin", Pack({{"a/b", "first record"}, {"ab", big}, {"empty", ""}}));
    int slot = CResFile::LoadPack("p.bin", true);
    ASSERT_EQ(slot, 0);
    EXPECT_EQ(CResFile::Slot(0).GetState(), CResFile::eResLoaded);
    EXPECT_EQ(CResFile::Slot(0).GetRecordNumber(), 3);
    EXPECT_EQ(ReadBlob("a/b"), "first record");
    EXPECT_EQ(ReadBlob("ab"), big);
    EXPECT_EQ(ReadBlob("empty"), "");
    // Slash and backslash are one character to the hash; letter case is not.
    EXPECT_EQ(ReadBlob("a\\b"), "first record");
    // The hash of "A\\B" is 65383 while the stored "a/b" has 96167, so the lookup misses.
    EXPECT_EQ(CResFile::Slot(0).FindRecord("A\\B"), nullptr);
    EXPECT_EQ(CResFile::Slot(0).FindRecord("b"), nullptr);
}

TEST_F(PackTest, LowerSlotWinsAndPacksWinOverPlainFiles) {
    dir.Write("one.bin", Pack({{"same", "from one"}, {"only1", "1"}}));
    dir.Write("two.bin", Pack({{"same", "from two"}, {"only2", "2"}}));
    // This file shares its name with a record in two.bin and must lose to it, while "plain" exists
    // nowhere but on disk.
    dir.Write("only2", "plain file");
    dir.Write("plain", "plain file");
    ASSERT_EQ(CResFile::LoadPack("one.bin", true), 0);
    ASSERT_EQ(CResFile::LoadPack("two.bin", true), 1);
    EXPECT_EQ(ReadBlob("same"), "from one");
    EXPECT_EQ(ReadBlob("only2"), "2");
    EXPECT_EQ(ReadBlob("plain"), "plain file");
    // Slot 0 is now empty and two.bin stays in slot 1, so the search has to step over a free slot
    // rather than stop there.
    CResFile::UnloadPack("one.bin");
    EXPECT_EQ(ReadBlob("same"), "from two");
}

TEST_F(PackTest, APackCanBeReadFromAnotherPack) {
    dir.Write("outer.bin", Pack({{"inner.bin", Pack({{"x", "inside"}})}}));
    ASSERT_EQ(CResFile::LoadPack("outer.bin", true), 0);
    // There is no inner.bin on disk; its bytes can come only from the record in slot 0.
    ASSERT_EQ(CResFile::LoadPack("inner.bin", true), 1);
    EXPECT_EQ(ReadBlob("x"), "inside");
}

TEST_F(PackTest, EmptyPackFindsNothing) {
    dir.Write("empty.bin", Pack({}));
    ASSERT_EQ(CResFile::LoadPack("empty.bin", true), 0);
    EXPECT_EQ(CResFile::Slot(0).GetState(), CResFile::eResLoaded);
    // The empty name hashes to 0, the same value that the closing table entry carries, so a search
    // that ran one entry too far could report a match.
    EXPECT_EQ(CResFile::Slot(0).FindRecord(""), nullptr);
    EXPECT_EQ(CResFile::Slot(0).FindRecord("x"), nullptr);
}

TEST_F(PackTest, SlotTableBookkeeping) {
    dir.Write("p.bin", Pack({{"x", "1"}}));
    ASSERT_EQ(CResFile::LoadPack("p.bin", true), 0);
    // With the file gone, the next LoadPack can succeed only by finding the name in the table.
    unlink((dir.Path() + "p.bin").c_str());
    EXPECT_EQ(CResFile::LoadPack("p.bin", false), 0);  // open already: not read again
    EXPECT_EQ(CResFile::IndexPackByName("p.bin"), 0);
    EXPECT_EQ(CResFile::IndexIsPackLoaded("p.bin"), 0);
    EXPECT_EQ(CResFile::IndexPackByName("P.bin"), -1);

    // Fills the remaining slots, so that the pack after them has nowhere to go. Packs are expected
    // to take the lowest free slot in the order they are opened.
    for (int i = 1; i < CResFile::kPackCount; i++)
        dir.Write("p" + std::to_string(i) + ".bin", Pack({{"n" + std::to_string(i), "v"}}));
    for (int i = 1; i < CResFile::kPackCount; i++)
        ASSERT_EQ(CResFile::LoadPack(("p" + std::to_string(i) + ".bin").c_str(), true), i);
    dir.Write("more.bin", Pack({}));
    int slot;
    std::string out = OpenQuietly("more.bin", &slot);
    EXPECT_EQ(slot, -1);
    EXPECT_EQ(out, "\nNo empty pack found, release other pack ,or enlarge the pack num");

    const char* some[] = {"p1.bin", "p2.bin", "not-open.bin"};
    // One name that is not open makes the whole list not ready. An empty list counts as ready, and
    // its null pointer is accepted.
    EXPECT_FALSE(CResFile::IsResPacksReady(some, 3));
    EXPECT_TRUE(CResFile::IsResPacksReady(some, 2));
    EXPECT_TRUE(CResFile::IsResPacksReady(nullptr, 0));
    // The name that is not open is passed over. The other packs keep their slot numbers, so p3.bin
    // is still in 3 and the first gap is 1.
    CResFile::UnloadPacks_NameInList(some, 3);
    EXPECT_EQ(CResFile::IndexPackByName("p1.bin"), -1);
    EXPECT_EQ(CResFile::IndexPackByName("p2.bin"), -1);
    EXPECT_EQ(CResFile::IndexPackByName("p3.bin"), 3);
    EXPECT_EQ(CResFile::IndexFirstEmptyPack(), 1);

    const char* keep[] = {"p.bin", "p4.bin"};
    CResFile::UnloadPacks_NameNotInList(keep, 2);
    EXPECT_EQ(CResFile::IndexPackByName("p.bin"), 0);
    EXPECT_EQ(CResFile::IndexPackByName("p4.bin"), 4);
    EXPECT_EQ(CResFile::IndexPackByName("p3.bin"), -1);
}

// A name of 32 characters is turned down with a message, and slot 0 must still be free afterwards.
TEST_F(PackTest, OverlongPackNamesAreRefused) {
    std::string name(32, 'x');
    int slot;
    std::string out = OpenQuietly(name.c_str(), &slot);
    EXPECT_EQ(slot, -1);
    EXPECT_NE(out.find("too long"), std::string::npos);
    EXPECT_EQ(CResFile::IndexFirstEmptyPack(), 0);
}

// A pack from a raw table: count, (hash, offset) entries, then the records.
std::string RawPack(uint32_t count, const std::vector<std::pair<uint32_t, uint32_t>>& table, const std::string& recs) {
    std::string s;
    // The count is written as given and not taken from the table's size, which lets a case claim
    // more entries than it has.
    PutU32(s, count);
    for (const auto& e : table) {
        PutU32(s, e.first);
        PutU32(s, e.second);
    }
    return s + recs;
}

// Tables that fail their checks open as empty packs, with a message.
TEST_F(PackTest, BadTablesOpenAsEmptyPacks) {
    uint32_t ha = CResFile::ComputeHash("a"), hb = CResFile::ComputeHash("b");
    // Tables are sorted by ascending hash, so the valid table below depends on this order.
    ASSERT_LT(ha, hb);
    std::string ra = Record("alpha"), rb = Record("beta"), recs = ra + rb;
    // Records start after the count and three 8-byte entries, the last of which marks the end: 4 +
    // 3 * 8 = 28.
    uint32_t a = 28, b = a + uint32_t(ra.size()), end = b + uint32_t(rb.size());
    std::string good = RawPack(2, {{ha, a}, {hb, b}, {0, end}}, recs);
    // Ties the handmade layout to the writer's, so each altered copy of it differs from a valid
    // pack by its one change.
    ASSERT_EQ(good, Pack({{"a", "alpha"}, {"b", "beta"}}));
    // The wrapping count needs (0x1FFFFFFF + 1) * 8 = 0x100000000 table bytes, which is 0 in 32
    // bits and would seem to fit. The offset a + 3 leaves 3 bytes for a record whose size word
    // alone takes 4. The cut at 20 falls inside the 28-byte table.
    struct Case { const char* what; std::string bytes; } cases[] = {
        {"empty file", ""},
        {"shorter than the count", std::string("\x01\x00", 2)},
        {"negative count", RawPack(0x80000000u, {{ha, a}, {hb, b}, {0, end}}, recs)},
        {"count wraps in 32 bits", RawPack(0x1FFFFFFFu, {{ha, a}, {hb, b}, {0, end}}, recs)},
        {"count far beyond the file", RawPack(0x7FFF0002u, {{ha, a}, {hb, b}, {0, end}}, recs)},
        {"table beyond the file", good.substr(0, 20)},
        {"hashes out of order", RawPack(2, {{hb, a}, {ha, b}, {0, end}}, recs)},
        {"hash twice", RawPack(2, {{ha, a}, {ha, b}, {0, end}}, recs)},
        {"record inside the table", RawPack(2, {{ha, 8}, {hb, b}, {0, end}}, recs)},
        {"end beyond the file", RawPack(2, {{ha, a}, {hb, b}, {0, end + 1}}, recs)},
        {"offsets descending", RawPack(2, {{ha, b}, {hb, a}, {0, end}}, recs)},
        {"record shorter than its size word", RawPack(2, {{ha, a}, {hb, a + 3}, {0, end}}, recs)},
        {"text pack", TextPack({"one", "two", std::string(300, 'x')})},
    };
    for (const Case& c : cases) {
        dir.Write("bad.bin", c.bytes);
        int slot;
        std::string out = OpenQuietly("bad.bin", &slot);
        // A refused table still takes a slot and counts as loaded; zero records and the message
        // are what set it apart.
        ASSERT_EQ(slot, 0) << c.what;
        const CResFile& pack = CResFile::Slot(0);
        EXPECT_EQ(pack.GetState(), CResFile::eResLoaded) << c.what;
        EXPECT_EQ(pack.GetRecordNumber(), 0) << c.what;
        EXPECT_EQ(pack.FindRecord("a"), nullptr) << c.what;
        EXPECT_NE(out.find("bad table"), std::string::npos) << c.what;
        // The next case reuses the name bad.bin, which must not be found open already.
        CResFile::UnloadAllPack();
    }
    dir.Write("good.bin", good);
    int slot;
    EXPECT_EQ(OpenQuietly("good.bin", &slot).find("bad table"), std::string::npos);
    EXPECT_EQ(ReadBlob("b"), "beta");
}

// A file that cannot be had ends the program with status 1 and a line naming
// it and the remedy: a missing file by its own name, a resource that a damaged
// pack should have held by the pack's. A text pack opened as a pack is not
// damaged.
TEST_F(PackTest, AFileThatCannotBeHadEndsTheProgramNamingIt) {
    struct Case {
        const char* what;
        std::string pack;
        const char* read;
        const char* said;
    };
    const Case cases[] = {
        {"missing pack", "", "gone.bin", "gone.bin is missing: rebuild the game"},
        {"damaged pack", "not a pack at all", "a", "broken.bin is damaged: rebuild the game"},
        {"text pack", TextPack({"one", "two"}), "a", "/a is missing: rebuild the game"},
    };
    for (const Case& c : cases) {
        // An empty string means that no pack is opened for the case.
        if (!c.pack.empty()) {
            dir.Write("broken.bin", c.pack);
            int slot;
            OpenQuietly("broken.bin", &slot);
        }
        // The line goes to standard output; the check reads standard error.
        EXPECT_EXIT((dup2(2, 1), ReadBlob(c.read)), ::testing::ExitedWithCode(1), c.said) << c.what;
        // EXPECT_EXIT runs its statement in a child process, so the pack is still open in this
        // one.
        CResFile::UnloadAllPack();
    }
}

// Records that lie about their contents reach the loader as empty files.
TEST_F(PackTest, BadRecordsAreHandedOverEmpty) {
    std::string body = "some bytes that compress, some bytes that compress, some bytes";
    std::string packed = Compress(body);
    // Unlike the fixtures' Record, this takes the size separately, so it can disagree with the
    // data.
    auto record = [&](uint32_t size, const std::string& data) {
        std::string r;
        PutU32(r, size);
        return r + data;
    };
    // One-record pack with the record as given.
    auto pack = [&](const std::string& rec) {
        std::string s;
        PutU32(s, 1);
        PutU32(s, CResFile::ComputeHash("r"));
        // The table is the count and two entries, 4 + 2 * 8 = 20 bytes, so the record starts at
        // 20. The table itself is valid in all the cases, which puts the failure in the record
        // read and not in LoadPack.
        PutU32(s, 20);
        PutU32(s, 0);
        PutU32(s, 20 + uint32_t(rec.size()));
        return s + rec;
    };
    std::string garbage(packed.size(), '\xF7');
    // The unpacked length must match the stated size exactly, and the packed data must be used up
    // exactly: one byte either way, or a tail of three, is refused.
    struct Case { const char* what; std::string bytes; } cases[] = {
        {"stated size too large", pack(record(uint32_t(body.size()) + 1, packed))},
        {"stated size too small", pack(record(uint32_t(body.size()) - 1, packed))},
        {"stated size over the cap", pack(record(CResFile::kMaxUnpackedSize + 1, packed))},
        {"stated size 4 GiB", pack(record(0xFFFFFFFFu, packed))},
        {"packed data cut short", pack(record(uint32_t(body.size()), packed.substr(0, packed.size() - 5)))},
        {"packed data with a tail", pack(record(uint32_t(body.size()), packed + "xyz"))},
        {"garbage", pack(record(uint32_t(body.size()), garbage))},
        {"size word only", pack(record(uint32_t(body.size()), ""))},
    };
    for (const Case& c : cases) {
        dir.Write("rec.bin", c.bytes);
        ASSERT_EQ(CResFile::LoadPack("rec.bin", true), 0) << c.what;
        Blob b;
        testing::internal::CaptureStdout();
        Read<Blob>("r", &b, nullptr, -1);
        std::string out = testing::internal::GetCapturedStdout();
        // The loader is still called, with no bytes, and the program goes on, unlike for a missing
        // resource.
        EXPECT_EQ(b.calls, 1) << c.what;
        EXPECT_EQ(b.bytes, "") << c.what;
        EXPECT_NE(out.find("Bad record r in pack rec.bin"), std::string::npos) << c.what;
        CResFile::UnloadAllPack();
    }
    // The same helpers with the true size give a readable record, so the refusals above come from
    // the altered parts.
    dir.Write("rec.bin", pack(record(uint32_t(body.size()), packed)));
    ASSERT_EQ(CResFile::LoadPack("rec.bin", true), 0);
    EXPECT_EQ(ReadBlob("r"), body);
}

TEST(PackClock, CountsMilliseconds) {
    unsigned int t0 = GetMicroseconds();
    usleep(50 * 1000);
    unsigned int t1 = GetMicroseconds();
    // A 50 ms sleep must count as about 50, with some slack for rounding; a count of microseconds
    // would give 50000 or more and fail the upper bound.
    EXPECT_GE(t1 - t0, 45u);
    EXPECT_LT(t1 - t0, 1000u);
}

}  // namespace
