// Hand-layout tables: each seat's hand is a fan around a point beyond its
// screen edge, with a short overlapping stack at each end of the fan.
#include "CCard.h"

#include <cmath>

int PILE_X = 65 * 65536;
int PILE_Y = 19442348;
int PILE_ZANGLE = -25 * 65536;
// At 180 degrees the back shows: IsFaceShown computes (180 + 90) / 180 = 1, which is odd.
int PILE_XANGLE = 180 * 65536;

// Defines the eleven arrays of one seat by pasting its name before each suffix; they hold zeros
// until init_CardCoordConst fills them.
#define CARD_SEAT_TABLES(P)                                                                          \
    int CCard::P##_PosMX[6], CCard::P##_PosMY[6], CCard::P##_MAngle[6], CCard::P##_PosSMX[6],         \
        CCard::P##_PosSMY[6];                                                                        \
    int CCard::P##_PosLX[5], CCard::P##_PosLY[5], CCard::P##_LAngle[5], CCard::P##_PosRX[5],          \
        CCard::P##_PosRY[5], CCard::P##_RAngle[5];
CARD_SEAT_TABLES(SOUTH)
CARD_SEAT_TABLES(WEST)
CARD_SEAT_TABLES(NORTH)
CARD_SEAT_TABLES(EAST)
#undef CARD_SEAT_TABLES

int CCard::SOUTH_PosNoRotMX[BIG_TABLE_SIZE], CCard::SOUTH_PosNoRotMY[BIG_TABLE_SIZE];
int CCard::SOUTH_PosNoRotSMX[BIG_TABLE_SIZE], CCard::SOUTH_PosNoRotSMY[BIG_TABLE_SIZE];
int CCard::SOUTH_PosNoRotLX[5], CCard::SOUTH_PosNoRotLY[5], CCard::SOUTH_PosNoRotRX[5], CCard::SOUTH_PosNoRotRY[5];

int MAX_CARDS_TO_SHOW_BIG = 10;

namespace {
const int LEAN_TURNED = 1;
int (*sLeanSource)() = nullptr;
}  // namespace

int CARD_GetLeanMode() { return sLeanSource ? sLeanSource() : 0; }

void CARD_SetLeanSource(int (*source)()) { sLeanSource = source; }

void CARD_SetPilePose(int leanMode) {
    if (leanMode == LEAN_TURNED) {
        PILE_X = 380 * 65536;
        PILE_Y = 300 * 65536;
        PILE_ZANGLE = 65 * 65536;
    } else {
        PILE_X = 65 * 65536;
        PILE_Y = 19442348;  // 296.6667
        PILE_ZANGLE = -25 * 65536;
    }
    PILE_XANGLE = 180 * 65536;
}

