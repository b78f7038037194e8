// Match state: the frame's picture by sub-state and the table's layers, with
// the overlays that sit on top of the table (veil, handover, warning, winner,
// the notice of a player who left).
#include "CGameStateMatch.h"

#include "ASprite.h"
#include "CCardList.h"
#include "CMatchCanvas.h"
#include "CMenu.h"
#include "CPlayer.h"
#include "Graphics.h"
#include "MatchPaintKit.h"
#include "fontManager.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

const int LOG_LOCK_MODE = CGame::eMultiPlayerMode;
const int WINNER_TEXT_COLOR = static_cast<int>(0xFFFFA900);

void ResetTranslation() {
    Graphics* gfx = Graphics::getInstance();
    gfx->mfTransX = gfx->mfTransY = gfx->mfTransZ = 0;
}

void Append(char* out, size_t size, const char* text) {
    const size_t used = strlen(out);
    if (used + 1 < size)
        snprintf(out + used, size - used, "%s", text);
}

// The handover notice: the handover text with the next person's name in
// place of its '#', then on a line of its own the tap prompt, which ends with
// a full stop where the language writes one.
void HandoverText(const char* pattern, const char* name, const char* tap, int lang, char* out, size_t size) {
    // The page's forced line break: Japanese pages break at '~', Korean ones
    // at '|'.
    const char* brk = lang == LANG_JP ? "~" : lang == LANG_KR ? "|" : "\n";
    const char* mark = strchr(pattern, '#');
    if (mark != nullptr)
        snprintf(out, size, "%.*s%.31s%s%s%s", static_cast<int>(mark - pattern), pattern, name, mark + 1, brk, tap);
    else
        snprintf(out, size, "%s%s%s", pattern, brk, tap);
    const size_t n = strlen(out);
    const bool stop = lang != LANG_JP && lang != LANG_KR && lang != LANG_DE;
    if (stop && n > 0 && out[n - 1] != '.')
        Append(out, size, ".");
}

}  // namespace

// ---- The frame by sub-state ----

void CGameStateMatch::Paint() {
    if (meCrtState != eShowWinLose)
        CMatchCanvas::Clear();
    g2DCustomShaderVector = KSL_BSV_INVALID;
    switch (meCrtState) {
    case eIDLE:
        if (mbPaintInIDLE)
            paintObjective();
        break;
    case eChooseBG:
        paintChooseBG();
        if (mpMenuBG != nullptr)
            mpMenuBG->Paint();
        break;
    case eDealCards:
        if (!mbShowContrl && mbPaintInIDLE) {
            paintObjective();
        } else if (mbShowContrl) {
            paintControls();
        } else {
            paintMatch();
            if (miPlayBegin <= 32)
                paintPlayBegin(miPlayBegin);
        }
        break;
    case ePlayCards:
    case eIGMWaiting:
        paintMatch();
        paintVeil();
        break;
    case eInGameMenu:
        CMatchCanvas::Frame(gp_GameApp->msRandBG.miLoadingRandBGSprite, 0, 0, 0);
        paintIGM();
        break;
    case eOnlineError:
        // The notice shows whatever is loaded: over the table, or over black
        // while the end-of-hand show has the table's pictures unloaded.
        if (miBGSpriteID >= 0 && miBGSpriteID < ASprite::kSpriteCount && ASprite::gSprite[miBGSpriteID] != nullptr)
            paintMatch();
        paintOnlineError();
        break;
    case eShowWinLose:
        if (paintVideoSequence())
            return;
        break;
    default:
        printf("\nctr state error.");
        break;
    }
    CGameState::Paint();
}

void CGameStateMatch::paintControls() {
    const int lang = g_LanguageInternalId;
    CMatchCanvas::Frame(gp_GameApp->msRandBG.miLoadingRandBGSprite, 0, 0, 0);
    CMatchCanvas::Frame(62, 0, 200, 160);
    CMatchCanvas::Frame(4, 0, 0, 0);
    CMatchCanvas::Text(fontManager::fontMiddle, MenuText(247), MP_WHITE, 200, 50, Graphics::HCENTER);
    CMatchCanvas::Anim(4, miControlID + 2, -40, 0);
    const int y = (lang == LANG_JP || lang == LANG_KR) ? 195 : 180;
    const int width = lang == LANG_DE ? 320 : 300;
    CMatchCanvas::Page(fontManager::fontInGame, MenuText(501 + miControlID), MP_WHITE, 200, y, width,
                       Graphics::HCENTER);
    gp_GameApp->paintOkBn();
    if (miControlID > 0)
        gp_GameApp->paintBackBn(true);
}

