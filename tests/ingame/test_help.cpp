// The help pages of the in-game menu, turned by touch in a running match.
#include "GameFixture.h"

#include "MatchPaintKit.h"

namespace {

const int BN_HELP = 298, BN_NEXT = 290, BN_PREVIOUS = 291, BN_BACK = 1;

class HelpTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // A skip in the base SetUp ends only that function, so this has to return by itself before
        // it drives a match.
        if (IsSkipped())
            return;
        ASSERT_TRUE(ReachPlay());
        ASSERT_TRUE(OpenMenu());
        OpenHelp();
    }
    CGameStateMatch* m() { return Match(); }
    void OpenHelp() {
        Tap(BN_HELP);
        ASSERT_TRUE(m()->mbPaintHelp);
        Frame();
    }
    // A tap on an arrow and the page turn it starts.
    void Turn(int button) {
        Tap(button);
        // The wait ends at once where no slide starts, as with the previous arrow on page one. The
        // frame after it paints the page at rest, which Number and the arrow counts then read from
        // the log.
        RunUntil([&] { return !m()->mbMoveHelp; }, 20);
        Frame();
    }
    // Page counts from 1 while selectHelpHint counts from 0: "16/22" is shown when selectHelpHint
    // is 15.
    bool Number(int page) {
        char text[16];
        snprintf(text, sizeof(text), "%d/22", page);
        return log.HasText(text);
    }
    int LeftArrows() const { return log.Count(CMatchCanvas::eAnim, 4, 0); }
    int RightArrows() const { return log.Count(CMatchCanvas::eAnim, 4, 1); }
};

TEST_F(HelpTest, TheFirstPageHasNoWayBackAndTheLastNoWayOn) {
    EXPECT_TRUE(Number(1));
    EXPECT_EQ(LeftArrows(), 0);
    EXPECT_EQ(RightArrows(), 1);
    Turn(BN_PREVIOUS);
    EXPECT_EQ(m()->selectHelpHint, 0);
    EXPECT_TRUE(Number(1));
    for (int page = 2; page <= 22; page++) {
        Turn(BN_NEXT);
        ASSERT_EQ(m()->selectHelpHint, page - 1);
        EXPECT_TRUE(Number(page));
        if (page == 16) {
            EXPECT_TRUE(log.HasText(CGameState::MenuText(273)) && log.HasText(CGameState::MenuText(279)))
                << "the card values";
        }
    }
    EXPECT_EQ(LeftArrows(), 1);
    EXPECT_EQ(RightArrows(), 0);
    Turn(BN_NEXT);
    EXPECT_EQ(m()->selectHelpHint, 21);
    EXPECT_TRUE(Number(22));
    Turn(BN_PREVIOUS);
    EXPECT_EQ(m()->selectHelpHint, 20);
    EXPECT_TRUE(Number(21));
}

TEST_F(HelpTest, APageTurnSlidesForTwelveFramesAndShowsBothPages) {
    Tap(BN_NEXT);
    int frames = 0;
    // The cap of 40 ends the loop if the slide never stops; the check against 12 then fails.
    while (m()->mbMoveHelp && frames < 40) {
        // While sliding, the page that leaves and the one that comes are drawn.
        EXPECT_TRUE(log.HasText(CGameState::MenuText(501)) && log.HasText(CGameState::MenuText(502))) << frames;
        Frame();
        frames++;
    }
    EXPECT_LE(frames, 12);
    EXPECT_EQ(m()->selectHelpHint, 1);
    EXPECT_EQ(m()->miHelpDeltaX, 0);
    // At rest on the first page this centre is 352 * 1 + 200 = 552; one turn brings it 352 to the
    // left, to the middle at 200.
    EXPECT_EQ(m()->miHelpCenterX[1], 200);
}

TEST_F(HelpTest, ClosingAndOpeningAgainStartsOnTheFirstPage) {
    Turn(BN_NEXT);
    Turn(BN_NEXT);
    ASSERT_EQ(m()->selectHelpHint, 2);
    Tap(BN_BACK);
    EXPECT_FALSE(m()->mbPaintHelp);
    EXPECT_EQ(m()->meCrtState, CGameStateMatch::eInGameMenu);
    EXPECT_EQ(m()->mpIGM, m()->mpIGM_Main) << "back closes only the help";
    OpenHelp();
    EXPECT_EQ(m()->selectHelpHint, 0);
    EXPECT_TRUE(Number(1));
    // Reopening must also undo the shift of the two turns: the page at index 1 lies at 552 again,
    // index 2 at 904.
    for (int i = 0; i < 22; i++)
        EXPECT_EQ(m()->miHelpCenterX[i], 352 * i + 200);
}

}  // namespace
