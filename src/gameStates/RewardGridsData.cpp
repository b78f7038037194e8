/*
 * Runs the tile puzzle on a working copy of the user record and also changes the record directly
 * when tiles are handed out or a picture is finished. init copies the record into 18 places; after
 * that each frame calls updateDrop, then update, then paint. updateDrop turns touches into holds,
 * turns and swaps, and sets has_change while something is animating. update does nothing without
 * that flag, so it depends on updateDrop having run first. The static record functions do not
 * touch the working copy, which shows their changes only after another init.
 */
#include "RewardGridsData.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "CGame.h"
#include "CGameProfile.h"
#include "CMatchCanvas.h"
#include "CTouchScreen.h"
#include "CUnlockAnim.h"

int (*RewardGridsData::mpfnRand)() = rand;

namespace {
const int kTopLayer = 2;
const int kTurnStep = 10;
const float kMaxSlide = 10;
const float kMinSlide = 3;

// The remainder is negative when the source returns a negative number, so it is shifted into
// range: -7 % 4 is -3, which becomes 1.
int Draw(int range) {
    int r = RewardGridsData::mpfnRand() % range;
    return r < 0 ? r + range : r;
}

bool IsTile(int value) { return value >= 0 && value < RewardGridsData::TILES; }

float Clamp(float v, float limit) { return v < -limit ? -limit : v > limit ? limit : v; }
}  // namespace

// ---- one place

void RewardUnit::SetDefaultScale(float s) { defaultScale = scale = s; }

void RewardUnit::rot() {
    updateRot = true;
    layer = kTopLayer;
}

void RewardUnit::drop(int dx, int dy) {
    drawOffX = (float)dx;
    drawOffY = (float)dy;
}

// The edges are excluded and the halves are integer divisions. A cell of width 59 centred at 52
// takes x from 24 to 80, its neighbour at 111 takes 83 to 139, and 81 and 82 belong to neither.
bool RewardUnit::isInRect(int px, int py) const {
    return x - width / 2 < px && px < x + width / 2 && y - height / 2 < py && py < y + height / 2;
}

void RewardUnit::exchange(RewardUnit& other) {
    // Both places are overwritten below, so the other piece is kept in a copy first.
    const RewardUnit was = other;
    other.index = index;
    other.angle = angle;
    other.layer = layer;
    // The new offset keeps the piece where it was shown. Dragged 50 to the right from 52 it
    // appears at 102, so in the cell centred at 111 it starts at -9 and slides from there.
    other.drawOffX = (float)(int)(x + drawOffX - other.x);
    other.drawOffY = (float)(int)(y + drawOffY - other.y);
    other.endDrop();
    index = was.index;
    angle = was.angle;
    layer = was.layer;
    // The other place was empty, so nothing slides back here and this place comes to rest at once.
    if (was.index == -1) {
        layer = 0;
        drawOffX = drawOffY = 0;
        return;
    }
    drawOffX = (float)(int)(was.x + was.drawOffX - x);
    drawOffY = (float)(int)(was.y + was.drawOffY - y);
    endDrop();
    // The displaced piece passes above resting pieces but below the dropped one, which keeps the
    // layer it was held on.
    layer = 1;
}

void RewardUnit::stop() {
    drawOffX = drawOffY = 0;
    speed = 0;
    updateDrawOff = false;
}

// The piece moves straight toward its centre, speeding up smoothly to a
// fifth of the distance a frame (3 to 10 pixels).
void RewardUnit::updateMove() {
    if ((int)drawOffX == 0 && (int)drawOffY == 0) {
        stop();
        return;
    }
    // At least one offset is a whole pixel or more here, so the distance cannot be zero in the
    // divisions below.
    const float dist = sqrtf(drawOffX * drawOffX + drawOffY * drawOffY);
    float target = dist * 0.2f;
    if (target > kMaxSlide)
        target = kMaxSlide;
    if (target < kMinSlide)
        target = kMinSlide;
    // Closes a third of the gap to the target speed each frame: from rest at distance 50 the
    // target is 10, and the speed goes 3.3, then 5.6.
    speed += (target - speed) / 3;
    // Without this cap the last step could overshoot the centre and make the piece swing back.
    if (speed > dist)
        speed = dist;
    drawOffX = Clamp(drawOffX - speed * drawOffX / dist, 400);
    drawOffY = Clamp(drawOffY - speed * drawOffY / dist, 320);
    if ((int)drawOffX == 0 && (int)drawOffY == 0)
        stop();
}

