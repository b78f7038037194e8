// One running copy per application folder.
#include "AppLock.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

TEST(AppLock, SecondHolderOfTheFolderIsRefused) {
    TempDir folder, other;
    ASSERT_TRUE(LockApplicationFolder(folder.Path().c_str()));
    EXPECT_FALSE(LockApplicationFolder(folder.Path().c_str()));
    EXPECT_TRUE(LockApplicationFolder(other.Path().c_str()));
}

// The real program started from a folder whose lock is held says so and
// quits before it opens a window.
TEST(AppLock, SecondCopySaysTheGameIsRunningAndQuits) {
    const std::string program = std::string(ZAX_BINARY_DIR) + "bin/zax";
    if (access(program.c_str(), X_OK) != 0)
        GTEST_SKIP() << "the program is not built";
    TempDir folder;
    const std::string copy = folder.Path() + "zax";
    ASSERT_EQ(symlink(program.c_str(), copy.c_str()), 0);
    ASSERT_TRUE(LockApplicationFolder(folder.Path().c_str()));

    std::string command = "'" + copy + "' 2>&1 </dev/null";
    FILE* out = popen(command.c_str(), "r");
    ASSERT_NE(out, nullptr);
    std::string said;
    char line[256];
    while (fgets(line, sizeof(line), out))
        said += line;
    int status = pclose(out);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(said.find("already running from " + folder.Path()), std::string::npos) << said;
}
