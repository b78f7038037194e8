// The help of the main menu: 22 pages side by side, 352 pixels apart, turned
// by the arrows (at most one turn in 700 ms) and left with Back for the screen
// that opened them. Long texts scroll; what scrolls or slides out of the
// panel is hidden by painting the background's bands again over it.
#include <cstdio>

#include "ASprite.h"
#include "CGame.h"
#include "CGameStateMainMenu.h"
#include "CLoadingScreen.h"
#include "CMenu.h"
#include "CResFile.h"
#include "Graphics.h"
#include "HelpPages.h"
#include "fontManager.h"

// Written by TurnHelpPage when a turn starts and read by HandleHelp to refuse the next one too
// soon.
extern int currentHelpTime;

namespace {
const int BN_BACK = 1;
const int PAGE_STEP = 86;
// A turn ends once the pages moved this far.
const int TURN_DONE = 321;
// The lock counts time while the slide counts frames. TurnHelpPage replaces the direction without
// resetting miHelpDeltaX, so one turn has to end before another starts: four frames fit into 700
// ms while a frame takes less than 175 ms.
const unsigned TURN_LOCK_MS = 700;

void Clip(int x, int y, int w, int h) { Graphics::getInstance()->SetClip(x, y, w, h); }

// Draws nothing when the font cannot be had or the text is null.
void Page(const char* text, int x, int y, int width, int anchor) {
    ASprite* font = fontManager::getInstance()->obtain(fontManager::fontInGame);
    if (!font || !text)
        return;
    font->resetTransform();
    font->DrawPage(text, x, y, width, -1, anchor);
}

void Body(int page, int x, int y, int width, int anchor) {
    Page(CGameState::MenuText(HelpBodyText(page)), x, y, width, anchor);
}

// Painting also advances the animation, so its speed follows the number of paint calls. Slots 0
// and 1 are the arrows, and pages 0 to 3 use slots 2 to 5.
void Anim(int slot, int x, int y) {
    if (ASprite* s = ASprite::gSprite[HELP_SPRITE])
        s->PaintAndUpdateCurrentAnimation(slot, x, y, 0, 0, 0);
}
}  // namespace

void CGameStateMainMenu::HandleHelp() {
    // Back is looked at before the turn lock, so the help can be left in the middle of a turn.
    if (mpGame->IsBnClick(BN_BACK)) {
        LeaveHelp();
        return;
    }
    // The time is kept in an int; the cast back to unsigned restores readings above INT_MAX, which
    // were stored as negative numbers.
    if (GetMicroseconds() - (unsigned)currentHelpTime < TURN_LOCK_MS)
        return;
    // The first page has no previous and the last no next; paintHelp leaves out the arrows by the
    // same two tests.
    if (selectHelpHint > 0 && mpGame->IsBnClick(HELP_BN_PREVIOUS))
        TurnHelpPage(-1);
    if (selectHelpHint < HELP_LAST_PAGE && mpGame->IsBnClick(HELP_BN_NEXT))
        TurnHelpPage(1);
}

// The help opens on the first page the next time.
void CGameStateMainMenu::LeaveHelp() {
    selectHelpHint = miHelpDeltaX = miHelpMoveDir = 0;
    mbMoveHelp = false;
    // Turns shift these centres for good, so they are laid out afresh: page 0 at 200, page 1 at
    // 552, page 2 at 904.
    for (int i = 0; i < HELP_PAGE_COUNT; i++)
        miHelpCenterX[i] = 200 + HELP_PAGE_WIDTH * i;
    meMenuCtrlState = static_cast<EMainMenuState>(miMenuHelpBakSelect);
    if (mpMenuHelp)
        mpMenuHelp->Detach();
    mpGame->ResetBnClick(BN_BACK);
    if (moKeypad)
        moKeypad->Update();
    Effect(21);
}

void CGameStateMainMenu::TurnHelpPage(int direction) {
    // Only starts the turn. selectHelpHint keeps the old page until StepHelpTurn finishes, which
    // is why the message adds the direction itself.
    currentHelpTime = (int)GetMicroseconds();
    printf("\nhelp: turn to page %d\n", selectHelpHint + direction + 1);
    miHelpMoveDir = direction;
    mbMoveHelp = true;
    HelpScrollY = HelpWaitFrames = 0;
}

void CGameStateMainMenu::updateHelp() {
    // Sliding and scrolling exclude each other. mbScrollPage is the answer of the last paintHelp,
    // and a turn that HandleHelp starts below makes its first step in the next update.
    if (mbMoveHelp)
        StepHelpTurn();
    else
        HelpScrollFrame(mpGame->mbBnIsTouch, mbScrollPage, mpGame->gBnTouchDetaY, miHelpDeltaYBak, selectHelpHint);
    if (!mpMenuHelp)
        return;
    mpMenuHelp->Attach(false);
    mpMenuHelp->Update();
    if (mpMenuHelp->mbMenuActive) {
        mpMenuHelp->ResetShine();
        HandleHelp();
    }
}

