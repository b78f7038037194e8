// The social screens' modal box: a title line and a wrapped text over the
// dimmed screen. It only paints; its screen shows it, routes the touches
// and dismisses it. Questions pair it with the confirm menu.
#pragma once

#include "Online/Common/VQLiveTouch.h"

class VQLiveMenu;
class VQLiveStateHandler;

namespace vqlive {
class VQZephnetObserver;
}

class CVQLiveMessageBox {
public:
    // Ids of the confirm menu's buttons.
    static constexpr int kConfirmYes = 1792;
    static constexpr int kConfirmNo = 1793;

    CVQLiveMessageBox(const char* title, const char* text);
    virtual ~CVQLiveMessageBox();
    CVQLiveMessageBox(const CVQLiveMessageBox&) = delete;
    CVQLiveMessageBox& operator=(const CVQLiveMessageBox&) = delete;

    // Null keeps the old title.
    void SetTitle(const char* title);
    // Null keeps the old text; either way the box goes back to one button.
    void SetText(const char* text);
    // 0 one button, anything else two.
    void SetButtonType(int type);
    bool IsOn(const vqlive::_TouchPoint& p) const { return m_rect.Contain(p); }
    void Repaint(VQLiveStateHandler* handler);

    const char* GetTitle() const { return m_pTitle; }
    const char* GetText() const { return m_pText; }
    bool IsTwoButtons() const { return m_bTwoButtons; }
    const vqlive::_TouchRect& GetRect() const { return m_rect; }

    // No (left) and yes (right) reporting to observer; the caller owns it.
    static VQLiveMenu* GenerateConfirmMenu(vqlive::VQZephnetObserver* observer);

private:
    char* m_pText;
    char* m_pTitle;
    bool m_bTwoButtons;
    vqlive::_TouchRect m_rect;
};
