// Loading and saving the two save files.
#include "CGame.h"
#include "SaveFixture.h"

#include <climits>
#include <cstdint>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Saves and loads profiles through real files and checks the bytes at fixed offsets, so a change
// of the file layout shows up here. The settings file holds five user records of 958 bytes, then
// the current user at 4790, the user count at 4794, the version byte at 4798 and 160 bytes of kept
// points for each user: 4799 + 800 = 5599. Many tests take such an image, patch it and read it
// back. Others let Flush write the files and compare them with a freshly loaded profile.
const size_t kUserSize = 958;
const size_t kPassword = 880;  // the password field inside a user record

// Overwrites in place, so the image must already reach past the offset.
void PutInt(std::string& image, size_t offset, int value) { writeInt(&image[0], static_cast<int>(offset), &value, 1); }

std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // A directory is listed in no fixed order; sorting lets the names be compared with a literal
    // list.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

// A missing file makes a load return false, but the attempt is still counted. The profile keeps
// its defaults, where -1 marks a user id or an option that was never set.
TEST_F(SaveTest, FirstStartWithoutFilesThenFirstSave) {
    EXPECT_FALSE(profile->LoadSettingFile());
    EXPECT_FALSE(profile->LoadMatchFile());
    EXPECT_FALSE(profile->mbIsLoadFromSettingFile);
    EXPECT_FALSE(profile->mbIsLoadFromMatchFile);
    EXPECT_EQ(profile->miCallLoadSettingCount, 1);
    EXPECT_EQ(profile->miCallLoadMatchCount, 1);
    EXPECT_EQ(profile->msProfile.miUserCount, 0);
    EXPECT_EQ(profile->msProfile.miCurUser, 0);
    for (const sUserProfile& user : profile->msProfile.msUserData) {
        EXPECT_EQ(user.userID_M1A, -1);
        EXPECT_EQ(user.GameOptionIn[0], -1);
    }

    ASSERT_TRUE(profile->Flush());
    std::string setting = ReadFile(SAVE_SETTING_FILE);
    std::string match = ReadFile(SAVE_MATCH_FILE);
    ASSERT_EQ(setting.size(), 5599u);
    // Five match records of 13086 bytes.
    EXPECT_EQ(match.size(), 65430u);
    EXPECT_EQ(setting[4798], 1);
    EXPECT_EQ(match, std::string(65430, '\0'));  // fresh match records are all zero
    EXPECT_EQ(FolderEntries(dir.Path()),
              (std::vector<std::string>{"ZAXCommit.sav", "ZAXMatch.sav", "ZAXSetting.sav"}));

    auto again = Reloaded();
    EXPECT_TRUE(again->mbIsLoadFromSettingFile);
    EXPECT_TRUE(again->mbIsLoadFromMatchFile);
    EXPECT_EQ(again->msProfile.msUserData[4].GameOptionIn[3], -1);
    // The file just written carries version 1, so reading it back reports no earlier rewards.
    EXPECT_TRUE(trophies().empty());
}

TEST_F(SaveTest, SavedValuesReadBack) {
    sProfile& p = profile->msProfile;
    p.miUserCount = 3;
    p.miCurUser = 2;
    strcpy(p.msUserData[2].Name, "Cleo");
    p.msUserData[2].Score = -12345;
    p.msUserData[2].mbUnLockIcon9 = true;
    // The extreme values test the sign and full width of an integer, and 0x01020304 has four
    // different bytes, so a misplaced one changes the result. Record 4 is the last one, where a
    // wrong record size would add up to the largest shift.
    p.msMatchSave[4].msCardManager.miDealTarget = -7;
    p.msMatchSave[4].msCardManager.miRufferShowNum = INT_MIN;
    p.msMatchSave[4].msCardManager.miRufferAnimCtrl = INT_MAX;
    p.msMatchSave[4].msCardManager.miDelayCount = 0x01020304;
    p.msMatchSave[1].miServerSaveData[39] = 99;
    ASSERT_TRUE(profile->Flush());

    auto back = Reloaded();
    const sProfile& q = back->msProfile;
    EXPECT_EQ(q.miUserCount, 3);
    EXPECT_EQ(q.miCurUser, 2);
    EXPECT_STREQ(q.msUserData[2].Name, "Cleo");
    EXPECT_EQ(q.msUserData[2].Score, -12345);
    EXPECT_TRUE(q.msUserData[2].mbUnLockIcon9);
    EXPECT_EQ(q.msMatchSave[4].msCardManager.miDealTarget, -7);
    EXPECT_EQ(q.msMatchSave[4].msCardManager.miRufferShowNum, INT_MIN);
    EXPECT_EQ(q.msMatchSave[4].msCardManager.miRufferAnimCtrl, INT_MAX);
    EXPECT_EQ(q.msMatchSave[4].msCardManager.miDelayCount, 0x01020304);
    EXPECT_EQ(q.msMatchSave[1].miServerSaveData[39], 99);
}

