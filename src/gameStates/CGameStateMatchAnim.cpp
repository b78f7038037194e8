// Match state: the landing animations of action and wild cards, the pulsing
// big card, the colour-change display, the colour selector, the start banner
// and the seven-swap picture.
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
const int DARK_BAR = static_cast<int>(0xD0000000);
const int SPRITE_SYMBOLS = 10;
const int FRAME_GLOW = 33;

// Glow strength of the 20-frame animations: in over 5, out over 5.
int AlphaA(int f) {
    if (f <= 4)
        return f * 255 / 5;
    if (f <= 14)
        return 255;
    return (20 - f) * 255 / 5;
}

// Glow strength of the 17-frame animations: in over 10, then out.
int AlphaB(int f) { return f <= 10 ? f * 510 / 20 : (20 - f) * 510 / 20; }

// Scale of the grow-hold-shrink animations (wild, reverse, wild draw four):
// grows over 5 frames, holds at +0.2, then shrinks back over the rest.
float ScaleGrowHold(float b, int f) {
    if (f <= 5)
        return b + 0.3f * f / 5;
    if (f <= 15)
        return b + 0.2f;
    return b + 0.3f * (5 - (f - 15)) / 5;
}

struct tSymbol {
    float scale;
    float rot;  // degrees, relative to the card
};

// Everything an animation routine needs of the card.
struct tLanding {
    int x, y;   // whole pixels
    float angle;
};

tLanding LandingOf(int init_x, int init_y, int init_zAngle) {
    return {init_x / FX, init_y / FX, static_cast<float>(init_zAngle) / FX};
}

void Glow(const tLanding& at, int alpha) {
    CMatchCanvas::Tint(alpha);
    g2DCustomShaderVector = KSL_BSV_4444LINEARMODWITHUNIFORMADDITIVEBLENDING;
    CMatchCanvas::Frame(SPRITE_SYMBOLS, FRAME_GLOW, at.x, at.y);
}

// Scaling and rotation are switched on only when they change something.
void SymbolTransform(float scale, float rot) {
    if (rot != 0)
        CMatchCanvas::Rotate(rot);
    if (scale != 1.0f)
        CMatchCanvas::Scale(scale);
}

void Symbol(const tLanding& at, int frame, float scale, float rot) {
    g2DCustomShaderVector = KSL_BSV_4444LINEARBLENDING;
    ASprite::SetCustomCenter(0, 0);
    SymbolTransform(scale, rot);
    CMatchCanvas::Frame(SPRITE_SYMBOLS, frame, at.x, at.y);
}

void RestoreDrawing() {
    g2DCustomShaderVector = KSL_BSV_INVALID;
    CMatchCanvas::ClearTransform();
    ASprite::UnsetCustomCenter();
}

// Symbol of the draw two and the skip: grows over 7 frames, beats and shrinks
// back; the second beat lasts 2 frames for the draw two and 3 for the skip.
struct tBeat {
    float base;
    int beat, tail;
};

float ScaleBeat(const tBeat& b, int f) {
    if (f <= 7)
        return b.base + 0.3f * f / 7;
    if (f <= 10)
        return b.base + 0.2f * (3 - (f - 7)) / 3;
    if (f <= 10 + b.beat)
        return b.base + 0.2f * (f - 10) / b.beat;
    return b.base + 0.3f * (b.tail - (f - 10 - b.beat)) / b.tail;
}

// The 17 frames of a beating symbol under the slow glow; 1 once past them.
int PaintBeatingSymbol(int symbolFrame, const tBeat& beat, int frame, const tLanding& at) {
    if (frame > 16)
        return 1;
    Glow(at, AlphaB(frame));
    Symbol(at, symbolFrame, ScaleBeat(beat, frame), at.angle);
    RestoreDrawing();
    return 0;
}

}  // namespace

// ---- Landing animation of the top card ----

