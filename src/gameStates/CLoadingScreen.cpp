/*
 * Draws one frame of the loading screen according to the page number from GetLoadRnd: negative for
 * a black screen, below 100 for a help page, 100 to 114 for a career brief. DrawLoading first
 * waits until the sprite pack is open, then paints the picture, the text over it where the mode
 * allows, and the menu fade last. Long page text scrolls by static offsets that the paint calls
 * themselves step, against heights measured once and kept in the two global tables. Page text goes
 * down first and bands of background are painted over its overflow, so that order must stay.
 */
#include "CLoadingScreen.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "ASprite.h"
#include "CGame.h"
#include "CGameState.h"
#include "CMenu.h"
#include "CResFile.h"
#include "CareerBrief.h"
#include "Graphics.h"
#include "HelpPages.h"
#include "fontManager.h"

int HelpScrollH[HELP_PAGE_TABLE];
int scrollHight[CAREER_ROUNDS];

namespace {
const char* const kLoadingPack = "Loading.bin";
const int kSpinnerSprite = 47;
const int kDigitSprite = 48;
const int kWhite = (int)0xFFFFFFFFu;
const int kOrange = (int)0xFFFFA900u;
const int kBriefTitleColor = (int)0xFF00F6FFu;
const int kFixedOne = 65536;
const int kLineHeight = 26;
// Help pages 11 to 18 all show the card-value table (the random pick stops
// at 17).
const int kCardTablePage = 11;
const int kLastHelpPage = 18;

enum { kLangEN = 0, kLangJP = 1, kLangIT = 4, kLangKR = 6 };

// Loads a sprite of the loading pack once the pack is open; asks for the
// pack otherwise.
bool EnsureLoadingSprite(int id) {
    // True only if the sprite was there before this call. The call that issues the load still
    // returns false, so callers leave the sprite out and try again on a later frame.
    if (CGameState::LoadedSprite(id))
        return true;
    if (CResFile::IndexPackByName(kLoadingPack) == -1)
        CResFile::LoadPack(kLoadingPack, true);
    if (CResFile::IndexPackByName(kLoadingPack) != -1)
        ASprite::LoadGSprite(id, -1, POOL_DYNAMIC);
    return false;
}

bool CjkLanguage() { return g_LanguageInternalId == kLangJP || g_LanguageInternalId == kLangKR; }

void ResetFontTransform(int kind) {
    if (ASprite* font = fontManager::getInstance()->obtain(kind))
        font->resetTransform();
}

// Where a help page's body goes and whether it scrolls.
struct HelpBody {
    int x = 200, y = 90, width = 300, anchor = Graphics::HCENTER;
    bool scrolled = false;
};

int LineCount(ASprite* font, const char* text, int width) {
    int lines = 0;
    font->GetPageLine(text, width, &lines);
    return lines;
}

// A page's scroll height is fixed at its first display, in the language of
// that moment.
void KeepScrollHeight(int page, int height) {
    if (page >= 0 && page < HELP_PAGE_TABLE && HelpScrollH[page] == 0)
        HelpScrollH[page] = height;
}

// Pages 0 to 4: long texts scroll, with limits that depend on the script.
bool LongTextScrolls(ASprite* font, int page, const char* text, HelpBody& body) {
    if (CjkLanguage()) {
        body.y = 100;
        int lines = font->GetPageLineJap(text, 300);
        if (lines <= 5)
            return false;
        // The 5 lines that fit are taken off. On page 4, 8 lines pass 26 * 8 - 130 = 78, or 3
        // lines of 26, to HelpHeightPastBand; the other pages count in the font's own frame
        // height.
        KeepScrollHeight(page, page == 4 ? HelpHeightPastBand(kLineHeight * lines - 130, lines, body.y, 90)
                                         : (lines - 5) * font->GetFrameHeight(0));
        return true;
    }
    if (g_LanguageInternalId == kLangIT) {
        int lines = LineCount(font, text, 300);
        if (lines <= 6)
            return false;
        KeepScrollHeight(page, page == 4 ? HelpHeightPastBand(kLineHeight * lines - 130, lines, body.y, 90)
                                         : (lines - 5) * font->GetFrameHeight(0));
        return true;
    }
    if (page != 4)
        return false;
    // Sized from the font's own line limit, because updatePage is given no capacity for the array.
    int offsets[ASprite::kMaxPageLines + 1];
    int lines = 0;
    font->updatePage(text, (int)strlen(text), 260, offsets, &lines);
    if (lines <= 5)
        return false;
    KeepScrollHeight(page, (lines - 5) * font->GetFrameHeight(0));
    // This restart comes before the one in HelpScrollStep once the kept height is above 50: with
    // 78, that one would wait until the offset is below -218.
    if (HelpScrollY < -190)
        HelpScrollY = 135;
    return true;
}

// The body of pages 6 to 10: a picture on the left, the text beside it.
void PicturePageBody(ASprite* font, int page, const char* text, HelpBody& body, int& band) {
    static const int kPictureFrame[5] = {3, 2, 4, 5, 6};
    body.y = 120;
    body.x = 94;
    body.width = 260;
    body.anchor = Graphics::LEFT;
    // The index is page - 6, so only pages 6 to 10 may come here: page 6 shows frame 3, page 10
    // frame 6.
    CGameState::PaintSpriteFrame(kSpinnerSprite, kPictureFrame[page - 6], 56, 160);
    bool plain = g_LanguageInternalId == kLangEN || CjkLanguage();
    if (page != 10 || plain)
        return;
    // The top band grows down to the body's own start at 120, so lines that scroll up disappear
    // there.
    band = 120;
    int lines = LineCount(font, text, 260);
    if (lines > 5) {
        KeepScrollHeight(page, HelpHeightPastBand(kLineHeight * lines - 130, lines, body.y, band));
        body.scrolled = true;
    }
}

// The card-value table of page 11: five rows of name and points, then a note.
// The points are those the scoring counts: action cards 20 (text 278), wild
// cards 50.
void PaintCardTable(ASprite* font) {
    static const int kRows[5][2] = {{98, 103}, {99, 278}, {100, 278}, {101, 278}, {102, 104}};
    const int lines = LineCount(font, CGameState::MenuText(105), 300);
    KeepScrollHeight(kCardTablePage, HelpHeightPastBand(kLineHeight * (lines + 5) - 156, lines, 220, 90));
    for (int i = 0; i < 5; i++) {
        // Rows and note add the same HelpScrollY and so move as one block. The five rows take 5 *
        // 26 = 130 from y 90, which puts the note at 220, right below the last row.
        int y = 90 + HelpScrollY + kLineHeight * i;
        CGameState::DrawString(CGameState::MenuText(kRows[i][0]), -1, fontManager::fontInGame, kWhite, 50, y,
                               Graphics::LEFT, 1, 0);
        CGameState::DrawString(CGameState::MenuText(kRows[i][1]), -1, fontManager::fontInGame, kWhite, 350, y,
                               Graphics::RIGHT, 1, 0);
    }
    font->resetTransform();
    font->DrawPage(CGameState::MenuText(105), 50, 220 + HelpScrollY, 300, -1, Graphics::LEFT);
}

// A frame drawn inside a clip band; the clip is put back after it even when
// the sprite is missing.
void PaintClipped(int clipY, int clipH, int sprite, int frame, int x, int y) {
    ASprite::SetClip(0, clipY, Graphics::SCREEN_W, clipH);
    CGameState::PaintSpriteFrame(sprite, frame, x, y);
    ASprite::ResetClip();
}

void PaintTitleClipped(int clipH, int text, int color) {
    ASprite::SetClip(0, 0, Graphics::SCREEN_W, clipH);
    const char* title = CGameState::MenuText(text);
    CGameState::DrawString(title, -1, fontManager::fontMiddle, color, 200, 55, Graphics::HCENTER, 1, 0);
    ASprite::ResetClip();
}

// The bands above and below the body, so the body shows only between them;
// the screen's frame is drawn again in both, or its edges stopped at the
// bottom band.
void PaintHelpBands(int band, int titleText, int loadingBG) {
    // The background covers body text that ran into the band, so it must come before the
    // decorations and the title, and the whole call must come after the body. With a band of 90
    // the body stays visible from y 90 to 249.
    PaintClipped(0, band, loadingBG, 0, 0, 0);
    PaintClipped(0, band, 62, 0, 200, 160);
    PaintClipped(0, band, 58, 0, 0, 0);
    PaintClipped(0, band, 96, 10, 200, 14);
    PaintTitleClipped(band, titleText, kWhite);
    PaintClipped(250, 70, loadingBG, 0, 0, 0);
    PaintClipped(250, 70, 62, 0, 200, 160);
    PaintClipped(250, 70, 58, 0, 0, 0);
}

// Colours a brief's highlighted span for the font's colour runs: what comes
// before it in white, the span in the highlight colour.
void MarkBriefColours(ASprite* font, const BriefSpan& span) {
    if (span.start < 0)
        return;
    font->SetUseColorString(true);
    // Each call gives the offset where a run ends and its colour: a span of 10 to 25 is white up
    // to 10, then highlighted up to 25.
    font->SetColorString(span.start, -1);
    font->SetColorString(span.end, kBriefTitleColor);
}

}  // namespace

