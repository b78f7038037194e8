#include "VQLiveFriendsLinks.h"

#include "Online/Web/VQZephnetUserFriend.h"
#include "VQLiveStateFriendDetail.h"
#include "VQLiveStateFriends.h"

// The detail page finds the friend again by name whenever the list is
// refreshed, so it takes the name, not the index.
VQLiveState* NewFriendDetailScreen(VQLiveStateHandler* handler, VQLiveStateFriends*, int index) {
    const char* name = VQLiveState::m_vq_userFriend ? VQLiveState::m_vq_userFriend->GetName(index) : nullptr;
    return name ? new VQLiveStateFriendDetail(handler, name) : nullptr;
}
