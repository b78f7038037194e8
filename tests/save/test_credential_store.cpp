// The protected credential store.
#include "CredentialStore.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include <string>
#include <vector>

namespace {

// Exercises the credential store on real files in a temporary folder: what it writes, what it
// refuses, and how it treats files that are damaged, unreadable or changed by another process. The
// store is one object for the whole process and keeps what it has read, so a test that wants to
// see the disk calls Reopen first. Files are changed behind the store's back and then reopened to
// set up the bad cases.
class CredentialStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A subfolder that does not exist yet, so that tests can see when the store creates it.
        folder = dir.Path() + "store/";
        Reopen();
    }
    void TearDown() override { store->SetFolder("/nonexistent-zax-test/"); }

    // Forgets what was read, so the next call reads the files again.
    void Reopen() { store->SetFolder(folder.c_str()); }

    std::string Get(const char* name) {
        char out[CREDENTIAL_SECRET_MAX + 1];
        return store->Get(name, out, sizeof(out)) ? std::string(out) : std::string("<none>");
    }

    // The mask drops the file type and keeps the permission bits. A path that does not exist gives
    // 0, which serves as the check that nothing was created.
    static mode_t Mode(const std::string& path) {
        struct stat st;
        return stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
    }

    // Tells whether a file was replaced: a new file put in its place has another inode number,
    // even when its bytes would be equal.
    static ino_t Inode(const std::string& path) {
        struct stat st;
        return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
    }

    TempDir dir;
    std::string folder;
    CredentialStore* store = CredentialStore::GetInstance();
};

}  // namespace

TEST_F(CredentialStoreTest, SecretsSurviveAReopenAndAreSealed) {
    EXPECT_EQ(Get("zax.user0"), "<none>");
    ASSERT_TRUE(store->Put("zax.user0", "s3cret-one"));
    ASSERT_TRUE(store->Put("vqlive.login", "second pass"));
    ASSERT_TRUE(store->Put("zax.user0", "replaced"));
    Reopen();
    EXPECT_EQ(Get("zax.user0"), "replaced");
    EXPECT_EQ(Get("vqlive.login"), "second pass");
    EXPECT_EQ(Get("zax.user1"), "<none>");

    std::string sealed = dir.Read("store/credentials.dat");
    ASSERT_FALSE(sealed.empty());
    // The list holds a current secret, one that was overwritten and part of an entry's name, so
    // names must be sealed as well as secrets.
    for (const char* text : {"replaced", "second pass", "s3cret-one", "vqlive"})
        EXPECT_EQ(sealed.find(text), std::string::npos) << text;
    EXPECT_EQ(dir.Read("store/credentials.key").size(), 32u);
}

TEST_F(CredentialStoreTest, FilesAreTheUsersOnly) {
    ASSERT_TRUE(store->Put("a", "b"));
    EXPECT_EQ(Mode(folder), 0700u);
    EXPECT_EQ(Mode(folder + "credentials.key"), 0600u);
    EXPECT_EQ(Mode(folder + "credentials.dat"), 0600u);
}

// The key is made at first use, never built in: two stores have different
// keys, and one cannot open the other's secrets.
TEST_F(CredentialStoreTest, EachStoreHasItsOwnRandomKey) {
    // Both stores get the same name and secret, so a difference between them comes from the stores
    // and not from the input.
    ASSERT_TRUE(store->Put("a", "alpha"));
    TempDir other;
    store->SetFolder(other.Path().c_str());
    ASSERT_TRUE(store->Put("a", "alpha"));
    EXPECT_NE(dir.Read("store/credentials.key"), other.Read("credentials.key"));

    // The second folder keeps its own key and receives only the sealed file of the first.
    // SetFolder then makes the store forget the entry it still holds in memory, which would
    // otherwise answer the lookup.
    other.Write("credentials.dat", dir.Read("store/credentials.dat"));
    store->SetFolder(other.Path().c_str());
    testing::internal::CaptureStderr();
    EXPECT_EQ(Get("a"), "<none>");
    testing::internal::GetCapturedStderr();
    store->SetFolder(folder.c_str());
}

