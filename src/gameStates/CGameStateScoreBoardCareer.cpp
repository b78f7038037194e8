// Results state: the career. A won hand that puts the player ahead of all
// three opponents wins the round; five unwon hands in a round bring the
// retry question (and behind it the give-up question); winning the last
// round completes the career, which then offers a new career or more hands.
#include <cstdio>

#include "CGame.h"
#include "CGameProfile.h"
#include "CGameStateScoreBoard.h"
#include "CKeypad.h"
#include "CMatchCanvas.h"
#include "CMenu.h"
#include "Graphics.h"
#include "MatchPaintKit.h"

namespace {
const int kOrange = (int)0xFFFFA900u;
const int kBnBack = 1;
const int kBnNo = 228;
const int kBnYes = 229;
const int kBnNewCareer = 330;
const int kBnContinue = 331;
const int kKeyBack = 2;
const int kKeyChoice = 4;
const int kEffectBack = 21;
const int kEffectChoice = 23;

// Back to the first round with every total at zero. The round's starting
// totals go too, so a retry cannot bring back the old career's totals.
void ClearCareer(sUserProfile& u) {
    u.miLoseCount = 0;
    for (int& s : u.miRoundScore)
        s = 0;
    u.Score = u.OppIconScore1 = u.OppIconScore2 = u.OppIconScore3 = 0;
    u.meFinshAllRound = 0;
    u.meRound = 0;
    u.miMatchDifficultyCareer = 0;
    u.mbSaveFinishGame = false;
}
}  // namespace

// ---- round advance

void CGameStateScoreBoard::AdvanceRound() {
    sUserProfile& u = User();
    const bool won = u.Score != 0 && u.OppIconScore1 < u.Score && u.OppIconScore2 < u.Score &&
                     u.OppIconScore3 < u.Score && !u.mbSaveFinishGame;
    if (!won)
        return;
    if (u.meRound < LAST_ROUND)
        u.meRound++;
    else
        u.meFinshAllRound = 1;
    // Every round starts level with the player, against new opponents.
    u.OppIconScore1 = u.OppIconScore2 = u.OppIconScore3 = u.Score;
    u.OppIconID1 = u.OppIconID2 = u.OppIconID3 = 0;
    u.OppIconColor1 = u.OppIconColor2 = u.OppIconColor3 = 0;
}

// The hand completed the career: only once, and only after the count-up.
bool CGameStateScoreBoard::CareerOverTest() {
    sUserProfile& u = User();
    if (!mpGame->mbMatchOver || u.meFinshAllRound != 1 || !Career() || !mbScoreRiseEnd || u.mbSaveFinishGame)
        return false;
    u.mbSaveFinishGame = true;
    mbCareerOver = true;
    meScoreState = eScoreCareerOver;
    Consume(0);
    return true;
}

void CGameStateScoreBoard::LeaveCareerHand() {
    const sUserProfile& u = User();
    if (miUnlockBG != -1 || miUnlockIcon != -1)
        meScoreState = eScoreUNLockBG;
    else if (CareerOverTest())
        return;
    else if (u.mbSaveFinishGame)
        NextHand(true);
    else if (!SeatZeroWon() && u.miLoseCount < CAREER_HAND_LIMIT)
        NextHand(true);
    else
        meScoreState = eScoreAsk;
}

// ---- the hand limit

void CGameStateScoreBoard::UpdateAsk() {
    if (!Career() || !SeatZeroWon())
        return;
    if (mbCareerOver)
        meScoreState = eScoreConfrimNewGame;
    else if (User().miLoseCount < CAREER_HAND_LIMIT)
        NextHand(false);
    else
        mbDrawDebugRect = true;
}

