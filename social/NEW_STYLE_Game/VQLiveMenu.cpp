/*
 * Turns touches into delayed button clicks and draws the buttons. A press lights an item and keeps
 * its slot; Update counts frames while a slot is kept, and the click comes from Release or from
 * Update, whichever first finds the finger up and the count high enough. So a menu needs both
 * HandleEvent for the touches and Update once a frame, or short taps would not click. The menu
 * owns its items, while an item just points at its observer, which has to outlive it or be gone
 * before the next click.
 */
#include "VQLiveMenu.h"

#include "CVQLiveASprite.h"
#include "CVQLiveFont.h"
#include "Online/Common/VQZephnetObserver.h"
#include "VQLiveStateHandler.h"
#include "VQLiveText.h"

#include <cstdio>

namespace {
const int kDefaultFont = 2;
const int kCentred = 3;
}  // namespace

// The title offsets count from the item's corner and start at the middle of the rectangle. A 63 by
// 45 button has its title at 31, 22.
VQLiveMenuItem::VQLiveMenuItem(vqlive::VQZephnetObserver* observer, int id, const vqlive::_TouchRect& rect,
                               const char* title)
    : m_rect(rect),
      m_pObserver(observer),
      m_pTitle(nullptr),
      m_iTitleX(rect.width / 2),
      m_iTitleY(rect.height / 2),
      m_iTitleAnchor(kCentred),
      m_iTitleWidth(rect.width + 2),
      m_bSelected(false),
      m_bEnabled(true),
      m_bVisible(true),
      m_iId(id),
      m_iFont(kDefaultFont),
      m_iLineSpacing(-1),
      m_pPic(nullptr),
      m_pSelPic(nullptr) {
    vqlive::ReplaceText(m_pTitle, title);
}

VQLiveMenuItem::~VQLiveMenuItem() {
    delete[] m_pTitle;
    delete m_pPic;
    delete m_pSelPic;
}

void VQLiveMenuItem::OnClicked() {
    printf("social click %d\n", m_iId);
    if (m_pObserver)
        m_pObserver->OnMenuItemClicked(m_iId);
}

void VQLiveMenuItem::SetEnable(bool on) {
    if (m_bVisible)
        m_bEnabled = on;
}

// Showing an item also enables it, so an earlier SetEnable(false) does not survive hiding and
// showing.
void VQLiveMenuItem::SetVisible(bool on) {
    m_bVisible = on;
    m_bEnabled = on;
}

void VQLiveMenuItem::SetFont(int font, int lineSpacing) {
    if (font < 0)
        return;
    m_iFont = font;
    m_iLineSpacing = lineSpacing;
}

void VQLiveMenuItem::SetTitlePos(int dx, int dy, int anchor, int width) {
    m_iTitleX = dx;
    m_iTitleY = dy;
    m_iTitleAnchor = anchor;
    if (width > 0)
        m_iTitleWidth = width;
}

namespace {
// The first call allocates and later ones overwrite all four values in place, so the item owns at
// most one picture of each kind.
void SetButtonPic(VQLiveMenuItem::ButtonPic*& pic, int sprite, int frame, int x, int y) {
    if (!pic)
        pic = new VQLiveMenuItem::ButtonPic();
    *pic = {sprite, frame, x, y};
}
}  // namespace

void VQLiveMenuItem::SetPic(int sprite, int frame, int x, int y) { SetButtonPic(m_pPic, sprite, frame, x, y); }

void VQLiveMenuItem::SetSelPic(int sprite, int frame, int x, int y) { SetButtonPic(m_pSelPic, sprite, frame, x, y); }

void VQLiveMenuItem::SetTitle(const char* title) {
    if (title)
        vqlive::ReplaceText(m_pTitle, title);
}

void VQLiveMenuItem::Repaint(VQLiveStateHandler* handler) {
    if (!m_bVisible)
        return;
    // A pressed item without a usable pressed picture falls back to its normal one. A sprite or
    // frame of -1 makes a picture unusable.
    const bool selShows = m_pSelPic && m_pSelPic->CanShow();
    const bool picShows = m_pPic && m_pPic->CanShow();
    if (m_bSelected && selShows)
        DrawPic(handler, m_pSelPic);
    else if (picShows)
        DrawPic(handler, m_pPic);
    if (m_pTitle)
        DrawTitle(handler);
}

void VQLiveMenuItem::DrawPic(VQLiveStateHandler* handler, const ButtonPic* pic) {
    if (CVQLiveASprite* sprite = handler->GetASprite(pic->sprite))
        sprite->PaintFrame(handler->GetGraphics(), pic->frame, pic->x, pic->y, 0);
}

