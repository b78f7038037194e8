// Everything the service keeps past a restart, as its loop and its web and
// game answers see it: accounts and sessions, scores, profiles, games and
// trophies, pictures, friends and messages, and users' stored texts. One
// interface, so that another database can take the place of the SQLite file
// (AccountStore) without a change to the loop or the answers.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PeerAddress.h"

class ServiceStore {
public:
    enum ELogin { eLoginOk, eLoginNoSuchName, eLoginBadPassword, eLoginStoreError };
    // What hashing one password costs: passes over the memory, and the
    // memory in bytes.
    struct HashCost {
        unsigned long long ops;
        size_t memBytes;
    };
    // One leaderboard row: rank (1 for the best; equal scores share a rank).
    struct ScoreRow {
        int rank = 0;
        std::string nickname;
        int score = 0;
    };
    struct Profile {
        std::string email;
        int emailFlag = 0;
        std::string country;
        std::string firstName;
        std::string lastName;
        int sex = 0;
        std::string birthday;
        std::string avatarId;
        std::string avatarTime;
        std::string language;  // as registered ("EN", ...); empty when unknown
    };
    struct Trophy {
        int id = 0;
        std::string name;
        std::string description;
        int points = 0;
        std::string extra;
    };
    struct Game {
        std::string pid;
        std::string name;
        int trophies = 0;
    };
    struct CustomAvatar {
        std::string id;
        std::string time;
    };
    struct Friend {
        std::string uid;
        int number = 0;
        std::string name;
        int flag = 0;
        // The votes others gave: their average, the 1s and the 5s.
        double reputation = 0;
        int bad = 0;
        int good = 0;
        int trophies = 0;
        std::string avatarId, avatarTime, language;
    };
    struct Message {
        int id = 0;
        int kind = 0;
        std::string title;
        std::string body;
        int otherNumber = 0;
        std::string otherName;
        std::string created;
        bool read = false;
    };
    // Writes that stand or fall together: what is written while one lives
    // is kept only when Commit said true.
    class Atomic {
    public:
        virtual ~Atomic() = default;
        virtual bool Ok() const = 0;
        virtual bool Commit() = 0;
    };

    virtual ~ServiceStore() = default;

    // A nickname the service accepts: 1 to 24 bytes, no control byte and no
    // field separator (names travel inside "|"-separated texts).
    static bool IsAcceptableName(const std::string& name);
    // Password hashing and checking: pure work, safe on any thread.
    static bool HashWith(const HashCost& cost, const std::string& password, std::string& hash);
    static bool VerifyPassword(const std::string& hash, const std::string& password);

    // Makes whatever the answers read, so that a fresh store serves every
    // request from the first; false on failure.
    virtual bool PrepareTables() = 0;
    virtual std::unique_ptr<Atomic> BeginAtomic() = 0;

    // Writes grouped into one durable commit (BeginGroup is true while a
    // group is open); GroupOpen is false once the store ended the group
    // itself; Changes counts the rows changed so far.
    virtual bool BeginGroup() = 0;
    virtual bool CommitGroup() = 0;
    virtual bool GroupOpen() const = 0;
    virtual long long Changes() const = 0;
    // Commits made durable by a sync of their own, off the loop: true when
    // the store's commits need that from now on. SyncWork is then the sync
    // of everything committed so far, to run on a worker.
    virtual bool DeferSyncs() = 0;
    virtual std::function<bool()> SyncWork() = 0;
    // Housekeeping about once a second, outside any group.
    virtual void Tend() = 0;

    virtual const HashCost& Cost() const = 0;
    virtual bool InsertAccount(const std::string& nickname, const std::string& hash, std::string& uid) = 0;
    virtual ELogin FindLogin(const std::string& nickname, std::string& uid, std::string& hash, bool anyCase = false) = 0;
    virtual bool NameInUse(const std::string& nickname) = 0;
    virtual bool NicknameOf(const std::string& uid, std::string& nickname) = 0;
    virtual bool UidOf(const std::string& nickname, std::string& uid) = 0;
    virtual bool UserNumberOf(const std::string& uid, int& number) = 0;
    virtual bool Rename(const std::string& uid, const std::string& nickname) = 0;
    virtual bool SetPasswordHash(const std::string& uid, const std::string& hash) = 0;
    virtual bool PutPasswordReset(const std::string& uid, const std::string& hash, long long expires) = 0;
    virtual bool PasswordResetOf(const std::string& uid, long long now, std::string& hash) = 0;
    virtual bool TakePasswordReset(const std::string& uid, const std::string& hash) = 0;
    virtual bool DropPasswordReset(const std::string& uid) = 0;
    virtual bool RecordMail(const std::string& uid, const std::string& kind, const std::string& address) = 0;
    virtual int MailCount(const std::string& uid, const std::string& kind, long long since = 0) = 0;

