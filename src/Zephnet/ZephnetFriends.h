// The online service's friend list and pending friend requests, as far as the
// game shell reads them (invited list, friend picker, add-friend dialog).
// Names are compared without regard to letter case.
#pragma once

const int ZEPHNET_MAX_FRIENDS = 100;
const int ZEPHNET_NAME_SIZE = 32;

int getFriendCount();
// The friend's name for 0 <= index < count; the empty string otherwise.
const char* getFriend(int index);
// False for an empty name or the player's own online name.
bool isFriend(const char* name);
bool isFriendToAdd(const char* name);
// Asks the service to invite a friend to the player's room; nothing for an
// empty name or the player's own name.
void inviteFriend(const char* name);
// Records a friend request (at most ZEPHNET_MAX_FRIENDS pending, one a name).
void addToFriendToAddList(const char* name);

// Filled from the service's friend-list reply and its login.
void ZephnetSetFriendList(const char* const* names, int count);
void ZephnetSetOwnName(const char* name);
// Requests recorded since the last clear: pending friend requests and the
// last invitation asked for.
int ZephnetFriendToAddCount();
const char* ZephnetLastInvited();
void ZephnetClearFriends();
