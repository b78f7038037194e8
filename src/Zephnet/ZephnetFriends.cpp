#include "ZephnetFriends.h"

#include <cstdio>
#include <strings.h>

#include "CGame.h"

namespace {
char sFriends[ZEPHNET_MAX_FRIENDS][ZEPHNET_NAME_SIZE];
int sFriendCount = 0;
char sToAdd[ZEPHNET_MAX_FRIENDS][ZEPHNET_NAME_SIZE];
int sToAddCount = 0;
char sOwnName[ZEPHNET_NAME_SIZE];
char sLastInvited[ZEPHNET_NAME_SIZE];

void CopyName(char* to, const char* from) { snprintf(to, ZEPHNET_NAME_SIZE, "%s", from ? from : ""); }

// Empty names and the player's own name are never friends or requests.
bool Usable(const char* name) { return name && name[0] && strcasecmp(name, sOwnName) != 0; }

bool InList(char (*list)[ZEPHNET_NAME_SIZE], int count, const char* name) {
    for (int i = 0; i < count; i++)
        if (strcasecmp(list[i], name) == 0)
            return true;
    return false;
}
}  // namespace

int getFriendCount() { return sFriendCount; }

const char* getFriend(int index) { return index >= 0 && index < sFriendCount ? sFriends[index] : ""; }

bool isFriend(const char* name) { return Usable(name) && InList(sFriends, sFriendCount, name); }

bool isFriendToAdd(const char* name) { return Usable(name) && InList(sToAdd, sToAddCount, name); }

void inviteFriend(const char* name) {
    if (!Usable(name))
        return;
    CopyName(sLastInvited, name);
}

void addToFriendToAddList(const char* name) {
    if (!Usable(name) || sToAddCount >= ZEPHNET_MAX_FRIENDS || InList(sToAdd, sToAddCount, name))
        return;
    CopyName(sToAdd[sToAddCount++], name);
}

// A new friend list also closes the friend picker.
void ZephnetSetFriendList(const char* const* names, int count) {
    sFriendCount = 0;
    if (gp_GameApp)
        gp_GameApp->resetInviteData();
    for (int i = 0; i < count && sFriendCount < ZEPHNET_MAX_FRIENDS; i++)
        CopyName(sFriends[sFriendCount++], names[i]);
}

void ZephnetSetOwnName(const char* name) { CopyName(sOwnName, name); }

int ZephnetFriendToAddCount() { return sToAddCount; }

const char* ZephnetLastInvited() { return sLastInvited; }

void ZephnetClearFriends() {
    sFriendCount = sToAddCount = 0;
    sOwnName[0] = sLastInvited[0] = '\0';
}
