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
#include "MatchPaintKit.h"
#include "fontManager.h"

namespace {
const int BN_BACK = 1;
const int BN_NEXT = 290;
const int BN_PREVIOUS = 291;
const int PAGE_WIDTH = 352;
const int LAST_PAGE = CGameStateMatch::HELP_PAGES - 1;
const int LINE_HEIGHT = 26;
const int HELP_SPRITE = 4;
const int TITLE_SPRITE = 96;
const int TITLE_FRAME = 5;
const int PANEL_SPRITE = 62;
const int PICTURE_SPRITE = 47;
const int SOUND_BACK = 21;

const int kBody[CGameStateMatch::HELP_PAGES] = {501, 502, 503, 504, 253, 255, 256, 257, 259, 260, 263,
                                                265, 267, 269, 271, 273, 283, 285, 287, 289, 291, 293};
const int kTitle[CGameStateMatch::HELP_PAGES] = {247, 247, 247, 247, 252, 254, 254, 254, 258, 258, 261,
                                                 261, 261, 261, 261, 272, 281, 281, 281, 281, 281, 281};
const int kSubtitle[CGameStateMatch::HELP_PAGES] = {-1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  262,
                                                    264, 266, 268, 270, -1,  282, 284, 286, 288, 290, 292};
// The card pictures of the action-card pages 10 to 14.
const int kPicture[5] = {3, 2, 4, 5, 6};
// The card-value table: label and value text of each row.
const int kValueRows[5][2] = {{273, 278}, {274, 278}, {275, 278}, {276, 279}, {277, 279}};

bool Cjk() { return g_LanguageInternalId == LANG_JP || g_LanguageInternalId == LANG_KR; }

ASprite* Font() { return fontManager::getInstance()->obtain(fontManager::fontInGame); }

int Lines(const char* text, int width) {
    ASprite* f = Font();
    if (!f)
        return 0;
    if (Cjk())
        return f->GetPageLineJap(text, width);
    int lines = 0;
    f->GetPageLine(text, width, &lines);
    return lines;
}

int LineHeight() {
    ASprite* f = Font();
    return f ? f->GetFrameHeight(0) : LINE_HEIGHT;
}

void KeepHeight(int page, int height) {
    if (HelpScrollH[page] == 0)
        HelpScrollH[page] = height;
}

void Clip(int x, int y, int w, int h) { Graphics::getInstance()->SetClip(x, y, w, h); }
void NoClip() { Graphics::getInstance()->ResetClip(); }

int LoadingPicture() { return gp_GameApp ? gp_GameApp->msRandBG.miLoadingRandBGSprite : -1; }

void Body(int page, int x, int y, int width, int anchor) {
    CMatchCanvas::Page(fontManager::fontInGame, CGameState::MenuText(kBody[page]), MP_WHITE, x, y, width, anchor);
}

// Pages 4 to 8: whether a long body scrolls, by language.
bool LongBodyScrolls(int page, int& bodyTop) {
    const char* text = CGameState::MenuText(kBody[page]);
    if (Cjk()) {
        bodyTop = 100;
        const int n = Lines(text, 300);
        if (n <= 5)
            return false;
        KeepHeight(page, page == 8 ? LINE_HEIGHT * n - 130 : (n - 5) * LineHeight());
        return true;
    }
    if (page < 8) {
        const int n = g_LanguageInternalId == LANG_DE ? Lines(text, 300) : 0;
        if (n <= 6)
            return false;
        KeepHeight(page, (n - 5) * LineHeight());
        return true;
    }
    if (g_LanguageInternalId == LANG_IT) {
        const int n = Lines(text, 300);
        if (n <= 6)
            return false;
        KeepHeight(page, LINE_HEIGHT * n - 130);
        return true;
    }
    ASprite* f = Font();
    int offsets[ASprite::kMaxPageLines + 1];
    int n = 0;
    if (f)
        f->updatePage(text, (int)strlen(text), 260, offsets, &n);
    if (n <= 5)
        return false;
    KeepHeight(page, (n - 5) * LineHeight());
    if (HelpScrollY < -190)
        HelpScrollY = 135;
    return true;
}
}  // namespace

// Closed, at the first page, standing still.
void CGameStateMatch::ResetHelpPages() {
    mbPaintHelp = false;
    selectHelpHint = miHelpMoveDir = miHelpDeltaX = 0;
    mbMoveHelp = false;
    for (int i = 0; i < HELP_PAGES; i++)
        miHelpCenterX[i] = PAGE_WIDTH * i + 200;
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
    if (selectHelpHint > 0 && g->IsBnClick(BN_PREVIOUS)) {
        printf("\nprevious page");
        miHelpMoveDir = -1;
        mbMoveHelp = true;
        HelpScrollY = HelpWaitFrames = 0;
    }
    if (selectHelpHint < LAST_PAGE && g->IsBnClick(BN_NEXT)) {
        printf("\nnext page");
        miHelpMoveDir = 1;
        mbMoveHelp = true;
        HelpScrollY = HelpWaitFrames = 0;
    }
}

