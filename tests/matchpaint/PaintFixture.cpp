/*
 * Records what the match state paints as plain structs that a test can query, and puts each test
 * between two resets of the drawing state. Set-up seats the table first, then installs the log as
 * the canvas recorder and puts the match into play; PaintFrame empties the log, paints once and
 * checks that nothing was left switched on. Drawing state, banner state and the sprite table are
 * static and outlive a test, so tear-down has to undo what set-up and InstallSprite changed.
 */
#include "PaintFixture.h"

#include "BSpriteWriter.h"
#include "Client.h"
#include "fontManager.h"
#include "support/HeadlessMatch.h"

// The text is copied into the record, but the card stays a bare pointer, to be followed only while
// that card still exists.
void PaintLog::OnOp(const CMatchCanvas::tOp& op) {
    PaintOp p;
    p.kind = op.kind;
    p.sprite = op.sprite;
    p.frame = op.frame;
    p.x = op.x;
    p.y = op.y;
    p.w = op.w;
    p.h = op.h;
    p.alpha = op.alpha;
    p.color = op.color;
    p.scale = op.scale;
    p.rot = op.rot;
    p.shader = op.shader;
    p.customCenter = op.customCenter;
    p.vclip = op.vclip;
    p.transX = op.transX;
    p.transY = op.transY;
    p.anchor = op.anchor;
    p.text = op.text != nullptr ? op.text : "";
    p.card = op.card;
    ops.push_back(p);
}

std::vector<PaintOp> PaintLog::Find(CMatchCanvas::EOp kind, int sprite, int frame) const {
    std::vector<PaintOp> out;
    for (const PaintOp& p : ops)
        if (p.kind == kind && (sprite < 0 || p.sprite == sprite) && (frame < 0 || p.frame == frame))
            out.push_back(p);
    return out;
}

int PaintLog::Count(CMatchCanvas::EOp kind, int sprite, int frame) const {
    return static_cast<int>(Find(kind, sprite, frame).size());
}

std::vector<PaintOp> PaintLog::Sprite(int sprite) const {
    std::vector<PaintOp> out;
    for (const PaintOp& p : ops) {
        // Only these four kinds count as sprite paints; an effect or a text is left out even if
        // its sprite field holds the same number.
        const bool drawn = p.kind == CMatchCanvas::eFrame || p.kind == CMatchCanvas::eSpecialFrame ||
                           p.kind == CMatchCanvas::eAnim || p.kind == CMatchCanvas::eMoveAnim;
        if (drawn && p.sprite == sprite)
            out.push_back(p);
    }
    return out;
}

// A sound's number travels in the frame field of its op.
std::vector<int> PaintLog::Effects() const {
    std::vector<int> out;
    for (const PaintOp& p : ops)
        if (p.kind == CMatchCanvas::eEffect)
            out.push_back(p.frame);
    return out;
}

std::vector<std::string> PaintLog::Texts() const {
    std::vector<std::string> out;
    for (const PaintOp& p : ops)
        if (p.kind == CMatchCanvas::eText || p.kind == CMatchCanvas::ePage)
            out.push_back(p.text);
    return out;
}

// Runs on both sides of a test: before it against leftovers, after it against a test that stopped
// halfway.
static void resetPaintStatics() {
    Graphics* gfx = Graphics::getInstance();
    gfx->mfTransX = gfx->mfTransY = gfx->mfTransZ = 0;
    gfx->ResetClip();
    CMatchCanvas::ClearTransform();
    g2DCustomShaderVector = KSL_BSV_INVALID;
    ASprite::UnsetCustomCenter();
    ASprite::SetVclip(false);
    ASprite::SetRotType(eStringRot0);
    g_LanguageInternalId = 0;
    CGameStateMatch::miLOG_type = CGameStateMatch::eLogSkip;
    CGameStateMatch::miLOG_POS = eSouth;
    CGameStateMatch::miLOG_DrawNum = 0;
    CGameStateMatch::mbShowChangeColor = false;
}

