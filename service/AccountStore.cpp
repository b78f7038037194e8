/*
 * Keeps accounts, scores, friends, sessions, avatars and countries in one SQLite database, and
 * passes requests about other tables on to three part stores that work through this one. Open has
 * to come first: it chooses the journal, creates the tables and builds the parts anew. Writes can
 * be gathered between BeginGroup and CommitGroup, and after DeferSyncs a commit reaches the disk
 * only when the work from SyncWork has run. A reserve file beside the database holds disk room
 * that is given up when the disk fills, and Tend takes it again once there is space. Until then
 * the store counts as tight and refuses new avatars.
 */
#include "AccountStore.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <ctime>
#include <limits>
#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <sodium.h>
#include <sqlite3.h>

#include "LogSync.h"
#include "ProfileStore.h"
#include "SocialStore.h"
#include "SqlStatement.h"
#include "UserDataStore.h"

namespace {

// An id is 16 random bytes written as 32 hex digits. The limits for names and passwords count
// bytes, not characters: a name in two-byte UTF-8 letters holds 12 of them.
const int UID_BYTES = 16;
const size_t NAME_MAX_BYTES = 24;
const size_t PASSWORD_MAX_BYTES = 63;
// Longest avatar text kept: what fits a request text.
const size_t AVATAR_MAX_BYTES = 4000;
const int FLAG_MAX = 83;

// No look-up checks that the id is new. Among 128 random bits a repeat is not to be expected, and
// the primary key of accounts would refuse it.
std::string NewUid() {
    unsigned char raw[UID_BYTES];
    randombytes_buf(raw, sizeof(raw));
    char hex[UID_BYTES * 2 + 1];
    sodium_bin2hex(hex, sizeof(hex), raw, sizeof(raw));
    return hex;
}

// No control byte and no field separator: the text travels inside
// "|"-separated texts.
bool FieldSafe(const std::string& text) {
    // The loop variable has to be unsigned: as signed values, the bytes from 0x80 up would fall
    // below 0x20 and each accented UTF-8 name would be refused.
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7F || c == '|')
            return false;
    return true;
}

// The first step of a look-up whose one parameter is a nickname: a row, done
// (no row) or an error.
int StepByName(sqlite3* db, Statement& find, const std::string& nickname) {
    // Callers take both a row and "done" as an answer, and report failure for other results. A
    // missing database therefore has to come back as an error here, not as "no such name".
    if (!db || !find.Ok() || !find.Bind(1, nickname))
        return SQLITE_ERROR;
    return find.Step();
}

// A session's address: an IPv4 one as the number files made before IPv6
// hold, an IPv6 one as its sixteen bytes.
bool BindAddress(Statement& statement, int index, const PeerAddress& address) {
    // SQLite keeps a blob as it is in an INTEGER column, and an integer never equals a blob. So an
    // IPv6 address differs from each stored IPv4 one when EndSessionElsewhere compares them.
    if (address.IsV4() || address.IsNone())
        return statement.Bind(index, (long long)address.V4());
    return statement.BindBlob(index, address.Bytes().data(), int(address.Bytes().size()));
}

}  // namespace

const AccountStore::HashCost AccountStore::INTERACTIVE_COST = {crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                                               crypto_pwhash_MEMLIMIT_INTERACTIVE};
const AccountStore::HashCost AccountStore::LEAST_COST = {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN};

// The lower bounds and the one on operations are libsodium's. The memory bound is this store's
// own: at most 1 GiB for one hash.
bool AccountStore::IsAcceptableCost(const HashCost& cost) {
    const size_t memMax = size_t(1) << 30;
    return cost.ops >= crypto_pwhash_OPSLIMIT_MIN && cost.ops <= crypto_pwhash_OPSLIMIT_MAX &&
           cost.memBytes >= crypto_pwhash_MEMLIMIT_MIN && cost.memBytes <= memMax;
}

// A refused cost leaves the earlier one in force. Hashes already stored are not touched, and they
// still verify, as each carries the cost it was made with.
bool AccountStore::SetHashCost(const HashCost& cost) {
    if (!IsAcceptableCost(cost))
        return false;
    mHashCost = cost;
    return true;
}

bool AccountStore::HashPassword(const std::string& password, std::string& hash) const {
    return HashWith(mHashCost, password, hash);
}

// Uses no member of the store, so it needs no open database. It fails when the memory for the cost
// cannot be had, and `hash` then keeps its old value.
bool ServiceStore::HashWith(const HashCost& cost, const std::string& password, std::string& hash) {
    char text[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(text, password.data(), password.size(), cost.ops, cost.memBytes) != 0)
        return false;
    hash = text;
    return true;
}

