// The profile screen's paged grid of two rows, shared by the country page,
// the avatar page and the photo browser: its parameters, touches, snap and
// pick animation, its drawing, and the whole country page.
#include "VQLiveStateProfile.h"

#include "CGLImage.h"
#include "CVQLiveASprite.h"
#include "CVQLiveFont.h"
#include "CVQLiveGraphics.h"
#include "Online/Common/ZNApi.h"
#include "Online/Web/VQZephnetUser.h"
#include "StringManager.h"
#include "VQLiveStateHandler.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const int kGridTop = 101;
const int kDotsY = 255;
const int kSnapSpeed = 20;
const float kPopStep = 0.1f;
const int kCountryTitle = 237;
// Added to a selection counted from 1, so country 1 takes string 52.
const int kFirstCountryName = 51;

// Where the photo grid's left arrow lies beside the other grids' one.
const int kPhotoArrowShift = 121;

}  // namespace

// Coordinates are narrowed to 16 bits here and in Inside, so both must be given values between
// -32768 and 32767.
vqlive::_TouchRect VQLiveStateProfile::MakeRect(int x, int y, int w, int h) {
    vqlive::_TouchRect r;
    r.Set(static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(w), static_cast<int16_t>(h));
    return r;
}

bool VQLiveStateProfile::Inside(const vqlive::_TouchRect& r, int x, int y) {
    vqlive::_TouchPoint p;
    p.x = static_cast<int16_t>(x);
    p.y = static_cast<int16_t>(y);
    return r.Contain(p);
}

// The layout, touch and drawing code asks here which grid is up instead of keeping a copy. While a
// request or a message box is showing, the page beneath it decides, so that page keeps its own
// geometry. A page that is neither the country page nor the photo browser counts as the avatar
// grid.
VQLiveStateProfile::GridKind VQLiveStateProfile::Grid() const {
    ProfileSubState page = m_eSubState;
    if (page == PROFILE_PROCESS || page == PROFILE_ERROR)
        page = m_ePrevSubState;
    if (page == PROFILE_SEL_COUNTRY)
        return GRID_COUNTRY;
    return page == PROFILE_BROWSE_AVATAR ? GRID_PHOTO : GRID_AVATAR;
}

// Distance from the top of one row to the top of the next: 78 for countries, whose rows touch, and
// 66 for the other two, which leave 10 pixels between rows.
int VQLiveStateProfile::RowPitch() const { return Grid() == GRID_COUNTRY ? m_iCellSize : m_iCellSize + 10; }

// Extra space after the last column of a page, on top of the normal gap. ItemPosition adds it once
// for each page crossed, and SetGridColumn puts the same amount into m_iPageWidth. The two must
// agree, or pages after the first would come to rest off their place.
int VQLiveStateProfile::PageGap() const { return Grid() == GRID_COUNTRY ? 3 * m_iCellGap : m_iCellGap; }

vqlive::_TouchRect VQLiveStateProfile::GridTouchRect() const {
    if (Grid() == GRID_COUNTRY)
        return MakeRect(m_iGridX, m_iGridY, m_iGridWidth, 2 * m_iCellSize);
    // Starts 10 pixels above the first row and runs for two row pitches, from y 91 to 223, which
    // ends at the bottom of the second row.
    return MakeRect(m_iGridX, m_iGridY - 10, m_iGridWidth, 2 * (m_iCellSize + 10));
}

vqlive::_TouchRect VQLiveStateProfile::LeftArrowRect() const {
    return MakeRect(Grid() == GRID_PHOTO ? 150 : 25, 145, 20, 40);
}

vqlive::_TouchRect VQLiveStateProfile::RightArrowRect() const { return MakeRect(353, 145, 20, 40); }