void VQLiveMenuItem::DrawTitle(VQLiveStateHandler* handler) {
    CVQLiveFont* font = handler->GetFont(m_iFont);
    if (!font)
        return;
    // The font belongs to the handler and serves other drawing too, so its spacing is put back
    // after the title. 0 is a real spacing here; only a negative one leaves the font alone.
    const int spacing = font->GetLineSpacing();
    if (m_iLineSpacing >= 0)
        font->SetLineSpacing(m_iLineSpacing);
    font->InitPage(m_pTitle, m_iTitleWidth);
    font->DrawPage(handler->GetGraphics(), m_pTitle, m_rect.x + m_iTitleX, m_rect.y + m_iTitleY, m_iTitleAnchor, -1);
    if (m_iLineSpacing >= 0)
        font->SetLineSpacing(spacing);
}

VQLiveMenu::VQLiveMenu(int originX, int originY)
    : m_iFrameCount(-1),
      m_iOriginX(originX),
      m_iOriginY(originY),
      m_pItems(),
      m_iItemCount(0),
      m_iSelected(-1),
      m_bPressed(false) {}

VQLiveMenu::~VQLiveMenu() { RemoveAll(); }

void VQLiveMenu::AddMenuItem(vqlive::VQZephnetObserver* observer, int id, const char* title,
                             const vqlive::_TouchRect& rect) {
    // A full menu drops the item silently, and a GetItemById for its id then finds nothing.
    if (m_iItemCount >= kMaxItems)
        return;
    vqlive::_TouchRect moved = rect;
    moved.x = static_cast<int16_t>(rect.x + m_iOriginX);
    moved.y = static_cast<int16_t>(rect.y + m_iOriginY);
    // Slots follow the order of adding, with no gaps, and the menu now owns the item.
    m_pItems[m_iItemCount++] = new VQLiveMenuItem(observer, id, moved, title);
}

VQLiveMenuItem* VQLiveMenu::GetItem(int slot) { return slot >= 0 && slot < kSlots ? m_pItems[slot] : nullptr; }

// With duplicate ids the item added first is returned.
VQLiveMenuItem* VQLiveMenu::GetItemById(int id) {
    for (VQLiveMenuItem* item : m_pItems) {
        if (item && item->GetId() == id)
            return item;
    }
    return nullptr;
}

bool VQLiveMenu::HandleEvent(vqlive::_event event) {
    switch (event.phase) {
    case vqlive::TOUCH_DOWN:
    case vqlive::TOUCH_HELD:
        return Press(event);
    case vqlive::TOUCH_UP:
        return Release(event);
    default:
        return false;
    }
}

// The last item in slot order under the finger wins.
bool VQLiveMenu::Press(const vqlive::_event& event) {
    const vqlive::_TouchPoint p{event.x, event.y};
    bool used = false;
    // Judged afresh on down and on held events, so a sliding finger moves the highlight, and
    // sliding off all items drops it. The frame count carries on meanwhile.
    m_iSelected = -1;
    for (int i = 0; i < kSlots; ++i) {
        VQLiveMenuItem* item = m_pItems[i];
        if (!item)
            continue;
        item->SetSelected(false);
        if (item->GetRect().Contain(p) && item->IsEnable()) {
            item->SetSelected(true);
            m_iSelected = i;
            m_bPressed = true;
            used = true;
        }
    }
    return used;
}

// A release off the highlighted item keeps it: Update clicks it later.
bool VQLiveMenu::Release(const vqlive::_event& event) {
    m_bPressed = false;
    // The slot is tested first, since -1 must not index the array.
    if (m_iSelected < 0 || !m_pItems[m_iSelected]->GetRect().Contain({event.x, event.y}))
        return false;
    // After a short tap the count is still too low: the item stays lit and Update clicks it later.
    // The event counts as used either way.
    if (m_iFrameCount > kClickFrames)
        Click();
    return true;
}

bool VQLiveMenu::Update() {
    if (m_iSelected < 0)
        return false;
    // Counts while the finger is down too, so a long press clicks right at its release. From -1
    // the count needs seven updates to reach 6, the first value above kClickFrames.
    ++m_iFrameCount;
    if (m_bPressed || m_iFrameCount <= kClickFrames)
        return false;
    Click();
    return true;
}

// The observer may delete this menu: nothing of it is touched afterwards.
void VQLiveMenu::Click() {
    VQLiveMenuItem* item = m_pItems[m_iSelected];
    item->SetSelected(false);
    // Slot and count go back to -1 before the report, so the next press starts its own wait.
    m_iSelected = -1;
    m_iFrameCount = -1;
    item->OnClicked();
}

void VQLiveMenu::Repaint(VQLiveStateHandler* handler) {
    for (int i = 0; i < m_iItemCount; ++i)
        m_pItems[i]->Repaint(handler);
}

void VQLiveMenu::SetAllVisible(bool on) {
    // Also switches touch handling, as SetVisible sets both flags.
    for (int i = 0; i < m_iItemCount; ++i)
        m_pItems[i]->SetVisible(on);
}

// Items leave only all together, which keeps the filled slots free of gaps for the loops that stop
// at the item count.
void VQLiveMenu::RemoveAll() {
    for (VQLiveMenuItem*& item : m_pItems) {
        delete item;
        item = nullptr;
    }
    m_iItemCount = 0;
}
