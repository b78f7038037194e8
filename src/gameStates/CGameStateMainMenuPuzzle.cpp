// The reward puzzle, sub-state eMainMenu_RewardGrids: the career brief opens
// it; the player drags the pieces won in career matches from the waiting
// slots onto the 3 by 3 board, swaps them and turns them by taps. A finished
// picture pulses, asks for OK, unlocks its icon and shows the unlock
// animation. The board (RewardGridsData) is a working copy of the current
// user record and writes back to it while pieces move.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ASprite.h"
#include "CGame.h"
#include "CGameProfile.h"
#include "CGameStateMainMenu.h"
#include "CKeypad.h"
#include "CMatchCanvas.h"
#include "CUnlockAnim.h"
#include "Graphics.h"
#include "Languages.h"
#include "MatchPaintKit.h"
#include "RewardGridsData.h"
#include "fontManager.h"

namespace {
const int kBnScreen = 0;
const int kBnBack = 1;
const int kBnOk = 2;
const int kBoardSprite = 88;
const int kTextBoxSprite = 70;
const int kCaptionFrame = 18;
const int kTextFirstVisit = 438;
const int kTextNoPieces = 439;
const int kTextComplete = 440;
// The finished picture pulses three times before its OK is offered.
const int kShineFrames = 60;
// The messages show only in the text box's band.
const int kBandTop = 198;
const int kBandBottom = 270;
const int kLastLanguage = 6;
// The messages wrap inside the text box, clear of its rounded ends.
const int kPageWidth = 360;

bool NoPieces(const sUserProfile& u) {
    for (int i = 0; i < RewardGridsData::TILES; i++)
        if (u.miGrids[i] != -1 || u.miListGrids[i] != -1)
            return false;
    return true;
}

// A sprite frame inside a clip rectangle: every frame drawn resets the clip.
void ClippedFrame(int clipY, int clipH, int sprite, int frame, int x, int y) {
    Graphics::getInstance()->SetClip(0, clipY, 400, clipH);
    CMatchCanvas::Frame(sprite, frame, x, y);
}

ASprite* TextFont() { return fontManager::getInstance()->obtain(fontManager::fontInGame); }

int PageLines(const char* text, bool japanese) {
    ASprite* font = TextFont();
    if (!font || !text)
        return 0;
    if (japanese)
        return font->GetPageLineJap(text, kPageWidth);
    int lines = 0;
    font->GetPageLine(text, kPageWidth, &lines);
    return lines;
}
}  // namespace

void CGameStateMainMenu::EnterRewardGrids() {
    sUserProfile* u = User();
    if (!u)
        return;
    const int sprite = RewardGridsData::PictureSprite(u->UnlockRewardGrids);
    if (sprite < 0)
        printf("\nNO have this reward grid.");
    else
        miCurRewardGrid = sprite;
    meMenuCtrlState = eMainMenu_RewardGrids;
    u->EnterRewardTableTime++;
    // Only visits that find pieces count.
    if (NoPieces(*u)) {
        meRewardGridsState = NoGrids;
        u->EnterRewardTableTime--;
    } else if (u->EnterRewardTableTime == 1) {
        meRewardGridsState = FirstPlayPuzzle;
    }
    eMainMenu_RewardGrids_init();
}

void CGameStateMainMenu::eMainMenu_RewardGrids_init() {
    eMainMenu_RewardGrids_destory();
    m_rewardData = new RewardGridsData();
    m_rewardData->init();
}

void CGameStateMainMenu::eMainMenu_RewardGrids_destory() {
    delete m_rewardData;
    m_rewardData = nullptr;
}

void CGameStateMainMenu::eMainMenu_RewardGrids_update() {
    if (meRewardGridsState == GridsSuccess) {
        miShineTime++;
        return;
    }
    if (meRewardGridsState != GridsMove || !m_rewardData)
        return;
    m_rewardData->updateDrop();
    m_rewardData->update();
    const sUserProfile* u = User();
    if (u && !m_rewardData->isChanging() && RewardGridsData::IsPictureComplete(*u))
        meRewardGridsState = GridsSuccess;
}

void CGameStateMainMenu::HandleRewardGrids() {
    switch (meRewardGridsState) {
    case GridsSuccess:
        if (mbResponseOK && mpGame->IsBnClick(kBnOk))
            FinishRewardGrid();
        break;
    case GridsAnim:
        if (mpGame->IsBnClick(kBnScreen))
            meMenuCtrlState = eMainMenu_Brief;
        break;
    case NoGrids:
        if (!mpGame->IsBnClick(kBnOk))
            break;
        if (g_LanguageInternalId > kLastLanguage)
            printf("\nNo this language.");
        else
            InitializeTableState();
        break;
    case FirstPlayPuzzle:
        if (mpGame->IsBnClick(kBnOk))
            InitializeTableState();
        break;
    default:
        // Pieces moved so far stay in the record. The brief's own Back
        // must not see the same tap.
        if (mpGame->IsBnClick(kBnBack)) {
            InitializeTableState();
            meMenuCtrlState = eMainMenu_Brief;
            mpGame->ResetBnClick(kBnBack);
        }
        break;
    }
    if (moKeypad)
        moKeypad->Update();
}

