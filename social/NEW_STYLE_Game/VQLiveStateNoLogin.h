// The social layer's first screen while it has no login screen: it says so
// and leaves on the next tap, which ends the layer.
#pragma once

#include "VQLiveState.h"

class VQLiveStateNoLogin : public VQLiveState {
public:
    explicit VQLiveStateNoLogin(VQLiveStateHandler* handler);

    bool HandleEvent(vqlive::_event event) override;
    void SwitchState() override {}
    void Paint() override;
    // It stands where the login screen goes.
    int State() override { return VQLIVE_STATE_LOGIN; }
    bool IsProcess() override { return false; }
};