// The veil and its texts. The veil's strength moves only while painted.
void CGameStateMatch::paintVeil() {
    if (meCrtState == ePlayCards) {
        if (miPaintIGMWaing > 0)
            --miPaintIGMWaing;
    } else if (miPaintIGMWaing < 30) {
        ++miPaintIGMWaing;
    }
    CMatchCanvas::Fill(static_cast<int>(static_cast<unsigned>(miPaintIGMWaing * 128 / 30) << 24), 0, 0, 400, 320);
    if (meCrtState == eIGMWaiting) {
        CMatchCanvas::Text(fontManager::fontMenu, MenuText(176), MP_WHITE, 200, 160, Graphics::HV_CENTER);
        return;
    }
    PaintLeaveMsg(120 - miLeaveAnimCtrl, mcLeaveName);
    if (miLeaveAnimCtrl == 0)
        memset(mcLeaveName, 0, sizeof(mcLeaveName));
    if (gp_GameApp->mbAddFriend)
        gp_GameApp->PaintAddFriend(gp_GameApp->mcAddFriendName, MenuText(207));
}

// The win or lose show. Its frame count moves only while painted; true when
// the state has been left for the score board.
bool CGameStateMatch::paintVideoSequence() {
    if (!mbFirstVideo) {
        ++miMusicLag;
        if (miMusicLag == 1)
            CMatchCanvas::Music(miPaintVideoStyle == 0 ? 18 : 19, false);
    }
    const bool over = paintVideo(miPaintVideoStyle, miMusicLag);
    if (!over || miMusicLag <= 5)
        return false;
    if (SoundEngine_StopBackgroundMusic(false) != 0)
        printf("\nstop music failed.");
    return GoToResults();
}

// ---- The table ----

void CGameStateMatch::paintMatch() {
    if (!IsNetworkPlay())
        mbPaintWifiWaiting = false;
    if (ASprite* font = fontManager::getInstance()->obtain(fontManager::fontMenu))
        font->resetTransform();
    paintBG();
    if (!mbPaintWifiWaiting) {
        paintDirection();
        paintDrawPile();
    }
    ResetTranslation();
    paintDesk();
    paintTimer();
    if (mbPaintWifiWaiting)
        CMatchCanvas::Anim(17, 0, 200, 160);
    ResetTranslation();
    paintRolIcon();
    paintColorChange();
    if (miChangeHumanDisplayTurnCount >= 0) {
        mbPaintingSwitch = false;
        if (miChangeHumanDisplayTurnCount == miChangeHumanDisplayTurnTurnIconEnd)
            paintHandover();
        return;
    }
    paintButton();
    paintColorSelector(24 - miColorSelectCtrl);
    paintDoubt();
    paintZAX();
    mbPaintingSwitch = false;
    if (mbSwitchCard && miSwitchCardCtrl == 41)
        paintSwitchSelect();
    paintOverlays();
}

// Banner, hand mark, warning and winner display, over the finished table.
void CGameStateMatch::paintOverlays() {
    if (meCrtState == ePlayCards && mbLogPaint && miDoubtAnimCtrl == 0) {
        if (MP_Mode() != LOG_LOCK_MODE) {
            paintLOG();
        } else {
            if (!mbLockLog)
                paintLOG();
            if (miLogTimeCtrl == 0)
                mbLockLog = true;
        }
    }
    // The played card's hand mark only counts down; nothing shows it.
    if (miHandCtrl > 0)
        --miHandCtrl;
    mbHandPaint = miHandCtrl != 0;
    if (gp_GameApp->mbWarningActive) {
        const int alpha = static_cast<int>(gp_GameApp->mfWarningValue * 255);
        if (gp_GameApp->miPaintWarningCtrl == 24)
            CMatchCanvas::Effect(54);
        CMatchCanvas::Tint(alpha);
        CMatchCanvas::Frame(10, 34, 200, 150);
    }
    paintWinner();
}

