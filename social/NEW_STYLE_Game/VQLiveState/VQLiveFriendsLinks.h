// Where the friends list hands over to the friend's detail page.
#pragma once

class VQLiveState;
class VQLiveStateFriends;
class VQLiveStateHandler;

// The detail page of friend index of the list's friends (the list stays
// beneath it), or null when there is no such friend; the caller pushes it.
VQLiveState* NewFriendDetailScreen(VQLiveStateHandler* handler, VQLiveStateFriends* list, int index);
