// The statistics screen: eighteen labelled figures of the current user in a
// window that scrolls by itself after a pause and follows the finger. Opening
// it computes the career progress and the unlock counts into the record.
#include <algorithm>
#include <cassert>
#include <cstdio>

#include "ASprite.h"
#include "CGame.h"
#include "CGameProfile.h"
#include "CGameStateMainMenu.h"
#include "Graphics.h"
#include "fontManager.h"

char** CGameStateMainMenu::_staticsStrings = nullptr;
int CGameStateMainMenu::_staticsOffsetY = 0;
int CGameStateMainMenu::staticWaitFrame = 0;

namespace {
// The list window, and how far the list may leave it before it wraps.
const int kWinX = 70, kWinY = 45, kWinW = 344, kWinH = 176;
const int kWrapTop = -500, kWrapRestart = 176, kDragLimit = 220;
const int kIdleFrames = 60;
const int kRowH = 26;
const int kLabelW = 260;
const int kFigureX = 360;
const int kFigureGap = 10;
const int kOrange = (int)0xFFFFA900u;

int Count(const bool* const* flags, int n) {
    int k = 0;
    for (int i = 0; i < n; i++)
        k += *flags[i] ? 1 : 0;
    return k;
}

void KeepInRange(int& offset) {
    if (offset < kWrapTop)
        offset = kWrapRestart;
    else if (offset > kDragLimit)
        offset = kWrapTop;
}
}  // namespace

// Career 60, tables 10, icons 10, cups 11 and the finished puzzle pictures 9.
void CGameStateMainMenu::ComputeProgress(sUserProfile& u) {
    int progress = u.mbSaveFinishGame || u.mbNewCareerMode ? 60 : u.meRound * 60 / 15;
    const bool* pics[] = {&u.mbUnLockPic0, &u.mbUnLockPic1, &u.mbUnLockPic2, &u.mbUnLockPic3,
                          &u.mbUnLockPic4, &u.mbUnLockPic5, &u.mbUnLockPic6, &u.mbUnLockPic7};
    u.StatisticsUnlockBG = Count(pics, 8);
    // The first table is there from the start: 1..8 tables give 0..10.
    progress += (u.StatisticsUnlockBG * 10 - 10) / 7;
    const bool* icons[] = {&u.mbUnLockIcon3,  &u.mbUnLockIcon4,  &u.mbUnLockIcon5,  &u.mbUnLockIcon6,  &u.mbUnLockIcon7,
                           &u.mbUnLockIcon8,  &u.mbUnLockIcon9,  &u.mbUnLockIcon10, &u.mbUnLockIcon11, &u.mbUnLockIcon12,
                           &u.mbUnLockIcon13, &u.mbUnLockIcon14, &u.mbUnLockIcon15};
    progress += Count(icons, 10) * 10 / 10;
    u.StatisticsUnlockIcon = Count(icons, 13);
    const bool* cups[] = {&u.mbSaveFirstWin,     &u.mbSaveWin10Times,      &u.mbSaveProcess10Times, &u.mbSaveWinNoDraw,
                          &u.mbSaveFirstZAX,     &u.mbSaveFirstCatchZAX,   &u.mbSaveFirstDoubtWDF,  &u.mbSaveWild4Times,
                          &u.mbSaveWDF10Times,   &u.mbHave5000Cups};
    progress += Count(cups, 10) * 10 / 9;
    // Icons 13 to 15 come with the three finished puzzle pictures.
    progress += 3 * Count(icons + 10, 3);
    u.StatisticsProgress = progress;
}

void CGameStateMainMenu::initStatics() {
    if (!_staticsStrings) {
        _staticsStrings = new char*[kStaticsLines + 1];
        for (int i = 0; i < kStaticsLines; i++)
            _staticsStrings[i] = new char[kStaticsLineSize];
        _staticsStrings[kStaticsLines] = nullptr;
    }
    sUserProfile blank;
    sUserProfile* found = User();
    sUserProfile& u = found ? *found : blank;
    ComputeProgress(u);
    char score[16] = {};
    ForamtScoreNum(score, u.Score);
    char** s = _staticsStrings;
    const int n = kStaticsLineSize;
    snprintf(s[0], n, "%s", score);
    snprintf(s[1], n, "%d:%02d:%02d", u.StatisticsHours, u.StatisticsMinutes, u.StatisticsSeconds);
    snprintf(s[2], n, "%d%%", u.StatisticsProgress);
    const int counts[] = {u.miCallZAXCount,          u.miSaveWinCount,          u.miSaveProcess10Times - u.miSaveWinCount,
                          u.StatisticsDrawTwoPlayed, u.StatisticsReversePlayed, u.StatisticsSkipPlayed,
                          u.StatisticsWildPlayed,    u.StatisticsWDFPlayed,     u.StatisticsDrawNum,
                          u.StatisticsChallZAXSucc,  u.StatisticsChallWDFSucc,  u.StatisticsBeChallZAX,
                          u.StatisticsChallWDF,      u.StatisticsUnlockBG,      u.StatisticsUnlockIcon};
    for (int i = 0; i < 15; i++)
        snprintf(s[3 + i], n, "%d", counts[i]);
    _staticsOffsetY = 10;
    staticWaitFrame = 0;
}

