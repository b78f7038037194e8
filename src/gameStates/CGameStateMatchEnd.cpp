// Match state: the end of a hand. Once the last banner, colour change and
// penalty are over, the hand is closed once: the clients leave the game flow,
// the play time, rewards, trophies and scores go into the current user's
// records, and the win-or-lose display or the results screen follows.
#include <cstdio>

#include "CCard.h"
#include "CCardList.h"
#include "CGameProfile.h"
#include "CGameStateMatch.h"
#include "CGameStateScoreBoard.h"
#include "CPlayer.h"
#include "Client.h"
#include "MatchPaintKit.h"
#include "Zephnet.h"
#include "cSoundMngSDL.h"

namespace {
const int WIN_DISPLAY_FRAMES = 40;
const int ACTION_CARD_POINTS = 20;
const int WILD_POINTS = 50;
const int CAREER_LOSSES = 5;
const int MAX_REWARD_GRIDS = 9;
const int MILLIS_PER_HOUR = 3600000;
const int MILLIS_PER_MINUTE = 60000;

enum ETrophy { eTrophyFirstWin = 0, eTrophyTenWins = 1, eTrophyTenHands = 2, eTrophyWinNoDraw = 3 };

// Play time, the win and hand counters and the once-only rewards are kept just for these two
// modes.
bool QuickOrCareer() { return MP_Mode() == CGame::eQuickPlay || MP_Mode() == CGame::eMatchMode; }


void Trophy(int index) {
    if (CGameProfile::mpfnNotifyTrophy)
        CGameProfile::mpfnNotifyTrophy(index);
}

// A once-only reward: the user's flag, the mark the results screen shows and
// the trophy, all the first time only.
void Reward(bool& userFlag, bool* recordMark, int trophy) {
    if (userFlag)
        return;
    userFlag = true;
    if (recordMark)
        *recordMark = true;
    Trophy(trophy);
}

// The index comes from the custom rule miRule[2]: 0 to 4 pick from the table, so 2 gives 1000, and
// a value outside it falls back to 3000.
int CustomTarget(int index) {
    static const int kTargets[5] = {250, 500, 1000, 2000, 3000};
    return index >= 0 && index < 5 ? kTargets[index] : 3000;
}
}  // namespace

// Number cards count their face, so a 7, a draw two and a wild give 7 + 20 + 50 = 77. A null or
// empty list is worth 0. The second test takes a range of types, so reordering the types from
// eTypeReverse to eTypeDrawTwo would change the points.
int CGameStateMatch::CalScore(CCardList* list) {
    int sum = 0;
    for (CCardListNode* n = list ? list->GetLeftHead() : nullptr; n; n = n->right) {
        int type = n->data->miType;
        if (type >= 0 && type <= 9)
            sum += type;
        else if (type >= CCard::eTypeReverse && type <= CCard::eTypeDrawTwo)
            sum += ACTION_CARD_POINTS;
        else if (CCard::IsWildType(type))
            sum += WILD_POINTS;
        else
            printf("\ncard type wrong.");
    }
    return sum;
}

// The hand is counted once the table is still and every penalty drawn: the
// one owed, and the one this device asked for whose cards are on their way.
bool CGameStateMatch::EndMatch() {
    // A colour change blocks the end just for counts 1 to 39. Returning false here changes
    // nothing, so the caller can simply ask again later.
    if ((mbLogPaint && !mbLockLog) || (miColorChangeCtrl >= 1 && miColorChangeCtrl <= 39) || miPunishNum != 0 ||
        mbAwaitPenaltyCards || miMatchThinkTime > 0)
        return false;
    // The display is already running, so the hand has been booked; going on would add the time,
    // rewards and scores a second time.
    if (miPaintWinCtrl > 0)
        return true;
    int winner = -1;
    for (int seat = 0; seat < eLocationCount && winner < 0; seat++)
        if (mpPlayerList[seat] && mpPlayerList[seat]->mbIsLastWinner)
            winner = seat;
    if (winner < 0)
        return false;
    // The order matters: ScoreHand fills miLastScore and miLastWinner, which CloseHandByMode and
    // the later display read, so the closing step must not move ahead of it.
    LeaveGameFlow();
    AddPlayTime();
    if (sUserProfile* u = CGame::CurrentUser())
        GrantHandRewards(*u, winner);
    int sum = ScoreHand(winner);
    // An online hand's points go to the service as the hand ends, whatever
    // the player does next; leaving the results later posts nothing more.
    if (mpGame && mpGame->meGameMode == CGame::eMultiPlayer_Online)
        Zephnet::EndAddScore(CGameStateScoreBoard::OnlineScoreToPost(mpGame));
    return CloseHandByMode(winner, sum);
}

