// The About screen opened from the title: the credits column waits, rises,
// comes back from below, carries the version, and in Japanese and Korean
// holds sixteen texts spaced by their measured line counts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ASprite.h"
#include "CGameProfile.h"
#include "CMatchCanvas.h"
#include "CMenu.h"
#include "MenuFixture.h"
#include "cString.h"
#include "fontManager.h"
#include "support/CanvasLog.h"

using S = CGameState;

namespace {
// Indices in the touch-button table, as Tap() takes them.
const int kAboutBn = 72, kBack = 1;
}

class About : public MenuFixture {
protected:
    // The recorder goes in after the base set-up and stays out when the test is skipped.
    void SetUp() override {
        MenuFixture::SetUp();
        if (IsSkipped())
            return;
        CMatchCanvas::SetRecorder(&canvas, true);
    }
    // The recorder points at this fixture's own canvas, so it is taken out before that member
    // dies. The language id is global: English texts and fonts are put back while the game object
    // is still up, or the next test would start in Japanese or Korean.
    void TearDown() override {
        CMatchCanvas::SetRecorder(nullptr, true);
        if (g_LanguageInternalId != 0) {
            g_LanguageInternalId = 0;
            game->SetMenuTextPack(new cString(langTextFilename[0]));
            fontManager::getInstance()->reset();
        }
        MenuFixture::TearDown();
    }

    // Tap() already updates and paints once, so the About screen has spent its first frame when
    // this returns.
    CGameStateMainMenu* OpenAbout() {
        CGameStateMainMenu* m = Enter();
        Frame();
        Tap(kAboutBn);
        EXPECT_EQ(m->meMenuCtrlState, S::eMainMenu_About);
        return m;
    }
    // The pages the last frame painted, in order.
    std::vector<CMatchCanvas::tOp> Pages() { return canvas.Find(CMatchCanvas::ePage); }
    // Ops and texts in the log run in parallel, so entry i here belongs to entry i of Pages().
    std::vector<std::string> PageTexts() {
        std::vector<std::string> texts;
        for (size_t i = 0; i < canvas.ops.size(); i++)
            if (canvas.ops[i].kind == CMatchCanvas::ePage)
                texts.push_back(canvas.texts[i]);
        return texts;
    }
    // Paints without an update: the column does not move, and the log holds this one frame.
    void PaintOnce() {
        canvas.Clear();
        game->Paint();
    }

    CanvasLog canvas;
};

TEST_F(About, NothingMovesForElevenFramesThenTheColumnRisesSevenPixelsAFrame) {
    OpenAbout();  // the tap's frame is the first
    // Ten frames here and the one inside the tap make the eleven still ones.
    for (int frame = 2; frame <= 11; frame++) {
        Frame();
        EXPECT_EQ(AboutScrollY, 0) << frame;
    }
    PaintOnce();
    ASSERT_FALSE(Pages().empty());
    EXPECT_EQ(Pages()[0].y, 80);
    for (int k = 1; k <= 3; k++) {
        Frame();
        EXPECT_EQ(AboutScrollY, -7 * k);
    }
    PaintOnce();
    EXPECT_EQ(Pages()[0].y, 80 - 21);
}

TEST_F(About, PassedColumnComesBackFromBelowTheBand) {
    OpenAbout();
    int last = AboutScrollY;
    // On leaving the loop, `last` is the offset just before the jump, because the jump is the
    // first step that makes the offset grow. The 400 frames are a cap against an endless wait.
    for (int i = 0; i < 400 && AboutScrollY <= last; i++) {
        last = AboutScrollY;
        Frame();
    }
    ASSERT_EQ(AboutScrollY, 200);
    // The two checks pin the moment of the jump: `last` was still within the column's height, and
    // one more step of 7 would have passed it.
    EXPECT_LT(last - 7, -CGameStateMainMenu::AboutColumnHeight());
    EXPECT_GE(last, -CGameStateMainMenu::AboutColumnHeight());
    PaintOnce();
    // The column's top is painted at 80 plus the offset, so 80 + 200 = 280.
    EXPECT_EQ(Pages()[0].y, 280);
}

TEST_F(About, ColumnStartsWithTheNameAndTheVersionLine) {
    OpenAbout();
    PaintOnce();
    std::vector<CMatchCanvas::tOp> pages = Pages();
    std::vector<std::string> texts = PageTexts();
    ASSERT_EQ(pages.size(), 12u);  // texts 467 to 478, 468 as the version line
    EXPECT_EQ(texts[0], S::MenuText(467));
    EXPECT_EQ(texts[1], std::string(S::MenuText(468)) + " 1.0.4");
    EXPECT_EQ(texts[11], S::MenuText(478));
    EXPECT_EQ(pages[0].x, 200);
    EXPECT_EQ(pages[0].w, 400);
    EXPECT_EQ(pages[0].anchor, 32);
}

TEST_F(About, BackGoesThroughTheTitleFlashToTheTitle) {
    CGameStateMainMenu* m = OpenAbout();
    Tap(kBack);
    // The tap only starts the flash; the state changes once the flash has run out in Settle().
    EXPECT_EQ(m->meMenuCtrlState, S::eMainMenu_About);
    Settle();
    EXPECT_EQ(m->meMenuCtrlState, S::eMainMenu_MM);
    EXPECT_EQ(m->mpMenu, m->mpMenuMain);
}

// Reopened after a change of language, the column counts the new texts' lines.
TEST_F(About, JapaneseAndKoreanColumnsHoldSixteenTextsSpacedByTheirLines) {
    CGameStateMainMenu* m = OpenAbout();
    // Each pass ends with About open, which is what the next pass's Back tap needs.
    for (int lang : {LANG_JP, LANG_KR}) {
        g_LanguageInternalId = lang;
        game->SetMenuTextPack(new cString(langTextFilename[lang]));
        ASprite* font = fontManager::getInstance()->obtain(fontManager::fontMenu);
        ASSERT_NE(font, nullptr) << lang;
        Tap(kBack);
        Settle();
        ASSERT_EQ(m->meMenuCtrlState, S::eMainMenu_MM);
        Tap(kAboutBn);
        PaintOnce();
        std::vector<CMatchCanvas::tOp> pages = Pages();
        std::vector<std::string> texts = PageTexts();
        ASSERT_EQ(pages.size(), 16u) << lang;
        EXPECT_EQ(texts[0], S::MenuText(467));
        EXPECT_EQ(texts[1], std::string(S::MenuText(468)) + " 1.0.4");
        EXPECT_EQ(texts[15], S::MenuText(482));
        EXPECT_NE(texts[15], S::MenuText(478)) << "the language's own credits";
        // One line takes the height of the font's frame 0 plus 5. With a height of 15, a text of
        // two lines puts the next one 2 * 20 + 10 = 50 lower.
        const int h = font->GetFrameHeight(0) + 5;
        for (size_t k = 0; k + 1 < pages.size(); k++) {
            // Counted on the painted text, so the version added to text 468 is part of its line
            // count.
            int lines = font->GetPageLineJap(texts[k].c_str(), 300);
            EXPECT_GE(lines, 1);
            EXPECT_EQ(pages[k + 1].y - pages[k].y, lines * h + 10) << lang << " text " << 467 + k;
        }
    }
}
