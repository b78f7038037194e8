/*
 * Checks single cards apart from a match: which types and colours may be created, how the registry
 * of live cards grows and shrinks, which sprite frames a card's angle, scale and brightness
 * select, and how the shared card sprites are loaded and freed. The paint tests set a card's
 * fields by hand, ask for its paint plan and compare that, so nothing is drawn. The base fixture
 * expects an empty registry at tear-down, so cards must be released before it runs. The sprite
 * tests share a static sprite table and have to empty it too.
 */
#include "MatchTestSupport.h"

#include "ASprite.h"
#include "CardMotion.h"

namespace {

class CardTest : public MatchTest {
protected:
    CCardList list{POOL_DYNAMIC};
    // The list member outlives this call, so its cards are removed by hand before the base counts
    // what is left.
    void TearDown() override {
        list.RemoveAll();
        MatchTest::TearDown();
    }
    // The list keeps the card; the returned pointer is good only until the list is emptied.
    CCard* Add(int type, int color) {
        Fill(&list, {{type, color}});
        CCard* c = list.GetRightHead()->data;
        c->EndMotion();
        return c;
    }
};

using CardDeathTest = CardTest;

TEST_F(CardDeathTest, TypeOrColourOutOfRangeStopsTheProgram) {
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    // The statement runs in a child process, so the parent's list stays empty. 15 and 5 lie just
    // above the accepted values; the pattern need only match part of the message.
    EXPECT_DEATH(list.Append(15, 1, 0, 0, 0, 0, FX, FX, FX), "type >= 0");
    EXPECT_DEATH(list.Append(3, 5, 0, 0, 0, 0, FX, FX, FX), "color >= 0");
}

TEST_F(CardDeathTest, ReleasingIntoAnEmptyRegistryStopsTheProgram) {
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    // The list's address merely stands in for a non-null card pointer, and no card has been added,
    // so the registry is empty.
    EXPECT_DEATH(CCard::release(reinterpret_cast<CCard*>(&list)), "pNodeHead");
}

TEST_F(CardTest, CreatedCardStartsStillAtItsPose) {
    // Fill is used instead of Add because Add would end the first motion, which is what this test
    // looks at.
    Fill(&list, {{7, 2}});
    CCard* c = list.CardAt(0);
    EXPECT_EQ(c->GetCardType(), 7);
    EXPECT_EQ(c->GetCardColor(), 2);
    EXPECT_EQ(c->GetCardBright(), 0);
    EXPECT_TRUE(c->mbCanPaint);
    EXPECT_FALSE(c->mbGlory);
    EXPECT_EQ(c->_memType, POOL_DYNAMIC);
    // The first motion is an empty one to its own pose.
    ASSERT_NE(c->mpMotionS, nullptr);
    EXPECT_EQ(c->mpMotionS->meMotionType, EMPTY_MOTION);
    EXPECT_TRUE(c->IsMotionOver());
    EXPECT_EQ(c->mfPosX, 100 * FX);
}

TEST_F(CardTest, ReleasingAnUnregisteredOrReleasedCardDoesNothing) {
    Fill(&list, {{1, 1}, {2, 2}});
    CCardList other(POOL_DYNAMIC);
    Fill(&other, {{3, 3}});
    CCard* gone = other.CardAt(0);
    // From here the pointer is stale: release must find out by the address alone that the card is
    // gone.
    other.RemoveAll();
    EXPECT_EQ(CCard::GetRegisteredCount(), 2);
    CCard::release(gone);  // no longer registered
    EXPECT_EQ(CCard::GetRegisteredCount(), 2);
}

TEST_F(CardTest, ResettingTheRegistryDeletesEveryCard) {
    // These cards belong to no list, so a later RemoveAll cannot touch them after the registry has
    // deleted them.
    for (int i = 0; i < 3; ++i)
        CCard::create(i, 1, 0, 0, 0, 0, FX, FX, FX, POOL_LEVEL_BOTTOM);
    EXPECT_EQ(CCard::GetRegisteredCount(), 3);
    CCard::release();
    EXPECT_EQ(CCard::GetRegisteredCount(), 0);
    // A new registry starts with the next card.
    CCard* c = CCard::create(4, 2, 0, 0, 0, 0, FX, FX, FX, POOL_LEVEL_BOTTOM);
    // The card was asked for with POOL_LEVEL_BOTTOM, yet it records the dynamic pool.
    EXPECT_EQ(c->_memType, POOL_DYNAMIC);
    EXPECT_EQ(CCard::GetRegisteredCount(), 1);
    CCard::release(c);
}

// Edge-on frames and sides by x-angle.
TEST_F(CardTest, PaintFrameByXAngle) {
    struct Case { int degrees; int color; int sprite; int frame; };
    // The edge-on frames fit whole steps of 36 degrees. On the back, 144, 108 and 90 give steps 4,
    // 3 and 2 and frames 15, 16 and 17. On the face of colour 1, 72 and 36 give steps 2 and 1 and
    // frames 22 + 3 and 22 + 4.
    const Case cases[] = {
        {180, 3, 5, 30},  // flat back at the pile's scale
        {179, 3, 5, 15},  // back edge-on
        {90, 3, 5, 17},   // still the back
        {89, 3, 11, 21},  // face side edge-on, colour 3: sprite 11, 18 + 3
        {89, 1, 5, 25},   // colour 1: 22 + 3
        {89, 2, 5, 21},   // colour 2: 18 + 3
        {89, 4, 11, 17},  // colour 4: 14 + 3
        {89, 0, 5, 17},   // colourless
        {35, 3, 8, 6},    // flat face: frame = type, sprite 5 + colour
        {0, 4, 9, 6},
        {144, 1, 5, 15},
        {108, 1, 5, 16},
        {72, 1, 5, 25},
        {36, 1, 5, 26},
    };
    for (const Case& k : cases) {
        CCard* c = Add(6, k.color);
        c->mfXAngle = k.degrees * FX;
        // 39321 is 0.6 in 16.16, the scale at which the flat back has a frame of its own, 30.
        c->mfScale = 39321;
        c->miBright = 1;
        tCardPaintPlan plan;
        c->GetPaintPlan(plan);
        ASSERT_GE(plan.count, 1);
        EXPECT_EQ(plan.frames[0].spriteID, k.sprite) << k.degrees << " colour " << k.color;
        EXPECT_EQ(plan.frames[0].frame, k.frame) << k.degrees << " colour " << k.color;
    }
}

TEST_F(CardTest, PaintBackScaleAndPosition) {
    CCard* c = Add(9, 2);
    // Both positions carry a fraction, 43690 being about two thirds of a pixel; the expected 65
    // and 296 show that it is cut off, not rounded.
    c->SetCardState(65 * FX + 100, 296 * FX + 43690, -25 * FX, 180 * FX, 39321, FX, FX);
    tCardPaintPlan plan;
    c->GetPaintPlan(plan);
    ASSERT_EQ(plan.count, 1);
    EXPECT_EQ(plan.frames[0].frame, 30);
    EXPECT_FALSE(plan.frames[0].scale);
    EXPECT_TRUE(plan.frames[0].rotate);
    EXPECT_EQ(plan.frames[0].rot, -25 * FX);
    EXPECT_EQ(plan.frames[0].x, 65 - 42);
    EXPECT_EQ(plan.frames[0].y, 296 - 62);
    EXPECT_EQ(plan.faceSpriteID, 5);  // the back never names the colour
    EXPECT_TRUE(plan.loadIfMissing);

    // At 1.6 the ready-sized frame no longer fits, so the plan falls back to frame 0 and scales
    // it.
    c->mfScale = FX * 16 / 10;
    c->GetPaintPlan(plan);
    EXPECT_EQ(plan.frames[0].frame, 0);
    EXPECT_TRUE(plan.frames[0].scale);
    EXPECT_EQ(plan.frames[0].scaleValue, FX * 16 / 10);
}

TEST_F(CardTest, ShadeOnlyOverUnlitFlatFaces) {
    CCard* c = Add(4, 2);
    c->mfXAngle = 0;
    tCardPaintPlan plan;
    c->miBright = 1;
    c->GetPaintPlan(plan);
    EXPECT_EQ(plan.count, 1);
    // Unlit, the flat face gets a second frame on top, which must turn and scale with the card to
    // cover it.
    c->miBright = 0;
    c->mfZAngle = 10 * FX;
    c->mfScale = FX / 2;
    c->GetPaintPlan(plan);
    ASSERT_EQ(plan.count, 2);
    EXPECT_EQ(plan.frames[1].spriteID, 5);
    EXPECT_EQ(plan.frames[1].frame, 29);
    EXPECT_TRUE(plan.frames[1].resetClip);
    EXPECT_TRUE(plan.frames[1].rotate);
    EXPECT_TRUE(plan.frames[1].scale);
    c->mfXAngle = 50 * FX;  // edge-on: no shade
    c->GetPaintPlan(plan);
    EXPECT_EQ(plan.count, 1);
    c->mbCanPaint = false;
    c->GetPaintPlan(plan);
    EXPECT_EQ(plan.count, 0);
}

TEST_F(CardTest, FaceSpriteLoadsOnDemandOnlyAtFullBrightness) {
    CCard* c = Add(4, 3);
    c->mfXAngle = 0;
    tCardPaintPlan plan;
    // This is the fixed-point brightness, a separate field from the miBright flag that decides the
    // shade.
    c->mfBright = FX;
    c->GetPaintPlan(plan);
    EXPECT_EQ(plan.faceSpriteID, 8);
    EXPECT_TRUE(plan.loadIfMissing);
    c->mfBright = FX * 8 / 10;
    c->GetPaintPlan(plan);
    EXPECT_FALSE(plan.loadIfMissing);
}

}  // namespace

