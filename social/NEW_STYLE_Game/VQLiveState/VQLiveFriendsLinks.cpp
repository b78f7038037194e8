#include "VQLiveFriendsLinks.h"

#include "VQLiveStateFriends.h"

namespace {

// Stands for the detail page until it exists: Back returns to the list.
class FriendDetailStandIn : public VQLiveState {
public:
    explicit FriendDetailStandIn(VQLiveStateHandler* handler) : VQLiveState(handler, true) { EnableGo(false); }
    void SwitchState() override {}
    int State() override { return VQLIVE_STATE_FRIENDS; }
    bool IsProcess() override { return false; }
};

}  // namespace

VQLiveState* NewFriendDetailScreen(VQLiveStateHandler* handler, VQLiveStateFriends*, int) {
    return new FriendDetailStandIn(handler);
}
