/*
 * Keeps friend lists, pending friend requests and messages in SQLite tables, reached through the
 * handle mAccounts holds. Prepare has to succeed first, since the queries name tables it creates.
 * A request leaves a row in friend_requests, which AnswerFriend must find and use up before it
 * touches the friends table. A message is a single row shared by both boxes, with one flag for
 * each: Send creates it, List and Read join in the other party, and Delete clears one flag and
 * drops the row once both are clear. Failures come back as a plain false.
 */
#include "SocialStore.h"

#include <ctime>

#include "ProfileStore.h"
#include "SqlStatement.h"

namespace {

// For writes: a statement that yields a row or an error counts as failed, but one that changed no
// rows counts as done.
bool Done(Statement& s) { return s.Step() == SQLITE_DONE; }

// Now in UTC, as the messages show it.
std::string UtcNow() {
    time_t now = time(nullptr);
    struct tm t;
    gmtime_r(&now, &t);
    char text[32];
    strftime(text, sizeof(text), "%Y-%m-%d %H:%M:%S", &t);
    return text;
}

}  // namespace

bool SocialStore::Exec(const char* sql) {
    sqlite3* db = mAccounts.Database();
    return db && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// The friend list reads the profiles' tables too.
bool SocialStore::Prepare() {
    // The chain stops at the first failure, and IF NOT EXISTS lets it run again over existing
    // tables without altering them. The key on (uid, other) holds a repeated request to one row.
    // AUTOINCREMENT never hands out a deleted message's id again, so an id a client still holds
    // can't come to mean a later message.
    return ProfileStore(mAccounts).Ready() && Exec("CREATE TABLE IF NOT EXISTS friend_requests ("
                " uid TEXT NOT NULL REFERENCES accounts(uid),"
                " other TEXT NOT NULL REFERENCES accounts(uid),"
                " PRIMARY KEY (uid, other))") &&
           Exec("CREATE TABLE IF NOT EXISTS messages ("
                " id INTEGER PRIMARY KEY AUTOINCREMENT,"
                " sender TEXT NOT NULL REFERENCES accounts(uid),"
                " recipient TEXT NOT NULL REFERENCES accounts(uid),"
                " kind INTEGER NOT NULL, title TEXT NOT NULL, body TEXT NOT NULL,"
                " created TEXT NOT NULL, read INTEGER NOT NULL DEFAULT 0,"
                " in_inbox INTEGER NOT NULL DEFAULT 1, in_sent INTEGER NOT NULL DEFAULT 1)") &&
           // Each box is read, counted and emptied by its owner.
           Exec("CREATE INDEX IF NOT EXISTS messages_by_recipient ON messages (recipient, in_inbox, id)") &&
           Exec("CREATE INDEX IF NOT EXISTS messages_by_sender ON messages (sender, in_sent, id)");
}

bool SocialStore::UidOf(const std::string& nickname, std::string& uid) {
    Statement find(mAccounts.Database(), "SELECT uid FROM accounts WHERE nickname = ?1");
    if (!find.Ok() || !find.Bind(1, nickname) || find.Step() != SQLITE_ROW)
        return false;
    uid = find.Column(0);
    return true;
}

bool SocialStore::Friends(const std::string& uid, int from, int count, std::vector<Friend>& out) {
    out.clear();
    // The left joins keep a friend who has no country or profile row, with COALESCE turning the
    // missing values into 0 or empty text.
    Statement list(mAccounts.Database(),
                   "SELECT a.rowid, a.nickname, COALESCE(c.flag, 0), a.uid,"
                   " (SELECT COUNT(*) FROM user_trophies t WHERE t.uid = f.friend),"
                   " COALESCE(p.avatar_id, ''), COALESCE(p.avatar_time, ''), COALESCE(p.language, '') FROM friends f"
                   " JOIN accounts a ON a.uid = f.friend LEFT JOIN countries c ON c.uid = f.friend"
                   " LEFT JOIN profiles p ON p.uid = f.friend"
                   " WHERE f.uid = ?1 ORDER BY f.rowid"
                   " LIMIT ?3 OFFSET ?2");
    // SQLite reads a LIMIT of -1 as no limit, so a count of 0 or less lists everything from the
    // offset on. From 10 with count 5 gives the 11th to 15th friend.
    if (!list.Ok() || !list.Bind(1, uid) || !list.Bind(2, from < 0 ? 0 : from) || !list.Bind(3, count > 0 ? count : -1))
        return false;
    int rc;
    while ((rc = list.Step()) == SQLITE_ROW) {
        Friend f;
        f.number = list.Int(0);
        f.name = list.Column(1);
        f.flag = list.Int(2);
        f.uid = list.Column(3);
        f.trophies = list.Int(4);
        f.avatarId = list.Column(5);
        f.avatarTime = list.Column(6);
        f.language = list.Column(7);
        out.push_back(f);
    }
    // The loop also ends on an error, and out then holds only part of the list.
    if (rc != SQLITE_DONE)
        return false;
    for (Friend& f : out)
        ReadVotes(f);
    return true;
}

// The votes live with the profiles; without that table a friend has none.
void SocialStore::ReadVotes(Friend& f) {
    // A comparison is 0 or 1 in SQLite, so each SUM counts matching votes: ratings 1, 3, 5, 5 give
    // an average of 3.5, one bad and two good. With no votes the aggregates are NULL, hence
    // COALESCE. The friend's number is the rowid of the account, which the join turns back into a
    // uid.
    Statement votes(mAccounts.Database(),
                    "SELECT COALESCE(AVG(r.rating), 0), COALESCE(SUM(r.rating = 1), 0), COALESCE(SUM(r.rating = 5), 0)"
                    " FROM ratings r JOIN accounts a ON a.uid = r.target WHERE a.rowid = ?1");
    if (!votes.Ok() || !votes.Bind(1, f.number) || votes.Step() != SQLITE_ROW)
        return;
    f.reputation = votes.Real(0);
    f.bad = votes.Int(1);
    f.good = votes.Int(2);
}

bool SocialStore::FriendCount(const std::string& uid, int& count) {
    Statement find(mAccounts.Database(), "SELECT COUNT(*) FROM friends WHERE uid = ?1");
    if (!find.Ok() || !find.Bind(1, uid) || find.Step() != SQLITE_ROW)
        return false;
    count = find.Int(0);
    return true;
}

bool SocialStore::RequestFriend(const std::string& uid, const std::string& other) {
    std::string name;
    if (uid == other || !mAccounts.NicknameOf(other, name) || !mAccounts.AddFriend(uid, name))
        return false;
    // Asking again while a request is pending meets the primary key, is ignored and still
    // succeeds.
    Statement add(mAccounts.Database(), "INSERT OR IGNORE INTO friend_requests (uid, other) VALUES (?1, ?2)");
    return add.Ok() && add.Bind(1, uid) && add.Bind(2, other) && Done(add);
}

bool SocialStore::AnswerFriend(const std::string& other, const std::string& asker, bool accept) {
    sqlite3* db = mAccounts.Database();
    // An acceptance needs room on other's list; the request waits meanwhile.
    std::string name;
    // The name itself isn't used further; looking it up shows that the asker's account exists. A
    // refusal skips both checks.
    if (accept && (!mAccounts.NicknameOf(asker, name) || !mAccounts.FriendListTakes(other, asker)))
        return false;
    // The row was stored from the asker's side, so asker is uid here. Exactly one deleted row
    // proves that a request was pending; without that test a user could accept a request nobody
    // made, or answer one twice.
    Statement take(db, "DELETE FROM friend_requests WHERE uid = ?1 AND other = ?2");
    if (!take.Ok() || !take.Bind(1, asker) || !take.Bind(2, other) || !Done(take) || sqlite3_changes(db) != 1)
        return false;
    // Both texts take the same bindings, ?1 the one answering and ?2 the asker. If A asked B,
    // accepting adds A to B's list, while refusing takes B off A's list.
    Statement change(db, accept ? "INSERT OR IGNORE INTO friends (uid, friend) VALUES (?1, ?2)"
                                : "DELETE FROM friends WHERE uid = ?2 AND friend = ?1");
    return change.Ok() && change.Bind(1, other) && change.Bind(2, asker) && Done(change);
}

bool SocialStore::RemoveFriend(const std::string& uid, const std::string& other) {
    sqlite3* db = mAccounts.Database();
    Statement friends(db, "DELETE FROM friends WHERE (uid = ?1 AND friend = ?2) OR (uid = ?2 AND friend = ?1)");
    // Pending requests go in both directions too, or one could still be accepted after the
    // removal.
    Statement requests(db, "DELETE FROM friend_requests WHERE (uid = ?1 AND other = ?2) OR (uid = ?2 AND other = ?1)");
    return friends.Ok() && requests.Ok() && friends.Bind(1, uid) && friends.Bind(2, other) && Done(friends) &&
           requests.Bind(1, uid) && requests.Bind(2, other) && Done(requests);
}

// The messages in uid's in-box (or sent box).
bool SocialStore::BoxCount(const std::string& uid, bool sent, int& count) {
    Statement find(mAccounts.Database(), sent ? "SELECT COUNT(*) FROM messages WHERE sender = ?1 AND in_sent = 1"
                                              : "SELECT COUNT(*) FROM messages WHERE recipient = ?1 AND in_inbox = 1");
    if (!find.Ok() || !find.Bind(1, uid) || find.Step() != SQLITE_ROW)
        return false;
    count = find.Int(0);
    return true;
}

bool SocialStore::Send(const std::string& from, const std::string& to, int kind, const std::string& title,
                       const std::string& body) {
    int sent = 0, received = 0;
    const int quota = mAccounts.Quota().messages;
    // Both the sender's sent box and the recipient's in-box need room. With a quota of 100, a box
    // holding 99 takes one more and is then full until its owner deletes something.
    if (mAccounts.Tight() || !BoxCount(from, true, sent) || !BoxCount(to, false, received) || sent >= quota || received >= quota)
        return false;
    // The columns left out take their defaults, so the new row is unread and shows in both boxes.
    Statement add(mAccounts.Database(), "INSERT INTO messages (sender, recipient, kind, title, body, created)"
                                        " VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    return add.Ok() && add.Bind(1, from) && add.Bind(2, to) && add.Bind(3, kind) && add.Bind(4, title) &&
           add.Bind(5, body) && add.Bind(6, UtcNow()) && Done(add);
}

namespace {

// The columns of a message row as seen from one box: the other party is
// the sender in the in-box and the recipient in the sent box.
const char* const INBOX_SELECT =
    "SELECT m.id, m.kind, m.title, m.body, a.rowid, a.nickname, m.created, m.read FROM messages m"
    " JOIN accounts a ON a.uid = m.sender WHERE m.recipient = ?1 AND m.in_inbox = 1";
const char* const SENT_SELECT =
    "SELECT m.id, m.kind, m.title, m.body, a.rowid, a.nickname, m.created, m.read FROM messages m"
    " JOIN accounts a ON a.uid = m.recipient WHERE m.sender = ?1 AND m.in_sent = 1";

// Fills the fields by position, so the column order of both SELECTs and the field order of Message
// must change together.
SocialStore::Message RowMessage(Statement& row) {
    return {row.Int(0), row.Int(1), row.Column(2), row.Column(3), row.Int(4), row.Column(5), row.Column(6),
            row.Int(7) != 0};
}

}  // namespace

bool SocialStore::List(const std::string& uid, bool sent, int kinds, std::vector<Message>& out) {
    out.clear();
    // Kinds are single bits: a mask of 5 lists kinds 1 and 4, and 0 lists nothing. Descending ids
    // put the newest first.
    std::string sql = std::string(sent ? SENT_SELECT : INBOX_SELECT) + " AND (m.kind & ?2) != 0 ORDER BY m.id DESC";
    Statement list(mAccounts.Database(), sql.c_str());
    if (!list.Ok() || !list.Bind(1, uid) || !list.Bind(2, kinds))
        return false;
    int rc;
    while ((rc = list.Step()) == SQLITE_ROW)
        out.push_back(RowMessage(list));
    return rc == SQLITE_DONE;
}

bool SocialStore::Read(const std::string& uid, bool sent, int id, Message& out) {
    std::string sql = std::string(sent ? SENT_SELECT : INBOX_SELECT) + " AND m.id = ?2";
    Statement find(mAccounts.Database(), sql.c_str());
    if (!find.Ok() || !find.Bind(1, uid) || !find.Bind(2, id) || find.Step() != SQLITE_ROW)
        return false;
    out = RowMessage(find);
    // Only the recipient's reading marks the message, so the flag in the sent box tells the sender
    // whether it was read.
    if (sent)
        return true;
    // The id alone is enough here, as the SELECT has already tied it to uid's in-box. out keeps
    // the flag as it was before this reading.
    Statement mark(mAccounts.Database(), "UPDATE messages SET read = 1 WHERE id = ?1");
    return mark.Ok() && mark.Bind(1, id) && Done(mark);
}

bool SocialStore::Delete(const std::string& uid, bool sent, int id) {
    sqlite3* db = mAccounts.Database();
    // An id of -1 stands for the whole box. Testing the flag in WHERE makes the change count cover
    // only messages still shown, so deleting the same id twice fails the second time.
    const char* sql = sent ? "UPDATE messages SET in_sent = 0 WHERE sender = ?1 AND in_sent = 1"
                             " AND (?2 = -1 OR id = ?2)"
                           : "UPDATE messages SET in_inbox = 0 WHERE recipient = ?1 AND in_inbox = 1"
                             " AND (?2 = -1 OR id = ?2)";
    // Hiding and purging belong to one transaction, and Commit is reached only when both have
    // worked.
    Transaction change(db);
    Statement hide(db, sql);
    if (!change.Ok() || !hide.Ok() || !hide.Bind(1, uid) || !hide.Bind(2, id) || !Done(hide))
        return false;
    // Deleting every message of an empty box is no fault.
    bool deleted = id == -1 || sqlite3_changes(db) > 0;
    // A message out of both boxes is gone: its row goes with it.
    Statement purge(db, sent ? "DELETE FROM messages WHERE sender = ?1 AND in_sent = 0 AND in_inbox = 0"
                             : "DELETE FROM messages WHERE recipient = ?1 AND in_inbox = 0 AND in_sent = 0");
    // While the other party still shows the message, its flag keeps the row out of the purge; the
    // second party's delete removes it.
    return deleted && purge.Ok() && purge.Bind(1, uid) && Done(purge) && change.Commit();
}
