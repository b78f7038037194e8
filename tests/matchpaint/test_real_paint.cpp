// The whole table painted from the generated data into a real headless
// OpenGL ES context: the loading steps find every sprite, the frame is drawn
// without GL errors, the table's layers show at their places, a landing
// animation shows over the pile's top card, and the wild draw four's answer
// buttons carry the words of the language.
#include "CCard.h"
#include "CCardList.h"
#include "CGame.h"
#include "CGameStateMatch.h"
#include "ASprite.h"
#include "CMatchCanvas.h"
#include "CRandom.h"
#include "CTouchScreen.h"
#include "FrameDraw.h"
#include "Graphics.h"
#include "CPlayer.h"
#include "Languages.h"
#include "RealPaintFixture.h"
#include "TableShot.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

const uint32_t BLACK = 0xFF000000;

class RealPaintTest : public RealTableTest {
protected:
    // Share of the area's pixels that are not black.
    double Covered(int x0, int y0, int x1, int y1) const {
        int lit = 0, all = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x, ++all)
                lit += mShot[static_cast<size_t>(y) * 400 + x] != BLACK;
        return all ? static_cast<double>(lit) / all : 0;
    }
    void Shoot() { mShot = const_cast<RealPaintTest*>(this)->Gl().ReadLogicalScreen(); }
    // Each channel within 40 of the wanted colour's (the buttons are shaded).
    static bool Near(uint32_t argb, uint32_t want) {
        for (int s = 0; s < 24; s += 8)
            if (std::abs(static_cast<int>((argb >> s) & 0xFF) - static_cast<int>((want >> s) & 0xFF)) > 40)
                return false;
        return true;
    }

    std::vector<uint32_t> mShot;
};