// Files of the earlier form (no version byte, or version 0) report the
// once-only rewards already earned as trophies, for the users counted.
TEST_F(SaveTest, OldFileReportsEarnedTrophiesInSlotAndFlagOrder) {
    sProfile& p = profile->msProfile;
    p.miUserCount = 2;
    p.msUserData[0].mbHave5000Cups = true;
    p.msUserData[0].mbSaveWinNoDraw = true;
    p.msUserData[0].mbSaveFirstWin = true;
    p.msUserData[0].mbSaveWDF4Times = true;  // no trophy of its own
    p.msUserData[1].mbSaveWDF10Times = true;
    p.msUserData[1].mbSaveWin10Times = true;
    p.msUserData[1].mbSaveFirstCatchZAX = true;
    p.msUserData[2].mbSaveFirstWin = true;  // slot 2 is not counted
    std::string full = SettingImage();

    struct Case {
        const char* what;
        std::string bytes;
        std::vector<int> expected;
    };
    std::string version0 = full;
    version0[4798] = 0;
    std::string version7 = full;
    version7[4798] = 7;
    const Case cases[] = {
        {"4798 bytes", full.substr(0, 4798), {0, 3, 9, 1, 5, 8}},
        {"version 0", version0, {0, 3, 9, 1, 5, 8}},
        {"version 1", full, {}},
        {"version 7", version7, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        trophies().clear();
        dir.Write(SAVE_SETTING_FILE, c.bytes);
        // Each case gets a new reader, so no flag loaded by an earlier case can be reported again.
        CGameProfile reader;
        EXPECT_TRUE(reader.LoadSettingFile());
        EXPECT_EQ(trophies(), c.expected);
        // The upgrade flag is global and has to be down again after the load, or it would still be
        // set for the next file read.
        EXPECT_FALSE(version0to1);
        EXPECT_TRUE(reader.msProfile.msUserData[1].mbSaveWin10Times);
    }
}

TEST_F(SaveTest, CurrentUserAndCountAreClampedWhenRead) {
    struct Case {
        int cur, count, wantCur, wantCount;
    };
    // The current user is held to -1..4 and the count to 0..5. If there are users, a current user
    // outside 0..count-1 becomes 0: {3, 2} names a real slot, but not one of the two in use, and
    // gives 0. With no users -1 is allowed to stay.
    const Case cases[] = {
        {2, 3, 2, 3},     {-1, 0, -1, 0}, {4, 5, 4, 5},         {5, 6, 4, 5},
        {-2, -1, -1, 0},  {INT_MAX, INT_MAX, 4, 5},             {INT_MIN, INT_MIN, -1, 0},
        // With users the current one is among them.
        {-1, 2, 0, 2},    {3, 2, 0, 2},   {-5, 3, 0, 3},
    };
    std::string image = SettingImage();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cur << " " << c.count);
        PutInt(image, 4790, c.cur);
        PutInt(image, 4794, c.count);
        // With a count of INT_MAX the report would run far past the five slots if it used the
        // number before it was clamped.
        image[4798] = 0;  // also runs the trophy report over the users counted
        profile->ReadSettingImage(image.data(), image.size());
        EXPECT_EQ(profile->msProfile.miCurUser, c.wantCur);
        EXPECT_EQ(profile->msProfile.miUserCount, c.wantCount);
    }
}

