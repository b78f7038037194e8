// The loading screen: the percentage digits, the scroll of help pages and
// career briefs, and what each kind of page puts on the screen.
#include <gtest/gtest.h>

#include <cstring>

#include "ASprite.h"
#include "CLoadingScreen.h"
#include "CResFile.h"
#include "SplashFixture.h"
#include "cString.h"

namespace {

// Digits are aligned to the right and carry no leading zeros: units stand at x 335, tens at 324,
// hundreds at 313. So 0.45 gives two digits, 4 at 324 and 5 at 335, and 0.07 gives a single 7 at
// 335. Zero still draws one digit.
TEST(LoadingDigits, FullEmptyAndPartBars) {
    struct Case {
        float percent;
        int count;
        LoadingDigit digits[3];
    } cases[] = {
        {1.0f, 3, {{1, 313}, {0, 324}, {0, 335}}},
        {0.07f, 1, {{7, 335}}},
        {0.45f, 2, {{4, 324}, {5, 335}}},
        {0.0f, 1, {{0, 335}}},
        {0.99f, 2, {{9, 324}, {9, 335}}},
        {0.10f, 2, {{1, 324}, {0, 335}}},
    };
    for (const Case& c : cases) {
        LoadingDigit got[3] = {};
        ASSERT_EQ(LoadingPercentDigits(c.percent, got), c.count) << c.percent;
        for (int i = 0; i < c.count; i++) {
            EXPECT_EQ(got[i].frame, c.digits[i].frame) << c.percent << " digit " << i;
            EXPECT_EQ(got[i].x, c.digits[i].x) << c.percent << " digit " << i;
        }
    }
}

// "100" reads as one number: each digit one advance from the next, with
// room for the digit's glyph and no more.
TEST(LoadingDigits, StandEvenlyApart) {
    LoadingDigit got[3] = {};
    ASSERT_EQ(LoadingPercentDigits(1.0f, got), 3);
    EXPECT_EQ(got[1].x - got[0].x, got[2].x - got[1].x);
    // A two-digit number must use the same advance as "100", here 335 - 324 = 11.
    LoadingDigit two[3] = {};
    ASSERT_EQ(LoadingPercentDigits(0.45f, two), 2);
    EXPECT_EQ(two[1].x - two[0].x, got[2].x - got[1].x);
}

// A brief's page number is 100 plus the round, so 100 is round 0 and 114 is round 14; 99 and 115
// are the nearest pages outside.
TEST(LoadingPages, OnlyRounds0To14HaveABrief) {
    EXPECT_FALSE(IsCareerBriefPage(99));
    EXPECT_TRUE(IsCareerBriefPage(100));
    EXPECT_TRUE(IsCareerBriefPage(114));
    EXPECT_FALSE(IsCareerBriefPage(115));
    EXPECT_FALSE(IsCareerBriefPage(-1));
}

TEST(HelpScroll, WaitsElevenCallsThenRisesAndStartsAgainFromBelow) {
    HelpWaitFrames = 0;
    HelpScrollY = 0;
    // These eleven calls use up the wait without moving the page; the twelfth, below, is the first
    // to move it, by one.
    for (int i = 0; i < 11; i++)
        HelpScrollStep(20);
    EXPECT_EQ(HelpScrollY, 0);
    HelpScrollStep(20);
    EXPECT_EQ(HelpScrollY, -1);
    // With a height of 20 the limit is -(20 + 140) = -160. A step taken at -160 jumps to 140,
    // while one taken at -159 still moves up by one and lands on -160.
    HelpScrollY = -160;
    HelpScrollStep(20);
    EXPECT_EQ(HelpScrollY, 140) << "past -(height + 140) the page starts again from below";
    HelpScrollY = -159;
    HelpScrollStep(20);
    EXPECT_EQ(HelpScrollY, -160);
}

TEST(BriefScroll, ShortBriefsStayStillLongOnesWaitThenMoveOnEvenFrames) {
    // Both values start away from zero so that the reset by a six-line brief shows; seven lines,
    // below, are enough to scroll.
    CGameState::nRuleMoveY = 33;
    CGameState::nRuleWaitFrames = 12;
    BriefScrollStep(0, 6, 2);
    EXPECT_EQ(CGameState::nRuleMoveY, 0);
    EXPECT_EQ(CGameState::nRuleWaitFrames, 0);

    memset(scrollHight, 0, sizeof(scrollHight));
    int frame = 0;
    // Covers frames 0 to 60, even ones included, so the position stays at 0 because of the wait
    // and not because of the frame number.
    for (int i = 0; i < 61; i++)
        BriefScrollStep(3, 7, frame++);
    EXPECT_EQ(CGameState::nRuleMoveY, 0) << "moved during the wait";
    EXPECT_EQ(scrollHight[3], 26 * 7);
    int moves = 0;
    // The frames here are 61 to 70; the even ones 62, 64, 66, 68 and 70 give the five moves
    // expected below.
    for (int i = 0; i < 10; i++) {
        int before = CGameState::nRuleMoveY;
        BriefScrollStep(3, 7, frame);
        moves += CGameState::nRuleMoveY != before;
        EXPECT_TRUE(CGameState::nRuleMoveY == before || frame % 2 == 0) << "moved on odd frame " << frame;
        frame++;
    }
    EXPECT_EQ(moves, 5);
    // Seven lines of 26 make a height of 182, so -182 is where the text has fully risen; the next
    // even frame puts it back below, at 156.
    CGameState::nRuleMoveY = -182;
    BriefScrollStep(3, 7, 0);
    EXPECT_EQ(CGameState::nRuleMoveY, 156);
}

// Brings the game far enough to call DrawLoading directly on the current state: the packs and
// sprites it draws from are loaded here, since no loading state has run to do it. Each test then
// picks a page through PaintPage and judges the result by reading pixels or the scroll globals.
class LoadingScreenPaint : public SplashFixture {
protected:
    void SetUp() override {
        SplashFixture::SetUp();
        if (IsSkipped())
            return;
        StartGame();
        Frames(3);  // the splash exists and has requested the start-up packs
        state = game->GetCtrGameStatePointer();
        ASSERT_NE(state, nullptr);
        // What a state that loads resources has in by the time it shows this.
        const CGame::tRandBG& bg = game->msRandBG;
        for (const char* pack : {"Loading.bin", "Menu.bin", "font.bin", (const char*)g_ResLanguageBIN_Title, (const char*)bg.mcLoadingRandBGBin})
            ASSERT_GE(CResFile::LoadPack(pack, true), 0) << pack;
        for (int sprite : {47, 48, 62, 58, 96, 97, 36, 35, 34, bg.miLoadingRandBGSprite})
            ASprite::LoadGSprite(sprite, -1, POOL_DYNAMIC);
        game->mbDrawLoading = true;
        game->mbLoadingOver = false;
    }
    void PaintPage(int page) {
        game->miLoadRnd = page;
        // Clears to opaque black first, so that nothing painted for an earlier page can satisfy a
        // pixel check.
        gl->Clear(0xFF000000);
        state->DrawLoading(CGameState::ELoadWithBackGround);
    }
    // Whether some pixel of the band y0..y1, x0..x1 is close to the colour.
    bool BandHas(int x0, int x1, int y0, int y1, uint32_t argb) {
        for (int y = y0; y <= y1; y++)
            for (int x = x0; x <= x1; x++) {
                uint32_t p = gl->ReadLogicalPixel(x, y);
                bool near = true;
                // Walks the three low bytes, blue, green and red, and leaves alpha out; each must
                // be less than 40 away from the wanted value.
                for (int s = 0; s < 24; s += 8)
                    near = near && std::abs(int((p >> s) & 0xFF) - int((argb >> s) & 0xFF)) < 40;
                if (near)
                    return true;
            }
        return false;
    }
    CGameState* state = nullptr;
};

TEST_F(LoadingScreenPaint, WithoutAPageTheScreenIsBlackWithTheOrangeLine) {
    PaintPage(-1);
    EXPECT_EQ(gl->ReadLogicalPixel(200, 160) & 0xFFFFFF, 0u);
    // Searches a band rather than one pixel, so the check does not depend on the exact place of
    // the line's strokes.
    EXPECT_TRUE(BandHas(150, 250, 290, 310, 0xFFFFA900)) << "no orange loading line";
}

TEST_F(LoadingScreenPaint, EveryPageDrawsOverTheLoadingPicture) {
    for (int page : {0, 4, 5, 6, 10, 11, 17, 100, 107, 114}) {
        gLoadingPercent = 0.45f;
        PaintPage(page);
        EXPECT_NE(gl->ReadLogicalPixel(200, 160) & 0xFFFFFF, 0u) << "page " << page;
    }
}

TEST_F(LoadingScreenPaint, PagesElevenToEighteenShowTheCardTableOthersBeyondNothing) {
    struct Case {
        int page;
        bool table;
    };
    for (Case c : {Case{11, true}, Case{17, true}, Case{18, true}, Case{19, false}}) {
        // The height at index 11 is cleared before each paint, so a value other than zero
        // afterwards means this page set it.
        memset(HelpScrollH, 0, sizeof(HelpScrollH));
        testing::internal::CaptureStdout();
        PaintPage(c.page);
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(HelpScrollH[11] != 0, c.table) << c.page;
        // The message must appear exactly when the table does not. It names the page plus 69, so
        // page 19 is reported as 88.
        EXPECT_EQ(out.find("this hlep page don't show : " + std::to_string(c.page + 69)) != std::string::npos, !c.table)
            << c.page;
    }
}

// The screen's frame runs down its whole edge under a help page and a
// brief: the bands that hide the scrolled text draw it again.
TEST_F(LoadingScreenPaint, TheFrameRunsDownTheWholeEdge) {
    for (int page : {0, 5, 11, 100}) {
        PaintPage(page);
        // The edge at y 200 is the reference; the lower rows must match it within 40 in each
        // colour channel.
        const uint32_t mid = gl->ReadLogicalPixel(1, 200) & 0xFFFFFF;
        for (int y : {255, 270, 300}) {
            const uint32_t low = gl->ReadLogicalPixel(1, y) & 0xFFFFFF;
            for (int s = 0; s < 24; s += 8)
                EXPECT_NEAR(int((low >> s) & 0xFF), int((mid >> s) & 0xFF), 40)
                    << "page " << page << " y " << y << std::hex << " " << low << " vs " << mid;
        }
    }
}

// A round outside the career's fifteen shows no brief and reads no table
// entry past the end.
TEST_F(LoadingScreenPaint, PagesBeyondTheLastRoundShowNoBrief) {
    memset(scrollHight, 0, sizeof(scrollHight));
    // 115 is the first page after the last brief, and 50 lies between the help pages and the
    // briefs.
    for (int page : {115, 120, 199, 50}) {
        CGameState::nRuleWaitFrames = 0;
        for (int i = 0; i < 5; i++)
            PaintPage(page);
        // The brief's wait counter serves as the sign: cleared for each page, it must still be 0
        // after five paints.
        EXPECT_EQ(CGameState::nRuleWaitFrames, 0) << page;
    }
}

}  // namespace
