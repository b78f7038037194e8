#include "VQLiveState.h"

int VQLiveState::m_instanceCount = 0;
int VQLiveState::m_frameCount = 0;

VQLiveState::VQLiveState(VQLiveStateHandler* handler, bool cancel) : m_pHandler(handler) {
    if (cancel)
        CancelRequest();
    RegisterOnlineObject();
    ++m_instanceCount;
    m_frameCount = 0;
}

VQLiveState::~VQLiveState() { --m_instanceCount; }

bool VQLiveState::HandleEvent(vqlive::_event) { return false; }

void VQLiveState::Paint() {}

void VQLiveState::UpdateAnimation() { ++m_frameCount; }

// The shared web and chat services join the screens later; until then there
// is nothing to cancel and nothing to observe.
void VQLiveState::CancelRequest() {}

void VQLiveState::RegisterOnlineObject() {}