namespace {

const float FAN_STEP = 6.5f;
const float STACK_STEP = 1.7f;
const float FAN_RADIUS = 108.0f;
const float RAISED_RADIUS = 123.0f;
// Fan centres for the bottom, left, top and right side, each 76 pixels off the 400x320 screen: 320
// + 76 = 396.
const float CENTRE_X[4] = {200.0f, -76.0f, 200.0f, 476.0f};
const float CENTRE_Y[4] = {396.0f, 160.0f, -76.0f, 160.0f};

// One slot at angle offset o and radius r of a seat's fan. The float steps
// are deliberate: values a hair below a whole number truncate downward.
void Slot(int seat, int lean, float o, float r, int* x, int* y, int* angle) {
    // The screen side the seat occupies. Turned, seat 0 gets (0 - 1 + 4) % 4 = 3, the right; the +
    // 4 prevents a negative index.
    int d = (seat - lean + 4) % 4;
    // 19.5 is half of the 6 * 6.5 = 39 degrees from slot 0 to the first right-stack slot, which
    // centres that span.
    float base = 19.5f + 90.0f * lean - 90.0f * seat;
    float a = base + 90.0f + o;
    float rad = static_cast<float>(a * 3.14159265 / 180.0 * 65536.0) / 65536.0f;
    // Screen y grows downwards, hence the minus below. For seat 0, slot 0 in landscape, a = 109.5
    // gives px = 163.95 and py = 294.19, stored as whole pixels 163 and 294.
    float px = CENTRE_X[d] + std::cos(rad) * r;
    float py = CENTRE_Y[d] - std::sin(rad) * r;
    *x = static_cast<int>(px) * 65536;
    *y = static_cast<int>(py) * 65536;
    if (angle)
        *angle = static_cast<int>((base + o) * 65536.0f);
}

void FillSeat(int seat, int lean) {
    tCardSeatTables t = CCard::GetSeatTables(seat);
    for (int p = 0; p < 6; ++p) {
        Slot(seat, lean, -FAN_STEP * p, FAN_RADIUS, &t.mx[p], &t.my[p], &t.ma[p]);
        // Raised slots share the angles in ma, so none is stored for them.
        Slot(seat, lean, -FAN_STEP * p, RAISED_RADIUS, &t.smx[p], &t.smy[p], nullptr);
    }
    for (int j = 0; j < 5; ++j) {
        // The left stack runs from 8.5 degrees down to 1.7, just short of slot 0; the right one
        // starts a full fan step past slot 5, at -39.
        Slot(seat, lean, (5 - j) * STACK_STEP, FAN_RADIUS, &t.lx[j], &t.ly[j], &t.la[j]);
        Slot(seat, lean, -(6 * FAN_STEP) - j * STACK_STEP, FAN_RADIUS, &t.rx[j], &t.ry[j], &t.ra[j]);
    }
}

void FillFlatRow(int lean) {
    // The clamp keeps writes inside the tables. Entries from n upwards keep their old values, and
    // the landscape right stack starts one pitch after the last card: 117 + 32 * 5 = 277 for n =
    // 5.
    int n = MAX_CARDS_TO_SHOW_BIG;
    if (n > CCard::BIG_TABLE_SIZE)
        n = CCard::BIG_TABLE_SIZE;
    bool turned = lean == LEAN_TURNED;
    for (int i = 0; i < n; ++i) {
        CCard::SOUTH_PosNoRotMX[i] = (turned ? 369 : 117 + 32 * i) * 65536;
        CCard::SOUTH_PosNoRotMY[i] = (turned ? 250 - 24 * i : 289) * 65536;
        CCard::SOUTH_PosNoRotSMX[i] = (turned ? 344 : 117 + 32 * i) * 65536;
        CCard::SOUTH_PosNoRotSMY[i] = (turned ? 250 - 24 * i : 264) * 65536;
    }
    for (int j = 0; j < 5; ++j) {
        CCard::SOUTH_PosNoRotLX[j] = (turned ? 369 : 92 + 5 * j) * 65536;
        CCard::SOUTH_PosNoRotLY[j] = (turned ? 275 - 5 * j : 289) * 65536;
        CCard::SOUTH_PosNoRotRX[j] = (turned ? 369 : 117 + 32 * n + 5 * j) * 65536;
        CCard::SOUTH_PosNoRotRY[j] = (turned ? 250 - 24 * n - 5 * j : 289) * 65536;
    }
}

}  // namespace

// The pointers lead to the static arrays themselves, so FillSeat writes through them; a seat
// outside 0 to 2 gets the east set.
tCardSeatTables CCard::GetSeatTables(int seat) {
    switch (seat) {
    case 0:
        return {SOUTH_PosMX, SOUTH_PosMY, SOUTH_MAngle, SOUTH_PosSMX, SOUTH_PosSMY, SOUTH_PosLX,
                SOUTH_PosLY, SOUTH_LAngle, SOUTH_PosRX, SOUTH_PosRY, SOUTH_RAngle};
    case 1:
        return {WEST_PosMX, WEST_PosMY, WEST_MAngle, WEST_PosSMX, WEST_PosSMY, WEST_PosLX,
                WEST_PosLY, WEST_LAngle, WEST_PosRX, WEST_PosRY, WEST_RAngle};
    case 2:
        return {NORTH_PosMX, NORTH_PosMY, NORTH_MAngle, NORTH_PosSMX, NORTH_PosSMY, NORTH_PosLX,
                NORTH_PosLY, NORTH_LAngle, NORTH_PosRX, NORTH_PosRY, NORTH_RAngle};
    default:
        return {EAST_PosMX, EAST_PosMY, EAST_MAngle, EAST_PosSMX, EAST_PosSMY, EAST_PosLX,
                EAST_PosLY, EAST_LAngle, EAST_PosRX, EAST_PosRY, EAST_RAngle};
    }
}

// Has to run again when the orientation or MAX_CARDS_TO_SHOW_BIG changes; the pile pose is set
// separately by CARD_SetPilePose.
void CCard::init_CardCoordConst() {
    int lean = CARD_GetLeanMode() == LEAN_TURNED ? 1 : 0;
    for (int seat = 0; seat < 4; ++seat)
        FillSeat(seat, lean);
    FillFlatRow(lean);
}
