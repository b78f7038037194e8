// A vertical list of rows that scrolls by dragging, flicks with a velocity
// that runs down each frame, has a scroll thumb, and reports taps on rows.
// Geometry: rows shown, row height, list top and bar x.
#pragma once

#include "Online/Common/VQLiveTouch.h"

class VQLiveScrollList {
public:
    // What an event did to the list.
    enum Result { eUnused, eUsed, eTap };

    VQLiveScrollList(int rowsShown, int rowHeight, int top, int barX);

    void SetCount(int count);
    int Count() const { return m_iCount; }
    int Offset() const { return m_iOffset; }
    int ThumbPos() const { return m_iThumbPos; }
    int Top() const { return m_iTop; }
    int RowHeight() const { return m_iRowHeight; }
    // The tapped row after eTap.
    int TapIndex() const { return m_iTapIndex; }
    void ChangeOffset(int offset);
    // Once a frame: the flick.
    void Update();
    Result HandleEvent(const vqlive::_event& event, bool tapsRows);
    // Track frame and thumb, only when the list is longer than it shows.
    void PaintBar(class VQLiveStateHandler* handler, int trackFrame) const;

private:
    int Max() const { return (m_iCount - m_iRowsShown) * m_iRowHeight; }
    Result Release(const vqlive::_event& event, bool tapsRows);

    int m_iRowsShown;
    int m_iRowHeight;
    int m_iTop;
    int m_iBarX;
    int m_iCount = 0;
    int m_iThumbPos = 0;
    int m_iOffset = 0;
    int m_iLastOffset = 0;
    int m_iTouchY = 0;
    int m_iVelocity = 0;
    int m_iTapIndex = -1;
    bool m_bDragging = false;
    bool m_bMoved = false;
    bool m_bThumbDrag = false;
};
