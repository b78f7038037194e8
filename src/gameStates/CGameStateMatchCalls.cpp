// Match state: the pictures of calls and contests: the one-card call, the
// catch of a forgotten call, a challenge of a wild draw four and its result,
// the pulsing pile card of a jump-in or of a wild draw four that may be
// challenged, and the action banner at the seat a skip, draw or jump-in hit.
#include "CGameStateMatch.h"

#include "ASprite.h"
#include "CCard.h"
#include "CCardList.h"
#include "CGameProfile.h"
#include "CMatchCanvas.h"
#include "Client.h"
#include "CPlayer.h"
#include "Graphics.h"
#include "MatchPaintKit.h"

#include <cassert>
#include <cstdio>

namespace {

const int LOG_FRAMES = 36;
const int CHALLENGE_START = 112;  // challenge drawn at 112 - counter
const int RESULT_START = 74;      // result drawn at 74 - counter
const int CATCH_FRAMES = 36;
const int CALL_FRAMES = 35;
const int SWAP_CHOOSING = 41;

// Where the flying parts of a result or a catch go, by screen position.
const int SEAT_POINT_X[eLocationCount] = {244, 34, 244, 454};
const int SEAT_POINT_Y[eLocationCount] = {281, 151, 21, 151};
const int FLY_FROM_X = 244, FLY_FROM_Y = 151;

// Draw-banner block of sprite 15 by the number of cards.
int DrawBlock(int n) {
    if (n == 2)
        return 4;
    if (n == 4)
        return 0;
    if (n >= 6 && n <= 22 && n % 2 == 0)
        return 2 * n - 4;
    return 48;
}

struct tShift {
    int normal1, normal3, turned1, turned3;
};

tShift SkipShift(int lang) {
    switch (lang) {
    case LANG_FR: return {30, -30, -30, 30};
    case LANG_DE: return {20, -20, -30, 30};
    case LANG_EN: return {10, 10, -10, -10};
    case LANG_SP: return {10, 0, -10, 0};
    case LANG_JP:
    case LANG_KR: return {20, -20, -20, 20};
    default: return {0, 0, 0, 0};
    }
}

tShift JumpShift(int lang) {
    switch (lang) {
    case LANG_FR:
    case LANG_IT:
    case LANG_DE: return {20, -20, -20, 20};
    case LANG_JP:
    case LANG_KR: return {15, -30, -15, 30};
    default: return {0, 0, 0, 0};
    }
}

// Side positions move along the screen's long edge by language.
void ShiftSide(const tShift& s, int pos, bool turned, int& x, int& y) {
    if (pos != 1 && pos != 3)
        return;
    if (turned)
        y += pos == 1 ? s.turned1 : s.turned3;
    else
        x += pos == 1 ? s.normal1 : s.normal3;
}

struct tLogPose {
    float scale;
    float rot;
    int alpha;  // -1 untinted
};

// The banner spins in from half size, beats twice, rests and spins out.
tLogPose LogPose(int c) {
    if (c <= 6)
        return {0.5f + 0.5f * c / 7, 180 - 180.0f * c / 7, c * 255 / 7};
    if (c >= 29) {
        const int k = c - 29;
        return {1 - k / 7.0f, -180.0f * k / 7, 255 - k * 255 / 7};
    }
    if ((c >= 12 && c <= 14) || (c >= 18 && c <= 20))
        return {1 + 0.3f * ((c - 12) % 6) / 3, 0, -1};
    if ((c >= 15 && c <= 17) || (c >= 21 && c <= 23))
        return {1.3f - 0.3f * ((c - 15) % 6) / 3, 0, -1};
    return {1, 0, -1};
}

}  // namespace

// ---- Jump-in pulse and contests ----

