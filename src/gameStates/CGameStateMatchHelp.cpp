// Match state: the 22 help pages of the in-game menu. The pages lie side by
// side 352 pixels apart and slide as a whole when a page is turned (the
// frame step moves them); long texts scroll and are cut at the panel's edges
// by painting the frame's bands again over them.
#include <cstdio>
#include <cstring>

#include "ASprite.h"
#include "CGameState.h"
#include "CGameStateMatch.h"
#include "CLoadingScreen.h"
#include "CMatchCanvas.h"
#include "Graphics.h"
#include "HelpPages.h"
#include "MatchPaintKit.h"
#include "fontManager.h"

namespace {
const int BN_BACK = 1;
const int LINE_HEIGHT = HELP_LINE_HEIGHT;
const int SOUND_BACK = 21;

void Clip(int x, int y, int w, int h) { Graphics::getInstance()->SetClip(x, y, w, h); }
void NoClip() { Graphics::getInstance()->ResetClip(); }

int LoadingPicture() { return gp_GameApp ? gp_GameApp->msRandBG.miLoadingRandBGSprite : -1; }

void Body(int page, int x, int y, int width, int anchor) {
    CMatchCanvas::Page(fontManager::fontInGame, CGameState::MenuText(HelpBodyText(page)), MP_WHITE, x, y, width,
                       anchor);
}
}  // namespace

// Closed, at the first page, standing still.
void CGameStateMatch::ResetHelpPages() {
    mbPaintHelp = false;
    selectHelpHint = miHelpMoveDir = miHelpDeltaX = 0;
    mbMoveHelp = false;
    for (int i = 0; i < HELP_PAGES; i++)
        miHelpCenterX[i] = HELP_PAGE_WIDTH * i + 200;
    miHelpDeltaYBak = 0;
    mbScrollPage = false;
}

// Back closes the pages (they open again at the first); the arrows turn a
// page, never past the first or the last.
void CGameStateMatch::HandleHelpPages() {
    CGame* g = mpGame;
    if (g->IsBnClick(BN_BACK)) {
        ResetHelpPages();
        g->ResetBnClick(BN_BACK);
        if (moKeypad)
            moKeypad->Update();
        g->PlaySpecificEffect(SOUND_BACK, false);
        return;
    }
    if (selectHelpHint > 0 && g->IsBnClick(HELP_BN_PREVIOUS)) {
        printf("\nprevious page");
        miHelpMoveDir = -1;
        mbMoveHelp = true;
        HelpScrollY = HelpWaitFrames = 0;
    }
    if (selectHelpHint < HELP_LAST_PAGE && g->IsBnClick(HELP_BN_NEXT)) {
        printf("\nnext page");
        miHelpMoveDir = 1;
        mbMoveHelp = true;
        HelpScrollY = HelpWaitFrames = 0;
    }
}

void CGameStateMatch::paintHelp() {
    CMatchCanvas::Frame(LoadingPicture(), 0, 0, 0);
    CMatchCanvas::Frame(HELP_TITLE_SPRITE, HELP_TITLE_FRAME, 200, 14);
    CMatchCanvas::Frame(HELP_PANEL_SPRITE, 0, 200, 160);
    CMatchCanvas::Frame(HELP_SPRITE, 0, 0, 0);
    mbScrollPage = false;
    // A page that sets none of these keeps the values of the page before it.
    int bodyTop = 90, topBand = 90, bottomTop = 250;
    const int masked = miHelpMoveDir == -1 ? selectHelpHint - 1 : selectHelpHint;
    for (int i = 0; i < HELP_PAGES; i++) {
        if (miHelpCenterX[i] < -152 || miHelpCenterX[i] > 552)
            continue;
        const int x = miHelpCenterX[i] + miHelpDeltaX;
        paintHelpPage(i, x, bodyTop, topBand, bottomTop);
        if (i == masked)
            paintHelpMask(topBand);
        paintHelpTitles(i, x, topBand);
        paintHelpEdges(bottomTop);
    }
    NoClip();
    if (selectHelpHint > 0)
        CMatchCanvas::Anim(HELP_SPRITE, 0, 0, 0);
    if (selectHelpHint < HELP_LAST_PAGE)
        CMatchCanvas::Anim(HELP_SPRITE, 1, 0, 0);
    mpGame->paintBackBn(true);
    char number[16];
    snprintf(number, sizeof(number), "%d/%d", selectHelpHint + 1, HELP_PAGES);
    CMatchCanvas::Text(fontManager::fontMenu, number, MP_WHITE, 195, 290, Graphics::HCENTER);
}

