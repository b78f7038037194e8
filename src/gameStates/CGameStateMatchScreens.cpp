// Match state: services the table painting needs from the online screens
// (the error message, avatars, the friend list).
#include "CGame.h"
#include "CGameStateMainMenu.h"
#include "CGameStateMatch.h"

void CGameStateMatch::paintOnlineError() { PaintServiceLostNotice(true); }

void CGameStateMatch::paintAvatar(const char* name, int x, int y, bool rotate) {
    PaintOnlineAvatar(name, x, y, rotate, mpGame->AppendLeanAngle());
}

// 2 a friend, 1 a friend request pending, 0 neither; there is no friend list.
int CGameStateMatch::FriendState(const char*) { return 0; }
