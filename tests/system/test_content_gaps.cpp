// The program reports each unfinished piece of data that a screen draws, once.
#include <gtest/gtest.h>

#include "ContentGaps.h"
#include "support/TempDir.h"

#include <string>

namespace {

class ContentGapsTest : public testing::Test {
protected:
    void SetUp() override { ContentGaps::Clear(); }
    void TearDown() override { ContentGaps::Clear(); }
};

TEST_F(ContentGapsTest, ReportsAListedFrameOnceAndNothingElse) {
    ContentGaps::Parse("frame 73 4\nframe 73 13\nframe 0 63\n");
    struct Case {
        int sprite, frame;
        bool reported;
    } cases[] = {{73, 4, true},  {73, 4, false}, {73, 5, false},  {73, 13, true}, {0, 63, true},
                 {0, 64, false}, {74, 4, false}, {-1, 4, false}, {256, 0, false}, {73, -1, false}};
    for (const Case& c : cases)
        EXPECT_EQ(ContentGaps::FrameDrawn(c.sprite, c.frame), c.reported) << c.sprite << " " << c.frame;
}

// A damaged list costs no more than its good lines: nothing outside the
// sprite table or past its frame bound is taken.
TEST_F(ContentGapsTest, SkipsMalformedLines) {
    ContentGaps::Parse("frame 3\nframe x 4\nframe 999 1\nframe 5 99999\nsprite 6 1\n\nframe 7 2");
    EXPECT_FALSE(ContentGaps::FrameDrawn(3, 0));
    EXPECT_FALSE(ContentGaps::FrameDrawn(5, 99999));
    EXPECT_FALSE(ContentGaps::FrameDrawn(6, 1));
    EXPECT_TRUE(ContentGaps::FrameDrawn(7, 2));
}

// The file is read whole however it falls into reads, up to its 1 MB bound:
// a line past the bound is not taken.
TEST_F(ContentGapsTest, LoadsTheFileUpToItsBound) {
    TempDir dir;
    std::string padding(5000, '#');
    std::string text = "frame 1 1\n" + padding + "\nframe 2 2\n";
    text += std::string((1 << 20) - text.size() - 4, '#') + "\nframe 3 3\n";
    std::string path = dir.Write("gaps.txt", text);
    ContentGaps::Load(path.c_str());
    EXPECT_TRUE(ContentGaps::FrameDrawn(1, 1));
    EXPECT_TRUE(ContentGaps::FrameDrawn(2, 2)) << "the line after the first read";
    EXPECT_FALSE(ContentGaps::FrameDrawn(3, 3)) << "the line past the bound";
    ContentGaps::Load((dir.Path() + "missing.txt").c_str());  // no file: nothing
}

TEST_F(ContentGapsTest, ReportsEmptyTextsOnce) {
    EXPECT_FALSE(ContentGaps::TextShown(12, "Options"));
    EXPECT_TRUE(ContentGaps::TextShown(12, ""));
    EXPECT_FALSE(ContentGaps::TextShown(12, nullptr));
    EXPECT_TRUE(ContentGaps::TextShown(-1, nullptr));
    EXPECT_FALSE(ContentGaps::SocialTextShown(218, "Back"));
    EXPECT_TRUE(ContentGaps::SocialTextShown(218, ""));
    EXPECT_FALSE(ContentGaps::SocialTextShown(218, ""));
}

TEST_F(ContentGapsTest, ReportsSocialFramesWithoutPicture) {
    EXPECT_FALSE(ContentGaps::SocialFrameDrawn("menu", 89, true));
    EXPECT_TRUE(ContentGaps::SocialFrameDrawn("menu", 89, false));
    EXPECT_FALSE(ContentGaps::SocialFrameDrawn("menu", 89, false));
    EXPECT_TRUE(ContentGaps::SocialFrameDrawn("flag", 89, false));
}

}  // namespace