TEST_F(SaveTest, FullWidthNameIsReadSafelyAndWrittenBackUnchanged) {
    // Fills the 32 byte field without a terminator. The field behind it is filled too, so a read
    // that ran on would pick up "Opp1" as part of the name.
    std::string image = SettingImage();
    const std::string name(32, 'N');
    const std::string next = std::string("Opp1") + std::string(28, '\0');
    image.replace(kUserSize + 528, 32, name);
    image.replace(kUserSize + 560, 32, next);
    dir.Write(SAVE_SETTING_FILE, image);
    ASSERT_TRUE(profile->LoadSettingFile());
    EXPECT_EQ(std::string(profile->msProfile.msUserData[1].Name), name);
    EXPECT_STREQ(profile->msProfile.msUserData[1].OpponentName1, "Opp1");

    ASSERT_TRUE(profile->Flush());
    std::string saved = ReadFile(SAVE_SETTING_FILE);
    // All 32 characters are written back; none is given up for a terminator.
    EXPECT_EQ(saved.substr(kUserSize + 528, 32), name);
    EXPECT_EQ(saved.substr(kUserSize + 560, 32), next);
}

TEST_F(SaveTest, SaveFixesNoCurrentUserAndUnsetOrientation) {
    sProfile& p = profile->msProfile;
    p.miCurUser = -1;
    p.msUserData[0].GameOptionIn[6] = -1;
    p.msUserData[1].GameOptionIn[6] = -1;  // not the current user: kept
    // The option hook runs once, after the current user is fixed and before
    // the orientation is.
    static std::vector<std::pair<int, int>> seen;
    // The list and the pointer are static because the hook captures nothing and can reach only
    // such variables.
    seen.clear();
    static sProfile* watched;
    watched = &p;
    CGameProfile::mpfnSaveOption = [] { seen.push_back({watched->miCurUser, watched->msUserData[0].GameOptionIn[6]}); };
    bool flushed = profile->Flush();
    // Taken back before the first assertion, because a failing ASSERT leaves the test at once and
    // the hook would stay set for later tests.
    CGameProfile::mpfnSaveOption = nullptr;
    ASSERT_TRUE(flushed);
    // A single pair shows one call, with the current user already 0 and the orientation still -1.
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{0, -1}}));
    std::string saved = ReadFile(SAVE_SETTING_FILE);
    EXPECT_EQ(IntAt(saved, 4790), 0);
    // Options start at byte 320 of a user record, and number 6 lies 6 * 4 = 24 bytes further on.
    EXPECT_EQ(IntAt(saved, 320 + 24), 0);
    EXPECT_EQ(IntAt(saved, kUserSize + 320 + 24), -1);
}

