// The saved login (profile.sav) and the local trophies (trophy.sav): their
// bytes, the upgrade of first-version logins, and the trophy binding rules.
#include "CredentialStore.h"
#include "NEW_STYLE_Game/CVQLive.h"
#include "NEW_STYLE_Game/VQLiveUserFiles.h"
#include "SaveFile.h"
#include "support/SavePowerCut.h"
#include "support/SaveStepStop.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>

extern char* g_vqliveAdsolutePath;

namespace {

const std::string kHeaderV1("_VQLive_Profile_Head_V_0.0.0.1", 31);
const std::string kHeaderV2("_VQLive_Profile_Head_V_0.0.0.2", 31);
const std::string kTrophyHeader = "_Trophy_Header_";

std::string Field(const std::string& text) {
    std::string field = text.substr(0, 16);
    field.resize(16, '\0');
    return field;
}

std::string Int32(int value) {
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>(static_cast<unsigned>(value) >> (8 * i));
    return bytes;
}

// A profile.sav as the first version wrote it: the password in clear.
std::string OldProfile(bool remember, const std::string& name, const std::string& password, int stamp) {
    std::string file = kHeaderV1 + char(remember ? 1 : 0) + Field(name) + Field(remember ? password : "");
    return stamp > 0 ? file + Int32(stamp) : file;
}

std::string TrophyFile(int account, std::initializer_list<int> earned) {
    std::string file = kTrophyHeader + Int32(account) + std::string(1005, '\0');
    for (int trophy : earned)
        file[19 + trophy] = 1;
    return file;
}

class UserFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(folder);
        store->SetFolder((dir.Path() + "store/").c_str());
    }
    void TearDown() override { store->SetFolder("/nonexistent-zax-test/"); }

    std::string Profile() const { return dir.Read("data/profile.sav"); }
    std::string Trophies() const { return dir.Read("data/trophy.sav"); }

    unsigned Mode(const char* name) const {
        struct stat st;
        return stat((folder + "/" + name).c_str(), &st) == 0 ? (st.st_mode & 0777) : 0;
    }

    // True when no file below the test folder holds text.
    bool NoFileHolds(const std::string& text) const {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.Path()))
            if (entry.is_regular_file() && dir.Read(entry.path().string().substr(dir.Path().size())).find(text) !=
                                               std::string::npos)
                return false;
        return true;
    }

    struct Login {
        bool ok;
        std::string name, password;
        int stamp;
    };
    Login Read(int nameSize = 17, int passwordSize = 17) {
        char name[64] = "keep", password[64] = "keep";
        int stamp = -5;
        bool ok = files.ReadUserInfo(name, nameSize, password, passwordSize, &stamp);
        return {ok, name, password, stamp};
    }

    static bool Same(const Login& a, const Login& b) {
        return a.ok && b.ok && a.name == b.name && a.password == b.password && a.stamp == b.stamp;
    }

    // A change to the saved login, with the login read before and after it.
    struct LoginChange {
        const char* what;
        std::function<void()> before;
        std::function<void()> change;
        Login old, fresh;
    };
    std::vector<LoginChange> LoginChanges() {
        return {
            {"another remembered login",
             [&]() { ASSERT_TRUE(files.SaveUserInfo(true, "ann", "pw-ann", 5)); },
             [&]() { files.SaveUserInfo(true, "bob", "pw-bob", 0); },
             {true, "ann", "pw-ann", 5},
             {true, "bob", "pw-bob", 0}},
            {"the same login, a new password",
             [&]() { ASSERT_TRUE(files.SaveUserInfo(true, "ann", "pw-ann", 0)); },
             [&]() { files.SaveUserInfo(true, "ann", "pw-new", 0); },
             {true, "ann", "pw-ann", 0},
             {true, "ann", "pw-new", 0}},
            {"no longer remembered",
             [&]() { ASSERT_TRUE(files.SaveUserInfo(true, "ann", "pw-ann", 0)); },
             [&]() { files.SaveUserInfo(false, "ann", "", 0); },
             {true, "ann", "pw-ann", 0},
             {true, "ann", "", 0}},
            {"first version upgraded",
             [&]() { dir.Write("data/profile.sav", OldProfile(true, "old", "pw-old", 7)); },
             [&]() { Read(); },
             {true, "old", "pw-old", 7},
             {true, "old", "pw-old", 7}},
        };
    }

    // Starts the test folder anew with only the data folder in it.
    void EmptyFolder() {
        std::filesystem::remove_all(dir.Path());
        std::filesystem::create_directories(folder);
        store->SetFolder((dir.Path() + "store/").c_str());
    }

    TempDir dir;
    std::string folder = dir.Path() + "data";
    CredentialStore* store = CredentialStore::GetInstance();
    VQLiveUserFiles files{folder.c_str(), store};
};

}  // namespace