// The body of one page, by its kind; a scrolled body follows HelpScrollY.
void CGameStateMatch::paintHelpPage(int page, int x, int& bodyTop, int& topBand, int& bottomTop) {
    if (page <= 3) {
        bottomTop = 260;
        bodyTop = HelpCjk() ? 195 : 180;
        CMatchCanvas::Anim(HELP_SPRITE, page + 2, x - 240, 0);
        Body(page, x, bodyTop, g_LanguageInternalId == LANG_DE ? 320 : 300, Graphics::HCENTER);
    } else if (page <= 8) {
        bodyTop = 90;
        bottomTop = 250;
        const bool scrolls = HelpLongBodyScrolls(page, bodyTop);
        Body(page, x, scrolls ? HelpScrollY + bodyTop : bodyTop, 300, Graphics::HCENTER);
        mbScrollPage = mbScrollPage || scrolls;
    } else if (page >= 10 && page <= 14) {
        bodyTop = 120;
        bottomTop = 250;
        paintCardHelpPage(page, x, topBand);
    } else if (page == 15) {
        mbScrollPage = true;
        topBand = 90;
        bottomTop = 250;
        paintCardValues(x);
    } else if (page >= 16 && page < HELP_PAGES) {
        bodyTop = HelpCjk() ? 130 : 120;
        topBand = 120;
        bottomTop = 250;
    } else if (page != 9) {
        printf("this hlep page don't show : %d\n", page);
        return;
    }
    if (page != 9 && page < 16)
        return;
    // Pages 9 and 16 to 21: the shown page scrolls, its neighbours stand.
    mbScrollPage = true;
    if (page != selectHelpHint) {
        Body(page, x, bodyTop, 300, Graphics::HCENTER);
        return;
    }
    const int n = HelpLines(MenuText(HelpBodyText(page)), 300);
    HelpKeepHeight(page, HelpHeightPastBand(LINE_HEIGHT * n - 156, n, bodyTop, topBand));
    Body(page, x, HelpScrollY + bodyTop, 300, Graphics::HCENTER);
}

// An action card's picture beside its text; the last one's text scrolls
// when long, outside the languages whose text fits.
void CGameStateMatch::paintCardHelpPage(int page, int x, int& topBand) {
    CMatchCanvas::Frame(HELP_PICTURE_SPRITE, HelpPicture(page), x - 144, 160);
    const bool plain = g_LanguageInternalId == LANG_EN || HelpCjk();
    if (page != 14 || plain) {
        Body(page, x - 106, 120, 260, Graphics::LEFT);
        return;
    }
    topBand = 120;
    const int n = HelpLines(MenuText(HelpBodyText(page)), 260);
    if (n <= 5) {
        Body(page, x - 106, 120, 260, Graphics::LEFT);
        return;
    }
    HelpKeepHeight(page, HelpHeightPastBand(LINE_HEIGHT * n - 130, n, 120, topBand));
    Body(page, x - 106, HelpScrollY + 120, 260, Graphics::LEFT);
    mbScrollPage = true;
}

// The card values: five rows of a card and its points, then a note.
void CGameStateMatch::paintCardValues(int x) {
    const int left = x - 150;
    const int n = HelpLines(MenuText(280), 300);
    HelpKeepHeight(15, HelpHeightPastBand(LINE_HEIGHT * (n + 5) - 156, n, LINE_HEIGHT * 5, 0));
    for (int r = 0; r < 5; r++) {
        const int y = HelpScrollY + 90 + LINE_HEIGHT * r;
        CMatchCanvas::Text(fontManager::fontInGame, MenuText(HelpValueLabel(r)), MP_WHITE, left, y, Graphics::LEFT);
        CMatchCanvas::Text(fontManager::fontInGame, MenuText(HelpValueText(r)), MP_WHITE, left + 300, y,
                           Graphics::RIGHT);
    }
    CMatchCanvas::Page(fontManager::fontInGame, MenuText(280), MP_WHITE, left, HelpScrollY + 220, 300, Graphics::LEFT);
}

// The top band painted again, so scrolled text disappears under the title.
void CGameStateMatch::paintHelpMask(int topBand) {
    const int layers[4][2] = {{LoadingPicture(), 0}, {HELP_TITLE_SPRITE, HELP_TITLE_FRAME}, {HELP_PANEL_SPRITE, 0}, {HELP_SPRITE, 0}};
    const int at[4][2] = {{0, 0}, {200, 14}, {200, 160}, {0, 0}};
    for (int k = 0; k < 4; k++) {
        Clip(0, 0, 400, topBand);
        CMatchCanvas::Frame(layers[k][0], layers[k][1], at[k][0], at[k][1]);
    }
    NoClip();
}

void CGameStateMatch::paintHelpTitles(int page, int x, int topBand) {
    Clip(0, 0, 400, topBand);
    CMatchCanvas::Text(fontManager::fontMiddle, MenuText(HelpTitleText(page)), MP_WHITE, x, 50, Graphics::HCENTER);
    if (HelpSubtitleText(page) >= 0) {
        Clip(0, 0, 400, topBand);
        CMatchCanvas::Page(fontManager::fontInGame, MenuText(HelpSubtitleText(page)), MP_WHITE, x, 90, 300,
                           Graphics::HCENTER);
    }
    NoClip();
}

// The bottom band and the side strips painted again, so sliding and
// scrolled text is cut at the panel's edges.
void CGameStateMatch::paintHelpEdges(int bottomTop) {
    const int bands[3][4] = {{0, bottomTop, 400, 320 - bottomTop}, {0, 0, 30, 320}, {360, 0, 40, 320}};
    for (int b = 0; b < 3; b++) {
        Clip(bands[b][0], bands[b][1], bands[b][2], bands[b][3]);
        CMatchCanvas::Frame(LoadingPicture(), 0, 0, 0);
        Clip(bands[b][0], bands[b][1], bands[b][2], bands[b][3]);
        CMatchCanvas::Frame(HELP_PANEL_SPRITE, 0, 200, 160);
        if (b > 0) {
            Clip(bands[b][0], bands[b][1], bands[b][2], bands[b][3]);
            CMatchCanvas::Frame(HELP_SPRITE, 0, 0, 0);
        }
    }
    NoClip();
}