TEST_F(SaveTest, TruncatedAndGarbageFilesKeepWhatTheyHold) {
    sProfile& p = profile->msProfile;
    p.miUserCount = 2;
    strcpy(p.msUserData[0].Name, "First");
    strcpy(p.msUserData[1].Name, "Second");
    p.msMatchSave[0].meGameMode = 6;
    p.msMatchSave[1].meGameMode = 3;
    ASSERT_TRUE(profile->Flush());
    std::string setting = ReadFile(SAVE_SETTING_FILE);
    std::string match = ReadFile(SAVE_MATCH_FILE);

    // Cut inside the second records: the first ones stay whole.
    dir.Write(SAVE_SETTING_FILE, setting.substr(0, kUserSize + 100));
    dir.Write(SAVE_MATCH_FILE, match.substr(0, 13086 + 50));
    auto cut = Reloaded();
    EXPECT_STREQ(cut->msProfile.msUserData[0].Name, "First");
    // The name lies at byte 528 of the record and only 100 bytes of it are left. The user count at
    // 4790 is cut off as well and reads as 0.
    EXPECT_STREQ(cut->msProfile.msUserData[1].Name, "");
    EXPECT_EQ(cut->msProfile.miUserCount, 0);
    EXPECT_EQ(cut->msProfile.msMatchSave[0].meGameMode, 6);
    EXPECT_EQ(cut->msProfile.msMatchSave[1].meGameMode, 0);

    // Garbage of every length reads without harm; longer files are cut.
    for (size_t length : {size_t(0), size_t(1), size_t(4797), size_t(5000), size_t(70000)}) {
        SCOPED_TRACE(length);
        dir.Write(SAVE_SETTING_FILE, std::string(length, '\xFF'));
        dir.Write(SAVE_MATCH_FILE, std::string(length, '\xFF'));
        auto junk = Reloaded();
        // Even an empty file counts as loaded; only a missing one makes the load report false.
        EXPECT_TRUE(junk->mbIsLoadFromSettingFile);
        EXPECT_TRUE(junk->mbIsLoadFromMatchFile);
        EXPECT_GE(junk->msProfile.miCurUser, -1);
        EXPECT_LE(junk->msProfile.miCurUser, 4);
        EXPECT_LE(junk->msProfile.miUserCount, 5);
        for (const sUserProfile& user : junk->msProfile.msUserData)
            EXPECT_LE(strlen(user.OpponentQuickName3), 32u);
        EXPECT_LE(strlen(junk->msProfile.msMatchSave[4].mcLoadingRandBGBin), 16u);
        EXPECT_TRUE(junk->Flush());
        EXPECT_EQ(ReadFile(SAVE_SETTING_FILE).size(), 5599u);
    }
}

// A clear password in a file of the older form is kept for its user, moved
// to the credential store and never written to the save file again.
TEST_F(SaveTest, ClearPasswordMovesToTheCredentialStore) {
    std::string image = SettingImage();
    PutInt(image, 4794, 2);
    // The account name lies at 848 of the user record, directly before the password at 880; both
    // are patched for user 1.
    image.replace(kUserSize + 848, 7, "player2");
    image.replace(kUserSize + kPassword, 7, "hunter2");
    dir.Write(SAVE_SETTING_FILE, image);

    ASSERT_TRUE(profile->LoadSettingFile());
    // Loading alone keeps the password usable in memory. It is the Flush after it that moves it
    // out of the file.
    EXPECT_STREQ(profile->msProfile.msUserData[1].onlinePassword, "hunter2");
    ASSERT_TRUE(profile->Flush());
    std::string saved = ReadFile(SAVE_SETTING_FILE);
    EXPECT_EQ(saved.substr(kUserSize + kPassword, 32), std::string(32, '\0'));
    EXPECT_EQ(saved.substr(kUserSize + 848, 7), "player2");
    // Looks through every file in the credential folder, so the password may not be left readable
    // under any name.
    for (const std::string& name : FolderEntries(dir.Path() + "credentials/"))
        EXPECT_EQ(dir.Read("credentials/" + name).find("hunter2"), std::string::npos) << name;

    CredentialStore::GetInstance()->SetFolder((dir.Path() + "credentials/").c_str());  // read from disk again
    auto back = Reloaded();
    EXPECT_STREQ(back->msProfile.msUserData[1].onlinePassword, "hunter2");
    EXPECT_STREQ(back->msProfile.msUserData[0].onlinePassword, "");

    // Clearing the password forgets it.
    back->msProfile.msUserData[1].onlinePassword[0] = '\0';
    ASSERT_TRUE(back->Flush());
    CredentialStore::GetInstance()->SetFolder((dir.Path() + "credentials/").c_str());
    // Without the SetFolder before it, this could be answered from the store's memory instead of
    // the disk.
    EXPECT_STREQ(Reloaded()->msProfile.msUserData[1].onlinePassword, "");
}

