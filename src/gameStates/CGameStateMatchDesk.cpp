// Match state: the table itself: direction ring, draw pile, surface and seat
// plates, discard pile, the four hands, and the per-frame counters of the
// table's own pictures.
#include "CGameStateMatch.h"

#include "ASprite.h"
#include "CCard.h"
#include "CCardList.h"
#include "CMatchCanvas.h"
#include "CPlayer.h"
#include "Graphics.h"
#include "MatchPaintKit.h"

#include <cassert>
#include <cmath>
#include <cstdio>

namespace {

const int FX = 65536;
const int PLATE_X[eLocationCount] = {200, 0, 200, 400};
const int PLATE_Y[eLocationCount] = {320, 160, 0, 160};
const int HANDOVER_STEP = 22;
const int DISCARD_SHOWN = 10;

void Translate(int x, int y) {
    Graphics* gfx = Graphics::getInstance();
    gfx->mfTransX = x;
    gfx->mfTransY = y;
    gfx->mfTransZ = 0;
}

// A card still lying where the draw pile keeps its cards.
bool OnPilePose(const CCard* c) {
    return c->mfPosX / FX == PILE_X / FX && c->mfPosY / FX == PILE_Y / FX && c->mfZAngle == PILE_ZANGLE &&
           c->mfXAngle == PILE_XANGLE;
}

// A card at a stack slot that the stack's outer cards hide.
bool OnHiddenStackSlot(const CCard* c) {
    for (int seat = 0; seat < eLocationCount; ++seat) {
        const tCardSeatTables t = CCard::GetSeatTables(seat);
        if (c->mfPosX == t.lx[0] && c->mfPosY == t.ly[0] && c->mfZAngle == t.la[0])
            return true;
        if (c->mfPosX == t.rx[4] && c->mfPosY == t.ry[4] && c->mfZAngle == t.ra[4])
            return true;
    }
    return false;
}

// The frames of a blinking card: plain in two bands, enlarged otherwise.
bool BlinkPlain(int f) { return (f >= 20 && f <= 39) || (f >= 60 && f <= 79); }

int ColorOfChangeSprite(int sprite) {
    return (sprite >= 26 && sprite <= 29) ? sprite - 25 : 1;
}

}  // namespace

// ---- Direction ring ----

// The change of direction counts down only while it is painted.
void CGameStateMatch::paintDirection() {
    const int ring = miArrowSpriteID;
    if (miDirectionChangeCount >= 0) {
        const int count = miDirectionChangeCount;
        g2DCustomShaderVector = KSL_BSV_4444LINEARMODWITHUNIFORMADDITIVEBLENDING;
        const bool old = count >= 10;
        const int a = old ? (count - 10) * 255 / 9 : 255 - count * 255 / 9;
        const EMatchDirection dir = old ? meLastCrtDirection : meCrtDirection;
        CMatchCanvas::Tint(255 - a);
        CMatchCanvas::Frame(ring, 0, 200, 160);
        CMatchCanvas::Tint(a);
        CMatchCanvas::Frame(ring, MP_Map(ring, dir == eClockwise ? 1 : 3), 200, 160);
        --miDirectionChangeCount;
    } else if (meCrtState == ePlayCards) {
        g2DCustomShaderVector = KSL_BSV_4444NEARESTBLENDING;
        CMatchCanvas::Frame(ring, MP_Map(ring, meCrtDirection == eClockwise ? 1 : 3), 200, 160);
    }
    g2DCustomShaderVector = KSL_BSV_INVALID;
}

// ---- Draw pile ----

void CGameStateMatch::paintDrawPile() {
    CCardManager* cm = mpCardManager;
    CCardList* pile = cm->mpDrawPile;
    if (cm->mbRufferShowAnim) {
        for (int i = 0; i < cm->miRufferShowNum; ++i)
            CMatchCanvas::Card(pile->CardAt(i));
        // The shuffle display counts down while it is painted.
        if (cm->miRufferAnimCtrl > 0)
            --cm->miRufferAnimCtrl;
        if (cm->miRufferAnimCtrl == 0) {
            cm->mbRufferShowAnim = false;
            cm->miRufferShowNum = 0;
        }
    }
    const int f = miFrameCounter;
    const float s = sinf(MP_PI * (f % 40) / 40);
    const bool offered = mbCanPaintDraw && !mbCanJump;
    float pileScale = 1.0f, glowScale = 1.0f;
    if (offered) {
        pileScale = 1.0f + 0.2f * s;
        if (miPaintDrawAnim > 0)
            --miPaintDrawAnim;
        glowScale = 1.0f + 0.4f * miPaintDrawAnim;
    }
    const int len = pile->GetLength();
    CCard* top = nullptr;
    for (int pos = len - 3 > 0 ? len - 3 : 0; pos < len; ++pos) {
        const int k = len - 1 - pos;
        Translate(k * FX, k * FX);
        top = pile->CardAt(pos);
        if (offered)
            paintBigCard(top, static_cast<float>(f), false, -1, 40);
        else
            CMatchCanvas::Card(top);
    }
    if (!offered || top == nullptr)
        return;
    CMatchCanvas::Tint(static_cast<int>(255 * s));
    CMatchCanvas::Scale(glowScale * pileScale * 0.6f);
    CMatchCanvas::Rotate(static_cast<float>(top->mfZAngle / FX));
    CMatchCanvas::Frame(10, 35, top->mfPosX / FX - 42, top->mfPosY / FX - 62);
}

