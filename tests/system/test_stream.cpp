// Streams and whole-file access.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "ASprite.h"
#include "CLogText.h"
#include "CMath.h"
#include "CStream.h"
#include "LoadingProgress.h"
#include "support/TempDir.h"
#include "test_resfile_fixtures.h"

using resfix::TempAppFolder;

namespace {

// Exercises reading and writing of bytes, from memory streams up to whole files on disk, and then
// the request ring, the text log, the table loader and two byte helpers. File tests write into a
// temporary application folder, and ReadBinFile passes the content to RecordingLoader, whose Seen
// record the test then inspects. A loader may take the buffer over with Attach, after which the
// memory stream owns it. Several tests change global paths or loading counters, so they save the
// old values first and put them back at the end.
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
// Returns long long so that 4294967295 does not turn into -1. That keeps it out of the ReaderCase
// table, whose function pointer returns int, so it is checked separately.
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
        // If a reader ran past the length, this byte would show: the one-byte case 0x7F read as a
        // short would give 0xAA7F instead of 0x7F.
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
    // SetPosition returns the signed distance moved, not the new position. From 0 to 8 gives 8,
    // from 10 back to 0 gives -10, and a refused target gives 0 and leaves the position alone.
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
    // Starting at 7 in a 10-byte buffer leaves room for 3 bytes, so the fourth is dropped and the
    // count returned is 3.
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

// Copies the bytes by length, since they may contain zeros. With take set it also moves the buffer
// into a new stream that outlives the call; the test must then delete that stream.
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
    // The explicit length 6 is needed because the data starts with a zero byte, which would
    // otherwise end the string at once.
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
    // The message printed here shows that the kept stream frees the buffer itself, after
    // ReadBinFile has long returned.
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
        // Attach empties the file stream and hands over the same pointer without copying. The flag
        // decides whether deleting the memory stream also frees the buffer; with false the test
        // still has to free it.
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
    // 27 letters plus .bin make 31 characters. One more is refused, and the stored name stays
    // empty instead of being cut.
    EXPECT_FALSE(fs.SetFilename((name31 + "x").c_str()));
    EXPECT_STREQ(fs.mFilename, "");
}

TEST(FileStream, ResourcePathStaysInTheFolder) {
    std::string saved = g_moudlePath;
    strcpy(g_moudlePath, "/app/");
    // Backslashes become slashes and the name is appended to the folder as it is, so a leading
    // separator gives a double slash. A name is refused when a whole path component is two dots;
    // dots inside a longer component, as in ..a, are allowed.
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
    // The joined path /app/long-name.bin has 18 characters and cannot fit in 8 bytes, so the call
    // fails instead of cutting the path.
    EXPECT_FALSE(CFileStream::ResourcePath("long-name.bin", small, sizeof(small)));
    strcpy(g_moudlePath, saved.c_str());
}

using FileStreamDeathTest = FileStreamTest;

TEST_F(FileStreamDeathTest, MissingOrRefusedFilesStopTheProgram) {
    dir.Write("x.bin", "x");
    // In order: an absent file, a parent-folder path whose target does exist, a folder (created by
    // the write below), a name of 32 characters, one over the limit, and an empty name.
    const char* names[] = {"nothere.bin", "..\\x.bin", "sub", "a_name_of_thirty_two_characters_", ""};
    dir.Write("sub/y", "y");
    for (const char* name : names) {
        Seen seen;
        // The exit check matches its pattern against stderr, so the child process first redirects
        // stdout there.
        EXPECT_EXIT((dup2(2, 1), CFileStream::ReadBinFile(name, RecordingLoader, &seen, nullptr, -1)),
                    ::testing::ExitedWithCode(1), "is missing: rebuild the game")
            << name;
    }
}

