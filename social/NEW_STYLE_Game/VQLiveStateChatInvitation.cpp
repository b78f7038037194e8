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
