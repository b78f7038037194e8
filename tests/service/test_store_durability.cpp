// The service's database through stops and power cuts: a write it has
// answered is still there after a cut, and a registration (account, profile
// and welcome mail) is there whole or not at all, the name then free.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "LogSync.h"
#include "PowerCutVfs.h"
#include "ProfileStore.h"
#include "WebApi.h"
#include "support/QuickAccountStore.h"
#include "support/TempDir.h"

namespace {

const char kRegisterCy[] = "f|11|i|4711|u|cy|p|pw|e|c@y|c|DE|ef|1|o|1|l|EN|";
const char kRegistered[] = "f|11|r|s|";

std::string Answer(AccountStore& store, const std::string& text) {
    WebApi api{store, "4711"};
    RequestText request;
    if (!ParseRequestText(text, request))
        return std::string();
    return api.Answer(request);
}

// The first number a query gives on a database file, opened with the
// platform's own file layer; -1 when it cannot be read.
int Count(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    int count = -1;
    sqlite3_stmt* query = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, "unix") == SQLITE_OK &&
        sqlite3_prepare_v2(db, sql, -1, &query, nullptr) == SQLITE_OK && sqlite3_step(query) == SQLITE_ROW)
        count = sqlite3_column_int(query, 0);
    sqlite3_finalize(query);
    sqlite3_close(db);
    return count;
}

// Cy's rows: account, profile and welcome mail, as three decimal digits.
int CyRows(const std::string& path) {
    return Count(path,
                 "SELECT 100 * (SELECT COUNT(*) FROM accounts WHERE nickname = 'cy')"
                 " + 10 * (SELECT COUNT(*) FROM profiles p JOIN accounts a USING (uid) WHERE a.nickname = 'cy')"
                 " + (SELECT COUNT(*) FROM mails m JOIN accounts a USING (uid)"
                 "    WHERE a.nickname = 'cy' AND m.kind = 'welcome')");
}

// The exit status of body run in a child process; -1 when it did not exit.
int InChild(const std::function<int()>& body) {
    pid_t child = fork();
    if (child == 0)
        _exit(body());
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

class StoreDurabilityTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(live);
        std::filesystem::create_directories(cut);
        QuickAccountStore store;
        ASSERT_TRUE(store.Open(Db()));
        ASSERT_TRUE(store.CreateAccount("ann", "secret"));
        std::string uid;
        ASSERT_TRUE(ProfileStore(store).UidOf("ann", uid));  // makes the profile tables
    }

    std::string Db() const { return live + "accounts.db"; }

    // In a child: the store opened through the power-cut layer, settled,
    // then body; the cut image of the moment body ends goes to cut.
    int RunCut(const std::function<bool(AccountStore&)>& body, int stopAt = 0) {
        return InChild([&]() {
            PowerCutVfs& vfs = PowerCutVfs::Install();
            QuickAccountStore store;
            if (!store.Open(Db()))
                return 1;
            vfs.Settle();
            vfs.StopAt(stopAt, cut);
            bool ok = body(store);
            vfs.WriteCutImage(cut);
            return ok ? 0 : 1;
        });
    }

    TempDir dir;
    const std::string live = dir.Path() + "live/", cut = dir.Path() + "cut/";
};

}  // namespace

