// The notice that the service connection is lost (or the account logged in
// elsewhere). It is always busy, so no pop-up covers it; a release takes
// the user back to the login screen, logged out of the service and chat.
#pragma once

#include "VQLiveState.h"

class VQLiveStateDisconnect : public VQLiveState {
public:
    VQLiveStateDisconnect(VQLiveStateHandler* handler, VQLiveState* under);

    bool HandleEvent(vqlive::_event event) override;
    void Paint() override;
    void SwitchState() override {}
    int State() override { return VQLIVE_STATE_DISCONNECT; }
    bool IsProcess() override { return true; }

private:
    // The screen the notice was raised over; not owned.
    VQLiveState* m_pUnderState;
};