TEST_F(SaveTest, SaveThroughTheApplicationCopiesTheCustomRules) {
    // The dummy driver lets the game start on a machine without sound. The 0 leaves a driver that
    // is already set in the environment as it is.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    CGame* game = new (POOL_DYNAMIC) CGame();
    gp_GameApp = game;
    CGameProfile* active = CGameProfile::mpActiveProfile;
    ASSERT_NE(active, nullptr);
    // The active profile is changed below, so its contents are kept here and put back before the
    // game is deleted.
    sProfile saved = active->msProfile;
    active->msProfile.miCurUser = 3;
    active->msProfile.msMatchSave[3].miCustomRule[8] = 88;
    active->msProfile.msMatchSave[3].miCustomRule[9] = 99;
    for (int i = 0; i < 8; ++i)
        game->miRule[i] = 10 + i;

    EXPECT_TRUE(active->Save());
    EXPECT_TRUE(game->mbSaveMatch);
    const int* rules = active->msProfile.msMatchSave[3].miCustomRule;
    // Only the first eight rules are copied from the game; 88 and 99 at places 8 and 9 must come
    // through untouched.
    EXPECT_EQ(std::vector<int>(rules, rules + 10), (std::vector<int>{10, 11, 12, 13, 14, 15, 16, 17, 88, 99}));
    // Record 3 starts at 3 * 13086, its rules 12572 bytes further on, and 4 * 7 leads to the
    // eighth rule, which is 10 + 7 = 17.
    EXPECT_EQ(IntAt(ReadFile(SAVE_MATCH_FILE), 3 * 13086 + 12572 + 4 * 7), 17);

    active->msProfile = saved;
    // Cleared before the delete, so that the global never points at a destroyed game.
    gp_GameApp = nullptr;
    game->mSoundMng.CloseAudio();
    delete game;
}

