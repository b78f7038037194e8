#include "VQLiveStateChatInvitation.h"

#include "CVQLive.h"

VQLiveStateChatInvitation::VQLiveStateChatInvitation(VQLiveStateHandler* handler, VQLiveState* beneath)
    : VQLiveState(handler, false), m_pLastState(beneath) {}

VQLiveStateChatInvitation::~VQLiveStateChatInvitation() {
    if (g_pVQLiveInstance && g_pVQLiveInstance->m_pInvitation == this)
        g_pVQLiveInstance->m_pInvitation = nullptr;
}

void VQLiveStateChatInvitation::Paint() {
    if (m_pLastState)
        m_pLastState->Paint();
    VQLiveState::Paint();
}

namespace {
std::string Text(const char* s) { return s ? s : ""; }
}  // namespace

int VQLiveStateChatInvitation::PushInvitation(const char* room, const char* invitor, const char* reason,
                                              const char* invitorJid) {
    if (InvitationCount() >= kMaxInvitations)
        return 0;
    m_invitations.push_back({Text(room), Text(invitor), Text(reason), Text(invitorJid)});
    return 1;
}

void VQLiveStateChatInvitation::PopInvitation() {
    if (!m_invitations.empty())
        m_invitations.pop_back();
}