namespace {

class CardSpriteTest : public MatchTest {
protected:
    void TearDown() override {
        // The table is static, so a sprite left in it would be seen by the next test.
        for (int id = 0; id < ASprite::kSpriteCount; ++id)
            ASprite::UnloadGSprite(id);
        MatchTest::TearDown();
    }
    // Overwrites the slot without freeing it, so the slot must be empty. The sprite gets no file,
    // as only its pointer is compared.
    static void Put(int id) { ASprite::gSprite[id] = new (POOL_DYNAMIC) ASprite(static_cast<const char*>(nullptr), POOL_DYNAMIC); }
};

TEST_F(CardSpriteTest, LoadingKeepsSpritesAlreadyThere) {
    ASprite* kept[6];
    const int ids[6] = {5, 6, 7, 8, 9, 11};
    for (int i = 0; i < 6; ++i) {
        Put(ids[i]);
        kept[i] = ASprite::gSprite[ids[i]];
    }
    // Every slot compared below is already filled, so an unchanged pointer proves that loading did
    // not replace it.
    CCard::loadAllCards();
    EXPECT_TRUE(CCard::IsAllCardSpriteReady());
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(ASprite::gSprite[ids[i]], kept[i]) << ids[i];
}

TEST_F(CardSpriteTest, UnloadingFreesCardAndTableSprites) {
    for (int id : {5, 6, 9, 11, 12, 15, 16, 10})
        Put(id);
    // Put bypasses the loader, so the ready flag is set by hand to show that unloading clears it.
    CCard::mbIsAllCardSpriteReady = true;
    ASprite::mbNeedRefresh = false;
    CCard::unloadAllCard();
    EXPECT_FALSE(CCard::IsAllCardSpriteReady());
    for (int id : {5, 6, 9, 11, 12, 15})
        EXPECT_EQ(ASprite::gSprite[id], nullptr) << id;
    EXPECT_NE(ASprite::gSprite[10], nullptr);
    EXPECT_NE(ASprite::gSprite[16], nullptr);
    EXPECT_TRUE(ASprite::mbNeedRefresh);
    // Cleared again to show that a refresh is asked for only when a sprite was really freed.
    ASprite::mbNeedRefresh = false;
    CCard::unloadAllCard();  // nothing left to free
    EXPECT_FALSE(ASprite::mbNeedRefresh);
}

// Numbers and action cards are colour cards, the two wilds are not; values
// outside the card range are neither.
TEST(CardKindTest, TypesSplitIntoColourAndWildCards) {
    struct Case {
        int type;
        bool colour, wild;
    } cases[] = {{-1, false, false},
                 {0, true, false},
                 {9, true, false},
                 {CCard::eTypeReverse, true, false},
                 {CCard::eTypeDrawTwo, true, false},
                 {CCard::eTypeWild, false, true},
                 {CCard::eTypeWildDrawFour, false, true},
                 {15, false, false}};
    // The rows at -1 and 15 sit just outside the range, so both kinds and their union must be
    // false there.
    for (const Case& c : cases) {
        EXPECT_EQ(c.colour, CCard::IsColorType(c.type)) << c.type;
        EXPECT_EQ(c.wild, CCard::IsWildType(c.type)) << c.type;
        EXPECT_EQ(c.colour || c.wild, CCard::IsCardType(c.type)) << c.type;
    }
    EXPECT_FALSE(CCard::IsCardColor(CCard::eColorNone));
    EXPECT_TRUE(CCard::IsCardColor(CCard::eColorBlue));
    EXPECT_TRUE(CCard::IsCardColor(CCard::eColorYellow));
    EXPECT_FALSE(CCard::IsCardColor(CCard::eColorYellow + 1));
}

}  // namespace