// The winner at the end of a hand. Its countdown moves only while painted,
// and when it runs out the painter moves the match on (score board in
// pass-and-play, else the win or lose show).
void CGameStateMatch::paintWinner() {
    if (miPaintWinCtrl <= 0)
        return;
    CGame* game = gp_GameApp;
    const bool passAndPlay = MP_PassAndPlay();
    if (--miPaintWinCtrl == 0) {
        if (passAndPlay) {
            game->SetGameState(GameStateScoreBoard);
            game->NewRandBG();
            return;
        }
        meCrtState = eShowWinLose;
    }
    if (game->miLastWinner == 0 && !passAndPlay) {
        miPaintWinCtrl = 0;
        meCrtState = eShowWinLose;
        return;
    }
    if (MP_Mode() == CGame::eMatchMode)
        return;
    if (CPlayer* winner = WinnerToShow())
        paintWinnerBox(winner);
}

CPlayer* CGameStateMatch::WinnerToShow() {
    if (!MP_PassAndPlay()) {
        const int w = gp_GameApp->miLastWinner;
        return (w >= 0 && w < eLocationCount) ? mpPlayerList[w] : nullptr;
    }
    for (int i = 0; i < eLocationCount; ++i) {
        CPlayer* p = mpPlayerList[i];
        if (p != nullptr && p->mePlayerType != CPlayer::eNonePlayer && p->mpCardList != nullptr &&
            p->mpCardList->GetLength() == 0)
            return p;
    }
    return nullptr;
}

void CGameStateMatch::paintWinnerBox(CPlayer* winner) {
    const bool turned = MP_Turned();
    const int y = turned ? 160 : 150;
    char text[256];
    snprintf(text, sizeof(text), "%s| %s", winner->msName, MenuText(411));
    CMatchCanvas::Frame(62, 0, 200, 160);
    if (MP_Online())
        paintAvatar(winner->msName, 200, y, turned);
    else
        CMatchCanvas::SpecialFrame(0, 25 + winner->mtICON.IconColor, 200, y, 1.0f, MP_LeanAngle());
    CMatchCanvas::SpecialFrame(41, winner->mtICON.IconID, 200, y, 1.0f, MP_LeanAngle());
    if (turned) {
        CMatchCanvas::SetRotString(true);
        CMatchCanvas::Page(fontManager::fontInGame, text, WINNER_TEXT_COLOR, 340, 160, 200, Graphics::HV_CENTER);
        CMatchCanvas::SetRotString(false);
    } else {
        CMatchCanvas::Page(fontManager::fontInGame, text, WINNER_TEXT_COLOR, 200, y + 50, 200, Graphics::HV_CENTER,
                           0.4f);
    }
}

// ---- Handover to the next person (pass-and-play) ----

void CGameStateMatch::paintHandover() {
    CMatchCanvas::Frame(0, MP_Map(0, 42), 0, 0);
    const CPlayer* p = OnTurnPlayer();
    char text[256];
    HandoverText(MenuText(HANDOVER_TEXT), p != nullptr ? p->msName : "", MenuText(217), g_LanguageInternalId, text,
                 sizeof(text));
    if (!MP_Turned()) {
        CMatchCanvas::Page(fontManager::fontMenu, text, MP_WHITE, 200, 205, 300, Graphics::HV_CENTER);
        return;
    }
    CMatchCanvas::SetRotString(true);
    CMatchCanvas::Page(fontManager::fontMenu, text, MP_WHITE, 365, 160, 260, Graphics::HV_CENTER);
    CMatchCanvas::SetRotString(false);
}

// ---- A player who left ----

void CGameStateMatch::PaintLeaveMsg(int frame, const char* name) {
    if (frame < 60 || frame > 119)
        return;
    const int alpha = static_cast<int>(255 * sinf((frame - 60) * MP_PI / 60));
    const int color = static_cast<int>(static_cast<unsigned>(alpha & 0xFF) << 24 | 0x808080u);
    // The name comes from a peer's message: read no more than its buffer holds.
    char shown[32];
    snprintf(shown, sizeof(shown), "%.*s", static_cast<int>(sizeof(shown)) - 1, name != nullptr ? name : "");
    CMatchCanvas::Text(fontManager::fontMenu, shown, color, 200, 190, Graphics::HCENTER);
    CMatchCanvas::Text(fontManager::fontMenu, MenuText(499), color, 200, 216, Graphics::HCENTER);
}