void RewardUnit::update() {
    if (updateDrawOff) {
        updateMove();
        if (!updateDrawOff)
            layer = 0;
    }
    if (!updateRot)
        return;
    angle += kTurnStep;
    // The turn ends at the next multiple of 90, which is reached only if the angle is a multiple
    // of 10. From 270 it runs to 360 and is stored as 0.
    if (angle % 90 == 0) {
        updateRot = false;
        if (angle >= 360)
            angle = 0;
        layer = 0;
    }
}

void RewardUnit::paint(int spriteId) const {
    if (index < 0)
        return;
    CMatchCanvas::SpecialFrame(spriteId, index, (int)(x + drawOffX + 0.5f), (int)(y + drawOffY + 0.5f), scale, angle);
}

// ---- the board

void RewardGridsData::init() {
    const sUserProfile* u = CGame::CurrentUser();
    for (int i = 0; i < TILES; i++) {
        RewardUnit& cell = m_units[i];
        // A fresh unit clears any slide, turn or layer left over from an earlier visit.
        cell = RewardUnit();
        cell.x = 52 + 59 * (i % 3);
        cell.y = 94 + 59 * (i / 3);
        cell.width = cell.height = 59;
        cell.SetDefaultScale(1.0f);
        // Without a current user every place starts empty.
        cell.index = u ? u->miGrids[i] : -1;
        cell.angle = u ? u->miGridsAngle[i] : 0;
        RewardUnit& slot = m_units[TILES + i];
        slot = RewardUnit();
        slot.x = 253 + 58 * (i % 3);
        slot.y = 96 + 63 * (i / 3);
        slot.width = 58;
        slot.height = 63;
        slot.SetDefaultScale(0.75f);
        slot.index = u ? u->miListGrids[i] : -1;
        slot.angle = u ? u->miListGridsAngle[i] : 0;
    }
    m_dropUnitIndex = -1;
    has_change = false;
}

int RewardGridsData::getUnitAtPoint(int x, int y) const {
    for (int i = 0; i < UNITS; i++)
        if (m_units[i].isInRect(x, y))
            return i;
    return -1;
}

bool RewardGridsData::isChanging() const {
    for (const RewardUnit& u : m_units)
        if (u.isChanging())
            return true;
    return false;
}

RewardUnit* RewardGridsData::Held() {
    return m_dropUnitIndex >= 0 && m_dropUnitIndex < UNITS ? &m_units[m_dropUnitIndex] : nullptr;
}

void RewardGridsData::updateDrop() {
    CTouchScreen* touch = CTouchScreen::GetInstance();
    CTouchPoint began;
    touch->GetBeganPoint(began);
    const int startX = (int)began.m_y;
    // The touch axes are turned against the screen: a touch at (100, 200) becomes screen point
    // (200, 220).
    const int startY = 320 - (int)began.m_x;
    const int curX = gp_GameApp ? gp_GameApp->mitouchY : startX;
    const int curY = gp_GameApp ? 320 - gp_GameApp->mitouchX : startY;
    updateDrop(touch->IsScreenTouch(), touch->IsClick(), startX, startY, curX, curY);
}