// 86 pixels a frame, 1 once a step would pass the next page: four frames.
void CGameStateMainMenu::StepHelpTurn() {
    const int moved = miHelpDeltaX < 0 ? -miHelpDeltaX : miHelpDeltaX;
    const int step = moved + PAGE_STEP > HELP_PAGE_WIDTH - 1 ? 1 : PAGE_STEP;
    miHelpDeltaX += miHelpMoveDir > 0 ? -step : step;
    // From 0 the offset goes 86, 172, 258, 344; 344 is above 321, so the fourth step ends the
    // turn. The centres then take over the whole 352 pixels and the offset returns to 0, so what
    // is painted is 86, 172, 258 and then the new page at rest.
    if ((miHelpDeltaX < 0 ? -miHelpDeltaX : miHelpDeltaX) <= TURN_DONE)
        return;
    mbMoveHelp = false;
    miHelpDeltaX = 0;
    for (int& x : miHelpCenterX)
        x -= HELP_PAGE_WIDTH * miHelpMoveDir;
    selectHelpHint += miHelpMoveDir;
    miHelpMoveDir = 0;
    printf("\nhelp: page %d\n", selectHelpHint + 1);
}

void CGameStateMainMenu::paintHelp() {
    PaintBackground();
    PaintSpriteFrame(HELP_PANEL_SPRITE, 0, 200, 160);
    PaintSpriteFrame(HELP_SPRITE, 0, 0, 0);
    PaintSpriteFrame(HELP_TITLE_SPRITE, HELP_TITLE_FRAME, 200, 14);
    // Cleared for each paint and set again by the pages that scroll; updateHelp reads it in the
    // next frame.
    mbScrollPage = false;
    // Pages are painted in rising order, and repainting the top band wipes the titles already
    // there. It is therefore done once, at the lower page of the two that slide: the previous page
    // when turning back, else the current one.
    const int masked = miHelpMoveDir == -1 ? selectHelpHint - 1 : selectHelpHint;
    for (int i = 0; i < HELP_PAGE_COUNT; i++) {
        // The resting centres are tested, without the slide offset. The previous, current and next
        // pages stand at -152, 200 and 552, so all three are painted and a neighbour is there as
        // soon as a turn begins.
        if (miHelpCenterX[i] < -152 || miHelpCenterX[i] > 552)
            continue;
        const int x = miHelpCenterX[i] + miHelpDeltaX;
        int bodyTop = 90, topBand = 90, bottomTop = 250;
        // The order matters: the body first, then the top band over it, the title on that band,
        // and last the edges, which cut all of them.
        PaintHelpPage(i, x, bodyTop, topBand, bottomTop);
        if (i == masked)
            PaintHelpBack(topBand);
        PaintHelpTitles(i, x, topBand);
        PaintHelpEdges(bottomTop);
    }
    Graphics::getInstance()->ResetClip();
    // The arrows come after the loop, as the side strips painted there would cover them.
    if (selectHelpHint > 0)
        Anim(0, 0, 0);
    if (selectHelpHint < HELP_LAST_PAGE)
        Anim(1, 0, 0);
    mpGame->paintBackBn(true);
    char number[16];
    snprintf(number, sizeof(number), "%d/%d", selectHelpHint + 1, HELP_PAGE_COUNT);
    DrawString(number, -1, fontManager::fontMenu, -1, 195, 290, Graphics::HCENTER, 1.0f, 0);
}