// Runs one painted frame of the top card's landing animation. The frame
// count and the card's landing mark move only here, so the match flow that
// waits for the mark waits for the painted frames.
void CGameStateMatch::paintSpecialAnim(CCard*& card) {
    const int color = card->miColor;
    const int f = miCardAnimCtrl;
    int over = 0;
    switch (card->miType) {
    case CCard::eTypeReverse: over = paintAnimReverse(color, f, card->mfPosX, card->mfPosY, 0, card->mfZAngle); break;
    case CCard::eTypeSkip: over = paintAnimSkip(color, f, card->mfPosX, card->mfPosY, 0, card->mfZAngle); break;
    case CCard::eTypeDrawTwo: over = paintAnimDrawTwo(color, f, card->mfPosX, card->mfPosY, 0, card->mfZAngle); break;
    case CCard::eTypeWild: over = paintAnimWild(color, f, card->mfPosX, card->mfPosY, 0, card->mfZAngle); break;
    case CCard::eTypeWildDrawFour:
        over = paintAnimWildDraw(color, f, card->mfPosX, card->mfPosY, 0, card->mfZAngle);
        break;
    default: printf("\nwrong card type in paintSpecialAnim(CCard* &card)"); break;
    }
    if (!over) {
        // An open colour selector holds the animation on its frame.
        if (miColorSelectCtrl == 0)
            ++miCardAnimCtrl;
        return;
    }
    const bool wild = CCard::IsWildType(card->miType);
    if (wild) {
        assert(0 != miCurrentColor && "0 != miCurrentColor");
        miChangeColorIndex = 25 + miCurrentColor;
        CGame::LoadSpriteTex(miChangeColorIndex);
        mbShowChangeColor = false;
        miScaleFrame = 0;
        miColorChangeCtrl = 1;
        mfTextInGameScale = 655;
    }
    card->mbPaintAnimOver = true;
    mbSpecialCardAnimOver = true;
    miCardAnimCtrl = 0;
    StartComputerColorChange(wild);
}

// In pass-and-play a computer seat's colour is shown at once; a human's
// waits for the handover to end.
void CGameStateMatch::StartComputerColorChange(bool wild) {
    CPlayer* p = OnTurnPlayer();
    if (!wild || !MP_PassAndPlay() || p == nullptr || p->mePlayerType != CPlayer::eNPCPlayer || !IsPlayCardAnimOver())
        return;
    printf("\nchange color--------ai%d-------2", p->mePlayerType);
    mbDeChangeColor = false;
    mbShowChangeColor = true;
}

int CGameStateMatch::paintAnimWild(int, int frame, int init_x, int init_y, int, int init_zAngle) {
    if (frame > 16)
        return 1;
    const tLanding at = LandingOf(init_x, init_y, init_zAngle);
    const float b = 0.5592233f;
    float rot = at.angle;
    if (frame >= 6 && frame <= 15)
        rot = at.angle - 36 * (frame - 5);
    Glow(at, AlphaA(frame));
    Symbol(at, 32, ScaleGrowHold(b, frame), rot);
    RestoreDrawing();
    return 0;
}

int CGameStateMatch::paintAnimReverse(int color, int frame, int init_x, int init_y, int, int init_zAngle) {
    if (frame > 19)
        return 1;
    if (frame == 17)
        CMatchCanvas::Effect(48);
    const tLanding at = LandingOf(init_x, init_y, init_zAngle);
    float rot = at.angle;
    if (frame >= 6 && frame <= 15) {
        const int k = frame - 5;
        rot = meCrtDirection == eClockwise ? at.angle - 18 * k : at.angle + 18 * k;
    }
    Glow(at, AlphaA(frame));
    Symbol(at, color - 1, ScaleGrowHold(0.5076923f, frame), rot);
    RestoreDrawing();
    return 0;
}

int CGameStateMatch::paintAnimDrawTwo(int color, int frame, int init_x, int init_y, int, int init_zAngle) {
    const tBeat beat = {0.3446809f, 2, 8};
    return PaintBeatingSymbol(23 + color, beat, frame, LandingOf(init_x, init_y, init_zAngle));
}

int CGameStateMatch::paintAnimSkip(int color, int frame, int init_x, int init_y, int, int init_zAngle) {
    const tBeat beat = {0.5464286f, 3, 7};
    return PaintBeatingSymbol(3 + color, beat, frame, LandingOf(init_x, init_y, init_zAngle));
}

