// The social layer's resource packs, written by the content tool's writer.
#include <gtest/gtest.h>

#include <string>

#include "CVQLiveResFile.h"
#include "CVQLiveStream.h"
#include "SocialFixture.h"
#include "VqlPackWriter.h"

using namespace vqlive;

namespace {

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Packs are written into the fixture's temporary folder, which g_vqliveAdsolutePath points at, so
// Open takes bare file names. A test opens a pack and adds it to `manager`; Resource then reaches
// its records through the registered manager.
class SocialPack : public SocialFolderTest {
protected:
    // A pack of the given records written in the given mode as `name`.
    void WritePack(const std::string& name, VqlPackWriter::Mode mode,
                   std::initializer_list<std::pair<std::string, std::string>> records) {
        // Records are collected first and the mode is applied to the whole pack in Build. A failed
        // ASSERT_TRUE leaves this helper, not the test that called it.
        VqlPackWriter w;
        std::string err;
        for (const auto& r : records)
            ASSERT_TRUE(w.Add(r.first, Text(r.second), &err)) << err;
        dir.Write(name, w.Build(mode));
    }
    std::string Resource(const char* name) {
        // The stream looks the name up through the manager that SetUp registered. The bytes are
        // copied by length, so zero bytes survive and the result outlives the stream. A record
        // that cannot be read also comes back as "", so the test of broken records checks for a
        // printed message too.
        CVQLiveMemoryStream s(name);
        return std::string((const char*)s.GetBuffer(), s.GetLength());
    }
};

TEST_F(SocialPack, NamesResolveWhateverTheirCaseAndSlash) {
    // Equal bytes shrink far below 5000 under zlib, so packed and unpacked lengths clearly differ
    // in the ZLIB pass.
    const std::string big(5000, 'q');
    for (VqlPackWriter::Mode mode : {VqlPackWriter::STORED, VqlPackWriter::ZLIB}) {
        WritePack("p.pak", mode, {{"menu.bsprite", "layout"}, {"img\\menu.gtx", big}, {"EN.off", ""}});
        CVQLiveResFile pack;
        ASSERT_EQ(pack.Open("p.pak"), 1) << mode;
        manager.AddResFile(&pack);
        EXPECT_EQ(Resource("MENU.bsprite"), "layout") << mode;
        EXPECT_EQ(Resource("Img/Menu.GTX"), big) << mode;
        EXPECT_EQ(Resource("img\\menu.gtx"), big) << mode;
        EXPECT_EQ(Resource("en.off"), "") << mode;
        // One letter short of a real name: a prefix must not match.
        EXPECT_EQ(pack.FindRecord("menu.bsprit"), nullptr) << mode;
        // `pack` is destroyed at the end of the pass, so its pointer leaves the manager first.
        manager.RemoveResFile(&pack);
    }
}

TEST_F(SocialPack, SearchFindsEveryNameOfALargePack) {
    VqlPackWriter w;
    std::string err;
    // Each value is seven times its number, so a lookup that lands on a neighbour shows: n3 holds
    // "21", n4 holds "28". Names are stored with a small n and asked for with a capital one.
    for (int i = 0; i < 200; ++i)
        ASSERT_TRUE(w.Add("n" + std::to_string(i), Text(std::to_string(i * 7)), &err)) << err;
    dir.Write("p.pak", w.Build(VqlPackWriter::ZLIB));
    CVQLiveResFile pack;
    ASSERT_EQ(pack.Open("p.pak"), 1);
    manager.AddResFile(&pack);
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(Resource(("N" + std::to_string(i)).c_str()), std::to_string(i * 7)) << i;
    EXPECT_EQ(pack.FindRecord("n200"), nullptr);
}

TEST_F(SocialPack, ShortOrUnknownPacksAreRefused) {
    // A pack starts with a four-byte count and a four-byte storage mode, 0 for stored or 1 for
    // zlib. The first file ends where its table should begin, and the last is too short even for
    // the count.
    struct Case { const char* what; Bytes file; } cases[] = {
        {"8 bytes declaring one entry", {1, 0, 0, 0, 0, 0, 0, 0}},
        {"negative count", {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"storage mode 2", {0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 8, 0, 0, 0}},
        {"header cut short", {0, 0}},
    };
    for (const Case& c : cases) {
        dir.Write("bad.pak", c.file);
        CVQLiveResFile pack;
        testing::internal::CaptureStdout();
        EXPECT_EQ(pack.Open("bad.pak"), 0) << c.what;
        testing::internal::GetCapturedStdout();
        // After a refused Open the object must still answer lookups, as a pack without records.
        EXPECT_EQ(pack.FindRecord("x"), nullptr) << c.what;
    }
    CVQLiveResFile pack;
    EXPECT_EQ(pack.Open("none.pak"), 0);
}

TEST_F(SocialPack, DamagedZlibRecordIsReportedAndZeroed) {
    WritePack("p.pak", VqlPackWriter::ZLIB, {{"a", std::string(300, 'a')}});
    std::string file = dir.Read("p.pak");
    // A zlib stream ends in a four-byte Adler-32 sum, and this record is the last data in the
    // file. The text itself is left intact, so it is the final check that fails.
    file[file.size() - 3] ^= 0x55;  // inside the checksum
    dir.Write("p.pak", file);
    CVQLiveResFile pack;
    // Open does not inflate records, so the damage comes to light when the record is read.
    ASSERT_EQ(pack.Open("p.pak"), 1);
    manager.AddResFile(&pack);
    testing::internal::CaptureStdout();
    std::string got = Resource("a");
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Damaged record"), std::string::npos);
    // The length still comes from the record's size field; the contents are zeros, not the partly
    // trusted text.
    EXPECT_EQ(got, std::string(300, '\0'));
}

TEST_F(SocialPack, StoredRecordLargerThanTheDestinationIsNotRead) {
    WritePack("p.pak", VqlPackWriter::STORED, {{"a", "abcdef"}, {"empty", ""}});
    CVQLiveResFile pack;
    ASSERT_EQ(pack.Open("p.pak"), 1);
    char dst[4] = {'x', 'x', 'x', 'x'};
    testing::internal::CaptureStdout();
    EXPECT_EQ(pack.ReadRecord(pack.FindRecord("a"), dst, 4), -1);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(pack.GetRecordSize(pack.FindRecord("empty")), 0);
    // The packed size includes the four-byte size field in front of the data, so an empty stored
    // record still takes 4 bytes.
    EXPECT_EQ(pack.GetRecordPackedSize(pack.FindRecord("empty")), 4);
}

TEST_F(SocialPack, RecordsThatDoNotHoldTogetherGiveNothing) {
    const uint32_t a = CVQLiveResFile::ComputeHash("a");
    auto le = [](Bytes& b, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b.push_back(uint8_t(v >> (8 * i)));
    };
    // The packed length is end - 24. An end of 27 leaves 3 bytes, too few for the size field; 30
    // leaves 2 data bytes, which contradicts a size of 5. Deflate expands at most about 1032 to 1,
    // so 2 bytes can never give 1 << 20.
    struct Case { const char* what; uint32_t mode, end, size; } cases[] = {
        {"stored, table shorter than the size field", 0, 27, 0xFFFFFFFF},
        {"stored, size field differs from the table", 0, 30, 5},
        {"stored, end beyond the file", 0, 0xFFFFFF00, 2},
        {"zlib, more than zlib can make of 2 bytes", 1, 30, 1 << 20},
        {"zlib, end before the start", 1, 3, 1},
    };
    for (const Case& c : cases) {
        Bytes file;
        // A one-entry pack built by hand: count, mode, the entry (hash, data offset 24), then a
        // closing entry (0, end offset). The record follows as size field and two data bytes, 30
        // bytes in all, so a sound stored record would have end 30 and size 2.
        le(file, 1), le(file, c.mode), le(file, a), le(file, 24), le(file, 0), le(file, c.end);
        le(file, c.size), file.push_back('x'), file.push_back('y');
        dir.Write("p.pak", file);
        CVQLiveResFile pack;
        ASSERT_EQ(pack.Open("p.pak"), 1) << c.what;
        manager.AddResFile(&pack);
        testing::internal::CaptureStdout();
        EXPECT_EQ(Resource("a"), "") << c.what;
        EXPECT_NE(testing::internal::GetCapturedStdout(), "") << c.what;
        // Five cases share a manager with two slots, so each pack has to give its slot back.
        manager.RemoveResFile(&pack);
    }
}

TEST_F(SocialPack, ManagerKeepsTwoSlotsAndPrefersSlotZero) {
    WritePack("a.pak", VqlPackWriter::STORED, {{"x", "from a"}});
    WritePack("b.pak", VqlPackWriter::ZLIB, {{"x", "from b"}, {"y", "only b"}});
    CVQLiveResFile a, b, c;
    ASSERT_EQ(a.Open("a.pak"), 1);
    ASSERT_EQ(b.Open("b.pak"), 1);
    ASSERT_EQ(c.Open("b.pak"), 1);
    manager.AddResFile(&a);
    // Adding the same pack again must not fill slot 1, or `b` would find no room and "x" would be
    // lost once `a` is removed.
    manager.AddResFile(&a);
    manager.AddResFile(&b);
    manager.AddResFile(&c);  // no slot left
    EXPECT_EQ(Resource("x"), "from a");
    manager.RemoveResFile(&c);  // not registered: nothing changes
    manager.RemoveResFile(&a);
    EXPECT_EQ(Resource("x"), "from b");
    manager.AddResFile(&a);  // back into slot 0
    EXPECT_EQ(Resource("x"), "from a");
    EXPECT_EQ(Resource("y"), "only b");

    void* record = nullptr;
    CVQLiveResFile* pack = nullptr;
    // A value other than 0 shows that a failed search resets the size itself.
    int size = 7;
    manager.FindRecord("nothing", &record, &pack, size);
    EXPECT_EQ(record, nullptr);
    EXPECT_EQ(size, 0);
    // The caller owns the returned stream and deletes it. A missing name gives a null pointer
    // here, not an empty stream.
    CVQLiveMemoryStream* s = manager.GetResourceAsStream("y");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetLength(), 6);
    delete s;
    EXPECT_EQ(manager.GetResourceAsStream("nothing"), nullptr);
}

TEST_F(SocialPack, OverLongNamesAreRefused) {
    const std::string name(128, 'n');
    testing::internal::CaptureStdout();
    EXPECT_EQ(CVQLiveResFile::ComputeHash(name.c_str()), 0u);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Name too long"), std::string::npos);
    EXPECT_EQ(CVQLiveResFile::ComputeHash("A/b"), CVQLiveResFile::ComputeHash("a\\B"));
    // Each step multiplies the hash by 31 and adds the next character, so "ab" gives 97 * 31 + 98
    // = 3105.
    EXPECT_EQ(CVQLiveResFile::ComputeHash("ab"), 97u * 31 + 98);
    VqlPackWriter w;
    std::string err;
    // The writer refuses the name that ComputeHash refuses, so no pack holds a record that could
    // not be looked up.
    EXPECT_FALSE(w.Add(name, Bytes(), &err));
    EXPECT_TRUE(w.Add("X", Bytes(), &err));
    EXPECT_FALSE(w.Add("x", Bytes(), &err));  // same hash
}

}  // namespace
