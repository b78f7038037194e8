// The chat screen's face and hands: tabs, header, lines with bubbles and
// authors, scroll bar, cursor, colour picker; scrolling by drag, flick and
// thumb; tab choice; the author under a tap.
#include "VQLiveStateChat.h"

#include "CVQLiveASprite.h"
#include "CVQLiveFont.h"
#include "CVQLiveGraphics.h"
#include "CVQLiveMessageBox.h"
#include "Online/Chat/VQZephnetChatRoom.h"
#include "StringManager.h"
#include "VQLiveMenu.h"
#include "VQLiveStateHandler.h"

#include <cstdio>
#include <strings.h>

extern vqlive::CGLImage* g_pAvatarImage;

using vqlive::VQZephnetChatRoom;

namespace {

const int kLineFont = 9;
const int kNameFont = 11;
const int kCurrentTabFont = 1;
const int kTabFont = 10;
const int kTitleFont = 2;

// The clip shows y 72 to 268, while lines are painted within the slightly wider band 65 to 270. A
// line half scrolled out is therefore still drawn, and the clip cuts it at the edge.
const int kListTop = 72;
const int kListHeight = 196;
const int kFirstLineTop = 77;
const int kDrawFrom = 65;
const int kDrawUntil = 270;
const int kPaintWrap = 195;
const int kMeasureWrap = 283;

const int kThumbTrack = 181;
const int kTabsLeft = 130;
const int kTabsWidth = 270;
const int kTabTop = 19;
const int kTabBottom = 51;
const int kTabTouchLeft = 136;
const int kAuthorStripLeft = 396;
const int kAuthorTop = 64;
const int kAuthorBottom = 241;

const int kFlickBrake = 5;
const int kBlinkFrames = 15;
const int kCellStep = 56;
const int kCellSize = 34;
const int kCellLeft = 95;
const int kCellTop = 132;

// Frames of sprite 0.
const int kBackground = 0;
const int kHeader = 5;
const int kListBack = 184;
const int kScrollBar = 185;
const int kThumb = 101;
const int kTabSeparator = 171;
const int kCursor = 180;
const int kAddFriendMark = 244;
const int kCellHighlight = 262;
const int kFirstCell = 263;
const unsigned kSystemLineColor = 0xFFD0D8E4u;
const int kPickerPanel = 287;
const int kColorTitle = 239;

// Bubble frames: top, middle, bottom of the user's own lines and of others'.
const int kOwnBubble[3] = {289, 292, 290};
const int kOtherBubble[3] = {288, 293, 291};

const int kCentre = 3;
const int kLeftMiddle = 6;
const int kTopLeft = 20;
const int kTopCentre = 17;

vqlive::_TouchRect MakeRect(int x, int y, int w, int h) {
    vqlive::_TouchRect r;
    r.Set(static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(w), static_cast<int16_t>(h));
    return r;
}

bool Inside(const vqlive::_TouchRect& r, int x, int y) {
    vqlive::_TouchPoint p;
    p.x = x;
    p.y = y;
    return r.Contain(p);
}

// A press counts as inside from x 100 to 383, a drag from x 60 to 343. A finger that moves past
// 343 therefore drops the picked cell, although a press there does not count as outside.
const vqlive::_TouchRect kPickerPress = MakeRect(100, 59, 283, 199);
const vqlive::_TouchRect kPickerDrag = MakeRect(60, 59, 283, 199);

// There is no right bound here; ChooseTab ignores an x beyond the last tab.
bool InTabStrip(int x, int y) { return y >= kTabTop && y <= kTabBottom && x >= kTabTouchLeft; }

}  // namespace

// ---- measures ----

// Rows of a line's text at a wrap width; an empty text still takes one.
int VQLiveStateChat::LineRows(const MsgRecord& line, int width) {
    // The floor of one row keeps an empty line from losing its height in the scroll limit, the
    // touch search and the painting, which all step by this count.
    const int rows = m_pHandler->GetFont(kLineFont)->InitPage(line.text, width);
    return rows > 0 ? rows : 1;
}

// Recomputes how far the list can scroll and pulls the position back when the list has become
// shorter. With a line height of 14, five one-row lines give 5 * 24 - 85 = 35; an empty list gives
// -85 and so 0. A limit of 0 turns off the bar, the thumb and list dragging, and the callers test
// it before they divide by it.
void VQLiveStateChat::UpdateMobileHeight() {
    int total = 0;
    if (m_pCurRoomInfo) {
        const int lineHeight = m_pHandler->GetFont(kLineFont)->GetLineHeight();
        for (const MsgRecord& line : m_pCurRoomInfo->msgList)
            total += lineHeight * LineRows(line, kMeasureWrap) + 10;
    }
    total -= 85;
    m_iMaxScrollY = total > 0 ? total : 0;
    if (m_iScrollY > m_iMaxScrollY)
        m_iScrollY = m_iMaxScrollY;
}

