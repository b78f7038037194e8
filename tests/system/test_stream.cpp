// Streams and whole-file access.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "CStream.h"
#include "support/TempDir.h"
#include "test_resfile_fixtures.h"

using resfix::TempAppFolder;

namespace {

typedef std::vector<unsigned char> Bytes;

struct ReaderCase {
    Bytes bytes;
    int (*read)(CMemoryStream&);
    long long want;
};

int U8(CMemoryStream& s) { return s.ReadUChar(); }
int S16(CMemoryStream& s) { return s.ReadShort(); }
int S16BE(CMemoryStream& s) { return s.ReadShortBE(); }
int S32(CMemoryStream& s) { return s.ReadIntLE(); }
long long U32(CMemoryStream& s) { return s.ReadUIntLE(); }

TEST(Stream, IntegerReadersComposeLittleEndianBytes) {
    const ReaderCase cases[] = {
        {{0xFF}, U8, 255},
        {{0xFE, 0xFF}, S16, -2},
        {{0x34, 0x12}, S16, 0x1234},
        {{0xFF, 0xFE}, S16BE, -2},
        {{0x12, 0x34}, S16BE, 0x1234},
        {{1, 0, 0, 0}, S32, 1},
        {{0, 0, 0, 1}, S32, 1 << 24},
        {{0xFF, 0xFF, 0xFF, 0xFF}, S32, -1},
        // Missing bytes read as zero.
        {{0x01, 0x02}, S32, 0x0201},
        {{0x7F}, S16, 0x7F},
        {{}, U8, 0},
    };
    for (const ReaderCase& c : cases) {
        Bytes b = c.bytes;
        b.push_back(0xAA);  // a guard byte past the stream's length
        CMemoryStream s(reinterpret_cast<char*>(b.data()), c.bytes.size());
        EXPECT_EQ(c.read(s), c.want) << "case of " << c.bytes.size() << " bytes";
    }
    unsigned char all[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    CMemoryStream s(reinterpret_cast<char*>(all), 4);
    EXPECT_EQ(U32(s), 4294967295LL);
}

TEST(Stream, ReadsAndWritesStopAtTheEnd) {
    char buf[10];
    for (int i = 0; i < 10; i++)
        buf[i] = char(i);
    CMemoryStream s(buf, 10);
    EXPECT_EQ(s.SetPosition(8), 8);
    char out[5] = {0};
    EXPECT_EQ(s.Read(out, 5), 2);
    EXPECT_EQ(out[0], 8);
    EXPECT_EQ(out[1], 9);
    EXPECT_EQ(out[2], 0);
    EXPECT_EQ(s.Read(out, 5), 0);
    EXPECT_EQ(s.getPosition(), 10);
    EXPECT_EQ(s.SetPosition(10), 0);  // the end position cannot be set
    EXPECT_EQ(s.getPosition(), 10);
    EXPECT_EQ(s.SetPosition(-1), 0);
    EXPECT_EQ(s.SetPosition(0), -10);
    EXPECT_EQ(s.Read(out, -3), 0);
    EXPECT_EQ(s.getPosition(), 0);

    char in[4] = {'a', 'b', 'c', 'd'};
    s.SetPosition(7);
    EXPECT_EQ(s.Write(in, 4), 3);  // the stream never grows
    EXPECT_EQ(std::string(buf + 7, 3), "abc");
}

// Loaders see the file through a CFileStream; this one records what it saw.
struct Seen {
    std::string bytes, name;
    void* user = nullptr;
    int calls = 0;
    bool take = false;
    CMemoryStream* kept = nullptr;
};

void RecordingLoader(void* object, CFileStream* fs) {
    Seen* seen = static_cast<Seen*>(object);
    seen->calls++;
    seen->bytes.assign(fs->getData(), fs->getLength());
    seen->name = fs->mFilename;
    seen->user = fs->mpUseData;
    if (seen->take) {
        seen->kept = new (POOL_DYNAMIC) CMemoryStream;
        seen->kept->Attach(*fs, true);
    }
}

class FileStreamTest : public ::testing::Test {
protected:
    TempAppFolder app;
    const TempDir& dir = app.dir;
};

TEST_F(FileStreamTest, ReadBinFileHandsTheWholeFileToTheLoader) {
    dir.Write("sub/data.bin", std::string("\x00\x01zax\xff", 6));
    Seen seen;
    int user = 7;
    CFileStream::ReadBinFile("\\sub\\data.bin", RecordingLoader, &seen, &user, -1);
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.bytes, std::string("\x00\x01zax\xff", 6));
    EXPECT_EQ(seen.name, "\\sub\\data.bin");
    EXPECT_EQ(seen.user, &user);
}

TEST_F(FileStreamTest, ALoaderCanKeepTheBuffer) {
    dir.Write("keep.bin", "kept bytes");
    Seen seen;
    seen.take = true;
    CFileStream::ReadBinFile("keep.bin", RecordingLoader, &seen, nullptr, -1);
    ASSERT_NE(seen.kept, nullptr);
    EXPECT_EQ(std::string(seen.kept->getData(), seen.kept->getLength()), "kept bytes");
    testing::internal::CaptureStdout();
    delete seen.kept;
    EXPECT_NE(testing::internal::GetCapturedStdout().find("\nfree memstream addr 0x"), std::string::npos);
}

TEST(FileStream, AttachMovesOwnership) {
    for (bool freeNow : {true, false}) {
        CFileStream fs;
        fs.mBuffer = static_cast<char*>(::operator new[](4, POOL_DYNAMIC));
        memcpy(fs.mBuffer, "abcd", 4);
        fs.miLength = 4;
        char* buf = fs.mBuffer;
        CMemoryStream* ms = new (POOL_DYNAMIC) CMemoryStream;
        ms->Attach(fs, freeNow);
        EXPECT_EQ(fs.getData(), nullptr);
        EXPECT_EQ(fs.getLength(), 0u);
        EXPECT_EQ(ms->getData(), buf);
        EXPECT_EQ(ms->ReadIntLE(), 0x64636261);
        testing::internal::CaptureStdout();
        delete ms;
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out.find("free memstream") != std::string::npos, freeNow);
        if (!freeNow)
            ::operator delete[](buf, 0);
    }
}

