/*
 * Keeps two SQLite tables on the connection the account store hands out, texts by user and key and
 * numbers by user and game. Each operation passes through Ready first, so callers need no set-up
 * call. Reads return true for a missing row and leave the default in the out parameter; false
 * means the lookup itself failed.
 */
#include "UserDataStore.h"

#include "SqlStatement.h"

bool UserDataStore::Ready() {
    sqlite3* db = mAccounts.Handle();
    // The handle is fetched anew on each call, so a null one fails even after earlier success. A
    // failed creation leaves mbReady false and is tried again next time.
    if (mbReady && db)
        return true;
    mbReady = db &&
              sqlite3_exec(db,
                           "CREATE TABLE IF NOT EXISTS user_data (uid TEXT NOT NULL, key TEXT NOT NULL,"
                           " value TEXT NOT NULL, PRIMARY KEY (uid, key));"
                           "CREATE TABLE IF NOT EXISTS trophy_numbers (uid TEXT NOT NULL, pid TEXT NOT NULL,"
                           " number INTEGER NOT NULL, PRIMARY KEY (uid, pid))",
                           nullptr, nullptr, nullptr) == SQLITE_OK;
    return mbReady;
}

bool UserDataStore::Get(const std::string& uid, const std::string& key, std::string& value) {
    value.clear();
    if (!Ready())
        return false;
    Statement find(mAccounts.Handle(), "SELECT value FROM user_data WHERE uid = ?1 AND key = ?2");
    if (!find.Ok() || !find.Bind(1, uid) || !find.Bind(2, key))
        return false;
    int rc = find.Step();
    if (rc == SQLITE_ROW)
        value = find.Column(0);
    return rc == SQLITE_ROW || rc == SQLITE_DONE;
}

bool UserDataStore::Put(const std::string& uid, const std::string& key, const std::string& value) {
    if (!Ready() || mAccounts.Tight())
        return false;
    Statement count(mAccounts.Handle(), "SELECT COUNT(*), COALESCE(SUM(key = ?2), 0) FROM user_data WHERE uid = ?1");
    // Only a new key counts against the quota. With storeKeys at 3 and three rows kept, replacing
    // one reads 3 and 1 and passes; a fourth key reads 3 and 0 and is refused. COALESCE is needed
    // because SUM over no rows is NULL.
    if (!count.Ok() || !count.Bind(1, uid) || !count.Bind(2, key) || count.Step() != SQLITE_ROW ||
        (count.Int(1) == 0 && count.Int(0) >= mAccounts.Quota().storeKeys))
        return false;
    Statement put(mAccounts.Handle(), "INSERT OR REPLACE INTO user_data (uid, key, value) VALUES (?1, ?2, ?3)");
    return put.Ok() && put.Bind(1, uid) && put.Bind(2, key) && put.Bind(3, value) && put.Step() == SQLITE_DONE;
}

bool UserDataStore::Remove(const std::string& uid, const std::string& key) {
    if (!Ready())
        return false;
    Statement remove(mAccounts.Handle(), "DELETE FROM user_data WHERE uid = ?1 AND key = ?2");
    // A DELETE that matches nothing also ends in SQLITE_DONE, so the change count decides.
    return remove.Ok() && remove.Bind(1, uid) && remove.Bind(2, key) && remove.Step() == SQLITE_DONE &&
           sqlite3_changes(mAccounts.Handle()) == 1;
}

bool UserDataStore::SetTrophyNumber(const std::string& uid, const std::string& pid, int number) {
    if (!Ready())
        return false;
    Statement put(mAccounts.Handle(), "INSERT OR REPLACE INTO trophy_numbers (uid, pid, number) VALUES (?1, ?2, ?3)");
    return put.Ok() && put.Bind(1, uid) && put.Bind(2, pid) && put.Bind(3, number) && put.Step() == SQLITE_DONE;
}

bool UserDataStore::TrophyNumber(const std::string& uid, const std::string& pid, int& number) {
    // Set before anything can fail, so number never keeps the caller's old value.
    number = -1;
    if (!Ready())
        return false;
    Statement find(mAccounts.Handle(), "SELECT number FROM trophy_numbers WHERE uid = ?1 AND pid = ?2");
    if (!find.Ok() || !find.Bind(1, uid) || !find.Bind(2, pid))
        return false;
    int rc = find.Step();
    if (rc == SQLITE_ROW)
        number = find.Int(0);
    return rc == SQLITE_ROW || rc == SQLITE_DONE;
}