// Touches are ignored while a piece moves or turns. A touch on a piece holds
// it; it follows the finger; lifted after a tap it turns, else it goes to
// the place under its centre (swapping with what lies there) or slides back.
void RewardGridsData::updateDrop(bool touched, bool click, int startX, int startY, int curX, int curY) {
    if (isChanging()) {
        // Lets update run this frame. The flag stays set through the update in which the last
        // animation ends, so the final places and angles still reach the record.
        has_change = true;
        return;
    }
    has_change = false;
    const int dx = curX - startX, dy = curY - startY;
    RewardUnit* held = Held();
    if (!held) {
        // The hit test uses the point where the touch began, so a finger that slides onto a piece
        // from outside does not pick it up.
        int at = touched ? getUnitAtPoint(startX, startY) : -1;
        if (at >= 0 && m_units[at].index >= 0) {
            m_dropUnitIndex = at;
            m_units[at].setLayer(kTopLayer);
        }
        return;
    }
    if (touched) {
        held->drop(dx, dy);
        return;
    }
    if (click) {
        held->rot();
        // A tap may have shifted the piece by a few pixels, so it slides back while it turns.
        held->endDrop();
    } else {
        // The piece's shown centre decides, not the finger: a piece from x = 52 dragged by 50 has
        // its centre at 102 and lands in the cell centred at 111.
        const int target = getUnitAtPoint(held->x + dx, held->y + dy);
        if (target < 0 || target == m_dropUnitIndex)
            held->endDrop();
        else
            held->exchange(m_units[target]);
    }
    m_dropUnitIndex = -1;
}

void RewardGridsData::update() {
    if (!has_change)
        return;
    for (RewardUnit& u : m_units)
        u.update();
    sUserProfile* user = CGame::CurrentUser();
    if (!user)
        return;
    for (int i = 0; i < TILES; i++) {
        user->miGrids[i] = m_units[i].index;
        user->miGridsAngle[i] = m_units[i].angle;
        user->miListGrids[i] = m_units[TILES + i].index;
        user->miListGridsAngle[i] = m_units[TILES + i].angle;
    }
}

void RewardGridsData::paint(int spriteId) const {
    for (int layer = 0; layer <= kTopLayer; layer++)
        for (const RewardUnit& u : m_units)
            if (u.layer == layer)
                u.paint(spriteId);
}

// ---- the record

int RewardGridsData::PictureSprite(int finished) {
    return finished >= 0 && finished < PICTURES ? FIRST_PICTURE_SPRITE + finished : -1;
}

bool RewardGridsData::IsPictureComplete(const sUserProfile& user) {
    for (int i = 0; i < TILES; i++)
        if (user.miGrids[i] != i || user.miGridsAngle[i] % 360 != 0)
            return false;
    return true;
}

void RewardGridsData::FinishPicture(sUserProfile& user, int pictureSprite) {
    // A sprite without an icon is only logged; the places are still emptied and the picture count
    // still advances.
    const int icon = CUnlockAnim::IconOfPicture(pictureSprite);
    if (icon < 0)
        printf("\nNO have this reward grid.");
    else
        user.IconUnlocked(icon) = true;
    for (int i = 0; i < TILES; i++)
        user.miListGrids[i] = user.miGrids[i] = -1;
    user.GetGridsNUM = 0;
    user.UnlockRewardGrids++;
}

bool RewardGridsData::HandOutTile(sUserProfile& user, int& tile, int& angle) {
    int drawn = Draw(TILES);
    const int turn = Draw(4);
    bool owned[TILES] = {};
    int ownedCount = 0;
    for (int i = 0; i < TILES; i++) {
        const int places[2] = {user.miListGrids[i], user.miGrids[i]};
        for (int v : places)
            if (IsTile(v) && !owned[v]) {
                owned[v] = true;
                ownedCount++;
            }
    }
    // Must be tested before the redraw loop below, which would never end with every tile owned.
    if (ownedCount == TILES) {
        printf("\nCan't find tile to open");
        return false;
    }
    int slot = 0;
    while (slot < TILES && user.miListGrids[slot] != -1)
        slot++;
    if (slot == TILES)
        return false;
    while (owned[drawn])
        drawn = Draw(TILES);
    user.miListGrids[slot] = drawn;
    user.miListGridsAngle[slot] = turn * 90;
    tile = drawn;
    angle = turn * 90;
    return true;
}