// Cell size, gap and items a page by kind; the rest follows from them.
void VQLiveStateProfile::SetGridColumn(GridKind kind, int items) {
    const bool country = kind == GRID_COUNTRY;
    // The kind is a parameter because Grid() may still answer for the page being left when this is
    // called.
    m_iItemCount = items;
    m_iCellSize = country ? 78 : 56;
    m_iCellGap = country ? 18 : 20;
    m_iPerPage = country ? 6 : kind == GRID_AVATAR ? 8 : 4;
    const int columns = m_iPerPage / 2;
    // Rounds up to whole pages. The photo grid counts an item 0 that is not drawn, so it rounds
    // one less: 5 items are 4 pictures and give 7 / 4 = 1 page, 6 items give 8 / 4 = 2. With no
    // pictures the count is 0.
    m_iPageCount = (items + m_iPerPage - (kind == GRID_PHOTO ? 2 : 1)) / m_iPerPage;
    m_iGridWidth = (m_iCellSize + m_iCellGap) * columns - m_iCellGap;
    // The scroll distance between two pages. Countries: 96 * 3 + 54 = 342; avatars: 76 * 4 + 20 =
    // 324; photos: 76 * 2 + 20 = 172.
    m_iPageWidth = (m_iCellSize + m_iCellGap) * columns + (country ? 3 : 1) * m_iCellGap;
    m_iTotalWidth = m_iPageCount * m_iPageWidth;
    m_iGridX = kind == GRID_PHOTO ? 197 : (400 - m_iGridWidth) / 2;
    m_iGridY = kGridTop;
    // Centres dots that are 15 pixels apart: 3 pages give (406 - 45) / 2 = 180.
    m_iDotsX = (406 - 15 * m_iPageCount) / 2;
    m_iDotsY = kDotsY;
    // Avatar pictures are 64 pixels wide by nature and shown in cells of 56; flags are drawn at
    // full size.
    m_fCellScale = country ? 1.0f : 56.0f / 64.0f;
}

// Drops any drag, pressed arrow and pick under way, without calling OnPickLanded, so the selection
// stays as it was. Page and scroll are left alone and are the caller's to set.
void VQLiveStateProfile::ResetGridMotion() {
    m_bDragging = m_bDragMoved = m_bPickFlying = m_bPickPop = false;
    m_bLeftArrow = m_bRightArrow = false;
    m_iStillFrames = m_iVelocity = 0;
    m_iPickItem = -1;
}

// PageUp and PageDown change the page number only; UpdateSnap then moves the scroll there over the
// following frames.
void VQLiveStateProfile::PageUp() {
    if (m_iPage > 0)
        --m_iPage;
}

void VQLiveStateProfile::PageDown() {
    if (m_iPage < m_iPageCount - 1)
        ++m_iPage;
}

// True when the grid rests on a page. m_iScroll is zero or negative, and page n rests at -n *
// m_iPageWidth. The width test keeps the remainder from dividing by zero before a grid is set up.
bool VQLiveStateProfile::OnPage() const { return m_iPageWidth > 0 && m_iScroll % m_iPageWidth == 0; }

void VQLiveStateProfile::OpenSelCountry() {
    m_iSelItem = m_iCountry;
    SetGridColumn(GRID_COUNTRY, kCountries);
    m_iPage = 0;
    m_iScroll = 0;
    ResetGridMotion();
    m_eSubState = PROFILE_SEL_COUNTRY;
}

bool VQLiveStateProfile::InsideCell(int x, int y) const {
    // Truncating remainders: the band above the first row counts as inside.
    return (x - m_iGridX) % (m_iCellSize + m_iCellGap) <= m_iCellSize && (y - m_iGridY) % RowPitch() <= m_iCellSize;
}