// Within 0 and the limit; either end stops a flick.
void VQLiveStateChat::SetScroll(int y) {
    if (y <= 0) {
        y = 0;
        m_iScrollSpeed = 0;
    } else if (y >= m_iMaxScrollY) {
        y = m_iMaxScrollY;
        m_iScrollSpeed = 0;
    }
    m_iScrollY = y;
}

void VQLiveStateChat::TabSpan(int i, float& left, float& width) const {
    const int n = m_pRoomList->Count();
    const float w = kTabsWidth / (n + 0.75f);
    left = static_cast<float>(kTabsLeft);
    for (int k = 0; k <= i; ++k) {
        width = m_pRoomList->Get(k) == m_pCurRoom ? 1.75f * w : w;
        if (k < i)
            left += width;
    }
}

// In a one-to-one room with both people present, the strip holds one avatar, so a fixed band
// answers. Otherwise the lines are walked in list coordinates, each hit within about 10 pixels of
// its start c. With line height 14, scroll 0 and one-row lines, c runs 70, 94, 118, so y 90 finds
// the second line. The name returned there belongs to the line's record and must not outlive it.
const char* VQLiveStateChat::GetPosTalker(int y) {
    if (!m_pCurRoomInfo || !m_pCurRoom)
        return nullptr;
    if (m_pCurRoomInfo->isOneToOne && m_pCurRoom->GetParticipantCount() == 2)
        return y >= 64 && y <= 120 ? OtherParticipant(m_pCurRoom) : nullptr;
    const int lineHeight = m_pHandler->GetFont(kLineFont)->GetLineHeight();
    const int target = y + m_iScrollY;
    int c = 70;
    for (const MsgRecord& line : m_pCurRoomInfo->msgList) {
        if (c - 10 >= target)
            return nullptr;
        if (c - 10 <= target && target <= c + 10)
            return line.isSystem || IsMe(line.sender) ? nullptr : line.sender;
        c += lineHeight * LineRows(line, kMeasureWrap) + 10;
    }
    return nullptr;
}

// The picker cell under a point, or -1.
int VQLiveStateChat::ColorCell(int x, int y) {
    // Negative offsets must be refused first: -10 % 56 is -10 and -10 / 56 is 0, so a point left
    // of the grid would pass as column 0. Remainders above 34 are the gaps between cells. For x
    // 160, y 190 the offsets are 65 and 58, which gives column 1, row 1 and cell 5.
    const int dx = x - kCellLeft;
    const int dy = y - kCellTop;
    if (dx < 0 || dy < 0 || dx % kCellStep > kCellSize || dy % kCellStep > kCellSize)
        return -1;
    const int column = dx / kCellStep;
    const int row = dy / kCellStep;
    return column < 4 && row < 2 ? row * 4 + column : -1;
}

// ---- frame steps ----

void VQLiveStateChat::UpdateAnimationChat() {
    // During a drag the speed is the last movement, and it falls to 0 when a frame passes without
    // one, so a finger that rests before release causes no flick. After release the speed loses 5
    // before each step: 12 scrolls by 7, then by 2, then stops.
    if (m_bDragList) {
        m_iScrollSpeed = m_iScrollY - m_iPrevScrollY;
        m_iPrevScrollY = m_iScrollY;
    } else if (m_iScrollSpeed != 0) {
        if (m_iScrollSpeed > kFlickBrake)
            m_iScrollSpeed -= kFlickBrake;
        else if (m_iScrollSpeed < -kFlickBrake)
            m_iScrollSpeed += kFlickBrake;
        else
            m_iScrollSpeed = 0;
        SetScroll(m_iScrollY + m_iScrollSpeed);
    }
    m_pSideMenu->Update();
    StartAvatarFetch();
}

// ---- touch ----

bool VQLiveStateChat::HandleEvent(vqlive::_event event) {
    switch (m_iSubState) {
    case CHAT_CHAT: return HandleEventChat(event);
    case CHAT_SETCOLOR: return HandleEventSetColor(event);
    case CHAT_EXIT_CONFIRM:
    case CHAT_QUIT_ROOM_CONFIRM:
    case CHAT_ADD_FRIEND_CONFIRM: return m_pConfirmMenu->HandleEvent(event);
    // The box takes the whole touch, and its release closes it, so nothing of the gesture reaches
    // the chat beneath.
    case CHAT_ERROR:
        if (event.phase == vqlive::TOUCH_UP)
            m_iSubState = CHAT_CHAT;
        return true;
    default: return false;
    }
}

