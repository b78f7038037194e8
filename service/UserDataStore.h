// What users keep on the service beside their profiles, in the same SQLite
// file: texts stored under keys of their own choosing, and the trophy number
// a user sets for a game. Its tables are made on first use.
#pragma once

#include <string>

#include "AccountStore.h"

class UserDataStore {
public:
    explicit UserDataStore(AccountStore& accounts) : mAccounts(accounts) {}

    // The text uid keeps under key; empty when there is none.
    bool Get(const std::string& uid, const std::string& key, std::string& value);
    // A later text under the same key replaces the earlier one; a new key
    // past the account's quota of keys is refused.
    bool Put(const std::string& uid, const std::string& key, const std::string& value);
    // False when uid keeps nothing under key.
    bool Remove(const std::string& uid, const std::string& key);

    bool SetTrophyNumber(const std::string& uid, const std::string& pid, int number);
    // -1 while the user has set none for the game.
    bool TrophyNumber(const std::string& uid, const std::string& pid, int& number);

    // Makes the tables when the database has none; false on failure.
    bool Ready();

private:

    AccountStore& mAccounts;
    bool mbReady = false;
};
