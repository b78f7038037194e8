// The chat-invitation pop-up, drawn over the screen it was raised on. The
// application object holds it until the current screen is idle, then shows
// it.
#pragma once

#include "VQLiveState.h"

class VQLiveStateChatInvitation : public VQLiveState {
public:
    // Built without cancelling: the screen beneath keeps its requests.
    VQLiveStateChatInvitation(VQLiveStateHandler* handler, VQLiveState* beneath);
    // Clears the application object's hold on the pop-up.
    ~VQLiveStateChatInvitation() override;

    void SwitchState() override {}
    void Paint() override;
    int State() override { return VQLIVE_STATE_INVITATION; }
    bool IsProcess() override { return false; }

    // The screen painted beneath the pop-up.
    void SetLastState(VQLiveState* state) { m_pLastState = state; }
    VQLiveState* GetLastState() const { return m_pLastState; }

private:
    VQLiveState* m_pLastState;
};