TEST_F(FileStreamTest, SaveFilesAreReadAndReplacedWhole) {
    std::string path = dir.Path() + "save.sav";
    EXPECT_TRUE(CFileStream::RequestWrite(path.c_str(), (void*)"first content", 13));
    // The shorter second write must leave none of the first 13 bytes behind.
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

// The request ring queues without ever starting a read: its records stay
// pending, and it reports them to the loading bar.
TEST(FileRequestRing, QueuedRequestsStayPendingAndDriveTheLoadingBar) {
    const float savedPercent = gLoadingPercent;
    const int savedNum = gLoadingNum, savedLeft = gLoadingLeftNum, savedPaint = gLoadingPaint_100;
    // The ring has to be empty here. The assert comes before any global is changed, so an early
    // return leaves nothing to restore.
    ASSERT_EQ(CFileStream::GetReqFlags(), 0);
    gLoadingNum = 5;
    gLoadingPaint_100 = 0;
    EXPECT_FALSE(CFileStream::ServiceRequests());
    EXPECT_EQ(gLoadingPaint_100, 10);  // a round just ended: the full bar stays up
    EXPECT_EQ(gLoadingNum, 0);
    EXPECT_EQ(gLoadingLeftNum, 0);
    EXPECT_FLOAT_EQ(gLoadingPercent, 0.05f);

    for (int i = 0; i < 3; ++i)
        CFileStream::AddRequest("a_resource_name_longer_than_31_characters.bin", nullptr, nullptr, nullptr, 4);
    EXPECT_EQ(CFileStream::GetReqFlags(), 3);
    EXPECT_EQ(CFileStream::GetTransFerPercent(), 0);
    struct Case {
        int num;  // gLoadingNum before the call
        int wantNum;
        float wantPercent;
    };
    // With 3 requests left the bar shows (num - 3) / num: 10 gives 0.7 and 59 gives 56/59. A count
    // of 0 is first raised to the 3 pending, which would give 0, but the bar shows 0.05. At 60 a
    // full bar is expected, not 57/60.
    const Case cases[] = {{0, 3, 0.05f}, {10, 10, 0.7f}, {59, 59, 0.94915254f}, {60, 60, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.num);
        gLoadingNum = c.num;
        EXPECT_TRUE(CFileStream::ServiceRequests());
        EXPECT_EQ(gLoadingNum, c.wantNum);
        EXPECT_EQ(gLoadingLeftNum, 3);
        EXPECT_FLOAT_EQ(gLoadingPercent, c.wantPercent);
    }
    EXPECT_EQ(CFileStream::GetReqFlags(), 3);  // nothing was started
    gLoadingPercent = savedPercent;
    gLoadingNum = savedNum;
    gLoadingLeftNum = savedLeft;
    gLoadingPaint_100 = savedPaint;
}

TEST(LogText, WritesCutLinesToAFreshFileInTheSaveFolder) {
    TempDir dir;
    const std::string savedSave = sav_path;
    // Must be set before the instance is fetched, since the log file is created in this folder.
    snprintf(sav_path, sizeof(sav_path), "%s", dir.Path().c_str());
    dir.Write("LogText.txt", "an older run");
    testing::internal::CaptureStdout();
    CLogText* log = CLogText::GetLogTextInstance();
    log->RecordLog("%d cards", 7);
    log->RecordLog("%s", std::string(300, 'x').c_str());
    const std::string out = testing::internal::GetCapturedStdout();
    CLogText::ReleaseLogTextInstance();
    EXPECT_NE(out.find("\nLOG_TXT: 7 cards\n"), std::string::npos);
    // The 300-character line is cut to 255 before its newline, and the text of the older run is
    // gone.
    EXPECT_EQ(dir.Read("LogText.txt"), "7 cards\n" + std::string(255, 'x') + "\n");
    // A new instance starts a new, empty log.
    testing::internal::CaptureStdout();
    CLogText::GetLogTextInstance();
    testing::internal::GetCapturedStdout();
    CLogText::ReleaseLogTextInstance();
    EXPECT_EQ(dir.Read("LogText.txt"), "");
    snprintf(sav_path, sizeof(sav_path), "%s", savedSave.c_str());
}

TEST_F(FileStreamTest, MathLoaderKeepsTheWholeFile) {
    dir.Write("table1.bin", std::string("\x01\x02\x03", 3));
    dir.Write("table2.bin", "second");
    CFileStream::ReadBinFile("table1.bin", CMath::LoadFile, nullptr, nullptr, -1);
    ASSERT_NE(CMath::sRandTable, nullptr);
    EXPECT_EQ(std::string(CMath::sRandTable, 3), std::string("\x01\x02\x03", 3));
    CFileStream::ReadBinFile("table2.bin", CMath::LoadFile, nullptr, nullptr, -1);
    EXPECT_EQ(std::string(CMath::sRandTable, 6), "second");
    ::operator delete[](CMath::sRandTable, 0);
    // The loader left the buffer to this test, which has just freed it; clearing the pointer keeps
    // later code from using freed memory.
    CMath::sRandTable = nullptr;
}

TEST(ByteHelpers, GetShortReadsSignedLittleEndianAndAdvances) {
    const unsigned char bytes[] = {0x34, 0x12, 0xFE, 0xFF, 0x00, 0x80};
    const char* p = reinterpret_cast<const char*>(bytes);
    const short want[] = {0x1234, -2, -32768};
    int offset = 0;
    for (short w : want) {
        // Each call moves offset on by 2. The last pair, 0x00 0x80, is 0x8000, which as a signed
        // short is -32768.
        EXPECT_EQ(GetShort(p, &offset), w);
    }
    EXPECT_EQ(offset, 6);
}

TEST(ByteHelpers, WideTextBecomesHighByteFirstPairs) {
    struct Case {
        const wchar_t* text;
        int len;
        std::string want;
    };
    // The first literal is split because A and B are hex digits and would be absorbed into the
    // escape before them. Output is two bytes per character plus a single zero byte, so AB takes 5
    // bytes.
    const Case cases[] = {
        {L"AB", 5, std::string("\x00" "A" "\x00" "B" "\x00", 5)},
        {L"\x20AC\x00E9", 1, std::string("\x20\xAC\x00", 3)},  // cut at len
        {L"", 3, std::string("\x00", 1)},
    };
    for (const Case& c : cases) {
        char out[16];
        // Filling with a nonzero value proves that the closing zero byte is really written.
        memset(out, 0x55, sizeof(out));
        ASSERT_TRUE(ASprite::wstr2cstr(c.text, out, c.len));
        EXPECT_EQ(std::string(out, c.want.size()), c.want);
    }
    char out[4];
    EXPECT_FALSE(ASprite::wstr2cstr(nullptr, out, 1));
    EXPECT_FALSE(ASprite::wstr2cstr(L"A", nullptr, 1));
}

}  // namespace