// A child process runs a change and is stopped at one file step after
// another (each write, sync and rename of the file and of the credential
// store); after each stop the login read back is the old one or the new one,
// name and password together.
TEST_F(UserFilesTest, StopAtEveryStepLeavesTheOldOrTheNewLogin) {
    TempDir saved;
    for (const LoginChange& trial : LoginChanges()) {
        SCOPED_TRACE(trial.what);
        EmptyFolder();
        trial.before();
        std::filesystem::remove_all(saved.Path() + "set");
        std::filesystem::copy(dir.Path(), saved.Path() + "set", std::filesystem::copy_options::recursive);
        bool finished = false;
        int stops = 0;
        for (int stop = 1; !finished && stop < 100; ++stop) {
            SCOPED_TRACE(testing::Message() << "stopped at step " << stop);
            std::filesystem::remove_all(dir.Path());
            std::filesystem::copy(saved.Path() + "set", dir.Path(), std::filesystem::copy_options::recursive);
            store->SetFolder((dir.Path() + "store/").c_str());
            int exit = ExitStoppedAtSaveStep(stop, [&] {
                trial.change();
                return 0;
            });
            ASSERT_NE(exit, -1);
            finished = exit == 0;
            stops += !finished;
            store->SetFolder((dir.Path() + "store/").c_str());  // read what the child left
            Login login = Read();
            EXPECT_TRUE(finished ? Same(login, trial.fresh) : Same(login, trial.old) || Same(login, trial.fresh))
                << login.name << " / " << login.password << " / " << login.stamp;
        }
        EXPECT_TRUE(finished);
        EXPECT_GE(stops, 8);  // the store's and the file's write, sync, rename and folder sync
        printf("%s: stopped at each of %d file steps, then finished\n", trial.what, stops);
    }
}

// Each change runs once with the folder copied at every file step. Each
// state a power cut could leave (the files as at any step since the last
// folder sync, a file written but not synced empty or cut short) reads the
// old login or the new one, and the new one once the change has returned.
TEST_F(UserFilesTest, PowerCutLeavesTheOldOrTheNewLogin) {
    for (const LoginChange& trial : LoginChanges()) {
        SCOPED_TRACE(trial.what);
        EmptyFolder();
        trial.before();
        const std::vector<SaveCutState> states = SaveCutStates(dir.Path(), trial.change);
        int olds = 0;
        for (const SaveCutState& state : states) {
            SCOPED_TRACE(state.what);
            PlaceSaveCutState(dir.Path(), state);
            std::filesystem::create_directories(folder);
            store->SetFolder((dir.Path() + "store/").c_str());
            Login login = Read();
            EXPECT_TRUE(state.afterReturn ? Same(login, trial.fresh) : Same(login, trial.old) || Same(login, trial.fresh))
                << login.name << " / " << login.password << " / " << login.stamp;
            olds += Same(login, trial.old) && !Same(login, trial.fresh);
        }
        if (!Same(trial.old, trial.fresh)) {
            EXPECT_GE(olds, 3);  // the cuts before the file's replacement read the old login
        }
    }
}