// Each write is answered, the power goes at once, and the image a cut
// leaves still holds it.
TEST_F(StoreDurabilityTest, AnsweredWritesOutliveAPowerCut) {
    const struct {
        const char* what;
        std::function<bool(AccountStore&)> write;
        const char* check;
    } cases[] = {
        {"an account", [](AccountStore& s) { return s.CreateAccount("dee", "pw"); },
         "SELECT COUNT(*) FROM accounts WHERE nickname = 'dee'"},
        {"a registration", [](AccountStore& s) { return Answer(s, kRegisterCy) == kRegistered; },
         "SELECT COUNT(*) FROM mails m JOIN accounts a USING (uid) WHERE a.nickname = 'cy'"},
        {"a score",
         [](AccountStore& s) {
             std::string uid;
             return s.Login("ann", "secret", uid) == AccountStore::eLoginOk && s.PostScore(uid, 77);
         },
         "SELECT COUNT(*) FROM scores WHERE score = 77"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(cut);
        std::filesystem::create_directories(cut);
        ASSERT_EQ(RunCut(c.write), 0);
        EXPECT_EQ(Count(cut + "accounts.db", c.check), 1);
        EXPECT_EQ(Count(Db(), c.check), 1);
    }
}

// A child registers and is stopped at one file step after another (each
// write, sync and removal); after each stop both the files as they were
// left and the image a power cut then leaves hold all of the registration or
// none of it, and all of it once it was answered.
TEST_F(StoreDurabilityTest, RegistrationIsOneCommitAtEveryStop) {
    TempDir saved;
    std::filesystem::copy(live, saved.Path() + "live");
    bool finished = false;
    int stops = 0;
    for (int stop = 1; !finished && stop < 200; ++stop) {
        SCOPED_TRACE(testing::Message() << "stopped at step " << stop);
        std::filesystem::remove_all(live);
        std::filesystem::remove_all(cut);
        std::filesystem::copy(saved.Path() + "live", live);
        std::filesystem::create_directories(cut);
        int status = RunCut([](AccountStore& s) { return Answer(s, kRegisterCy) == kRegistered; }, stop);
        ASSERT_TRUE(status == 0 || status == 3) << status;
        finished = status == 0;
        stops += !finished;
        int left = CyRows(Db()), image = CyRows(cut + "accounts.db");
        EXPECT_TRUE(left == 0 || left == 111) << left;
        EXPECT_TRUE(image == 0 || image == 111) << image;
        if (finished) {
            EXPECT_EQ(left, 111);
            EXPECT_EQ(image, 111);
        }
    }
    EXPECT_TRUE(finished);
    EXPECT_GE(stops, 2);  // at least the log's write and its sync
    printf("registration: stopped at each of %d file steps, then finished\n", stops);
}

// A child registers one account after another and is killed at a random
// moment; after each kill every account in the store has its profile and
// its welcome mail, and every registration answered before is there.
TEST_F(StoreDurabilityTest, RandomKillsLeaveWholeRegistrations) {
    std::mt19937 random(46);
    int answeredInAll = 0;
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE(testing::Message() << "kill " << round);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            QuickAccountStore store;
            if (!store.Open(Db()))
                _exit(1);
            FILE* log = fopen((dir.Path() + "answered" + std::to_string(round)).c_str(), "w");
            for (int i = 0; i < 100000; ++i) {
                const std::string name = "r" + std::to_string(round) + "x" + std::to_string(i);
                const std::string text = "f|11|i|4711|u|" + name + "|p|pw|e|" + name + "@x|c|DE|ef|1|o|1|l|EN|";
                if (Answer(store, text) == kRegistered) {
                    fprintf(log, "%s\n", name.c_str());
                    fflush(log);
                }
            }
            _exit(0);
        }
        // Killed once it has answered a few, however fast the machine
        // is: the kill lands inside the next registration.
        const int target = 1 + int(random() % 8);
        auto answered = [&] {
            std::string names = dir.Read("answered" + std::to_string(round));
            return int(std::count(names.begin(), names.end(), '\n'));
        };
        int status = 0;
        for (int waited = 0; waited < 120000 && answered() < target && waitpid(child, &status, WNOHANG) == 0; ++waited)
            usleep(500);
        usleep(useconds_t(random() % 2000));
        kill(child, SIGKILL);
        waitpid(child, &status, 0);

        EXPECT_EQ(Count(Db(), "SELECT COUNT(*) FROM accounts a WHERE a.nickname <> 'ann' AND (NOT EXISTS"
                              " (SELECT 1 FROM profiles p WHERE p.uid = a.uid) OR NOT EXISTS"
                              " (SELECT 1 FROM mails m WHERE m.uid = a.uid AND m.kind = 'welcome'))"),
                  0);
        const int lines = answered();
        // Every answered registration is there; one more may have been
        // committed but killed before its answer was noted.
        const std::string mine = "SELECT COUNT(*) FROM accounts WHERE nickname LIKE 'r" + std::to_string(round) + "x%'";
        int accounts = Count(Db(), mine.c_str());
        EXPECT_TRUE(accounts == lines || accounts == lines + 1) << accounts << " accounts, " << lines << " answered";
        answeredInAll += lines;
    }
    EXPECT_GT(answeredInAll, 0);
    printf("registrations: %d answered, killed 30 times\n", answeredInAll);
}

