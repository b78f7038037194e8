// The user service of the social layer: account, profile, games, trophies
// and pictures. Each request operation sends one text; the replies are parsed
// into the record below before the observer hears of them. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "VQZephnetWebComponent.h"

namespace vqlive {

// The service's "name proposed" failure of a registration.
const int VQZEPHNET_NAME_TAKEN = 48;
// Lists never hold more entries than this, whatever a reply declares.
const int VQZEPHNET_LIST_MAX = 1000;
// The user field of request 98, sent before there is a user id.
const char VQZEPHNET_CONDITION_USER[] = "00000";

class VQZephnetUser : public VQZephnetWebComponent {
public:
    explicit VQZephnetUser(const char* configFolder);
    ~VQZephnetUser() override;

    // Account and profile.
    int sendRegister(const char* name, const char* password, const char* email, const char* country, bool emailFlag,
                     const char* device, const char* language, const char* deviceId);
    int sendChangeUserName(const char* name, const char* password, const char* newName);
    int sendChangePassword(const char* name, const char* password, const char* newPassword, const char* verify);
    int sendChangeEmail(const char* name, const char* password, const char* newEmail);
    int sendRetrievalPassword(const char* name);
    int sendGetCountry(const char* user, const char* name, bool flag);
    int sendChangeCountry(const char* name, const char* password, const char* newCountry);
    int sendGetUserUID(const char* name);
    int sendGetUserState(const char* name);
    int sendGetUserStoreData(const char* key, const char* name);
    int sendSetUserStoreData(const char* key, const char* data);
    int sendDelUserStoreData(const char* key);
    int sendGetReputation(const char* name);
    int sendPointUserReputation(const char* name, int rating);
    int sendGetUserInfo(const char* name);
    // -1 for an absent number, null for an absent text.
    int sendUpdateUserInfo(const char* email, int emailFlag, const char* country, const char* firstName,
                           const char* lastName, int sex, const char* birthday);
    int sendGetGeneralCondition(const char* language);
    int sendGetAttention();

    // Games, trophies and pictures.
    int sendGetUsedApp(const char* user);
    int sendGetUserGameList(const char* name, int start, int count);
    int sendGetUserBestScore(const char* name);
    int sendGetUserPhoto(const char* name);
    int sendUploadUserPhoto(const char* value);
    int sendGetUserTrophy(const char* name);
    int sendSetUserTrophy(int number);
    int sendGetTrophyIcon(int trophyId);
    int sendAwardTrophy(const int* ids, int count);
    int sendGetGameTrophyList(int productId);
    int sendGetUserGameTrophyList(int productId, const char* name);
    int sendGetAdvRSS(int productId);
    int sendGetAdvAttachment(int attachmentId);
    int sendGetGameIcon(int productId);
    int sendDownloadAvatar(const char* avatarId);
    int sendDelCustomAvatar(const char* avatarId);
    int sendGetAvatarList();

    int OnUpdateSuccess(int functionId) override;
    int OnUpdateFailure(int functionId) override;

    // Parsers of the success payloads (the dispatch calls them).
    void processUserInformation(const char* payload);
    void processUserState(const char* payload);
    void processUserData(const char* payload);
    void processUserReputation(const char* payload);
    void processUserCountry(const char* payload);
    void processUserAttention(const char* payload);
    void processUserGameList(const char* payload);
    void processUserAvatarList(const char* payload);
    void processUserAvatar(const char* payload);
    void processUserBestScore(const char* payload);
    void processUserTrophy(const char* payload);
    void processUserGameIcon(const char* payload);

    void clearUserInformation();
    void clearUserState();
    void clearUserAvatarList();
    void clearUserGameList();
    void setUserNumber(const char* number);
    void setPassword(const char* password);
    // The profile screen takes a chosen avatar before the profile is read back.
    void setAvatarId(const char* id) { msAvatarId.Set(id ? id : ""); }
    void setTotalTrophy(int trophy) { miTotalTrophy = trophy; }

