// Match state: pictures and services the table painting shares with screens
// that are built elsewhere (background chooser, objective and in-game menu,
// seat rotation, win and lose show, online avatars and friends). Until those
// land, each stands in here with the least the table needs: they draw
// nothing or their plain frame.
#include "CGameStateMatch.h"

#include "CMatchCanvas.h"

// The table background in use.
void CGameStateMatch::paintBG() { CMatchCanvas::Frame(miBGSpriteID, 0, 0, 0); }

void CGameStateMatch::paintChooseBG() {}

void CGameStateMatch::paintObjective() {}

void CGameStateMatch::paintIGM() {}

void CGameStateMatch::paintRolIcon() {}

void CGameStateMatch::paintOnlineError() {}

void CGameStateMatch::paintAvatar(const char*, int, int, bool) {}

// Without the show, a hand's end goes straight on to the score board.
bool CGameStateMatch::paintVideo(int, int) { return true; }

// 2 a friend, 1 a friend request pending, 0 neither; no friend list yet.
int CGameStateMatch::FriendState(const char*) { return 0; }

// Player index of a client slot; outside one-device play they are equal.
int CGameStateMatch::PlayerOfSlot(int slot) { return (slot >= 0 && slot < eLocationCount) ? slot : -1; }

// Icon places of the seven-swap choice: from the position's icon place in the
// normal orientation toward the middle, by t.
void CGameStateMatch::GetSwitchIconPos(int pos, int& x, int& y, float t) {
    static const int kStartX[eLocationCount] = {320, 30, 106, 368};
    static const int kStartY[eLocationCount] = {290, 231, 41, 70};
    static const int kStepX[eLocationCount] = {-122, 62, 92, -58};
    static const int kStepY[eLocationCount] = {-51, -69, 51, 92};
    if (pos < 0 || pos >= eLocationCount)
        return;
    x = static_cast<int>(kStartX[pos] + kStepX[pos] * t);
    y = static_cast<int>(kStartY[pos] + kStepY[pos] * t);
}
