// The online leaderboard five a page, and the small painting services the
// online screens share: avatars by nickname (the match and results screens
// use them too), the spinning wait icon, the message box and a button with
// its pressed look.
#include <GLES/gl.h>
#include <cstdio>
#include <cstring>

#include "ASprite.h"
#include "CGLImage.h"
#include "CGame.h"
#include "CGameStateMainMenu.h"
#include "CMatchCanvas.h"
#include "CMenu.h"
#include "CResFile.h"
#include "CTouchScreen.h"
#include "CVQLiveGraphicsGL.h"
#include "FrameClock.h"
#include "FrameDraw.h"
#include "Graphics.h"
#include "Zephnet/Zephnet.h"
#include "Zephnet/ZephnetAvatars.h"
#include "fontManager.h"

namespace {
const int kBack = 1, kPrevPage = 416, kNextPage = 417;
const int kRowsPerPage = 5, kDownloaded = 33, kLastBuiltIn = 31, kLastFlag = 83;
const int kWhite = (int)0xffffffff, kGreen = (int)0xff00ff00;
// The width of the logical screen the menus are drawn on.
const int kScreenW = 400;
// The own line's middle; Japanese and Korean pages, laid out from half a
// line higher, this much lower.
const int kOwnLineY = 260, kGlyphMapPageDrop = 8;
// The column heads: the players' from its x, the scores' ending at its x,
// the countries' over the flags, at least a word's gap from each other.
const int kPlayerHeadX = 105, kItalianPlayerHeadX = 95, kScoreHeadRight = 329, kFlagsX = 240, kHeadGap = 16;

Zephnet* Online() { return Zephnet::GetInstance(); }

// Frames of the message box: the last one shown and the one it began.
int curFrame = -100, beginFrame = 0;

void CutName(char* out, size_t size, const char* name) {
    if (strlen(name) > 5)
        snprintf(out, size, "%.5s.", name);
    else
        snprintf(out, size, "%s", name);
}

int MenuTextWidth(const char* text) {
    ASprite* font = fontManager::getInstance()->obtain(fontManager::fontMenu);
    return font && text ? font->GetStringWidth(text, -1) >> 16 : 0;
}

// The middle of the country head `width` wide between the player head
// ending at playerRight and the score head starting at scoreLeft: over the
// flags, or as near them as the gaps allow; midway when both are short.
int CountryHeadX(int playerRight, int scoreLeft, int width) {
    const int lo = playerRight + kHeadGap + width / 2, hi = scoreLeft - kHeadGap - (width + 1) / 2;
    if (lo > hi)
        return (playerRight + scoreLeft) / 2;
    return kFlagsX < lo ? lo : kFlagsX > hi ? hi : kFlagsX;
}

// Replaces the first '_' of `text` by `value` into out.
void ReplaceMark(char* out, size_t size, const char* text, int value) {
    const char* mark = strchr(text, '_');
    if (!mark) {
        snprintf(out, size, "%s", text);
        return;
    }
    snprintf(out, size, "%.*s%d%s", (int)(mark - text), text, value, mark + 1);
}
}  // namespace

void paintCGLImage(vqlive::CGLImage* image, int x, int y, bool maybeRot) {
    if (!image || image->GetWidth() <= 0 || image->GetHeight() <= 0)
        return;
    // The social graphics that draw downloaded pictures inside the game's
    // frames: made at the first picture, as their 1.3 MB of batches are
    // cleared when made, which a player who never goes online never needs.
    static vqlive::CVQLiveGraphicsGL _g;
    // Drawn by GL at once, outside a recorded frame's list: without this the
    // list, drawn at the frame's end, would paint the seat or row over it.
    FrameDraw::getInstance()->DirectDraw();
    float sx = 30.0f / image->GetWidth(), sy = 30.0f / image->GetHeight();
    glPushMatrix();
    glScalef(sx, sy, 1);
    if (g2DCommRI.transform & IS_SCALE) {
        glTranslatef(x / sx, y / sy, 0);
        glScalef(g2DCommRI.scaleX / 65536.0f, g2DCommRI.scaleY / 65536.0f, 1);
        glTranslatef(-x / sx, -y / sy, 0);
    }
    _g.DrawRegion_NoClip_NoTranslat(image, 0, 0, image->GetWidth(), image->GetHeight(), maybeRot ? 4 : 1,
                                    (int)((x - 15) / sx), (int)((y - 15) / sy), 0);
    glPopMatrix();
}

