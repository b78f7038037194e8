// The application folder comes from the program's own path, whichever way it
// was started.
#include "AppPath.h"
#include "SocialEntry.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(AppPath, FolderOfTheProgramsPath) {
    struct Case {
        const char *argv0, *exe;
        bool ok;
        const char* folder;
    };
    const std::string longFolder = "/" + std::string(509, 'a') + "/";  // 511 characters: fits
    const std::string tooLong = "/" + std::string(510, 'a') + "/";     // 512 characters
    const std::string longArgv = longFolder + "zax";
    const std::string tooLongArgv = tooLong + "zax";
    const Case cases[] = {
        {"/opt/zax/bin/zax", "/usr/lib/zax", true, "/opt/zax/bin/"},
        {"./zax", "/home/p/zax", true, "./"},
        {"build/bin/zax", nullptr, true, "build/bin/"},
        {"/zax", nullptr, true, "/"},
        // Started by bare name through PATH: the link names the real folder.
        {"zax", "/usr/games/zax/zax", true, "/usr/games/zax/"},
        {"zax", nullptr, true, ""},
        {nullptr, "/usr/games/zax/zax", true, "/usr/games/zax/"},
        {longArgv.c_str(), nullptr, true, longFolder.c_str()},
        // A folder too long for the buffers is taken from the link when that fits...
        {tooLongArgv.c_str(), "/usr/games/zax/zax", true, "/usr/games/zax/"},
        // ...and refused when nothing fits.
        {tooLongArgv.c_str(), nullptr, false, ""},
        {"zax", tooLongArgv.c_str(), false, ""},
        {tooLongArgv.c_str(), tooLongArgv.c_str(), false, ""},
    };
    for (const Case& c : cases) {
        char out[APP_PATH_CAPACITY] = "unchanged";
        bool ok = ResolveApplicationFolder(c.argv0, c.exe, out, sizeof(out));
        std::string label = std::string(c.argv0 ? c.argv0 : "(null)").substr(0, 40);
        EXPECT_EQ(c.ok, ok) << label;
        if (c.ok && ok) {
            EXPECT_STREQ(c.folder, out) << label;
        }
    }
}

TEST(AppPath, ProgramStartedByBareNameFindsItsOwnFolder) {
    // This test program's own folder is where the build puts every program.
    ASSERT_TRUE(setApplicationPath("test_platform"));
    EXPECT_STREQ(ZAX_APP_DIR, applicationPath);
    CopyApplicationPath();
    EXPECT_STREQ(ZAX_APP_DIR, g_moudlePath);
    EXPECT_STREQ(ZAX_APP_DIR, sav_path);
    EXPECT_EQ(sav_path, g_vqliveAdsolutePath);
}

}  // namespace
