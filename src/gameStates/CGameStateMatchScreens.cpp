// Match state: services the table painting needs from the online screens
// (the error message, avatars, the friend list). Until those land, each
// stands in here drawing nothing.
#include "CGameStateMatch.h"

void CGameStateMatch::paintOnlineError() {}

void CGameStateMatch::paintAvatar(const char*, int, int, bool) {}

// 2 a friend, 1 a friend request pending, 0 neither; no friend list yet.
int CGameStateMatch::FriendState(const char*) { return 0; }