// A press inside the grid starts a drag, even if it ends up as a tap; GridRelease decides which it
// was. Only the avatar and photo grids arm a cell, since the country grid also accepts taps in the
// gaps.
bool VQLiveStateProfile::GridPress(vqlive::_event e) {
    const bool country = Grid() == GRID_COUNTRY;
    if (Inside(GridTouchRect(), e.x, e.y)) {
        m_iLastTouchX = e.x;
        m_bDragging = true;
        if (!country && InsideCell(e.x, e.y)) {
            m_bCellArmed = true;
            m_iHoldFrames = 0;
        }
        return true;
    }
    // Arrows answer only when the grid is at rest, so a press during a snap cannot skip pages.
    if (!OnPage())
        return false;
    if (m_iPage > 0 && Inside(LeftArrowRect(), e.x, e.y))
        m_bLeftArrow = true;
    else if (m_iPage < m_iPageCount - 1 && Inside(RightArrowRect(), e.x, e.y))
        m_bRightArrow = true;
    else
        return false;
    // On the country page the arrow is armed but the press is reported as not taken, so the base
    // state sees it too.
    return !country;
}

bool VQLiveStateProfile::GridHeld(vqlive::_event e) {
    const bool country = Grid() == GRID_COUNTRY;
    if (m_bDragging) {
        // UpdateGrid takes the velocity from m_iLastScroll. Setting it here makes the velocity of
        // the avatar and photo grids that of the last held event in a frame; the country grid
        // measures the whole frame.
        if (!country)
            m_iLastScroll = m_iScroll;
        m_iScroll += e.x - m_iLastTouchX;
        // The lower limit comes first on purpose. With no pages the total width is 0 and this
        // limit is positive, so the second test has to bring the scroll back to 0.
        if (m_iScroll < m_iPageWidth - m_iTotalWidth)
            m_iScroll = m_iPageWidth - m_iTotalWidth;
        if (m_iScroll > 0)
            m_iScroll = 0;
        // The step is measured from the previous event, not from the press. A step of 2 or more
        // turns the touch into a real drag and cancels a pick: one still flying is lost, while one
        // already popping has made its selection.
        if (abs(e.x - m_iLastTouchX) > 1) {
            m_bDragMoved = true;
            m_bPickFlying = m_bPickPop = false;
            m_iPickItem = -1;
            m_iStillFrames = 0;
            m_iHoldFrames = 0;
        }
        m_iLastTouchX = e.x;
        return true;
    }
    bool disarmed = false;
    // Sliding off a pressed arrow disarms it, and sliding back does not arm it again.
    if (m_bLeftArrow && !Inside(LeftArrowRect(), e.x, e.y)) {
        m_bLeftArrow = false;
        disarmed = true;
    }
    if (m_bRightArrow && !Inside(RightArrowRect(), e.x, e.y)) {
        m_bRightArrow = false;
        disarmed = true;
    }
    return disarmed && !country;
}

// Ends a drag or an arrow press. It may change m_iPage but never scrolls. The result tells the
// caller whether the event was used: a drag that moved is passed on, one that did not is tried as
// a tap.
VQLiveStateProfile::ReleaseKind VQLiveStateProfile::GridRelease(vqlive::_event e) {
    if (!m_bDragging) {
        const bool arrow = m_bLeftArrow || m_bRightArrow;
        if (m_bLeftArrow)
            PageUp();
        if (m_bRightArrow)
            PageDown();
        m_bLeftArrow = m_bRightArrow = false;
        return arrow ? RELEASE_ARROW : RELEASE_NONE;
    }
    m_bDragging = false;
    // How far the grid must still travel to rest on the current page; positive when the finger has
    // pulled it towards the next one.
    const int d = -(m_iPageWidth * m_iPage) - m_iScroll;
    // No still frame means a flick: direction alone turns the page, however short the pull. On
    // page 0 with the scroll at -30, d is 30, and a negative velocity leads to page 1. After a
    // pause the pull must exceed half the grid width, 135 pixels for countries.
    if (m_iStillFrames < 1) {
        if (d >= 1 && m_iVelocity < 0)
            PageDown();
        else if (d < 0 && m_iVelocity > 0)
            PageUp();
    } else if (d > m_iGridWidth / 2) {
        PageDown();
    } else if (d < -(m_iGridWidth / 2)) {
        PageUp();
    }
    if (m_bDragMoved) {
        m_bDragMoved = false;
        m_bCellArmed = false;
        return RELEASE_DRAG_PASSED;
    }
    GridTap(e.x, e.y);
    return RELEASE_DRAG_TAKEN;
}

