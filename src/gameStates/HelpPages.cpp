/*
 * Supplies the text ids, line counts and scroll state of the help pages. A painter asks
 * HelpLongBodyScrolls whether a body overflows; that call measures the text and stores the page's
 * scroll height through HelpKeepHeight. HelpScrollFrame then moves HelpScrollY each frame and uses
 * the stored height to decide when the text starts again from below. The scroll position, the wait
 * counter and the table of heights are shared state declared outside these functions, so a page
 * has to be measured before its idle scroll can wrap at the right place.
 */
#include "HelpPages.h"

#include <cstring>

#include "ASprite.h"
#include "CGameState.h"
#include "CLoadingScreen.h"
#include "Languages.h"
#include "fontManager.h"

namespace {
const int kBody[HELP_PAGE_COUNT] = {501, 502, 503, 504, 253, 255, 256, 257, 259, 260, 263,
                                    265, 267, 269, 271, 273, 283, 285, 287, 289, 291, 293};
const int kTitle[HELP_PAGE_COUNT] = {247, 247, 247, 247, 252, 254, 254, 254, 258, 258, 261,
                                     261, 261, 261, 261, 272, 281, 281, 281, 281, 281, 281};
const int kSubtitle[HELP_PAGE_COUNT] = {-1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  262,
                                        264, 266, 268, 270, -1,  282, 284, 286, 288, 290, 292};
const int kPicture[5] = {3, 2, 4, 5, 6};
const int kValueRows[5][2] = {{273, 278}, {274, 278}, {275, 278}, {276, 279}, {277, 279}};
const int IDLE_FRAMES = 60;
// Serves twice: how far past its height a text creeps before it restarts, and the position it
// restarts from.
const int WRAP_Y = 140;

int Clamped(int page) { return page >= 0 && page < HELP_PAGE_COUNT ? page : 0; }

ASprite* Font() { return fontManager::getInstance()->obtain(fontManager::fontInGame); }
}  // namespace

int HelpBodyText(int page) { return kBody[Clamped(page)]; }
int HelpTitleText(int page) { return kTitle[Clamped(page)]; }
int HelpSubtitleText(int page) { return kSubtitle[Clamped(page)]; }
int HelpPicture(int page) { return page >= 10 && page <= 14 ? kPicture[page - 10] : 0; }
// The row is not range-checked, unlike the page numbers above, so callers must keep it within 0 to
// 4.
int HelpValueLabel(int row) { return kValueRows[row][0]; }
int HelpValueText(int row) { return kValueRows[row][1]; }

bool HelpCjk() { return g_LanguageInternalId == LANG_JP || g_LanguageInternalId == LANG_KR; }

int HelpLines(const char* text, int width) {
    ASprite* f = Font();
    if (!f || !text)
        return 0;
    if (HelpCjk())
        return f->GetPageLineJap(text, width);
    int lines = 0;
    f->GetPageLine(text, width, &lines);
    return lines;
}

int HelpFontLineHeight() {
    ASprite* f = Font();
    return f ? f->GetFrameHeight(0) : HELP_LINE_HEIGHT;
}

// A height of 0 means not yet measured. Later results are ignored until the entry is 0 again, so a
// new language or font takes effect only after the table is cleared.
void HelpKeepHeight(int page, int height) {
    if (page >= 0 && page < HELP_PAGE_TABLE && HelpScrollH[page] == 0)
        HelpScrollH[page] = height;
}

// HelpScrollFrame wraps at -height - WRAP_Y, and the text's lower end must be above the band by
// then. With 8 lines of 26, top 100 and band 90, needed is 9 * 26 + 100 - 90 - 140 = 104, so a
// height of 78 is raised to 104.
int HelpHeightPastBand(int height, int lines, int top, int band) {
    // One line more: a glyph's tail reaches below its line.
    const int needed = (lines + 1) * HelpFontLineHeight() + top - band - WRAP_Y;
    return height > needed ? height : needed;
}

bool HelpLongBodyScrolls(int page, int& bodyTop) {
    const char* text = CGameState::MenuText(HelpBodyText(page));
    if (HelpCjk()) {
        // Set before the line count is tested, so the body's top moves even when the text is short
        // enough to stand still.
        bodyTop = 100;
        const int n = HelpLines(text, 300);
        if (n <= 5)
            return false;
        HelpKeepHeight(page, page == 8 ? HelpHeightPastBand(HELP_LINE_HEIGHT * n - 130, n, bodyTop, 90)
                                       : (n - 5) * HelpFontLineHeight());
        return true;
    }
    if (page < 8) {
        const int n = g_LanguageInternalId == LANG_DE ? HelpLines(text, 300) : 0;
        if (n <= 6)
            return false;
        HelpKeepHeight(page, (n - 5) * HelpFontLineHeight());
        return true;
    }
    if (g_LanguageInternalId == LANG_IT) {
        const int n = HelpLines(text, 300);
        if (n <= 6)
            return false;
        HelpKeepHeight(page, HelpHeightPastBand(HELP_LINE_HEIGHT * n - 130, n, bodyTop, 90));
        return true;
    }
    // Page 8 elsewhere is measured at 260; its scroll is bounded by the lines
    // past the fifth, as on pages 4 to 7.
    ASprite* f = Font();
    int offsets[ASprite::kMaxPageLines + 1];
    int n = 0;
    if (f)
        f->updatePage(text, (int)strlen(text), 260, offsets, &n);
    if (n <= 5)
        return false;
    HelpKeepHeight(page, (n - 5) * HelpFontLineHeight());
    // This restart applies whatever height was kept: 8 lines of 26 keep 78, whose own limit in
    // HelpScrollFrame would be -218.
    if (HelpScrollY < -190)
        HelpScrollY = 135;
    return true;
}

void HelpScrollFrame(bool touched, bool scrollable, int dragY, int& lastDragY, int page) {
    if (touched) {
        if (scrollable && dragY != lastDragY) {
            // Only the change since the last frame is added, so the text follows the finger
            // without jumping.
            HelpScrollY += dragY - lastDragY;
            lastDragY = dragY;
        }
        return;
    }
    if (lastDragY != 0) {
        // First frame after a drag: the reference returns to 0 for the next touch, and the idle
        // wait starts over.
        lastDragY = HelpWaitFrames = 0;
        return;
    }
    if (HelpWaitFrames <= IDLE_FRAMES) {
        ++HelpWaitFrames;
        return;
    }
    // With a kept height of 78 the text creeps down to -218, and the next step puts it at 140.
    if (--HelpScrollY < -HelpScrollH[Clamped(page)] - WRAP_Y)
        HelpScrollY = WRAP_Y;
}