// A registration whose last part fails leaves no account and the name free.
TEST_F(StoreDurabilityTest, FailedRegistrationLeavesNothing) {
    QuickAccountStore store;
    ASSERT_TRUE(store.Open(Db()));
    ASSERT_EQ(sqlite3_exec(store.Handle(),
                           "CREATE TRIGGER no_mail BEFORE INSERT ON mails BEGIN SELECT RAISE(ABORT, 'full'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    EXPECT_EQ(Answer(store, kRegisterCy), "f|11|r|e|0|");
    EXPECT_EQ(CyRows(Db()), 0);
    ASSERT_EQ(sqlite3_exec(store.Handle(), "DROP TRIGGER no_mail", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(Answer(store, kRegisterCy), kRegistered);
    EXPECT_EQ(CyRows(Db()), 111);
}

// A disk whose reads fail: the store tells a failed read as a store error,
// never as an unknown name, a wrong password or an empty list, and writes
// nothing. A store that cannot be read when it opens is not opened, and its
// file is left as it was. Once reads work again everything is there.
TEST_F(StoreDurabilityTest, ReadErrorsAreToldAndChangeNothing) {
    {
        QuickAccountStore store;
        ASSERT_TRUE(store.Open(Db()));
        std::string uid;
        ASSERT_EQ(store.Login("ann", "secret", uid), AccountStore::eLoginOk);
        ASSERT_TRUE(store.PostScore(uid, 55));
    }
    const std::string before = dir.Read("live/accounts.db");
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(InChild([&]() {
                  PowerCutVfs& vfs = PowerCutVfs::Install();
                  QuickAccountStore open;
                  vfs.FailReads(true);
                  if (QuickAccountStore().Open(Db()) || dir.Read("live/accounts.db") != before)
                      return 1;  // opened a store it could not read, or wrote over it
                  vfs.FailReads(false);
                  if (!open.Open(Db()))
                      return 2;
                  sqlite3_db_release_memory(open.Handle());  // the next reads go to the disk
                  vfs.FailReads(true);
                  std::string uid;
                  std::vector<AccountStore::ScoreRow> rows;
                  if (open.Login("ann", "secret", uid) != AccountStore::eLoginStoreError ||
                      open.Login("nobody", "secret", uid) != AccountStore::eLoginStoreError)
                      return 3;
                  if (open.CreateAccount("bo", "pw") || open.TopScores(10, rows))
                      return 4;
                  vfs.FailReads(false);
                  return open.Login("ann", "secret", uid) == AccountStore::eLoginOk &&
                                 open.Login("bo", "pw", uid) == AccountStore::eLoginNoSuchName &&
                                 open.TopScores(10, rows) && rows.size() == 1 && rows[0].score == 55
                             ? 0
                             : 5;
              }),
              0);
    EXPECT_EQ(Count(Db(), "SELECT COUNT(*) FROM accounts"), 1);
}

// Writes grouped into one commit: a cut before the commit keeps none of
// them, one after it all of them. A registration that fails inside the group
// takes back only its own part.
TEST_F(StoreDurabilityTest, AGroupOfWritesIsKeptWholeAtItsCommit) {
    std::string before = dir.Path() + "before/";
    std::filesystem::create_directories(before);
    ASSERT_EQ(RunCut([&](AccountStore& s) {
                  std::string uid;
                  bool ok = s.Login("ann", "secret", uid) == AccountStore::eLoginOk && s.BeginGroup() &&
                            s.PostScore(uid, 77) && s.CreateAccount("dee", "pw") && Answer(s, kRegisterCy) == kRegistered;
                  // Taken again inside the group: refused, the rest kept.
                  ok = ok && Answer(s, kRegisterCy).rfind("f|11|r|e|48|", 0) == 0 && s.GroupOpen();
                  ok = ok && PowerCutVfs::Install().WriteCutImage(before);
                  return ok && s.CommitGroup() && !s.GroupOpen();
              }),
              0);
    EXPECT_EQ(Count(before + "accounts.db", "SELECT COUNT(*) FROM scores"), 0);
    EXPECT_EQ(Count(before + "accounts.db", "SELECT COUNT(*) FROM accounts WHERE nickname = 'dee'"), 0);
    EXPECT_EQ(CyRows(before + "accounts.db"), 0);
    EXPECT_EQ(Count(cut + "accounts.db", "SELECT COUNT(*) FROM scores WHERE score = 77"), 1);
    EXPECT_EQ(Count(cut + "accounts.db", "SELECT COUNT(*) FROM accounts WHERE nickname = 'dee'"), 1);
    EXPECT_EQ(CyRows(cut + "accounts.db"), 111);
}

// The service's loop commits a group without waiting for the disk and
// answers it once the log is synced off its thread: before that sync a cut
// may lose the group, after it the group is kept.
TEST_F(StoreDurabilityTest, ADeferredCommitIsKeptOnceItsLogIsSynced) {
    const std::string unsynced = dir.Path() + "unsynced/";
    std::filesystem::create_directories(unsynced);
    EXPECT_EQ(InChild([&]() {
                  PowerCutVfs& vfs = PowerCutVfs::Install();
                  QuickAccountStore store;
                  if (!store.Open(Db()) || !store.DeferSyncs())
                      return 1;
                  vfs.Settle();
                  LogSync sync(Db(), store.LogPath(), store.CheckpointPages());
                  store.BeginGroup();
                  if (Answer(store, kRegisterCy) != kRegistered || !store.CommitGroup())
                      return 2;
                  vfs.WriteCutImage(unsynced);
                  if (!sync.Sync(store.LogPages()))
                      return 3;
                  vfs.WriteCutImage(cut);
                  return 0;
              }),
              0);
    EXPECT_EQ(CyRows(unsynced + "accounts.db"), 0) << "the commit itself waited for the disk";
    EXPECT_EQ(CyRows(cut + "accounts.db"), 111);
}