TEST_F(CredentialStoreTest, UnchangedPutWritesNothingAndEmptyRemoves) {
    ASSERT_TRUE(store->Put("a", "alpha"));
    ino_t before = Inode(folder + "credentials.dat");
    ASSERT_TRUE(store->Put("a", "alpha"));
    EXPECT_EQ(Inode(folder + "credentials.dat"), before);

    ASSERT_TRUE(store->Put("b", "beta"));
    // Storing an empty secret removes the entry.
    ASSERT_TRUE(store->Put("a", ""));
    Reopen();
    EXPECT_EQ(Get("a"), "<none>");
    EXPECT_EQ(Get("b"), "beta");
    EXPECT_TRUE(store->Remove("b"));
    // Removing a name that is not there counts as success, since the wanted state already holds.
    EXPECT_TRUE(store->Remove("never there"));
    Reopen();
    EXPECT_EQ(Get("b"), "<none>");
}

TEST_F(CredentialStoreTest, NothingIsWrittenUntilASecretIsStored) {
    EXPECT_TRUE(store->Remove("a"));
    EXPECT_TRUE(store->Put("a", ""));
    EXPECT_EQ(Mode(folder), 0u);
}

// A store that cannot be opened is moved aside with its key, never written
// over: the player enters the passwords again into a new store.
TEST_F(CredentialStoreTest, DamagedStoreIsMovedAsideNeverOverwritten) {
    ASSERT_TRUE(store->Put("a", "alpha"));
    const std::string sealed = dir.Read("store/credentials.dat");
    const std::string key = dir.Read("store/credentials.key");
    struct Case {
        const char* what;
        std::string store, key;
    };
    std::string flipped = sealed;
    // One changed bit near the end is enough to make the whole store refuse to open.
    flipped[flipped.size() - 3] ^= 0x40;
    const Case cases[] = {
        {"flipped byte", flipped, key},
        {"truncated", sealed.substr(0, 20), key},
        {"empty", "", key},
        {"key of the wrong size", sealed, key.substr(0, 31)},
        {"key missing", sealed, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Also clears the files moved aside by the case before, so each case starts again at
        // number 1.
        std::filesystem::remove_all(folder);
        dir.Write("store/credentials.dat", c.store);
        if (!c.key.empty())
            dir.Write("store/credentials.key", c.key);
        Reopen();
        testing::internal::CaptureStderr();
        EXPECT_EQ(Get("a"), "<none>");
        testing::internal::GetCapturedStderr();
        // The report is handed out once: the first call returns true and resets it, the second
        // returns false.
        EXPECT_TRUE(store->TakeMovedAside());
        EXPECT_FALSE(store->TakeMovedAside());
        EXPECT_EQ(dir.Read("store/credentials-damaged1.dat"), c.store);
        EXPECT_EQ(dir.Read("store/credentials-damaged1.key"), c.key);
        // A new store can be started at once in the same place, and the damaged one keeps its
        // bytes after that write.
        ASSERT_TRUE(store->Put("b", "beta"));
        Reopen();
        EXPECT_EQ(Get("b"), "beta");
        EXPECT_EQ(dir.Read("store/credentials-damaged1.dat"), c.store);
    }
}

// A store or key that cannot be read just now (EIO; here a folder in its
// place) is left as it is: nothing is read, written or moved.
TEST_F(CredentialStoreTest, UnreadableStoreIsLeftAlone) {
    ASSERT_TRUE(store->Put("a", "alpha"));
    const std::string sealed = dir.Read("store/credentials.dat");
    for (const char* file : {"credentials.key", "credentials.dat"}) {
        SCOPED_TRACE(file);
        const std::string path = folder + file, saved = dir.Read(std::string("store/") + file);
        // A folder under the file's name makes reading fail even for root, whom permission bits
        // would not stop.
        remove(path.c_str());
        mkdir(path.c_str(), 0700);
        Reopen();
        EXPECT_EQ(Get("a"), "<none>");
        // The write has to fail too: a store written now would lack the entries that could not be
        // read.
        EXPECT_FALSE(store->Put("b", "beta"));
        EXPECT_FALSE(store->TakeMovedAside());
        rmdir(path.c_str());
        dir.Write(std::string("store/") + file, saved);
        Reopen();
        EXPECT_EQ(Get("a"), "alpha");
        // The refused entry must not turn up later, once the store can be read again.
        EXPECT_EQ(Get("b"), "<none>");
    }
    EXPECT_EQ(dir.Read("store/credentials.dat"), sealed);
}

// Temporary files of writes cut short (this build's and older ones') are
// removed at start and never read.
TEST_F(CredentialStoreTest, OrphanedTemporariesAreRemoved) {
    ASSERT_TRUE(store->Put("a", "alpha"));
    const std::vector<std::string> orphans = {"credentials.dat.tmp", "credentials.dat.Xy12Ab", "credentials.key.tmp"};
    // The leftovers hold a complete sealed store, so they are removed for their names and not for
    // bad content.
    for (const std::string& name : orphans)
        dir.Write("store/" + name, dir.Read("store/credentials.dat"));
    store->RemoveOrphans();
    for (const std::string& name : orphans)
        EXPECT_FALSE(std::filesystem::exists(folder + name)) << name;
    EXPECT_EQ(Get("a"), "alpha");
}

// Another process (another copy of the game) changes the store between two
// changes of this one: both changes stay.
TEST_F(CredentialStoreTest, ChangesOfAnotherProcessAreKept) {
    ASSERT_TRUE(store->Put("mine", "one"));
    pid_t child = fork();
    ASSERT_GE(child, 0);
    // _exit leaves without running exit handlers or flushing output buffers copied from the
    // parent, which would print the test's output twice.
    if (child == 0)
        _exit(store->Put("theirs", "two") ? 0 : 1);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // This process read the store before the child changed it. Writing back only its own entries
    // would lose "theirs", so the change has to start from what is on disk.
    ASSERT_TRUE(store->Put("mine", "three"));
    Reopen();
    EXPECT_EQ(Get("mine"), "three");
    EXPECT_EQ(Get("theirs"), "two");
}

TEST_F(CredentialStoreTest, PruneKeepsOnlyWhatIsAsked) {
    for (const char* name : {"zax.a.1", "zax.a.2", "zax.b.1"})
        ASSERT_TRUE(store->Put(name, "v"));
    // Removes the entries that begin with the first argument, except the one named by the second.
    // "zax.b.1" does not have the prefix and stays.
    ASSERT_TRUE(store->Prune("zax.a.", "zax.a.2"));
    Reopen();
    EXPECT_EQ(Get("zax.a.1"), "<none>");
    EXPECT_EQ(Get("zax.a.2"), "v");
    EXPECT_EQ(Get("zax.b.1"), "v");
}

TEST_F(CredentialStoreTest, LimitsAreRefused) {
    const std::string longest(CREDENTIAL_SECRET_MAX, 'p');
    EXPECT_TRUE(store->Put("long", longest.c_str()));
    EXPECT_FALSE(store->Put("longer", (longest + "p").c_str()));
    EXPECT_FALSE(store->Put(std::string(CREDENTIAL_NAME_MAX + 1, 'n').c_str(), "x"));
    EXPECT_FALSE(store->Put("", "x"));
    char small[4];
    // A buffer too short for the secret makes the call fail instead of handing out a cut password.
    EXPECT_FALSE(store->Get("long", small, sizeof(small)));

    // One entry for each copy of the game a user may keep, and more; a full
    // store names the entry it refuses and why.
    EXPECT_GE(CREDENTIAL_MAX_ENTRIES, 255);
    // Starts at 1 because "long" already takes one place; after the loop the store is exactly
    // full.
    for (int i = 1; i < CREDENTIAL_MAX_ENTRIES; ++i)
        ASSERT_TRUE(store->Put(("zax.folder" + std::to_string(i) + ".1").c_str(), "v")) << i;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(store->Put("one too many", "v"));
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("one too many is not stored"), std::string::npos) << said;
    EXPECT_NE(said.find("the most it can"), std::string::npos) << said;
    Reopen();
    EXPECT_EQ(Get("long"), longest);
    EXPECT_EQ(Get("zax.folder1.1"), "v");
    EXPECT_EQ(Get(("zax.folder" + std::to_string(CREDENTIAL_MAX_ENTRIES - 1) + ".1").c_str()), "v");
    EXPECT_EQ(Get("one too many"), "<none>");
}

