// Online pages laid out by language: the room-rule page's rule names
// (Japanese and Korean lower), the leaderboard's column heads (Japanese lower,
// Italian's first head further left) and rows, and every text of the online
// screens inside the box its screen gives it, in every language.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "CGame.h"
#include "CMatchCanvas.h"
#include "FrameClock.h"
#include "Languages.h"
#include "MenuFixture.h"
#include "Zephnet/Zephnet.h"
#include "cString.h"
#include "fontManager.h"
#include "support/CanvasLog.h"

namespace {
// A box of the logical screen, x1 and y1 just past it.
struct Box {
    int x0, y0, x1, y1;
};

// Some ink, all of it in the box.
bool Inside(const Box& ink, const Box& box) {
    return ink.x0 < ink.x1 && ink.x0 >= box.x0 && ink.y0 >= box.y0 && ink.x1 <= box.x1 && ink.y1 <= box.y1;
}

std::string Show(const Box& b) {
    return "(" + std::to_string(b.x0) + "," + std::to_string(b.y0) + ")-(" + std::to_string(b.x1) + "," +
           std::to_string(b.y1) + ")";
}

// A text of the menu pack and the box its screen gives it; `valued` when
// the screen writes a value after it.
struct TextBox {
    int id;
    Box box;
    bool valued = false;
};
// A ranking of two rows: ann 90, bob 50.
void RankAnnAndBob(TZephnetData* data) {
    data->miTotalLeaderBoardCount = 2;
    const char* names[2] = {"ann", "bob"};
    for (int i = 0; i < 2; i++) {
        data->mLeaderBoard[i].SetNickName(names[i]);
        data->mLeaderBoard[i].iRank = i + 1;
        data->mLeaderBoard[i].iScore = 90 - 40 * i;
    }
}

}  // namespace

class OnlinePageLayout : public MenuFixture {
protected:
    void TearDown() override {
        CMatchCanvas::SetRecorder(nullptr, true);
        if (game)
            UseLanguage(LANG_EN);
        g_LanguageInternalId = LANG_EN;
        Zephnet::release();
        MenuFixture::TearDown();
    }
    // The texts and fonts of a language, as the language screen switches them.
    void UseLanguage(int language) {
        g_LanguageInternalId = language;
        fontManager::getInstance()->reset();
        game->SetMenuTextPack(new cString(langTextFilename[language]));
    }
    // The box around the ink of one recorded text, drawn alone in white on
    // black; x0 400 when nothing was drawn.
    Box InkOf(const CMatchCanvas::tOp& op, const std::string& text) {
        CMatchCanvas::SetRecorder(nullptr, true);
        gl->Clear(0xFF000000);
        if (op.kind == CMatchCanvas::ePage)
            CMatchCanvas::Page(op.sprite, text.c_str(), -1, op.x, op.y, op.w, op.anchor);
        else
            CMatchCanvas::Text(op.sprite, text.c_str(), -1, op.x, op.y, op.anchor);
        std::vector<uint32_t> screen = gl->ReadLogicalScreen();
        Box ink{400, 320, 0, 0};
        for (int y = 0; y < 320; y++)
            for (int x = 0; x < 400; x++) {
                uint32_t p = screen[size_t(y) * 400 + x];
                if (std::max({(p >> 16) & 0xff, (p >> 8) & 0xff, p & 0xff}) < 0x60)
                    continue;
                ink = {std::min(ink.x0, x), std::min(ink.y0, y), std::max(ink.x1, x + 1), std::max(ink.y1, y + 1)};
            }
        return ink;
    }
    // The inks of the texts a paint writes: `text` itself, or (`start`)
    // any text that begins with it.
    std::vector<Box> InksOf(const std::function<void()>& paint, const std::string& text, bool start) {
        canvas.Clear();
        CMatchCanvas::SetRecorder(&canvas, false);
        paint();
        CMatchCanvas::SetRecorder(nullptr, true);
        std::vector<Box> inks;
        for (size_t i = 0; i < canvas.ops.size(); i++) {
            const CMatchCanvas::tOp& op = canvas.ops[i];
            const std::string& written = canvas.texts[i];
            bool found = start ? written.compare(0, text.size(), text) == 0 : written == text;
            if ((op.kind == CMatchCanvas::eText || op.kind == CMatchCanvas::ePage) && !text.empty() && found)
                inks.push_back(InkOf(op, written));
        }
        return inks;
    }
    // The same for a case's text: up to its first mark for a filled-in
    // value, or followed by a space and its value.
    std::vector<Box> InksOf(const std::function<void()>& paint, const TextBox& c) {
        std::string text = CGameState::MenuText(c.id);
        if (text.find('_') != std::string::npos)
            return InksOf(paint, text.substr(0, text.find('_')), true);
        return c.valued ? InksOf(paint, text + " ", true) : InksOf(paint, text, false);
    }
    // Each case's text is written, and inside its box.
    void ExpectInBoxes(const char* screen, const std::function<void()>& paint, const std::vector<TextBox>& cases) {
        for (const TextBox& c : cases) {
            std::vector<Box> inks = InksOf(paint, c);
            EXPECT_FALSE(inks.empty()) << screen << ": text " << c.id << " not written in language "
                                       << g_LanguageInternalId;
            for (const Box& ink : inks)
                EXPECT_TRUE(Inside(ink, c.box)) << screen << ": text " << c.id << " \"" << CGameState::MenuText(c.id)
                                                << "\" in language " << g_LanguageInternalId << " inks "
                                                << Show(ink) << ", outside " << Show(c.box);
        }
    }
    CanvasLog canvas;
};