void CGameStateMatch::paintDoubt() {
    if (meSbPlaySame != eNone) {
        if (meSbPlaySame == eSouth) {
            if (mbSwitchCard || mbPlayZero) {
                meSbPlaySame = eNone;
                mbSbPlaySame = false;
                miSbPlaySameTime = 0;
                return;
            }
        } else {
            CCardListNode* top = mpCardManager->mpDiscardPile->GetRightHead();
            if (top == nullptr)
                return;
            paintBigCard(top->data, static_cast<float>(miFrameCounter), true, 0, 40);
        }
    }
    if (!mbPaintDoubt || miDoubtResult == -1)
        return;
    if (meSbForgotCall != eForgetCallZax_None && meSbCatchZAX != eNone) {
        paintCatchZAXAnim(CATCH_FRAMES - miDoubtAnimCtrl);
        if (miDoubtAnimCtrl == 0) {
            meSbForgotCall = eForgetCallZax_None;
            meSbCatchZAX = eNone;
            CloseDoubt();
        }
        return;
    }
    if (meDoubtOne != eDoubtOne_None) {
        paintDoubtAnim(CHALLENGE_START - miDoubtAnimCtrl);
        const int fr = RESULT_START - miDoubtAnimCtrl;
        if (fr >= 0) {
            if (miDoubtResult != 0)
                paintDoubtResultAnimSucc(fr);
            else
                paintDoubtResultAnimFail(fr);
        }
    }
    if (miDoubtAnimCtrl == 0)
        CloseDoubt();
}

// The painter ends the contest picture once the update's countdown is out,
// and hands the bottom seat its input focus back.
void CGameStateMatch::CloseDoubt() {
    CMatchCanvas::ResetAnim(18, MP_Map(18, 0));
    CMatchCanvas::ResetAnim(19, MP_Map(19, 0));
    CMatchCanvas::ResetAnim(20, MP_Map(20, 0));
    mbPaintDoubt = false;
    miDoubtResult = -1;
    if (CPlayer* p = mpPlayerList[eSouth])
        p->miInterfaceSelect = meCrtTurn == eSouth ? 1 : 0;
    meDoubtOne = eDoubtOne_None;
}

void CGameStateMatch::paintDoubtAnim(int fr) {
    if (fr < 0 || fr > 37)
        return;
    if (fr == 1)
        CMatchCanvas::Effect(34);
    CMatchCanvas::Anim(18, MP_Map(18, 0), 0, 0);
}

// Screen point of a player's seat; false without a player.
bool CGameStateMatch::SeatPoint(int player, int& x, int& y) {
    if (player < 0 || player >= eLocationCount || mpPlayerList[player] == nullptr)
        return false;
    const int pos = MP_ScreenPos(mpPlayerList[player]->meDisplayLocation);
    if (pos < 0 || pos >= eLocationCount)
        return false;
    x = SEAT_POINT_X[pos];
    y = SEAT_POINT_Y[pos];
    return true;
}

// One flying part: from the centre toward a seat in 15 steps, shrinking and fading.
void CGameStateMatch::paintFlyToSeat(int sprite, int frame, int step, int x, int y) {
    CMatchCanvas::MoveAnim(sprite, frame, FLY_FROM_X, FLY_FROM_Y, static_cast<float>(x), static_cast<float>(y),
                           static_cast<float>(step), 15, 1.0f, 0.3f, 255, 51);
}

void CGameStateMatch::paintDoubtResultAnimSucc(int fr) { paintDoubtResult(fr, true); }

void CGameStateMatch::paintDoubtResultAnimFail(int fr) { paintDoubtResult(fr, false); }

void CGameStateMatch::paintDoubtResult(int fr, bool success) {
    if (fr < 0 || fr > 73)
        return;
    if (fr == 1)
        CMatchCanvas::Effect(success ? 36 : 35);
    const int result = success ? 19 : 20;
    g2DCustomShaderVector = KSL_BSV_INVALID;
    if (fr <= 33) {
        CMatchCanvas::Frame(18, MP_Map(18, 9), 0, 0);
        CMatchCanvas::Anim(result, MP_Map(result, 0), 0, 0);
    } else if (fr <= 53) {
        if (success)
            CMatchCanvas::Frame(18, MP_Map(18, 9), 0, 0);
        CMatchCanvas::Frame(result, MP_Map(result, 7), 0, 0);
    } else {
        const int k = fr - 54;
        int x = 0, y = 0;
        if (k > 15 || !SeatPoint(meDoubtOne, x, y))
            return;
        if (success)
            paintFlyToSeat(18, MP_Map(18, 10), k, x, y);
        paintFlyToSeat(result, MP_Map(result, 8), k, x, y);
    }
}