// A lookup tells a store that cannot be read now from a missing entry, and
// finds the highest of the numbered entries under a prefix.
TEST_F(CredentialStoreTest, ReadAndNewestTellMissingFromUnreadable) {
    char out[CREDENTIAL_SECRET_MAX + 1];
    unsigned number = 0;
    EXPECT_EQ(store->Read("p.1", out, sizeof(out)), eCredentialNone);
    EXPECT_EQ(store->Newest("p.", &number), eCredentialNone);
    // Numbers are compared by value, so 12 beats 9, which would win as text. "p.x", "p.40a" and
    // "p." do not end in a plain number, and "q.50" has another prefix.
    for (const char* name : {"p.3", "p.12", "p.9", "p.x", "p.40a", "q.50", "p."})
        ASSERT_TRUE(store->Put(name, name));
    EXPECT_EQ(store->Newest("p.", &number), eCredentialFound);
    EXPECT_EQ(number, 12u);
    EXPECT_EQ(store->Read("p.12", out, sizeof(out)), eCredentialFound);
    EXPECT_STREQ(out, "p.12");
    EXPECT_EQ(store->Read("p.13", out, sizeof(out)), eCredentialNone);

    const std::string path = folder + "credentials.dat", saved = dir.Read("store/credentials.dat");
    remove(path.c_str());
    mkdir(path.c_str(), 0700);
    Reopen();
    // Unreadable must not be reported as none: the entry is still in the saved file and is found
    // again below.
    EXPECT_EQ(store->Read("p.12", out, sizeof(out)), eCredentialUnreadable);
    EXPECT_EQ(store->Newest("p.", &number), eCredentialUnreadable);
    rmdir(path.c_str());
    dir.Write("store/credentials.dat", saved);
    Reopen();
    EXPECT_EQ(store->Read("p.12", out, sizeof(out)), eCredentialFound);
}