TEST_F(FileStreamTest, NamesUpTo31CharactersFit) {
    std::string name31(27, 'n');
    name31 += ".bin";
    ASSERT_EQ(name31.size(), 31u);
    dir.Write(name31, "x");
    Seen seen;
    CFileStream::ReadBinFile(name31.c_str(), RecordingLoader, &seen, nullptr, -1);
    EXPECT_EQ(seen.name, name31);
    CFileStream fs;
    EXPECT_FALSE(fs.SetFilename((name31 + "x").c_str()));
    EXPECT_STREQ(fs.mFilename, "");
}

TEST(FileStream, ResourcePathStaysInTheFolder) {
    std::string saved = g_moudlePath;
    strcpy(g_moudlePath, "/app/");
    struct Case { const char* name; const char* path; } cases[] = {
        {"\\desk.bsprite", "/app//desk.bsprite"},
        {"font.bin", "/app/font.bin"},
        {"a\\b/c", "/app/a/b/c"},
        {"/etc/passwd", "/app//etc/passwd"},
        {"..\\x", nullptr},
        {"a/../../x", nullptr},
        {"..", nullptr},
        {"a/..", nullptr},
        {"..a/b..", "/app/..a/b.."},
    };
    for (const Case& c : cases) {
        char path[512];
        bool ok = CFileStream::ResourcePath(c.name, path, sizeof(path));
        EXPECT_EQ(ok, c.path != nullptr) << c.name;
        if (ok && c.path) {
            EXPECT_STREQ(path, c.path) << c.name;
        }
    }
    char small[8];
    EXPECT_FALSE(CFileStream::ResourcePath("long-name.bin", small, sizeof(small)));
    strcpy(g_moudlePath, saved.c_str());
}

using FileStreamDeathTest = FileStreamTest;

TEST_F(FileStreamDeathTest, MissingOrRefusedFilesStopTheProgram) {
    dir.Write("x.bin", "x");
    const char* names[] = {"nothere.bin", "..\\x.bin", "sub", "a_name_of_thirty_two_characters_", ""};
    dir.Write("sub/y", "y");
    for (const char* name : names) {
        Seen seen;
        EXPECT_EXIT((dup2(2, 1), CFileStream::ReadBinFile(name, RecordingLoader, &seen, nullptr, -1)),
                    ::testing::ExitedWithCode(1), "is missing: rebuild the game")
            << name;
    }
}

TEST_F(FileStreamTest, SaveFilesAreReadAndReplacedWhole) {
    std::string path = dir.Path() + "save.sav";
    EXPECT_TRUE(CFileStream::RequestWrite(path.c_str(), (void*)"first content", 13));
    EXPECT_TRUE(CFileStream::RequestWrite(path.c_str(), (void*)"2nd", 3));
    EXPECT_EQ(dir.Read("save.sav"), "2nd");

    char buf[8];
    memset(buf, '#', sizeof(buf));
    EXPECT_TRUE(CFileStream::RequestRead(path.c_str(), buf, sizeof(buf)));
    EXPECT_EQ(std::string(buf, 8), "2nd#####");  // the tail is left as it was

    EXPECT_FALSE(CFileStream::RequestRead((dir.Path() + "none.sav").c_str(), buf, sizeof(buf)));
    std::string blocked = dir.Path() + "no/such/folder.sav";
    EXPECT_FALSE(CFileStream::RequestWrite(blocked.c_str(), (void*)"x", 1));
}

TEST_F(FileStreamTest, AFailedWriteKeepsTheOldSave) {
    std::string path = dir.Path() + "keep.sav";
    ASSERT_TRUE(CFileStream::RequestWrite(path.c_str(), (void*)"old", 3));
    // A folder in the way of the temporary file makes the write fail.
    dir.Write("keep.sav.tmp/block", "");
    EXPECT_FALSE(CFileStream::RequestWrite(path.c_str(), (void*)"new", 3));
    EXPECT_EQ(dir.Read("keep.sav"), "old");
}

}  // namespace