void CGameStateMatch::paintHelp() {
    CMatchCanvas::Frame(LoadingPicture(), 0, 0, 0);
    CMatchCanvas::Frame(TITLE_SPRITE, TITLE_FRAME, 200, 14);
    CMatchCanvas::Frame(PANEL_SPRITE, 0, 200, 160);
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
    if (selectHelpHint < LAST_PAGE)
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
        bodyTop = Cjk() ? 195 : 180;
        CMatchCanvas::Anim(HELP_SPRITE, page + 2, x - 240, 0);
        Body(page, x, bodyTop, g_LanguageInternalId == LANG_DE ? 320 : 300, Graphics::HCENTER);
    } else if (page <= 8) {
        bodyTop = 90;
        bottomTop = 250;
        const bool scrolls = LongBodyScrolls(page, bodyTop);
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
    } else if (page >= 16) {
        bodyTop = Cjk() ? 130 : 120;
        topBand = 120;
        bottomTop = 250;
    }
    if (page != 9 && page < 16)
        return;
    // Pages 9 and 16 to 21: the shown page scrolls, its neighbours stand.
    mbScrollPage = true;
    if (page != selectHelpHint) {
        Body(page, x, bodyTop, 300, Graphics::HCENTER);
        return;
    }
    KeepHeight(page, LINE_HEIGHT * Lines(MenuText(kBody[page]), 300) - 156);
    Body(page, x, HelpScrollY + bodyTop, 300, Graphics::HCENTER);
}

// An action card's picture beside its text; the last one's text scrolls
// when long, outside the languages whose text fits.
void CGameStateMatch::paintCardHelpPage(int page, int x, int& topBand) {
    CMatchCanvas::Frame(PICTURE_SPRITE, kPicture[page - 10], x - 144, 160);
    const bool plain = g_LanguageInternalId == LANG_EN || Cjk();
    if (page != 14 || plain) {
        Body(page, x - 106, 120, 260, Graphics::LEFT);
        return;
    }
    topBand = 120;
    const int n = Lines(MenuText(kBody[page]), 260);
    if (n <= 5) {
        Body(page, x - 106, 120, 260, Graphics::LEFT);
        return;
    }
    KeepHeight(page, LINE_HEIGHT * n - 130);
    Body(page, x - 106, HelpScrollY + 120, 260, Graphics::LEFT);
    mbScrollPage = true;
}

// The card values: five rows of a card and its points, then a note.
void CGameStateMatch::paintCardValues(int x) {
    const int left = x - 150;
    KeepHeight(15, LINE_HEIGHT * (Lines(MenuText(280), 300) + 5) - 156);
    for (int r = 0; r < 5; r++) {
        const int y = HelpScrollY + 90 + LINE_HEIGHT * r;
        CMatchCanvas::Text(fontManager::fontInGame, MenuText(kValueRows[r][0]), MP_WHITE, left, y, Graphics::LEFT);
        CMatchCanvas::Text(fontManager::fontInGame, MenuText(kValueRows[r][1]), MP_WHITE, left + 300, y,
                           Graphics::RIGHT);
    }
    CMatchCanvas::Page(fontManager::fontInGame, MenuText(280), MP_WHITE, left, HelpScrollY + 220, 300, Graphics::LEFT);
}

// The top band painted again, so scrolled text disappears under the title.
void CGameStateMatch::paintHelpMask(int topBand) {
    const int layers[4][2] = {{LoadingPicture(), 0}, {TITLE_SPRITE, TITLE_FRAME}, {PANEL_SPRITE, 0}, {HELP_SPRITE, 0}};
    const int at[4][2] = {{0, 0}, {200, 14}, {200, 160}, {0, 0}};
    for (int k = 0; k < 4; k++) {
        Clip(0, 0, 400, topBand);
        CMatchCanvas::Frame(layers[k][0], layers[k][1], at[k][0], at[k][1]);
    }
    NoClip();
}

void CGameStateMatch::paintHelpTitles(int page, int x, int topBand) {
    Clip(0, 0, 400, topBand);
    CMatchCanvas::Text(fontManager::fontMiddle, MenuText(kTitle[page]), MP_WHITE, x, 50, Graphics::HCENTER);
    if (kSubtitle[page] >= 0) {
        Clip(0, 0, 400, topBand);
        CMatchCanvas::Page(fontManager::fontInGame, MenuText(kSubtitle[page]), MP_WHITE, x, 90, 300,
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
        CMatchCanvas::Frame(PANEL_SPRITE, 0, 200, 160);
        if (b > 0) {
            Clip(bands[b][0], bands[b][1], bands[b][2], bands[b][3]);
            CMatchCanvas::Frame(HELP_SPRITE, 0, 0, 0);
        }
    }
    NoClip();
}
