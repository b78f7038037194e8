/*
 * Turns friend operations into '|'-separated request texts and keeps the friend list parsed from
 * the reply. A send checks its texts, builds a tail and hands it to SendFriendRequest, which adds
 * the common head and sends by GET. The answer arrives later, when the base class's Update leads
 * to OnUpdateSuccess; the list or count is stored there before the observer is told, so its
 * callback can already read the new values. The text getters return pointers into the stored
 * records, which the next list or count reply discards.
 */
#include "VQZephnetUserFriend.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Online/Common/ZNApi.h"
#include "VQZephnetReplyFields.h"
#include "VQZephnetUser.h"

namespace vqlive {

namespace {

// "m|", 252 message bytes, the closing '|' and the terminator make exactly 256.
const int MESSAGE_MAX = 256;
// Characters of a friend record that are read.
const size_t RECORD_MAX = 511;
// ReadRecord reads indexes 0 to 10.
const size_t RECORD_FIELDS = 11;

}  // namespace

bool VQZephnetUserFriend::NameAcceptable(const char* name) const {
    return name != nullptr && *name != '\0' && CheckInput(name);
}

// The request text carries the user id, the game server's only credential,
// and private notes: the trace of SendByGet names its kind and length only.
int VQZephnetUserFriend::SendFriendRequest(int functionId, const char* tail) {
    std::string text;
    // A refusal reaches the observer before this returns 0, not from a later Update.
    if (!BuildRequestText(functionId, unsigned(miGameId), mpUid, tail, text)) {
        Refuse(functionId);
        return 0;
    }
    return SendByGet(text.c_str());
}

int VQZephnetUserFriend::sendGetUserFriendsCount() {
    return SendFriendRequest(eGetUserFriendsCount, "");
}

int VQZephnetUserFriend::sendGetUserFriends(int from, int count) {
    char tail[64];
    // From 20 with count 10 gives "a|20|c|10|"; two ints of at most 11 characters each fit easily
    // in 64 bytes.
    snprintf(tail, sizeof(tail), "a|%d|c|%d|", from, count);
    return SendFriendRequest(eGetUserFriends, tail);
}

int VQZephnetUserFriend::sendDelUserFriend(const char* name) {
    if (!NameAcceptable(name)) {
        Refuse(eDelUserFriend);
        return 0;
    }
    std::string tail = std::string("n|") + name + "|";
    return SendFriendRequest(eDelUserFriend, tail.c_str());
}

int VQZephnetUserFriend::sendConfirmUserFriend(const char* name, int accept) {
    if (!NameAcceptable(name)) {
        Refuse(eConfirmUserFriend);
        return 0;
    }
    // Any nonzero accept is sent as "1".
    std::string tail = std::string("n|") + name + "|c|" + (accept ? "1" : "0") + "|";
    return SendFriendRequest(eConfirmUserFriend, tail.c_str());
}

int VQZephnetUserFriend::sendAddUserFriend(const char* name, const char* message) {
    // A null message is allowed and leaves out the "m" part; an empty one still adds "m||".
    if (!NameAcceptable(name) || (message && !IsFieldSafe(message))) {
        Refuse(eAddUserFriend);
        return 0;
    }
    std::string tail = std::string("n|") + name + "|";
    if (message) {
        // The message part has a 256-byte place of its own.
        char part[MESSAGE_MAX];
        // A 300-byte message is cut to its first 252 bytes, so the closing '|' is kept.
        snprintf(part, sizeof(part), "m|%.252s|", message);
        tail += part;
    }
    return SendFriendRequest(eAddUserFriend, tail.c_str());
}

int VQZephnetUserFriend::OnUpdateSuccess(int functionId) {
    const char* payload = ParsePosition();
    if (functionId == eGetUserFriends) {
        processFriendsList(payload);
    } else if (functionId == eGetUserFriendsCount) {
        // Clearing also zeroes the count, so it must come before the new value is stored.
        // Afterwards the count may be 25 while there are no records for the getters to return.
        clearFriendsList();
        miFriendsCount = FieldInt(FieldAt(SplitFields(payload, '|', 1), 0));
    }
    return VQZephnetWebComponent::OnUpdateSuccess(functionId);
}

void VQZephnetUserFriend::clearFriendsList() {
    mFriends.clear();
    mFriends.shrink_to_fit();
    miFriendsCount = 0;
}

void VQZephnetUserFriend::ReadRecord(const char* record, Friend& entry) {
    std::vector<std::string> f = SplitFields(record, '^', RECORD_FIELDS);
    CopyField(entry.userNumber, sizeof(entry.userNumber), FieldAt(f, 0));
    CopyField(entry.name, sizeof(entry.name), FieldAt(f, 1));
    CopyField(entry.country, sizeof(entry.country), FieldAt(f, 2));
    // The fourth field is itself a list: "4.5,2,7" means reputation 4.5, bad count 2 and good
    // count 7.
    std::vector<std::string> reputation = SplitFields(FieldAt(f, 3).c_str(), ',', 3);
    entry.reputation = strtod(FieldAt(reputation, 0).c_str(), nullptr);
    entry.badCount = FieldInt(FieldAt(reputation, 1));
    entry.goodCount = FieldInt(FieldAt(reputation, 2));
    entry.totalTrophyScore = FieldInt(FieldAt(f, 4));
    entry.state = FieldInt(FieldAt(f, 5));
    CopyField(entry.currentGame, sizeof(entry.currentGame), FieldAt(f, 6));
    entry.trophy = FieldInt(FieldAt(f, 7));
    CopyField(entry.language, sizeof(entry.language), FieldAt(f, 8));
    // Copied ahead of the avatar id, which is built from it: id "s12" with time "10:30" is stored
    // as "s12-10@30".
    CopyField(entry.lastAvatarUpdate, sizeof(entry.lastAvatarUpdate), FieldAt(f, 10));
    // A stock avatar's picture name carries the time it last changed.
    CopyField(entry.avatarId, sizeof(entry.avatarId), VQZephnetStoredAvatarId(FieldAt(f, 9), entry.lastAvatarUpdate));
}

void VQZephnetUserFriend::processFriendsList(const char* payload) {
    clearFriendsList();
    std::vector<std::string> records = ListRecords(payload, VQZEPHNET_FRIENDS_MAX, RECORD_MAX);
    mFriends.resize(records.size());
    for (size_t i = 0; i < records.size(); i++)
        ReadRecord(records[i].c_str(), mFriends[i]);
    // Counts the records kept, not the number the reply declared.
    miFriendsCount = int(records.size());
}

// The pointer holds only until the list is cleared or replaced.
const VQZephnetUserFriend::Friend* VQZephnetUserFriend::At(int i) const {
    return i >= 0 && size_t(i) < mFriends.size() ? &mFriends[size_t(i)] : nullptr;
}

const char* VQZephnetUserFriend::GetUserNumber(int i) const { return At(i) ? At(i)->userNumber : nullptr; }
const char* VQZephnetUserFriend::GetName(int i) const { return At(i) ? At(i)->name : nullptr; }
const char* VQZephnetUserFriend::GetCountry(int i) const { return At(i) ? At(i)->country : nullptr; }
double VQZephnetUserFriend::GetReputation(int i) const { return At(i) ? At(i)->reputation : -1.0; }
int VQZephnetUserFriend::GetBadReputationCount(int i) const { return At(i) ? At(i)->badCount : -1; }
int VQZephnetUserFriend::GetGoodReputationCount(int i) const { return At(i) ? At(i)->goodCount : -1; }
int VQZephnetUserFriend::GetState(int i) const { return At(i) ? At(i)->state : -1; }
const char* VQZephnetUserFriend::GetCurrentGame(int i) const { return At(i) ? At(i)->currentGame : nullptr; }
const char* VQZephnetUserFriend::GetCurrentLanguage(int i) const { return At(i) ? At(i)->language : nullptr; }
const char* VQZephnetUserFriend::GetLastUpdateAvatar(int i) const {
    return At(i) ? At(i)->lastAvatarUpdate : nullptr;
}
const char* VQZephnetUserFriend::GetAvatarId(int i) const { return At(i) ? At(i)->avatarId : nullptr; }
int VQZephnetUserFriend::GetTrophy(int i) const { return At(i) ? At(i)->trophy : -1; }
int VQZephnetUserFriend::GetTotalTrophyScore(int i) const { return At(i) ? At(i)->totalTrophyScore : -1; }

}  // namespace vqlive