// The item under a release that ended a drag which did not move.
void VQLiveStateProfile::GridTap(int x, int y) {
    // Items run down each column before moving right, so an item is column * 2 + row. On country
    // page 1, a tap at (170, 190) gives column 105 / 96 = 1, row 89 / 78 = 1 and item 2 + 1 + 6 =
    // 9. Division truncates towards zero, so the band above the first row still gives row 0.
    const int column = (x - m_iGridX) / (m_iCellSize + m_iCellGap);
    const int row = (y - m_iGridY) / RowPitch();
    if (Grid() == GRID_COUNTRY) {
        const int item = column * 2 + row + m_iPage * m_iPerPage;
        if (Inside(GridTouchRect(), x, y) && item >= 0 && item < m_iItemCount && item != m_iPickItem)
            StartPick(item, column, row);
        return;
    }
    if (!m_bCellArmed)
        return;
    m_bCellArmed = false;
    // Photo items start at 1, so the first cell of the page is moved on by one.
    const int item = m_iPage * m_iPerPage + column * 2 + row + (Grid() == GRID_PHOTO ? 1 : 0);
    if (item < 0 || item >= m_iItemCount || item == m_iPickItem)
        return;
    if (Grid() == GRID_AVATAR)
        OnAvatarTap(item, column, row);
    else if (GetPicture(item - 1))
        StartPick(item, column, row);
}

bool VQLiveStateProfile::HandleEventSelCountry(vqlive::_event e) {
    bool taken = false;
    if (e.phase == vqlive::TOUCH_DOWN)
        taken = GridPress(e);
    else if (e.phase == vqlive::TOUCH_HELD)
        taken = GridHeld(e);
    else if (e.phase == vqlive::TOUCH_UP)
        taken = GridRelease(e) == RELEASE_DRAG_TAKEN;
    return taken || VQLiveState::HandleEvent(e);
}

const vqlive::_TouchRect& VQLiveStateProfile::PickTarget() const {
    return Grid() == GRID_COUNTRY ? m_rcFlagTarget : m_rcPickTarget;
}

// Keeps the flight's start and its distances as absolute values. UpdatePick finds the horizontal
// direction again from the positions, while the vertical one is fixed as upwards, so the target
// must lie above the cell.
void VQLiveStateProfile::StartPick(int item, int column, int row) {
    m_iPickItem = item;
    m_fPickX = static_cast<float>(m_iGridX + column * (m_iCellSize + m_iCellGap));
    m_fPickY = static_cast<float>(m_iGridY + row * RowPitch());
    m_fPickDX = fabsf(PickTarget().x - m_fPickX);
    m_fPickDY = fabsf(PickTarget().y - m_fPickY);
    m_fPickScale = m_fCellScale;
    m_bPickFlying = true;
    m_bPickPop = false;
}

// Turns the landed item into the selection. Countries are counted from 0 in the grid and from 1 in
// m_iSelItem, where 0 means none. Avatar and photo items are already one ahead of their lists, so
// item - 1 is the list index.
void VQLiveStateProfile::OnPickLanded() {
    switch (Grid()) {
    case GRID_COUNTRY: m_iSelItem = m_iPickItem + 1; break;
    case GRID_AVATAR:
        m_iSelItem = m_iPickItem;
        // A missing id becomes an empty string, and one that is too long is cut to the buffer with
        // its end mark kept.
        snprintf(m_szPickedAvatarId, sizeof m_szPickedAvatarId, "%s",
                 m_vq_user->getUserAvatarId(m_iPickItem - 1) ? m_vq_user->getUserAvatarId(m_iPickItem - 1) : "");
        break;
    case GRID_PHOTO:
        m_iSelItem = m_iPickItem;
        m_iPickedPhoto = m_iPickItem - 1;
        if (m_iPickedPhoto < static_cast<int>(m_vecLoadedFiles.size()))
            printf("Select avatar: %d - %s\n", m_iPickItem, m_vecLoadedFiles[m_iPickedPhoto].c_str());
        break;
    }
}

