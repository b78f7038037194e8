// The service's accounts in one SQLite file: nickname, password hash and the
// user id that the game-server login presents. Every change is written at
// once and synced before it is answered, so neither a restart nor a power
// cut loses it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PeerAddress.h"
#include "ServiceStore.h"

struct sqlite3;
class LogSync;
class ProfileStore;
class SocialStore;
class UserDataStore;

// The service's store in SQLite: the accounts' tables are kept here, the
// other tables by ProfileStore, SocialStore and UserDataStore, to which its
// side of the interface hands their requests.
class AccountStore : public ServiceStore {
public:
    // Each stored hash keeps its own cost, so a change applies to passwords
    // set from then on.
    static const HashCost INTERACTIVE_COST;  // the default
    static const HashCost LEAST_COST;        // the least the hash takes
    static const int DEFAULT_SESSION_SECONDS = 3600;
    // Whether a cost lies within what the hash takes (and at most 1 GiB).
    static bool IsAcceptableCost(const HashCost& cost);

    AccountStore();
    ~AccountStore() override;
    AccountStore(const AccountStore&) = delete;
    AccountStore& operator=(const AccountStore&) = delete;

    // Opens (and on first use creates) the database file; false on failure.
    bool Open(const std::string& path);
    void Close();

    // The cost of the hashes made from now on; false (and no change) when it
    // is not acceptable.
    bool SetHashCost(const HashCost& cost);
    const HashCost& Cost() const override { return mHashCost; }
    // The stored form of a password, at the current cost; false on failure.
    bool HashPassword(const std::string& password, std::string& hash) const;

    // Makes an account with a fresh random user id; false when the name is
    // taken, the name or password is not acceptable, or the store fails.
    bool CreateAccount(const std::string& nickname, const std::string& password);
    // Makes an account of an acceptable name with a password hash made by
    // HashPassword; uid holds its fresh user id. False when the name is taken
    // or not acceptable, or the store fails.
    bool InsertAccount(const std::string& nickname, const std::string& hash, std::string& uid) override;
    // Checks a name and password; on success uid holds the account's user id.
    // An unknown name costs a hash too, as long as a wrong password does.
    ELogin Login(const std::string& nickname, const std::string& password, std::string& uid);
    // The first half of a login, for a check made elsewhere: the user id and
    // stored password form of a name (eLoginOk when it has an account).
    // With anyCase the name matches in any ASCII case, as the chat server
    // lower-cases it; a name that two accounts share that way has none.
    ELogin FindLogin(const std::string& nickname, std::string& uid, std::string& hash, bool anyCase = false) override;
    // Whether an account has this name in any ASCII case.
    bool NameInUse(const std::string& nickname) override;
    // The nickname of a user id; false when no account has that id.
    bool NicknameOf(const std::string& uid, std::string& nickname) override;

    // Keeps the account's online score (the game posts its whole score).
    bool PostScore(const std::string& uid, int score) override;
    // The best count rows, best first (equal scores by name).
    bool TopScores(int count, std::vector<ScoreRow>& rows) override;
    // The account's own row; false when it has posted no score.
    bool OwnScore(const std::string& uid, ScoreRow& row) override;

    // Web sessions: one an account; a new login replaces the older one, and
    // a session ends sessionSeconds after the last request made in it.
    // StartSession gives the new session's stamp (1 or more); address is
    // the caller's, which a password change compares.
    bool StartSession(const std::string& uid, int& stamp, const PeerAddress& address = PeerAddress()) override;
    // True when stamp names the account's live session, which it keeps alive.
    bool SessionAlive(const std::string& uid, int stamp) override;
    // True while the account has a live session; one that acts in it keeps it
    // alive (a request made for the account), one that only looks does not.
    bool HasSession(const std::string& uid);
    bool ActInSession(const std::string& uid) override;
    // Ends the current session when stamp names it; false otherwise.
    bool EndSession(const std::string& uid, int stamp) override;
    // A password change from address: the session started from elsewhere,
    // which the old password may have let in, ends.
    bool EndSessionElsewhere(const std::string& uid, const PeerAddress& address) override;
    // Deletes the sessions that have run out (the live ones stay).
    bool DropEndedSessions() override;
    // How long a session lives unused (default an hour), and the wall clock
    // in seconds that times it (tests set their own).
    void SetSessionSeconds(int seconds);
    int SessionSeconds() const { return miSessionSeconds; }
    void SetClock(std::function<long long()> clock) { mClock = std::move(clock); }