void CGameStateScoreBoard::HandleAsk() {
    if (!mbDrawDebugRect)
        return;
    if (Tapped(kBnYes)) {
        Consume(kBnYes);
        RetryRound();
    } else if (Tapped(kBnNo)) {
        Consume(kBnNo);
        if (Career() && !mbCareerOver && !User().mbSaveFinishGame)
            meScoreState = eScoreCareerReChoose;
        else
            BackToMenu(Career() ? eMainMenu_Brief : eMainMenu_MM, true);
    }
}

void CGameStateScoreBoard::RetryRound() {
    if (!Career()) {
        // Other modes never ask; their yes goes back to their set-up.
        BackToMenu(mpGame->meGameMode == CGame::eMultiPlayerMode ? eMainMenu_MultiPlay : eMainMenu_Custom, true);
        return;
    }
    sUserProfile& u = User();
    if (!mbCareerOver && u.miLoseCount >= CAREER_HAND_LIMIT) {
        // The round starts again from the totals it began with.
        u.miLoseCount = 0;
        u.Score = u.miRoundScore[0];
        u.OppIconScore1 = u.miRoundScore[1];
        u.OppIconScore2 = u.miRoundScore[2];
        u.OppIconScore3 = u.miRoundScore[3];
    }
    NextHand(false);
}

void CGameStateScoreBoard::HandleReChoose() {
    if (Tapped(kBnYes)) {
        Consume(kBnYes);
        GiveUpCareer();
    } else if (Tapped(kBnNo) || Tapped(kBnBack)) {
        Consume(kBnNo);
        Consume(kBnBack);
        meScoreState = eScoreAsk;
    }
}

void CGameStateScoreBoard::GiveUpCareer() {
    sUserProfile& u = User();
    ClearCareer(u);
    u.miBGID = 0;
    mpGame->SetLoadRnd(0);
    BackToMenu(eMainMenu_ChooseHardEsay, false);
}

// ---- career over, new difficulty, reborn

void CGameStateScoreBoard::HandleCareerOver() {
    if (!Tapped(0))
        return;
    sUserProfile& u = User();
    if (u.mbUnLockDiffculty2) {
        meScoreState = eScoreReborn;
    } else {
        u.mbUnLockDiffculty2 = true;
        meScoreState = eScoreUNLockNewDiffculty;
    }
    Consume(0);
}

// Taps count only once the menu has been painted after loading.
void CGameStateScoreBoard::HandleRebornTouch() {
    if (!mpGame->mbRebornScreen || !mpMenuReborn)
        return;
    CMenu* menu = mpMenuReborn;
    if (Tapped(kBnBack)) {
        Consume(kBnBack);
        menu->TriggerShine(kKeyBack);
        menu->SetFadeAnim(true);
        mpGame->PlaySpecificEffect(kEffectBack, false);
        menu->Detach();
        if (moKeypad)
            moKeypad->Update();
    }
    menu->ResetSelectTo(menu->miCurrentSelect);
    const bool first = Tapped(kBnNewCareer);
    if (first || Tapped(kBnContinue)) {
        Consume(first ? kBnNewCareer : kBnContinue);
        menu->miCurrentSelect = first ? 0 : 1;
        menu->TriggerShine(kKeyChoice);
        menu->SetFadeAnim(true);
        mpGame->PlaySpecificEffect(kEffectChoice, false);
    }
    menu->ResetSelectTo(menu->miCurrentSelect);
}

void CGameStateScoreBoard::UpdateReborn() {
    if (!mpMenuReborn)
        return;
    mpMenuReborn->Attach(false);
    mpMenuReborn->Update();
    if (!mpMenuReborn->mbMenuActive)
        return;
    mpMenuReborn->ResetShine();
    HandleReborn();
    CGameState::miAnimCtr = 0;
}

