/*
 * Shows two fixed lines of text and pops itself when a touch is released; it keeps no state of its
 * own.
 */
#include "VQLiveStateNoLogin.h"

#include "CVQLiveFont.h"
#include "CVQLiveGraphics.h"
#include "Online/Common/ZNApi.h"
#include "VQLiveStateHandler.h"

namespace {
const char kNotice[] = "Friends, messages and chat are not available yet.";
const char kLeave[] = "Tap to go back.";
const int kFont = 3;
}  // namespace

VQLiveStateNoLogin::VQLiveStateNoLogin(VQLiveStateHandler* handler) : VQLiveState(handler, true) {
    vqlive::ZN_DEBUG_OUT("[VQLiveStateNoLogin] no login screen: a tap leaves\n");
}

// Presses and moves are reported as unused, and only the release is consumed.
bool VQLiveStateNoLogin::HandleEvent(vqlive::_event event) {
    // Leaves on the release, so that the game does not see the same touch.
    if (event.phase != vqlive::TOUCH_UP)
        return false;
    vqlive::ZN_DEBUG_OUT("[VQLiveStateNoLogin] leave\n");
    // Deletion waits until the next frame, so the object outlives this call.
    m_pHandler->PopVQLiveState(false);
    return true;
}

void VQLiveStateNoLogin::Paint() {
    m_pHandler->ClearScreen();
    CVQLiveFont* font = m_pHandler->GetFont(kFont);
    vqlive::CVQLiveGraphics* g = m_pHandler->GetGraphics();
    // Both anchor flags together make each position the middle of its line, so the two lines share
    // the centre x = 200 whatever their lengths.
    const int centre = vqlive::kAnchorHCenter | vqlive::kAnchorVCenter;
    font->DrawString(g, kNotice, 200, 140, centre);
    font->DrawString(g, kLeave, 200, 180, centre);
}