void PaintOnlineAvatar(const char* name, int x, int y, bool maybeRot, float lean) {
    int id = 0;
    vqlive::CGLImage* image = nullptr;
    if (!getAvatarData(name, id, &image)) {
        CMatchCanvas::SpecialFrame(63, 153 + gLoadingNum % 8, x, y, 1.0f, maybeRot ? (int)lean : 0);
        return;
    }
    if (id == kDownloaded) {
        paintCGLImage(image, x, y, maybeRot);
        return;
    }
    if (id < 0)
        id = 0;
    if (id <= kLastBuiltIn)
        CMatchCanvas::SpecialFrame(63, 121 + id, x, y, 1.0f, maybeRot ? (int)lean : 0);
}

void CGameStateMainMenu::paintAvatarData(const char* name, int x, int y, bool maybeRot) {
    PaintOnlineAvatar(name, x, y, maybeRot, mpGame->AppendLeanAngle());
}

void CGameStateMainMenu::PaintLoginPic(int inFrame) {
    CMatchCanvas::Frame(47, 0, kScreenW - 30, 280);
    CMatchCanvas::SpecialFrame(47, 1, kScreenW - 30, 280, 1.0f, -18 * (inFrame % 20));
}

void PaintOnlineMessage(const char* str, const char* prompt) {
    int now = (int)g_dwCurrentFrm;
    if (now - curFrame > 5)
        beginFrame = now;
    curFrame = now;
    int frames = now - beginFrame < 20 ? now - beginFrame : 20;
    int alpha = (int)(frames * 255 / 100.0);
    CMatchCanvas::Fill(alpha << 24, 0, 0, kScreenW, 320);
    CMatchCanvas::Frame(62, 0, kScreenW / 2, 160);
    CMatchCanvas::Page(fontManager::fontMenu, str, kWhite, kScreenW / 2, 140, 300, Graphics::HV_CENTER);
    if (curFrame % 30 <= 9)
        CMatchCanvas::Text(fontManager::fontMenu, prompt, kWhite, kScreenW / 2, 300, Graphics::HV_CENTER);
}

void CGameStateMainMenu::DrawOnlineMessage(const char* str) { PaintOnlineMessage(str, MenuText(0)); }

void PaintServiceLostNotice(bool tapPrompt) {
    static int lastFrame = -100;
    int now = (int)g_dwCurrentFrm;
    if (now - lastFrame > 5)
        printf("\nonline notice: service not available, frame %d, %u ms\n", now, GetMicroseconds());
    lastFrame = now;
    PaintOnlineMessage(CGameState::MenuText(201), tapPrompt ? CGameState::MenuText(0) : "");
}

void CGameStateMainMenu::DrawOnlineErrorMessage() { PaintServiceLostNotice(true); }

void CGameStateMainMenu::DrawCover(int spr, int frame, int frameCover, int button) {
    PaintSpriteFrame(spr, frame, 0, 0);
    if (mpGame->mbBnIsTouch && mpGame->LightSelectBn(button, 0))
        PaintSpriteFrame(spr, frameCover, 0, 0);
}

// ---- Leaderboard --------------------------------------------------------------------------

void CGameStateMainMenu::EnterOnlineHightScore() {
    meMenuCtrlState = eMainMenu_OnlineHighScore;
    Online()->RequestRank();
}

void CGameStateMainMenu::HandleOnlineHightScore() {
    CMenu* m = mpMenuOnlineAction;
    if (mpGame->IsBnClick(kBack) && m) {
        m->TriggerShine(2);
        m->SetFadeAnim(true);
        mpMenu = m;
        m->ResetAnim();
        if (moKeypad)
            moKeypad->Update();
        clearAvatarData(true);
    }
    int count = Online()->GetLeaderBoardCount();
    miRankMaxPage = (count + 4) / kRowsPerPage;
    if (miRankMaxPage == 0)
        miRankMaxPage = 1;
    int page = miRankPage;
    if (miRankPage >= 1 && mpGame->IsBnClick(kPrevPage))
        miRankPage--;
    if (miRankPage < miRankMaxPage - 1 && mpGame->IsBnClick(kNextPage))
        miRankPage++;
    if (page != miRankPage) {
        clearAvatarRequest();
        for (int i = 0; i < kRowsPerPage; i++)
            addAvatarRequest(Online()->GetLeaderBoardName(miRankPage * kRowsPerPage + i), false);
        Online()->applyAvatarRequest();
    }
    ReportOnlineHightScore();
    if (!m)
        return;
    m->Attach(false);
    m->Update();
    if (!m->mbMenuActive)
        return;
    m->ResetShine();
    if (m->IsKeyTriggered(2)) {
        meMenuCtrlState = eMainMenu_OnlineAction;
        mpMenu = m;
        m->ResetAnim();
        m->ResetSelectTo(0);
        Effect(21);
    }
}

