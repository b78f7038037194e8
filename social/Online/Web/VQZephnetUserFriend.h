// The web requests for the user's friends: add, delete, confirm, list and
// count, and the last friend list the service returned.
#pragma once

#include <vector>

#include "VQZephnetLogin.h"

namespace vqlive {

// A reply may declare any count; no more friends than this are kept.
const int VQZEPHNET_FRIENDS_MAX = 1000;

class VQZephnetUserFriend : public VQZephnetWebComponent {
public:
    explicit VQZephnetUserFriend(const char* configFolder) : VQZephnetWebComponent(configFolder) {}
    ~VQZephnetUserFriend() override { clearFriendsList(); }

    // Each returns SendByGet's result; a name that is not plain letters,
    // digits and '_', or a message holding '|' or '^', fails with -100 and
    // sends nothing.
    int sendGetUserFriendsCount();
    int sendGetUserFriends(int from, int count);
    int sendDelUserFriend(const char* name);
    int sendConfirmUserFriend(const char* name, int accept);
    int sendAddUserFriend(const char* name, const char* message);

    int OnUpdateSuccess(int functionId) override;

    void clearFriendsList();
    void processFriendsList(const char* payload);

    // Outside 0..count-1 texts give null, numbers -1, the reputation -1.0.
    int GetFriendsCount() const { return miFriendsCount; }
    const char* GetUserNumber(int i) const;
    const char* GetName(int i) const;
    const char* GetCountry(int i) const;
    double GetReputation(int i) const;
    int GetBadReputationCount(int i) const;
    int GetGoodReputationCount(int i) const;
    int GetState(int i) const;
    const char* GetCurrentGame(int i) const;
    const char* GetCurrentLanguage(int i) const;
    const char* GetLastUpdateAvatar(int i) const;
    const char* GetAvatarId(int i) const;
    int GetTrophy(int i) const;
    int GetTotalTrophyScore(int i) const;

private:
    struct Friend {
        char userNumber[128] = {};
        char name[128] = {};
        char country[128] = {};
        double reputation = 0.0;
        int badCount = 0;
        int goodCount = 0;
        int state = 0;
        char currentGame[128] = {};
        int trophy = 0;
        int totalTrophyScore = 0;
        char language[10] = {};
        char lastAvatarUpdate[32] = {};
        char avatarId[64] = {};
    };
    const Friend* At(int i) const;
    static void ReadRecord(const char* record, Friend& entry);
    // Sends "f|n|i|game|u|uid|" followed by tail, or refuses.
    int SendFriendRequest(int functionId, const char* tail);
    bool NameAcceptable(const char* name) const;

    int miFriendsCount = 0;
    std::vector<Friend> mFriends;
};

}  // namespace vqlive
