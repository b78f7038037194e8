/*
 * Turns a frame counter into the positions, scales and alphas of the unlock animation and draws
 * them through CMatchCanvas. The helpers keep no state; PaintUnlockIcon alone advances a counter,
 * the one its caller passes in, and paints the layers from back to front.
 */
#include "CUnlockAnim.h"

#include <cstdio>

#include "CMatchCanvas.h"
#include "Graphics.h"
#include "MatchPaintKit.h"

namespace {
const int kRollFrames = 15;
const int kDropEnd = 25;
const int kRestFrom = 35;
const int kEmblemRestX = 90;
const int kEmblemY = 164;
const int kBannerX = 200;
const int kBannerY = 106;
const int kTextUnlockMessage = 424;
const int kItemX = 200;
const int kItemY = 180;

void PaintEmblemAtRest() { CMatchCanvas::Frame(CUnlockAnim::EMBLEM_SPRITE, 0, kEmblemRestX, kEmblemY); }
}  // namespace

void CUnlockAnim::PaintUnlockAnim(int frame) {
    float f = (float)frame;
    if (frame < kRollFrames) {
        // One full turn while rolling from x -20 toward its resting place.
        int x = (int)(f * 110 / 15 - 20);
        // Each frame adds 24 degrees and about 7.3 pixels: frame 0 is at x -20, frame 14 at x 82
        // turned by 336 degrees, and frame 15 rests at 90.
        int rot = (int)(f * 360 / 15);
        CMatchCanvas::SpecialFrame(EMBLEM_SPRITE, 0, x, kEmblemY, 1.0f, rot);
        return;
    }
    // Must come before the tint below, since drawing this frame clears any pending tint.
    PaintEmblemAtRest();
    if (frame < kDropEnd) {
        f -= kRollFrames;
        // Over frames 15 to 24 the alpha rises from 204 to 249 while the scale falls from 2.0 to
        // 1.1; frame 25 then draws the banner plain.
        CMatchCanvas::Tint((int)(f * 51 / 10 + 204));
        CMatchCanvas::SpecialFrame(BANNER_SPRITE, 0, kBannerX, kBannerY, 2.0f - f / 10, 0);
        return;
    }
    CMatchCanvas::Frame(BANNER_SPRITE, 0, kBannerX, kBannerY);
}

int CUnlockAnim::MessageAlpha(int c) {
    if (c >= MESSAGE_FROM && c < MESSAGE_FROM + 5)
        return (c * 255 - 8925) / 5;
    return 255;
}

float CUnlockAnim::PopScale(int c, float rest, float span) {
    if (c > kRestFrom - 1)
        return rest;
    // With rest 1 and span 0.4 this gives 1.4 at 25, 1.2 at 30 and 1.04 at 34.
    return rest + span * (1 - (float)(c - POP_FROM) / 10);
}

bool CUnlockAnim::PromptShown(int frameCounter, int visible) { return frameCounter % 30 < visible; }

void CUnlockAnim::PaintMessage(int c, int text, int x, float lean) {
    if (c < MESSAGE_FROM)
        return;
    int argb = (int)((unsigned)MessageAlpha(c) << 24 | 0xFFFFFFu);
    CMatchCanvas::Text(fontManager::fontInGame, CGameState::MenuText(text), argb, x, 266, Graphics::HV_CENTER, lean);
}

void CUnlockAnim::PaintIcon(int icon, int iconColor, float scale) {
    CMatchCanvas::SpecialFrame(CHOOSE_SPRITE, 30 + iconColor, kItemX, kItemY, scale, 0);
    // A negative icon leaves the backdrop alone and prints this on every frame drawn.
    if (icon < 0)
        printf("\nDon't have this icon.");
    else
        CMatchCanvas::SpecialFrame(CHOOSE_SPRITE, icon, kItemX, kItemY, scale, 0);
}

void CUnlockAnim::PaintPrompt(int frameCounter, int visible) {
    if (PromptShown(frameCounter, visible))
        CMatchCanvas::Text(fontManager::fontMenu, CGameState::MenuText(0), MP_WHITE, 200, 300, Graphics::HV_CENTER);
}

int CUnlockAnim::IconOfPicture(int pictureSprite) {
    return pictureSprite >= 89 && pictureSprite <= 91 ? pictureSprite - 89 + 13 : -1;
}

void CUnlockAnim::PaintUnlockIcon(int& animCtrl, int backgroundSprite, int pictureSprite, int iconColor,
                                  int frameCounter) {
    CMatchCanvas::Frame(backgroundSprite, 0, 0, 0);
    // The animation uses the counter before the step and the rest the one after it: at 24 the
    // banner's last drop frame meets the icon's first pop frame, 25.
    const int n = animCtrl;
    const int c = ++animCtrl;
    PaintUnlockAnim(n);
    PaintMessage(c, kTextUnlockMessage, kItemX, 0.3f);
    if (c >= POP_FROM)
        PaintIcon(IconOfPicture(pictureSprite), iconColor, PopScale(c, 1.0f, 0.4f));
    if (c >= PROMPT_FROM)
        PaintPrompt(frameCounter, 10);
}