// The OK under a finished picture: its icon is unlocked, the pieces go and
// the next picture starts; the save is written at once.
void CGameStateMainMenu::FinishRewardGrid() {
    sUserProfile* u = User();
    if (!u)
        return;
    RewardGridsData::FinishPicture(*u, miCurRewardGrid);
    InitializeTableState();
    CGameProfile::getInstance()->Save();
    meRewardGridsState = GridsAnim;
    mbResponseOK = false;
}

void CGameStateMainMenu::paintUnlockIcon() {
    const sUserProfile* u = User();
    CUnlockAnim::PaintUnlockIcon(miUnlockAnimCtrl, mpGame->msRandBG.miRandBGSprite, miCurRewardGrid,
                                 u ? u->IconColor : 0, miFrameCounter);
}

void CGameStateMainMenu::paintUnlockAnim(int frame) { CUnlockAnim::PaintUnlockAnim(frame); }

void CGameStateMainMenu::PaintGridsFrame() {
    PaintBackground();
    CMatchCanvas::Frame(kBoardSprite, 0, 0, 20);
    PaintCaption(kCaptionFrame);
}

void CGameStateMainMenu::eMainMenu_RewardGrids_paint() {
    if (meRewardGridsState == GridsAnim) {
        paintUnlockIcon();
        return;
    }
    PaintGridsFrame();
    if (meRewardGridsState == GridsSuccess) {
        PaintGridsSuccess();
        return;
    }
    if (m_rewardData)
        m_rewardData->paint(miCurRewardGrid);
    if (meRewardGridsState == NoGrids)
        PaintGridsMessage(kTextNoPieces);
    else if (meRewardGridsState == FirstPlayPuzzle)
        PaintGridsMessage(kTextFirstVisit);
    else
        mpGame->paintBackBn(true);
}

// The finished picture pulses three times; then the whole board, the
// message and the OK button, which from then on takes a tap (painting sets
// mbResponseOK, so the OK never acts before it was seen).
void CGameStateMainMenu::PaintGridsSuccess() {
    if (!m_rewardData)
        return;
    if (miShineTime < kShineFrames) {
        const double t = miShineTime / 20.0 * 3.14159265;
        const int alpha = (int)(fabs(cos(t)) * 255);
        for (int i = 0; i < RewardGridsData::TILES; i++) {
            CMatchCanvas::Tint(alpha);
            m_rewardData->m_units[i].paint(miCurRewardGrid);
        }
        return;
    }
    m_rewardData->paint(miCurRewardGrid);
    CMatchCanvas::Frame(kTextBoxSprite, 0, 0, 0);
    CMatchCanvas::Page(fontManager::fontInGame, MenuText(kTextComplete), MP_WHITE, 200, 234, 400,
                       Graphics::HV_CENTER);
    mpGame->paintOkBn();
    mbResponseOK = true;
}

// The no-pieces and first-visit messages: a page that scrolls up through the
// text box's band when it is long, with the screen around the band drawn
// again over what scrolled out of it.
void CGameStateMainMenu::PaintGridsMessage(int text) {
    const bool japanese = g_LanguageInternalId == LANG_JP;
    const bool noPieces = text == kTextNoPieces;
    const char* body = MenuText(text);
    const int fh = TextFont() ? TextFont()->GetFrameHeight(0) : 0;
    const int lines = PageLines(body, japanese);
    const int textHeight = (lines + 4) * fh;
    // The first-visit text hangs from below the board's second row, but
    // never above the band, where its first line would be hidden.
    int y = noPieces ? (japanese ? 245 : 234) : std::max(86 + 4 * fh + 30, kBandTop);
    if (japanese) {
        if (lines > 2 && --miGridsTextScroll < 80 - textHeight)
            miGridsTextScroll = 80;
    } else if (--miGridsTextScroll < -textHeight || lines <= 3) {
        miGridsTextScroll = 0;
    }
    y += miGridsTextScroll;
    CMatchCanvas::Frame(kTextBoxSprite, 0, 0, 0);
    if (noPieces)
        CMatchCanvas::Page(fontManager::fontInGame, body, MP_WHITE, 200, y, kPageWidth, Graphics::HV_CENTER);
    else
        CMatchCanvas::Page(fontManager::fontInGame, body, MP_WHITE, 200, y, kPageWidth, Graphics::HCENTER);
    const int bg = mpGame->msRandBG.miRandBGSprite;
    ClippedFrame(0, kBandTop, bg, 0, 0, 0);
    ClippedFrame(0, kBandTop, kBoardSprite, 0, 0, 20);
    ClippedFrame(0, kBandTop, kTextBoxSprite, 0, 0, 0);
    Graphics::getInstance()->SetClip(0, 0, 400, kBandTop);
    PaintCaption(kCaptionFrame);
    ClippedFrame(kBandBottom, 320 - kBandBottom, bg, 0, 0, 0);
    ClippedFrame(kBandBottom, 320 - kBandBottom, kTextBoxSprite, 0, 0, 0);
    Graphics::getInstance()->ResetClip();
    mpGame->paintOkBn();
}