// ---- Surface, plates, piles and hands ----

// The pause button's pressed glow; not drawn on the bare table of the deal
// or of a finished hand while pressed, nor during the deal while it fades.
void CGameStateMatch::paintPauseGlow(bool bare) {
    const bool inside = gp_GameApp->LightSelectBn(114, 1);
    if (!MP_StepPressedLook(inside, mbShowCover, mfIGMCoverAlpha))
        return;
    if (inside ? bare : meCrtState == eDealCards)
        return;
    CMatchCanvas::Tint(static_cast<int>(mfIGMCoverAlpha));
    CMatchCanvas::Frame(0, MP_Map(0, 45), 0, 0);
}

// Offset of the hands during a handover, in pixels; -1 while the table is away.
int CGameStateMatch::HandoverOffset() const {
    const int c = miChangeHumanDisplayTurnCount;
    const int max = miChangeHumanDisplayTurnMaxCount;
    if (c < 0 || c > max)
        return 0;
    if (c > miChangeHumanDisplayTurnTurnIconStart)
        return (max - c) * HANDOVER_STEP;
    if (c >= miChangeHumanDisplayTurnTurnIconEnd)
        return -1;
    return c * HANDOVER_STEP;
}

void CGameStateMatch::paintPlates() {
    ASprite::SetCustomCenter(0, 0);
    for (int i = 0; i < eLocationCount; ++i) {
        CPlayer* p = mpPlayerList[i];
        if (p == nullptr)
            continue;
        assert(p->mtICON.IconColor >= 0 && p->mtICON.IconColor < 4 &&
               "mpPlayerList[i]->mtICON.IconColor >= 0 && mpPlayerList[i]->mtICON.IconColor < 4");
        const bool south = p->meDisplayLocation == eSouth;
        if (mbPaintWifiWaiting && !south)
            continue;
        const int pos = MP_ScreenPos(p->meDisplayLocation);
        const float scale = south ? 1.0f : 0.87f;
        if (i == meCrtTurn) {
            Graphics::getInstance()->ResetClip();
            g2DCustomShaderVector = KSL_BSV_INVALID;
            CMatchCanvas::Scale(scale);
            CMatchCanvas::Frame(0, 4 * pos + p->mtICON.IconColor, PLATE_X[pos], PLATE_Y[pos]);
            CMatchCanvas::Tint(static_cast<int>(static_cast<unsigned>(miDeskLightTexColor) >> 24));
            g2DCustomShaderVector = KSL_BSV_4444LINEARMODWITHUNIFORMBLENDING;
            CMatchCanvas::Frame(0, 21 + pos, PLATE_X[pos], PLATE_Y[pos]);
        } else if (p->mePlayerType != CPlayer::eNonePlayer) {
            Graphics::getInstance()->ResetClip();
            g2DCustomShaderVector = KSL_BSV_INVALID;
            CMatchCanvas::Scale(scale);
            CMatchCanvas::Frame(0, 36 + pos, PLATE_X[pos], PLATE_Y[pos]);
        }
    }
    ASprite::UnsetCustomCenter();
}

void CGameStateMatch::paintDesk() {
    const bool bare = meCrtState == eDealCards || AnyWinner();
    if (!bare)
        CMatchCanvas::Frame(0, MP_Map(0, 40), 0, 0);
    paintPauseGlow(bare);
    const int offset = HandoverOffset();
    if (offset < 0) {
        paintDiscardCards(DISCARD_SHOWN);
        return;
    }
    paintPlates();
    g2DCustomShaderVector = KSL_BSV_INVALID;
    paintDiscardCards(DISCARD_SHOWN);
    PosOff = offset * FX;
    paintHands();
}

// The hands slide off their table edges by PosOff during a handover.
void CGameStateMatch::paintHands() {
    const int p = PosOff;
    const bool turned = MP_Turned();
    if (!mbPaintingSwitch) {
        Translate(turned ? 0 : -p, turned ? p : 0);
        paintCardInHand(1);
        Translate(turned ? -p : 0, turned ? 0 : -p);
        paintCardInHand(2);
        Translate(turned ? 0 : p, turned ? -p : 0);
        paintCardInHand(3);
        Translate(0, 0);
        paintIcon();
    }
    Translate(turned ? p : 0, turned ? 0 : p);
    paintCardInHand(0);
    Translate(0, 0);
}