// The press decides what the gesture is: thumb, tab, list drag or author, in that order. Later
// events follow the flag set then. Apart from the side menu and an opened question, the method
// returns false even when it has acted on the touch.
bool VQLiveStateChat::HandleEventChat(vqlive::_event e) {
    if (m_pSideMenu->HandleEvent(e))
        return true;
    const bool authorStrip = e.x >= kAuthorStripLeft && e.y >= kAuthorTop && e.y <= kAuthorBottom;
    if (e.phase == vqlive::TOUCH_DOWN) {
        // The limit is tested first because the thumb's place is divided by it. With a limit of
        // 362 and a scroll of 181, the touch square starts at y 64 + 90 = 154.
        if (m_iMaxScrollY > 0 &&
            Inside(MakeRect(315, 64 + m_iScrollY * kThumbTrack / m_iMaxScrollY, 30, 30), e.x, e.y)) {
            m_bDragThumb = true;
        } else if (InTabStrip(e.x, e.y)) {
            m_bTabPressed = true;
        } else if (!authorStrip) {
            if (m_iMaxScrollY > 0) {
                m_iTouchY = e.y;
                m_bDragList = true;
            }
        } else if (const char* author = GetPosTalker(e.y)) {
            OfferAddFriend(author);
            // OfferAddFriend may open no question, so the substate tells whether the touch was
            // used.
            return m_iSubState == CHAT_ADD_FRIEND_CONFIRM;
        }
    } else if (e.phase == vqlive::TOUCH_HELD) {
        if (m_bDragThumb) {
            // The reverse of the thumb's painting: y 80 maps to 0 and y 261 to the limit.
            // Multiplying before dividing keeps the whole-number result from collapsing to 0.
            SetScroll((e.y - 80) * m_iMaxScrollY / kThumbTrack);
        } else if (m_bDragList) {
            // The old position is kept for UpdateAnimationChat, which takes the flick speed from
            // the difference. Resetting m_iTouchY makes each event add its own movement alone, so
            // turning back at an end scrolls at once.
            m_iPrevScrollY = m_iScrollY;
            SetScroll(m_iScrollY + m_iTouchY - e.y);
            m_iTouchY = e.y;
        } else if (m_bTabPressed && !InTabStrip(e.x, e.y)) {
            // Leaving the strip cancels the tab for this gesture; coming back does not arm it
            // again.
            m_bTabPressed = false;
        }
    } else if (e.phase == vqlive::TOUCH_UP) {
        m_bDragThumb = false;
        if (m_bDragList) {
            // The scroll speed is left as it is, which lets the flick run on in the frame steps.
            m_bDragList = false;
        } else if (m_bTabPressed && InTabStrip(e.x, e.y)) {
            ChooseTab(e.x);
            m_bTabPressed = false;
        }
    }
    return false;
}

// A point on the border of two tabs goes to the left one, as the first match wins. The scroll is
// set after MakeCurrent so that it uses the limit valid then, and the loop ends there because the
// new current room changes the tab widths.
void VQLiveStateChat::ChooseTab(int x) {
    for (int i = 0; i < m_pRoomList->Count(); ++i) {
        float left = 0;
        float width = 0;
        TabSpan(i, left, width);
        if (left <= x && x <= left + width) {
            MakeCurrent(m_pRoomList->Get(i));
            m_iScrollY = m_iMaxScrollY;
            return;
        }
    }
}

// m_iPickColor follows the finger as a preview, and m_iColor changes on a release that still holds
// a picked cell. A press outside the panel closes the picker on release with the colour unchanged.
bool VQLiveStateChat::HandleEventSetColor(vqlive::_event e) {
    const int cell = ColorCell(e.x, e.y);
    if (e.phase == vqlive::TOUCH_DOWN) {
        if (!Inside(kPickerPress, e.x, e.y)) {
            m_bOutsideTouched = true;
        } else if (cell >= 0) {
            m_iPickColor = cell;
            m_bColorTouched = true;
            return true;
        }
    } else if (e.phase == vqlive::TOUCH_HELD) {
        if (m_bColorTouched) {
            if (!Inside(kPickerDrag, e.x, e.y)) {
                // The release then does nothing, so the picker stays open with the last cell still
                // highlighted.
                m_bColorTouched = false;
            } else if (cell >= 0) {
                m_iPickColor = cell;
                return true;
            }
        } else if (m_bOutsideTouched && Inside(kPickerPress, e.x, e.y)) {
            // An outside press that slides onto the panel no longer closes the picker.
            m_bOutsideTouched = false;
        }
    } else if (e.phase == vqlive::TOUCH_UP) {
        if (m_bColorTouched) {
            m_bColorTouched = false;
            m_iColor = m_iPickColor;
            m_iSubState = CHAT_CHAT;
        } else if (m_bOutsideTouched) {
            m_bOutsideTouched = false;
            m_iSubState = CHAT_CHAT;
        }
    }
    return false;
}