    // What one account may keep: its own avatar pictures, the messages in
    // its in-box and in its sent box, each, the names on its friend list and
    // the keys it stores texts under.
    struct Quotas {
        int pictures = 16;
        int messages = 500;
        int friends = 500;
        int storeKeys = 100;
    };
    void SetQuotas(const Quotas& quotas);
    const Quotas& Quota() const { return mQuotas; }
    // Whether the account called nickname exists and has a live session.
    bool PresenceOf(const std::string& nickname, bool& exists, bool& online);

    // Puts the account called name on the friend list of uid; false for an
    // unknown name, the account itself or a full list.
    bool AddFriend(const std::string& uid, const std::string& name);
    // The nicknames on uid's friend list, in the order they were added.
    bool Friends(const std::string& uid, std::vector<std::string>& names);
    // Whether uid's friend list holds friendUid or has room for one more.
    bool FriendListTakes(const std::string& uid, const std::string& friendUid);

    // The avatar text of uid (a one-character avatar number, or '"' and a
    // picture in Base64); false for an unknown uid or an unacceptable text.
    // An empty text removes it, also on a full disk.
    bool SetAvatar(const std::string& uid, const std::string& text) override;
    // The avatar text of the account called nickname; empty when it has none.
    bool AvatarOf(const std::string& nickname, std::string& text) override;
    // The country (flag id 1..83) of uid; false for an unknown uid or id.
    bool SetCountry(const std::string& uid, int flag) override;
    // The flag id of the account called nickname; 0 when it has none.
    bool CountryOf(const std::string& nickname, int& flag) override;

    // The open database, for the stores that keep their tables beside it.
    sqlite3* Database() const { return mpDb; }

    // The open database, for the stores that keep their tables beside these.
    sqlite3* Handle() const { return mpDb; }

    // Writes grouped into one synced commit: what is written between
    // BeginGroup and CommitGroup becomes durable at once, or not at all, so
    // a write is answered only after CommitGroup said true. BeginGroup is
    // true while a group is open (begun now or before).
    bool BeginGroup() override;
    bool CommitGroup() override;
    // False once the database ended the open group itself (a full disk, an
    // I/O error): what it held is gone.
    bool GroupOpen() const override;
    // Rows changed so far, to tell whether a request wrote anything.
    long long Changes() const override;

    // A full disk must not lock users out of freeing space. A reserve file
    // beside the database holds room for that: when a commit finds the disk
    // full, or about once a second Tend finds it nearly full, the reserve is
    // given back and the store turns tight. While tight, writes that grow an
    // account's data (messages, pictures, stored texts) are refused, and
    // deletes and logins go through. Tend, called outside any group, hands
    // the pages deletes freed back to the file system and, once the disk
    // has room for the reserve twice over, makes it again and ends tight.
    static const long long DEFAULT_RESERVE_BYTES = 8 << 20;
    // The reserve's size (before Open); the log is checkpointed at half of
    // it, so that a checkpoint never needs more room than the reserve gave.
    void SetReserveBytes(long long bytes);
    bool Tight() const { return mbTight; }
    void Tend() override;

    // For a caller that syncs the log itself, off its thread (LogSync): a
    // commit then only writes the log, and the log is checkpointed by that
    // caller too, at CheckpointPages. False (commits stay synced) where
    // the database keeps no write-ahead log.
    bool DeferSyncs() override;
    std::string LogPath() const;
    int CheckpointPages() const;
    // The pages in the log after the last commit.
    int LogPages() const { return miLogPages; }