// Flies the picture to the target in thirds, then grows the cell's picture back from nothing. A
// distance of 90 goes to 60, 30 and 0, and the pick lands on the fourth update.
void VQLiveStateProfile::UpdatePick() {
    if (m_bPickFlying) {
        const float landScale = Grid() == GRID_COUNTRY ? 53.0f / 78.0f : 53.0f / 64.0f;
        const float landX = PickTarget().x;
        if (fabsf(m_fPickX - landX) < m_fPickDX / 3) {
            m_bPickFlying = false;
            // Must run while m_iPickItem still holds the item; the end of the pop clears it, and
            // the same item can then be picked again.
            OnPickLanded();
            m_bPickPop = true;
            m_fPickScale = 0;
        } else {
            m_fPickX += m_fPickX > landX ? -m_fPickDX / 3 : m_fPickDX / 3;
            m_fPickY -= m_fPickDY / 3;
            m_fPickScale += (landScale - m_fCellScale) / 3;
        }
    }
    if (m_bPickPop) {
        m_fPickScale += kPopStep;
        // The first step comes in the update that lands the pick. Avatars and photos stop at 0.9,
        // the first step past 0.875.
        if (m_fPickScale >= m_fCellScale) {
            m_bPickPop = false;
            m_iPickItem = -1;
        }
    }
}

// Moves the scroll towards the current page by one frame. A flick keeps its own speed; below 3
// pixels a frame a fixed 20 is used, signed towards the page. The last step is cut to fit: from 50
// away the grid moves 20, 20 and then 10.
void VQLiveStateProfile::UpdateSnap() {
    const int d = -(m_iPageWidth * m_iPage) - m_iScroll;
    int v = m_iVelocity;
    if (v > -3 && v < 3)
        v = d >= 1 ? kSnapSpeed : -kSnapSpeed;
    if (abs(d) < abs(v)) {
        m_iScroll += d;
        m_iVelocity = 0;
        return;
    }
    m_iScroll += v;
    // Running into either end drops the flick speed, so the next frame heads back with the fixed
    // one.
    if (m_iScroll > 0) {
        m_iScroll = 0;
        m_iVelocity = 0;
    } else if (m_iScroll < m_iPageWidth - m_iTotalWidth) {
        m_iScroll = m_iPageWidth - m_iTotalWidth;
        m_iVelocity = 0;
    }
}

void VQLiveStateProfile::UpdateGrid() {
    if (!m_bDragging) {
        UpdateSnap();
    } else {
        m_iVelocity = m_iScroll - m_iLastScroll;
        m_iLastScroll = m_iScroll;
        m_iStillFrames = abs(m_iVelocity) > 2 ? 0 : m_iStillFrames + 1;
        // Holding an armed avatar cell without moving starts delete mode. Ending the drag here
        // means that the coming release is not taken as a tap. The sub-state is tested as well,
        // because Grid() also names the avatar grid for a page under a message box.
        if (Grid() == GRID_AVATAR && m_eSubState == PROFILE_SEL_AVATAR && m_bCellArmed && !m_bDragMoved &&
            ++m_iHoldFrames > kLongPressFrames && !m_bDeleteMode) {
            m_bDragging = false;
            m_bDeleteMode = true;
            m_bLeaveDeleteMode = false;
            m_iHoldFrames = 0;
        }
    }
    UpdatePick();
}

void VQLiveStateProfile::ItemPosition(int i, int& x, int& y) const {
    const int j = Grid() == GRID_PHOTO ? i - 1 : i;
    x = m_iGridX + (j / 2) * (m_iCellSize + m_iCellGap) + m_iScroll + (j / m_iPerPage) * PageGap();
    y = m_iGridY + (j % 2) * RowPitch();
}

// Also true for cells partly outside the grid; the clip in PaintGridCells trims them.
bool VQLiveStateProfile::CellVisible(int x) const { return x + m_iCellSize >= m_iGridX && x < m_iGridX + m_iGridWidth; }