void CGameStateMatch::paintCatchZAXAnim(int fr) {
    if (fr < 0 || fr > 35)
        return;
    if (fr == 1)
        CMatchCanvas::Effect(34);
    if (fr <= 15) {
        CMatchCanvas::Anim(18, MP_Map(18, 0), 0, 0);
    } else if (fr <= 20) {
        CMatchCanvas::Frame(18, MP_Map(18, 0), 0, 0);
    } else {
        int x = 0, y = 0;
        if (SeatPoint(Client::GetPlayerViaSlotID(meSbCatchZAX), x, y))
            paintFlyToSeat(18, MP_Map(18, 10), fr - 21, x, y);
    }
}

// ---- The one-card call ----

// The call picture ends when the update's frame delay is out; the painter
// then gives the player on turn its hand back.
int CGameStateMatch::paintZAX() {
    if (mbPaintZAX) {
        paintZAXAnim(CALL_FRAMES - miFrameDelay);
        if (miFrameDelay == 0) {
            CMatchCanvas::ResetAnim(14, MP_Map(14, 0));
            mbPaintZAX = false;
            CPlayer* p = OnTurnPlayer();
            if (p != nullptr) {
                p->miCardSelect = GetFirstPlay(p->mpCardList);
                if (!(p->miInterfaceSelect == 9 && miSwitchCardCtrl == SWAP_CHOOSING))
                    p->miInterfaceSelect = 1;
                p->UpdatePlayerCardsCoord();
            }
        }
    }
    mbPaintHandChall = false;
    mbWillPaintChallButton = false;
    return 0;
}

void CGameStateMatch::paintZAXAnim(int fr) {
    printf("\npaintZAXAnim, frame = %d\n", fr);
    if (fr > 34 || meSbCallZAX == eNone)
        return;
    sUserProfile* user = gp_GameApp->CurrentUser();
    printf("\njudge what times is this zax----------%d", user != nullptr ? user->miCallZAXCount : 0);
    if (fr <= 24) {
        printf("\ndebug alpha ----------------is %d", fr * 255 / 12);
        CMatchCanvas::Tint(fr * 255 / 25);
        CMatchCanvas::Frame(14, MP_Map(14, 9), 0, 0);
        CMatchCanvas::Anim(14, MP_Map(14, 0), 0, 0);
        return;
    }
    CPlayer* caller = PlayerAtDisplay(meSbCallZAX);
    if (caller == nullptr)
        return;
    const float x = static_cast<float>(caller->mtICON.IconX), y = static_cast<float>(caller->mtICON.IconY);
    paintMoveAnim(159, 117, x, y, static_cast<float>(fr - 25), 10, false, MP_Map(14, 10));
    paintMoveAnim(159, 117, x, y, static_cast<float>(fr - 25), 10, false, MP_Map(14, 8));
}

// ---- A wild draw four the bottom seat may challenge ----

void CGameStateMatch::paintLastWDF() {
    if (meCrtState != ePlayCards || meCrtTurn != eSouth || miCurrentType != CCard::eTypeWildDrawFour)
        return;
    CPlayer* p = mpPlayerList[eSouth];
    if (p == nullptr || p->mbIsPlayed || p->mbIsSkipped || p->mbIsPunished || !p->IsInTurn() ||
        p->meWillDoubt != CPlayer::eDoubtInit || !p->mbIsPunishWDF || p->mbChallengeOver)
        return;
    CCardListNode* top = mpCardManager->mpDiscardPile->GetRightHead();
    if (top != nullptr)
        paintBigCard(top->data, static_cast<float>(miFrameCounter), true, 0, 40);
}

// ---- The action banner ----

