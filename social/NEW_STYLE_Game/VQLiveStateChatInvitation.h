// The chat-invitation pop-up, drawn over the screen it was raised on. The
// application object holds it until the current screen is idle, then shows
// it.
#pragma once

#include "VQLiveState.h"

#include <string>
#include <vector>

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

    // Up to kMaxInvitations held; 1 when stored on top, 0 when full.
    int PushInvitation(const char* room, const char* invitor, const char* reason, const char* invitorJid);
    // Drops the newest invitation.
    void PopInvitation();
    int InvitationCount() const { return static_cast<int>(m_invitations.size()); }
    static constexpr int kMaxInvitations = 50;

    // The screen painted beneath the pop-up.
    void SetLastState(VQLiveState* state) { m_pLastState = state; }
    VQLiveState* GetLastState() const { return m_pLastState; }

    struct Invitation {
        std::string room, invitor, reason, invitorJid;
    };
    // Slot 0 is the oldest; null past the newest.
    const Invitation* GetInvitation(int i) const {
        return i >= 0 && i < InvitationCount() ? &m_invitations[i] : nullptr;
    }

private:
    VQLiveState* m_pLastState;
    // Oldest first.
    std::vector<Invitation> m_invitations;
};