// The body of one page by its kind; the shown page's long text follows
// HelpScrollY, its neighbours' stand.
void CGameStateMainMenu::PaintHelpPage(int page, int x, int& bodyTop, int& topBand, int& bottomTop) {
    const bool shown = page == selectHelpHint;
    if (page <= 3) {
        bottomTop = 260;
        Anim(page + 2, x - 240, 0);
        Body(page, x, HelpCjk() ? 195 : 180, g_LanguageInternalId == LANG_DE ? 320 : 300, Graphics::HCENTER);
        return;
    }
    if (page <= 8) {
        const bool scrolls = HelpLongBodyScrolls(page, bodyTop);
        Body(page, x, scrolls ? bodyTop + HelpScrollY : bodyTop, 300, Graphics::HCENTER);
        // Several pages are painted in one frame, so a page that does not scroll must not clear
        // the flag an earlier one set.
        mbScrollPage = mbScrollPage || scrolls;
        return;
    }
    if (page >= 10 && page <= 14) {
        PaintSpriteFrame(HELP_PICTURE_SPRITE, HelpPicture(page), x - 124, 160);
        const bool plain = g_LanguageInternalId == LANG_EN || HelpCjk();
        int n = 0;
        if (page == 14 && !plain) {
            topBand = 120;
            n = HelpLines(MenuText(HelpBodyText(page)), 240);
        }
        // n stays 0 unless page 14 had its lines counted, so the other picture pages keep their
        // text fixed at 120. Up to five lines also stand still; from six on the text scrolls.
        if (n > 5) {
            HelpKeepHeight(page, HelpHeightPastBand(HELP_LINE_HEIGHT * n - 130, n, 120, topBand));
            mbScrollPage = true;
        }
        Body(page, x - 86, n > 5 ? 120 + HelpScrollY : 120, 240, Graphics::LEFT);
        return;
    }
    mbScrollPage = true;
    if (page == 15) {
        const int left = x - 150;
        const int n = HelpLines(MenuText(280), 300);
        // Five rows of label and value come first and the long text starts five line heights below
        // them, all moved by the same HelpScrollY.
        HelpKeepHeight(15, HelpHeightPastBand(HELP_LINE_HEIGHT * n - HELP_LINE_HEIGHT, n, HELP_LINE_HEIGHT * 5, 0));
        for (int r = 0; r < 5; r++) {
            const int y = 90 + HelpScrollY + HELP_LINE_HEIGHT * r;
            DrawString(MenuText(HelpValueLabel(r)), -1, fontManager::fontInGame, -1, left, y, Graphics::LEFT, 1.0f, 0);
            DrawString(MenuText(HelpValueText(r)), -1, fontManager::fontInGame, -1, left + 300, y, Graphics::RIGHT,
                       1.0f, 0);
        }
        Page(MenuText(280), left, 90 + HelpScrollY + HELP_LINE_HEIGHT * 5, 300, Graphics::LEFT);
        return;
    }
    // Pages 9 and 16 to 21.
    if (page >= 16) {
        topBand = 120;
        bodyTop = HelpCjk() ? 130 : 120;
    }
    // Neighbours skip the line count and stay at bodyTop, so only the page in the middle moves
    // with the scroll.
    if (shown) {
        const int n = HelpLines(MenuText(HelpBodyText(page)), 300);
        HelpKeepHeight(page, HelpHeightPastBand(HELP_LINE_HEIGHT * n - 156, n, bodyTop, topBand));
    }
    Body(page, x, shown ? bodyTop + HelpScrollY : bodyTop, 300, Graphics::HCENTER);
}

// The top band painted again, so scrolled text disappears under the title.
// A draw resets the clip, so it is set before each.
void CGameStateMainMenu::PaintHelpBack(int topBand) {
    const int layers[4][4] = {{mpGame->msRandBG.miRandBGSprite, 0, 0, 0},
                              {HELP_TITLE_SPRITE, HELP_TITLE_FRAME, 200, 14},
                              {HELP_PANEL_SPRITE, 0, 200, 160},
                              {HELP_SPRITE, 0, 0, 0}};
    for (const auto& l : layers) {
        Clip(0, 0, 400, topBand);
        PaintSpriteFrame(l[0], l[1], l[2], l[3]);
    }
}

void CGameStateMainMenu::PaintHelpTitles(int page, int x, int topBand) {
    Clip(0, 0, 400, topBand);
    DrawString(MenuText(HelpTitleText(page)), -1, fontManager::fontMiddle, -1, x, 50, Graphics::HCENTER, 1.0f, 0);
    // A negative text number means the page has no subtitle.
    if (HelpSubtitleText(page) >= 0) {
        Clip(0, 0, 400, topBand);
        Page(MenuText(HelpSubtitleText(page)), x, 90, 300, Graphics::HCENTER);
    }
}

// The bottom band and the side strips painted again, so sliding and
// scrolled text is cut at the panel's edges.
void CGameStateMainMenu::PaintHelpEdges(int bottomTop) {
    // What stays visible between the bands is x 30 to 360. With bottomTop 250 the bottom band is
    // 70 pixels high, with 260 it is 60.
    const int bands[3][4] = {{0, bottomTop, 400, 320 - bottomTop}, {0, 0, 30, 320}, {360, 0, 40, 320}};
    for (int b = 0; b < 3; b++) {
        const int* r = bands[b];
        Clip(r[0], r[1], r[2], r[3]);
        PaintBackground();
        Clip(r[0], r[1], r[2], r[3]);
        PaintSpriteFrame(HELP_PANEL_SPRITE, 0, 200, 160);
        if (b == 0)
            continue;
        Clip(r[0], r[1], r[2], r[3]);
        PaintSpriteFrame(HELP_SPRITE, 0, 0, 0);
    }
    Graphics::getInstance()->ResetClip();
}