// The list follows a dragging finger; untouched it waits, then creeps up a
// pixel a frame.
void CGameStateMainMenu::updateStatics() {
    if (mpGame->mbBnIsTouch) {
        int drag = mpGame->gBnTouchDetaY;
        if (drag != miStaticDeltaYBak) {
            _staticsOffsetY += drag - miStaticDeltaYBak;
            miStaticDeltaYBak = drag;
        }
    } else if (miStaticDeltaYBak != 0) {
        miStaticDeltaYBak = 0;
        staticWaitFrame = 0;
    } else if (staticWaitFrame <= kIdleFrames) {
        staticWaitFrame++;
    } else {
        _staticsOffsetY--;
    }
}

void CGameStateMainMenu::HandleStaticsInput() {
    if (!mpGame->IsBnClick(1))
        return;
    meMenuCtrlState = eMainMenu_Brief;
    if (moKeypad)
        moKeypad->Update();
}

void CGameStateMainMenu::paintStatics() {
    PaintBackground();
    PaintPanel();
    PaintCaption(19);
    mpGame->paintBackBn(true);
    assert(_staticsStrings && "_staticsStrings");
    KeepInRange(_staticsOffsetY);
    PaintStaticsRows();
    MaskStaticsWindow();
}

// A label wraps short of its figure, which stands right-aligned at kFigureX
// beside the label's last line: a long label and a long figure (a German
// label beside the time played) must not run into each other.
int CGameStateMainMenu::StaticsLabelWidth(ASprite* font, const char* figure) {
    const int figureW = figure ? font->GetStringWidth(figure, -1) >> 16 : 0;
    return std::min(kLabelW, kFigureX - figureW - kFigureGap - kWinX);
}

// Each label as a page short of its figure; the figure beside the last line.
void CGameStateMainMenu::PaintStaticsRows() {
    ASprite* font = fontManager::getInstance()->obtain(fontManager::fontMiddle);
    if (!font)
        return;
    bool cjk = g_LanguageInternalId == LANG_JP || g_LanguageInternalId == LANG_KR;
    int y = kWinY;
    for (int i = 0; _staticsStrings[i]; i++) {
        const char* label = MenuText(383 + i);
        const int width = StaticsLabelWidth(font, _staticsStrings[i]);
        int lines[ASprite::kMaxPageLines + 1] = {};
        font->GetPageLine(label, width, lines);
        ASprite::SetClip(kWinX, kWinY, kWinW, kWinH);
        font->DrawPage(label, kWinX, _staticsOffsetY + y + (cjk ? 5 : 0), width, -1, Graphics::LEFT);
        // (A draw gives the clip back; an empty text draws nothing.)
        ASprite::ResetClip();
        y += (lines[0] > 1 ? lines[0] - 1 : 0) * kRowH;
        ASprite::SetClip(kWinX, kWinY, kWinW, kWinH);
        DrawString(_staticsStrings[i], -1, fontManager::fontMiddle, kOrange, kFigureX, _staticsOffsetY + y,
                   Graphics::RIGHT, 1, 0);
        ASprite::ResetClip();
        y += kRowH;
    }
}

// What scrolled out of the window is covered by the background, the panel and
// the title drawn again above and below it.
void CGameStateMainMenu::MaskStaticsWindow() {
    const int bands[2][2] = {{0, 52}, {268, 52}};
    for (const auto& b : bands) {
        ASprite::SetClip(kWinX, b[0], kWinW, b[1]);
        PaintBackground();
        ASprite::SetClip(kWinX, b[0], kWinW, b[1]);
        PaintPanel();
        PaintCaption(19);
    }
    ASprite::ResetClip();
}