// An item at its natural size with its corner at (x, y), scaled about (sx, sy).
void VQLiveStateProfile::PaintGridItem(int item, int x, int y, float scale, int sx, int sy) {
    vqlive::CVQLiveGraphics* g = m_pHandler->GetGraphics();
    g->BeginScale(scale, scale, sx, sy);
    if (Grid() == GRID_COUNTRY)
        m_pHandler->GetASprite(1)->PaintFrame(g, item + 1, x, y, 0);
    else
        PaintListAvatar(item, x, y, 0, 0, Grid() == GRID_PHOTO);
    g->EndScale();
}

void VQLiveStateProfile::PaintGridCells() {
    vqlive::CVQLiveGraphics* g = m_pHandler->GetGraphics();
    const bool country = Grid() == GRID_COUNTRY;
    if (country)
        g->SetClip(m_iGridX, m_iGridY, m_iGridWidth, 2 * m_iCellSize);
    else
        g->SetClip(m_iGridX - 8, m_iGridY - 10, m_iGridWidth + 10, 170);
    for (int i = Grid() == GRID_PHOTO ? 1 : 0; i < m_iItemCount; ++i) {
        int x = 0, y = 0;
        ItemPosition(i, x, y);
        // The flying item leaves its cell empty and is drawn by PaintGridTail, outside the clip.
        if (!CellVisible(x) || (m_bPickFlying && i == m_iPickItem))
            continue;
        const int half = m_iCellSize / 2;
        if (m_bPickPop && i == m_iPickItem)
            PaintGridItem(i, country ? x : x - 4, country ? y : y - 4, m_fPickScale, x + half, y + half);
        else if (m_bDeleteMode && Grid() == GRID_AVATAR)
            PaintShakingAvatar(i, x, y);
        else if (country)
            PaintGridItem(i, x, y, m_fCellScale, x, y);
        else
            PaintListAvatar(i, x, y, m_iCellSize, m_iCellSize, Grid() == GRID_PHOTO);
    }
    g->ResetClip();
}

// Dots, the flying picture, the arrows and the bottom bar.
void VQLiveStateProfile::PaintGridTail(bool dots) {
    vqlive::CVQLiveGraphics* g = m_pHandler->GetGraphics();
    CVQLiveASprite* sprite = m_pHandler->GetASprite(0);
    for (int p = 0; dots && p < m_iPageCount; ++p)
        sprite->PaintFrame(g, p == m_iPage ? 16 : 15, m_iDotsX + 15 * p, m_iDotsY, 0);
    if (m_bPickFlying) {
        const int x = static_cast<int>(m_fPickX), y = static_cast<int>(m_fPickY);
        PaintGridItem(m_iPickItem, x, y, m_fPickScale, x, y);
    }
    const int shift = Grid() == GRID_PHOTO ? kPhotoArrowShift : 0;
    if (m_iPage > 0)
        sprite->PaintFrame(g, m_bLeftArrow ? 8 : 7, shift, 0, 0);
    if (m_iPage < m_iPageCount - 1)
        sprite->PaintFrame(g, m_bRightArrow ? 10 : 9, 0, 0, 0);
    VQLiveState::Paint();
}

void VQLiveStateProfile::PaintSelCountry() {
    vqlive::CVQLiveGraphics* g = m_pHandler->GetGraphics();
    PaintFrames({0, 5, 1});
    PaintTitle(kCountryTitle, 2, 180);
    const int x = m_rcFlagTarget.x, y = m_rcFlagTarget.y;
    g->BeginScale(54.0f / 78.0f, 36.0f / 53.0f, x, y);
    m_pHandler->GetASprite(1)->PaintFrame(g, m_iSelItem, x, y, 0);
    g->EndScale();
    // Selection 0 has no name to show.
    if (m_iSelItem > 0)
        m_pHandler->GetFont(6)->DrawString(g, vqlive::GetString(m_iSelItem + kFirstCountryName, -1), 28, 60, 20);
    PaintGridCells();
    PaintGridTail(true);
}