bool IsCareerBriefPage(int page) {
    // PaintCareerBrief relies on this test, since page - 100 indexes scrollHight with no further
    // check: page 114 gives 14, the last entry.
    return page >= LOADING_PAGE_BRIEF && page < LOADING_PAGE_BRIEF + CAREER_ROUNDS;
}

// The digits stand one advance apart, right to left from the units at 335,
// so that no gap opens inside the number.
int LoadingPercentDigits(float percent, LoadingDigit out[3]) {
    const int kUnitsX = 335, kAdvance = 11;
    if (percent == 1.0f) {
        out[0] = {1, kUnitsX - 2 * kAdvance};
        out[1] = {0, kUnitsX - kAdvance};
        out[2] = {0, kUnitsX};
        return 3;
    }
    // Float arithmetic on purpose: 0.45f x 100 must read as 45, not 44.
    int pct = (int)(percent * 100.0f);
    int n = 0;
    // A leading zero is left out: 0.07 gives only 7 at x 335, while 0.45 gives 4 at 324 and 5 at
    // 335.
    if (pct / 10 != 0)
        out[n++] = {pct / 10 % 10, kUnitsX - kAdvance};
    out[n++] = {pct % 10, kUnitsX};
    return n;
}

void HelpScrollStep(int scrollHeight) {
    // Counting from zero, the text rests for 11 calls and then rises one pixel per call. The
    // counter is not reset here, so a restart from below has no new pause.
    if (HelpWaitFrames <= 10) {
        HelpWaitFrames++;
        return;
    }
    // With a height of 78 the offset falls to -218, and the next call sets it back to 140.
    if (--HelpScrollY < -(scrollHeight + 140))
        HelpScrollY = 140;
}

