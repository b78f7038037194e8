/*
 * Keeps profiles, ratings, games, trophies, avatars, mail records, password resets and texts in
 * tables beside the accounts, on the database connection that mAccounts owns. Nearly every method
 * calls Ready first, which makes the tables when needed, then prepares one statement, binds its
 * values and steps it. Writes succeed only when the step ends with SQLITE_DONE. Some reads report
 * a missing row as success with an empty result, others as false, so check which before relying on
 * it.
 */
#include "ProfileStore.h"

#include <sodium.h>

#include <cstdlib>
#include <ctime>

#include "SqlStatement.h"

namespace {

// Kept in the texts table next to the terms themselves, whose keys are "terms." and the language.
const char TERMS_STAMP_KEY[] = "terms.stamp";

// "YYYY-MM-DD HH:MM:SS" in UTC.
std::string NowText() {
    // Fixed width with the largest unit first, so comparing two of these as strings compares the
    // times. MailCount depends on this layout being the one SQLite's datetime() writes.
    time_t now = time(nullptr);
    struct tm parts;
    gmtime_r(&now, &parts);
    char text[32];
    strftime(text, sizeof(text), "%Y-%m-%d %H:%M:%S", &parts);
    return text;
}

}  // namespace

// For fixed SQL without values or results; anything with input goes through a bound Statement. A
// null handle gives false.
bool ProfileStore::Exec(const char* sql) {
    sqlite3* db = mAccounts.Handle();
    return db && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool ProfileStore::Ready() {
    // After one success this is only a flag and a handle test. After a failure mbReady stays
    // false, and the next call tries the whole list again, which does no harm as each step skips
    // what already exists.
    if (mbReady && mAccounts.Handle())
        return true;
    mbReady = Exec("CREATE TABLE IF NOT EXISTS profiles (uid TEXT PRIMARY KEY REFERENCES accounts(uid),"
                   " email TEXT, email_flag INTEGER, country TEXT, firstname TEXT, lastname TEXT,"
                   " sex INTEGER, birthday TEXT, avatar_id TEXT, avatar_time TEXT)") &&
              Exec("CREATE TABLE IF NOT EXISTS ratings (rater TEXT NOT NULL, target TEXT NOT NULL,"
                   " rating INTEGER NOT NULL, PRIMARY KEY (rater, target))") &&
              Exec("CREATE TABLE IF NOT EXISTS user_games (uid TEXT NOT NULL, pid TEXT NOT NULL,"
                   " PRIMARY KEY (uid, pid))") &&
              Exec("CREATE TABLE IF NOT EXISTS games (pid TEXT PRIMARY KEY, name TEXT, icon TEXT, icon_type TEXT)") &&
              Exec("CREATE TABLE IF NOT EXISTS trophies (pid TEXT NOT NULL, id INTEGER NOT NULL, name TEXT,"
                   " description TEXT, points INTEGER, extra TEXT, icon TEXT, PRIMARY KEY (pid, id))") &&
              Exec("CREATE TABLE IF NOT EXISTS user_trophies (uid TEXT NOT NULL, pid TEXT NOT NULL,"
                   " id INTEGER NOT NULL, PRIMARY KEY (uid, pid, id))") &&
              Exec("CREATE TABLE IF NOT EXISTS custom_avatars (id INTEGER PRIMARY KEY AUTOINCREMENT,"
                   " uid TEXT NOT NULL, picture TEXT NOT NULL, time TEXT NOT NULL)") &&
              Exec("CREATE INDEX IF NOT EXISTS custom_avatars_by_uid ON custom_avatars (uid)") &&
              Exec("CREATE TABLE IF NOT EXISTS mails (uid TEXT NOT NULL, kind TEXT NOT NULL,"
                   " address TEXT, time TEXT NOT NULL)") &&
              Exec("CREATE TABLE IF NOT EXISTS texts (key TEXT PRIMARY KEY, value TEXT NOT NULL)") &&
              Exec("CREATE TABLE IF NOT EXISTS trophy_texts (pid TEXT NOT NULL, id INTEGER NOT NULL,"
                   " lang TEXT NOT NULL, name TEXT NOT NULL, description TEXT NOT NULL, PRIMARY KEY (pid, id, lang))") &&
              Exec("CREATE TABLE IF NOT EXISTS stock_avatars (id TEXT PRIMARY KEY, picture TEXT NOT NULL)") &&
              Exec("CREATE TABLE IF NOT EXISTS password_resets (uid TEXT PRIMARY KEY REFERENCES accounts(uid),"
                   " hash TEXT NOT NULL, expires INTEGER NOT NULL)") &&
              AddLanguageColumn();
    return mbReady;
}

// Profiles made before the language was kept get the column, empty.
bool ProfileStore::AddLanguageColumn() {
    // Preparing the query is the test: SQLite refuses a column it doesn't know, and no row is
    // read. New databases take this path too, since the CREATE TABLE in Ready has no language
    // column. The default is required, as SQLite adds a NOT NULL column only with a non-null one.
    Statement probe(mAccounts.Handle(), "SELECT language FROM profiles LIMIT 0");
    return probe.Ok() || Exec("ALTER TABLE profiles ADD COLUMN language TEXT NOT NULL DEFAULT ''");
}

bool ProfileStore::UidOf(const std::string& nickname, std::string& uid) {
    if (!Ready())
        return false;
    Statement find(mAccounts.Handle(), "SELECT uid FROM accounts WHERE nickname = ?1");
    // False covers an unknown nickname as well as a store error.
    if (!find.Ok() || !find.Bind(1, nickname) || find.Step() != SQLITE_ROW)
        return false;
    uid = find.Column(0);
    return true;
}

bool ProfileStore::UserNumberOf(const std::string& uid, int& number) {
    if (!Ready())
        return false;
    // The number is the rowid SQLite gives the account's row, not a column of its own.
    Statement find(mAccounts.Handle(), "SELECT rowid FROM accounts WHERE uid = ?1");
    if (!find.Ok() || !find.Bind(1, uid) || find.Step() != SQLITE_ROW)
        return false;
    number = find.Int(0);
    return true;
}

bool ProfileStore::Rename(const std::string& uid, const std::string& nickname) {
    if (!Ready() || !AccountStore::IsAcceptableName(nickname))
        return false;
    Statement update(mAccounts.Handle(), "UPDATE accounts SET nickname = ?2 WHERE uid = ?1");
    // An UPDATE that matches no row also ends with SQLITE_DONE, so the change count is what tells
    // an unknown uid from a rename done.
    return update.Ok() && update.Bind(1, uid) && update.Bind(2, nickname) && update.Step() == SQLITE_DONE &&
           sqlite3_changes(mAccounts.Handle()) == 1;
}

bool ProfileStore::SetPasswordHash(const std::string& uid, const std::string& hash) {
    // An empty hash is what PasswordGate::Hash passes on when hashing failed; storing it would
    // destroy the account's password.
    if (!Ready() || hash.empty())
        return false;
    Statement update(mAccounts.Handle(), "UPDATE accounts SET pwhash = ?2 WHERE uid = ?1");
    return update.Ok() && update.Bind(1, uid) && update.Bind(2, hash) && update.Step() == SQLITE_DONE &&
           sqlite3_changes(mAccounts.Handle()) == 1;
}

bool ProfileStore::GetProfile(const std::string& uid, Profile& profile) {
    // Reset first, so an account without a profile row gets a default profile and true. False
    // means the store could not be read.
    profile = Profile();
    if (!Ready())
        return false;
    Statement find(mAccounts.Handle(), "SELECT email, email_flag, country, firstname, lastname, sex, birthday,"
                                       " avatar_id, avatar_time, language FROM profiles WHERE uid = ?1");
    if (!find.Ok() || !find.Bind(1, uid))
        return false;
    int rc = find.Step();
    // The braces fill Profile by position, so the SELECT's column order must stay that of the
    // struct's fields.
    if (rc == SQLITE_ROW)
        profile = {find.Column(0), find.Int(1), find.Column(2), find.Column(3), find.Column(4),
                   find.Int(5),    find.Column(6), find.Column(7), find.Column(8), find.Column(9)};
    return rc == SQLITE_ROW || rc == SQLITE_DONE;
}

bool ProfileStore::PutProfile(const std::string& uid, const Profile& p) {
    if (!Ready())
        return false;
    // Replaces the whole row, so a caller changing one field should start from GetProfile. A
    // column added to the table must be added here as well, or each write would set it back to its
    // default.
    Statement put(mAccounts.Handle(),
                  "INSERT OR REPLACE INTO profiles (uid, email, email_flag, country, firstname, lastname, sex,"
                  " birthday, avatar_id, avatar_time, language) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)");
    return put.Ok() && put.Bind(1, uid) && put.Bind(2, p.email) && put.Bind(3, p.emailFlag) &&
           put.Bind(4, p.country) && put.Bind(5, p.firstName) && put.Bind(6, p.lastName) && put.Bind(7, p.sex) &&
           put.Bind(8, p.birthday) && put.Bind(9, p.avatarId) && put.Bind(10, p.avatarTime) &&
           put.Bind(11, p.language) && put.Step() == SQLITE_DONE;
}

bool ProfileStore::RecordMail(const std::string& uid, const std::string& kind, const std::string& address) {
    if (!Ready())
        return false;
    // Only logs the mail, for MailCount to count; nothing is sent from here.
    Statement add(mAccounts.Handle(), "INSERT INTO mails (uid, kind, address, time) VALUES (?1, ?2, ?3, ?4)");
    return add.Ok() && add.Bind(1, uid) && add.Bind(2, kind) && add.Bind(3, address) && add.Bind(4, NowText()) &&
           add.Step() == SQLITE_DONE;
}

int ProfileStore::MailCount(const std::string& uid, const std::string& kind, long long since) {
    // 0 also stands for a count that could not be made.
    if (!Ready())
        return 0;
    // The times are kept as UTC text that sorts as it reads.
    Statement count(mAccounts.Handle(), "SELECT COUNT(*) FROM mails WHERE uid = ?1 AND kind = ?2"
                                        " AND time >= datetime(?3, 'unixepoch')");
    return count.Ok() && count.Bind(1, uid) && count.Bind(2, kind) && count.Bind(3, since) &&
                   count.Step() == SQLITE_ROW
               ? count.Int(0)
               : 0;
}

bool ProfileStore::PutPasswordReset(const std::string& uid, const std::string& hash, long long expires) {
    if (!Ready())
        return false;
    // uid is the primary key, so an account has one reset at most and a new one ends the one
    // before. expires is in Unix seconds, the scale PasswordGate::Check passes as now.
    Statement put(mAccounts.Handle(), "INSERT OR REPLACE INTO password_resets (uid, hash, expires) VALUES (?1, ?2, ?3)");
    return put.Ok() && put.Bind(1, uid) && put.Bind(2, hash) && put.Bind(3, expires) && put.Step() == SQLITE_DONE;
}

bool ProfileStore::PasswordResetOf(const std::string& uid, long long now, std::string& hash) {
    hash.clear();
    if (!Ready())
        return false;
    // A reset expiring at 1000 is found at 999 but not at 1000. Expired rows stay in the table,
    // unseen by this query, until replaced or dropped.
    Statement find(mAccounts.Handle(), "SELECT hash FROM password_resets WHERE uid = ?1 AND expires > ?2");
    if (!find.Ok() || !find.Bind(1, uid) || !find.Bind(2, now))
        return false;
    int rc = find.Step();
    if (rc == SQLITE_ROW)
        hash = find.Column(0);
    // No live reset is a success with an empty hash; PasswordGate::Check turns false into an error
    // reply, so the two must stay distinct.
    return rc == SQLITE_ROW || rc == SQLITE_DONE;
}

bool ProfileStore::TakePasswordReset(const std::string& uid, const std::string& hash) {
    // Both changes belong in one transaction: a new password with its reset still in place would
    // leave the reset usable again. Commit is reached only when both worked. The expiry is not
    // looked at here, since PasswordResetOf tested it when the check began.
    Transaction take(mAccounts.Handle());
    return take.Ok() && SetPasswordHash(uid, hash) && DropPasswordReset(uid) && take.Commit();
}

bool ProfileStore::DropPasswordReset(const std::string& uid) {
    if (!Ready())
        return false;
    Statement drop(mAccounts.Handle(), "DELETE FROM password_resets WHERE uid = ?1");
    // Dropping a reset that does not exist is a success too.
    return drop.Ok() && drop.Bind(1, uid) && drop.Step() == SQLITE_DONE;
}

bool ProfileStore::Rate(const std::string& rater, const std::string& target, int rating) {
    // Only 1 (bad) and 5 (good) are accepted, which is what lets Reputation count the two kinds by
    // exact value. Nobody rates themselves.
    if (!Ready() || rater == target || (rating != 1 && rating != 5))
        return false;
    // The key is the pair of rater and target, so rating someone again replaces the earlier vote
    // instead of adding one.
    Statement put(mAccounts.Handle(), "INSERT OR REPLACE INTO ratings (rater, target, rating) VALUES (?1, ?2, ?3)");
    return put.Ok() && put.Bind(1, rater) && put.Bind(2, target) && put.Bind(3, rating) && put.Step() == SQLITE_DONE;
}

bool ProfileStore::Reputation(const std::string& uid, double& average, int& bad, int& good) {
    if (!Ready())
        return false;
    // A comparison is 1 or 0 in SQLite, so its SUM is a count: ratings 5, 5 and 1 give an average
    // of about 3.67, bad 1 and good 2. With no ratings AVG and SUM are NULL, which COALESCE turns
    // into 0; the one row an aggregate yields still comes back.
    Statement sum(mAccounts.Handle(), "SELECT COALESCE(AVG(rating), 0), COALESCE(SUM(rating = 1), 0),"
                                      " COALESCE(SUM(rating = 5), 0) FROM ratings WHERE target = ?1");
    if (!sum.Ok() || !sum.Bind(1, uid) || sum.Step() != SQLITE_ROW)
        return false;
    average = sum.Real(0);
    bad = sum.Int(1);
    good = sum.Int(2);
    return true;
}

bool ProfileStore::TouchGame(const std::string& uid, const std::string& pid) {
    if (!Ready())
        return false;
    // IGNORE keeps the first row and its rowid, by which Games sorts. REPLACE would move a game to
    // the end each time it was touched.
    Statement add(mAccounts.Handle(), "INSERT OR IGNORE INTO user_games (uid, pid) VALUES (?1, ?2)");
    return add.Ok() && add.Bind(1, uid) && add.Bind(2, pid) && add.Step() == SQLITE_DONE;
}

bool ProfileStore::Games(const std::string& uid, std::vector<Game>& games) {
    games.clear();
    if (!Ready())
        return false;
    // The LEFT JOIN keeps games that have no row in games, and COALESCE shows the pid in place of
    // a missing name, including that of a row SetGameIcon made. Trophies are counted in a subquery
    // so that they do not multiply the rows.
    Statement list(mAccounts.Handle(),
                   "SELECT u.pid, COALESCE(g.name, u.pid),"
                   " (SELECT COUNT(*) FROM user_trophies t WHERE t.uid = u.uid AND t.pid = u.pid)"
                   " FROM user_games u LEFT JOIN games g ON g.pid = u.pid WHERE u.uid = ?1 ORDER BY u.rowid");
    if (!list.Ok() || !list.Bind(1, uid))
        return false;
    int rc;
    while ((rc = list.Step()) == SQLITE_ROW)
        games.push_back({list.Column(0), list.Column(1), list.Int(2)});
    // The loop also ends on an error; games may then hold part of the list, and the result is
    // false.
    return rc == SQLITE_DONE;
}

bool ProfileStore::SetGameName(const std::string& pid, const std::string& name) {
    if (!Ready())
        return false;
    // An upsert and not INSERT OR REPLACE, which would delete the row and with it the icon. Name
    // and icon can thus be set in either order.
    Statement put(mAccounts.Handle(), "INSERT INTO games (pid, name) VALUES (?1, ?2)"
                                      " ON CONFLICT(pid) DO UPDATE SET name = excluded.name");
    return put.Ok() && put.Bind(1, pid) && put.Bind(2, name) && put.Step() == SQLITE_DONE;
}

bool ProfileStore::SetGameIcon(const std::string& pid, const std::string& picture, const std::string& type) {
    if (!Ready())
        return false;
    // Leaves the name alone; for a new pid it stays NULL until SetGameName.
    Statement put(mAccounts.Handle(), "INSERT INTO games (pid, icon, icon_type) VALUES (?1, ?2, ?3)"
                                      " ON CONFLICT(pid) DO UPDATE SET icon = excluded.icon,"
                                      " icon_type = excluded.icon_type");
    return put.Ok() && put.Bind(1, pid) && put.Bind(2, picture) && put.Bind(3, type) && put.Step() == SQLITE_DONE;
}

bool ProfileStore::GameIcon(const std::string& pid, std::string& picture, std::string& type) {
    if (!Ready())
        return false;
    // A row made by SetGameName alone has a NULL icon and is treated as having none. type is read
    // from the same row, so it belongs to the picture.
    Statement find(mAccounts.Handle(), "SELECT icon, icon_type FROM games WHERE pid = ?1 AND icon IS NOT NULL");
    if (!find.Ok() || !find.Bind(1, pid) || find.Step() != SQLITE_ROW)
        return false;
    picture = find.Column(0);
    type = find.Column(1);
    return true;
}

bool ProfileStore::AddTrophy(const std::string& pid, const Trophy& t, const std::string& picture) {
    if (!Ready())
        return false;
    // Defining a trophy again replaces its text, points and icon together. Awards are held in
    // user_trophies by pid and id, so players keep theirs.
    Statement put(mAccounts.Handle(), "INSERT OR REPLACE INTO trophies (pid, id, name, description, points, extra,"
                                      " icon) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    return put.Ok() && put.Bind(1, pid) && put.Bind(2, t.id) && put.Bind(3, t.name) && put.Bind(4, t.description) &&
           put.Bind(5, t.points) && put.Bind(6, t.extra) && put.Bind(7, picture) && put.Step() == SQLITE_DONE;
}

bool ProfileStore::AddTrophyText(const std::string& pid, int trophyId, const std::string& language,
                                 const std::string& name, const std::string& description) {
    if (!Ready())
        return false;
    // Does not check that the trophy exists: Trophies starts from the trophies table, so a text
    // without its trophy is simply not listed.
    Statement put(mAccounts.Handle(), "INSERT OR REPLACE INTO trophy_texts (pid, id, lang, name, description)"
                                      " VALUES (?1, ?2, ?3, ?4, ?5)");
    return put.Ok() && put.Bind(1, pid) && put.Bind(2, trophyId) && put.Bind(3, language) && put.Bind(4, name) &&
           put.Bind(5, description) && put.Step() == SQLITE_DONE;
}

bool ProfileStore::Trophies(const std::string& pid, const std::string& uid, std::vector<Trophy>& trophies,
                            const std::string& language) {
    trophies.clear();
    if (!Ready())
        return false;
    // An empty uid lists every trophy of the game, any other only those awarded to that account.
    // The language test belongs in the ON clause: in WHERE it would drop trophies without a
    // translation, where COALESCE now falls back to the name and description given to AddTrophy.
    Statement list(mAccounts.Handle(),
                   "SELECT t.id, COALESCE(x.name, t.name), COALESCE(x.description, t.description), t.points, t.extra"
                   " FROM trophies t LEFT JOIN trophy_texts x ON x.pid = t.pid AND x.id = t.id AND x.lang = ?3"
                   " WHERE t.pid = ?1 AND (?2 = '' OR EXISTS (SELECT 1 FROM user_trophies u"
                   " WHERE u.pid = t.pid AND u.id = t.id AND u.uid = ?2)) ORDER BY t.id");
    if (!list.Ok() || !list.Bind(1, pid) || !list.Bind(2, uid) || !list.Bind(3, language))
        return false;
    int rc;
    while ((rc = list.Step()) == SQLITE_ROW)
        trophies.push_back({list.Int(0), list.Column(1), list.Column(2), list.Int(3), list.Column(4)});
    return rc == SQLITE_DONE;
}

bool ProfileStore::Award(const std::string& uid, const std::string& pid, int trophyId) {
    if (!Ready())
        return false;
    // Selecting from trophies means that only a defined trophy is awarded. An unknown trophy and
    // one already held both add no row and still return true, so true does not mean newly won.
    Statement add(mAccounts.Handle(), "INSERT OR IGNORE INTO user_trophies (uid, pid, id)"
                                      " SELECT ?1, pid, id FROM trophies WHERE pid = ?2 AND id = ?3");
    return add.Ok() && add.Bind(1, uid) && add.Bind(2, pid) && add.Bind(3, trophyId) && add.Step() == SQLITE_DONE;
}

bool ProfileStore::TrophyIcon(const std::string& pid, int trophyId, std::string& picture) {
    if (!Ready())
        return false;
    // The test is false for NULL as well as for an empty icon, so either counts as no picture.
    Statement find(mAccounts.Handle(), "SELECT icon FROM trophies WHERE pid = ?1 AND id = ?2 AND icon <> ''");
    if (!find.Ok() || !find.Bind(1, pid) || !find.Bind(2, trophyId) || find.Step() != SQLITE_ROW)
        return false;
    picture = find.Column(0);
    return true;
}

int ProfileStore::TrophyCount(const std::string& uid) {
    if (!Ready())
        return 0;
    // Counts over all games, where Games counts for each one. 0 also stands for a failed query.
    Statement count(mAccounts.Handle(), "SELECT COUNT(*) FROM user_trophies WHERE uid = ?1");
    return count.Ok() && count.Bind(1, uid) && count.Step() == SQLITE_ROW ? count.Int(0) : 0;
}

bool ProfileStore::AddCustomAvatar(const std::string& uid, const std::string& picture, CustomAvatar& made) {
    if (!Ready() || mAccounts.Tight())
        return false;
    // An account keeps at most its quota of pictures.
    Statement count(mAccounts.Handle(), "SELECT COUNT(*) FROM custom_avatars WHERE uid = ?1");
    // With a quota of 3, an account holding 2 pictures may add one and an account holding 3 may
    // not. A count that fails refuses the picture too.
    if (!count.Ok() || !count.Bind(1, uid) || count.Step() != SQLITE_ROW ||
        count.Int(0) >= mAccounts.Quota().pictures)
        return false;
    // Taken once, so that the time handed back is exactly the one stored.
    std::string now = NowText();
    Statement add(mAccounts.Handle(), "INSERT INTO custom_avatars (uid, picture, time) VALUES (?1, ?2, ?3)");
    if (!add.Ok() || !add.Bind(1, uid) || !add.Bind(2, picture) || !add.Bind(3, now) || add.Step() != SQLITE_DONE)
        return false;
    // The rowid is that of the connection's latest insert, so it must be read before anything else
    // is inserted. It equals id, the table's integer primary key, and AUTOINCREMENT keeps a
    // deleted picture's id from being given out again.
    made = {std::to_string(sqlite3_last_insert_rowid(mAccounts.Handle())), now};
    return true;
}

bool ProfileStore::CustomAvatars(const std::string& uid, std::vector<CustomAvatar>& avatars) {
    avatars.clear();
    if (!Ready())
        return false;
    // Ids only grow, so this is oldest first. The pictures are left out; CustomAvatarPicture
    // fetches one by id.
    Statement list(mAccounts.Handle(), "SELECT id, time FROM custom_avatars WHERE uid = ?1 ORDER BY id");
    if (!list.Ok() || !list.Bind(1, uid))
        return false;
    int rc;
    while ((rc = list.Step()) == SQLITE_ROW)
        avatars.push_back({list.Column(0), list.Column(1)});
    return rc == SQLITE_DONE;
}

bool ProfileStore::CustomAvatarPicture(const std::string& id, std::string& picture) {
    if (!Ready())
        return false;
    // The cast finds the row by its integer key, and the comparison back as text accepts only the
    // exact spelling: "7" matches row 7, while "07" and "7x" also cast to 7 but match nothing. No
    // owner is asked for, unlike in DeleteCustomAvatar.
    Statement find(mAccounts.Handle(), "SELECT picture FROM custom_avatars"
                                       " WHERE id = CAST(?1 AS INTEGER) AND CAST(id AS TEXT) = ?1");
    if (!find.Ok() || !find.Bind(1, id) || find.Step() != SQLITE_ROW)
        return false;
    picture = find.Column(0);
    return true;
}

bool ProfileStore::AddStockAvatar(const std::string& id, const std::string& picture) {
    if (!Ready())
        return false;
    // Replacing a picture gives its row a new rowid, so in the order of StockAvatars that avatar
    // moves to the end.
    Statement put(mAccounts.Handle(), "INSERT OR REPLACE INTO stock_avatars (id, picture) VALUES (?1, ?2)");
    return put.Ok() && put.Bind(1, id) && put.Bind(2, picture) && put.Step() == SQLITE_DONE;
}

bool ProfileStore::StockAvatars(std::vector<std::string>& ids) {
    ids.clear();
    if (!Ready())
        return false;
    Statement list(mAccounts.Handle(), "SELECT id FROM stock_avatars ORDER BY rowid");
    if (!list.Ok())
        return false;
    int rc;
    while ((rc = list.Step()) == SQLITE_ROW)
        ids.push_back(list.Column(0));
    // As in Games, an error part way returns false with ids partly filled.
    return rc == SQLITE_DONE;
}

bool ProfileStore::StockAvatarPicture(const std::string& id, std::string& picture) {
    if (!Ready())
        return false;
    // Stock ids are text and compared as they stand, so they need no cast.
    Statement find(mAccounts.Handle(), "SELECT picture FROM stock_avatars WHERE id = ?1");
    if (!find.Ok() || !find.Bind(1, id) || find.Step() != SQLITE_ROW)
        return false;
    picture = find.Column(0);
    return true;
}

bool ProfileStore::DeleteCustomAvatar(const std::string& uid, const std::string& id) {
    if (!Ready())
        return false;
    // The uid in the condition keeps an account from deleting another's picture. The change count
    // turns a wrong owner, an unknown id or an oddly spelled one into false.
    Statement remove(mAccounts.Handle(), "DELETE FROM custom_avatars"
                                         " WHERE id = CAST(?2 AS INTEGER) AND CAST(id AS TEXT) = ?2 AND uid = ?1");
    return remove.Ok() && remove.Bind(1, uid) && remove.Bind(2, id) && remove.Step() == SQLITE_DONE &&
           sqlite3_changes(mAccounts.Handle()) == 1;
}

bool ProfileStore::GetText(const std::string& key, std::string& value) {
    value.clear();
    if (!Ready())
        return false;
    Statement find(mAccounts.Handle(), "SELECT value FROM texts WHERE key = ?1");
    if (!find.Ok() || !find.Bind(1, key))
        return false;
    int rc = find.Step();
    if (rc == SQLITE_ROW)
        value = find.Column(0);
    // A key never set is a success with an empty value; SetTerms and OfferTerms rely on that for
    // their first run.
    return rc == SQLITE_ROW || rc == SQLITE_DONE;
}

bool ProfileStore::SetText(const std::string& key, const std::string& value) {
    if (!Ready())
        return false;
    Statement put(mAccounts.Handle(), "INSERT OR REPLACE INTO texts (key, value) VALUES (?1, ?2)");
    return put.Ok() && put.Bind(1, key) && put.Bind(2, value) && put.Step() == SQLITE_DONE;
}

bool ProfileStore::SetTerms(const std::string& language, const std::string& text) {
    std::string stamp;
    if (!GetText(TERMS_STAMP_KEY, stamp))
        return false;
    // An empty stamp reads as 0, so the first terms get "1"; "41" becomes "42". A result that is
    // not positive starts again at 1. One stamp serves all languages, so a change to any of them
    // moves it.
    long long next = std::atoll(stamp.c_str()) + 1;
    return SetText("terms." + language, text) && SetText(TERMS_STAMP_KEY, std::to_string(next > 0 ? next : 1));
}

bool ProfileStore::OfferTerms(const std::string& language, const std::string& text) {
    std::string held;
    if (!GetText("terms." + language, held))
        return false;
    // Unchanged text is not written and leaves the stamp as it is, so the same terms can be
    // offered repeatedly. SetTerms moves the stamp even for the same text.
    return held == text || SetTerms(language, text);
}

std::string ProfileStore::TermsStamp() {
    std::string stamp;
    // The result is ignored because GetText clears the value first: both a failure and terms never
    // set give an empty stamp.
    GetText(TERMS_STAMP_KEY, stamp);
    return stamp;
}