    int getUserNumber() const;
    const char* getUserName() const { return msUserName.Get(); }
    const char* getPassword() const { return msPassword.Get(); }
    const char* getSuggestedName() const { return msSuggestedName.Get(); }
    const char* getEmail() const { return msEmail.Get(); }
    bool getEmailFlag() const { return mbEmailFlag; }
    const char* getCountry() const { return msCountry.Get(); }
    const char* getFirstName() const { return msFirstName.Get(); }
    const char* getLastName() const { return msLastName.Get(); }
    bool getSex() const { return mbSex; }
    const char* getBirthday() const { return msBirthday.Get(); }
    int getOnlineTime() const { return miOnlineTime; }
    int getTotalTrophy() const { return miTotalTrophy; }
    int getNumberUserGameList() const { return int(mGames.size()); }
    const char* getUserGamePID(int index) const;
    const char* getUserGameName(int index) const;
    int getUserGameTrophy(int index) const;
    int getNumberAvatarList() const { return int(mAvatars.size()); }
    const char* getUserAvatarId(int index) const;
    const char* getUserAvatarUpdateTime(int index) const;
    int getUserAvatarState(int index) const;
    const char* getCurrentGamePID() const { return msCurrentGamePid.Get(); }
    const char* getCurrentGameName() const { return msCurrentGameName.Get(); }
    int getCurrentGameTrophy() const { return miCurrentGameTrophy; }
    bool getCurrentUserState() const { return mbCurrentUserState; }
    double getUserReputation() const { return mfReputation; }
    const char* getAvatarId() const { return msAvatarId.Get(); }
    const char* getAvatarUpdateTime() const { return msAvatarTime.Get(); }
    int getUserBadReputationCount() const { return miBadReputation; }
    int getUserGoodReputationCount() const { return miGoodReputation; }
    int getUserTrophy() const { return miUserTrophy; }
    int getUserBestScore() const { return miBestScore; }
    const char* getOtherUserAvatar() const { return msOtherAvatarId.Get(); }
    const char* getOtherUserAvatarTime() const { return msOtherAvatarTime.Get(); }
    const char* getUserData() const { return msUserData.Get(); }
    const char* getOtherUserName() const { return msOtherUserName.Get(); }
    const char* getAttention() const { return msAttention.Get(); }
    const char* getGameIconText() const { return msGameIconText.Get(); }
    const char* getGameIconType() const { return msGameIconType.Get(); }
    int getGameIconNumber() const { return miGameIconNumber; }

    // A text field of the record: absent, or a copy owned by the record.
    class Text {
    public:
        const char* Get() const { return mbSet ? ms.c_str() : nullptr; }
        void Set(const std::string& text) {
            ms = text;
            mbSet = true;
        }
        void Clear();
    private:
        std::string ms;
        bool mbSet = false;
    };

private:
    struct Game {
        std::string pid;
        std::string name;
        int trophy = 0;
    };
    struct Avatar {
        std::string id;
        std::string time;
        int state = 0;
    };

    // trace off: the text carries a password and leaves no trace line.
    int Send(int functionId, const std::string& text, bool post, bool trace = true);
    int SendWithPassword(int functionId, const char* name, const char* password, std::string rest);
    int SendNamed(int functionId, const char* name);
    int SendProduct(int functionId, int productId);
    std::string Head(int functionId) const;
    int ReadOtherUser(const char* payload);

    Text msUserNumber, msUserName, msPassword, msSuggestedName, msEmail, msCountry, msFirstName, msLastName,
        msBirthday;
    bool mbEmailFlag = false;
    bool mbSex = false;
    int miOnlineTime = 0;
    int miTotalTrophy = 0;
    std::vector<Game> mGames;
    std::vector<Avatar> mAvatars;
    Text msCurrentGamePid, msCurrentGameName;
    int miCurrentGameTrophy = -1;
    bool mbCurrentUserState = false;
    double mfReputation = 0;
    Text msAvatarId, msAvatarTime;
    int miBadReputation = 0;
    int miGoodReputation = 0;
    int miUserTrophy = 0;
    int miBestScore = -1;
    Text msOtherAvatarId, msOtherAvatarTime, msUserData, msOtherUserName, msGameIconText, msGameIconType,
        msAttention;
    int miGameIconNumber = 0;
};

// An avatar id as the record keeps it: an id that begins with 's' gets "-"
// and its update time, then every ':' becomes '@'.
std::string VQZephnetStoredAvatarId(const std::string& id, const std::string& time);
// The service's own id of a stored one: an 's' id is cut at its first '-'.
std::string VQZephnetServiceAvatarId(const char* stored);

}  // namespace vqlive
