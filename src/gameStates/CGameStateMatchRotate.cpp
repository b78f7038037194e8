// Match state: turning the table for several people sharing the device. When
// the turn passes to another human, the icons glide around the table one seat
// per 30 frames; at the end mark (once the finger is off the screen) the seats
// are re-assigned so that the human on turn sits at the bottom with his hand
// face up. Also the seven-swap icon places and the reaction to a turned screen.
#include <cstdio>

#include "CCard.h"
#include "CCardList.h"
#include "CGameStateMatch.h"
#include "CMatchCanvas.h"
#include "CMenu.h"
#include "CPlayer.h"
#include "Graphics.h"
#include "MatchPaintKit.h"

namespace {
const int GLIDE_FRAMES = 30;  // frames per seat the icons glide
const int STILL_FRAMES = 5;   // still frames before the glide and after the re-seating
const int ROTATION_SOUND = 37;
const int ICON_DISC_SPRITE = 0;
const int ICON_DISC_FRAME = 25;
const int ICON_SPRITE = 41;
const int SKIPPED_FRAME = 6;
const int MENU_FIRST_BUTTON = 110;
}  // namespace

// Occupied seats in seat order from `first`, wrapping; returns their number.
int CGameStateMatch::OccupiedSeats(int first, int* seats) const {
    int n = 0;
    for (int k = 0; k < eLocationCount; k++) {
        int s = (first + k) % eLocationCount;
        CPlayer* p = mpPlayerList[s];
        if (p && p->mePlayerType != CPlayer::eNonePlayer)
            seats[n++] = s;
    }
    return n;
}

void CGameStateMatch::OnCrtTurnChanged(EPlayerLocation oldTurn, EPlayerLocation newTurn) {
    if (MP_Mode() != CGame::eMultiPlayerMode || newTurn < eSouth || newTurn >= eLocationCount)
        return;
    CPlayer* next = mpPlayerList[newTurn];
    CPlayer* south = GetSoutchPlayer();
    if (!next || !south || next->mePlayerType != CPlayer::eHumanPlayer || next->meDisplayLocation == eSouth)
        return;
    int seats[eLocationCount];
    const int n = OccupiedSeats(oldTurn >= eSouth && oldTurn < eLocationCount ? oldTurn : eSouth, seats);
    int s = -1, t = -1;
    for (int i = 0; i < n; i++) {
        if (seats[i] == south->mePlayerLocation)
            s = i;
        if (seats[i] == newTurn)
            t = i;
    }
    if (s < 0 || t < 0)
        return;
    // Seats from the bottom one to the new one in seat order; the icons go
    // the other way round when play runs the other way.
    const int steps = s <= t ? t - s : t - s + n;
    const int length = (meCrtDirection == eClockwise ? steps : n - steps) * GLIDE_FRAMES + 2 * STILL_FRAMES;
    miChangeHumanDisplayTurnMaxCount = length;
    miChangeHumanDisplayTurnCount = length;
    miChangeHumanDisplayTurnTurnIconStart = length - STILL_FRAMES;
    miChangeHumanDisplayTurnTurnIconEnd = STILL_FRAMES;
    if (mpGame)
        mpGame->PlaySpecificEffect(ROTATION_SOUND, false);
    printf("\nget max turn count %d", length);
}

// The seat on turn goes to the bottom and the others follow it in seat
// order, whatever the direction of play: two seats face each other, three
// leave the west place empty.
void CGameStateMatch::AdjustCurHumanTurnDisplayLocation() {
    static const EPlayerLocation kTwo[2] = {eSouth, eNorth};
    static const EPlayerLocation kThree[3] = {eSouth, eNorth, eEast};
    static const EPlayerLocation kFour[4] = {eSouth, eWest, eNorth, eEast};
    miColorSelectCtrl = 0;
    int seats[eLocationCount];
    const int first = meCrtTurn >= eSouth && meCrtTurn < eLocationCount ? meCrtTurn : eSouth;
    const int n = OccupiedSeats(first, seats);
    if (n < 2)
        return;
    const EPlayerLocation* places = n == 2 ? kTwo : n == 3 ? kThree : kFour;
    for (int i = 0; i < n; i++)
        mpPlayerList[seats[i]]->meDisplayLocation = places[i];
    CPlayer* onTurn = mpPlayerList[first];
    if (onTurn->mePlayerType != CPlayer::eHumanPlayer)
        return;
    for (int i = 0; i < n; i++) {
        CPlayer* p = mpPlayerList[seats[i]];
        p->UpdatePlayerCardsCoord();
        if (!p->mpCardList)
            continue;
        for (CCardListNode* node = p->mpCardList->GetLeftHead(); node; node = node->right)
            if (!node->data->mbMovePause)
                node->data->EndMotion();
    }
}