    // The other tables' part of the interface, kept by their own stores.
    bool PrepareTables() override;
    std::unique_ptr<Atomic> BeginAtomic() override;
    std::function<bool()> SyncWork() override;
    bool UidOf(const std::string& nickname, std::string& uid) override;
    bool UserNumberOf(const std::string& uid, int& number) override;
    bool Rename(const std::string& uid, const std::string& nickname) override;
    bool SetPasswordHash(const std::string& uid, const std::string& hash) override;
    bool PutPasswordReset(const std::string& uid, const std::string& hash, long long expires) override;
    bool PasswordResetOf(const std::string& uid, long long now, std::string& hash) override;
    bool TakePasswordReset(const std::string& uid, const std::string& hash) override;
    bool DropPasswordReset(const std::string& uid) override;
    bool RecordMail(const std::string& uid, const std::string& kind, const std::string& address) override;
    int MailCount(const std::string& uid, const std::string& kind, long long since = 0) override;
    bool GetProfile(const std::string& uid, Profile& profile) override;
    bool PutProfile(const std::string& uid, const Profile& profile) override;
    bool Rate(const std::string& rater, const std::string& target, int rating) override;
    bool Reputation(const std::string& uid, double& average, int& bad, int& good) override;
    bool TouchGame(const std::string& uid, const std::string& pid) override;
    bool Games(const std::string& uid, std::vector<Game>& games) override;
    bool GameIcon(const std::string& pid, std::string& picture, std::string& type) override;
    bool Trophies(const std::string& pid, const std::string& uid, std::vector<Trophy>& trophies,
                  const std::string& language = "") override;
    bool Award(const std::string& uid, const std::string& pid, int trophyId) override;
    bool TrophyIcon(const std::string& pid, int trophyId, std::string& picture) override;
    int TrophyCount(const std::string& uid) override;
    bool SetTrophyNumber(const std::string& uid, const std::string& pid, int number) override;
    bool TrophyNumber(const std::string& uid, const std::string& pid, int& number) override;
    bool AddCustomAvatar(const std::string& uid, const std::string& picture, CustomAvatar& made) override;
    bool CustomAvatars(const std::string& uid, std::vector<CustomAvatar>& avatars) override;
    bool CustomAvatarPicture(const std::string& id, std::string& picture) override;
    bool DeleteCustomAvatar(const std::string& uid, const std::string& id) override;
    bool StockAvatars(std::vector<std::string>& ids) override;
    bool StockAvatarPicture(const std::string& id, std::string& picture) override;
    bool GetText(const std::string& key, std::string& value) override;
    std::string TermsStamp() override;
    bool GetStoredText(const std::string& uid, const std::string& key, std::string& value) override;
    bool PutStoredText(const std::string& uid, const std::string& key, const std::string& value) override;
    bool RemoveStoredText(const std::string& uid, const std::string& key) override;
    bool Friends(const std::string& uid, int from, int count, std::vector<Friend>& out) override;
    bool FriendCount(const std::string& uid, int& count) override;
    bool RequestFriend(const std::string& uid, const std::string& other) override;
    bool AnswerFriend(const std::string& other, const std::string& asker, bool accept) override;
    bool RemoveFriend(const std::string& uid, const std::string& other) override;
    bool SendMessage(const std::string& from, const std::string& to, int kind, const std::string& title,
                     const std::string& body) override;
    bool ListMessages(const std::string& uid, bool sent, int kinds, std::vector<Message>& out) override;
    bool ReadMessage(const std::string& uid, bool sent, int id, Message& out) override;
    bool DeleteMessage(const std::string& uid, bool sent, int id) override;

private:
    bool Exec(const char* sql);
    bool UseDurableJournal();
    bool PrepareSessions();
    bool PrepareRanks();
    long long Now() const;
    // The session's last use (0: none live); keep refreshes it when stale.
    long long SessionSeen(const std::string& uid, int stamp, bool anyStamp, bool keep);
    long long FreeBytes() const;
    bool MakeReserve();
    void GiveReserveBack();

    sqlite3* mpDb = nullptr;
    bool mbGroup = false;
    HashCost mHashCost = INTERACTIVE_COST;
    int miSessionSeconds = DEFAULT_SESSION_SECONDS;
    std::function<long long()> mClock;
    Quotas mQuotas;
    std::string mReservePath;  // empty: a database in memory, kept no reserve
    long long mllReserveBytes = DEFAULT_RESERVE_BYTES;
    bool mbTight = false;
    int miLogPages = 0;
    std::unique_ptr<LogSync> mpLogSync;
    std::unique_ptr<ProfileStore> mpProfiles;
    std::unique_ptr<SocialStore> mpSocial;
    std::unique_ptr<UserDataStore> mpData;
};