// The banner's count moves here, a frame at a time (two while a draw's wait
// has the move step count it as well); the match flow waits on it.
void CGameStateMatch::StepLog() {
    const bool draw = miLOG_type == eLogDrawTwo || miLOG_type == eLogDrawFour;
    if (miLogTimeCtrl == LOG_FRAMES) {
        for (int i = 0; i < eLocationCount; ++i) {
            if (mpPlayerList[i] != nullptr && mpPlayerList[i]->mePlayerLocation == miLOG_POS) {
                miLOG_POS = mpPlayerList[i]->meDisplayLocation;
                break;
            }
        }
        printf("\nupdate log pos----------------------is %d", miLOG_POS);
        if (draw && miDoubtAnimCtrl == 0)
            CMatchCanvas::Effect(miLOG_DrawNum == 2 ? 39 : 40);
    }
    if (miLogTimeCtrl <= 0 || miDoubtAnimCtrl != 0)
        return;
    if (--miLogTimeCtrl != 34)
        return;
    if (draw) {
        if (miLOG_DrawNum == 2)
            CMatchCanvas::Effect(44);
        else if (miLOG_DrawNum == 4)
            CMatchCanvas::Effect(43);
        else if (miLOG_DrawNum == 6)
            CMatchCanvas::Effect(45);
    } else if (miLOG_type == eLogSkip) {
        CMatchCanvas::Effect(46);
    }
}

void CGameStateMatch::paintLOG() {
    StepLog();
    if (miLOG_type > eLogJump) {
        mbLogPaint = false;
        miLogTimeCtrl = 0;
        assert(false);
        return;
    }
    if (miLogTimeCtrl == 0) {
        for (int i = 0; i < eLocationCount; ++i)
            if (mpPlayerList[i] != nullptr)
                mpPlayerList[i]->UpdatePlayerCardsCoord();
        mbLogPaint = false;
    }
    const int c = LOG_FRAMES - miLogTimeCtrl;
    if (c < LOG_FRAMES)
        paintLogFrame(c);
}

void CGameStateMatch::paintLogFrame(int c) {
    const tLogPose pose = LogPose(c);
    const bool turned = MP_Turned();
    const int pos = miLOG_POS;
    const int sp = MP_ScreenPos(pos);
    if (sp < 0 || sp >= eLocationCount)
        return;
    int x = LOGPOSX[sp], y = LOGPOSY[sp];
    CPlayer* q = PlayerAtDisplay(pos);
    const int color = q != nullptr ? q->mtICON.IconColor : 0;
    int sprite = 24, frame = MP_Map(24, 0);
    if (miLOG_type == eLogDrawTwo || miLOG_type == eLogDrawFour) {
        int n = q != nullptr ? GetDrawNum(q->mpCardList) : 0;
        if (n < miLOG_DrawNum)
            n = miLOG_DrawNum;
        sprite = 15;
        frame = color + MP_Map(15, DrawBlock(n));
    } else if (miLOG_type == eLogSkip) {
        sprite = 21;
        frame = color + MP_Map(21, 0);
        ShiftSide(SkipShift(g_LanguageInternalId), pos, turned, x, y);
        PushSkipBanner(pose.scale, frame, turned, x, y);
    } else {
        ShiftSide(JumpShift(g_LanguageInternalId), pos, turned, x, y);
    }
    g2DCustomShaderVector = KSL_BSV_4444LINEARBLENDING;
    if (pose.alpha >= 0)
        CMatchCanvas::Tint(pose.alpha);
    if (pose.rot != 0)
        CMatchCanvas::Rotate(pose.rot);
    if (pose.scale != 1)
        CMatchCanvas::Scale(pose.scale);
    ASprite::SetVclip(true);
    CMatchCanvas::Frame(sprite, frame, x, y);
    ASprite::SetVclip(false);
    g2DCustomShaderVector = KSL_BSV_INVALID;
    CMatchCanvas::ClearTransform();
}

// A beating skip banner at a side keeps its inner edge: it grows outward.
void CGameStateMatch::PushSkipBanner(float scale, int frame, bool turned, int& x, int& y) {
    if (scale <= 1 || (miLOG_POS != 1 && miLOG_POS != 3))
        return;
    if (turned) {
        const int h = static_cast<int>((scale - 1) * CMatchCanvas::FrameHeight(21, frame));
        y += miLOG_POS == 1 ? -h : h;
    } else {
        const int w = static_cast<int>((scale - 1) * CMatchCanvas::FrameWidth(21, frame));
        x += miLOG_POS == 1 ? w : -w;
    }
}
