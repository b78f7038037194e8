// The custom match settings: the rule menu's rows in a window that scrolls
// with the finger, a tap steps a row's value; the values reach the game's
// rules and the match record at once, the save files only when OK starts the
// match.
#include <cstdio>
#include <cstring>

#include "ASprite.h"
#include "CGame.h"
#include "CGameProfile.h"
#include "CGameStateMainMenu.h"
#include "CMatchCanvas.h"
#include "CMenu.h"
#include "Graphics.h"
#include "fontManager.h"

namespace {
const int kValueRows = 8;    // row 8 has no value and never shows
const int kAllRows = 9;
const int kShownRows = 4;    // rows that fit in the window
const int kFirstRowBn = 140;
const int kHiddenRowBn = 148;
const int kWindowBn = 232;
const int kBackBn = 1, kOkBn = 49, kHelpBn = 421;
const int kMenuSprite = 52;
const int kLitRowFrame = 29;

struct Window {
    int x, y, w, h;
};

Window RowWindow(const CGame* game) {
    return {game->GetBnX(kWindowBn), game->GetBnY(kWindowBn), gBnW[kWindowBn], gBnH[kWindowBn]};
}

void ClipTo(const Window& w) { ASprite::SetClip(w.x, w.y, w.w, w.h); }

// The labels and values inside the window: every glyph keeps its clip.
void PaintRuleTexts(CMenu* menu, const Window& window) {
    ASprite* font = fontManager::getInstance()->obtain(fontManager::fontMenu);
    ClipTo(window);
    if (font)
        font->m_ForceSetClip = true;
    menu->Paint();
    if (font)
        font->m_ForceSetClip = false;
    ASprite::ResetClip();
}

int RowButton(int row) { return row < kValueRows ? kFirstRowBn + row : kHiddenRowBn; }
}  // namespace

// The first row whose centre is at or below the window's top edge.
int CGameStateMainMenu::FirstVisibleRule() const {
    int top = mpGame->GetBnY(kWindowBn);
    for (int row = 0; row < kAllRows; row++)
        if (mpGame->GetBnCenterY(RowButton(row)) >= top)
            return row;
    return kAllRows;
}

// Says which row shows first each time the list has scrolled to another.
void CGameStateMainMenu::ReportFirstRule() {
    int first = FirstVisibleRule();
    if (first == miShownFirstRule)
        return;
    miShownFirstRule = first;
    printf("\ncustom: rows from %d\n", first);
}

void CGameStateMainMenu::updateCustom() {
    CMenu* m = mpRuleMenu;
    if (!m)
        return;
    for (int row = 0; row < kValueRows; row++)
        if (mpGame->IsBnClick(kFirstRowBn + row) && m->miItemSubCount[row] > 0)
            m->miItemSubSelect[row] = (m->miItemSubSelect[row] + 1) % m->miItemSubCount[row];
    m->Attach(false);
    m->Update();
    sMatch* record = CGame::CurrentMatch();
    for (int row = 0; row < kValueRows; row++) {
        mpGame->miRule[row] = m->miItemSubSelect[row];
        if (record)
            record->miCustomRule[row] = m->miItemSubSelect[row];
    }
    memset(mpGame->miScoreSum, 0, sizeof(mpGame->miScoreSum));
    mpGame->mbCustomOver = false;
    ReportFirstRule();
    if (mpGame->IsBnClick(kBackBn)) {
        Effect(21);
        meMenuCtrlState = eMainMenu_Mode;
        if (moKeypad)
            moKeypad->Update();
        m->ResetSelectTo(0);
    }
    if (mpGame->IsBnClick(kOkBn))
        StartCustomMatch();
    if (mpGame->IsBnClick(kHelpBn))
        OpenHelp();
}

void CGameStateMainMenu::StartCustomMatch() {
    Effect(23);
    if (sUserProfile* u = User())
        u->miMatchDifficultyCustom = mpGame->miRule[0] + 1;
    CGameProfile::getInstance()->Save();
    mpRuleMenu->Detach();
    mpRuleMenu->ResetSelectTo(0);
    mpGame->SetGameState(GameStateMatch);
    mpGame->NewRandBG();
    mpGame->SetPlayerType();
}

void CGameStateMainMenu::paintCustom() {
    if (ASprite* font = fontManager::getInstance()->obtain(fontManager::fontMenu))
        font->resetTransform();
    PaintBackground();
    const Window window = RowWindow(mpGame);
    for (int row = 0; row < kAllRows; row++) {
        int button = RowButton(row);
        int cx = mpGame->GetBnCenterX(button), cy = mpGame->GetBnCenterY(button);
        ClipTo(window);
        CMatchCanvas::Frame(kMenuSprite, row % 4, cx, cy);
        if (row < kValueRows && mpGame->LightSelectBn(button, 0)) {
            ClipTo(window);
            CMatchCanvas::Frame(kMenuSprite, kLitRowFrame, cx, cy);
        }
        mpRuleMenu->ModifyItemPos(row, cx - 160, cy);
        mpRuleMenu->ModifySubItemPos(row, cx + 85, cy);
    }
    PaintRuleTexts(mpRuleMenu, window);
    // What scrolled out of the window is covered by the background again.
    ASprite::SetClip(0, 0, 400, window.y);
    PaintBackground();
    ASprite::SetClip(0, window.y + window.h, 400, 320);
    PaintBackground();
    PaintCaption(15);
    PaintSpriteFrame(kMenuSprite, 4, 0, 0);
    mpGame->paintOkBn();
    mpGame->paintBackBn(true);
    int b = mpGame->msRandBG.miRandBGID;
    PaintSpriteFrame(kMenuSprite, 2 * b + 17, 0, 0);
    PaintSpriteFrame(kMenuSprite, 2 * b + 18, 0, 0);
    int first = FirstVisibleRule();
    if (first > 0)
        CMatchCanvas::Anim(kMenuSprite, 1, 0, 10);
    if (first + kShownRows < kAllRows - 1)
        CMatchCanvas::Anim(kMenuSprite, 0, 0, 60);
    Graphics::getInstance()->ResetClip();
    PaintSpriteFrame(57, 6, 0, -260);
    if (mpGame->LightSelectBn(kHelpBn, 1))
        PaintSpriteFrame(57, 10, 0, -260);
}
