/*
 * Shows a notice over the screen it was raised on and, on release, unwinds the screen stack to the
 * login screen and logs out. The constructor chooses the text from the flag m_bLoginFromOtherPlace
 * and clears it, so the next notice reports a plain loss unless the flag is set again.
 */
#include "VQLiveStateDisconnect.h"

#include "CVQLiveMessageBox.h"
#include "Online/Chat/VQZephnetChat.h"
#include "Online/Web/VQZephnetLogin.h"
#include "StringManager.h"
#include "VQLiveStateHandler.h"

namespace {
const int kTitleText = 22;
const int kLostText = 174;
const int kElsewhereText = 242;
}  // namespace

VQLiveStateDisconnect::VQLiveStateDisconnect(VQLiveStateHandler* handler, VQLiveState* under)
    : VQLiveState(handler, true), m_pUnderState(under) {
    int text = kLostText;
    if (m_bLoginFromOtherPlace) {
        m_bLoginFromOtherPlace = false;
        text = kElsewhereText;
    }
    m_pMessageBox = new CVQLiveMessageBox(vqlive::GetString(kTitleText, -1), vqlive::GetString(text, -1));
}

void VQLiveStateDisconnect::Paint() {
    if (m_pUnderState)
        m_pUnderState->Paint();
    m_pMessageBox->Repaint(m_pHandler);
}

// Every touch is the notice's; a release pops back to the login screen
// (always the bottom one) and ends both sessions without a request.
bool VQLiveStateDisconnect::HandleEvent(vqlive::_event event) {
    if (event.phase != vqlive::TOUCH_UP)
        return true;
    // The current screen is read again after each pop. An empty stack or a refused pop also ends
    // the loop, so it cannot run forever.
    for (VQLiveState* cur = m_pHandler->GetCurState(); cur && cur->State() != VQLIVE_STATE_LOGIN;
         cur = m_pHandler->GetCurState()) {
        if (!m_pHandler->PopVQLiveState(false))
            break;
    }
    if (m_vq_login)
        m_vq_login->SetLoggedIn(false);
    if (m_vq_chat)
        m_vq_chat->Logout();
    return true;
}
