// Where the cards of a table painted from the generated data land: each group
// (draw pile, discard pile, the four hands) is drawn over the places its
// cards' poses give, shows on the whole painted table, and the draw pile stays
// clear of the players' icons. In both screen orientations.
#include "ASprite.h"
#include "CCard.h"
#include "CCardList.h"
#include "CGame.h"
#include "CGameStateMatch.h"
#include "CPlayer.h"
#include "Graphics.h"
#include "RealPaintFixture.h"
#include "TableShot.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

const int FX = 0x10000;
const uint32_t BLACK = 0xFF000000;

// Half-open pixel rectangle.
struct Rect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
    void Add(const Rect& r) {
        if (r.Empty())
            return;
        if (Empty()) {
            *this = r;
            return;
        }
        x0 = std::min(x0, r.x0);
        y0 = std::min(y0, r.y0);
        x1 = std::max(x1, r.x1);
        y1 = std::max(y1, r.y1);
    }
    Rect Clipped() const { return Rect{std::max(x0, 0), std::max(y0, 0), std::min(x1, 400), std::min(y1, 320)}; }
    bool Holds(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

std::ostream& operator<<(std::ostream& os, const Rect& r) {
    return os << "(" << r.x0 << "," << r.y0 << ")-(" << r.x1 << "," << r.y1 << ")";
}

// The rectangle a card covers when its picture is centred on its place,
// turned by its z-angle and scaled as the painter scales it.
Rect PlaceOf(const CCard* card) {
    tCardPaintPlan plan;
    card->GetPaintPlan(plan);
    const tCardFrameDraw& f = plan.frames[0];
    const ASprite* s = ASprite::gSprite[f.spriteID];
    if (plan.count == 0 || s == nullptr)
        return Rect{};
    const double scale = f.scale ? f.scaleValue / 65536.0 : 1.0;
    const double w = s->GetFrameWidth(f.frame) * scale, h = s->GetFrameHeight(f.frame) * scale;
    const double a = card->mfZAngle / 65536.0 * 3.14159265 / 180;
    const double hx = (w * std::fabs(std::cos(a)) + h * std::fabs(std::sin(a))) / 2;
    const double hy = (w * std::fabs(std::sin(a)) + h * std::fabs(std::cos(a))) / 2;
    const double cx = card->mfPosX / FX, cy = card->mfPosY / FX;
    return Rect{static_cast<int>(std::floor(cx - hx)), static_cast<int>(std::floor(cy - hy)),
                static_cast<int>(std::ceil(cx + hx)), static_cast<int>(std::ceil(cy + hy))};
}

struct Group {
    std::string name;
    std::vector<CCard*> cards;
};

class CardPlacesTest : public RealTableTest, public testing::WithParamInterface<CGame::ELeanMode> {
protected:
    void SetUp() override {
        RealTableTest::SetUp();
        mGame.meLeanMode = GetParam();
    }

    std::vector<uint32_t> PaintTable(CGameStateMatch* match) {
        match->Paint();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return Gl().ReadLogicalScreen();
    }
    // The cards alone on a black screen: their painted pixels.
    std::vector<uint32_t> PaintAlone(const std::vector<CCard*>& cards) {
        Gl().Clear(BLACK);
        Graphics::getInstance()->ResetClip();
        for (CCard* c : cards)
            c->paint(false, 0);
        return Gl().ReadLogicalScreen();
    }
    static Rect Bounds(const std::vector<uint32_t>& shot) {
        Rect r;
        for (int y = 0; y < 320; ++y)
            for (int x = 0; x < 400; ++x)
                if (shot[static_cast<size_t>(y) * 400 + x] != BLACK)
                    r.Add(Rect{x, y, x + 1, y + 1});
        return r;
    }
    static int Lit(const std::vector<uint32_t>& shot) {
        return static_cast<int>(std::count_if(shot.begin(), shot.end(), [](uint32_t p) { return p != BLACK; }));
    }
    static int Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
        int n = 0;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i)
            n += a[i] != b[i];
        return n;
    }

    // The cards each painter shows: the top three of the draw pile, the top
    // ten of the discard pile, each seat's hand.
    static std::vector<Group> Groups(CGameStateMatch* match) {
        std::vector<Group> out;
        CCardList* draw = match->mpCardManager->mpDrawPile;
        Group pile{"draw pile", {}};
        for (int i = std::max(draw->GetLength() - 3, 0); i < draw->GetLength(); ++i)
            pile.cards.push_back(draw->CardAt(i));
        out.push_back(pile);
        CCardList* discard = match->mpCardManager->mpDiscardPile;
        Group top{"discard pile", {}};
        for (int i = std::max(discard->GetLength() - 10, 0); i < discard->GetLength(); ++i)
            top.cards.push_back(discard->CardAt(i));
        out.push_back(top);
        static const char* const kSeat[eLocationCount] = {"south hand", "west hand", "north hand", "east hand"};
        for (int seat = 0; seat < eLocationCount; ++seat) {
            Group hand{kSeat[seat], {}};
            for (CCardListNode* n = match->mpPlayerList[seat]->mpCardList->GetLeftHead(); n != nullptr; n = n->right)
                hand.cards.push_back(n->data);
            out.push_back(hand);
        }
        return out;
    }
    static void Show(const Group& g, bool show) {
        for (CCard* c : g.cards)
            c->mbCanPaint = show;
    }
    // The disc under each player's icon, where the icon painter put it.
    static std::vector<Rect> IconRects(CGameStateMatch* match) {
        std::vector<Rect> out;
        const ASprite* desk = ASprite::gSprite[0];
        for (int seat = 0; seat < eLocationCount; ++seat) {
            const CPlayer* p = match->mpPlayerList[seat];
            const int frame = 25 + p->mtICON.IconColor;
            const int x = p->mtICON.IconX + desk->_frames_rc[4 * frame];
            const int y = p->mtICON.IconY + desk->_frames_rc[4 * frame + 1];
            out.push_back(Rect{x, y, x + desk->GetFrameWidth(frame), y + desk->GetFrameHeight(frame)});
        }
        return out;
    }

};