void BriefScrollStep(int round, int lines, int frameCounter) {
    // Up to 6 lines fit without scrolling. Clearing both statics also removes the offset a longer
    // brief may have left.
    if (lines <= 6) {
        CGameState::nRuleMoveY = 0;
        CGameState::nRuleWaitFrames = 0;
        return;
    }
    if (scrollHight[round] == 0)
        scrollHight[round] = kLineHeight * lines;
    // After 61 waiting frames the text moves on even frames only, so half a pixel per frame on
    // average. A brief of 8 lines has a height of 26 * 8 = 208 and restarts once the offset passes
    // -208.
    if (CGameState::nRuleWaitFrames <= 60 || frameCounter % 2 != 0) {
        CGameState::nRuleWaitFrames++;
    } else if (--CGameState::nRuleMoveY < -scrollHight[round]) {
        CGameState::nRuleMoveY = 156;
    }
}

void CGameState::DrawLoading(int mode) {
    g2DCustomShaderVector = -1;
    // Until the pack is open nothing is drawn, not even the fade; the call only asks for what it
    // needs.
    if (CResFile::IndexPackByName(kLoadingPack) == -1) {
        EnsureLoadingSprite(kSpinnerSprite);
        return;
    }
    int frame = mpGame->miLoadingAnimCtr % 20;
    paintLoadingPic(frame, mode);
    // Without a page, paintLoadingPic writes its own loading line on the black screen, so this
    // text would double it.
    if (mode != ELoadWithTransparency && mpGame->GetLoadRnd() >= 0)
        paintLoadingText(frame);
    if (mpGame->mpMenuFadeOut)
        mpGame->mpMenuFadeOut->paintFade();
}

void CGameState::paintLoadingPic(int frame, int mode) {
    if (!EnsureLoadingSprite(kSpinnerSprite))
        return;
    ResetFontTransform(fontManager::fontMenu);
    ResetFontTransform(fontManager::fontMiddle);
    int page = mpGame->GetLoadRnd();
    if (page < 0) {
        // With no page and loading over, the black screen is no longer painted and the fade, if
        // there is one, is triggered instead.
        if (mpGame->mbLoadingOver) {
            if (mpGame->mpMenuFadeOut)
                mpGame->mpMenuFadeOut->TriggerShine(4);
            return;
        }
        Graphics* gfx = Graphics::getInstance();
        gfx->SetColor((int)0xFF000000u);
        gfx->FillRect(0, 0, Graphics::SCREEN_W, Graphics::SCREEN_H);
        DrawString(MenuText(1), -1, fontManager::fontMenu, kOrange, 200, 300, Graphics::HV_CENTER, 1, 0.4f);
        PaintSpinner(frame, kFixedOne, 0, true);
        return;
    }
    int loadingBG = mpGame->msRandBG.miLoadingRandBGSprite;
    PaintSpriteFrame(loadingBG, 0, 0, 0);
    PaintSpriteFrame(62, 0, 200, 160);
    PaintSpriteFrame(58, 0, 0, 0);
    ASprite* font = fontManager::getInstance()->obtain(fontManager::fontInGame);
    if (font) {
        font->resetTransform();
        if (page < LOADING_PAGE_BRIEF) {
            PaintSpriteFrame(96, 10, 200, 14);
            paintHelpText(font, page);
        } else if (IsCareerBriefPage(page)) {
            PaintCareerBrief(font, page - LOADING_PAGE_BRIEF);
        }
        // The font object is shared, so a brief's colour runs must not reach text drawn with it
        // later.
        Graphics::getInstance()->ResetClip();
        font->ResetColorString();
    }
    if (!mpGame->mbLoadingOver)
        PaintSpinner(frame, kFixedOne, 0, false);
}