// Earning and binding cut by a power loss at any step: the trophy file read
// back is the old one or the new one whole, the new one once the call has
// returned.
TEST_F(UserFilesTest, PowerCutKeepsEarnedTrophies) {
    const struct {
        const char* what;
        std::string before;
        std::function<void()> change;
        std::string after;
    } cases[] = {
        {"earn", TrophyFile(9, {2}), [&]() { files.NotifyTrophy(5); }, TrophyFile(9, {2, 5})},
        {"bind", TrophyFile(-1, {0, 4}), [&]() { files.BindTrophyAccount(9); }, TrophyFile(9, {0, 4})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EmptyFolder();
        dir.Write("data/trophy.sav", c.before);
        const std::vector<SaveCutState> states = SaveCutStates(dir.Path(), c.change);
        int olds = 0;
        for (const SaveCutState& state : states) {
            SCOPED_TRACE(state.what);
            PlaceSaveCutState(dir.Path(), state);
            const std::string read = Trophies();
            EXPECT_TRUE(state.afterReturn ? read == c.after : read == c.before || read == c.after);
            olds += read == c.before;
        }
        EXPECT_GE(olds, 3);  // before the write, and the written file lost or cut short
    }
}

// A child saves one login after another and earns trophies, and is killed
// at a random moment; after each kill the login read is one of those saved,
// name and password together, and the trophy file is whole with every
// trophy earned before the child started.
TEST_F(UserFilesTest, RandomKillsLeaveAWholeLoginAndTrophies) {
    const Login logins[] = {{true, "ann", "pw-ann", 5}, {true, "bob", "pw-bob", 0}, {true, "cid", "", 0}};
    std::mt19937 random(46);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(testing::Message() << "kill " << round);
        EmptyFolder();
        ASSERT_TRUE(files.SaveUserInfo(true, "ann", "pw-ann", 5));
        dir.Write("data/trophy.sav", TrophyFile(9, {2}));
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int save = 0; save < 1000; ++save) {
                const Login& login = logins[(round + save) % 3];
                files.SaveUserInfo(!login.password.empty(), login.name.c_str(), login.password.c_str(), login.stamp);
                files.NotifyTrophy(10 + save % 900);
            }
            _exit(0);
        }
        usleep(random() % 100000);
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);

        store->SetFolder((dir.Path() + "store/").c_str());
        Login read = Read();
        EXPECT_TRUE(Same(read, logins[0]) || Same(read, logins[1]) || Same(read, logins[2]))
            << read.name << " / " << read.password << " / " << read.stamp;
        const std::string trophies = Trophies();
        ASSERT_EQ(trophies.size(), 1024u);
        EXPECT_EQ(trophies.substr(0, 19), TrophyFile(9, {}).substr(0, 19));
        EXPECT_EQ(trophies[19 + 2], 1);
    }
}

// A file that cannot be replaced keeps the login it holds, password too.
TEST_F(UserFilesTest, FailedWriteKeepsTheOldLogin) {
    ASSERT_TRUE(files.SaveUserInfo(true, "ann", "pw-ann", 0));
    std::string before = Profile();
    std::filesystem::create_directories(folder + "/profile.sav.new/blocked");
    EXPECT_FALSE(files.SaveUserInfo(true, "bob", "pw-bob", 0));
    EXPECT_FALSE(files.SaveUserInfo(false, "bob", "", 0));
    EXPECT_EQ(Profile(), before);
    Login login = Read();
    EXPECT_EQ(login.name, "ann");
    EXPECT_EQ(login.password, "pw-ann");
}