// Without a folder, removing succeeds because there is nothing to remove, while storing must fail
// so that the caller knows the secret was not kept.
TEST_F(CredentialStoreTest, NoFolderMeansNothingStored) {
    store->SetFolder("");
    EXPECT_EQ(Get("a"), "<none>");
    EXPECT_TRUE(store->Remove("a"));
    EXPECT_FALSE(store->Put("a", "alpha"));
}

TEST(CredentialImage, MalformedImagesAreRefused) {
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
        int count;
    };
    // An image is a count byte, then for each entry a length byte and the name, a length byte and
    // the secret. {1, 1, 'a', 2, 'p', 'w'} is thus one entry "a" with secret "pw". The entries
    // must use up the bytes exactly; anything else gives -1.
    const Case cases[] = {
        {"empty store", {0}, 0},
        {"one entry", {1, 1, 'a', 2, 'p', 'w'}, 1},
        {"no bytes", {}, -1},
        {"count of the most entries, none there", {255}, -1},
        {"missing entry", {2, 1, 'a', 1, 'p'}, -1},
        {"name runs past the end", {1, 5, 'a'}, -1},
        {"empty name", {1, 0, 1, 'p'}, -1},
        {"empty secret", {1, 1, 'a', 0}, -1},
        {"trailing bytes", {1, 1, 'a', 1, 'p', 9}, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CredentialStore::ParseImage(c.bytes.data(), c.bytes.size()), c.count) << c.what;
}