// A write that fails part way (the file size limit stands in for a full
// disk) leaves the old files whole, both of them even when the first one was
// written, leaves no temporary file behind and makes the save report failure.
TEST_F(SaveTest, FailedWriteKeepsTheOldFilesAndReportsFalse) {
    strcpy(profile->msProfile.msUserData[0].Name, "Old");
    ASSERT_TRUE(profile->Flush());
    const std::string oldSetting = ReadFile(SAVE_SETTING_FILE);
    const std::string oldMatch = ReadFile(SAVE_MATCH_FILE);

    // With 1000 bytes neither file can be written whole. With 20000 the settings file of 5599
    // bytes fits and the match file of 65430 does not, which is the case where one file is already
    // written when the save fails.
    for (rlim_t limit : {rlim_t(1000), rlim_t(20000)}) {
        SCOPED_TRACE(limit);
        strcpy(profile->msProfile.msUserData[0].Name, "New");
        profile->msProfile.msMatchSave[0].meGameMode = 5;
        // The limit is lowered in a child, because a process without privileges cannot raise its
        // hard limit again and the tests that follow must be able to write.
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // By default this signal ends the process; ignored, it lets the write return an error
            // that the save can report.
            signal(SIGXFSZ, SIG_IGN);
            struct rlimit size = {limit, limit};
            setrlimit(RLIMIT_FSIZE, &size);
            bool flushed = profile->Flush();
            bool saved = profile->Save();
            _exit(!flushed && !saved ? 0 : 1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "a failed save reported success";
        EXPECT_EQ(ReadFile(SAVE_MATCH_FILE), oldMatch);
        EXPECT_EQ(ReadFile(SAVE_SETTING_FILE), oldSetting);
        // Exactly these three names: the failed save must take its temporary files away again.
        EXPECT_EQ(FolderEntries(dir.Path()),
                  (std::vector<std::string>{"ZAXCommit.sav", "ZAXMatch.sav", "ZAXSetting.sav"}));
    }
}

TEST_F(SaveTest, UnwritableFolderMakesTheSaveFail) {
    // Points to a folder that was never made, so the files cannot be created; TearDown clears the
    // path again.
    strcpy(sav_path, (dir.Path() + "missing/").c_str());
    testing::internal::CaptureStdout();
    EXPECT_FALSE(profile->Flush());
    EXPECT_FALSE(profile->Save());
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Save failed"), std::string::npos);
}

// Kept online points follow the version byte, 160 bytes a user: four
// records of the account's name, the points and the total posted with them.
TEST_F(SaveTest, KeptOnlinePointsFollowTheVersionByteAndReadBack) {
    sProfile& p = profile->msProfile;
    ASSERT_TRUE(p.msUserData[0].SetKeptScore("ann", 30, 150));
    ASSERT_TRUE(p.msUserData[4].SetKeptScore("bob", 7, -1));
    ASSERT_TRUE(p.msUserData[4].SetKeptScore("cid", INT_MAX, INT_MAX));
    ASSERT_TRUE(profile->Flush());

    std::string setting = ReadFile(SAVE_SETTING_FILE);
    ASSERT_EQ(setting.size(), 5599u);
    EXPECT_EQ(setting[4798], 1);
    EXPECT_EQ(setting.substr(4799, 4), std::string("ann\0", 4));
    // A record takes 40 bytes: 32 for the name, 4 for the points at +32 and 4 for the posted total
    // at +36.
    EXPECT_EQ(IntAt(setting, 4799 + 32), 30);
    EXPECT_EQ(IntAt(setting, 4799 + 36), 150);
    // User 4 starts at 4799 + 4 * 160 = 5439, and "cid" was added second, so it lies 40 bytes
    // further on.
    EXPECT_EQ(setting.substr(4799 + 4 * 160 + 40, 4), std::string("cid\0", 4));
    EXPECT_EQ(IntAt(setting, 4799 + 4 * 160 + 40 + 32), INT_MAX);

    auto back = Reloaded();
    EXPECT_EQ(back->TakeNotice(), -1);
    const sUserProfile* users = back->msProfile.msUserData;
    ASSERT_NE(users[0].KeptScore("ann"), nullptr);
    EXPECT_EQ(users[0].KeptScore("ann")->postedTotal, 150);
    ASSERT_NE(users[4].KeptScore("bob"), nullptr);
    EXPECT_EQ(users[4].KeptScore("bob")->points, 7);
    EXPECT_EQ(users[4].KeptScore("bob")->postedTotal, -1);
    ASSERT_NE(users[4].KeptScore("cid"), nullptr);
    EXPECT_EQ(users[4].KeptScore("cid")->points, INT_MAX);
    // Kept points belong to one user: an account kept by user 4 is not found under user 0.
    EXPECT_EQ(users[0].KeptScore("bob"), nullptr);
}

// A file saved before the kept points existed ends at the version byte: it
// loads whole, as keeping none, with no notice, and the next save adds them.
TEST_F(SaveTest, AFileWithoutKeptPointsLoadsAsKeepingNone) {
    sProfile& p = profile->msProfile;
    p.miUserCount = 2;
    strcpy(p.msUserData[1].Name, "Cleo");
    p.msUserData[1].miOnlineScore = 640;
    p.msUserData[1].mbSaveWin10Times = true;
    // The record is cut from the file but stays in this profile, so the load below must also clear
    // what was in memory and not merely skip the absent part.
    ASSERT_TRUE(p.msUserData[1].SetKeptScore("ann", 30, 150));
    dir.Write(SAVE_SETTING_FILE, SettingImage().substr(0, 4799));

    ASSERT_TRUE(profile->LoadSettingFile());
    EXPECT_EQ(profile->TakeNotice(), -1);
    EXPECT_TRUE(trophies().empty());
    const sUserProfile& cleo = profile->msProfile.msUserData[1];
    EXPECT_STREQ(cleo.Name, "Cleo");
    EXPECT_EQ(cleo.miOnlineScore, 640);
    EXPECT_TRUE(cleo.mbSaveWin10Times);
    for (const sUserProfile& user : profile->msProfile.msUserData)
        for (const sKeptScore& kept : user.msKeptScores)
            EXPECT_EQ(kept.account[0], '\0');

    ASSERT_TRUE(profile->msProfile.msUserData[1].SetKeptScore("ann", 5, 125));
    ASSERT_TRUE(profile->Flush());
    EXPECT_EQ(ReadFile(SAVE_SETTING_FILE).size(), 5599u);
    EXPECT_EQ(Reloaded()->msProfile.msUserData[1].KeptScore("ann")->points, 5);
}

// A save set committed with the shorter settings file is still whole after
// the update: its passwords are found.
TEST_F(SaveTest, ASaveSetWithTheShorterSettingsFileKeepsItsPasswords) {
    profile->msProfile.miUserCount = 2;
    strcpy(profile->msProfile.msUserData[1].onlinePassword, "pw-cleo");
    ASSERT_TRUE(profile->Flush());
    std::string shorter = ReadFile(SAVE_SETTING_FILE).substr(0, 4799);
    std::string commit = ReadFile("ZAXCommit.sav");
    ASSERT_EQ(commit.size(), 25u);
    // The commit file holds the fingerprint of the settings file in bytes 9 to 16, lowest byte
    // first. It is worked out again for the shortened file, so the set counts as whole, as if it
    // had been saved in that form.
    uint64_t fingerprint = Fingerprint(shorter.data(), shorter.size());
    for (int i = 0; i < 8; ++i)
        commit[9 + i] = static_cast<char>((fingerprint >> (8 * i)) & 0xFF);
    dir.Write(SAVE_SETTING_FILE, shorter);
    dir.Write("ZAXCommit.sav", commit);

    CredentialStore::GetInstance()->SetFolder((dir.Path() + "credentials/").c_str());
    auto back = Reloaded();
    // No notice is due, because nothing was lost or reset.
    EXPECT_EQ(back->TakeNotice(), -1);
    EXPECT_STREQ(back->msProfile.msUserData[1].onlinePassword, "pw-cleo");
    ASSERT_TRUE(back->Flush());
    CredentialStore::GetInstance()->SetFolder((dir.Path() + "credentials/").c_str());
    EXPECT_STREQ(Reloaded()->msProfile.msUserData[1].onlinePassword, "pw-cleo");
}

// Kept points read from a file are outside input: a record is dropped when
// its name repeats an earlier one's or it holds no points; a posted total
// below -1 reads as -1; a record without a name reads as empty.
TEST_F(SaveTest, KeptPointsOutOfRangeAreDroppedWhenRead) {
    std::string image = SettingImage();
    const size_t user2 = 4799 + 2 * 160;
    auto record = [&](int index, const std::string& name, int points, int posted) {
        size_t at = user2 + 40 * index;
        // Pads the name with zeros to its 32 bytes, so nothing of an earlier value stays behind
        // it. The name must not be longer than that, or the subtraction would wrap.
        image.replace(at, 32, name + std::string(32 - name.size(), '\0'));
        PutInt(image, at + 32, points);
        PutInt(image, at + 36, posted);
    };
    // Record 0 is kept with its total raised from -7 to -1. Record 1 repeats "ann" and is dropped,
    // so the first one's 30 points stand and not 40. Record 2 has no points, and record 3 has
    // points but no name.
    record(0, "ann", 30, -7);
    record(1, "ann", 40, 150);
    record(2, "bob", 0, 10);
    record(3, "", 9, 9);
    profile->ReadSettingImage(image.data(), image.size());

    const sUserProfile& user = profile->msProfile.msUserData[2];
    ASSERT_NE(user.KeptScore("ann"), nullptr);
    EXPECT_EQ(user.KeptScore("ann")->points, 30);
    EXPECT_EQ(user.KeptScore("ann")->postedTotal, -1);
    EXPECT_EQ(user.KeptScore("bob"), nullptr);
    for (int i = 1; i < KEPT_SCORE_ACCOUNTS; ++i) {
        EXPECT_EQ(user.msKeptScores[i].account[0], '\0') << i;
        // A dropped record is cleared whole, so the 40 and the 9 must not remain behind an empty
        // name.
        EXPECT_EQ(user.msKeptScores[i].points, 0) << i;
    }
    // Values that were put right on reading leave a notice for the player, unlike a file that
    // merely ends early.
    EXPECT_EQ(profile->TakeNotice(), TEXT_SAVE_VALUES_RESET);
}