// In eMultiPlayerMode each existing client is taken out of the game; in other modes just the one
// in slot 0 is.
void CGameStateMatch::LeaveGameFlow() {
    bool shared = MP_Mode() == CGame::eMultiPlayerMode;
    for (int slot = 0; slot < Client::SLOT_COUNT; slot++)
        if (Client* c = Client::GetClientInstance(slot))
            if (shared || slot == 0)
                c->SetClientInGame(false);
}

void CGameStateMatch::AddPlayTime() {
    endTime = mpGame ? (unsigned long)mpGame->GetMilliTime() : 0;
    sUserProfile* u = CGame::CurrentUser();
    if (!u || !QuickOrCareer())
        return;
    // The saved hours, minutes and seconds become milliseconds, are added to this hand's span and
    // split again. With 1:59:30 saved and 45 seconds played, 7170000 + 45000 = 7215000 gives
    // 2:00:15. The long long constants keep the product from overflowing a 32-bit int, which 597
    // hours would do.
    long long t = (long long)endTime - (long long)beginTime +
                  1000LL * (3600LL * u->StatisticsHours + 60LL * u->StatisticsMinutes + u->StatisticsSeconds);
    u->StatisticsHours = (int)(t / MILLIS_PER_HOUR);
    u->StatisticsMinutes = (int)((t - (long long)u->StatisticsHours * MILLIS_PER_HOUR) / MILLIS_PER_MINUTE);
    u->StatisticsSeconds = (int)(t % MILLIS_PER_MINUTE / 1000);
    printf("\n----Time Played %d : %d : %d", u->StatisticsHours, u->StatisticsMinutes, u->StatisticsSeconds);
}

void CGameStateMatch::GrantHandRewards(sUserProfile& u, int winner) {
    sMatch* rec = CGame::CurrentMatch();
    const bool counted = QuickOrCareer();
    if (winner == eSouth) {
        if (rec)
            rec->mbMatchSaveWinRewardGrid = true;
        if (counted)
            Reward(u.mbSaveFirstWin, rec ? &rec->mbMatchSaveFirstWin : nullptr, eTrophyFirstWin);
        if (counted) {
            ++u.miSaveWinCount;
            ++u.miSaveWin10Times;
        }
        // Career wins raise the grid count up to 9, where it stays: 8 becomes 9, and 9 matches
        // neither branch. A stored value above 9 is set back to 0.
        if (MP_Mode() == CGame::eMatchMode && u.GetGridsNUM < MAX_REWARD_GRIDS)
            ++u.GetGridsNUM;
        else if (MP_Mode() == CGame::eMatchMode && u.GetGridsNUM > MAX_REWARD_GRIDS)
            u.GetGridsNUM = 0;
        if (counted && u.miSaveWin10Times == 10)
            Reward(u.mbSaveWin10Times, rec ? &rec->mbMatchSaveWin10Times : nullptr, eTrophyTenWins);
    }
    // The increment runs only when the mode counts, because && stops before it otherwise. Lost
    // hands are counted too.
    if (counted && ++u.miSaveProcess10Times == 10)
        Reward(u.mbSaveProcess10Times, rec ? &rec->mbMatchSaveProcess10Times : nullptr, eTrophyTenHands);
    printf("\nsave have draw : %d", u.mbSaveHaveDraw ? 1 : 0);
    printf("\nsave last winner : %d", mpGame ? mpGame->miLastWinner : -1);
    // The reward comes once, but the count of wins without a draw grows with each such win.
    if (counted && winner == eSouth && !u.mbSaveHaveDraw) {
        Reward(u.mbSaveWinNoDraw, rec ? &rec->mbMatchSaveWinNoDraw : nullptr, eTrophyWinNoDraw);
        ++u.miSaveWinNoDrawCount;
    }
}

int CGameStateMatch::RecordedIcon(int icon) { return icon >= 0 && icon < USER_ICONS ? icon : 0; }

