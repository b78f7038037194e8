// The social screens' touch buttons: a bar of up to nine items that
// highlight while pressed and report their id to an observer once released
// on themselves, but never before the item was highlighted for six frames.
#pragma once

#include "Online/Common/VQLiveTouch.h"

class VQLiveStateHandler;

namespace vqlive {
class VQZephnetObserver;
}

class VQLiveMenuItem {
public:
    // A picture drawn at its own position, not relative to the item.
    struct ButtonPic {
        int sprite = -1;
        int frame = -1;
        int x = 0;
        int y = 0;
        bool CanShow() const { return sprite >= 0 && frame >= 0; }
    };

    VQLiveMenuItem(vqlive::VQZephnetObserver* observer, int id, const vqlive::_TouchRect& rect, const char* title);
    ~VQLiveMenuItem();
    VQLiveMenuItem(const VQLiveMenuItem&) = delete;
    VQLiveMenuItem& operator=(const VQLiveMenuItem&) = delete;

    void OnClicked();
    const vqlive::_TouchRect& GetRect() const { return m_rect; }
    void SetRect(const vqlive::_TouchRect& rect) { m_rect = rect; }
    int GetId() const { return m_iId; }
    bool IsSelected() const { return m_bSelected; }
    void SetSelected(bool on) { m_bSelected = on; }
    bool IsEnable() const { return m_bEnabled; }
    bool IsVisible() const { return m_bVisible; }
    // Only a visible item can change its enabled flag.
    void SetEnable(bool on);
    // A hidden item is also disabled.
    void SetVisible(bool on);
    // A negative font is ignored; a negative spacing keeps the font's own.
    void SetFont(int font, int lineSpacing);
    // The width changes only when above 0.
    void SetTitlePos(int dx, int dy, int anchor, int width);
    void SetPic(int sprite, int frame, int x, int y);
    void SetSelPic(int sprite, int frame, int x, int y);
    void SetTitle(const char* title);
    const char* GetTitle() const { return m_pTitle; }
    void Repaint(VQLiveStateHandler* handler);

private:
    void DrawPic(VQLiveStateHandler* handler, const ButtonPic* pic);
    void DrawTitle(VQLiveStateHandler* handler);

    vqlive::_TouchRect m_rect;
    vqlive::VQZephnetObserver* m_pObserver;
    char* m_pTitle;
    int m_iTitleX;
    int m_iTitleY;
    int m_iTitleAnchor;
    int m_iTitleWidth;
    bool m_bSelected;
    bool m_bEnabled;
    bool m_bVisible;
    int m_iId;
    int m_iFont;
    int m_iLineSpacing;
    ButtonPic* m_pPic;
    ButtonPic* m_pSelPic;
};

class VQLiveMenu {
public:
    static constexpr int kSlots = 10;
    // One slot stays empty: a tenth item is refused.
    static constexpr int kMaxItems = 9;
    // The click waits until the counter passes this.
    static constexpr int kClickFrames = 5;

    VQLiveMenu(int originX, int originY);
    ~VQLiveMenu();
    VQLiveMenu(const VQLiveMenu&) = delete;
    VQLiveMenu& operator=(const VQLiveMenu&) = delete;

    // The rectangle is moved by the origin.
    void AddMenuItem(vqlive::VQZephnetObserver* observer, int id, const char* title, const vqlive::_TouchRect& rect);
    VQLiveMenuItem* GetItem(int slot);
    VQLiveMenuItem* GetItemById(int id);
    // True when the event was used.
    bool HandleEvent(vqlive::_event event);
    // Once a frame before the screen's event handling; true when it clicked.
    bool Update();
    void Repaint(VQLiveStateHandler* handler);
    void SetAllVisible(bool on);
    bool IsEmpty() const { return m_iItemCount == 0; }
    int GetItemCount() const { return m_iItemCount; }
    int GetSelectedIndex() const { return m_iSelected; }
    void RemoveAll();

private:
    bool Press(const vqlive::_event& event);
    bool Release(const vqlive::_event& event);
    void Click();

    int m_iFrameCount;
    int m_iOriginX;
    int m_iOriginY;
    VQLiveMenuItem* m_pItems[kSlots];
    int m_iItemCount;
    int m_iSelected;
    bool m_bPressed;
};
