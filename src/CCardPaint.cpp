// Card painting: which frames of the card sprites a card draws, then the
// drawing through the sprite painter.
#include "CCard.h"

#include "ASprite.h"
#include "CCardList.h"
#include "Graphics.h"

namespace {

const int SPRITE_CARD_BASE = 5;    // colourless faces and the back; colour c is sprite 5 + c
const int SPRITE_CARD_EDGE2 = 11;  // second edge-on sprite
const int FRAME_BACK = 0;
const int FRAME_BACK_NATURAL = 30;
const int FRAME_SHADE = 29;
const int HALF_W = 42, HALF_H = 62;

void EdgeSpriteFrame(int color, int e, int* sprite, int* frame) {
    static const int kSprite[5] = {SPRITE_CARD_BASE, SPRITE_CARD_BASE, SPRITE_CARD_BASE, SPRITE_CARD_EDGE2,
                                   SPRITE_CARD_EDGE2};
    static const int kFirst[5] = {14, 22, 18, 18, 14};
    *sprite = kSprite[color];
    *frame = kFirst[color] + e;
}

}  // namespace

int CCard::GetEdgeFrameIndex(int xAngle) {
    const int deg = 0x10000;
    int e = 0;
    if (xAngle >= 144 * deg)
        e = 1;
    else if (xAngle >= 108 * deg)
        e = 2;
    else if (xAngle >= 72 * deg)
        e = 3;
    else if (xAngle >= 36 * deg)
        e = 4;
    if (xAngle >= 180 * deg && xAngle < 181 * deg)
        e = 0;
    return e;
}

bool CCard::IsFaceShown(int xAngle) {
    int a = xAngle / 0x10000;
    return ((a + 90) / 180) % 2 == 0;
}

void CCard::GetPaintPlan(tCardPaintPlan& plan) const {
    plan.count = 0;
    plan.faceSpriteID = -1;
    plan.loadIfMissing = false;
    if (!mbCanPaint)
        return;
    int e = GetEdgeFrameIndex(mfXAngle);
    bool face = IsFaceShown(mfXAngle);
    int type = face ? miType : 0;
    int color = face ? miColor : 0;
    plan.faceSpriteID = SPRITE_CARD_BASE + color;
    plan.loadIfMissing = mfBright == FIXED_ONE || !face;

    tCardFrameDraw d;
    d.x = mfPosX / 0x10000 - HALF_W;
    d.y = mfPosY / 0x10000 - HALF_H;
    d.rotate = mfZAngle != 0;
    d.rot = mfZAngle;
    d.scale = mfScale != FIXED_ONE;
    d.scaleValue = mfScale;
    d.resetClip = false;
    tCardFrameDraw main = d;
    if (e > 0) {
        EdgeSpriteFrame(color, e, &main.spriteID, &main.frame);
    } else if (!face) {
        main.spriteID = SPRITE_CARD_BASE;
        // The small back at natural size unless the card is scaled far up.
        bool natural = static_cast<int>(0.55 - mfScale / 65536.0) == 0;
        main.frame = natural ? FRAME_BACK_NATURAL : FRAME_BACK;
        if (natural)
            main.scale = false;
    } else {
        main.spriteID = SPRITE_CARD_BASE + color;
        main.frame = type;
    }
    plan.frames[plan.count++] = main;
    if (face && miBright <= 0 && e == 0) {
        tCardFrameDraw shade = d;
        shade.spriteID = SPRITE_CARD_BASE;
        shade.frame = FRAME_SHADE;
        shade.resetClip = true;
        plan.frames[plan.count++] = shade;
    }
}

namespace {

void DrawPlannedFrame(const tCardFrameDraw& f) {
    if (f.resetClip)
        Graphics::getInstance()->ResetClip();
    g2DCommRI.transform &= ~(IS_ROT | IS_Z | IS_SCALE);
    if (f.rotate) {
        g2DCommRI.transform |= IS_ROT | IS_Z;
        g2DCommRI.rot = f.rot;
    }
    if (f.scale) {
        g2DCommRI.transform |= IS_SCALE;
        g2DCommRI.scaleX = g2DCommRI.scaleY = f.scaleValue;
    }
    if (ASprite* sprite = ASprite::gSprite[f.spriteID])
        sprite->PaintFrame(f.frame, f.x, f.y, 0, 0, 0);
}

}  // namespace

// The side shown follows the x-angle alone; the arguments change nothing.
void CCard::paint(bool, int) {
    tCardPaintPlan plan;
    GetPaintPlan(plan);
    if (plan.count == 0)
        return;
    if (!ASprite::gSprite[plan.faceSpriteID] && plan.loadIfMissing) {
        CARD_Log("load card resource , color %d", plan.faceSpriteID - SPRITE_CARD_BASE);
        ASprite::LoadGSprite(plan.faceSpriteID, -1, POOL_DYNAMIC);
    }
    g2DCustomShaderVector = KSL_BSV_4444LINEARBLENDING;
    for (int i = 0; i < plan.count; ++i)
        DrawPlannedFrame(plan.frames[i]);
    // Painters leave no drawing state behind, drawn or not.
    g2DCustomShaderVector = KSL_BSV_INVALID;
    ASprite::UnsetCustomCenter();
    g2DCommRI.transform &= ~(IS_ROT | IS_Z | IS_SCALE);
    g2DCommRI.scaleX = g2DCommRI.scaleY = FIXED_ONE;
    g2DCommRI.rot = 0;
}

// Face sprites 5 to 9 and the second edge-on sprite 11 load with the match;
// unloading also frees the table sprites 12 to 15, which the match loads again
// together with the cards.
void CCard::loadAllCards() {
    for (int id = SPRITE_CARD_BASE; id <= SPRITE_CARD_BASE + 4; ++id)
        if (!ASprite::gSprite[id])
            ASprite::LoadGSprite(id, -1, POOL_DYNAMIC);
    if (!ASprite::gSprite[SPRITE_CARD_EDGE2])
        ASprite::LoadGSprite(SPRITE_CARD_EDGE2, -1, POOL_DYNAMIC);
    mbIsAllCardSpriteReady = true;
}

void CCard::unloadAllCard() {
    for (int id = SPRITE_CARD_BASE; id <= SPRITE_CARD_BASE + 4; ++id)
        ASprite::UnloadGSprite(id);
    for (int id = SPRITE_CARD_EDGE2; id <= 15; ++id)
        ASprite::UnloadGSprite(id);
    mbIsAllCardSpriteReady = false;
}
