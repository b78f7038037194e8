// What the social layer's user service keeps beside the accounts, in the same
// SQLite file: profiles, ratings, each user's games, the games' trophies and
// who holds them, uploaded avatar pictures, game icons, service texts (terms,
// attention), the mails the service sent and the temporary passwords mailed. Its tables are made on
// first use.
#pragma once

#include <string>
#include <vector>

#include "AccountStore.h"

class ProfileStore {
public:
    explicit ProfileStore(AccountStore& accounts) : mAccounts(accounts) {}

    using Profile = ServiceStore::Profile;
    using Trophy = ServiceStore::Trophy;
    using Game = ServiceStore::Game;
    using CustomAvatar = ServiceStore::CustomAvatar;

    bool UidOf(const std::string& nickname, std::string& uid);
    // The account's small decimal user number.
    bool UserNumberOf(const std::string& uid, int& number);
    bool Rename(const std::string& uid, const std::string& nickname);
    // Keeps a password's stored form, made by AccountStore::HashWith.
    bool SetPasswordHash(const std::string& uid, const std::string& hash);

    // A profile not yet written reads as empty.
    bool GetProfile(const std::string& uid, Profile& profile);
    bool PutProfile(const std::string& uid, const Profile& profile);

    // Records a mail sent (its kind and address), and counts those of a
    // kind sent since a time (seconds of the wall clock; 0: ever).
    bool RecordMail(const std::string& uid, const std::string& kind, const std::string& address);
    int MailCount(const std::string& uid, const std::string& kind, long long since = 0);

    // A temporary password mailed to a forgetful user: its stored form, good
    // until expires (seconds of the wall clock). It takes the password's
    // place at its first use; the old password works until then.
    bool PutPasswordReset(const std::string& uid, const std::string& hash, long long expires);
    // The stored form of the account's reset good at now; empty when none.
    bool PasswordResetOf(const std::string& uid, long long now, std::string& hash);
    // Makes hash the password and forgets the reset.
    bool TakePasswordReset(const std::string& uid, const std::string& hash);
    bool DropPasswordReset(const std::string& uid);

    // rating is 1 (bad) or 5 (good); a later rating replaces the earlier.
    bool Rate(const std::string& rater, const std::string& target, int rating);
    bool Reputation(const std::string& uid, double& average, int& bad, int& good);

    // The games a user has played (seen with), each with its trophy count.
    bool TouchGame(const std::string& uid, const std::string& pid);
    bool Games(const std::string& uid, std::vector<Game>& games);
    bool SetGameName(const std::string& pid, const std::string& name);
    bool SetGameIcon(const std::string& pid, const std::string& picture, const std::string& type);
    bool GameIcon(const std::string& pid, std::string& picture, std::string& type);

    bool AddTrophy(const std::string& pid, const Trophy& trophy, const std::string& picture);
    // A trophy's name and description in a language (a code as registered).
    bool AddTrophyText(const std::string& pid, int trophyId, const std::string& language, const std::string& name,
                       const std::string& description);
    // The game's trophies by id; with a uid only those the user holds. Their
    // texts are those of the language where it has them.
    bool Trophies(const std::string& pid, const std::string& uid, std::vector<Trophy>& trophies,
                  const std::string& language = "");
    // False for a trophy the game does not have.
    bool Award(const std::string& uid, const std::string& pid, int trophyId);
    bool TrophyIcon(const std::string& pid, int trophyId, std::string& picture);
    int TrophyCount(const std::string& uid);

    // An uploaded picture gets a new decimal id and the current time.
    bool AddCustomAvatar(const std::string& uid, const std::string& picture, CustomAvatar& made);
    bool CustomAvatars(const std::string& uid, std::vector<CustomAvatar>& avatars);
    bool CustomAvatarPicture(const std::string& id, std::string& picture);
    // The built-in avatars ("s" and digits), in the order they were added.
    bool AddStockAvatar(const std::string& id, const std::string& picture);
    bool StockAvatars(std::vector<std::string>& ids);
    bool StockAvatarPicture(const std::string& id, std::string& picture);
    // False unless uid owns the avatar.
    bool DeleteCustomAvatar(const std::string& uid, const std::string& id);

    // Service texts by key; an unset key reads as empty.
    bool GetText(const std::string& key, std::string& value);
    bool SetText(const std::string& key, const std::string& value);
    // The terms in a language (a code of letters); every new text gives a new
    // terms stamp, so that a device sees the terms changed since it last
    // showed them.
    bool SetTerms(const std::string& language, const std::string& text);
    // SetTerms unless the language already holds this text, so that giving
    // the same terms again asks nobody to accept them again.
    bool OfferTerms(const std::string& language, const std::string& text);
    // The current terms stamp; empty before any terms were set.
    std::string TermsStamp();

    // Makes the tables when the database has none; false on failure.
    bool Ready();

private:
    bool AddLanguageColumn();
    bool Exec(const char* sql);

    AccountStore& mAccounts;
    bool mbReady = false;
};
