// The About screen: the credits and the version as a column that waits a
// moment, then rises through a band in the middle of the screen and comes
// back from below once it has passed. Back goes through the title menu's
// flash.
#include <cstdio>

#include "ASprite.h"
#include "CGame.h"
#include "CGameStateMainMenu.h"
#include "CMatchCanvas.h"
#include "CMenu.h"
#include "Graphics.h"
#include "cString.h"
#include "fontManager.h"

// Offset added to the top of each text; smaller values lift the column. It and the wait counter
// have external linkage, unlike the variables below, so other code can rewind the screen by
// zeroing both.
int AboutScrollY = 0;
int AboutWaitFrames = 0;
const char GAME_VERSION_NUM[] = "1.0.4";

namespace {
// Measured by paintAbout and read by updateAbout on a later frame; it is 0 until the column has
// been painted once.
int AboutScrollH = 0;
// Raised on the first waiting frame and cleared by paintAbout, because counting wrapped lines
// needs the font obtained there.
bool reCalAbout = false;

const int kWaitFrames = 10;
const int kScrollStep = 7;
const int kRestartY = 200;
const int kFirstText = 467, kVersionText = 468;
const int kLastTextLatin = 478, kLastTextCjk = 482;
// Must cover the longer of the two ranges: 467 to 482 is 16 texts, 467 to 478 only 12.
const int kColumnTexts = 16;
const int kColumnTop = 80, kGap = 10, kWrapWidth = 300;
const int kBandTop = 60, kBandBottom = 260;
const int kWhite = -1;

bool Cjk() { return g_LanguageInternalId == LANG_JP || g_LanguageInternalId == LANG_KR; }

int LastText() { return Cjk() ? kLastTextCjk : kLastTextLatin; }

const char* ColumnText(cString* pack, int id, const char* versionLine) {
    if (id == kVersionText)
        return versionLine;
    return pack ? pack->GetString(id) : "";
}

// Wrapped line counts of the column's texts, in column order.
void CountLines(ASprite* font, cString* pack, const char* versionLine, int lines[kColumnTexts]) {
    for (int k = 0; k < kColumnTexts; k++)
        lines[k] = 0;
    for (int id = kFirstText; id <= LastText(); id++) {
        const char* text = ColumnText(pack, id, versionLine);
        int& count = lines[id - kFirstText];
        if (Cjk())
            count = font->GetPageLineJap(text, kWrapWidth);
        else
            font->GetPageLine(text, kWrapWidth, &count);
    }
}
}  // namespace

int CGameStateMainMenu::AboutColumnHeight() { return AboutScrollH; }

void CGameStateMainMenu::HandleAbout() {
    if (!mpMenu || !mpGame->IsBnClick(1))
        return;
    mpMenu->TriggerShine(2);
    mpMenu->SetFadeAnim(true);
    Effect(21);
}

void CGameStateMainMenu::updateAbout() {
    // The counter runs from 0 to 11, so eleven calls hold the column still and the twelfth makes
    // the first step.
    if (AboutWaitFrames <= kWaitFrames) {
        if (++AboutWaitFrames == 1)
            reCalAbout = true;
        if (AboutWaitFrames > kWaitFrames)
            printf("\nabout: scrolling\n");
        return;
    }
    AboutScrollY -= kScrollStep;
    // With a height of 500 the offset passes -497 and restarts at -504. From 200 the first text
    // starts at 200 + 80 = 280, just below the band's bottom at 260, so the column rises into view
    // again.
    if (AboutScrollY < -AboutScrollH) {
        AboutScrollY = kRestartY;
        printf("\nabout: column restarts\n");
    }
}

void CGameStateMainMenu::paintAbout() {
    // Static because the counts are taken once per visit but used on every frame.
    static int Lines[kColumnTexts];
    PaintBackground();
    ASprite* font = fontManager::getInstance()->obtain(fontManager::fontMenu);
    if (font) {
        font->resetTransform();
        char versionLine[32];
        snprintf(versionLine, sizeof(versionLine), "%s %s", m_textString ? m_textString->GetString(kVersionText) : "",
                 GAME_VERSION_NUM);
        if (reCalAbout) {
            reCalAbout = false;
            CountLines(font, m_textString, versionLine, Lines);
        }
        font->setColor(kWhite);
        const int h = font->GetFrameHeight(0) + 5;
        int y = kColumnTop;
        for (int id = kFirstText; id <= LastText(); id++) {
            int lines = Lines[id - kFirstText];
            int top = AboutScrollY + y;
            // Texts far off the screen are skipped, yet y still advances past them, so the total
            // height stays the same wherever the column stands.
            if (top + lines * h > -900 && top <= 700)
                CMatchCanvas::Page(fontManager::fontMenu, ColumnText(m_textString, id, versionLine), kWhite, 200, top,
                                   400, Graphics::HCENTER);
            y += lines * h + kGap;
        }
        AboutScrollH = y + kGap;
    }
    // Only the band in the middle shows the column.
    ASprite::SetClip(0, 0, 400, kBandTop);
    PaintBackground();
    ASprite::SetClip(0, kBandBottom, 400, 320 - kBandBottom);
    PaintBackground();
    mpGame->paintBackBn(true);
}
