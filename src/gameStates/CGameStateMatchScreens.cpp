// Match state: services the table painting needs from the online screens
// (the error message, avatars, the friend list). This build has no online
// screens, so each draws nothing.
#include "CGameStateMatch.h"

void CGameStateMatch::paintOnlineError() {}

void CGameStateMatch::paintAvatar(const char*, int, int, bool) {}

// 2 a friend, 1 a friend request pending, 0 neither; there is no friend list.
int CGameStateMatch::FriendState(const char*) { return 0; }
