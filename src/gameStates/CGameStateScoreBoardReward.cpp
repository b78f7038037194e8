// Results state: the rewards of a hand the device's player won, one page
// each, and the career round's unlocked picture or icon. The once-only
// rewards are reported as trophies when they are first earned; a career win
// may hand out a tile of the reward puzzle, saved at once.
#include <cmath>
#include <cstdio>

#include "CGame.h"
#include "CGameProfile.h"
#include "CGameStateScoreBoard.h"
#include "CMatchCanvas.h"
#include "CUnlockAnim.h"
#include "MatchPaintKit.h"
#include "RewardGridsData.h"

namespace {
const int kRewardSprite = 46;
const int kGlowSprite = 92;
const int kThumbnailSprite = 108;
const int kPictureX = 200;
const int kPictureY = 180;
const int kScore5000 = 5000;
const int kMaxGridsWon = 10;

enum ETrophy {
    eTrophyFirstZAX = 4,
    eTrophyFirstCatch = 5,
    eTrophyFirstChallenge = 6,
    eTrophyFourthWild = 7,
    eTrophyTenthWDF = 8,
    eTrophy5000 = 9
};

// Frame of sprite 46 showing a reward; -1 for a type without a picture.
int PictureFrame(CGameStateScoreBoard::ERewardType type) {
    switch (type) {
    case CGameStateScoreBoard::eFirstWin: return 20;
    case CGameStateScoreBoard::eWinMatch10Times: return 21;
    case CGameStateScoreBoard::eProcess10Times: return 22;
    case CGameStateScoreBoard::eWinNoDraw: return 23;
    case CGameStateScoreBoard::eFirstZAX: return 8;
    case CGameStateScoreBoard::eFirstCatchZAX: return 7;
    case CGameStateScoreBoard::eFirstDoubtWDF: return 9;
    case CGameStateScoreBoard::eWild4Times: return 6;
    case CGameStateScoreBoard::eWDF10Times: return 5;
    case CGameStateScoreBoard::eScore5000: return 17;
    default: return -1;
    }
}

// What each career round unlocks on its first won hand: an icon, or a table
// picture; the last round's picture depends on the career's difficulty.
struct tRoundUnlock {
    bool picture;
    int id;
};
const tRoundUnlock kRoundUnlocks[CGameStateScoreBoard::LAST_ROUND] = {
    {false, 3}, {true, 1}, {false, 4},  {false, 5},  {false, 6}, {false, 7},  {false, 8},
    {true, 2},  {false, 9}, {false, 10}, {true, 3},  {false, 11}, {false, 12}, {true, 4}};

// The glow behind a reward pulses once every 80 frames.
int PulseAlpha(int frameCounter) { return (int)(sinf(MP_PI * (float)(frameCounter % 80) / 80) * 255); }

void Trophy(int id) {
    if (CGameProfile::mpfnNotifyTrophy)
        CGameProfile::mpfnNotifyTrophy(id);
}
}  // namespace

// ---- the check

void CGameStateScoreBoard::checkReward() {
    sUserProfile& u = User();
    const sMatch& rec = Record();
    int n = 0;
    if (rec.mbMatchSaveFirstWin)
        AddReward(eFirstWin, n);
    if (rec.mbMatchSaveWin10Times)
        AddReward(eWinMatch10Times, n);
    if (rec.mbMatchSaveProcess10Times)
        AddReward(eProcess10Times, n);
    if (u.mbSaveWinNoDraw && u.miSaveWinNoDrawCount == 1 && rec.mbMatchSaveWinNoDraw)
        AddReward(eWinNoDraw, n);
    if (Career() && rec.mbMatchSaveWinRewardGrid && u.GetGridsNUM < kMaxGridsWon && HandOutTile())
        AddReward(eWinRewardGrid, n);
    OnceOnly(u.mbSaveFirstZAX, u.miCallZAXCount > 0, eFirstZAX, eTrophyFirstZAX, n);
    OnceOnly(u.mbSaveFirstCatchZAX, u.miCatchZAXCount > 0, eFirstCatchZAX, eTrophyFirstCatch, n);
    OnceOnly(u.mbSaveFirstDoubtWDF, u.StatisticsChallWDFSucc > 0, eFirstDoubtWDF, eTrophyFirstChallenge, n);
    OnceOnly(u.mbSaveWild4Times, u.miSaveWild4Times > 3, eWild4Times, eTrophyFourthWild, n);
    OnceOnly(u.mbSaveWDF10Times, u.miSaveWDF10Times > 9, eWDF10Times, eTrophyTenthWDF, n);
    OnceOnly(u.mbHave5000Cups, u.Score >= kScore5000, eScore5000, eTrophy5000, n);
}

void CGameStateScoreBoard::AddReward(ERewardType type, int& n) {
    if (n < REWARD_SLOTS)
        rewardType[n++] = type;
}

void CGameStateScoreBoard::OnceOnly(bool& flag, bool holds, ERewardType type, int trophy, int& n) {
    if (flag || !holds)
        return;
    flag = true;
    Trophy(trophy);
    AddReward(type, n);
}

// One tile per results screen, for a picture still being assembled; the
// record is saved at once so the tile cannot be lost.
bool CGameStateScoreBoard::HandOutTile() {
    if (!mbGetNewFrag || RewardGridsData::PictureSprite(User().UnlockRewardGrids) < 0)
        return false;
    int tile = 0, angle = 0;
    if (!RewardGridsData::HandOutTile(User(), tile, angle))
        return false;
    iCurrentFragment = tile;
    iCurrentFragAngle = angle;
    mbGetNewFrag = false;
    CGameProfile::mpActiveProfile->Save();
    return true;
}