// Every seat's hand value; the winner's entry is the sum of all, the cards
// left in the other hands. Returns that sum.
int CGameStateMatch::ScoreHand(int winner) {
    sMatch* rec = CGame::CurrentMatch();
    int values[eLocationCount] = {};
    int sum = 0;
    // The sum must be complete before the next loop writes the winner's entry. With seat 0 out of
    // cards and 12, 20 and 57 left in the others, the sum is 89 and miLastScore becomes 89, 12,
    // 20, 57. An empty seat counts 0.
    for (int k = 0; k < eLocationCount; k++) {
        values[k] = mpPlayerList[k] ? CalScore(mpPlayerList[k]->mpCardList) : 0;
        sum += values[k];
    }
    for (int k = 0; k < eLocationCount; k++) {
        if (mpGame)
            mpGame->miLastScore[k] = k == winner ? sum : values[k];
        CPlayer* p = mpPlayerList[k];
        if (!rec || !p)
            continue;
        sPlayer& out = rec->msPlayer[k];
        snprintf(out.msName, sizeof(out.msName), "%s", p->msName);
        out.IconID = RecordedIcon(p->mtICON.IconID);
        out.IconColor = p->mtICON.IconColor;
        out.mePlayerType = p->mePlayerType;
        // A hand worth 0 leaves the recorded score as it was.
        if (values[k] > 0)
            out.miScore = values[k];
    }
    if (mpGame)
        mpGame->miLastWinner = winner;
    return sum;
}

bool CGameStateMatch::CloseHandByMode(int winner, int sum) {
    sUserProfile* u = CGame::CurrentUser();
    switch (MP_Mode()) {
    case CGame::eMatchMode:
        return u ? CloseCareerHand(*u, winner, sum) : StartWinLose();
    case CGame::eCustomMode: {
        int& total = mpGame->miScoreSum[winner];
        // ScoreHand has put the whole sum in the winner's entry. With a target of 500, a total of
        // 480 and a hand of 35 reach 515 and end the custom game.
        total += mpGame->miLastScore[winner];
        if (total >= CustomTarget(mpGame->miRule[2]))
            mpGame->mbCustomOver = true;
        return StartWinLose();
    }
    case CGame::eQuickPlay: {
        if (!u)
            return StartWinLose();
        int* opponents[3] = {&u->OppQuickIconScore1, &u->OppQuickIconScore2, &u->OppQuickIconScore3};
        AddWinnerScore(u->QuickUserScore, opponents, winner, sum);
        // With all four totals at 0 the display is skipped and the results screen follows at once.
        bool anyScore = u->QuickUserScore || u->OppQuickIconScore1 || u->OppQuickIconScore2 || u->OppQuickIconScore3;
        return anyScore ? StartWinLose() : GoToResults();
    }
    default:
        return StartWinLose();
    }
}

// The winner's running score grows by the hand; the opponents' records
// follow the players of seats 1 to 3.
void CGameStateMatch::AddWinnerScore(int& userScore, int* opponents[3], int winner, int sum) {
    // If seat 2 wins 64 points with 100 on its miScore, that becomes 164 and the loop copies it to
    // opponents[1]. An empty seat leaves its record untouched.
    if (winner == eSouth)
        userScore += sum;
    else if (mpPlayerList[winner])
        mpPlayerList[winner]->miScore += sum;
    for (int k = 0; k < 3; k++)
        if (mpPlayerList[k + 1])
            *opponents[k] = mpPlayerList[k + 1]->miScore;
}

// Ends the career match when the user is strictly ahead of all three opponents; a tie is not
// enough. Otherwise the hand adds to the loss count, even one the user won: a total of 20 against
// an opponent's 50 is still a loss. A match already marked finished does not raise the count and
// goes to the results.
bool CGameStateMatch::CloseCareerHand(sUserProfile& u, int winner, int sum) {
    int* opponents[3] = {&u.OppIconScore1, &u.OppIconScore2, &u.OppIconScore3};
    AddWinnerScore(u.Score, opponents, winner, sum);
    bool finished = u.mbSaveFinishGame;
    bool leads = u.Score != 0 && u.Score > u.OppIconScore1 && u.Score > u.OppIconScore2 && u.Score > u.OppIconScore3;
    if (leads && !finished) {
        StartWinLose();
        for (int& s : u.miRoundScore)
            s = u.Score;
        miLoseCount = u.miLoseCount = 0;
        mpGame->mbMatchOver = true;
        return true;
    }
    if (!finished)
        ++miLoseCount;
    u.miLoseCount = miLoseCount;
    if (miLoseCount == CAREER_LOSSES && !finished)
        return StartWinLose();
    return GoToResults();
}

// Setting mbFirstVideo makes PrepareWinLose run once in the eShowWinLose state.
bool CGameStateMatch::StartWinLose() {
    m_bVideoReady = false;
    mbFirstVideo = true;
    miPaintWinCtrl = WIN_DISPLAY_FRAMES;
    SoundEngine_StopBackgroundMusic(false);
    return true;
}

bool CGameStateMatch::GoToResults() {
    if (!mpGame)
        return true;
    mpGame->SetGameState(CGameState::GameStateScoreBoard);
    mpGame->NewRandBG();
    mpGame->SetLoadRnd(-1000);
    return true;
}
