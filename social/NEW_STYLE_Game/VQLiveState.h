// Base of every social screen: its handler, its place in the frame (event,
// animation, paint) and its turn as the services' observer.
#pragma once

#include "Online/Common/VQLiveTouch.h"

class VQLiveStateHandler;

// State() of each screen.
enum VQLiveStateId {
    VQLIVE_STATE_PROFILE = 1,
    VQLIVE_STATE_FRIENDS = 2,
    VQLIVE_STATE_MENU = 3,
    VQLIVE_STATE_LOGIN = 4,
    VQLIVE_STATE_CHAT = 6,
    VQLIVE_STATE_EDIT = 7,
    VQLIVE_STATE_MESSAGES = 8,
    VQLIVE_STATE_TROPHY = 9,
    VQLIVE_STATE_INVITATION = 10,
    VQLIVE_STATE_DISCONNECT = 11,
};

class VQLiveState {
public:
    // With cancel set the shared services' pending requests are dropped; the
    // new screen then becomes their observer.
    VQLiveState(VQLiveStateHandler* handler, bool cancel);
    virtual ~VQLiveState();
    VQLiveState(const VQLiveState&) = delete;
    VQLiveState& operator=(const VQLiveState&) = delete;

    // True when the screen took the event.
    virtual bool HandleEvent(vqlive::_event event);
    // The screen is current again after a pop that asked for it.
    virtual void SwitchState() = 0;
    virtual void Paint();
    // Once a frame, for the current screen only.
    virtual void UpdateAnimation();
    virtual int State() = 0;
    // True while the screen waits for a request of its own.
    virtual bool IsProcess() = 0;
    virtual void CancelRequest();
    virtual void RegisterOnlineObject();

    static int InstanceCount() { return m_instanceCount; }
    static int FrameCount() { return m_frameCount; }

protected:
    VQLiveStateHandler* m_pHandler;

    // Screens alive.
    static int m_instanceCount;
    // Frames since the newest screen was built.
    static int m_frameCount;
};