// The four quarters of the symbol fly out from 5 to 12 pixels while they
// turn half a circle, and come back; they are scaled but never rotated.
int CGameStateMatch::paintAnimWildDraw(int, int frame, int init_x, int init_y, int, int init_zAngle) {
    if (frame > 19)
        return 1;
    if (frame == 1)
        CMatchCanvas::Effect(40);
    const tLanding at = LandingOf(init_x, init_y, init_zAngle);
    float p = at.angle;
    int r = 12;
    if (frame <= 5) {
        r = 5 + 7 * frame / 5;
    } else if (frame <= 15) {
        p = at.angle - 18 * (frame - 5);
    } else {
        r = 5 + 7 * (5 - (frame - 15)) / 5;
    }
    const float scale = ScaleGrowHold(0.5592233f, frame);
    Glow(at, AlphaA(frame));
    const int first = MP_Map(SPRITE_SYMBOLS, 8);
    g2DCustomShaderVector = KSL_BSV_4444LINEARBLENDING;
    ASprite::SetCustomCenter(0, 0);
    for (int i = 0; i < 4; ++i) {
        const float q = (p + 90 * i) * 6.2831853f / 360;
        SymbolTransform(scale, 0);
        CMatchCanvas::Frame(SPRITE_SYMBOLS, first + i, static_cast<int>(at.x + r * cosf(q)),
                            static_cast<int>(at.y - r * sinf(q)));
    }
    RestoreDrawing();
    return 0;
}

// ---- Shared drawing routines ----

void CGameStateMatch::paintBigCard(CCard* card, float fr, bool showface, int, int speed) {
    if (card == nullptr || speed <= 0)
        return;
    const int n = static_cast<int>(fr);
    const float s = 0.6f * (1 + 0.2f * sinf(3.14159265f * (n % speed) / speed));
    const int sprite = showface ? 5 + card->miColor : 5;
    const int frame = showface ? card->miType : 0;
    g2DCustomShaderVector = KSL_BSV_4444LINEARBLENDING;
    CMatchCanvas::Scale(s);
    CMatchCanvas::Rotate(static_cast<float>(card->mfZAngle) / FX);
    CMatchCanvas::Frame(sprite, frame, card->mfPosX / FX - 42, card->mfPosY / FX - 62);
    RestoreDrawing();
}

void CGameStateMatch::paintMoveAnim(float srcx, float srcy, float desx, float desy, float frameCtrl, float frameNum,
                                    bool big, int frame) {
    float r = frameNum != 0 ? frameCtrl / frameNum : 1.0f;
    const int x = static_cast<int>(srcx + (desx - srcx) * r);
    const int y = static_cast<int>(srcy + (desy - srcy) * r);
    if (!big)
        r = 1 - r;
    CMatchCanvas::Scale(r);
    CMatchCanvas::Tint(static_cast<int>(r * 255));
    CMatchCanvas::Frame(14, frame, x, y);
    CMatchCanvas::ClearTransform();
}

// ---- Colour-change display ----

// One announcement lasts 40 painted frames; its count moves only here.
void CGameStateMatch::paintColorChange() {
    if (!mbShowChangeColor) {
        miColorChangeCtrl = 0;
        return;
    }
    assert(0 != miChangeColorIndex && "0 != miChangeColorIndex");
    const int c = miColorChangeCtrl;
    if (c == 1)
        CMatchCanvas::Effect(52);
    if (c >= 40) {
        mbShowChangeColor = false;
        return;
    }
    const int sprite = miChangeColorIndex;
    const bool turned = MP_Turned();
    g2DCustomShaderVector = KSL_BSV_4444LINEARMODWITHUNIFORMBLENDING;
    if (turned)
        ASprite::SetVclip(true);
    // Opening over 5 frames (t = c / 5, in whole numbers where they are exact),
    // standing for 30, fading over 5.
    if (c < 5) {
        CMatchCanvas::Frame(sprite, MP_Map(sprite, 0), -40, 0);
        if (turned) {
            CMatchCanvas::Frame(sprite, MP_Map(sprite, 2), 0, 36 * c - 180);
            CMatchCanvas::Frame(sprite, MP_Map(sprite, 1), 0, 180 - 36 * c);
        } else {
            CMatchCanvas::Frame(sprite, MP_Map(sprite, 1), 36 * c - 220, 0);
            CMatchCanvas::Frame(sprite, MP_Map(sprite, 2), 140 - 36 * c, 0);
        }
        CMatchCanvas::Tint(51 * c);
        CMatchCanvas::SpecialFrame(sprite, MP_Map(sprite, 3), 198, 165, (1 - c / 5.0f) * 6 + 1, 0);
    } else {
        const int alpha = c < 35 ? -1 : 255 * (40 - c) / 5;
        for (int k = 0; k < 3; ++k) {
            if (alpha >= 0)
                CMatchCanvas::Tint(alpha);
            CMatchCanvas::Frame(sprite, MP_Map(sprite, k), -40, 0);
        }
        if (alpha >= 0)
            CMatchCanvas::Tint(alpha);
        CMatchCanvas::Frame(sprite, MP_Map(sprite, 3), 198, 165);
    }
    ASprite::SetVclip(false);
    g2DCustomShaderVector = KSL_BSV_INVALID;
    ++miColorChangeCtrl;
}

