// The photo folder browser: path helpers, sub-folder and picture listings
// over a temporary media folder, and the media folder setting.
#include "Online/CFileBrowseManager.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using List = std::vector<std::string>;

// A folder is read in no fixed order, so listings are compared sorted.
List Sorted(List list) {
    std::sort(list.begin(), list.end());
    return list;
}

// A media folder in a temporary folder, given to the browser through the
// setting; the setting is put back afterwards.
class FileBrowseTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Unset and empty are different states to put back, hence the flag. The text is copied
        // because setenv may invalidate the pointer from getenv.
        const char* before = getenv("ZAX_MEDIA_FOLDER");
        hadSetting = before != nullptr;
        savedSetting = before ? before : "";
        root = dir.Path() + "media";
        std::filesystem::create_directories(root);
        setenv("ZAX_MEDIA_FOLDER", root.c_str(), 1);
        // The browser prints while it lists. Only one capture can run at a time and TearDown ends
        // it, so a test that reads the output must start a new one.
        testing::internal::CaptureStdout();
    }
    void TearDown() override {
        testing::internal::GetCapturedStdout();
        if (hadSetting)
            setenv("ZAX_MEDIA_FOLDER", savedSetting.c_str(), 1);
        else
            unsetenv("ZAX_MEDIA_FOLDER");
    }

    void File(const std::string& path) const { dir.Write("media/" + path, "x"); }
    void Folder(const std::string& path) const { std::filesystem::create_directories(root + "/" + path); }

    TempDir dir;
    std::string root;
    bool hadSetting = false;
    std::string savedSetting;
};

}  // namespace

TEST(FileBrowsePaths, ParentNameAndExtension) {
    const struct {
        // The parent is the text before the last slash, or the whole text without one. The
        // extension is the last three characters in upper case, dot or not, and only from six
        // characters on: "/media" gives "DIA" and "picture.jpeg" gives "PEG", but "a.jpg" gives
        // "".
        const char *path, *parent, *name, *ext;
    } cases[] = {
        {"/media/internal/DCIM", "/media/internal", "DCIM", "CIM"},
        {"/media", "", "media", "DIA"},
        {"photo", "photo", "photo", ""},
        {"/media/internal/a.jpg", "/media/internal", "a.jpg", "JPG"},
        {"a.jpg", "a.jpg", "a.jpg", ""},
        {"/x/", "/x", "", ""},
        {"picture.jpeg", "picture.jpeg", "picture.jpeg", "PEG"},
        {"a.png", "a.png", "a.png", ""},
        {"xy.Png", "xy.Png", "xy.Png", "PNG"},
        {"", "", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CFileBrowseManager::getParrentPath(c.path), c.parent) << c.path;
        EXPECT_EQ(CFileBrowseManager::getFileName(c.path), c.name) << c.path;
        EXPECT_EQ(CFileBrowseManager::getExtFile(c.path), c.ext) << c.path;
    }
    // Only ASCII letters change; the byte above 127 must pass through as it is.
    char text[] = "ab-Cd.jpg\xe9";
    strupr(text);
    EXPECT_STREQ(text, "AB-CD.JPG\xe9");
}

// An empty setting counts as none. Slashes at the end are dropped, except that "/" alone stays, as
// it would otherwise become an empty path.
TEST(FileBrowseSetting, RootIsTheSettingElseTheDevicesMediaFolder) {
    const char* before = getenv("ZAX_MEDIA_FOLDER");
    std::string saved = before ? before : "";
    const struct {
        const char* setting;
        const char* root;
    } cases[] = {
        {nullptr, "/media/internal"},
        {"", "/media/internal"},
        {"/srv/photos", "/srv/photos"},
        {"/srv/photos//", "/srv/photos"},
        {"/", "/"},
    };
    for (const auto& c : cases) {
        if (c.setting)
            setenv("ZAX_MEDIA_FOLDER", c.setting, 1);
        else
            unsetenv("ZAX_MEDIA_FOLDER");
        EXPECT_EQ(CFileBrowseManager().getRootFolder(), c.root) << (c.setting ? c.setting : "unset");
    }
    if (before)
        setenv("ZAX_MEDIA_FOLDER", saved.c_str(), 1);
    else
        unsetenv("ZAX_MEDIA_FOLDER");
}

