// Match state: pictures and services the table painting shares with screens
// that are built elsewhere (background chooser, objective and in-game menu,
// seat rotation, win and lose show, online avatars and friends). Until those
// land, each stands in here with the least the table needs: they draw
// nothing or their plain frame.
#include "CGameStateMatch.h"

#include "CMatchCanvas.h"

void CGameStateMatch::paintOnlineError() {}

void CGameStateMatch::paintAvatar(const char*, int, int, bool) {}

// 2 a friend, 1 a friend request pending, 0 neither; no friend list yet.
int CGameStateMatch::FriendState(const char*) { return 0; }

// Player index of a client slot; outside one-device play they are equal.
int CGameStateMatch::PlayerOfSlot(int slot) { return (slot >= 0 && slot < eLocationCount) ? slot : -1; }