void CGameState::paintLoadingText(int frame) {
    // Half a sine wave over 20 frames: alpha is 0 at frame 0, 180 at 5 and 255 at 10, then falls
    // again. The frame must stay in 0 to 19, where the sine is not negative.
    int alpha = (int)(sin(frame / 20.0 * 3.14159265) * 255);
    int color = (int)(((unsigned)alpha << 24) | 0x00FFFFFFu);
    mpGame->mbRebornScreen = false;
    if (mpGame->mbLoadingOver) {
        DrawString(MenuText(0), -1, fontManager::fontMenu, color, 200, 300, Graphics::HV_CENTER, 1, 0);
        return;
    }
    if (!EnsureLoadingSprite(kDigitSprite))
        return;
    PaintSpriteFrame(kDigitSprite, 10, 350, 285);
    LoadingDigit digits[3];
    int n = LoadingPercentDigits(gLoadingPercent, digits);
    for (int i = 0; i < n; i++)
        PaintSpriteFrame(kDigitSprite, digits[i].frame, digits[i].x, 285);
    DrawString(MenuText(1), -1, fontManager::fontMenu, color, 20, 300, Graphics::VCENTER | Graphics::LEFT, 1, 0);
}

void CGameState::paintHelpText(ASprite* font, int page) {
    bool known = page >= 0 && page <= kLastHelpPage;
    HelpScrollStep(page >= 0 && page < HELP_PAGE_TABLE ? HelpScrollH[page] : 0);
    if (page > kCardTablePage && known)
        page = kCardTablePage;
    // Titles start at text 69 and bodies at 87, both counted by page: page 4 uses texts 73 and 91.
    int titleText = page + 69;
    int band = 90;
    if (!known) {
        printf("\nthis hlep page don't show : %d\n", titleText);
        PaintHelpBands(band, titleText, mpGame->msRandBG.miLoadingRandBGSprite);
        return;
    }
    const char* text = MenuText(page + 87);
    HelpBody body;
    if (page <= 4) {
        body.scrolled = LongTextScrolls(font, page, text, body);
    } else if (page == 5) {
        const int lines = LineCount(font, text, 300);
        KeepScrollHeight(page, HelpHeightPastBand(kLineHeight * lines - 156, lines, body.y, band));
        body.scrolled = true;
    } else if (page <= 10) {
        PicturePageBody(font, page, text, body, band);
    }
    if (page == kCardTablePage) {
        PaintCardTable(font);
    } else {
        font->resetTransform();
        // HelpScrollY is stepped for every page, so a text that does not scroll must leave it out
        // or it would drift away.
        font->DrawPage(text, body.x, body.y + (body.scrolled ? HelpScrollY : 0), body.width, -1, body.anchor);
    }
    PaintHelpBands(band, titleText, mpGame->msRandBG.miLoadingRandBGSprite);
}

void CGameState::PaintCareerBrief(ASprite* font, int round) {
    DrawString(MenuText(437), -1, fontManager::fontMiddle, kBriefTitleColor, 200, 55, Graphics::HCENTER, 1, 0);
    char body[1024];
    // Counting lines, colouring and drawing must all use the stripped copy, because the span's
    // offsets count its characters and not those of the marked text. The buffer cuts a brief after
    // 1023 bytes.
    const BriefSpan span = StripBriefMarkers(MenuText(CareerBriefTextId(round)), body, sizeof(body));
    BriefScrollStep(round, LineCount(font, body, 260), miFrameCounter);
    MarkBriefColours(font, span);
    font->DrawPage(body, 70, 100 + nRuleMoveY, 260, -1, Graphics::LEFT);
    int loadingBG = mpGame->msRandBG.miLoadingRandBGSprite;
    PaintClipped(0, 90, loadingBG, 0, 0, 0);
    PaintClipped(0, 90, 62, 0, 200, 160);
    PaintClipped(0, 90, 58, 0, 0, 0);
    PaintClipped(0, 90, 97, round, 200, 14);
    // The band's background has just covered the title drawn at the start, so it is drawn again on
    // top.
    PaintTitleClipped(90, 437, kBriefTitleColor);
    PaintClipped(260, 60, loadingBG, 0, 0, 0);
    PaintClipped(260, 60, 62, 0, 200, 160);
    PaintClipped(260, 60, 58, 0, 0, 0);
}