// A trophy file that cannot be read is never written over: whatever it
// holds (every earned trophy, the binding) waits for a read that works. The
// player is told once while it stays so.
TEST_F(UserFilesTest, UnreadableTrophyFileIsKept) {
    const std::string path = folder + "/trophy.sav";
    const struct {
        const char* what;
        std::function<void()> make;
    } cases[] = {
        {"the read fails", [&]() { std::filesystem::create_symlink("/proc/self/mem", path); }},
        {"the open fails", [&]() { std::filesystem::create_symlink("trophy.sav", path); }},
        {"a folder in its place", [&]() { std::filesystem::create_directories(path + "/x"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(path);
        EXPECT_EQ(files.ReadTrophyAccount(), -1);  // a missing file: nothing to tell
        VQLiveUserFiles::TakeUnreadableNotice();
        c.make();
        const auto type = std::filesystem::symlink_status(path).type();
        testing::internal::CaptureStdout();
        EXPECT_FALSE(files.NotifyTrophy(5));
        EXPECT_TRUE(VQLiveUserFiles::TakeUnreadableNotice());
        EXPECT_FALSE(files.NotifyTrophy(6));
        EXPECT_FALSE(files.BindTrophyAccount(9));
        EXPECT_EQ(files.ReadTrophyAccount(), -1);
        EXPECT_EQ(files.LoadTrophyData(9), nullptr);
        std::string said = testing::internal::GetCapturedStdout();
        EXPECT_FALSE(VQLiveUserFiles::TakeUnreadableNotice());  // told once
        EXPECT_NE(said.find("trophy.sav cannot be read; it is kept"), std::string::npos);
        EXPECT_EQ(std::filesystem::symlink_status(path).type(), type);
        EXPECT_FALSE(std::filesystem::exists(path + ".new"));
    }
    std::filesystem::remove_all(path);
    dir.Write("data/trophy.sav", TrophyFile(9, {2}));
    ASSERT_TRUE(files.NotifyTrophy(5));
    EXPECT_EQ(Trophies(), TrophyFile(9, {2, 5}));
    EXPECT_FALSE(VQLiveUserFiles::TakeUnreadableNotice());
}

// A saved login that cannot be read is kept and told as the trophy file is.
TEST_F(UserFilesTest, UnreadableLoginIsKept) {
    EXPECT_FALSE(Read().ok);  // a missing file: nothing to tell
    VQLiveUserFiles::TakeUnreadableNotice();
    const std::string path = folder + "/profile.sav";
    std::filesystem::create_symlink("/proc/self/mem", path);
    testing::internal::CaptureStdout();
    Login login = Read();
    EXPECT_FALSE(files.SaveUserInfo(true, "bob", "pw-bob", 0));
    EXPECT_FALSE(files.SaveUserInfo(false, "bob", "", 0));
    std::string said = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(login.ok);
    EXPECT_TRUE(VQLiveUserFiles::TakeUnreadableNotice());
    EXPECT_FALSE(VQLiveUserFiles::TakeUnreadableNotice());
    EXPECT_NE(said.find("profile.sav cannot be read; it is kept"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_symlink(path));
}

// The second version differs from the first only in the password field,
// which holds a key, never the password.
TEST_F(UserFilesTest, SavedLoginBytesAndReadBack) {
    const struct {
        bool remember;
        const char* name;
        const char* password;
        int stamp;
        size_t size;
    } cases[] = {
        {true, "ann", "pw-ann", 1234, 68},
        {true, "abcdefghijklmnop", "0123456789abcdef", 0, 64},
        {false, "bob", "not-kept", 99, 68},
        {true, "cy", "", -3, 64},
        {true, "dee", nullptr, 0, 64},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(files.SaveUserInfo(c.remember, c.name, c.password, c.stamp));
        std::string file = Profile();
        ASSERT_EQ(file.size(), c.size);
        EXPECT_EQ(file.substr(0, 31), kHeaderV2);
        EXPECT_EQ(file[31], c.remember ? 1 : 0);
        EXPECT_EQ(file.substr(32, 16), Field(c.name));
        std::string key = file.substr(48, 16);
        EXPECT_EQ(key == std::string(16, '\0'), !c.remember);
        if (c.size == 68) {
            EXPECT_EQ(file.substr(64), Int32(c.stamp));
        }
        EXPECT_EQ(Mode("profile.sav"), 0600u);
        if (c.password && *c.password) {
            EXPECT_TRUE(NoFileHolds(c.password));
        }

        Login login = Read();
        EXPECT_TRUE(login.ok);
        EXPECT_EQ(login.name, c.name);
        EXPECT_EQ(login.password, c.remember && c.password ? c.password : "");
        EXPECT_EQ(login.stamp, c.stamp > 0 ? c.stamp : 0);
    }
}

// A first-version file is read as it was written, then rewritten at once in
// the second version: the password moves to the credential store, and no
// file holds it any more.
TEST_F(UserFilesTest, OldLoginIsReadThenRewrittenWithoutThePassword) {
    const struct {
        bool remember;
        int stamp;
        const char* expectPassword;
    } cases[] = {
        {true, 4321, "hunter2secret"},
        {true, 0, "hunter2secret"},
        {false, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stamp);
        std::filesystem::remove(folder + "/profile.sav");
        dir.Write("data/profile.sav", OldProfile(c.remember, "olduser", "hunter2secret", c.stamp));
        ASSERT_EQ(Mode("profile.sav"), 0644u);

        Login login = Read();
        ASSERT_TRUE(login.ok);
        EXPECT_EQ(login.name, "olduser");
        EXPECT_EQ(login.password, c.expectPassword);
        EXPECT_EQ(login.stamp, c.stamp);

        std::string file = Profile();
        EXPECT_EQ(file.substr(0, 31), kHeaderV2);
        EXPECT_EQ(file.size(), c.stamp > 0 ? 68u : 64u);
        EXPECT_EQ(file[31], c.remember ? 1 : 0);
        EXPECT_EQ(file.substr(32, 16), Field("olduser"));
        EXPECT_EQ(Mode("profile.sav"), 0600u);
        EXPECT_TRUE(NoFileHolds("hunter2"));

        Login again = Read();
        EXPECT_EQ(again.password, c.expectPassword);
        EXPECT_EQ(again.stamp, c.stamp);
    }
}

TEST_F(UserFilesTest, FieldsAreCutToTheCallersBuffers) {
    ASSERT_TRUE(files.SaveUserInfo(true, "abcdefghijklmnopEXTRA", "0123456789abcdefEXTRA", 0));
    EXPECT_EQ(Profile().substr(32, 16), "abcdefghijklmnop");
    const struct {
        int nameSize, passwordSize;
        const char *name, *password;
    } cases[] = {
        {17, 17, "abcdefghijklmnop", "0123456789abcdef"},
        {16, 16, "abcdefghijklmno", "0123456789abcde"},
        {1, 4, "", "012"},
    };
    for (const auto& c : cases) {
        Login login = Read(c.nameSize, c.passwordSize);
        EXPECT_TRUE(login.ok);
        EXPECT_EQ(login.name, c.name) << c.nameSize;
        EXPECT_EQ(login.password, c.password) << c.passwordSize;
    }
}

// Refused reads leave the caller's buffers as they were.
TEST_F(UserFilesTest, BadFilesAreRefusedAndBuffersKept) {
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"header only", kHeaderV1},
        {"other header", std::string("_VQLive_Profile_Head_V_0.0.0.3", 31) + std::string(33, 'x')},
        {"unterminated header", kHeaderV1.substr(0, 30) + "x" + std::string(33, '\0')},
        {"empty", ""},
    };
    Login missing = Read();
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.name, "keep");
    for (const auto& c : cases) {
        dir.Write("data/profile.sav", c.bytes);
        Login login = Read();
        EXPECT_FALSE(login.ok) << c.what;
        EXPECT_EQ(login.name, "keep") << c.what;
        EXPECT_EQ(login.password, "keep") << c.what;
        EXPECT_EQ(Profile(), c.bytes) << c.what;
    }
    dir.Write("data/profile.sav", OldProfile(true, "ann", "pw", 0));
    char name[8] = "keep", password[8] = "keep";
    EXPECT_FALSE(files.ReadUserInfo(name, 0, password, 8, nullptr));
    EXPECT_FALSE(files.ReadUserInfo(name, 8, nullptr, 8, nullptr));
    EXPECT_STREQ(name, "keep");
}

// A login saved while the folder had one entry for every login still opens
// with that entry; the next save removes it.
TEST_F(UserFilesTest, LoginOfTheFolderEntryStillOpens) {
    char real[PATH_MAX], entry[CREDENTIAL_NAME_MAX + 1], secret[CREDENTIAL_SECRET_MAX + 1];
    ASSERT_NE(realpath(folder.c_str(), real), nullptr);
    snprintf(entry, sizeof(entry), "vqlive.profile.%016llx",
             static_cast<unsigned long long>(Fingerprint(real, strlen(real))));
    dir.Write("data/profile.sav", kHeaderV2 + char(1) + Field("ann") + std::string(16, '\x5a'));
    std::string keyText;
    for (int i = 0; i < 16; ++i)
        keyText += "5a";
    ASSERT_TRUE(store->Put(entry, (keyText + "pw-ann").c_str()));
    EXPECT_EQ(Read().password, "pw-ann");

    ASSERT_TRUE(files.SaveUserInfo(true, "ann", "pw-new", 0));
    EXPECT_FALSE(store->Get(entry, secret, sizeof(secret)));
    EXPECT_EQ(Read().password, "pw-new");
}

// A file only opens the password saved with it: an older copy put back
// gets its name but not the later login's password.
TEST_F(UserFilesTest, StoredPasswordBelongsToItsOwnFile) {
    ASSERT_TRUE(files.SaveUserInfo(true, "ann", "first", 0));
    std::string older = Profile();
    ASSERT_TRUE(files.SaveUserInfo(true, "bob", "second", 0));
    EXPECT_EQ(Read().password, "second");
    dir.Write("data/profile.sav", older);
    Login login = Read();
    EXPECT_TRUE(login.ok);
    EXPECT_EQ(login.name, "ann");
    EXPECT_EQ(login.password, "");
}

// Without a credential store, a login to remember is not saved at all and a
// first-version file stays as it is, so its password is not lost.
TEST_F(UserFilesTest, NoStoreKeepsTheOldFile) {
    dir.Write("blocked", "a file where the store's folder would be");
    store->SetFolder((dir.Path() + "blocked/store/").c_str());
    std::string old = OldProfile(true, "ann", "pw-kept", 55);
    dir.Write("data/profile.sav", old);
    EXPECT_FALSE(files.SaveUserInfo(true, "bob", "new", 0));
    EXPECT_EQ(Profile(), old);
    Login login = Read();
    EXPECT_TRUE(login.ok);
    EXPECT_EQ(login.password, "pw-kept");
    EXPECT_EQ(Profile(), old);

    EXPECT_TRUE(files.SaveUserInfo(false, "bob", "", 0));
    EXPECT_EQ(Profile(), kHeaderV2 + char(0) + Field("bob") + Field(""));
}

// An unset data folder never means the file system's root.
TEST_F(UserFilesTest, NoDataFolderSavesNothing) {
    for (const char* unset : {static_cast<const char*>(nullptr), ""}) {
        VQLiveUserFiles none(unset, store);
        char name[17] = "keep", password[17] = "keep";
        EXPECT_FALSE(none.SaveUserInfo(true, "ann", "pw", 0));
        EXPECT_FALSE(none.ReadUserInfo(name, 17, password, 17, nullptr));
        EXPECT_FALSE(none.NotifyTrophy(3));
        EXPECT_FALSE(none.BindTrophyAccount(3));
        EXPECT_EQ(none.ReadTrophyAccount(), -1);
    }
    EXPECT_FALSE(std::filesystem::exists("/trophy.sav"));
}

TEST_F(UserFilesTest, FirstTrophyMakesAnUnboundFile) {
    ASSERT_TRUE(files.NotifyTrophy(3));
    std::string expected = TrophyFile(-1, {3});
    EXPECT_EQ(Trophies(), expected);
    EXPECT_EQ(Trophies()[22], 1);
    EXPECT_EQ(Mode("trophy.sav"), 0600u);

    ASSERT_TRUE(files.NotifyTrophy(1004));
    EXPECT_EQ(Trophies(), TrophyFile(-1, {3, 1004}));
    EXPECT_EQ(Trophies()[1023], 1);
}

// Trophies are reported again at each start; a file that holds them already
// is not written again, one that is not whole is.
TEST_F(UserFilesTest, TrophyAlreadyEarnedWritesNothing) {
    ASSERT_TRUE(files.NotifyTrophy(3));
    struct stat before, after;
    ASSERT_EQ(stat((folder + "/trophy.sav").c_str(), &before), 0);
    ASSERT_TRUE(files.NotifyTrophy(3));
    ASSERT_EQ(stat((folder + "/trophy.sav").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);

    dir.Write("data/trophy.sav", TrophyFile(-1, {3}) + "tail");
    ASSERT_TRUE(files.NotifyTrophy(3));
    EXPECT_EQ(Trophies(), TrophyFile(-1, {3}));
}

TEST_F(UserFilesTest, TrophyOutOfRangeChangesNothing) {
    for (int trophy : {-1, 1005, 1 << 30}) {
        EXPECT_FALSE(files.NotifyTrophy(trophy)) << trophy;
        EXPECT_FALSE(std::filesystem::exists(folder + "/trophy.sav")) << trophy;
    }
}

// A damaged header loses every record; a good one keeps the bound account.
TEST_F(UserFilesTest, NotifyKeepsTheAccountUnlessTheHeaderIsDamaged) {
    std::string damaged = TrophyFile(7, {1, 2});
    damaged[0] = 'x';
    const struct {
        std::string before, after;
    } cases[] = {
        {TrophyFile(7, {1, 2}), TrophyFile(7, {1, 2, 5})},
        {damaged, TrophyFile(-1, {5})},
        {TrophyFile(7, {1}).substr(0, 10), TrophyFile(-1, {5})},
        {TrophyFile(7, {1}).substr(0, 30), TrophyFile(7, {1, 5})},
    };
    for (const auto& c : cases) {
        dir.Write("data/trophy.sav", c.before);
        EXPECT_TRUE(files.NotifyTrophy(5));
        EXPECT_EQ(Trophies(), c.after) << c.before.size();
    }
}

// Binding keeps flags earned before any binding, clears another account's.
TEST_F(UserFilesTest, BindingRules) {
    std::string damaged = TrophyFile(7, {4});
    damaged[3] = '?';
    const struct {
        const char* what;
        std::string before;
        bool exists;
        std::string after;
    } cases[] = {
        {"no file", "", false, TrophyFile(9, {})},
        {"unbound", TrophyFile(-1, {0, 4, 1004}), true, TrophyFile(9, {0, 4, 1004})},
        {"other account", TrophyFile(7, {0, 4}), true, TrophyFile(9, {})},
        {"same account", TrophyFile(9, {4}), true, TrophyFile(9, {})},
        {"damaged header", damaged, true, TrophyFile(9, {4})},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(folder + "/trophy.sav");
        if (c.exists)
            dir.Write("data/trophy.sav", c.before);
        EXPECT_TRUE(files.BindTrophyAccount(9)) << c.what;
        EXPECT_EQ(Trophies(), c.after) << c.what;
        EXPECT_EQ(files.ReadTrophyAccount(), 9) << c.what;
    }
}

TEST_F(UserFilesTest, TrophyDataOnlyForTheBoundAccount) {
    EXPECT_EQ(files.ReadTrophyAccount(), -1);
    EXPECT_EQ(files.LoadTrophyData(9), nullptr);

    dir.Write("data/trophy.sav", TrophyFile(9, {2, 1004}));
    std::unique_ptr<unsigned char[]> flags(files.LoadTrophyData(9));
    ASSERT_NE(flags, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(flags.get()), 1005), TrophyFile(9, {2, 1004}).substr(19));
    for (int other : {-1, 0, 8})
        EXPECT_EQ(files.LoadTrophyData(other), nullptr) << other;

    std::string damaged = TrophyFile(9, {2});
    damaged[14] = 'x';
    dir.Write("data/trophy.sav", damaged);
    EXPECT_EQ(files.LoadTrophyData(9), nullptr);
    EXPECT_EQ(files.ReadTrophyAccount(), 9);  // the account is read whatever the header

    dir.Write("data/trophy.sav", kTrophyHeader + "\x05\x01");
    EXPECT_EQ(files.ReadTrophyAccount(), 0x105);
}

// The application object's entries use the data folder the program set and
// the process's credential store.
TEST_F(UserFilesTest, ApplicationObjectUsesTheDataFolder) {
    char* saved = g_vqliveAdsolutePath;
    g_vqliveAdsolutePath = &folder[0];
    CVQLive::NotifyTrophy(3);
    EXPECT_EQ(Trophies(), TrophyFile(-1, {3}));
    EXPECT_TRUE(CVQLive::SaveUserInfo(true, "ann", "pw-app", 0));
    char name[17] = {}, password[17] = {};
    EXPECT_TRUE(CVQLive::ReadUserInfo(name, 17, password, 17, nullptr));
    g_vqliveAdsolutePath = saved;
    EXPECT_STREQ(name, "ann");
    EXPECT_STREQ(password, "pw-app");
    EXPECT_TRUE(NoFileHolds("pw-app"));
}
