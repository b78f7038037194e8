// Results state: the score board. Each occupied seat's row counts from its
// total before the hand up to the new one in shrinking decimal steps, and the
// rows are ranked best first while the numbers move.
#include <cstdio>
#include <cstring>

#include "CGame.h"
#include "CGameProfile.h"
#include "CGameStateMainMenu.h"
#include "CGameStateScoreBoard.h"
#include "CMatchCanvas.h"
#include "Graphics.h"
#include "MatchPaintKit.h"
#include "Utf8Text.h"

namespace {
// The old totals stand still for this many painted frames.
const int kStillFrames = 24;
const int kRowHeight = 57;
const int kFirstRowY = 80;
const int kNameChars = 5;
const float kIconScale = 0.8f;
const int kLeftMiddle = Graphics::LEFT | Graphics::VCENTER;
const int kRightMiddle = Graphics::RIGHT | Graphics::VCENTER;

// One-device play with several people, or play over a network.
bool NetworkOrShared(CGame::EGameMode mode) { return mode == CGame::eMultiPlayerMode || CGame::IsNetworkMode(mode); }

struct tRowLook {
    const char* name;
    int icon;
    int color;
};
}  // namespace

// ---- set-up and ranking

void CGameStateScoreBoard::SetupScores() {
    memset(miOrder, 0, sizeof(miOrder));
    memset(miInitScore, 0, sizeof(miInitScore));
    memset(miEndScore, 0, sizeof(miEndScore));
    memset(miPaintScore, 0, sizeof(miPaintScore));
    const int w = mpGame->miLastWinner;
    const bool winnerKnown = w >= 0 && w < SEATS;
    const sUserProfile& u = User();
    const int career[SEATS] = {u.Score, u.OppIconScore1, u.OppIconScore2, u.OppIconScore3};
    const int quick[SEATS] = {u.QuickUserScore, u.OppQuickIconScore1, u.OppQuickIconScore2, u.OppQuickIconScore3};
    switch (mpGame->meGameMode) {
    case CGame::eCustomMode:
        for (int s = 0; s < SEATS; s++) {
            miEndScore[s] = mpGame->miScoreSum[s];
            miInitScore[s] = miPaintScore[s] = s == w ? miEndScore[s] - mpGame->miLastScore[s] : miEndScore[s];
        }
        break;
    case CGame::eMatchMode:
    case CGame::eQuickPlay: {
        const int* totals = Career() ? career : quick;
        for (int s = 0; s < SEATS; s++)
            miInitScore[s] = miEndScore[s] = miPaintScore[s] = totals[s];
        if (winnerKnown) {
            int gain = mpGame->miLastScore[w] > 0 ? mpGame->miLastScore[w] : 0;
            miInitScore[w] = miPaintScore[w] = totals[w] - gain;
        }
        break;
    }
    default:
        if (winnerKnown)
            miEndScore[w] = mpGame->miLastScore[w];
        break;
    }
    mbScoreRiseEnd = false;
    // Ranked now too, so the board's first painted frame is already in order.
    sortScore();
}

void CGameStateScoreBoard::sortScore() {
    int shown[SEATS];
    int order[SEATS] = {0, 1, 2, 3};
    for (int s = 0; s < SEATS; s++)
        shown[s] = SeatEmpty(s) ? -1 : miPaintScore[s];
    for (int i = 0; i < SEATS; i++) {
        for (int j = i + 1; j < SEATS; j++) {
            if (shown[j] <= shown[i])
                continue;
            int t = shown[i];
            shown[i] = shown[j];
            shown[j] = t;
            t = order[i];
            order[i] = order[j];
            order[j] = t;
        }
    }
    memcpy(miOrder, order, sizeof(miOrder));
}

int CGameStateScoreBoard::CountStep(int gap) {
    int power = 1;
    while (power <= gap / 10)
        power *= 10;
    return power >= 10 ? power / 10 : 1;
}

// ---- the page