TEST_P(CardPlacesTest, EveryGroupOfCardsIsDrawnOnItsPlacesAndShowsOnTheTable) {
    MatchPaintScene* scene = Scene();
    ASSERT_TRUE(scene->Ready());
    CGameStateMatch* match = scene->Match();
    const std::vector<uint32_t> table = PaintTable(match);
    TableShot_Save(GetParam() == CGame::eLeanNormal ? "table" : "table_turned", table);
    for (const Group& g : Groups(match)) {
        SCOPED_TRACE(g.name);
        ASSERT_FALSE(g.cards.empty());
        Rect place;
        for (const CCard* c : g.cards)
            place.Add(PlaceOf(c));
        place = place.Clipped();
        const std::vector<uint32_t> alone = PaintAlone(g.cards);
        const Rect drawn = Bounds(alone);
        ASSERT_FALSE(drawn.Empty());
        // The pile's top cards lie up to 2 pixels apart; pictures may leave a
        // transparent pixel at an edge.
        const int tol = 3;
        EXPECT_NEAR(drawn.x0, place.x0, tol) << "drawn " << drawn << ", place " << place;
        EXPECT_NEAR(drawn.y0, place.y0, tol) << "drawn " << drawn << ", place " << place;
        EXPECT_NEAR(drawn.x1, place.x1, tol) << "drawn " << drawn << ", place " << place;
        EXPECT_NEAR(drawn.y1, place.y1, tol) << "drawn " << drawn << ", place " << place;

        Show(g, false);
        const std::vector<uint32_t> without = PaintTable(match);
        Show(g, true);
        // Most of what the group draws is seen on the table; the surface and
        // the icons lie partly over it.
        EXPECT_GT(Differing(table, without), Lit(alone) / 2) << "of " << Lit(alone);
    }
}

TEST_P(CardPlacesTest, DrawPileStaysClearOfThePlayersIcons) {
    MatchPaintScene* scene = Scene();
    ASSERT_TRUE(scene->Ready());
    CGameStateMatch* match = scene->Match();
    PaintTable(match);  // places the icons
    const std::vector<uint32_t> pile = PaintAlone(Groups(match)[0].cards);
    const Rect drawn = Bounds(pile);
    ASSERT_FALSE(drawn.Empty());
    for (const Rect& icon : IconRects(match)) {
        int under = 0;
        for (int y = 0; y < 320; ++y)
            for (int x = 0; x < 400; ++x)
                under += icon.Holds(x, y) && pile[static_cast<size_t>(y) * 400 + x] != BLACK;
        EXPECT_EQ(under, 0) << "pile " << drawn << ", icon " << icon;
    }
}

INSTANTIATE_TEST_SUITE_P(BothOrientations, CardPlacesTest, testing::Values(CGame::eLeanNormal, CGame::eLean90),
                         [](const testing::TestParamInfo<CGame::ELeanMode>& i) {
                             return std::string(i.param == CGame::eLeanNormal ? "Normal" : "Turned");
                         });

}  // namespace