// The stored text holds the salt and the cost beside the hash, so nothing but the password has to
// be supplied.
bool ServiceStore::VerifyPassword(const std::string& hash, const std::string& password) {
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

AccountStore::AccountStore()
    : mpProfiles(std::make_unique<ProfileStore>(*this)),
      mpSocial(std::make_unique<SocialStore>(*this)),
      mpData(std::make_unique<UserDataStore>(*this)) {}

AccountStore::~AccountStore() { Close(); }

// Closing first lets one store object be opened on another file: an open group is committed to the
// old file before the handle changes.
bool AccountStore::Open(const std::string& path) {
    Close();
    if (sodium_init() < 0)
        return false;
    // SQLite can hand out a handle even when opening fails, and that handle has to be closed as
    // well.
    if (sqlite3_open(path.c_str(), &mpDb) != SQLITE_OK) {
        Close();
        return false;
    }
    // A lock held by another connection is waited for up to two seconds before a statement fails
    // as busy.
    sqlite3_busy_timeout(mpDb, 2000);
    // Parts that remember their tables are made, made anew for this file.
    mpProfiles = std::make_unique<ProfileStore>(*this);
    mpSocial = std::make_unique<SocialStore>(*this);
    mpData = std::make_unique<UserDataStore>(*this);
    // An in-memory database, a temporary one (empty path) and a "file:" name are not plain paths
    // to put a reserve beside. They get none and never count as tight. A file on disk starts tight
    // when the room for its reserve cannot be had.
    const bool onDisk = path != ":memory:" && !path.empty() && path.compare(0, 5, "file:") != 0;
    mReservePath = onDisk ? path + "-reserve" : std::string();
    mbTight = onDisk && !MakeReserve();
    // A new file gives the pages that deletes free back to the file system
    // when asked (Tend, on a full disk); an older one reuses them.
    const std::string checkpoint = "PRAGMA wal_autocheckpoint=" + std::to_string(CheckpointPages());
    // The order matters. SQLite takes auto_vacuum for a new file only before its first table
    // exists. PrepareRanks alters scores and puts a trigger on accounts, so both tables come
    // before it. The chain stops at the first step that fails.
    return Exec("PRAGMA auto_vacuum=INCREMENTAL") && UseDurableJournal() && Exec(checkpoint.c_str()) && Exec("CREATE TABLE IF NOT EXISTS accounts ("
                " uid TEXT PRIMARY KEY,"
                " nickname TEXT NOT NULL UNIQUE,"
                " pwhash TEXT NOT NULL)") &&
           Exec("CREATE TABLE IF NOT EXISTS scores ("
                " uid TEXT PRIMARY KEY REFERENCES accounts(uid),"
                " score INTEGER NOT NULL)") &&
           PrepareRanks() &&
           Exec("CREATE TABLE IF NOT EXISTS friends ("
                " uid TEXT NOT NULL REFERENCES accounts(uid),"
                " friend TEXT NOT NULL REFERENCES accounts(uid),"
                " PRIMARY KEY (uid, friend))") &&
           PrepareSessions() &&
           Exec("CREATE TABLE IF NOT EXISTS avatars ("
                " uid TEXT PRIMARY KEY REFERENCES accounts(uid),"
                " avatar TEXT NOT NULL)") &&
           Exec("CREATE TABLE IF NOT EXISTS countries ("
                " uid TEXT PRIMARY KEY REFERENCES accounts(uid),"
                " flag INTEGER NOT NULL)");
}

// A write is answered only once a power cut can no longer undo it. The
// write-ahead log synced at each commit gives that with one sync a commit
// (the platform layer syncs the folder when it makes the log). The rollback
// journal, kept only where the log cannot be used, takes several syncs a
// commit and needs the folder synced after the journal's removal (EXTRA):
// a removal lost to a cut brings the journal back to undo the commit.
bool AccountStore::UseDurableJournal() {
    std::string mode;
    {
        Statement wal(mpDb, "PRAGMA journal_mode=WAL");
        if (wal.Ok() && wal.Step() == SQLITE_ROW)
            mode = wal.Column(0);
    }
    return Exec(mode == "wal" ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=EXTRA");
}

// IMMEDIATE takes the write lock at once, so a wait for another writer happens here and not at
// some write in the middle of the group. A call while a group is open joins that group.
bool AccountStore::BeginGroup() {
    if (GroupOpen())
        return true;
    mbGroup = Exec("BEGIN IMMEDIATE");
    return mbGroup;
}

// SQLite may roll a transaction back by itself, on a full disk for instance. It is then in
// autocommit mode again while mbGroup is still set, so both are asked.
bool AccountStore::GroupOpen() const { return mbGroup && mpDb && !sqlite3_get_autocommit(mpDb); }

// True when there was nothing to commit. When SQLite has already rolled the group back, `open` is
// false and so is the result: the group's writes are lost, and the caller must not report them as
// stored.
bool AccountStore::CommitGroup() {
    if (!mbGroup)
        return true;
    bool open = GroupOpen();
    mbGroup = false;
    if (open && Exec("COMMIT"))
        return true;
    // The low byte of the extended code is the primary one. It is read before the ROLLBACK, which
    // would replace it.
    const bool full = (sqlite3_extended_errcode(mpDb) & 0xff) == SQLITE_FULL;
    if (mpDb && !sqlite3_get_autocommit(mpDb))
        Exec("ROLLBACK");
    // This comes after the rollback because the checkpoint in GiveReserveBack runs only outside a
    // transaction. Low disk space counts as well as the error code: with a reserve of 64 MiB the
    // limit is 16 MiB free.
    if (full || FreeBytes() < mllReserveBytes / 4)
        GiveReserveBack();
    return false;
}

// As many pages of 4096 bytes as fill half the reserve, but at least 16. A reserve of 64 MiB gives
// 8192 pages; the smallest, 64 KiB, would give 8 and is raised to 16.
int AccountStore::CheckpointPages() const { return int(std::max(16LL, mllReserveBytes / 2 / 4096)); }

// Works only with the write-ahead log, where NORMAL leaves the sync out of each commit. From then
// on a commit can be lost in a power cut until the work from SyncWork has succeeded, so an answer
// that promises the write has to wait for that.
bool AccountStore::DeferSyncs() {
    Statement mode(mpDb, "PRAGMA journal_mode");
    if (!mode.Ok() || mode.Step() != SQLITE_ROW || mode.Column(0) != "wal" || !Exec("PRAGMA synchronous=NORMAL"))
        return false;
    // Replaces the automatic checkpoint, which the log's syncer makes.
    sqlite3_wal_hook(
        mpDb,
        [](void* store, sqlite3*, const char*, int pages) {
            // SQLite calls this after a commit with the number of pages now in the log. The number
            // is only noted here, and SyncWork passes it on.
            static_cast<AccountStore*>(store)->miLogPages = pages;
            return SQLITE_OK;
        },
        this);
    // The log's name is the database's with "-wal" added, so dropping four characters gives the
    // database: "data/game.db-wal" becomes "data/game.db".
    const std::string log = LogPath();
    mpLogSync = std::make_unique<LogSync>(log.substr(0, log.size() - 4), log, CheckpointPages());
    return true;
}

// Returns an empty function when syncs are not deferred, as the commit has then done its own.
// Otherwise the commit and page numbers are copied now, so the work covers the state at this call
// and does not read the store's fields later. It holds a bare pointer to the LogSync, so it must
// have finished before Close.
std::function<bool()> AccountStore::SyncWork() {
    if (!mpLogSync)
        return nullptr;
    LogSync* sync = mpLogSync.get();
    const int pages = miLogPages;
    const long long commit = sync->Committed();
    return [sync, commit, pages] { return sync->SyncFor(commit, pages); };
}

// Empty without an open database. SQLite itself is asked for the name, which is therefore the one
// it really uses.
std::string AccountStore::LogPath() const {
    const char* log = mpDb ? sqlite3_filename_wal(sqlite3_db_filename(mpDb, "main")) : nullptr;
    return log ? log : "";
}

// Must come before Open, which sizes the reserve file and the checkpoint interval by this number.
void AccountStore::SetReserveBytes(long long bytes) {
    assert(bytes >= 64 * 1024 && !mpDb);
    mllReserveBytes = bytes;
}

// When there is no reserve, or the file system does not answer, the result is four times the
// reserve. That lies above the limits tested in CommitGroup and Tend, so unknown space counts as
// plenty and sets nothing off.
long long AccountStore::FreeBytes() const {
    if (mReservePath.empty())
        return mllReserveBytes * 4;
    const size_t slash = mReservePath.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : mReservePath.substr(0, slash + 1);
    struct statvfs disk = {};
    if (statvfs(folder.c_str(), &disk) != 0)
        return mllReserveBytes * 4;
    // f_bavail counts the blocks open to ordinary users, without those kept for root, in units of
    // f_frsize.
    return (long long)disk.f_bavail * (long long)disk.f_frsize;
}

// Room taken from the file system for good (not a sparse file).
bool AccountStore::MakeReserve() {
    // A store without a reserve path reports success, so it is not taken for tight.
    if (mReservePath.empty())
        return true;
    // Without O_TRUNC a reserve left by an earlier run keeps its blocks, and the allocation adds
    // only what is lacking.
    int fd = open(mReservePath.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const bool made = posix_fallocate(fd, 0, off_t(mllReserveBytes)) == 0 && fsync(fd) == 0;
    close(fd);
    // A reserve made only in part is removed, so that it does not hold room while the store counts
    // as tight.
    if (!made)
        unlink(mReservePath.c_str());
    return made;
}

// The room goes to the database: what the log holds can be checkpointed
// into it, and the log's own room is given back too.
void AccountStore::GiveReserveBack() {
    // Once the store is tight the reserve is already gone, so repeated failures do not repeat the
    // work. Only Tend, or a new Open, ends that state.
    if (mReservePath.empty() || mbTight)
        return;
    mbTight = true;
    unlink(mReservePath.c_str());
    // A checkpoint cannot run inside a transaction. If one is open, the log is left for Tend to
    // empty.
    if (mpDb && sqlite3_get_autocommit(mpDb))
        Exec("PRAGMA wal_checkpoint(TRUNCATE)");
}

// Meant to be called again and again between transactions; inside one it does nothing. While the
// reserve stands it only watches the free space, and while the store is tight it tries to win room
// back.
void AccountStore::Tend() {
    if (!mpDb || mReservePath.empty() || !sqlite3_get_autocommit(mpDb))
        return;
    if (!mbTight) {
        // Filled by another program: the room is needed now.
        if (FreeBytes() < mllReserveBytes / 4)
            GiveReserveBack();
        return;
    }
    // The vacuum's own changes go into the log, so it has to run before the checkpoint, which
    // moves them into the database and cuts the log to nothing.
    Exec("PRAGMA incremental_vacuum");
    Exec("PRAGMA wal_checkpoint(TRUNCATE)");
    // Twice the reserve must be free, so that one reserve's worth is left after taking it. With 64
    // MiB the reserve goes below 16 MiB free and returns at 128 MiB, and the gap keeps the store
    // from switching to and fro.
    if (FreeBytes() >= 2 * mllReserveBytes && MakeReserve())
        mbTight = false;
}

// Counts rows changed since the database was opened, those changed by triggers included. One
// posted score adds several, so only a difference between two calls means something, and a new
// Open starts from zero.
long long AccountStore::Changes() const { return mpDb ? sqlite3_total_changes64(mpDb) : 0; }

// The open group is committed while the database is still there. Closing a store twice, or one
// never opened, does no harm, as the destructor and Open rely on.
void AccountStore::Close() {
    if (mbGroup)
        CommitGroup();
    mpLogSync.reset();
    if (mpDb)
        sqlite3_close(mpDb);
    mpDb = nullptr;
}

bool AccountStore::Exec(const char* sql) {
    return mpDb && sqlite3_exec(mpDb, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool ServiceStore::IsAcceptableName(const std::string& name) {
    if (name.empty() || name.size() > NAME_MAX_BYTES)
        return false;
    return FieldSafe(name);
}

// The cheap checks come before the hash, which is slow by design. InsertAccount stands apart for
// callers that already have the hash.
bool AccountStore::CreateAccount(const std::string& nickname, const std::string& password) {
    if (!mpDb || !IsAcceptableName(nickname) || password.empty() || password.size() > PASSWORD_MAX_BYTES)
        return false;
    std::string hash, uid;
    return HashPassword(password, hash) && InsertAccount(nickname, hash, uid);
}

bool AccountStore::InsertAccount(const std::string& nickname, const std::string& hash, std::string& uid) {
    // Names differing only in case would share one chat account.
    if (!mpDb || !IsAcceptableName(nickname) || hash.empty() || NameInUse(nickname))
        return false;
    // The caller's `uid` is set only after the row is in, so a failure leaves it as it was.
    std::string fresh = NewUid();
    Statement insert(mpDb, "INSERT INTO accounts (uid, nickname, pwhash) VALUES (?1, ?2, ?3)");
    if (!insert.Ok() || !insert.Bind(1, fresh) || !insert.Bind(2, nickname) || !insert.Bind(3, hash) ||
        insert.Step() != SQLITE_DONE)
        return false;
    uid = fresh;
    return true;
}

// An unknown name costs one hash too, so the time of the answer does not tell whether the name
// exists. `uid` is set only when the password matches.
AccountStore::ELogin AccountStore::Login(const std::string& nickname, const std::string& password,
                                         std::string& uid) {
    std::string hash, found;
    ELogin result = FindLogin(nickname, found, hash);
    if (result == eLoginNoSuchName)
        HashPassword(password, hash);  // the work a wrong password costs
    if (result != eLoginOk)
        return result;
    if (!VerifyPassword(hash, password))
        return eLoginBadPassword;
    uid = found;
    return eLoginOk;
}

AccountStore::ELogin AccountStore::FindLogin(const std::string& nickname, std::string& uid, std::string& hash,
                                             bool anyCase) {
    if (!mpDb)
        return eLoginStoreError;
    // The exact look-up can find one row at most, as nicknames are unique. Ignoring case it may
    // find two, such as "Anna" and "anna", and LIMIT 2 is enough to notice that.
    Statement find(mpDb, anyCase ? "SELECT uid, pwhash FROM accounts WHERE nickname = ?1 COLLATE NOCASE LIMIT 2"
                                 : "SELECT uid, pwhash FROM accounts WHERE nickname = ?1");
    if (!find.Ok() || !find.Bind(1, nickname))
        return eLoginStoreError;
    int rc = find.Step();
    if (rc == SQLITE_DONE)
        return eLoginNoSuchName;
    if (rc != SQLITE_ROW)
        return eLoginStoreError;
    uid = find.Column(0);
    hash = find.Column(1);
    // A name that fits two accounts names neither. `uid` and `hash` already hold the first row by
    // then, so callers must go by the result alone.
    if (anyCase && find.Step() != SQLITE_DONE)
        return eLoginNoSuchName;
    return eLoginOk;
}

bool AccountStore::NameInUse(const std::string& nickname) {
    if (!mpDb)
        return false;
    // NOCASE folds only the ASCII letters: "Anna" and "ANNA" clash, while names that differ in an
    // accented letter's case do not.
    Statement find(mpDb, "SELECT 1 FROM accounts WHERE nickname = ?1 COLLATE NOCASE");
    return find.Ok() && find.Bind(1, nickname) && find.Step() == SQLITE_ROW;
}

// The leaderboard must not read every score. Each score row carries its
// player's name, and an index in the board's order (best first, equal
// scores by name) hands out the best rows at once. A rank is one more than
// the better scores, counted from tallies: how many players hold each
// score, and each run of 2^8, 2^16 and 2^24 scores (scores shifted by 2^31,
// so that the runs of a file's old negative scores order too). A rank then
// sums at most 255 tallies a level. Triggers keep names and tallies in step
// with every write; a file made before them gets them when it is opened.
namespace {

// Four levels of 8 bits cover the 32 bits of a shifted score. The shift makes an int score
// non-negative: -5 becomes 2147483643.
const int RANK_LEVELS = 4;
const int RANK_LEVEL_BITS = 8;
const long long RANK_SHIFT = 1LL << 31;

// The tallies' rows for one score at every level, as SQL over the score
// expression `value`, counted with `delta` (+1 or -1).
std::string TallyRows(const std::string& value, int delta) {
    // A score of 1000 is shifted to 2147484648 and counts in run 2147484648 at level 0, 8388611 at
    // level 1, 32768 at level 2 and 128 at level 3. A tally that falls to zero keeps its row,
    // which adds nothing to a sum.
    std::string sql;
    for (int level = 0; level < RANK_LEVELS; ++level) {
        const std::string run =
            "((" + value + " + " + std::to_string(RANK_SHIFT) + ") >> " + std::to_string(level * RANK_LEVEL_BITS) + ")";
        sql += " INSERT INTO score_tally VALUES (" + std::to_string(level) + ", " + run + ", " +
               std::to_string(delta) + ") ON CONFLICT(level, run) DO UPDATE SET n = n + (" + std::to_string(delta) +
               ");";
    }
    return sql;
}

}  // namespace

// Can run at each opening: the steps test for, or tolerate, what is already there. What the file
// has is asked before anything is created, since afterwards the table of tallies would be there in
// either case. The block ends both look-ups before the tables are changed.
bool AccountStore::PrepareRanks() {
    bool named = false, tallied = false;
    {
        Statement column(mpDb, "SELECT 1 FROM pragma_table_info('scores') WHERE name = 'nickname'");
        Statement table(mpDb, "SELECT 1 FROM sqlite_master WHERE name = 'score_tally'");
        if (!column.Ok() || !table.Ok())
            return false;
        named = column.Step() == SQLITE_ROW;
        tallied = table.Step() == SQLITE_ROW;
    }
    // The tallies of an earlier form, and its index by score alone, go.
    if (!Exec("DROP TRIGGER IF EXISTS scores_tally_in") || !Exec("DROP TRIGGER IF EXISTS scores_tally_out") ||
        !Exec("DROP TRIGGER IF EXISTS scores_tally_change") || !Exec("DROP TABLE IF EXISTS score_counts") ||
        !Exec("DROP TABLE IF EXISTS score_bands") || !Exec("DROP INDEX IF EXISTS scores_by_score"))
        return false;
    // A new file passes through here too, as Open creates scores without the column.
    if (!named && (!Exec("ALTER TABLE scores ADD COLUMN nickname TEXT") ||
                   !Exec("UPDATE scores SET nickname = (SELECT nickname FROM accounts a WHERE a.uid = scores.uid)")))
        return false;
    const std::string in = "CREATE TRIGGER IF NOT EXISTS scores_rank_in AFTER INSERT ON scores BEGIN" +
                           TallyRows("new.score", 1) + " END";
    const std::string out = "CREATE TRIGGER IF NOT EXISTS scores_rank_out AFTER DELETE ON scores BEGIN" +
                            TallyRows("old.score", -1) + " END";
    // The old score is counted out and the new one in, so posting an equal score leaves the
    // tallies as they were.
    const std::string change = "CREATE TRIGGER IF NOT EXISTS scores_rank_change AFTER UPDATE OF score ON scores BEGIN" +
                               TallyRows("old.score", -1) + TallyRows("new.score", 1) + " END";
    if (!Exec("CREATE INDEX IF NOT EXISTS scores_by_rank ON scores (score DESC, nickname)") ||
        // A row written without its name (by hand, or by a tool) gets it.
        !Exec("CREATE TRIGGER IF NOT EXISTS scores_name_in AFTER INSERT ON scores WHEN new.nickname IS NULL BEGIN"
              " UPDATE scores SET nickname = (SELECT nickname FROM accounts WHERE uid = new.uid)"
              " WHERE uid = new.uid; END") ||
        !Exec("CREATE TRIGGER IF NOT EXISTS scores_name_change AFTER UPDATE OF nickname ON accounts BEGIN"
              " UPDATE scores SET nickname = new.nickname WHERE uid = new.uid; END") ||
        !Exec("CREATE TABLE IF NOT EXISTS score_tally (level INTEGER NOT NULL, run INTEGER NOT NULL,"
              " n INTEGER NOT NULL, PRIMARY KEY (level, run)) WITHOUT ROWID") ||
        !Exec(in.c_str()) || !Exec(out.c_str()) || !Exec(change.c_str()))
        return false;
    // Only a table made just now is filled, because from here on the triggers do the counting; a
    // second fill would clash with the primary key. The shift and the run width must match those
    // in TallyRows, or the triggers would count in other rows than these.
    for (int level = 0; !tallied && level < RANK_LEVELS; ++level) {
        const std::string fill = "INSERT INTO score_tally SELECT " + std::to_string(level) + ", (score + " +
                                 std::to_string(RANK_SHIFT) + ") >> " + std::to_string(level * RANK_LEVEL_BITS) +
                                 " AS run, COUNT(*) FROM scores GROUP BY run";
        if (!Exec(fill.c_str()))
            return false;
    }
    return true;
}

// Sessions keep their last use and the address they began from; a file
// made before those columns gains them, its sessions then ended.
bool AccountStore::PrepareSessions() {
    if (!Exec("CREATE TABLE IF NOT EXISTS sessions ("
              " uid TEXT PRIMARY KEY REFERENCES accounts(uid),"
              " stamp INTEGER NOT NULL, seen INTEGER NOT NULL DEFAULT 0, address INTEGER NOT NULL DEFAULT 0)"))
        return false;
    bool timed = false;
    {
        Statement column(mpDb, "SELECT 1 FROM pragma_table_info('sessions') WHERE name = 'seen'");
        if (!column.Ok())
            return false;
        timed = column.Step() == SQLITE_ROW;
    }
    // CREATE TABLE IF NOT EXISTS leaves an older table as it is, hence the ALTERs. Their default
    // of 0 for `seen` is what makes the old sessions count as ended. The index serves the deletion
    // in DropEndedSessions.
    return (timed || (Exec("ALTER TABLE sessions ADD COLUMN seen INTEGER NOT NULL DEFAULT 0") &&
                      Exec("ALTER TABLE sessions ADD COLUMN address INTEGER NOT NULL DEFAULT 0"))) &&
           Exec("CREATE INDEX IF NOT EXISTS sessions_by_seen ON sessions (seen)");
}

void AccountStore::SetSessionSeconds(int seconds) {
    assert(seconds > 0);
    miSessionSeconds = seconds;
}

void AccountStore::SetQuotas(const Quotas& quotas) {
    assert(quotas.pictures > 0 && quotas.messages > 0 && quotas.friends > 0 && quotas.storeKeys > 0);
    mQuotas = quotas;
}

// The session times are read through here, so a clock set in mClock governs both how sessions are
// written and when they end.
long long AccountStore::Now() const { return mClock ? mClock() : (long long)time(nullptr); }

// An account has one session, as uid is the primary key: the new row replaces the old, and the
// older login's stamp stops matching. The stamp lies between 1 and INT32_MAX - 1, so it is never
// 0, and `stamp` is set only on success.
bool AccountStore::StartSession(const std::string& uid, int& stamp, const PeerAddress& address) {
    if (!mpDb)
        return false;
    // Random, so that a login in the same second still replaces the older.
    int fresh = int(randombytes_uniform(uint32_t(INT32_MAX - 1))) + 1;
    Statement upsert(mpDb, "INSERT OR REPLACE INTO sessions (uid, stamp, seen, address) VALUES (?1, ?2, ?3, ?4)");
    if (!upsert.Ok() || !upsert.Bind(1, uid) || !upsert.Bind(2, fresh) || !upsert.Bind(3, Now()) ||
        !BindAddress(upsert, 4, address) || upsert.Step() != SQLITE_DONE)
        return false;
    stamp = fresh;
    return true;
}

// A live session's use is written at most every sixteenth of its life: a
// request is a read, not a synced write, and the life ends within that.
long long AccountStore::SessionSeen(const std::string& uid, int stamp, bool anyStamp, bool keep) {
    // Gives the last use as stored before this call, or 0 when there is no live session.
    // `anyStamp` leaves the stamp out of the look-up, and `keep` lets the call count as a use.
    if (!mpDb)
        return 0;
    Statement find(mpDb, "SELECT seen FROM sessions WHERE uid = ?1 AND (?2 OR stamp = ?3)");
    if (!find.Ok() || !find.Bind(1, uid) || !find.Bind(2, anyStamp ? 1 : 0) || !find.Bind(3, stamp) ||
        find.Step() != SQLITE_ROW)
        return 0;
    const long long seen = find.Int64(0), now = Now();
    if (now - seen >= miSessionSeconds)
        return 0;
    // With a life of 1600 seconds a use is written once 100 seconds have passed since the last one
    // written. A use 99 seconds after that is not recorded, so the session may end up to that much
    // early.
    if (keep && now - seen >= std::max(1, miSessionSeconds / 16)) {
        Statement touch(mpDb, "UPDATE sessions SET seen = ?2 WHERE uid = ?1");
        if (touch.Ok() && touch.Bind(1, uid) && touch.Bind(2, now))
            touch.Step();
    }
    // A stored time of 0 or less is raised to 1, as 0 means "no session" to the callers.
    return std::max(seen, 1LL);
}

bool AccountStore::SessionAlive(const std::string& uid, int stamp) { return SessionSeen(uid, stamp, false, true) > 0; }

// Only looks, so asking about a player does not prolong the session. SessionAlive and ActInSession
// do prolong it, the first only for the matching stamp.
bool AccountStore::HasSession(const std::string& uid) { return SessionSeen(uid, 0, true, false) > 0; }

bool AccountStore::ActInSession(const std::string& uid) { return SessionSeen(uid, 0, true, true) > 0; }

// The stamp has to match, so a late logout from a replaced login does not end the newer session.
// The delete also succeeds when it finds no row, so the count of changed rows tells whether a
// session really ended.
bool AccountStore::EndSession(const std::string& uid, int stamp) {
    if (!mpDb)
        return false;
    Statement remove(mpDb, "DELETE FROM sessions WHERE uid = ?1 AND stamp = ?2");
    return remove.Ok() && remove.Bind(1, uid) && remove.Bind(2, stamp) && remove.Step() == SQLITE_DONE &&
           sqlite3_changes(mpDb) == 1;
}

// True means that the statement ran, also when there was no session to end.
bool AccountStore::EndSessionElsewhere(const std::string& uid, const PeerAddress& address) {
    Statement remove(mpDb, "DELETE FROM sessions WHERE uid = ?1 AND address != ?2");
    return remove.Ok() && remove.Bind(1, uid) && BindAddress(remove, 2, address) && remove.Step() == SQLITE_DONE;
}

// The same limit as in SessionSeen: a session last seen exactly miSessionSeconds ago has ended
// there and is deleted here.
bool AccountStore::DropEndedSessions() {
    Statement remove(mpDb, "DELETE FROM sessions WHERE seen <= ?1");
    return remove.Ok() && remove.Bind(1, Now() - miSessionSeconds) && remove.Step() == SQLITE_DONE;
}

// Also serves other methods as the test that a uid has an account.
bool AccountStore::NicknameOf(const std::string& uid, std::string& nickname) {
    if (!mpDb)
        return false;
    Statement find(mpDb, "SELECT nickname FROM accounts WHERE uid = ?1");
    if (!find.Ok() || !find.Bind(1, uid) || find.Step() != SQLITE_ROW)
        return false;
    nickname = find.Column(0);
    return true;
}

// The last score posted stands, even when it is lower than the one before.
bool AccountStore::PostScore(const std::string& uid, int score) {
    std::string nickname;
    if (!NicknameOf(uid, nickname))
        return false;
    // The conflict clause turns a second score into an UPDATE, which fires scores_rank_change.
    // INSERT OR REPLACE would not do: by default SQLite fires no delete trigger for the row it
    // replaces, and the old score would stay in the tallies. An update leaves the nickname alone,
    // as the trigger on accounts keeps that in step.
    Statement upsert(mpDb, "INSERT INTO scores (uid, score, nickname) VALUES (?1, ?2, ?3)"
                           " ON CONFLICT(uid) DO UPDATE SET score = excluded.score");
    return upsert.Ok() && upsert.Bind(1, uid) && upsert.Bind(2, score) && upsert.Bind(3, nickname) &&
           upsert.Step() == SQLITE_DONE;
}

// The rows come in the index's order, so a row's rank is one more than the
// rows before it with a better score.
bool AccountStore::TopScores(int count, std::vector<ScoreRow>& rows) {
    rows.clear();
    if (!mpDb)
        return false;
    // INDEXED BY makes the statement fail if the index is missing, where it would otherwise sort
    // the whole table unnoticed.
    Statement top(mpDb, "SELECT nickname, score FROM scores INDEXED BY scores_by_rank"
                        " ORDER BY score DESC, nickname LIMIT ?1");
    if (!top.Ok() || !top.Bind(1, count))
        return false;
    int rc;
    while ((rc = top.Step()) == SQLITE_ROW) {
        // Scores 90, 80, 80 and 70 get the ranks 1, 2, 2 and 4: the position counts on through a
        // tie, and the equal row takes the rank before it.
        ScoreRow row{int(rows.size()) + 1, top.Column(0), top.Int(1)};
        if (!rows.empty() && rows.back().score == row.score)
            row.rank = rows.back().rank;
        rows.push_back(row);
    }
    return rc == SQLITE_DONE;
}

// The better scores: at each level the tallied runs above the score's own
// run within the run of the level above (at the top level, all above).
bool AccountStore::OwnScore(const std::string& uid, ScoreRow& row) {
    // For a score of 1000, level 0 counts the scores 1001 to 1023, level 1 those from 1024 to
    // 65535, level 2 those up to 16777215 and level 3 the rest. The ranges neither overlap nor
    // leave a gap, so each better score counts once. Equal scores are not counted, so tied players
    // share a rank as they do in TopScores.
    if (!mpDb)
        return false;
    Statement own(mpDb, "SELECT nickname, score FROM scores WHERE uid = ?1");
    if (!own.Ok() || !own.Bind(1, uid) || own.Step() != SQLITE_ROW)
        return false;
    row.nickname = own.Column(0);
    row.score = own.Int(1);
    Statement better(mpDb, "SELECT COALESCE(SUM(n), 0) FROM score_tally WHERE level = ?1 AND run > ?2 AND run < ?3");
    long long count = 0;
    const long long key = row.score + RANK_SHIFT;
    for (int level = 0; level < RANK_LEVELS; ++level) {
        const long long run = key >> (level * RANK_LEVEL_BITS);
        // The first run beyond the block of 256 that shares this run's parent. At level 0 a score
        // of 1000 has its end at the shifted value of 1024. The top level has no parent, so its
        // range is open.
        const long long end =
            level + 1 < RANK_LEVELS ? ((run >> RANK_LEVEL_BITS) + 1) << RANK_LEVEL_BITS : std::numeric_limits<long long>::max();
        if (!better.Ok() || !better.Bind(1, level) || !better.Bind(2, run) || !better.Bind(3, end) ||
            better.Step() != SQLITE_ROW)
            return false;
        count += better.Int64(0);
        better.Reset();
    }
    row.rank = int(count) + 1;
    return true;
}

// The friendship is written in one direction only, from `uid` to the named player. The name must
// match in case, and a player cannot add himself. Adding a friend again succeeds and changes
// nothing.
bool AccountStore::AddFriend(const std::string& uid, const std::string& name) {
    std::string own;
    if (!NicknameOf(uid, own))
        return false;
    // This look-up stays on its row until the end of the method, as its column is read again for
    // the insert.
    Statement find(mpDb, "SELECT uid FROM accounts WHERE nickname = ?1");
    if (!find.Ok() || !find.Bind(1, name) || find.Step() != SQLITE_ROW || find.Column(0) == uid ||
        !FriendListTakes(uid, find.Column(0)))
        return false;
    Statement add(mpDb, "INSERT OR IGNORE INTO friends (uid, friend) VALUES (?1, ?2)");
    return add.Ok() && add.Bind(1, uid) && add.Bind(2, find.Column(0)) && add.Step() == SQLITE_DONE;
}

// The sum is 1 when the friend is already listed, and such a friend is accepted even on a full
// list. With a quota of 100 and 100 friends, adding one of them again succeeds while a new one is
// refused.
bool AccountStore::FriendListTakes(const std::string& uid, const std::string& friendUid) {
    Statement count(mpDb, "SELECT COUNT(*), COALESCE(SUM(friend = ?2), 0) FROM friends WHERE uid = ?1");
    return count.Ok() && count.Bind(1, uid) && count.Bind(2, friendUid) && count.Step() == SQLITE_ROW &&
           (count.Int(1) > 0 || count.Int(0) < mQuotas.friends);
}

bool AccountStore::Friends(const std::string& uid, std::vector<std::string>& names) {
    names.clear();
    if (!mpDb)
        return false;
    // Ordering by rowid lists the friends in the order they were added.
    Statement list(mpDb, "SELECT a.nickname FROM friends f JOIN accounts a ON a.uid = f.friend"
                         " WHERE f.uid = ?1 ORDER BY f.rowid");
    if (!list.Ok() || !list.Bind(1, uid))
        return false;
    int rc;
    while ((rc = list.Step()) == SQLITE_ROW)
        names.push_back(list.Column(0));
    return rc == SQLITE_DONE;
}

bool AccountStore::SetAvatar(const std::string& uid, const std::string& text) {
    std::string nickname;
    // An empty text removes the avatar. This comes before the test for a tight disk, so that
    // removing still works when storing is refused.
    if (text.empty()) {
        Statement remove(mpDb, "DELETE FROM avatars WHERE uid = ?1");
        return remove.Ok() && remove.Bind(1, uid) && remove.Step() == SQLITE_DONE;
    }
    if (mbTight || text.size() > AVATAR_MAX_BYTES || !NicknameOf(uid, nickname))
        return false;
    if (!FieldSafe(text))
        return false;
    Statement upsert(mpDb, "INSERT INTO avatars (uid, avatar) VALUES (?1, ?2)"
                           " ON CONFLICT(uid) DO UPDATE SET avatar = excluded.avatar");
    return upsert.Ok() && upsert.Bind(1, uid) && upsert.Bind(2, text) && upsert.Step() == SQLITE_DONE;
}

// An unknown name is an answer, not a failure: the result is true with `exists` false. A player
// counts as online as long as the session row is there; its last use is not looked at, so an ended
// session shows until its row is deleted.
bool AccountStore::PresenceOf(const std::string& nickname, bool& exists, bool& online) {
    exists = online = false;
    Statement find(mpDb, "SELECT s.stamp IS NOT NULL FROM accounts a LEFT JOIN sessions s ON s.uid = a.uid"
                         " WHERE a.nickname = ?1");
    int rc = StepByName(mpDb, find, nickname);
    exists = rc == SQLITE_ROW;
    online = exists && find.Column(0) == "1";
    return rc == SQLITE_ROW || rc == SQLITE_DONE;
}

// An unknown name and a player without an avatar look the same: true with an empty text.
bool AccountStore::AvatarOf(const std::string& nickname, std::string& text) {
    text.clear();
    Statement find(mpDb, "SELECT v.avatar FROM avatars v JOIN accounts a ON a.uid = v.uid WHERE a.nickname = ?1");
    int rc = StepByName(mpDb, find, nickname);
    if (rc == SQLITE_ROW)
        text = find.Column(0);
    return rc == SQLITE_ROW || rc == SQLITE_DONE;
}

// Flags run from 1 to 83. Zero is refused because CountryOf gives it for a player without a
// country.
bool AccountStore::SetCountry(const std::string& uid, int flag) {
    std::string nickname;
    if (flag < 1 || flag > FLAG_MAX || !NicknameOf(uid, nickname))
        return false;
    Statement upsert(mpDb, "INSERT INTO countries (uid, flag) VALUES (?1, ?2)"
                           " ON CONFLICT(uid) DO UPDATE SET flag = excluded.flag");
    return upsert.Ok() && upsert.Bind(1, uid) && upsert.Bind(2, flag) && upsert.Step() == SQLITE_DONE;
}

bool AccountStore::CountryOf(const std::string& nickname, int& flag) {
    flag = 0;
    Statement find(mpDb, "SELECT c.flag FROM countries c JOIN accounts a ON a.uid = c.uid WHERE a.nickname = ?1");
    int rc = StepByName(mpDb, find, nickname);
    if (rc == SQLITE_ROW)
        flag = find.Int(0);
    return rc == SQLITE_ROW || rc == SQLITE_DONE;
}

namespace {

// Lets code that knows only the ServiceStore interface hold a database transaction. The handle is
// borrowed, so the object must not outlive the open database.
class SqlAtomic : public ServiceStore::Atomic {
public:
    explicit SqlAtomic(sqlite3* db) : mChange(db) {}
    bool Ok() const override { return mChange.Ok(); }
    bool Commit() override { return mChange.Commit(); }

private:
    Transaction mChange;
};

}  // namespace

std::unique_ptr<ServiceStore::Atomic> AccountStore::BeginAtomic() { return std::make_unique<SqlAtomic>(mpDb); }

// The chain stops at the first part that fails, leaving the parts after it unprepared.
bool AccountStore::PrepareTables() { return mpProfiles->Ready() && mpData->Ready() && mpSocial->Prepare(); }

// The other tables' requests, each to the store that keeps the table.
bool AccountStore::UidOf(const std::string& nickname, std::string& uid) { return mpProfiles->UidOf(nickname, uid); }
bool AccountStore::UserNumberOf(const std::string& uid, int& number) { return mpProfiles->UserNumberOf(uid, number); }
bool AccountStore::Rename(const std::string& uid, const std::string& nickname) {
    return mpProfiles->Rename(uid, nickname);
}
bool AccountStore::SetPasswordHash(const std::string& uid, const std::string& hash) {
    return mpProfiles->SetPasswordHash(uid, hash);
}
bool AccountStore::PutPasswordReset(const std::string& uid, const std::string& hash, long long expires) {
    return mpProfiles->PutPasswordReset(uid, hash, expires);
}
bool AccountStore::PasswordResetOf(const std::string& uid, long long now, std::string& hash) {
    return mpProfiles->PasswordResetOf(uid, now, hash);
}
bool AccountStore::TakePasswordReset(const std::string& uid, const std::string& hash) {
    return mpProfiles->TakePasswordReset(uid, hash);
}
bool AccountStore::DropPasswordReset(const std::string& uid) { return mpProfiles->DropPasswordReset(uid); }
bool AccountStore::RecordMail(const std::string& uid, const std::string& kind, const std::string& address) {
    return mpProfiles->RecordMail(uid, kind, address);
}
int AccountStore::MailCount(const std::string& uid, const std::string& kind, long long since) {
    return mpProfiles->MailCount(uid, kind, since);
}
bool AccountStore::GetProfile(const std::string& uid, Profile& profile) { return mpProfiles->GetProfile(uid, profile); }
bool AccountStore::PutProfile(const std::string& uid, const Profile& profile) {
    return mpProfiles->PutProfile(uid, profile);
}
bool AccountStore::Rate(const std::string& rater, const std::string& target, int rating) {
    return mpProfiles->Rate(rater, target, rating);
}
bool AccountStore::Reputation(const std::string& uid, double& average, int& bad, int& good) {
    return mpProfiles->Reputation(uid, average, bad, good);
}
bool AccountStore::TouchGame(const std::string& uid, const std::string& pid) { return mpProfiles->TouchGame(uid, pid); }
bool AccountStore::Games(const std::string& uid, std::vector<Game>& games) { return mpProfiles->Games(uid, games); }
bool AccountStore::GameIcon(const std::string& pid, std::string& picture, std::string& type) {
    return mpProfiles->GameIcon(pid, picture, type);
}
bool AccountStore::Trophies(const std::string& pid, const std::string& uid, std::vector<Trophy>& trophies,
                            const std::string& language) {
    return mpProfiles->Trophies(pid, uid, trophies, language);
}
bool AccountStore::Award(const std::string& uid, const std::string& pid, int trophyId) {
    return mpProfiles->Award(uid, pid, trophyId);
}
bool AccountStore::TrophyIcon(const std::string& pid, int trophyId, std::string& picture) {
    return mpProfiles->TrophyIcon(pid, trophyId, picture);
}
int AccountStore::TrophyCount(const std::string& uid) { return mpProfiles->TrophyCount(uid); }
// The trophy number is kept by the user data store, unlike the trophies themselves, which the
// profile store answers for.
bool AccountStore::SetTrophyNumber(const std::string& uid, const std::string& pid, int number) {
    return mpData->SetTrophyNumber(uid, pid, number);
}
bool AccountStore::TrophyNumber(const std::string& uid, const std::string& pid, int& number) {
    return mpData->TrophyNumber(uid, pid, number);
}
bool AccountStore::AddCustomAvatar(const std::string& uid, const std::string& picture, CustomAvatar& made) {
    return mpProfiles->AddCustomAvatar(uid, picture, made);
}
bool AccountStore::CustomAvatars(const std::string& uid, std::vector<CustomAvatar>& avatars) {
    return mpProfiles->CustomAvatars(uid, avatars);
}
bool AccountStore::CustomAvatarPicture(const std::string& id, std::string& picture) {
    return mpProfiles->CustomAvatarPicture(id, picture);
}
bool AccountStore::DeleteCustomAvatar(const std::string& uid, const std::string& id) {
    return mpProfiles->DeleteCustomAvatar(uid, id);
}
bool AccountStore::StockAvatars(std::vector<std::string>& ids) { return mpProfiles->StockAvatars(ids); }
bool AccountStore::StockAvatarPicture(const std::string& id, std::string& picture) {
    return mpProfiles->StockAvatarPicture(id, picture);
}
bool AccountStore::GetText(const std::string& key, std::string& value) { return mpProfiles->GetText(key, value); }
std::string AccountStore::TermsStamp() { return mpProfiles->TermsStamp(); }
// These texts belong to one account and live in the user data store; GetText takes a key alone and
// asks the profile store.
bool AccountStore::GetStoredText(const std::string& uid, const std::string& key, std::string& value) {
    return mpData->Get(uid, key, value);
}
bool AccountStore::PutStoredText(const std::string& uid, const std::string& key, const std::string& value) {
    return mpData->Put(uid, key, value);
}
bool AccountStore::RemoveStoredText(const std::string& uid, const std::string& key) {
    return mpData->Remove(uid, key);
}
// This overload, which takes a range, goes to the social store, while the one that lists only
// names reads the friends table here.
bool AccountStore::Friends(const std::string& uid, int from, int count, std::vector<Friend>& out) {
    return mpSocial->Friends(uid, from, count, out);
}
bool AccountStore::FriendCount(const std::string& uid, int& count) { return mpSocial->FriendCount(uid, count); }
bool AccountStore::RequestFriend(const std::string& uid, const std::string& other) {
    return mpSocial->RequestFriend(uid, other);
}
bool AccountStore::AnswerFriend(const std::string& other, const std::string& asker, bool accept) {
    return mpSocial->AnswerFriend(other, asker, accept);
}
bool AccountStore::RemoveFriend(const std::string& uid, const std::string& other) {
    return mpSocial->RemoveFriend(uid, other);
}
bool AccountStore::SendMessage(const std::string& from, const std::string& to, int kind, const std::string& title,
                               const std::string& body) {
    return mpSocial->Send(from, to, kind, title, body);
}
bool AccountStore::ListMessages(const std::string& uid, bool sent, int kinds, std::vector<Message>& out) {
    return mpSocial->List(uid, sent, kinds, out);
}
bool AccountStore::ReadMessage(const std::string& uid, bool sent, int id, Message& out) {
    return mpSocial->Read(uid, sent, id, out);
}
bool AccountStore::DeleteMessage(const std::string& uid, bool sent, int id) {
    return mpSocial->Delete(uid, sent, id);
}