// The count-up advances here, as the rows are painted (on even frames).
void CGameStateScoreBoard::paintScore() {
    // A line for whoever follows the program's output (ended at once, as
    // nothing else may print while the board is up).
    if (++miCountScore == 1)
        printf("\nscore board: shown\n");
    PaintBackground();
    PaintTitle(7);
    CMatchCanvas::Frame(61, 0, 0, 0);
    CMatchCanvas::Text(fontManager::fontMenu, MenuText(55), MP_WHITE, 160, 42, Graphics::HV_CENTER);
    CMatchCanvas::Text(fontManager::fontMenu, MenuText(164), MP_WHITE, 330, 42, Graphics::HV_CENTER);
    int row = 0;
    for (int seat : miOrder)
        if (!SeatEmpty(seat))
            paintOneScore(seat, row++);
    bool reached = true;
    for (int s = 0; s < SEATS; s++)
        if (!SeatEmpty(s) && miPaintScore[s] < miEndScore[s])
            reached = false;
    if (reached)
        mbScoreRiseEnd = true;
    if (mbScoreRiseEnd)
        PaintPrompt(20);
    if (mbScoreRiseEnd && !mbSaidCounted)
        ReportCounted();
}

// Once the count has reached its end: "score board: counted <name> <score>..."
// in the board's order, for whoever follows the program's output.
void CGameStateScoreBoard::ReportCounted() {
    mbSaidCounted = true;
    printf("\nscore board: counted");
    for (int seat : miOrder)
        if (!SeatEmpty(seat))
            printf(" %.10s %d", Record().msPlayer[seat].msName, miPaintScore[seat]);
    printf("\n");
}

void CGameStateScoreBoard::paintOneScore(int seat, int row) {
    if (seat < 0 || seat >= SEATS || SeatEmpty(seat))
        return;
    if (miFrameCounter % 2 == 0 && miPaintScore[seat] < miEndScore[seat]) {
        int step = miCountScore <= kStillFrames ? 0 : CountStep(miEndScore[seat] - miPaintScore[seat]);
        miPaintScore[seat] += step;
    }
    const sUserProfile& u = User();
    const sPlayer& p = Record().msPlayer[seat];
    tRowLook look = {p.msName, p.IconID, p.IconColor};
    const CGame::EGameMode mode = mpGame->meGameMode;
    if (seat == 0 && !NetworkOrShared(mode)) {
        look = {u.Name, u.IconID, u.IconColor};
    } else if (seat > 0 && mode == CGame::eMatchMode) {
        const char* names[SEATS] = {"", u.OpponentName1, u.OpponentName2, u.OpponentName3};
        look.name = names[seat];
    } else if (seat > 0 && mode == CGame::eCustomMode) {
        const tRowLook custom[SEATS] = {{"", 0, 0},
                                        {u.OpponentCustomName1, u.OppCustomIconID1, u.OppCustomIconColor1},
                                        {u.OpponentCustomName2, u.OppCustomIconID2, u.OppCustomIconColor2},
                                        {u.OpponentCustomName3, u.OppCustomIconID3, u.OppCustomIconColor3}};
        look = custom[seat];
    }
    const int y = kRowHeight * row + kFirstRowY;
    CMatchCanvas::Scale(kIconScale);
    CMatchCanvas::Frame(41, 16 + look.color, 80, y);
    CMatchCanvas::Scale(kIconScale);
    CMatchCanvas::Frame(41, look.icon, 80, y);
    if (mpGame->meGameMode == CGame::eMultiPlayer_Online)
        PaintOnlineAvatar(look.name, 250, y - 2, false, 0);
    char name[PROFILE_TEXT_WIDTH + 2];
    // A longer name shows as its first kNameChars characters and a point. The
    // name fields of the records hold 32 bytes and may lack their terminator.
    UTF8_Shorten(look.name, PROFILE_TEXT_WIDTH, kNameChars, true, name, sizeof(name));
    CMatchCanvas::Text(fontManager::fontMiddle, name, MP_WHITE, 127, y, kLeftMiddle);
    Graphics::getInstance()->SetColor(MP_WHITE);
    CMatchCanvas::Frame(61, 1, 0, kRowHeight * row);
    char score[16] = "";
    ForamtScoreNum(score, miPaintScore[seat]);
    CMatchCanvas::Text(fontManager::fontMiddle, score, MP_WHITE, 360, y, kRightMiddle);
}
