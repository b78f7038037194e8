// The reward cups: the ten achievements of the current user, the earned ones
// first, in a window three rows high that the finger drags. The flags are
// earned by the match and results screens; this screen only reads them.
#include <cstddef>
#include <initializer_list>

#include "ASprite.h"
#include "CGame.h"
#include "CGameProfile.h"
#include "CGameStateMainMenu.h"
#include "CMenu.h"
#include "Graphics.h"
#include "fontManager.h"

namespace {
struct Cup {
    bool sUserProfile::*flag;
    int frame;
    int text;
};

// The cups in their fixed order.
const Cup kCupTable[CGameStateMainMenu::kCups] = {
    {&sUserProfile::mbSaveWDF10Times, 5, 358},    {&sUserProfile::mbSaveWild4Times, 6, 359},
    {&sUserProfile::mbSaveFirstCatchZAX, 7, 361}, {&sUserProfile::mbSaveFirstZAX, 8, 362},
    {&sUserProfile::mbSaveFirstDoubtWDF, 9, 364}, {&sUserProfile::mbHave5000Cups, 17, 366},
    {&sUserProfile::mbSaveFirstWin, 20, 363},     {&sUserProfile::mbSaveWin10Times, 21, 360},
    {&sUserProfile::mbSaveProcess10Times, 22, 365}, {&sUserProfile::mbSaveWinNoDraw, 23, 368},
};
const int kLockedFrame = 18;
const int kLockedText = 367;

const int kFirstRow = 255;
const int kWindow = 266;
const int kShownRows = 3;
const int kRowHeight = 68;
// The arrows above and below the window.
const int kUpKey = 488, kDownKey = 489;
}  // namespace

void CGameStateMainMenu::CalCups() {
    sUserProfile* u = User();
    int p = 0;
    for (bool earned : {true, false}) {
        for (const Cup& c : kCupTable) {
            if ((u && u->*c.flag) != earned)
                continue;
            miCupUnLock[p] = earned;
            miCupFrame[p] = c.frame;
            miStrCupText[p] = MenuText(c.text);
            p++;
        }
    }
    miCupFrame[p] = kLockedFrame;
    miStrCupText[p] = MenuText(kLockedText);
}

void CGameStateMainMenu::CountRewardCups() {
    CalCups();
    PaintBackground();
    PaintPanel();
    ASprite* font = fontManager::getInstance()->obtain(fontManager::fontInGame);
    if (font)
        font->resetTransform();
    int first = -1;
    PaintCupRows(first);
    if (font)
        font->resetTransform();
    MaskCupsWindow();
    PaintCaption(16);
    PaintSpriteFrame(58, 0, 0, 0);
    mpGame->paintBackBn(true);
    // Arrows where rows lie above or below the window.
    if (ASprite* arrows = LoadedSprite(52)) {
        if (first != 0)
            arrows->PaintAndUpdateCurrentAnimation(1, 0, -7, 0, 0, 0);
        if (first != -1 && first + kShownRows <= kCups - 1)
            arrows->PaintAndUpdateCurrentAnimation(0, 0, 43, 0, 0, 0);
    }
}

// `first` becomes the first row whose top lies in or below the window's top.
void CGameStateMainMenu::PaintCupRows(int& first) {
    const int wx = mpGame->GetBnX(kWindow), wy = mpGame->GetBnY(kWindow);
    const int ww = gBnW[kWindow], wh = gBnH[kWindow];
    ASprite* font = fontManager::getInstance()->obtain(fontManager::fontInGame);
    for (int b = kFirstRow; b < kFirstRow + kCups; b++) {
        int i = b - kFirstRow;
        // Asked so that a drag cancels the clicks of the group.
        mpGame->IsBnClick(b);
        int x = mpGame->GetBnX(b);
        if (x + gBnW[b] < wx || wx + ww < x)
            continue;
        int y = mpGame->GetBnY(b), cy = mpGame->GetBnCenterY(b);
        if (first == -1 && y >= wy)
            first = i;
        ASprite::SetClip(wx, wy, ww, wh);
        PaintSpriteFrame(87, 0, 200, cy);
        ASprite::SetClip(wx, wy, ww, wh);
        PaintSpriteFrame(46, miCupUnLock[i] ? miCupFrame[i] : miCupFrame[kCups], 65, cy);
        if (font && miStrCupText[i]) {
            font->scale(0.8f, 0.8f);
            font->DrawPage(miStrCupText[i], 240, cy, 300, -1, Graphics::HV_CENTER);
        }
    }
}

// What was dragged out of the window is covered by the background and the
// panel drawn again above and below it.
void CGameStateMainMenu::MaskCupsWindow() {
    const int top = mpGame->GetBnY(kWindow), bottom = top + gBnH[kWindow];
    const int bands[2][2] = {{0, top}, {bottom, Graphics::SCREEN_H - bottom}};
    for (const auto& b : bands) {
        ASprite::SetClip(0, b[0], Graphics::SCREEN_W, b[1]);
        PaintBackground();
        ASprite::SetClip(0, b[0], Graphics::SCREEN_W, b[1]);
        PaintPanel();
    }
    ASprite::ResetClip();
}

// An arrow scrolls the rows by one, as far as rows lie beyond the window.
void CGameStateMainMenu::ScrollCups(int rows) {
    const int top = gBnY[kWindow], bottom = top + gBnH[kWindow];
    const int first = gBnY[kFirstRow], last = gBnY[kFirstRow + kCups - 1] + kRowHeight;
    const int d = -rows * kRowHeight;
    if (first + d > top || last + d < bottom)
        return;
    mpGame->adjustOffY(gBnG[kFirstRow], d);
}

void CGameStateMainMenu::HandleRewardCups() {
    if (mpGame->IsBnClick(kUpKey))
        ScrollCups(-1);
    else if (mpGame->IsBnClick(kDownKey))
        ScrollCups(1);
    if (!mpGame->IsBnClick(1))
        return;
    Effect(21);
    mpMenuRewardCups->TriggerShine(2);
    mpMenuRewardCups->SetFadeAnim(true);
}
