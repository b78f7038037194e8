// The service's database on a small file system of the test's own, filled
// to the last byte by its users' writes: deletes and logins still go
// through, and what is deleted gives the room back. The file system is a
// tmpfs mounted in a user and mount namespace of a child process, so no
// root is needed and the disk-full errors are the kernel's own.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "WebApi.h"
#include "support/QuickAccountStore.h"
#include "support/TempDir.h"

namespace fulldisk {

bool PutText(const char* file, const std::string& text) {
    int fd = open(file, O_WRONLY | O_CLOEXEC);
    bool ok = fd >= 0 && write(fd, text.data(), text.size()) == ssize_t(text.size());
    if (fd >= 0)
        close(fd);
    return ok;
}

// A tmpfs of `bytes` on folder, seen by this process alone.
bool MountSmallDisk(const std::string& folder, long long bytes) {
    const uid_t uid = getuid();
    const gid_t gid = getgid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
        return false;
    PutText("/proc/self/setgroups", "deny");
    return PutText("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") &&
           PutText("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1") &&
           mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           mount("tmpfs", folder.c_str(), "tmpfs", 0, ("size=" + std::to_string(bytes)).c_str()) == 0;
}

// Two users on a store in folder, each request one group of writes as the
// service's loop makes it; a group the disk could not take answers
// "uncommitted".
class Users {
public:
    bool Open(const std::string& folder) {
        store.SetReserveBytes(256 * 1024);
        store.SetQuotas({1000, 1000, 500, 1000});
        int stamp = 0;
        return store.Open(folder + "accounts.db") && store.CreateAccount("ann", "secret") &&
               store.CreateAccount("bob", "secret") && store.Login("ann", "secret", ann) == AccountStore::eLoginOk &&
               store.Login("bob", "secret", bob) == AccountStore::eLoginOk && store.StartSession(ann, stamp) &&
               store.StartSession(bob, stamp);
    }
    std::string Ask(const std::string& text) {
        RequestText request;
        if (!ParseRequestText(text, request))
            return "unreadable";
        store.BeginGroup();
        std::string reply = api.Answer(request);
        return store.CommitGroup() ? reply : "uncommitted";
    }
    // "77|t|2|..." as asked by who.
    std::string As(const std::string& who, const std::string& rest) {
        size_t bar = rest.find('|');
        return Ask("f|" + rest.substr(0, bar) + "|i|4711|u|" + who + rest.substr(bar));
    }
    int Rows(const char* table) {
        sqlite3_stmt* count = nullptr;
        const std::string sql = std::string("SELECT COUNT(*) FROM ") + table;
        int n = sqlite3_prepare_v2(store.Handle(), sql.c_str(), -1, &count, nullptr) == SQLITE_OK &&
                        sqlite3_step(count) == SQLITE_ROW
                    ? sqlite3_column_int(count, 0)
                    : -1;
        sqlite3_finalize(count);
        return n;
    }

    QuickAccountStore store;
    WebApi api{store, "4711"};
    std::string ann, bob;
};

// The child's steps; the first that fails is told and ends it with 1.
int FillThenFree(const std::string& folder) {
    Users users;
    auto failed = [](const char* step, const std::string& detail) {
        fprintf(stderr, "full disk: %s (%s)\n", step, detail.c_str());
        return 1;
    };
    if (!users.Open(folder))
        return failed("open", "");
    const std::string picture = "71|d|\"" + std::string(24000, 'A') + "|";
    const std::string message = "77|t|2|l|SGk=|o|" + std::string(3000, 'B') + "|n|bob|";
    std::string refused;
    for (int i = 0; i < 400 && !users.store.Tight(); ++i) {
        for (const std::string& write : {picture, "66|k|" + std::to_string(i) + "|d|" + std::string(12000, 'C') + "|",
                                         message}) {
            std::string reply = users.As(users.ann, write);
            if (reply.find("|r|s|") == std::string::npos && refused.empty())
                refused = reply;
        }
    }
    if (!users.store.Tight() || refused != "uncommitted")
        return failed("the disk never filled", refused);
    if (users.As(users.ann, picture) != "f|71|r|e|0|" || users.As(users.ann, message) != "f|77|r|e|0|")
        return failed("growth is refused on a full disk", "");
    for (const char* name : {"ann", "bob"}) {
        std::string reply = users.Ask(std::string("f|15|i|4711|u|") + name + "|p|secret|n|0|");
        if (reply.rfind("f|15|r|s|u|", 0) != 0)
            return failed("login", reply);
    }
    // Every kind of delete, each checked in the rows.
    const int pictures = users.Rows("custom_avatars"), texts = users.Rows("user_data");
    std::string list = users.As(users.ann, "103|");
    if (list.rfind("f|103|r|s|", 0) != 0)
        return failed("pictures listed", list);
    std::string first = list.substr(10, list.find('^') - 10);
    if (users.As(users.ann, "102|d|" + first + "|") != "f|102|r|s|" || users.Rows("custom_avatars") != pictures - 1)
        return failed("a picture deleted", first);
    if (users.As(users.ann, "72|k|0|") != "f|72|r|s|" || users.Rows("user_data") != texts - 1)
        return failed("a stored text deleted", "");
    if (users.As(users.bob, "78|m|-1|") != "f|78|r|s|" || users.As(users.ann, "94|m|-1|") != "f|94|r|s|" ||
        users.Rows("messages") != 0)
        return failed("messages deleted from both boxes", std::to_string(users.Rows("messages")));
    for (int i = 1; i < 400; ++i)
        users.As(users.ann, "72|k|" + std::to_string(i) + "|");
    while ((list = users.As(users.ann, "103|")).size() > 10 && list.rfind("f|103|r|s|", 0) == 0)
        if (users.As(users.ann, "102|d|" + list.substr(10, list.find('^') - 10) + "|") != "f|102|r|s|")
            return failed("every picture deleted", list);
    // The loop's tending, once a second: the freed room goes back to the
    // file system, the reserve is made again, and writes are taken again.
    users.store.Tend();
    if (users.store.Tight() || users.As(users.ann, picture) != "f|71|r|s|")
        return failed("the room deletes freed is used again", "");
    return 0;
}

}  // namespace fulldisk

TEST(StoreFullDisk, DeletesAndLoginsWorkOnAFullDiskAndFreeItsRoom) {
    TempDir dir;
    const std::string folder = dir.Path() + "small/";
    std::filesystem::create_directories(folder);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        _exit(fulldisk::MountSmallDisk(folder, 2 << 20) ? fulldisk::FillThenFree(folder) : 2);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 2)
        GTEST_SKIP() << "no user and mount namespace for a small file system";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