// Only visible files with a picture extension and a name of six characters
// or more; the list is appended to, never emptied.
TEST_F(FileBrowseTest, PicturesByExtension) {
    // a.jpg has five characters and is left out, while ab.png with six is listed. photo.jpeg fails
    // because its last three letters are PEG.
    for (const char* name : {"IMG_01.JPG", "img_02.jpg", "a.jpg", ".hidden.png", "photo.jpeg", "notes.txt",
                             "scan.bmp", "shot.Tga", "ab.png"})
        File("DCIM/" + std::string(name));
    // A folder with a picture's name must not be listed as a picture.
    Folder("DCIM/album.png");
    CFileBrowseManager browser;
    List pictures = {"kept"};
    EXPECT_EQ(browser.getImageFiles(root + "/DCIM", pictures), 1);
    const std::string d = root + "/DCIM/";
    const List expected = {d + "IMG_01.JPG", d + "ab.png", d + "img_02.jpg", d + "scan.bmp", d + "shot.Tga", "kept"};
    EXPECT_EQ(Sorted(pictures), Sorted(expected));

    EXPECT_EQ(browser.getImageFiles(root + "/DCIM", pictures), 1);
    // The second call adds the same five pictures again without looking for duplicates: six
    // entries and five more are 2 * 6 - 1 = 11.
    EXPECT_EQ(pictures.size(), 2 * expected.size() - 1);

    File("top.png");
    List top;
    // Without a folder the call lists the root.
    EXPECT_EQ(browser.getImageFiles(top), 1);
    EXPECT_EQ(top, List{root + "/top.png"});
}

TEST_F(FileBrowseTest, SubFoldersAfterTheWayUp) {
    Folder("DCIM/100DOZA");
    Folder("DCIM/Camera");
    Folder("DCIM/.thumbnails");
    File("DCIM/folder.png");
    Folder("Music");
    Folder(".hidden");
    File("readme.txt");
    CFileBrowseManager browser;

    List list = {"stale"};
    EXPECT_EQ(browser.getChildsFolder(list), 1);
    ASSERT_FALSE(list.empty());
    // The first entry is the way up. For the root it is the root itself, so browsing cannot climb
    // out of the media folder; for DCIM below it is the parent.
    EXPECT_EQ(list[0], root);
    EXPECT_EQ(Sorted(List(list.begin() + 1, list.end())), Sorted({root + "/DCIM", root + "/Music"}));

    List same;
    EXPECT_EQ(browser.getChildsFolder(root, same), 1);
    EXPECT_EQ(Sorted(same), Sorted(list));

    EXPECT_EQ(browser.getChildsFolder(root + "/DCIM", list), 1);
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list[0], root);
    EXPECT_EQ(Sorted(List(list.begin() + 1, list.end())), Sorted({root + "/DCIM/100DOZA", root + "/DCIM/Camera"}));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("\t\t\t+ Child folder in root: Camera\n"),
              std::string::npos);
    // Reading the output above ended the capture, and TearDown needs one that is running.
    testing::internal::CaptureStdout();
}

TEST_F(FileBrowseTest, MissingFolderKeepsOnlyTheWayUp) {
    CFileBrowseManager browser;
    List list = {"stale"};
    EXPECT_EQ(browser.getChildsFolder(root + "/DCIM/100DOZA", list), 0);
    // The list is emptied and the way up added even though the folder cannot be read, so the user
    // can still go back. The picture list below is left as it was.
    EXPECT_EQ(list, List{root + "/DCIM"});
    List pictures = {"kept"};
    EXPECT_EQ(browser.getImageFiles(root + "/DCIM/100DOZA", pictures), 0);
    EXPECT_EQ(pictures, List{"kept"});

    std::filesystem::remove_all(root);
    EXPECT_EQ(browser.getChildsFolder(list), 0);
    EXPECT_EQ(list, List{root});
}

// Names and paths far beyond the device's 127- and 1023-character limits are
// listed whole: nothing is cut or written past a buffer.
TEST_F(FileBrowseTest, LongPathsAreListedWhole) {
    const std::string longName(240, 'n');
    std::string deep = root;
    for (int level = 0; level < 5; ++level) {
        // Five names of 200 to 204 characters with their slashes make 1015, and the root takes the
        // path past 1023. Each name stays below the usual limit of 255 for a single name.
        deep += "/" + longName.substr(0, 200 + level);
        std::filesystem::create_directories(deep);
    }
    ASSERT_GT(deep.size(), 1023u);
    // Write takes a path relative to the temporary folder, so that prefix is cut off first.
    dir.Write(deep.substr(dir.Path().size()) + "/" + longName + ".png", "x");
    std::filesystem::create_directories(deep + "/" + longName);
    CFileBrowseManager browser;

    List pictures;
    EXPECT_EQ(browser.getImageFiles(deep, pictures), 1);
    EXPECT_EQ(pictures, List{deep + "/" + longName + ".png"});
    List folders;
    EXPECT_EQ(browser.getChildsFolder(deep, folders), 1);
    EXPECT_EQ(folders, (List{CFileBrowseManager::getParrentPath(deep), deep + "/" + longName}));
}
