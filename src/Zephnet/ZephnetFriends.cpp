#include "ZephnetFriends.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "API/DataPacket.h"
#include "CGame.h"
#include "Zephnet.h"
#include "ZephnetInvitations.h"

namespace {
char friendList[ZEPHNET_MAX_FRIENDS][ZEPHNET_NAME_SIZE];
char friendListLang[ZEPHNET_MAX_FRIENDS][ZEPHNET_LANG_SIZE];
int friendNum = 0;
char friendToAddList[ZEPHNET_MAX_FRIENDS][ZEPHNET_NAME_SIZE];
int friendToAddNum = 0;
char sOwnName[ZEPHNET_NAME_SIZE];
char sLastInvited[ZEPHNET_NAME_SIZE];

// Longest friend-list entry a reply carries.
const int FRIEND_ENTRY_MAX = 65534;
// A friend's state when logged in to the service.
const int FRIEND_ONLINE = 2;
// Sub-fields of a friend entry are cut at this many characters.
const int SUBFIELD_MAX = 63;

void CopyName(char* to, const char* from) { snprintf(to, ZEPHNET_NAME_SIZE, "%s", from ? from : ""); }
void CopyLang(char* to, const char* lang) { snprintf(to, ZEPHNET_LANG_SIZE, "%s", lang ? lang : "EN"); }

int Find(char (*list)[ZEPHNET_NAME_SIZE], int count, const char* name) {
    for (int i = 0; i < count; i++)
        if (strcasecmp(list[i], name) == 0)
            return i;
    return -1;
}

// Sub-field n of a friend entry ("^"-separated).
std::string SubField(const char* entry, int n) {
    const char* p = entry;
    for (int i = 0; i < n; i++) {
        p = strchr(p, '^');
        if (!p)
            return "";
        p++;
    }
    size_t len = strcspn(p, "^");
    return std::string(p, len < size_t(SUBFIELD_MAX) ? len : size_t(SUBFIELD_MAX));
}
}  // namespace

void clearFriendList() {
    friendNum = friendToAddNum = 0;
    for (int i = 0; i < ZEPHNET_MAX_FRIENDS; i++)
        friendList[i][0] = friendListLang[i][0] = friendToAddList[i][0] = '\0';
}

void resetFriendList() {
    clearFriendList();
    if (gp_GameApp)
        gp_GameApp->resetInviteData();
}

int getFriendCount() { return friendNum; }

const char* getFriend(int index) { return index >= 0 && index < friendNum ? friendList[index] : ""; }

void addToFriendList(const char* name, const char* lang) {
    if (friendNum >= ZEPHNET_MAX_FRIENDS)
        return;
    CopyName(friendList[friendNum], name);
    CopyLang(friendListLang[friendNum], lang);
    friendNum++;
}

const char* getFriendLang(const char* name) {
    int i = name ? Find(friendList, friendNum, name) : -1;
    return i >= 0 ? friendListLang[i] : "EN";
}

void updateFriendLang(const char* name, const char* lang) {
    int i = tryAddToFriendToAddList(name) ? Find(friendList, friendNum, name) : -1;
    if (i >= 0)
        CopyLang(friendListLang[i], lang);
}

bool tryAddToFriendToAddList(const char* name) { return name && name[0] && strcasecmp(name, sOwnName) != 0; }

bool isFriend(const char* name) { return tryAddToFriendToAddList(name) && Find(friendList, friendNum, name) >= 0; }

bool isFriendToAdd(const char* name) {
    return tryAddToFriendToAddList(name) && Find(friendToAddList, friendToAddNum, name) >= 0;
}

void inviteFriend(const char* name) {
    if (!tryAddToFriendToAddList(name))
        return;
    CopyName(sLastInvited, name);
    if (Zephnet::HasInstance())
        Zephnet::GetInstance()->GetFriendState(name);
}

void addToFriendToAddList(const char* name) {
    if (!tryAddToFriendToAddList(name) || friendToAddNum >= ZEPHNET_MAX_FRIENDS || isFriendToAdd(name))
        return;
    CopyName(friendToAddList[friendToAddNum++], name);
    if (Zephnet::HasInstance())
        Zephnet::GetInstance()->addFriend(name);
}