TEST_F(OnlinePageLayout, RuleNamesStandByLanguage) {
    struct Case {
        int language, firstY;
    };
    CGameStateMainMenu* m = Enter();
    Frame();
    CMatchCanvas::SetRecorder(&canvas, true);
    for (const Case& c : {Case{LANG_EN, 56}, Case{LANG_JP, 64}, Case{LANG_DE, 56}, Case{LANG_KR, 64}}) {
        g_LanguageInternalId = c.language;
        canvas.Clear();
        m->paintOnlineRoomRule();
        std::vector<CMatchCanvas::tOp> names = canvas.Find(CMatchCanvas::ePage, fontManager::fontSmall);
        ASSERT_EQ(names.size(), 5u) << c.language;
        for (int r = 0; r < 5; r++) {
            EXPECT_EQ(names[r].x, 130) << c.language;
            EXPECT_EQ(names[r].y, c.firstY + 50 * r) << c.language << " row " << r;
            EXPECT_EQ(names[r].w, 220) << c.language;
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

// A row of the page that nobody holds shows its rank and a dash, without a
// name, avatar, flag or score; a held row shows its name and score.
TEST_F(OnlinePageLayout, LeaderboardRowsNobodyHoldsShowADash) {
    CGameStateMainMenu* m = Enter();
    Frame();
    TZephnetData* data = Zephnet::GetInstance()->GetData();
    data->m_hasRanking = true;
    RankAnnAndBob(data);
    CMatchCanvas::SetRecorder(&canvas, false);
    m->PaintOnlineHightScore();
    std::vector<std::string> rows;
    for (size_t i = 0; i < canvas.ops.size(); i++)
        if (canvas.ops[i].kind == CMatchCanvas::eText && canvas.ops[i].sprite == fontManager::fontSmall)
            rows.push_back(canvas.texts[i]);
    EXPECT_EQ(rows, (std::vector<std::string>{"1", "ann", "90", "2", "bob", "50", "3", "-", "4", "-", "5", "-"}));
}

// Every text the online screens write lies inside the box its screen gives
// it, in every language: each is drawn alone in its language's font and its
// ink is measured.
TEST_F(OnlinePageLayout, OnlineTextsFitTheirBoxesInEveryLanguage) {
    CGameStateMainMenu* m = Enter();
    Frame();
    Zephnet* online = Zephnet::GetInstance();
    TZephnetData* data = online->GetData();
    const Box message{20, 30, 380, 275};
    const struct {
        ZN_RESULT result;
        int id;
    } replies[] = {{ZN_RESULT_OK, 195},
                   {ZN_RESULT_DOING, 199},
                   {ZN_RESULT_TIME_OUT, 196},
                   {ZN_RESULT_NICK_TAKEN, 197},
                   {ZN_RESULT_ERROR_NO_USERNAME, 202},
                   {ZN_RESULT_ERROR_NO_PASSWORD, 203},
                   {ZN_RESULT_ERROR_INVALID_USERNAMEORPASSWORD, 204},
                   {ZN_RESULT_ERROR_LOGINED, 205},
                   {ZN_RESULT_ERROR_USERNAME_NOTEXISTS, 206},
                   {ZN_RESULT_ERROR, 568}};
    // The rules page's rows (50 apart from 35) and the room's rules' plate
    // (48 apart from 22, left of the switches), the names in rule order.
    const int rules[5] = {23, 28, 29, 25, 26};
    std::vector<TextBox> pageRules, roomRules;
    for (int r = 0; r < 5; r++) {
        pageRules.push_back({rules[r], {12, 35 + 50 * r, 250, 79 + 50 * r}});
        roomRules.push_back({rules[r], {242, 22 + 48 * r, 360, 70 + 48 * r}});
    }
    // A room of Ann's with a computer player and Zoe invited; a ranking
    // of two rows and a six-figure own score.
    m->mbCreateSever = true;
    game->AddToInviteFriendList("zoe");
    data->moJoinedRoom.SetPlayerName(0, "ann");
    data->moJoinedRoom.SetPlayerType(0, PLAYER_HUMAN);
    data->moJoinedRoom.SetPlayerType(1, PLAYER_AI);
    data->m_hasRanking = true;
    data->mLocalPlayer.iScore = 123456;
    RankAnnAndBob(data);
    for (int language = 0; language < LANG_COUNT; language++) {
        UseLanguage(language);
        online->SetHttpResult(ZN_RESULT_NONE);
        ExpectInBoxes("login form", [&] { m->PaintOnlineRegister(); },
                      {{190, {1, 25, 100, 52}}, {191, {1, 60, 100, 87}}, {519, {138, 90, 302, 117}}});
        for (const auto& reply : replies) {
            online->SetHttpResult(reply.result);
            ExpectInBoxes("login reply", [&] { m->PaintOnlineRegister(); }, {{reply.id, message}});
        }
        online->SetHttpResult(ZN_RESULT_NONE);
        ExpectInBoxes("game-server login", [&] { m->PaintOnlineLogin(); }, {{200, {20, 30, 395, 275}}});
        ExpectInBoxes("action menu", [&] { m->PaintOnlineAction(); }, {{418, {262, 86, 400, 114}, true}});
        ExpectInBoxes("rules page", [&] { m->paintOnlineRoomRule(); }, pageRules);
        std::vector<TextBox> room = roomRules;
        room.push_back({56, {104, 94, 238, 150}});
        room.push_back({515, {8, 156, 238, 212}});
        ExpectInBoxes("room", [&] { m->PaintOnlineRoomInfo(); }, room);
        g_dwCurrentFrm = 3000;  // the prompt shows
        ExpectInBoxes("room closed", [&] { m->DrawOnlineMessage(CGameState::MenuText(569)); },
                      {{569, {20, 45, 380, 275}}, {0, {1, 282, 399, 319}}});
        for (int rank : {0, 42}) {
            data->mLocalPlayer.iRank = rank;
            ExpectInBoxes("leaderboard", [&] { m->PaintOnlineHightScore(); },
                          {{rank ? 208 : 209, {16, 245, 384, 275}}});
        }
        // The rows stand on their plates (34 apart from 65): a name, a score,
        // a dash.
        const struct {
            const char* text;
            int row;
        } rows[] = {{"ann", 0}, {"90", 0}, {"-", 2}};
        for (const auto& row : rows) {
            std::vector<Box> inks = InksOf([&] { m->PaintOnlineHightScore(); }, row.text, false);
            ASSERT_FALSE(inks.empty()) << row.text;
            EXPECT_TRUE(Inside(inks[0], {60, 65 + 34 * row.row, 340, 97 + 34 * row.row}))
                << row.text << " in language " << language << " inks " << Show(inks[0]);
        }
        // The heads stand on the board, apart.
        std::vector<Box> heads;
        for (int id : {55, 516, 164}) {
            std::vector<Box> inks = InksOf([&] { m->PaintOnlineHightScore(); }, TextBox{id, {}});
            ASSERT_EQ(inks.size(), 1u) << id;
            EXPECT_TRUE(Inside(inks[0], {52, 34, 348, 76})) << "head " << id << " in " << language << " inks "
                                                            << Show(inks[0]);
            heads.push_back(inks[0]);
        }
        // A clear gap between heads: a word's width apart, not a letter's.
        const int kHeadGap = 14;
        EXPECT_LE(heads[0].x1 + kHeadGap, heads[1].x0)
            << "language " << language << ": " << Show(heads[0]) << " " << Show(heads[1]);
        EXPECT_LE(heads[1].x1 + kHeadGap, heads[2].x0)
            << "language " << language << ": " << Show(heads[1]) << " " << Show(heads[2]);
    }
}