void CGameStateScoreBoard::HandleReborn() {
    mpGame->meGameMode = CGame::eMatchMode;
    if (mpMenuReborn->IsKeyTriggered(kKeyBack)) {
        BackToMenu(eMainMenu_MM, true);
        mpGame->miFrameDelayMenu = 0;
    } else if (mpMenuReborn->miCurrentSelect == 0) {
        meScoreState = eScoreConfrimNewGame;
    } else if (mpMenuReborn->miCurrentSelect == 1) {
        NextHand(false);
    } else {
        printf("\nwrong select.");
    }
}

void CGameStateScoreBoard::HandleConfirmNewGame() {
    if (Tapped(kBnYes)) {
        Consume(kBnYes);
        StartNewCareer();
    } else if (Tapped(kBnNo)) {
        Consume(kBnNo);
        meScoreState = eScoreReborn;
    }
}

// The new career starts from nothing; the table background stays chosen.
void CGameStateScoreBoard::StartNewCareer() {
    sUserProfile& u = User();
    u.mbNewCareerMode = true;
    ClearCareer(u);
    mpGame->meGameMode = CGame::eMatchMode;
    BackToMenu(eMainMenu_ChooseHardEsay, false);
}

// ---- pages

void CGameStateScoreBoard::PaintCareerComplete() {
    PaintBackground();
    PaintTitle(26);
    CMatchCanvas::Frame(62, 0, 200, 160);
    CMatchCanvas::Text(fontManager::fontMenu, MenuText(369), kOrange, 200, 90, Graphics::HV_CENTER, 0.4f);
    CMatchCanvas::Page(fontManager::fontInGame, MenuText(403), kOrange, 200, 120, 200, Graphics::HCENTER, 0.4f);
    PaintPrompt(10);
}

void CGameStateScoreBoard::paintNewDiffculty() {
    PaintBackground();
    PaintTitle(26);
    CMatchCanvas::Frame(62, 0, 200, 160);
    CMatchCanvas::Page(fontManager::fontMenu, MenuText(422), kOrange, 200, 160, 200, Graphics::HV_CENTER);
    PaintPrompt(10);
}

void CGameStateScoreBoard::PaintReborn() {
    mpGame->mbRebornScreen = true;
    PaintBackground();
    PaintTitle(26);
    mpGame->paintBackBn(true);
    if (mpMenuReborn)
        mpMenuReborn->Paint();
}

void CGameStateScoreBoard::PaintQuestion(int titleFrame, int text, bool backButton) {
    PaintBackground();
    if (titleFrame >= 0)
        PaintTitle(titleFrame);
    CMatchCanvas::Frame(62, 0, 200, 160);
    paintConfirmBtn();
    if (backButton)
        mpGame->paintBackBn(true);
    if (CGame::moKeypad)
        CGame::moKeypad->DetachMenu();
    char question[512];
    snprintf(question, sizeof(question), "%s", MenuText(text));
    mpGame->paintConfirmDia(fontManager::getInstance()->obtain(fontManager::fontMenu), question, true);
}

void CGameStateScoreBoard::paintConfirmBtn() {
    CMatchCanvas::Frame(33, 3, 0, 0);
    if (mpGame->LightSelectBn(kBnNo, 0))
        CMatchCanvas::Frame(33, 14, 0, 0);
    CMatchCanvas::Frame(33, 2, 0, 0);
    if (mpGame->LightSelectBn(kBnYes, 0))
        CMatchCanvas::Frame(33, 13, 0, 0);
}

void CGameStateScoreBoard::paintCareerOver() { PaintQuestion(25, 416, false); }
void CGameStateScoreBoard::paintAskRetry() { PaintQuestion(24, 68, false); }
void CGameStateScoreBoard::paintFailRetry() { PaintQuestion(24, 433, true); }
void CGameStateScoreBoard::paintAskNewGame() { PaintQuestion(24, 421, false); }
// Untitled forms of the career-over question; no screen shows them.
void CGameStateScoreBoard::paintAskConfirm() { PaintQuestion(-1, 416, false); }
void CGameStateScoreBoard::paintAskContinue() { PaintQuestion(-1, 416, false); }