// ---- drawing ----

void VQLiveStateChat::Paint() {
    puts(szChatSubState[m_iSubState]);
    m_pHandler->ClearScreen();
    switch (m_iSubState) {
    case CHAT_CHAT: PaintChat(); break;
    case CHAT_PROCESS:
        PaintChat();
        PaintLoading();
        break;
    case CHAT_SETCOLOR: PaintSetColor(); break;
    case CHAT_EXIT_CONFIRM:
    case CHAT_QUIT_ROOM_CONFIRM:
    case CHAT_ADD_FRIEND_CONFIRM:
        PaintChat();
        m_pMessageBox->Repaint(m_pHandler);
        m_pConfirmMenu->Repaint(m_pHandler);
        break;
    case CHAT_ERROR:
        PaintChat();
        m_pMessageBox->Repaint(m_pHandler);
        break;
    default: break;
    }
}

// Paints from back to front, so the order of the frames matters. It also serves as the backdrop of
// the busy, question, error and colour views.
void VQLiveStateChat::PaintChat() {
    vqlive::CVQLiveGraphics* g = m_pHandler->GetGraphics();
    CVQLiveASprite* sprite = m_pHandler->GetASprite(0);
    sprite->PaintFrame(g, kBackground, 0, 0, 0);
    sprite->PaintFrame(g, kHeader, 0, 0, 0);
    sprite->PaintFrame(g, kListBack, 0, 0, 0);
    PaintAvatar(g_pAvatarImage, 5, 15, 50, 50);
    CVQLiveFont* nameFont = m_pHandler->GetFont(kNameFont);
    nameFont->DrawString(g, MyName(), 60, 36, kTopLeft, 80);
    m_pSideMenu->Repaint(m_pHandler);
    const bool oneToOne = m_pCurRoomInfo && m_pCurRoomInfo->isOneToOne;
    // m_pCurRoom is used here on the strength of m_pCurRoomInfo alone, so the two must be set and
    // cleared together.
    if (oneToOne && m_pCurRoom->GetParticipantCount() == 2) {
        PaintAvatar(m_pCurRoomInfo->avatar, 343, 70, 52, 52);
        nameFont->DrawString(g, OtherParticipant(m_pCurRoom), 368, 127, kTopCentre, 70);
    }
    if (oneToOne && !m_pCurRoomInfo->isPeerFriend)
        sprite->PaintFrame(g, kAddFriendMark, 395, 68, 0);
    PaintLines();
    if (m_iMaxScrollY > 0) {
        sprite->PaintFrame(g, kScrollBar, 318, 75, 0);
        // The limit is above 0 here, which the division needs. The thumb travels from y 70 to 251
        // as the scroll goes from 0 to the limit.
        sprite->PaintFrame(g, kThumb, 312, 70 + m_iScrollY * kThumbTrack / m_iMaxScrollY, 0);
    }
    PaintTabs();
    // The cursor is on for 15 frames and off for the next 15.
    if ((m_frameCount / kBlinkFrames) % 2 == 0)
        sprite->PaintFrame(g, kCursor, 77, 281, 0);
}

