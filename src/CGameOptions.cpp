// Options and sound control of the application object that the game states
// share: channels, unlock look-ups, the confirmation dialog text, name merging,
// text rotation, and the hooks of a platform user list (none on this device).
#include "CGame.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "ASprite.h"
#include "CGameProfile.h"
#include "CMenu.h"
#include "CTouchScreen.h"
#include "Graphics.h"
#include "SocialEntry.h"
#include "cSoundMngSDL.h"
#include "cString.h"
#include "fontManager.h"

namespace {
// The confirmation flash counts down from this idle value.
const int kShineIdle = 10;
const int kSaveNoticeFrames = 120;
}  // namespace

void CGame::stopChannel(int chan) {
    // A later request for the music that was playing starts it again.
    if (chan == 1)
        currentMusicID = 0;
    mSoundMng.StopSnd(chan);
}

void CGame::enableChannel(int chan, bool enable) {
    if (chan == 0)
        mSoundMng.SetSFXEnable(enable);
    else if (chan == 1)
        mSoundMng.SetSoundEnable(enable);
}

bool CGame::selectIcon(int iconID) {
    sUserProfile* user = CurrentUser();
    if (iconID < 0 || iconID >= USER_ICONS || !user) {
        printf("\nDon't have the icon.");
        return false;
    }
    return user->IconUnlocked(iconID);
}

bool CGame::selectBGPic(int picID) {
    sUserProfile* user = CurrentUser();
    if (picID < 0 || picID >= USER_PICTURES || !user) {
        printf("\nDon't have the background picture.");
        return false;
    }
    return user->PictureUnlocked(picID);
}

// The dialog text, then a white flash that follows the dialog menu's shine.
void CGame::paintConfirmDia(ASprite* font, char* msg, bool choose) {
    miDiaAnimCtrl = mpMenuDia ? mpMenuDia->miShineTime : 0;
    if (font && msg) {
        font->resetTransform();
        font->DrawPage(msg, 205, 120, 300, -1, Graphics::HV_CENTER);
    }
    if (miDiaAnimCtrl == kShineIdle || miDiaAnimCtrl <= 0)
        return;
    int alpha = (int)(sin((kShineIdle - miDiaAnimCtrl) / 10.0 * 1.570796325) * 204);
    Graphics* gfx = Graphics::getInstance();
    gfx->SetColor((int)(((unsigned)alpha << 24) | 0x00FFFFFFu));
    gfx->FillRect(0, 0, Graphics::SCREEN_W, Graphics::SCREEN_H);
}

// Each notice stays four seconds; the next waits until the text pack is in.
void CGame::UpdateSaveNotice() {
    if (miSaveNoticeFrames > 0 && --miSaveNoticeFrames == 0)
        miSaveNoticeText = -1;
    if (miSaveNoticeFrames > 0 || !CGameState::m_textString || !CGameProfile::mpActiveProfile)
        return;
    miSaveNoticeText = CGameProfile::mpActiveProfile->TakeNotice();
    if (miSaveNoticeText < 0 && TakeSocialFileNotice())
        miSaveNoticeText = TEXT_SAVE_UNREADABLE;
    if (miSaveNoticeText >= 0) {
        printf("\nsave notice: %s", CGameState::m_textString->GetString(miSaveNoticeText));
        miSaveNoticeFrames = kSaveNoticeFrames;
    }
}

// A dark band across the screen with the text on it.
void CGame::PaintSaveNotice() {
    ASprite* font = fontManager::getInstance()->obtain(fontManager::fontMenu);
    if (miSaveNoticeText < 0 || !CGameState::m_textString || !font)
        return;
    Graphics* gfx = Graphics::getInstance();
    gfx->SetColor(static_cast<int>(0xC0000000u));
    gfx->FillRect(0, 80, Graphics::SCREEN_W, 80);
    font->resetTransform();
    font->DrawPage(CGameState::m_textString->GetString(miSaveNoticeText), 200, 120, 360, -1, Graphics::HV_CENTER);
}

// Copies str with every '_' replaced by name; the result is cut to what
// disStr holds (disSize bytes, terminator included) and always terminated.
void CGame::STR_Merge(const char* str, const char* name, char* disStr, size_t disSize) {
    if (!disStr || disSize == 0)
        return;
    size_t out = 0;
    const size_t room = disSize - 1;
    for (const char* p = str ? str : ""; *p && out < room; p++) {
        if (*p != '_') {
            disStr[out++] = *p;
            continue;
        }
        for (const char* n = name ? name : ""; *n && out < room; n++)
            disStr[out++] = *n;
    }
    disStr[out] = '\0';
}

void CGame::SetRotString(bool rot) {
    ASprite::SetRotType(rot && meLeanMode == eLean90 ? eStringRot90 : eStringRot0);
}

// This device has no platform user list.
bool CGame::InitM1AUsers() { return false; }
bool CGame::reorganizeUser() { return false; }
int CGame::AddM1AUsers(char*) { return 0; }
void CGame::EraseM1AUsers(int) {}
void CGame::EditM1AUsers(int, char*, char*) {}

void CGame::DarkScreen() {
    Graphics* gfx = Graphics::getInstance();
    gfx->SetColor((int)0x80000000u);
    gfx->FillRect(0, 0, Graphics::SCREEN_W, Graphics::SCREEN_H);
}

void CGame::PrintInfo() {}

int CGame::GetLanguageId(int) { return 0; }

// Hit test of a hand laid out vertically around y = 200, 27 pixels a card;
// cardID receives the offset of the touch below the top of the hand.
bool CGame::SelectCardToPlay(int cardNum, int& cardID, bool scaleSelectCard) {
    int x = mitouchX, y = mitouchY;
    if (scaleSelectCard) {
        CTouchPoint began;
        CTouchScreen::GetInstance()->GetBeganPoint(began);
        x = (int)began.m_x;
        y = (int)began.m_y + 27;
    }
    int half = cardNum / 2;
    double extra = cardNum % 2 ? 13.5 : 0;
    int top = (int)(200 - half * 27 - extra);
    int bottom = (int)(200 + half * 27 + extra);
    cardID = y - top;
    return x >= 0 && x <= 125 && y >= top && y <= bottom;
}