void ZephnetSetOwnName(const char* name) { CopyName(sOwnName, name); }

const char* ZephnetOwnName() { return sOwnName; }

int ZephnetFriendToAddCount() { return friendToAddNum; }

const char* ZephnetLastInvited() { return sLastInvited; }

void ZephnetClearFriends() {
    clearFriendList();
    sOwnName[0] = sLastInvited[0] = '\0';
}

void Zephnet::addFriend(const char* name) {
    m_pData->m_httpResult = ZN_RESULT_DOING;
    m_pData->m_connection.sendAddFriendPacket(m_pData->msUid, name);
}

void Zephnet::GetFriendState(const char* name) {
    m_pData->m_httpResult = ZN_RESULT_DOING;
    m_pData->m_connection.sendGetFriendStatesPacket(m_pData->msUid, name);
}

void Zephnet::InviteFriend(const char* name) {
    m_pData->m_httpResult = ZN_RESULT_DOING;
    std::string title = getInviteFriendTitle(name);
    m_pData->m_connection.sendInvitationPacket(m_pData->msUid, title.c_str(), getInviteFriendString(name), name);
}

// The count behind "c", then behind "l" one entry per friend: sub-field 1 the
// name, 5 the state (4: not listed), 8 the language. Friends read before a
// missing field stay.
void TZephnetData::ProcessFriendListPacket(DataPacket* packet) {
    if (!ReadWebSuccess(packet))
        return;
    resetFriendList();
    uint8_t marker = 0;
    int count = 0;
    if (!packet->getByte(marker) || marker != 'c' || !packet->getIntFromString(count) || !packet->getByte(marker) ||
        marker != 'l') {
        m_httpResult = ZN_RESULT_ERROR;
        return;
    }
    std::vector<char> entry(FRIEND_ENTRY_MAX + 1);
    for (int i = 0; i < count; i++) {
        if (!packet->getString(entry.data(), int(entry.size()))) {
            m_httpResult = ZN_RESULT_ERROR;
            return;
        }
        if (SubField(entry.data(), 5) != "4")
            addToFriendList(SubField(entry.data(), 1).c_str(), SubField(entry.data(), 8).c_str());
    }
    mbLoginRequestScore = true;
    SetPendingRequest(ZN_REQ_RANKING);
    m_hasRanking = false;
    m_connection.sendRequestScore(msUid);
}

// The friend's name behind "n", the state behind "t", then the language
// behind "l" and, for a friend online (state 2), the application id behind
// "a". A friend online in this game is invited over chat, anyone else
// through the web.
void TZephnetData::ProcessGetUserStatePacket(DataPacket* packet) {
    uint8_t status = 0, marker = 0;
    if (!ReadWebStatus(packet, status) || status != 's')
        return;
    char name[ZEPHNET_NAME_SIZE];
    int state = 0;
    if (!packet->getByte(marker) || marker != 'n' || !packet->getString(name, sizeof name))
        return;
    if (!packet->getByte(marker) || marker != 't' || !packet->getIntFromString(state))
        return;
    // The language is optional: a reply without it goes straight on to the
    // application's marker, which is then taken where it stands.
    bool marked = packet->getByte(marker);
    if (marked && marker == 'l') {
        char lang[16];
        if (packet->getString(lang, sizeof lang))
            updateFriendLang(name, lang[0] ? lang : "EN");
        marked = packet->getByte(marker);
    } else if (marked && marker != 'a') {
        marked = packet->getByte(marker);
    }
    // The service's state reply may carry product^game^trophies: the product
    // id is its first part, at most 9 characters.
    char application[128] = {};
    if (marked && marker == 'a' && state == FRIEND_ONLINE && packet->getString(application, sizeof application)) {
        if (char* caret = strchr(application, '^'))
            *caret = '\0';
        application[9] = '\0';
    } else {
        application[0] = '\0';
    }
    if (state == FRIEND_ONLINE && strcmp(application, m_connection.GetProductId()) == 0) {
        addChatTask(msLocalNickName, name);
        return;
    }
    m_httpResult = ZN_RESULT_DOING;
    std::string title = getInviteFriendTitle(name);
    m_connection.sendInvitationPacket(msUid, title.c_str(), getInviteFriendString(name), name);
}