// Place i of `num` icons after `ctrl` frames of gliding, `cycle` frames per
// place, between the places listed in dataX and dataY.
void CGameStateMatch::GetRolIconPos(int ctrl, int cycle, int num, int* dataX, int* dataY, int* x, int* y) {
    if (num <= 0 || cycle <= 0)
        return;
    const int step = ctrl / cycle;
    const float f = static_cast<float>(ctrl % cycle) / cycle;
    for (int i = 0; i < num; i++) {
        int a, b;
        if (meCrtDirection == eClockwise) {
            a = ((i + num - step) % num + num) % num;
            b = ((i + 2 * num - step - 1) % num + num) % num;
        } else {
            a = (i + step) % num;
            b = (i + step + 1) % num;
        }
        x[i] = static_cast<int>(dataX[a] + (dataX[b] - dataX[a]) * f);
        y[i] = static_cast<int>(dataY[a] + (dataY[b] - dataY[a]) * f);
    }
}

void CGameStateMatch::paintRolIconAt(CPlayer* p, int x, int y) {
    const int lean = MP_LeanAngle();
    g2DCustomShaderVector = KSL_BSV_INVALID;
    CMatchCanvas::SpecialFrame(ICON_DISC_SPRITE, ICON_DISC_FRAME + p->mtICON.IconColor, x, y, 1.0f, lean);
    g2DCustomShaderVector = KSL_BSV_INVALID;
    CMatchCanvas::SpecialFrame(ICON_SPRITE, p->mtICON.IconID, x, y, 1.0f, lean);
    if (p->mbIsSkipped) {
        g2DCustomShaderVector = KSL_BSV_INVALID;
        CMatchCanvas::SpecialFrame(miArrowSpriteID, SKIPPED_FRAME, x, y, 1.0f, lean);
    }
}

// The icons during a rotation: still, gliding from their current places,
// then still at their new places.
void CGameStateMatch::paintRolIcon() {
    const int c = miChangeHumanDisplayTurnCount;
    if (c < 0)
        return;
    int seats[eLocationCount];
    const int n = OccupiedSeats(eSouth, seats);
    int dataX[eLocationCount], dataY[eLocationCount], x[eLocationCount], y[eLocationCount];
    for (int i = 0; i < n; i++) {
        x[i] = dataX[i] = mpPlayerList[seats[i]]->mtICON.IconX;
        y[i] = dataY[i] = mpPlayerList[seats[i]]->mtICON.IconY;
    }
    const bool gliding = c >= miChangeHumanDisplayTurnTurnIconEnd && c <= miChangeHumanDisplayTurnTurnIconStart;
    if (gliding)
        GetRolIconPos(miChangeHumanDisplayTurnTurnIconStart - c, GLIDE_FRAMES, n, dataX, dataY, x, y);
    for (int i = 0; i < n; i++)
        paintRolIconAt(mpPlayerList[seats[i]], x[i], y[i]);
    g2DCustomShaderVector = KSL_BSV_INVALID;
}

// Icon places of the seven-swap choice: from the position's icon place in the
// normal orientation toward the middle, by t.
void CGameStateMatch::GetSwitchIconPos(int pos, int& x, int& y, float t) {
    static const int kStartX[eLocationCount] = {320, 30, 106, 368};
    static const int kStartY[eLocationCount] = {290, 231, 41, 70};
    static const int kStepX[eLocationCount] = {-122, 62, 92, -58};
    static const int kStepY[eLocationCount] = {-51, -69, 51, 92};
    if (pos < 0 || pos >= eLocationCount)
        return;
    x = static_cast<int>(kStartX[pos] + kStepX[pos] * t);
    y = static_cast<int>(kStartY[pos] + kStepY[pos] * t);
}

// A turned screen re-lays every hand at once, without motion, and moves the
// in-game menu's entries onto their buttons.
void CGameStateMatch::UpdateLeanMode(int mode) {
    for (CPlayer* p : mpPlayerList) {
        if (!p)
            continue;
        p->UpdatePlayerCardsCoord();
        if (p->mpCardList)
            p->mpCardList->EndListMotion();
    }
    printf("\nUpdatePlayerCardsCoords over. ");
    if (mpCardManager)
        mpCardManager->UpdateLeanMode(mode);
    if (!mpIGM_Main || !mpGame)
        return;
    int c[8];
    for (int i = 0; i < 4; i++) {
        c[2 * i] = mpGame->GetBnCenterX(MENU_FIRST_BUTTON + i);
        c[2 * i + 1] = mpGame->GetBnCenterY(MENU_FIRST_BUTTON + i);
    }
    mpIGM_Main->SetItemPos(4, c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]);
    mpIGM_Main->ResetAnim();
}