// The top cards of the discard pile; the top card's landing animation and
// the start of the colour-change display after a wild.
void CGameStateMatch::paintDiscardCards(int num) {
    CCardList* pile = mpCardManager->mpDiscardPile;
    const int len = pile->GetLength();
    CCard* top = len > 0 ? pile->CardAt(len - 1) : nullptr;
    if (top != nullptr)
        StartColorChange(top);
    for (int pos = len - num > 0 ? len - num : 0; pos < len; ++pos) {
        CCard* card = pile->CardAt(pos);
        if (OnPilePose(card))
            continue;
        if (card == top && meSbPlaySame == eSouth && miSbPlaySameTime > 0) {
            const int f = 100 - miSbPlaySameTime;
            if (BlinkPlain(f))
                CMatchCanvas::Card(card);
            else
                paintBigCard(card, static_cast<float>(f), true, -1, 10);
        } else {
            CMatchCanvas::Card(card);
        }
    }
    if (top != nullptr) {
        if (top->miType <= 9)
            top->mbPaintAnimOver = true;
        else if (!top->mbPaintAnimOver && top->IsMotionOver())
            paintSpecialAnim(top);
    }
    paintLastWDF();
}

// Once a wild's landing animation is over, the painter starts the display
// of the colour in play (outside pass-and-play, where the move step does).
void CGameStateMatch::StartColorChange(CCard* top) {
    if (!CCard::IsWildType(top->miType) || !IsPlayCardAnimOver() ||
        !mbSpecialCardAnimOver)
        return;
    if (top->miColor == 0) {
        top->miColor = miCurrentColor;
        return;
    }
    // Only a colour in play can be announced; the rules server sends no other.
    if (MP_PassAndPlay() || mbShowChangeColor || miCurrentColor < 1 || miCurrentColor > 4)
        return;
    mbShowChangeColor = true;
    if (ColorOfChangeSprite(miChangeColorIndex) != miCurrentColor)
        miChangeColorIndex = 25 + miCurrentColor;
}

void CGameStateMatch::paintCardInHand(int LocationPos) {
    int seat = -1;
    for (int i = 0; i < eLocationCount && seat < 0; ++i) {
        CPlayer* p = mpPlayerList[i];
        if (p != nullptr && p->meDisplayLocation == LocationPos && p->mePlayerType != CPlayer::eNonePlayer)
            seat = i;
    }
    if (seat < 0)
        return;
    CPlayer* player = mpPlayerList[seat];
    const bool south = player == GetSoutchPlayer();
    const int len = player->mpCardList->GetLength();
    int idx = 0;
    for (CCardListNode* n = player->mpCardList->GetLeftHead(); n != nullptr; n = n->right, ++idx) {
        CCard* card = n->data;
        if (OnPilePose(card))
            continue;
        if (OnHiddenStackSlot(card) && idx != 0 && idx != len - 1)
            continue;
        paintHandCard(card, seat, south);
    }
}

// One card of a hand, with the blinks of a jump-in, a seven's swap and a
// wild draw four just played.
void CGameStateMatch::paintHandCard(CCard* card, int seat, bool south) {
    const bool view = mbItemView[seat];
    if (south && mbCanJump && miSbPlaySameTime > 0 && card->miBright != 0) {
        const int f = 100 - miSbPlaySameTime;
        if (BlinkPlain(f))
            CMatchCanvas::Card(card);
        else
            paintBigCard(card, static_cast<float>(f), true, seat, 10);
        return;
    }
    if (miSwitchCardCtrl > 15 && miSwitchCardCtrl != 41 && (seat == miSwitchCardSrc || seat == miSwitchCardDes)) {
        const int f = 40 - miSwitchCardCtrl;
        if (f >= 10 && f <= 14)
            CMatchCanvas::Card(card);
        else
            paintBigCard(card, static_cast<float>(f), view, seat, 5);
        return;
    }
    if (seat == mePlayDrawFour && miPlayDrawFourCtrl > 0 && card->miType == CCard::eTypeWildDrawFour) {
        const int f = 50 - miPlayDrawFourCtrl;
        if (f <= 9 || (f >= 20 && f <= 29) || f >= 40) {
            paintBigCard(card, static_cast<float>(f), view, seat, 5);
            return;
        }
    }
    Graphics::getInstance()->ResetClip();
    CMatchCanvas::Card(card);
}

// ---- Counters of the table's pictures ----

int CGameStateMatch::updateAnimCtrl() {
    if (meCrtState != eDealCards && meCrtState != ePlayCards)
        return 0;
    mfLightChangeAngle += 12;
    if (mfLightChangeAngle > 360)
        mfLightChangeAngle -= 360;
    float b = 1.2f * sinf(mfLightChangeAngle * MP_PI / 360);
    if (b > 1)
        b = 1;
    miDeskLightTexColor = static_cast<int>(static_cast<unsigned>(static_cast<int>(255 * b)) << 24 | 0xFFFFFFu);
    if (miDirectionChangeCount < 0) {
        DirectionZAngle += meCrtDirection == eClockwise ? -2 * FX : 2 * FX;
        if (DirectionZAngle > 180 * FX)
            DirectionZAngle -= 360 * FX;
        else if (DirectionZAngle < -180 * FX)
            DirectionZAngle += 360 * FX;
    }
    return 0;
}