TEST_F(RealPaintTest, WholeTableIsDrawnWithoutErrors) {
    MatchPaintScene* scene = Scene();
    ASSERT_TRUE(scene->Ready());
    CGameStateMatch* match = scene->Match();
    for (int i = 0; i < 3; ++i) {
        match->updateAnimCtrl();
        match->Paint();
        ++match->miFrameCounter;
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    Shoot();
    EXPECT_GT(Covered(0, 0, 400, 320), 0.95);  // the table background
    EXPECT_EQ(g2DCustomShaderVector, KSL_BSV_INVALID);
}

TEST_F(RealPaintTest, LandingAnimationShowsOverThePile) {
    MatchPaintScene* scene = Scene();
    ASSERT_TRUE(scene->Ready());
    CGameStateMatch* match = scene->Match();
    match->Paint();
    Shoot();
    const std::vector<uint32_t> plain = mShot;
    CCard* top = match->mpCardManager->mpDiscardPile->GetRightHead()->data;
    top->SetCardType(CCard::eTypeSkip, 2);
    top->mbPaintAnimOver = false;
    CGameStateMatch::miCardAnimCtrl = 8;
    match->Paint();
    Shoot();
    int changed = 0;
    for (int y = 130; y < 190; ++y)
        for (int x = 170; x < 230; ++x)
            changed += mShot[static_cast<size_t>(y) * 400 + x] != plain[static_cast<size_t>(y) * 400 + x];
    EXPECT_GT(changed, 200);
    EXPECT_EQ(CGameStateMatch::miCardAnimCtrl, 9);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(RealPaintTest, TurnedTableIsDrawnToo) {
    mGame.meLeanMode = CGame::eLean90;
    MatchPaintScene* scene = Scene();
    ASSERT_TRUE(scene->Ready());
    CGameStateMatch* match = scene->Match();
    match->miPlayCardTimer = 7;
    CGameStateMatch::mbShowChangeColor = true;
    CGameStateMatch::miChangeColorIndex = 27;
    match->miColorChangeCtrl = 10;
    match->Paint();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    Shoot();
    EXPECT_GT(Covered(0, 0, 400, 320), 0.95);
    CGameStateMatch::mbShowChangeColor = false;
}

// A wild draw four played on the player: the accept (green) and challenge
// (red) buttons show at their touch buttons, lettered in the language the
// game runs in, so that German paints other words there than English.
TEST_F(RealPaintTest, WildDrawFourAnswersShowInTheLanguagesWords) {
    const int saved = g_LanguageInternalId;
    const struct {
        int lang;
        const char* shot;
    } langs[] = {{LANG_EN, "wild_draw_four_en"}, {LANG_DE, "wild_draw_four_de"}};
    const struct {
        int button;
        uint32_t colour;
    } buttons[] = {{218, 0xFF2E8E3E}, {217, 0xFFB03A2A}};
    std::vector<std::vector<uint32_t>> areas;
    for (const auto& l : langs) {
        SCOPED_TRACE(l.shot);
        g_LanguageInternalId = l.lang;
        mScene.reset();
        MatchPaintScene* scene = Scene();
        ASSERT_TRUE(scene->Ready());
        CGameStateMatch* match = scene->Match();
        CGameStateMatch::miCurrentType = CCard::eTypeWildDrawFour;
        match->meCrtTurn = eSouth;
        match->mpPlayerList[eSouth]->mbIsPunishWDF = true;
        match->mbCanPaintChall = true;
        testing::internal::CaptureStdout();
        match->Paint();
        testing::internal::GetCapturedStdout();
        Shoot();
        TableShot_Save(l.shot, mShot);
        std::vector<uint32_t> area;
        for (const auto& b : buttons) {
            const int cx = mGame.GetBnCenterX(b.button), cy = mGame.GetBnCenterY(b.button);
            int own = 0;
            for (int y = cy - 28; y < cy + 28; ++y)
                for (int x = cx - 68; x < cx + 68; ++x) {
                    const uint32_t p = mShot[static_cast<size_t>(y) * 400 + x];
                    own += Near(p, b.colour);
                    area.push_back(p);
                }
            EXPECT_GT(own, 1000) << "button " << b.button;
        }
        areas.push_back(area);
    }
    g_LanguageInternalId = saved;
    ASSERT_EQ(areas.size(), 2u);
    size_t differ = 0;
    for (size_t i = 0; i < areas[0].size(); ++i)
        differ += areas[0][i] != areas[1][i];
    EXPECT_GT(differ, 200u);
}

}  // namespace

namespace {

// Every frame and animation the table's painters name exists in the
// generated sprites, in both orientations.
TEST_F(RealPaintTest, GeneratedDataHoldsEveryFrameAndAnimationTheTablePaints) {
    MatchPaintScene* scene = Scene();
    ASSERT_TRUE(scene->Ready());
    struct Need {
        int sprite;
        int lastFrame;
        std::vector<int> anims;
    } needs[] = {
        {0, 49, {0}},       {10, 35, {}},     {12, 13, {}},   {14, 21, {0, 1}}, {15, 103, {}},   {16, 7, {}},
        {17, 29, {0, 1}},   {18, 21, {0, 2}}, {19, 17, {0, 1}}, {20, 17, {0, 1}}, {21, 7, {}},   {22, 0, {}},
        {23, 0, {}},        {24, 1, {}},      {25, 1, {}},    {26, 7, {}},      {27, 7, {}},     {28, 7, {}},
        {29, 7, {}},        {33, 20, {}},     {41, 15, {}},   {44, 19, {}},     {62, 0, {}},     {110, 6, {}},
    };
    for (const Need& n : needs) {
        SCOPED_TRACE(n.sprite);
        const ASprite* s = ASprite::gSprite[n.sprite];
        ASSERT_NE(s, nullptr);
        EXPECT_GT(s->_nFrames, n.lastFrame);
        for (int a : n.anims) {
            ASSERT_LT(a, s->_nAnims);
            EXPECT_GT(s->GetAFrames(a), 0) << "animation " << a;
        }
    }
}

}  // namespace

namespace {

// The table painted over frames in which cards land and glow, each frame
// drawn whole, then once more from a fresh table with the frames recorded
// and drawn only where they change: the two show the same, pixel for pixel.
class RecordedTableTest : public RealPaintTest {
protected:
    std::vector<std::vector<uint32_t>> PaintFrames(bool recording) {
        mScene.reset();
        CRandom::GetInstance()->Seed(7);
        MatchPaintScene* scene = Scene();
        EXPECT_TRUE(scene->Ready());
        CGameStateMatch* match = scene->Match();
        FrameDraw* draw = FrameDraw::getInstance();
        draw->SetRecording(recording);
        std::vector<std::vector<uint32_t>> shots;
        testing::internal::CaptureStdout();
        for (int frame = 0; frame < 24; ++frame) {
            if (frame == 4) {
                CCard* top = match->mpCardManager->mpDiscardPile->GetRightHead()->data;
                top->SetCardType(CCard::eTypeSkip, 2);
                top->mbPaintAnimOver = false;
                CGameStateMatch::miCardAnimCtrl = 0;
            }
            match->updateAnimCtrl();
            draw->BeginFrame();
            match->Paint();
            draw->EndFrame();
            ++match->miFrameCounter;
            Shoot();
            shots.push_back(mShot);
        }
        testing::internal::GetCapturedStdout();
        draw->SetRecording(false);
        return shots;
    }
};

TEST_F(RecordedTableTest, RecordedFramesShowWhatWholeFramesShow) {
    const auto whole = PaintFrames(false);
    const auto recorded = PaintFrames(true);
    ASSERT_EQ(whole.size(), recorded.size());
    int moving = 0;
    for (size_t i = 0; i < whole.size(); ++i) {
        EXPECT_TRUE(whole[i] == recorded[i]) << "frame " << i << " differs";
        moving += i > 0 && whole[i] != whole[i - 1];
    }
    EXPECT_GT(moving, 5);  // the frames do change
}

// The table's passing pictures, one moment of each: the call, a challenge and
// its result, a draw banner, the jump-in banner and the turn timer. Each must
// show where it belongs (not at a corner of the screen), landscape and turned.
struct Moment {
    const char* name;
    bool turned;
    void (*set)(CGameStateMatch*);
    int x0, y0, x1, y1;  // where the picture shows
};

void SetCall(CGameStateMatch* m) {
    m->mbPaintZAX = true;
    m->meSbCallZAX = eSouth;
    m->miFrameDelay = 35 - 20;
}

void SetChallengeWon(CGameStateMatch* m) {
    m->mbPaintDoubt = true;
    m->miDoubtResult = 1;
    m->meDoubtOne = CGameStateMatch::eDoubtOne_North;
    m->miDoubtAnimCtrl = 74 - 40;
}

void SetLog(CGameStateMatch* m, CGameStateMatch::ELogType type) {
    m->meCrtState = CGameStateMatch::ePlayCards;
    m->mbLogPaint = true;
    m->miDoubtAnimCtrl = 0;
    CGameStateMatch::miLOG_type = type;
    CGameStateMatch::miLOG_POS = eNorth;
    CGameStateMatch::miLOG_DrawNum = 4;
    CGameStateMatch::miLogTimeCtrl = 36 - 10;
}

void SetDrawFour(CGameStateMatch* m) { SetLog(m, CGameStateMatch::eLogDrawFour); }
void SetJump(CGameStateMatch* m) { SetLog(m, CGameStateMatch::eLogJump); }
void SetTimer(CGameStateMatch* m) { m->miPlayCardTimer = 6; }

// The red announcement of a wild's colour, standing.
void SetColourChange(CGameStateMatch* m) {
    CGameStateMatch::miChangeColorIndex = 28;
    CGame::LoadSpriteTex(28);
    CGameStateMatch::mbShowChangeColor = true;
    m->miColorChangeCtrl = 10;
}

const Moment kMoments[] = {
    {"call", false, SetCall, 150, 110, 250, 210},
    {"call_turned", true, SetCall, 150, 110, 250, 210},
    {"challenge_won", false, SetChallengeWon, 150, 110, 310, 240},
    {"challenge_won_turned", true, SetChallengeWon, 150, 110, 310, 240},
    {"draw_four", false, SetDrawFour, 120, 40, 300, 140},
    {"draw_four_turned", true, SetDrawFour, 0, 0, 400, 320},
    {"jump_in_turned", true, SetJump, 0, 0, 400, 320},
    {"timer", false, SetTimer, 0, 0, 400, 320},
    {"timer_turned", true, SetTimer, 0, 0, 400, 320},
    {"colour_change", false, SetColourChange, 0, 120, 400, 210},
    {"colour_change_turned", true, SetColourChange, 150, 0, 250, 320},
};

class TableMomentTest : public RealPaintTest, public testing::WithParamInterface<Moment> {};

TEST_P(TableMomentTest, ShowsOverTheTable) {
    const Moment& mo = GetParam();
    if (mo.turned)
        mGame.meLeanMode = CGame::eLean90;
    MatchPaintScene* scene = Scene();
    ASSERT_TRUE(scene->Ready());
    CGameStateMatch* match = scene->Match();
    testing::internal::CaptureStdout();
    match->Paint();
    Shoot();
    const std::vector<uint32_t> plain = mShot;
    mo.set(match);
    match->Paint();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    Shoot();
    TableShot_Save(mo.name, mShot);
    int inside = 0, corner = 0;
    for (int y = 0; y < 320; ++y)
        for (int x = 0; x < 400; ++x) {
            const size_t i = static_cast<size_t>(y) * 400 + x;
            if (mShot[i] == plain[i])
                continue;
            inside += x >= mo.x0 && x < mo.x1 && y >= mo.y0 && y < mo.y1;
            corner += x < 40 && y < 40;
        }
    EXPECT_GT(inside, 400);
    EXPECT_LT(corner, 50);
    CGameStateMatch::miLogTimeCtrl = 0;
    CGameStateMatch::mbShowChangeColor = false;
    match->mbLogPaint = false;
    match->miColorSelectCtrl = 0;
}

// The open colour wheel shows each colour on its quarter of the ring, beside
// the button of that colour (blue right, green below, red above, yellow
// left), and each button over its own touch area.
TEST_F(RealPaintTest, ColourWheelShowsEachColourWhereItIsChosen) {
    MatchPaintScene* scene = Scene();
    ASSERT_TRUE(scene->Ready());
    CGameStateMatch* match = scene->Match();
    testing::internal::CaptureStdout();
    match->miColorSelectCtrl = 16;
    match->Paint();
    testing::internal::GetCapturedStdout();
    Shoot();
    TableShot_Save("colour_wheel", mShot);
    // Which of the four a pixel shows, by its strongest channels (the
    // buttons are lit in the middle); 0 for none.
    auto colourOf = [](uint32_t argb) {
        const int r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
        if (r > b + 80 && g > b + 80)
            return 4;
        if (b > r + 40 && b > g + 20)
            return 1;
        if (g > r + 40 && g > b + 40)
            return 2;
        if (r > g + 60 && r > b + 60)
            return 3;
        return 0;
    };
    const struct {
        int colour, ringX, ringY, button;
    } cases[] = {
        {CCard::eColorBlue, 254, 122, 201},
        {CCard::eColorGreen, 238, 214, 202},
        {CCard::eColorRed, 238, 106, 200},
        {CCard::eColorYellow, 146, 198, 203},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(colourOf(mShot[static_cast<size_t>(c.ringY) * 400 + c.ringX]), c.colour) << "ring";
        const int x = gBnX[c.button] + gBnW[c.button] / 2, y = gBnY[c.button] + gBnH[c.button] / 2;
        EXPECT_EQ(colourOf(mShot[static_cast<size_t>(y) * 400 + x]), c.colour) << "button";
    }
    match->miColorSelectCtrl = 0;
}

INSTANTIATE_TEST_SUITE_P(Moments, TableMomentTest, testing::ValuesIn(kMoments),
                         [](const testing::TestParamInfo<Moment>& i) { return std::string(i.param.name); });

}  // namespace
