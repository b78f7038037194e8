// The career's own screens: the welcome and the objective a new career shows
// first, and the brief, the hub that shows the player and leads to the
// statistics, the cups, the puzzle and the next career match (or, once the
// career is won, to the results state's reborn menu).
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "ASprite.h"
#include "CGame.h"
#include "CGameProfile.h"
#include "CGameStateMainMenu.h"
#include "CGameStateScoreBoard.h"
#include "CMenu.h"
#include "Graphics.h"
#include "fontManager.h"

namespace {
const unsigned kHighlight = 0xFF00F6FFu;
// Frames each of the brief's alternating lines shows.
const int kBlinkFrames = 100;

// A pulse of `period` frames: 0 at its ends, 255 in its middle.
int Pulse(int counter, int period) {
    double phase = (double)(counter % period) / period;
    return (int)(sin(phase * 3.14159265358979) * 255);
}

int WithAlpha(int alpha) { return (int)(((unsigned)alpha << 24) | 0x00FFFFFFu); }

// Marks each '5' and each "ZAX" of the text in the highlight colour.
void MarkWelcome(ASprite* font, const char* text) {
    font->ResetColorString();
    int n = (int)strlen(text);
    for (int i = 0; i < n; i++) {
        int run = text[i] == '5' ? 1 : strncmp(text + i, "ZAX", 3) == 0 ? 3 : 0;
        if (run == 0)
            continue;
        font->SetColorString(i, -1);
        font->SetColorString(i + run, (int)kHighlight);
        i += run - 1;
    }
    font->SetUseColorString(true);
}
}  // namespace

void CGameStateMainMenu::PaintPanel() { PaintSpriteFrame(62, 0, 200, 160); }

void CGameStateMainMenu::PaintCareerText(int caption, int text, bool highlight) {
    PaintBackground();
    PaintCaption(caption);
    PaintPanel();
    PaintSpriteFrame(58, 0, 0, 0);
    fontManager* fonts = fontManager::getInstance();
    if (ASprite* font = fonts->obtain(fontManager::fontInGame)) {
        const char* body = MenuText(text);
        if (highlight)
            MarkWelcome(font, body);
        font->DrawPage(body, 200, 160, 300, -1, Graphics::HV_CENTER);
        // The marks would colour the next page drawn in this font.
        font->ResetColorString();
    }
    DrawString(MenuText(0), -1, fontManager::fontMenu, WithAlpha(Pulse(mpGame->miLoadingAnimCtr, 20)), 200, 300,
               Graphics::HV_CENTER, 1, 0);
}

void CGameStateMainMenu::paintWelcome() { PaintCareerText(22, 425, true); }

void CGameStateMainMenu::paintObjective() { PaintCareerText(23, 426, false); }

void CGameStateMainMenu::updateBrief() {
    CMenu* m = mpMenuBrief;
    m->Attach(false);
    m->Update();
    sUserProfile* u = User();
    if (u && u->UnlockRewardGrids > 2)
        m->SetMenuItemUnActive(RewardGrids);
    else
        m->RecoverMunuItem();
    if (!m->mbMenuActive)
        return;
    m->ResetShine();
    HandleBriefSelect();
    miAnimCtr = 0;
}

void CGameStateMainMenu::HandleBriefInput() {
    if (mpGame->IsBnClick(1))
        ChooseBack(mpMenuBrief);
    sUserProfile* u = User();
    // 100 statistics, 101 cups, 102 puzzle (none left once all three are
    // finished), 103 Start.
    for (int b = 100; b <= 103; b++) {
        if (b == 102 && u && u->UnlockRewardGrids > 2)
            continue;
        if (mpGame->IsBnClick(b))
            ChooseItem(mpMenuBrief, b - 100);
    }
}

void CGameStateMainMenu::HandleBriefSelect() {
    CMenu* m = mpMenuBrief;
    if (m->IsKeyTriggered(2)) {
        meMenuCtrlState = mbReturnDiff ? eMainMenu_ChooseHardEsay : eMainMenu_Mode;
        m->Detach();
        m->ResetSelectTo(m->miMenuItemCount - 1);
        return;
    }
    switch (m->miCurrentSelect) {
    case Statistic:
        initStatics();
        meMenuCtrlState = eMainMenu_Statics;
        break;
    case RewardCups:
        // The cup rows start unscrolled.
        for (int k = 0; k < kCups; k++)
            mpGame->SetBnRect(255 + k, RECT_BUTTON, 21, 58 + 68 * k, 358, 68, 4);
        meMenuCtrlState = eMainMenu_RewardCups;
        break;
    case RewardGrids:
        EnterRewardGrids();
        break;
    case StartGame:
        StartCareer();
        break;
    case None:
        break;
    default:
        printf("\nwrong select.");
        break;
    }
}

// The next career match, or the reborn menu of a career already won.
void CGameStateMainMenu::StartCareer() {
    sUserProfile* u = User();
    if (u && u->mbSaveFinishGame) {
        mpGame->SetGameState(GameStateScoreBoard);
        SetInitState(CGameStateScoreBoard::eScoreReborn);
        mpGame->NewRandBG();
        mpGame->miFrameDelayMenu = 0;
        mpGame->mbReturnFromScoreBoardToMM = true;
        return;
    }
    mpGame->meGameMode = CGame::eMatchMode;
    mpGame->SetGameState(GameStateMatch);
    mpGame->SetLoadRnd(u ? u->meRound : 0);
    mpGame->NewRandBG();
    mpGame->SetPlayerType();
}

void CGameStateMainMenu::paintBrief() {
    fontManager* fonts = fontManager::getInstance();
    for (int f : {fontManager::fontInGame, fontManager::fontMiddle})
        if (ASprite* font = fonts->obtain(f))
            font->resetTransform();
    PaintBackground();
    PaintCaption(13);
    mpGame->paintBackBn(true);
    PaintMenuTouchedFrame(33, 5, 16, 103, 0);
    if (sUserProfile* u = User()) {
        if (ASprite* icons = LoadedSprite(41)) {
            icons->PaintSpecialFrame(16 + u->IconColor, 237, 70, 0, 1.0f, 0);
            icons->PaintSpecialFrame(u->IconID, 237, 70, 0, 1.0f, 0);
        }
        PaintBriefLines(*u);
    }
    mpMenuBrief->Paint();
}

// The name (five bytes at most), and below it the score and the career level
// taking turns every 100 frames, each fading in and out.
void CGameStateMainMenu::PaintBriefLines(sUserProfile& u) {
    char number[16] = {};
    ForamtScoreNum(number, u.Score);
    char score[32];
    snprintf(score, sizeof(score), "%s %s", MenuText(418), number);
    // An empty name takes the default player name for good.
    if (!u.Name[0])
        snprintf(u.Name, sizeof(u.Name), "%s", MenuText(336));
    char name[8];
    snprintf(name, sizeof(name), "%.5s%s", u.Name, strlen(u.Name) > 5 ? "." : "");
    const int left = Graphics::VCENTER | Graphics::LEFT;
    DrawString(name, -1, fontManager::fontMiddle, -1, 277, 55, left, 1, 0);
    const char* second = score;
    if (miFrameCounter % (2 * kBlinkFrames) >= kBlinkFrames) {
        static const int kLevelText[4] = {-1, 31, 32, 33};
        int level = u.miMatchDifficultyCareer;
        second = level < 0 || level > 3 ? nullptr : level == 0 ? score : MenuText(kLevelText[level]);
    }
    if (second)
        DrawString(second, -1, fontManager::fontInGame, WithAlpha(Pulse(miFrameCounter, kBlinkFrames)), 277, 80, left, 1, 0);
}
