// The online service's friend list, downloaded at each web login with every
// friend's language, and the friend requests sent in this run. Names are
// compared without regard to letter case. Main thread only.
#pragma once

const int ZEPHNET_MAX_FRIENDS = 100;
const int ZEPHNET_NAME_SIZE = 32;
const int ZEPHNET_LANG_SIZE = 3;

// Empties the friends and the requests.
void clearFriendList();
// What a new friend list starts with: clearFriendList and the game's friend
// picker closed.
void resetFriendList();
int getFriendCount();
// The friend's name for 0 <= index < count; the empty string otherwise.
const char* getFriend(int index);
// Appends a friend (ignored with 100 stored); a null lang stores "EN".
void addToFriendList(const char* name, const char* lang);
// The language of the friend called name; "EN" for anyone else.
const char* getFriendLang(const char* name);
// Replaces a friend's language (null: "EN"); nothing for other names.
void updateFriendLang(const char* name, const char* lang);
// The validity test: a name that is not empty and not the player's own.
bool tryAddToFriendToAddList(const char* name);
bool isFriend(const char* name);
bool isFriendToAdd(const char* name);
// Asks the service for the friend's state, which decides how the invitation
// goes; nothing for an invalid name.
void inviteFriend(const char* name);
// Records a friend request (at most ZEPHNET_MAX_FRIENDS, one a name) and
// sends it when the service facade exists.
void addToFriendToAddList(const char* name);

// The player's own online name, which is never a friend.
void ZephnetSetOwnName(const char* name);
const char* ZephnetOwnName();
int ZephnetFriendToAddCount();
// The last friend invited.
const char* ZephnetLastInvited();
// Everything above emptied, the own name too.
void ZephnetClearFriends();