// Says the page once the service's ranking has filled it, and again when it
// changes: "online board: page P rank R score S, <name> <score>..." (the own
// rank and score, then the page's rows).
void CGameStateMainMenu::ReportOnlineHightScore() {
    if (!Online()->HasRanking())
        return;
    char line[160];
    int n = snprintf(line, sizeof(line), "online board: page %d rank %d score %d,", miRankPage,
                     Online()->GetRankingIndex(), Online()->GetScore());
    int first = miRankPage * kRowsPerPage, count = Online()->GetLeaderBoardCount();
    for (int i = first; i < first + kRowsPerPage && i < count && n < (int)sizeof(line); i++)
        n += snprintf(line + n, sizeof(line) - n, " %.10s %d", Online()->GetLeaderBoardName(i),
                      Online()->GetLeaderBoardScore(i));
    SayRoom(line);
}

void CGameStateMainMenu::PaintRankRow(int r) {
    bool japanese = g_LanguageInternalId == LANG_JP;
    int n = miRankPage * kRowsPerPage + r, y = 81 + 34 * r + (japanese ? 10 : 0);
    int iconY = japanese ? y - 10 : y;
    char text[32];
    snprintf(text, sizeof(text), "%d", n + 1);
    CMatchCanvas::Text(fontManager::fontSmall, text, kGreen, 80, y, Graphics::LEFT | Graphics::VCENTER);
    // A row nobody holds shows a dash for its name, and nothing more.
    if (Online()->GetLeaderBoardRank(n) == -1) {
        CMatchCanvas::Text(fontManager::fontSmall, "-", kWhite, 148, y, Graphics::LEFT | Graphics::VCENTER);
        return;
    }
    const char* name = Online()->GetLeaderBoardName(n);
    paintAvatarData(name, 123, iconY, false);
    CutName(text, sizeof(text), name);
    CMatchCanvas::Text(fontManager::fontSmall, text, kWhite, 148, y, Graphics::LEFT | Graphics::VCENTER);
    int flag = Online()->GetFlagID(name);
    if (mpGame->meGameMode == CGame::eMultiPlayer_Online && flag >= 1 && flag <= kLastFlag)
        CMatchCanvas::SpecialFrame(63, flag, 240, iconY, 0.6f, 0);
    snprintf(text, sizeof(text), "%d", Online()->GetLeaderBoardScore(n));
    CMatchCanvas::Text(fontManager::fontSmall, text, kWhite, 328, y, Graphics::RIGHT | Graphics::VCENTER);
}

void CGameStateMainMenu::PaintOnlineHightScore() {
    PaintBackground();
    PaintSpriteFrame(96, 32, kScreenW / 2, 14);
    PaintSpriteFrame(73, 0, 0, 0);
    PaintSpriteFrame(73, 1, 0, 0);
    int headY = g_LanguageInternalId == LANG_JP ? 62 : 52;
    const int playerX = g_LanguageInternalId == LANG_IT ? kItalianPlayerHeadX : kPlayerHeadX;
    const int countryX = CountryHeadX(playerX + MenuTextWidth(MenuText(55)),
                                      kScoreHeadRight - MenuTextWidth(MenuText(164)), MenuTextWidth(MenuText(516)));
    CMatchCanvas::Page(fontManager::fontMenu, MenuText(55), kWhite, playerX, headY, 200,
                       Graphics::LEFT | Graphics::VCENTER);
    CMatchCanvas::Text(fontManager::fontMenu, MenuText(516), kWhite, countryX, headY, Graphics::HV_CENTER);
    CMatchCanvas::Text(fontManager::fontMenu, MenuText(164), kWhite, kScoreHeadRight, headY,
                       Graphics::RIGHT | Graphics::VCENTER);
    if (!Online()->HasRanking()) {
        PaintLoginPic((int)g_dwCurrentFrm);
        DrawCover(33, 1, 12, kBack);
        return;
    }
    for (int r = 0; r < kRowsPerPage; r++)
        PaintRankRow(r);
    char line[128], half[128];
    if (Online()->GetRankingIndex() < 1) {
        snprintf(line, sizeof(line), "%s", MenuText(209));
    } else {
        ReplaceMark(half, sizeof(half), MenuText(208), Online()->GetScore());
        ReplaceMark(line, sizeof(line), half, Online()->GetRankingIndex());
    }
    bool glyphMap = g_LanguageInternalId == LANG_JP || g_LanguageInternalId == LANG_KR;
    CMatchCanvas::Page(fontManager::fontMenu, line, kWhite, 25, kOwnLineY + (glyphMap ? kGlyphMapPageDrop : 0),
                       kScreenW - 50, Graphics::LEFT | Graphics::VCENTER);
    DrawCover(33, 1, 12, kBack);
    if (miRankPage > 0)
        PaintSpriteFrame(63, 86, 0, 0);
    if (miRankPage < miRankMaxPage - 1)
        PaintSpriteFrame(63, 85, 0, 0);
}
