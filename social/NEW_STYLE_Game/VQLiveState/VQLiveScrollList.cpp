/*
 * Keeps a pixel offset into a list of equal rows and turns touches into changes of it. HandleEvent
 * starts and follows a drag of the list or of the thumb, Update samples the drag's speed and lets
 * it run on after release, and PaintBar draws the result. Offset changes go through ChangeOffset,
 * which clamps them and moves the thumb along.
 */
#include "VQLiveScrollList.h"

#include "CVQLiveASprite.h"
#include "VQLiveStateHandler.h"

#include <cstdlib>

namespace {
const int kThumbFrame = 101;
}

VQLiveScrollList::VQLiveScrollList(int rowsShown, int rowHeight, int top, int barX)
    : m_iRowsShown(rowsShown), m_iRowHeight(rowHeight), m_iTop(top), m_iBarX(barX) {}

void VQLiveScrollList::SetCount(int count) {
    m_iCount = count > 0 ? count : 0;
    if (m_iCount > m_iRowsShown)
        m_iThumbPos = 0;
    ChangeOffset(m_iOffset);
}

void VQLiveScrollList::ChangeOffset(int offset) {
    m_iOffset = offset;
    if (m_iOffset < 0 || m_iCount < m_iRowsShown)
        m_iOffset = 0;
    else if (m_iOffset > Max())
        m_iOffset = Max();
    // With 5 rows of 40 px shown out of 9, Max() is 160, and offset 80 puts the thumb at 200 * 80
    // / 160 = 100. The test also keeps Max() from being a zero divisor.
    if (m_iCount > m_iRowsShown)
        m_iThumbPos = m_iRowHeight * m_iRowsShown * m_iOffset / Max();
}

// A released flick slows by the rows shown each frame, then creeps one
// pixel a frame up to a row boundary.
void VQLiveScrollList::Update() {
    if (m_bDragging) {
        // The speed is the last move since the previous frame, so a finger held still before
        // release leaves no flick.
        m_iVelocity = m_iOffset - m_iLastOffset;
        m_iLastOffset = m_iOffset;
        return;
    }
    const int speed = abs(m_iVelocity);
    if (speed == 0)
        return;
    ChangeOffset(m_iOffset + m_iVelocity);
    const int sign = m_iVelocity < 0 ? -1 : 1;
    // With 5 rows shown, a speed of 23 falls to 18, 13, 8, 3, then by one. Speed 1 lasts until the
    // offset is a multiple of the row height, which both ends are.
    if (speed > m_iRowsShown)
        m_iVelocity -= sign * m_iRowsShown;
    else if (m_iOffset % m_iRowHeight == 0)
        m_iVelocity = 0;
    else if (speed > 1)
        m_iVelocity -= sign;
}

VQLiveScrollList::Result VQLiveScrollList::HandleEvent(const vqlive::_event& e, bool tapsRows) {
    const int areaH = m_iRowHeight * m_iRowsShown;
    switch (e.phase) {
    case vqlive::TOUCH_DOWN:
        if (vqlive::_TouchRect{int16_t(m_iBarX - 10), int16_t(m_iTop + m_iThumbPos - 11), 30, 30}.Contain(
                vqlive::_TouchPoint{e.x, e.y})) {
            m_bThumbDrag = true;
            return eUsed;
        }
        if (e.y < m_iTop || e.y > m_iTop + areaH)
            return eUnused;
        if (e.x > 24) {
            m_iTouchY = e.y;
            m_bDragging = true;
        }
        return eUsed;
    case vqlive::TOUCH_HELD:
        if (m_bThumbDrag) {
            ChangeOffset(Max() * (e.y - m_iTop - 4) / areaH);
            return eUsed;
        }
        if (!m_bDragging)
            return eUnused;
        m_iLastOffset = m_iOffset;
        ChangeOffset(m_iOffset + m_iTouchY - e.y);
        // The step is measured between two events, since m_iTouchY follows the finger.
        if (abs(m_iTouchY - e.y) > 2)
            m_bMoved = true;
        m_iTouchY = e.y;
        return eUsed;
    case vqlive::TOUCH_UP:
        return Release(e, tapsRows);
    default:
        return eUnused;
    }
}

VQLiveScrollList::Result VQLiveScrollList::Release(const vqlive::_event& e, bool tapsRows) {
    if (m_bThumbDrag) {
        m_bThumbDrag = false;
        return eUsed;
    }
    if (!m_bDragging)
        return eUnused;
    m_bDragging = false;
    if (m_bMoved) {
        m_bMoved = false;
        return eUnused;
    }
    if (!tapsRows)
        return eUsed;
    const int areaH = m_iRowHeight * m_iRowsShown;
    if (e.x < 34 || e.x >= 34 + 413 || e.y < m_iTop || e.y >= m_iTop + areaH)
        return eUsed;
    // With top 60, offset 80 and rows of 40 px, a tap at y 150 gives (90 + 80) / 40 = row 4.
    const int index = (e.y - m_iTop + m_iOffset) / m_iRowHeight;
    if (index < 0 || index >= m_iCount)
        return eUsed;
    m_iTapIndex = index;
    m_iVelocity = 0;
    return eTap;
}

void VQLiveScrollList::PaintBar(VQLiveStateHandler* handler, int trackFrame) const {
    if (m_iCount <= m_iRowsShown)
        return;
    CVQLiveASprite* sprite = handler->GetASprite(0);
    sprite->PaintFrame(handler->GetGraphics(), trackFrame, 0, 0, 0);
    sprite->PaintFrame(handler->GetGraphics(), kThumbFrame, m_iBarX - 5, m_iTop + m_iThumbPos - 6, 0);
}