void VQLiveStateChat::PaintLines() {
    if (!m_pCurRoomInfo)
        return;
    vqlive::CVQLiveGraphics* g = m_pHandler->GetGraphics();
    CVQLiveASprite* sprite = m_pHandler->GetASprite(0);
    CVQLiveFont* font = m_pHandler->GetFont(kLineFont);
    CVQLiveFont* nameFont = m_pHandler->GetFont(kNameFont);
    const int lineHeight = font->GetLineHeight();
    g->SetClip(0, kListTop, 400, kListHeight);
    int top = kFirstLineTop - m_iScrollY;
    for (const MsgRecord& line : m_pCurRoomInfo->msgList) {
        // Height plus the 5 added after the line makes 10 beyond the text rows, the same spacing
        // as in UpdateMobileHeight and GetPosTalker. Change all three together.
        const int h = lineHeight * LineRows(line, kPaintWrap) + 5;
        // Lines run downwards, so nothing after this one can be visible. A line above the band is
        // skipped too, but top must still advance past it.
        if (top > kDrawUntil)
            break;
        if (top + h >= kDrawFrom) {
            if (!line.isSystem && IsMe(line.sender)) {
                PaintMessageRect(top, h, true);
            } else if (!line.isSystem) {
                // A one-to-one room needs no name beside each line, because PaintChat shows the
                // other person once.
                if (!m_pCurRoomInfo->isOneToOne) {
                    nameFont->DrawString(g, line.sender, 341, top - 7, kTopLeft, 70);
                    if (!line.isFriend)
                        sprite->PaintFrame(g, kAddFriendMark, 325, top - 8, 0);
                }
                PaintMessageRect(top, h, false);
            }
            font->InitPage(line.text, kPaintWrap);
            // A player's line is in his colour on its light bar; the room's own
            // notices stand on the dark list without a bar, in light grey.
            font->SetFontColor(line.isSystem ? kSystemLineColor
                                             : g_chatColor[line.color >= 0 && line.color < kColors ? line.color : 0]);
            font->DrawPage(g, line.text, 100, top + h / 2, kLeftMiddle, CVQLiveFont::kMaxLines);
            // The font is shared, so its colour goes back to white for the next text drawn with
            // it.
            font->SetFontColor(0xFFFFFFFFu);
        }
        top += h + 5;
    }
    g->ResetClip();
}

// Whole pixels for drawing; the touch test uses the real widths.
void VQLiveStateChat::PaintTabs() {
    const int n = m_pRoomList->Count();
    if (n == 0)
        return;
    vqlive::CVQLiveGraphics* g = m_pHandler->GetGraphics();
    CVQLiveASprite* sprite = m_pHandler->GetASprite(0);
    // Fractions are cut off: two tabs give 98 and 171 where TabSpan uses 98.18 and 171.82. Drawing
    // and touch therefore drift apart by less than a pixel per tab.
    const int w = static_cast<int>(kTabsWidth / (n + 0.75f));
    const int wide = static_cast<int>(1.75f * kTabsWidth / (n + 0.75f));
    int left = kTabsLeft;
    for (int i = 0; i < n; ++i) {
        VQZephnetChatRoom* room = m_pRoomList->Get(i);
        const bool current = room == m_pCurRoom;
        const int width = current ? wide : w;
        if (i > 0)
            sprite->PaintFrame(g, kTabSeparator, left, kTabTop, 0);
        m_pHandler->GetFont(current ? kCurrentTabFont : kTabFont)
            ->DrawString(g, room->GetName(), left + 16 + (width - 16) / 2, 35, kCentre, width - 32);
        left += width;
    }
}

// Builds a bubble from a top, repeated middles and a bottom; below a height of 24 the top and
// bottom overlap without a middle. For height 33 the middles start at top - 2 and top + 7 and the
// bottom at top + 8, drawn last so that it lies over the final middle.
void VQLiveStateChat::PaintMessageRect(int top, int height, bool own) {
    vqlive::CVQLiveGraphics* g = m_pHandler->GetGraphics();
    CVQLiveASprite* sprite = m_pHandler->GetASprite(0);
    const int* frames = own ? kOwnBubble : kOtherBubble;
    sprite->PaintFrame(g, frames[0], 0, top - 2, 0);
    if (height < 24) {
        sprite->PaintFrame(g, frames[2], 0, top - 2, 0);
        return;
    }
    for (int k = 0; k < height - 23; k += 9)
        sprite->PaintFrame(g, frames[1], 0, top - 2 + k, 0);
    sprite->PaintFrame(g, frames[2], 0, top - 2 + height - 23, 0);
}

void VQLiveStateChat::PaintSetColor() {
    PaintChat();
    PaintDim(0x80000000u);
    vqlive::CVQLiveGraphics* g = m_pHandler->GetGraphics();
    CVQLiveASprite* sprite = m_pHandler->GetASprite(0);
    sprite->PaintFrame(g, kPickerPanel, 0, 0, 0);
    m_pHandler->GetFont(kTitleFont)->DrawString(g, vqlive::GetString(kColorTitle, -1), 180, 83, kCentre);
    for (int i = 0; i < kColors; ++i) {
        const int x = kCellLeft + kCellStep * (i % 4);
        const int y = kCellTop + kCellStep * (i / 4);
        // The highlight goes under the cell and starts 6 pixels left and 5 above it, so it shows
        // as a rim. The cell places use the same constants as ColorCell, which keeps touch and
        // picture together.
        if (i == m_iPickColor)
            sprite->PaintFrame(g, kCellHighlight, x - 6, y - 5, 0);
        sprite->PaintFrame(g, kFirstCell + i, x, y, 0);
    }
}