    virtual bool StartSession(const std::string& uid, int& stamp, const PeerAddress& address = PeerAddress()) = 0;
    virtual bool SessionAlive(const std::string& uid, int stamp) = 0;
    virtual bool ActInSession(const std::string& uid) = 0;
    virtual bool EndSession(const std::string& uid, int stamp) = 0;
    virtual bool EndSessionElsewhere(const std::string& uid, const PeerAddress& address) = 0;
    virtual bool DropEndedSessions() = 0;

    virtual bool PostScore(const std::string& uid, int score) = 0;
    virtual bool TopScores(int count, std::vector<ScoreRow>& rows) = 0;
    virtual bool OwnScore(const std::string& uid, ScoreRow& row) = 0;

    virtual bool GetProfile(const std::string& uid, Profile& profile) = 0;
    virtual bool PutProfile(const std::string& uid, const Profile& profile) = 0;
    virtual bool SetAvatar(const std::string& uid, const std::string& text) = 0;
    virtual bool AvatarOf(const std::string& nickname, std::string& text) = 0;
    virtual bool SetCountry(const std::string& uid, int flag) = 0;
    virtual bool CountryOf(const std::string& nickname, int& flag) = 0;
    virtual bool Rate(const std::string& rater, const std::string& target, int rating) = 0;
    virtual bool Reputation(const std::string& uid, double& average, int& bad, int& good) = 0;

    virtual bool TouchGame(const std::string& uid, const std::string& pid) = 0;
    virtual bool Games(const std::string& uid, std::vector<Game>& games) = 0;
    virtual bool GameIcon(const std::string& pid, std::string& picture, std::string& type) = 0;
    virtual bool Trophies(const std::string& pid, const std::string& uid, std::vector<Trophy>& trophies,
                          const std::string& language = "") = 0;
    virtual bool Award(const std::string& uid, const std::string& pid, int trophyId) = 0;
    virtual bool TrophyIcon(const std::string& pid, int trophyId, std::string& picture) = 0;
    virtual int TrophyCount(const std::string& uid) = 0;
    virtual bool SetTrophyNumber(const std::string& uid, const std::string& pid, int number) = 0;
    virtual bool TrophyNumber(const std::string& uid, const std::string& pid, int& number) = 0;

    virtual bool AddCustomAvatar(const std::string& uid, const std::string& picture, CustomAvatar& made) = 0;
    virtual bool CustomAvatars(const std::string& uid, std::vector<CustomAvatar>& avatars) = 0;
    virtual bool CustomAvatarPicture(const std::string& id, std::string& picture) = 0;
    virtual bool DeleteCustomAvatar(const std::string& uid, const std::string& id) = 0;
    virtual bool StockAvatars(std::vector<std::string>& ids) = 0;
    virtual bool StockAvatarPicture(const std::string& id, std::string& picture) = 0;

    virtual bool GetText(const std::string& key, std::string& value) = 0;
    virtual std::string TermsStamp() = 0;
    // Texts users keep under keys of their own.
    virtual bool GetStoredText(const std::string& uid, const std::string& key, std::string& value) = 0;
    virtual bool PutStoredText(const std::string& uid, const std::string& key, const std::string& value) = 0;
    virtual bool RemoveStoredText(const std::string& uid, const std::string& key) = 0;

    virtual bool Friends(const std::string& uid, int from, int count, std::vector<Friend>& out) = 0;
    virtual bool FriendCount(const std::string& uid, int& count) = 0;
    virtual bool RequestFriend(const std::string& uid, const std::string& other) = 0;
    virtual bool AnswerFriend(const std::string& other, const std::string& asker, bool accept) = 0;
    virtual bool RemoveFriend(const std::string& uid, const std::string& other) = 0;
    virtual bool SendMessage(const std::string& from, const std::string& to, int kind, const std::string& title,
                             const std::string& body) = 0;
    virtual bool ListMessages(const std::string& uid, bool sent, int kinds, std::vector<Message>& out) = 0;
    virtual bool ReadMessage(const std::string& uid, bool sent, int id, Message& out) = 0;
    virtual bool DeleteMessage(const std::string& uid, bool sent, int id) = 0;
};