// ---- career unlocks

void CGameStateScoreBoard::CareerUnlocks() {
    miUnlockBG = miUnlockIcon = -1;
    sUserProfile& u = User();
    tRoundUnlock unlock = {true, -1};
    if (u.meRound >= 0 && u.meRound < LAST_ROUND)
        unlock = kRoundUnlocks[u.meRound];
    else if (u.meRound == LAST_ROUND && u.miMatchDifficultyCareer >= eEasy && u.miMatchDifficultyCareer <= eHard)
        unlock = {true, 4 + u.miMatchDifficultyCareer};
    if (unlock.id < 0)
        return;
    if (unlock.picture && !mpGame->selectBGPic(unlock.id)) {
        u.PictureUnlocked(unlock.id) = true;
        miUnlockBG = unlock.id;
    } else if (!unlock.picture && !mpGame->selectIcon(unlock.id)) {
        u.IconUnlocked(unlock.id) = true;
        miUnlockIcon = unlock.id;
    }
}

// ---- input

void CGameStateScoreBoard::HandleScorePaint() {
    if (!Tapped(0))
        return;
    if (!mbScoreRiseEnd) {
        mbScoreRiseEnd = true;
        for (int s = 0; s < SEATS; s++)
            miPaintScore[s] = miEndScore[s];
    } else {
        meScoreState = mbHaveReward ? eScoreRewardPaint : eScoreUNLock;
    }
    Consume(0);
}

// A tap moves on only from a page that has been painted at least once.
void CGameStateScoreBoard::HandleRewardPaint() {
    if (!Tapped(0))
        return;
    if (RewardAt(position) == eNull) {
        meScoreState = eScoreUNLock;
        return;
    }
    if (position != miLastPos)
        return;
    rewardType[position] = eNull;
    position++;
    miFrameDelay = 0;
    if (miUnlockAnimCtrl > CUnlockAnim::POP_FROM)
        miUnlockAnimCtrl = CUnlockAnim::POP_FROM;
}

void CGameStateScoreBoard::HandleUnlockPage(bool bgPage) {
    if (!Tapped(0))
        return;
    if (bgPage && miUnlockIcon != -1) {
        meScoreState = eScoreUNLockIcon;
        if (miUnlockAnimCtrl > CUnlockAnim::POP_FROM)
            miUnlockAnimCtrl = CUnlockAnim::POP_FROM;
        Consume(0);
        return;
    }
    if (!CareerOverTest()) {
        meScoreState = eScoreAsk;
        mbDrawDebugRect = false;
    }
}

// ---- pages

void CGameStateScoreBoard::paintUnlockAnim(int frame) { CUnlockAnim::PaintUnlockAnim(frame); }

// What every reward and unlock page shares: background, title, the banner
// animation (its counter advances here, as the page is painted) and the
// caption fading in. Returns the counter after the step.
int CGameStateScoreBoard::PaintUnlockFrame(int caption, int captionX) {
    PaintBackground();
    PaintTitle(25);
    paintUnlockAnim(miUnlockAnimCtrl);
    const int c = ++miUnlockAnimCtrl;
    CUnlockAnim::PaintMessage(c, caption, captionX, 0);
    return c;
}

void CGameStateScoreBoard::paintReward(ERewardType type) {
    const int c = PaintUnlockFrame(type == eWinRewardGrid ? 434 : 370, 210);
    if (c >= CUnlockAnim::POP_FROM) {
        const float s = CUnlockAnim::PopScale(c, 1.0f, 1.0f);
        CMatchCanvas::Scale(s);
        CMatchCanvas::Tint(PulseAlpha(miFrameCounter));
        CMatchCanvas::Frame(kGlowSprite, 2, kPictureX, kPictureY);
        if (type == eWinRewardGrid) {
            CMatchCanvas::SpecialFrame(miCurRewardGrid, iCurrentFragment, kPictureX, kPictureY, s, iCurrentFragAngle);
        } else if (PictureFrame(type) >= 0) {
            CMatchCanvas::Scale(s);
            CMatchCanvas::Frame(kRewardSprite, PictureFrame(type), kPictureX, kPictureY);
        } else {
            printf("\nIt is not a correct state.");
        }
    }
    if (c >= CUnlockAnim::PROMPT_FROM)
        PaintPrompt(10);
}

void CGameStateScoreBoard::paintUnlockBG() {
    if (miUnlockBG == -1) {
        meScoreState = miUnlockIcon == -1 ? eScoreAsk : eScoreUNLockIcon;
        return;
    }
    const int c = PaintUnlockFrame(67, 210);
    if (c >= CUnlockAnim::POP_FROM) {
        CMatchCanvas::Tint(PulseAlpha(miFrameCounter));
        CMatchCanvas::SpecialFrame(kThumbnailSprite, miUnlockBG, kPictureX, kPictureY,
                                   CUnlockAnim::PopScale(c, 0.6f, 0.4f), 0);
    }
    if (c >= CUnlockAnim::PROMPT_FROM)
        PaintPrompt(10);
}

void CGameStateScoreBoard::paintUnlockIcon() {
    if (miUnlockIcon == -1) {
        meScoreState = eScoreAsk;
        return;
    }
    const int c = PaintUnlockFrame(424, 200);
    if (c >= CUnlockAnim::POP_FROM)
        CUnlockAnim::PaintIcon(miUnlockIcon, User().IconColor, CUnlockAnim::PopScale(c, 1.0f, 0.4f));
    if (c >= CUnlockAnim::PROMPT_FROM)
        PaintPrompt(10);
}