// ---- Colour selector ----

// The selector's phase counter moves only while it is painted: 24 to 16
// opening, held at 16 while open, then 15 to 0 once confirmed.
void CGameStateMatch::paintColorSelector(int frint) {
    static int nWaiteFrames = 0;
    if (frint >= 24 || miColorSelectCtrl == 0)
        return;
    g2DCustomShaderVector = KSL_BSV_INVALID;
    CPlayer* p = OnTurnPlayer();
    const int tapped = p != nullptr ? p->miWildColor : 0;
    if (frint <= 7) {
        miColorSelectColor = 0;
        nWaiteFrames = 0;
        paintSelectorOpening(frint, tapped);
    } else if (frint == 8) {
        ++nWaiteFrames;
        if (tapped != 0)
            miColorSelectColor = tapped;
        paintSelectorOpen(nWaiteFrames);
        ++miColorSelectCtrl;  // held open
    } else {
        assert(miColorSelectColor >= 0 && miColorSelectColor <= 4 && "miColorSelectColor in 0..4");
        paintSelectorChosen(frint);
    }
    g2DCustomShaderVector = KSL_BSV_INVALID;
    if (miColorSelectCtrl > 0)
        --miColorSelectCtrl;
}

void CGameStateMatch::paintSelectorButtons(int y, int color, int alpha) {
    const int disc = MP_Map(12, 0);
    for (int k = 0; k <= 4; ++k) {
        if (color != 0 && k != 0 && k != color)
            continue;
        if (alpha >= 0)
            CMatchCanvas::Tint(alpha);
        CMatchCanvas::Frame(12, disc + k, 200, y);
    }
}

void CGameStateMatch::paintDarkBars(int h) {
    CMatchCanvas::Fill(DARK_BAR, 0, 0, 400, h);
    CMatchCanvas::Fill(DARK_BAR, 0, 320 - h, 400, h);
}

// Opening step n of 8 (t = n / 8): bars grow, the title and the buttons slide in.
void CGameStateMatch::paintSelectorOpening(int n, int tapped) {
    if (MP_Turned()) {
        CMatchCanvas::Frame(23, 0, 40 * n - 220, 160);
    } else {
        paintDarkBars(50 * n / 8);
        CMatchCanvas::Frame(22, 0, 40 * n - 120, 268);
    }
    paintSelectorButtons((310 * n - 1200) / 8, tapped, -1);
}

void CGameStateMatch::paintSelectorOpen(int waited) {
    paintSelectorButtons(160, miColorSelectColor, -1);
    const bool turned = MP_Turned();
    if (waited < 30) {
        if (turned) {
            CMatchCanvas::Frame(23, 0, 100, 160);
        } else {
            paintDarkBars(50);
            CMatchCanvas::Frame(22, 0, 200, 268);
        }
    } else if (waited < 40) {
        const int left = 40 - waited;  // (1 - u) x 10
        if (turned) {
            CMatchCanvas::Frame(23, 0, 10 * left, 160);
        } else {
            paintDarkBars(5 * left);
            CMatchCanvas::Tint(255 * left / 10);
            CMatchCanvas::Frame(22, 0, 20 * left, 268);
        }
    }
}

// Confirmed and closing phases. The turn moving on also ends an open selector
// that has no colour yet (colour 0): it closes in the same frames with all
// its buttons and no highlight.
void CGameStateMatch::paintSelectorChosen(int frint) {
    const int color = miColorSelectColor;
    const bool confirmed = frint <= 18;
    const int alpha = confirmed ? -1 : 51 * (24 - frint);
    paintSelectorButtons(160, color, alpha);
    if (color == 0)
        return;
    CMatchCanvas::Tint(confirmed ? 204 * (frint - 9) / 10 : alpha);  // confirmed: k / 10 x 255 x 0.8
    CMatchCanvas::Frame(16, MP_Map(16, color - 1), 200, 160);
}

// ---- Start-of-hand banner ----

