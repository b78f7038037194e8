// Online pages laid out by language: the room-rule page's rule names
// (Japanese lower, German wider) and the leaderboard's column heads
// (Japanese lower, Italian's first head further left).
#include <gtest/gtest.h>

#include <vector>

#include "CMatchCanvas.h"
#include "FrameClock.h"
#include "Languages.h"
#include "MenuFixture.h"
#include "Zephnet/Zephnet.h"
#include "fontManager.h"
#include "support/CanvasLog.h"

class OnlinePageLayout : public MenuFixture {
protected:
    void TearDown() override {
        CMatchCanvas::SetRecorder(nullptr, true);
        g_LanguageInternalId = LANG_EN;
        Zephnet::release();
        MenuFixture::TearDown();
    }
    CanvasLog canvas;
};

TEST_F(OnlinePageLayout, RuleNamesStandByLanguage) {
    struct Case {
        int language, firstY, width;
    };
    CGameStateMainMenu* m = Enter();
    Frame();
    CMatchCanvas::SetRecorder(&canvas, true);
    for (const Case& c : {Case{LANG_EN, 56, 200}, Case{LANG_JP, 70, 200}, Case{LANG_DE, 56, 300},
                          Case{LANG_SP, 56, 200}}) {
        g_LanguageInternalId = c.language;
        canvas.Clear();
        m->paintOnlineRoomRule();
        std::vector<CMatchCanvas::tOp> names = canvas.Find(CMatchCanvas::ePage, fontManager::fontSmall);
        ASSERT_EQ(names.size(), 5u) << c.language;
        for (int r = 0; r < 5; r++) {
            EXPECT_EQ(names[r].x, 160) << c.language;
            EXPECT_EQ(names[r].y, c.firstY + 50 * r) << c.language << " row " << r;
            EXPECT_EQ(names[r].w, c.width) << c.language;
        }
    }
}

// Before the ranking has come the page shows its heads and the wait icon.
TEST_F(OnlinePageLayout, LeaderboardHeadsStandByLanguage) {
    struct Case {
        int language, y, firstX;
    };
    CGameStateMainMenu* m = Enter();
    Frame();
    CMatchCanvas::SetRecorder(&canvas, true);
    for (const Case& c : {Case{LANG_EN, 52, 105}, Case{LANG_JP, 62, 105}, Case{LANG_IT, 52, 95},
                          Case{LANG_SP, 52, 105}}) {
        g_LanguageInternalId = c.language;
        canvas.Clear();
        m->PaintOnlineHightScore();
        std::vector<CMatchCanvas::tOp> first = canvas.Find(CMatchCanvas::ePage, fontManager::fontMenu);
        std::vector<CMatchCanvas::tOp> others = canvas.Find(CMatchCanvas::eText, fontManager::fontMenu);
        ASSERT_EQ(first.size(), 1u) << c.language;
        ASSERT_EQ(others.size(), 2u) << c.language;
        EXPECT_EQ(first[0].x, c.firstX) << c.language;
        EXPECT_EQ(first[0].y, c.y) << c.language;
        EXPECT_EQ(others[0].y, c.y) << c.language;
        EXPECT_EQ(others[1].y, c.y) << c.language;
    }
}

// The online message box and the leaderboard's own line stay on the
// 400-wide screen, centred on it where they are centred.
TEST_F(OnlinePageLayout, MessageBoxAndLeaderboardFitTheScreen) {
    CGameStateMainMenu* m = Enter();
    Frame();
    CMatchCanvas::SetRecorder(&canvas, true);
    for (int frame = 0; frame < 30; frame++) {  // the prompt blinks
        canvas.Clear();
        g_dwCurrentFrm++;
        m->DrawOnlineMessage("The online service is not available.");
        for (const CMatchCanvas::tOp& op : canvas.ops) {
            if (op.kind == CMatchCanvas::eFill) {
                EXPECT_EQ(op.x, 0);
                EXPECT_EQ(op.w, 400);
            } else if (op.kind == CMatchCanvas::ePage) {
                EXPECT_EQ(op.x, 200);
                EXPECT_LE(op.w, 400 - 2 * 50);
            } else {
                EXPECT_EQ(op.x, 200) << "op kind " << op.kind;
            }
        }
    }
    canvas.Clear();
    m->PaintOnlineHightScore();
    for (const CMatchCanvas::tOp& op : canvas.ops) {
        EXPECT_LT(op.x, 400) << "op kind " << op.kind;
        if (op.kind == CMatchCanvas::ePage) {
            EXPECT_LE(op.x + op.w, 400) << op.text;
        }
    }
}