void PaintTest::SetUp() {
    TableTest::SetUp();
    resetPaintStatics();
    fontManager::getInstance()->reset();
    CMatchCanvas::SetRecorder(&log, false);
    mGame.meGameMode = CGame::eQuickPlay;
    match->meCrtState = CGameStateMatch::ePlayCards;
    match->mbPaintWifiWaiting = false;
    // What the state's set-up leaves before the first hand.
    ResetTurnAnimations(match);
    match->miArrowSpriteID = 110;
    match->miDeskLightTexColor = 0x00FFFFFF;
    // Each seat gets its own icon colour and picture, seat 2 for instance colour 2 and picture 6,
    // so a painter that takes the wrong seat shows in the frame number.
    for (int i = 0; i < eLocationCount; ++i) {
        Seat(i)->mtICON.IconColor = i;
        Seat(i)->mtICON.IconID = 4 + i;
        // Seats bound to the players of the same index, as on a single device.
        Client::miBindSlotID[i] = Client::miBindPlayerID[i] = i;
    }
}

void PaintTest::TearDown() {
    // Goes first, because log is a member of the fixture and must not be called once the fixture
    // is gone.
    CMatchCanvas::SetRecorder(nullptr, true);
    for (int i = 0; i < eLocationCount; ++i)
        Client::miBindSlotID[i] = Client::miBindPlayerID[i] = 0;
    // An id installed twice is listed twice; its slot is null by the second turn, and deleting
    // null does nothing.
    for (int id : mInstalled) {
        delete ASprite::gSprite[id];
        ASprite::gSprite[id] = nullptr;
    }
    resetPaintStatics();
    TableTest::TearDown();
}

void PaintTest::PaintFrame() {
    log.Clear();
    match->Paint();
    ++match->miFrameCounter;
    ExpectCleanDrawingState();
}

void PaintTest::ExpectCleanDrawingState() const {
    const Graphics* gfx = Graphics::getInstance();
    EXPECT_EQ(g2DCustomShaderVector, KSL_BSV_INVALID);
    EXPECT_FALSE(ASprite::bIsUseCustomCenter);
    EXPECT_FALSE(ASprite::mbNeedVclip);
    EXPECT_EQ(ASprite::meStringRotType, eStringRot0);
    EXPECT_EQ(gfx->mfTransX, 0);
    EXPECT_EQ(gfx->mfTransY, 0);
    // Only these three flags have to be off; other bits of the transform word are not checked.
    EXPECT_EQ(g2DCommRI.transform & (IS_SCALE | IS_ROT | IS_UNIFORMCOLOR), 0);
    EXPECT_EQ(g2DCommRI.scaleX, FX);
    EXPECT_EQ(g2DCommRI.rot, 0);
}

CCard* PaintTest::PlayOnPile(int type, int color) {
    CCardList* pile = match->mpCardManager->mpDiscardPile;
    pile->Append(type, color, 200 * FX, 160 * FX, 10 * FX, 0, FX, FX, FX);
    CCard* c = pile->GetRightHead()->data;
    c->mbPaintAnimOver = false;
    CGameStateMatch::miCurrentType = type;
    // Colour 0 leaves the colour in play as it was.
    if (color != 0)
        CGameStateMatch::miCurrentColor = color;
    CGameStateMatch::miCardAnimCtrl = 0;
    return c;
}

void PaintTest::InstallSprite(int id, const std::vector<std::pair<int, int>>& frameSizes) {
    SpriteLayout l;
    // One 4x4 module serves all the frames; a painter that measures a frame gets the size given by
    // the test.
    l.modules.push_back({0, 0, 4, 4});
    l.fmodules.push_back({0, 0, 0, 0});
    for (const auto& s : frameSizes)
        l.frames.push_back({0, 1, 0, 0, s.first, s.second, {0, 0, 0, 0}});
    const Bytes file = WriteBSprite(l);
    ASprite* s = new (POOL_DYNAMIC) ASprite(static_cast<const char*>(nullptr), POOL_DYNAMIC);
    ASSERT_TRUE(s->Load(reinterpret_cast<const char*>(file.data()), static_cast<int>(file.size()), 0));
    // The slot's former sprite is freed, not kept, so the slot is empty after TearDown.
    delete ASprite::gSprite[id];
    ASprite::gSprite[id] = s;
    mInstalled.push_back(id);
}

void PaintTest::Turn() {
    mGame.meLeanMode = CGame::eLean90;
    CCard::init_CardCoordConst();
    CARD_SetPilePose(CGame::eLean90);
}