void CGameStateMatch::paintPlayBegin(int frint) {
    if (frint < 0 || frint > 32)
        return;
    g2DCustomShaderVector = KSL_BSV_INVALID;
    const int banner = MP_Map(25, 0);
    int x = 200, bar = 50, alpha = -1;
    if (frint <= 7) {
        bar = 50 * frint / 8;
        x = 40 * frint - 120;
    } else if (frint >= 28) {
        bar = 10 * (33 - frint);
        alpha = 51 * (33 - frint);
    }
    paintDarkBars(bar);
    ASprite::SetVclip(true);
    if (alpha >= 0)
        CMatchCanvas::Tint(alpha);
    CMatchCanvas::Frame(25, banner, x, 160);
    ASprite::SetVclip(false);
}

// ---- Seven-swap picture ----

void CGameStateMatch::paintSwitchSelect() {
    mbPaintingSwitch = true;
    const float p = sinf((miFrameCounter % 30) / 30.0f * MP_PI);
    const int n = miSwitchSelectCount;
    if (n < SWAP_TARGETS_OPEN) {
        CMatchCanvas::Fill(static_cast<int>(static_cast<unsigned>(n * 128 / 15) << 24), 0, 0, 400, 320);
        for (int pos = 1; pos <= 3; ++pos)
            paintCardInHand(pos);
        if (n != 1)
            paintSwapTargets(n / 15.0f, p, false);
        return;
    }
    for (int pos = 0; pos < eLocationCount; ++pos) {
        if (PlayerAtDisplay(pos) != nullptr && pos != eSouth && gp_GameApp->IsBnClick(BN_SWAP_TARGET + pos)) {
            miChooseToSwap = pos;
            break;
        }
    }
    CMatchCanvas::Fill(static_cast<int>(0x80000000), 0, 0, 400, 320);
    CMatchCanvas::SpecialFrame(62, 0, 200, 160, 0.8f, 0);
    CMatchCanvas::Page(fontManager::fontSmall, MenuText(417), -1, 127, 128, 156, 0);
    for (int i = 0; i < eLocationCount; ++i) {
        CPlayer* pl = mpPlayerList[i];
        if (pl != nullptr && miChooseToSwap == pl->meDisplayLocation) {
            miSwitchCardDes = pl->mePlayerLocation;
            printf("\n-----------get switch des %d", miSwitchCardDes);
            miSwitchCardCtrl = 40;
        }
    }
    paintSwapTargets(1.0f, p, true);
    for (int pos = 1; pos <= 3; ++pos)
        paintCardInHand(pos);
}

// The other players' icon groups on their way to (t = 1: at) their places of
// the swap choice; a held target shows plainly.
void CGameStateMatch::paintSwapTargets(float t, float pulse, bool choosing) {
    CPlayer* bottom = GetSoutchPlayer();
    for (int i = 0; i < eLocationCount; ++i) {
        CPlayer* pl = mpPlayerList[i];
        if (pl == nullptr || pl->mePlayerType == CPlayer::eNonePlayer || pl == bottom)
            continue;
        int x = 0, y = 0;
        GetSwitchIconPos(MP_ScreenPos(pl->meDisplayLocation), x, y, t);
        const bool held = choosing && gp_GameApp->IsBnActive(235 + pl->meDisplayLocation);
        if (!held)
            CMatchCanvas::Tint(static_cast<int>(255 * pulse));
        CMatchCanvas::SpecialFrame(0, 44, x, y, held ? 1.0f : 0.6f + 0.4f * pulse, 0);
        paintIconOf(pl, x, y, 1.0f);
    }
}

// Disc (or online avatar) and icon of a player, turned with the screen.
void CGameStateMatch::paintIconOf(CPlayer* player, int x, int y, float scale) {
    if (MP_Online())
        paintAvatar(player->msName, x, y, MP_Turned());
    else
        CMatchCanvas::SpecialFrame(0, 25 + player->mtICON.IconColor, x, y, 1.0f, MP_LeanAngle());
    g2DCustomShaderVector = KSL_BSV_INVALID;
    CMatchCanvas::SpecialFrame(41, player->mtICON.IconID, x, y, scale, MP_LeanAngle());
}

CPlayer* CGameStateMatch::PlayerAtDisplay(int pos) {
    for (int i = 0; i < eLocationCount; ++i) {
        CPlayer* p = mpPlayerList[i];
        if (p != nullptr && p->meDisplayLocation == pos && p->mePlayerType != CPlayer::eNonePlayer)
            return p;
    }
    return nullptr;
}
