// Damaged save sets and commits cut short: the profiles that were good stay,
// nothing good is written over, and every set read is one whole version.
#include "CStream.h"
#include "SaveFixture.h"
#include "support/SavePowerCut.h"
#include "support/SaveStepStop.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>

namespace fs = std::filesystem;

namespace {

// A player's own marks: the name, a password and a tag in the match record.
struct Player {
    const char* name;
    const char* password;
    int tag;
};
bool operator==(const Player& a, const Player& b) { return strcmp(a.name, b.name) == 0; }
const Player kAnn = {"Ann", "pw-ann", 101};
const Player kBob = {"Bob", "pw-bob", 202};
const Player kCid = {"Cid", "pw-cid", 303};

void Seat(sProfile& p, int slot, const Player& player) {
    p.msUserData[slot] = sUserProfile();
    strcpy(p.msUserData[slot].Name, player.name);
    strcpy(p.msUserData[slot].onlinePassword, player.password);
    p.msMatchSave[slot] = sMatch();
    p.msMatchSave[slot].miCustomRule[9] = player.tag;
}

void SeatAll(sProfile& p, const std::vector<Player>& players) {
    for (size_t i = 0; i < players.size(); ++i)
        Seat(p, static_cast<int>(i), players[i]);
    p.miUserCount = static_cast<int>(players.size());
    p.miCurUser = 0;
}

std::vector<std::string> Names(const sProfile& p) {
    std::vector<std::string> names;
    for (int i = 0; i < p.miUserCount; ++i)
        names.push_back(p.msUserData[i].Name);
    return names;
}

std::vector<std::string> NamesOf(const std::vector<Player>& players) {
    std::vector<std::string> names;
    for (const Player& player : players)
        names.push_back(player.name);
    return names;
}

// Names in a folder with a temporary file's ending.
std::vector<std::string> Temporaries(const std::string& folder) {
    std::vector<std::string> found;
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(folder, ec)) {
        std::string name = entry.path().filename().string();
        if (name.find(".tmp") != std::string::npos || name.find(".dat.") != std::string::npos)
            found.push_back(name);
    }
    return found;
}

// The store's name for this folder's passwords of one generation.
std::string PasswordEntry(const std::string& folder, unsigned generation) {
    char real[PATH_MAX], name[64];
    EXPECT_NE(realpath(folder.c_str(), real), nullptr);
    snprintf(name, sizeof(name), "zax.%016llx.%u", static_cast<unsigned long long>(Fingerprint(real, strlen(real))),
             generation);
    return name;
}

void CopyFolder(const std::string& from, const std::string& to) {
    fs::remove_all(to);
    fs::create_directories(to);
    fs::copy(from, to, fs::copy_options::recursive);
}

class SaveFaultTest : public SaveTest {
protected:
    // A new profile that reads both files as the game does at start.
    std::unique_ptr<CGameProfile> Start() {
        CredentialStore::GetInstance()->SetFolder((dir.Path() + "credentials/").c_str());
        return Reloaded();
    }

    void CommitGoodSet() {
        SeatAll(profile->msProfile, {kAnn, kBob});
        profile->msProfile.miCurUser = 1;
        ASSERT_TRUE(profile->Flush());
        goodSetting = ReadFile(SAVE_SETTING_FILE);
        goodMatch = ReadFile(SAVE_MATCH_FILE);
    }

    // Rewrites the commit record to name the files as they are now, so a
    // change made to them reads as committed.
    void Recommit() {
        std::string commit = ReadFile("ZAXCommit.sav");
        ASSERT_EQ(commit.size(), 25u);
        const std::string setting = ReadFile(SAVE_SETTING_FILE).substr(0, SAVE_SETTING_FILE_SIZE);
        const std::string match = ReadFile(SAVE_MATCH_FILE).substr(0, SAVE_MATCH_FILE_SIZE);
        uint64_t fingerprints[2] = {Fingerprint(setting.data(), setting.size()), Fingerprint(match.data(), match.size())};
        for (int f = 0; f < 2; ++f)
            for (int i = 0; i < 8; ++i)
                commit[9 + 8 * f + i] = static_cast<char>((fingerprints[f] >> (8 * i)) & 0xFF);
        dir.Write("ZAXCommit.sav", commit);
    }

    static std::vector<int> Notices(CGameProfile& p) {
        std::vector<int> texts;
        for (int t = p.TakeNotice(); t >= 0; t = p.TakeNotice())
            texts.push_back(t);
        return texts;
    }

    // True when any of this folder's generations in the store holds password.
    bool StoreHolds(const char* password) {
        CredentialStore* store = CredentialStore::GetInstance();
        store->SetFolder((dir.Path() + "credentials/").c_str());
        char secret[CREDENTIAL_SECRET_MAX + 1], prefix[64];
        const std::string first = PasswordEntry(dir.Path(), 0);
        snprintf(prefix, sizeof(prefix), "%s", first.substr(0, first.size() - 1).c_str());
        unsigned newest = 0;
        if (store->Newest(prefix, &newest) != eCredentialFound)
            return false;
        bool held = false;
        for (unsigned generation = 0; generation <= newest; ++generation)
            if (store->Get(PasswordEntry(dir.Path(), generation).c_str(), secret, sizeof(secret)))
                held = held || strstr(secret, password) != nullptr;
        return held;
    }

    std::string goodSetting, goodMatch;
};

}  // namespace

// Each damage, then a start and a save: what was good is still there and
// what could not be read is never written over.
TEST_F(SaveFaultTest, DamagedSavesKeepTheGoodProfiles) {
    using Damage = std::function<void()>;
    std::mt19937 random(18);
    std::string noise(SAVE_SETTING_FILE_SIZE, '\0');
    for (char& c : noise)
        c = static_cast<char>(random());
    struct Case {
        const char* what;
        Damage damage;
        std::vector<std::string> names;  // the profiles the start finds
        std::vector<int> notices;
        const char* kept;  // the damaged copy kept beside the files, if any
        bool saves;
    };
    const std::string setting = SAVE_SETTING_FILE, match = SAVE_MATCH_FILE;
    auto settingAsFolder = [&]() {
        remove((dir.Path() + setting).c_str());
        mkdir((dir.Path() + setting).c_str(), 0755);
    };
    auto matchAsFolder = [&]() {
        remove((dir.Path() + match).c_str());
        mkdir((dir.Path() + match).c_str(), 0755);
    };
    const Case cases[] = {
        {"settings read error", settingAsFolder, {}, {TEXT_SAVE_UNREADABLE}, nullptr, false},
        {"match read error", matchAsFolder, {"Ann", "Bob"}, {TEXT_SAVE_UNREADABLE}, nullptr, false},
        {"settings cut short",
         [&]() { dir.Write(setting, goodSetting.substr(0, 1000)); },
         {},
         {TEXT_SAVE_DAMAGED_KEPT},
         "ZAXSetting.sav.damaged1",
         true},
        {"settings too long",
         [&]() { dir.Write(setting, goodSetting + "trailing bytes"); },
         {"Ann", "Bob"},
         {TEXT_SAVE_DAMAGED_KEPT},
         "ZAXSetting.sav.damaged1",
         true},
        {"settings of random bytes",
         [&]() { dir.Write(setting, noise); },
         {},  // whatever the bytes give; checked for range below
         {},
         "ZAXSetting.sav.damaged1",
         true},
        {"match cut short",
         [&]() { dir.Write(match, goodMatch.substr(0, 30000)); },
         {"Ann", "Bob"},
         {TEXT_SAVE_DAMAGED_KEPT},
         "ZAXMatch.sav.damaged1",
         true},
        {"current user -1 with users",
         [&]() {
             std::string bad = goodSetting;
             bad.replace(4790, 4, std::string("\xFF\xFF\xFF\xFF", 4));
             dir.Write(setting, bad);
             Recommit();
         },
         {"Ann", "Bob"},
         {TEXT_SAVE_DAMAGED_KEPT},
         "ZAXSetting.sav.damaged1",
         true},
        {"current user past the user count",
         [&]() {
             std::string bad = goodSetting;
             bad[4790] = 3;
             dir.Write(setting, bad);
             Recommit();
         },
         {"Ann", "Bob"},
         {TEXT_SAVE_DAMAGED_KEPT},
         "ZAXSetting.sav.damaged1",
         true},
        {"missing match file", [&]() { remove((dir.Path() + match).c_str()); },
         {"Ann", "Bob"}, {}, nullptr, true},
        {"leftover temporaries",
         [&]() {
             dir.Write(setting + ".tmp", std::string(SAVE_SETTING_FILE_SIZE, '\x7F'));
             dir.Write(match + ".tmp", "junk");
             dir.Write("ZAXCommit.sav.tmp", "junk");
         },
         {"Ann", "Bob"},
         {},
         nullptr,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string what = c.what;
        fs::remove_all(dir.Path());
        fs::create_directories(dir.Path());
        profile = std::make_unique<CGameProfile>();
        CommitGoodSet();
        c.damage();
        const std::string damagedFile = c.kept ? std::string(c.kept).substr(0, std::string(c.kept).find(".damaged")) : "";
        const std::string damagedBytes = c.kept ? ReadFile(damagedFile.c_str()) : "";

        auto started = Start();
        const sProfile& p = started->msProfile;
        if (what != "settings of random bytes") {
            EXPECT_EQ(Names(p), c.names);
            EXPECT_EQ(Notices(*started), c.notices);
        }
        EXPECT_TRUE(p.miUserCount >= 0 && p.miUserCount <= 5);
        EXPECT_TRUE(p.miCurUser >= -1 && p.miCurUser <= 4);
        EXPECT_TRUE(p.miUserCount == 0 || (p.miCurUser >= 0 && p.miCurUser < p.miUserCount)) << p.miCurUser;
        for (const sUserProfile& user : p.msUserData)
            EXPECT_TRUE(user.IconColor >= 0 && user.IconColor < 4 && user.IconID >= 0 && user.IconID < 16);
        if (c.names.size() == 2) {
            bool matchLost = what == "missing match file" || what == "match read error";
            EXPECT_STREQ(p.msUserData[1].onlinePassword, "pw-bob");
            EXPECT_EQ(p.msMatchSave[1].miCustomRule[9], matchLost ? 0 : kBob.tag);
        }
        EXPECT_EQ(Temporaries(dir.Path()), std::vector<std::string>{});
        if (c.kept) {
            EXPECT_EQ(ReadFile(c.kept), damagedBytes);
            auto again = Start();  // kept once and told once, until a save replaces it
            std::vector<int> told = Notices(*again);
            EXPECT_EQ(std::count(told.begin(), told.end(), TEXT_SAVE_DAMAGED_KEPT), 0);
            EXPECT_FALSE(fs::exists(dir.Path() + damagedFile + ".damaged2"));
        }

        testing::internal::CaptureStdout();
        EXPECT_EQ(started->Flush(), c.saves);
        testing::internal::GetCapturedStdout();
        if (!c.saves) {
            const std::string blocked = what == "settings read error" ? setting : match;
            struct stat st;
            EXPECT_TRUE(stat((dir.Path() + blocked).c_str(), &st) == 0 && S_ISDIR(st.st_mode));
            EXPECT_EQ(ReadFile((blocked == setting ? match : setting).c_str()), blocked == setting ? goodMatch : goodSetting);
            EXPECT_EQ(Notices(*started), std::vector<int>{});  // told once, at the start
        }
        if (c.kept) {
            EXPECT_EQ(ReadFile(c.kept), damagedBytes);
        }
    }
}

// A bad field falls back to its default; the rest of the profile stays.
TEST_F(SaveFaultTest, OutOfRangeFieldsFallBackAndTheRestIsKept) {
    struct Case {
        const char* what;
        std::function<void(sProfile&)> set;
        std::function<bool(const sProfile&)> fellBack;
    };
    const Case cases[] = {
        {"icon colour", [](sProfile& p) { p.msUserData[1].IconColor = 7; },
         [](const sProfile& p) { return p.msUserData[1].IconColor == 0; }},
        {"quick opponent colour", [](sProfile& p) { p.msUserData[1].OppQuickIconColor2 = 50; },
         [](const sProfile& p) { return p.msUserData[1].OppQuickIconColor2 == 0; }},
        {"icon", [](sProfile& p) { p.msUserData[1].IconID = 99; },
         [](const sProfile& p) { return p.msUserData[1].IconID == 0; }},
        {"career opponent icon", [](sProfile& p) { p.msUserData[1].OppIconID3 = -4; },
         [](const sProfile& p) { return p.msUserData[1].OppIconID3 == 0; }},
        {"difficulty", [](sProfile& p) { p.msUserData[1].miMatchDifficultyQuick = -5; },
         [](const sProfile& p) { return p.msUserData[1].miMatchDifficultyQuick == 0; }},
        {"background", [](sProfile& p) { p.msUserData[1].miBGID = 9; },
         [](const sProfile& p) { return p.msUserData[1].miBGID == 0; }},
        {"career round", [](sProfile& p) { p.msUserData[1].meRound = 15; },
         [](const sProfile& p) { return p.msUserData[1].meRound == -1; }},
        {"language", [](sProfile& p) { p.msUserData[1].GameOptionIn[4] = 42; },
         [](const sProfile& p) { return p.msUserData[1].GameOptionIn[4] == -1; }},
        {"volume", [](sProfile& p) { p.msUserData[1].GameOptionIn[0] = 101; },
         [](const sProfile& p) { return p.msUserData[1].GameOptionIn[0] == -1; }},
        {"puzzle tile", [](sProfile& p) { p.msUserData[1].miGrids[3] = 77; },
         [](const sProfile& p) { return p.msUserData[1].miGrids[3] == -1; }},
        {"puzzle angle", [](sProfile& p) { p.msUserData[1].miListGridsAngle[2] = 45; },
         [](const sProfile& p) { return p.msUserData[1].miListGridsAngle[2] == 0; }},
        {"game mode to resume",
         [](sProfile& p) {
             p.msMatchSave[1].meGameMode = 50;
             p.msUserData[1].mbHaveMatchSave = true;
         },
         [](const sProfile& p) { return p.msMatchSave[1].meGameMode == 0 && !p.msUserData[1].mbHaveMatchSave; }},
        {"seat layout", [](sProfile& p) { p.msMatchSave[1].meMatchMode = 3; },
         [](const sProfile& p) { return p.msMatchSave[1].meMatchMode == 0; }},
        {"seat colour", [](sProfile& p) { p.msMatchSave[1].msPlayer[2].IconColor = 9; },
         [](const sProfile& p) { return p.msMatchSave[1].msPlayer[2].IconColor == 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SeatAll(profile->msProfile, {kAnn, kBob});
        c.set(profile->msProfile);
        testing::internal::CaptureStdout();
        ASSERT_TRUE(profile->Flush());
        auto started = Start();
        std::string said = testing::internal::GetCapturedStdout();
        EXPECT_NE(said.find("out of range"), std::string::npos);
        const sProfile& p = started->msProfile;
        EXPECT_TRUE(c.fellBack(p));
        EXPECT_EQ(Names(p), (std::vector<std::string>{"Ann", "Bob"}));
        EXPECT_STREQ(p.msUserData[1].onlinePassword, "pw-bob");
        EXPECT_EQ(p.msMatchSave[1].miCustomRule[9], kBob.tag);
        EXPECT_EQ(Notices(*started), std::vector<int>{TEXT_SAVE_VALUES_RESET});
        EXPECT_FALSE(fs::exists(dir.Path() + "ZAXSetting.sav.damaged1"));
    }
}

// The order that makes a save one commit: everything written and synced,
// then the commit record renamed in, then the files, then the folder synced.
TEST_F(SaveFaultTest, SaveStepsCommitBeforeTheFilesAreReplaced) {
    static std::vector<std::string> steps;
    steps.clear();
    gpfnSaveStep = [](const char* step, const char*) { steps.push_back(step); };
    SeatAll(profile->msProfile, {kAnn});
    profile->msProfile.msUserData[0].onlinePassword[0] = '\0';  // no credential store
    EXPECT_TRUE(profile->Flush());
    gpfnSaveStep = nullptr;
    EXPECT_EQ(steps, (std::vector<std::string>{"write", "sync", "write", "sync", "write", "sync", "rename",
                                               "sync folder", "rename", "rename", "sync folder"}));
}

// A child process saves and is stopped at one step after another; after
// each stop the next start reads one whole set, old or new, with every
// password and match record beside its own player, and no temporary left.
TEST_F(SaveFaultTest, KillAtEveryStepLeavesOneWholeSet) {
    // stale: the slots past the new user count keep their old records, as
    // after the menu's erase, which moves the later records down.
    struct Trial {
        const char* what;
        std::vector<Player> before, after;
        bool stale;
    };
    const Trial trials[] = {
        {"first save", {}, {kAnn, kBob, kCid}, false},
        {"erase the first profile", {kAnn, kBob, kCid}, {kBob, kCid}, false},
        {"erase the middle profile", {kAnn, kBob, kCid}, {kAnn, kCid}, false},
        {"erase the first profile as the menu does", {kAnn, kBob, kCid}, {kBob, kCid}, true},
        {"erase the last profile as the menu does", {kAnn, kBob, kCid}, {kAnn, kBob}, true},
    };
    TempDir saved;
    const std::string snapshot = saved.Path() + "set";
    for (const Trial& trial : trials) {
        SCOPED_TRACE(trial.what);
        fs::remove_all(dir.Path());
        fs::create_directories(dir.Path());
        profile = std::make_unique<CGameProfile>();
        if (!trial.before.empty()) {
            SeatAll(profile->msProfile, trial.before);
            ASSERT_TRUE(profile->Flush());
        }
        CopyFolder(dir.Path(), snapshot);
        bool finished = false;
        int stops = 0;
        for (int stop = 1; !finished && stop < 100; ++stop) {
            CopyFolder(snapshot, dir.Path());
            auto saver = Start();
            int exit = ExitStoppedAtSaveStep(stop, [&] {
                sProfile& p = saver->msProfile;
                p.miUserCount = 0;
                SeatAll(p, trial.after);
                for (int i = static_cast<int>(trial.after.size()); i < 5 && !trial.stale; ++i)
                    p.msUserData[i] = sUserProfile();
                return saver->Flush() ? 0 : 1;
            });
            ASSERT_NE(exit, -1);
            ASSERT_NE(exit, 1) << "the save failed at stop " << stop;
            finished = exit == 0;
            stops += !finished;

            SCOPED_TRACE(testing::Message() << "stopped at step " << stop);
            auto started = Start();
            const sProfile& p = started->msProfile;
            std::vector<std::string> names = Names(p);
            bool old = names == NamesOf(trial.before), fresh = names == NamesOf(trial.after);
            EXPECT_TRUE(old || fresh);
            if (finished) {
                EXPECT_TRUE(fresh);
            }
            const std::vector<Player>& set = fresh ? trial.after : trial.before;
            for (size_t i = 0; i < set.size() && i < names.size(); ++i) {
                EXPECT_STREQ(p.msUserData[i].onlinePassword, set[i].password) << set[i].name;
                EXPECT_EQ(p.msMatchSave[i].miCustomRule[9], set[i].tag) << set[i].name;
            }
            for (size_t i = set.size(); i < 5; ++i)
                EXPECT_STREQ(p.msUserData[i].onlinePassword, "") << "slot " << i;
            EXPECT_EQ(Temporaries(dir.Path()), std::vector<std::string>{});
            // The store keeps the passwords of the set that was read and no other.
            for (const Player& erased : trial.before) {
                bool kept = std::find(set.begin(), set.end(), erased) != set.end();
                EXPECT_EQ(StoreHolds(erased.password), kept) << erased.name;
            }
        }
        EXPECT_TRUE(finished);
        EXPECT_GE(stops, 11);  // every write, sync and rename of both files and the record
    }
}

// What a start reads of each seated player: name, password and match tag.
std::vector<std::string> Seated(const sProfile& p) {
    std::vector<std::string> seated;
    for (int i = 0; i < p.miUserCount; ++i)
        seated.push_back(std::string(p.msUserData[i].Name) + "/" + p.msUserData[i].onlinePassword + "/" +
                         std::to_string(p.msMatchSave[i].miCustomRule[9]));
    return seated;
}

std::vector<std::string> SeatedOf(const std::vector<Player>& players) {
    std::vector<std::string> seated;
    for (const Player& player : players)
        seated.push_back(std::string(player.name) + "/" + player.password + "/" + std::to_string(player.tag));
    return seated;
}

// A save runs once with the folder copied at each file step. Every state a
// power cut could leave (the files as at any step since the last folder
// sync, a file written but not synced empty or cut short) starts with one
// whole set, each password beside its own player and the store holding no
// other; once the save has returned, the new set.
TEST_F(SaveFaultTest, PowerCutAnywhereLeavesOneWholeSet) {
    const Player kAnnAgain = {"Ann", "pw-new-ann", 111};
    struct Trial {
        const char* what;
        std::vector<Player> before, after;
    };
    const Trial trials[] = {
        {"first save", {}, {kAnn, kBob, kCid}},
        {"erase the first profile", {kAnn, kBob, kCid}, {kBob, kCid}},
        {"erase the last profile", {kAnn, kBob, kCid}, {kAnn, kBob}},
        {"a new password and record", {kAnn, kBob}, {kAnnAgain, kBob}},
    };
    for (const Trial& trial : trials) {
        SCOPED_TRACE(trial.what);
        fs::remove_all(dir.Path());
        fs::create_directories(dir.Path());
        if (!trial.before.empty()) {
            auto first = Start();
            SeatAll(first->msProfile, trial.before);
            ASSERT_TRUE(first->Flush());
        }
        auto saver = Start();
        bool saved = false;
        const std::vector<SaveCutState> states = SaveCutStates(dir.Path(), [&] {
            saver->msProfile.miUserCount = 0;
            SeatAll(saver->msProfile, trial.after);
            for (size_t i = trial.after.size(); i < 5; ++i)
                saver->msProfile.msUserData[i] = sUserProfile();
            saved = saver->Flush();
        });
        ASSERT_TRUE(saved);
        int olds = 0;
        for (const SaveCutState& state : states) {
            SCOPED_TRACE(state.what);
            PlaceSaveCutState(dir.Path(), state);
            auto started = Start();
            const std::vector<std::string> seated = Seated(started->msProfile);
            const bool old = seated == SeatedOf(trial.before), fresh = seated == SeatedOf(trial.after);
            EXPECT_TRUE(state.afterReturn ? fresh : old || fresh) << testing::PrintToString(seated);
            olds += old && !fresh;
            const std::vector<Player>& set = fresh ? trial.after : trial.before;
            if (set.empty())
                continue;  // before the first commit a cut-short save's passwords may wait for it
            for (const std::vector<Player>* side : {&trial.before, &trial.after})
                for (const Player& player : *side) {
                    bool kept = std::any_of(set.begin(), set.end(),
                                            [&](const Player& p) { return strcmp(p.password, player.password) == 0; });
                    EXPECT_EQ(StoreHolds(player.password), kept) << player.password;
                }
        }
        EXPECT_GE(olds, 3);  // the cuts before the record's rename read the old set
    }
}

// A child saves one set after another, erasing as the menu does (later
// records move down, the last slot keeps its old record), and is killed at
// a random moment; each start after a kill reads one whole set, every
// password beside its own player, and the store keeps no other password.
TEST_F(SaveFaultTest, RandomKillsLeaveOneWholeSet) {
    static const std::vector<Player> sets[] = {{kAnn, kBob, kCid}, {kBob, kCid}, {kAnn, kCid}, {kAnn}};
    const Player everyone[] = {kAnn, kBob, kCid};
    std::mt19937 random(46);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(testing::Message() << "kill " << round);
        auto saver = Start();
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int save = 0; save < 1000; ++save) {
                const std::vector<Player>& set = sets[(round + save) % 4];
                saver->msProfile.miUserCount = 0;
                SeatAll(saver->msProfile, set);
                saver->Flush();
            }
            _exit(0);
        }
        usleep(random() % 150000);
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);

        auto started = Start();
        const sProfile& p = started->msProfile;
        std::vector<std::string> names = Names(p);
        const std::vector<Player>* read = nullptr;
        for (const std::vector<Player>& set : sets)
            if (names == NamesOf(set))
                read = &set;
        ASSERT_TRUE(read || names.empty()) << testing::PrintToString(names);
        const std::vector<Player> none;
        const std::vector<Player>& set = read ? *read : none;
        for (size_t i = 0; i < set.size(); ++i) {
            EXPECT_STREQ(p.msUserData[i].onlinePassword, set[i].password) << set[i].name;
            EXPECT_EQ(p.msMatchSave[i].miCustomRule[9], set[i].tag) << set[i].name;
        }
        for (const Player& player : everyone) {
            bool kept = std::find(set.begin(), set.end(), player) != set.end();
            if (read) {  // before the first commit a cut-short save's passwords may wait for it
                EXPECT_EQ(StoreHolds(player.password), kept) << player.name;
            }
        }
        EXPECT_EQ(Temporaries(dir.Path()), std::vector<std::string>{});
    }
}

// Two copies of the game in two folders share one credential store and keep
// their own passwords.
TEST_F(SaveFaultTest, PasswordsAreKeptPerApplicationFolder) {
    TempDir other;
    SeatAll(profile->msProfile, {kAnn});
    ASSERT_TRUE(profile->Flush());
    strcpy(sav_path, other.Path().c_str());
    CGameProfile second;
    SeatAll(second.msProfile, {kBob});
    strcpy(second.msProfile.msUserData[0].onlinePassword, "other-folder");
    ASSERT_TRUE(second.Flush());

    strcpy(sav_path, dir.Path().c_str());
    EXPECT_STREQ(Start()->msProfile.msUserData[0].onlinePassword, "pw-ann");
    strcpy(sav_path, other.Path().c_str());
    EXPECT_STREQ(Start()->msProfile.msUserData[0].onlinePassword, "other-folder");
    strcpy(sav_path, dir.Path().c_str());
}

// After a commit the store holds this folder's newest passwords only: an
// erased player's password does not stay readable.
TEST_F(SaveFaultTest, OlderPasswordsLeaveTheStore) {
    SeatAll(profile->msProfile, {kAnn, kBob});
    ASSERT_TRUE(profile->Flush());
    SeatAll(profile->msProfile, {kBob});
    profile->msProfile.msUserData[1] = sUserProfile();
    ASSERT_TRUE(profile->Flush());
    CredentialStore* store = CredentialStore::GetInstance();
    store->SetFolder((dir.Path() + "credentials/").c_str());
    char secret[CREDENTIAL_SECRET_MAX + 1];
    EXPECT_FALSE(store->Get(PasswordEntry(dir.Path(), 1).c_str(), secret, sizeof(secret)));
    EXPECT_TRUE(store->Get(PasswordEntry(dir.Path(), 2).c_str(), secret, sizeof(secret)));
    EXPECT_EQ(std::string(secret).find("pw-ann"), std::string::npos);
    EXPECT_STREQ(Start()->msProfile.msUserData[0].onlinePassword, "pw-bob");
}

// The committed passwords outlive a commit record or settings file that
// cannot be trusted. A damaged one is kept aside, and each password goes
// only to the slot whose online name it was saved with; a record or store
// that cannot be read now blocks saving and is left as it is.
TEST_F(SaveFaultTest, PasswordsOutliveADoubtfulRecordOrSettingsFile) {
    struct Case {
        const char* what;
        std::function<void()> damage, repair;
        std::vector<int> notices;
        const char* kept;  // the damaged copy kept, if any
        bool saves;
        const char* bobReads;  // Bob's password at the start after the damage
    };
    const std::string record = dir.Path() + "ZAXCommit.sav", storeFile = dir.Path() + "credentials/credentials.dat";
    const std::string keyFile = dir.Path() + "credentials/credentials.key";
    std::string goodRecord, goodStore, goodKey;
    auto changeSetting = [&](size_t at, char to) {
        std::string changed = goodSetting;
        changed[at] = to;
        dir.Write(SAVE_SETTING_FILE, changed);
    };
    auto folderFor = [](const std::string& path) {
        remove(path.c_str());
        mkdir(path.c_str(), 0700);
    };
    const size_t bobOnlineName = 958 + 848;
    const Case cases[] = {
        {"one byte of a score changed", [&] { changeSetting(958 + 24, 'x'); }, nullptr, {TEXT_SAVE_DAMAGED_KEPT},
         "ZAXSetting.sav.damaged1", true, "pw-bob"},
        {"an online name changed", [&] { changeSetting(bobOnlineName, 'x'); }, nullptr, {TEXT_SAVE_DAMAGED_KEPT},
         "ZAXSetting.sav.damaged1", true, ""},
        {"commit record damaged", [&] { dir.Write("ZAXCommit.sav", "junk"); }, nullptr, {TEXT_SAVE_DAMAGED_KEPT},
         "ZAXCommit.sav.damaged1", true, "pw-bob"},
        {"commit record missing", [&] { remove(record.c_str()); }, nullptr, {}, nullptr, true, "pw-bob"},
        {"commit record unreadable", [&] { folderFor(record); },
         [&] {
             rmdir(record.c_str());
             dir.Write("ZAXCommit.sav", goodRecord);
         },
         {TEXT_SAVE_UNREADABLE}, nullptr, false, "pw-bob"},
        {"credential store unreadable", [&] { folderFor(storeFile); },
         [&] {
             rmdir(storeFile.c_str());
             dir.Write("credentials/credentials.dat", goodStore);
         },
         {TEXT_SAVE_UNREADABLE}, nullptr, false, ""},
        {"credential key unreadable", [&] { folderFor(keyFile); },
         [&] {
             rmdir(keyFile.c_str());
             dir.Write("credentials/credentials.key", goodKey);
         },
         {TEXT_SAVE_UNREADABLE}, nullptr, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir.Path());
        fs::create_directories(dir.Path());
        profile = std::make_unique<CGameProfile>();
        SeatAll(profile->msProfile, {kAnn, kBob});
        strcpy(profile->msProfile.msUserData[0].onlineName, "ann@net");
        strcpy(profile->msProfile.msUserData[1].onlineName, "bob@net");
        ASSERT_TRUE(profile->Flush());
        goodSetting = ReadFile(SAVE_SETTING_FILE);
        goodRecord = ReadFile("ZAXCommit.sav");
        goodStore = ReadFile("credentials/credentials.dat");
        goodKey = ReadFile("credentials/credentials.key");
        c.damage();

        testing::internal::CaptureStdout();
        auto started = Start();
        const sProfile& p = started->msProfile;
        EXPECT_EQ(Names(p), (std::vector<std::string>{"Ann", "Bob"}));
        EXPECT_EQ(Notices(*started), c.notices);
        if (c.kept) {
            EXPECT_TRUE(fs::exists(dir.Path() + c.kept));
        }
        bool storeReadable = std::string(c.what).find("credential") == std::string::npos;
        EXPECT_STREQ(p.msUserData[0].onlinePassword, storeReadable ? "pw-ann" : "");
        EXPECT_STREQ(p.msUserData[1].onlinePassword, c.bobReads);
        EXPECT_EQ(started->Flush(), c.saves);
        testing::internal::GetCapturedStdout();
        if (!c.saves) {
            EXPECT_EQ(ReadFile(SAVE_SETTING_FILE), goodSetting);
            if (std::string(c.what) != "credential store unreadable") {
                EXPECT_EQ(ReadFile("credentials/credentials.dat"), goodStore);
            }
            c.repair();
        }
        // The passwords read, or all of them when nothing was saved, stay.
        auto again = Start();
        EXPECT_STREQ(again->msProfile.msUserData[0].onlinePassword, "pw-ann");
        EXPECT_STREQ(again->msProfile.msUserData[1].onlinePassword, c.saves ? c.bobReads : "pw-bob");
        EXPECT_EQ(again->mbSaveBlocked, false);
    }
}

// A save whose passwords cannot be stored is not committed: the set read
// before stays whole, with its passwords, and the player is told.
TEST_F(SaveFaultTest, ASetIsCommittedOnlyWithItsPasswords) {
    CredentialStore* store = CredentialStore::GetInstance();
    const std::string storeFile = dir.Path() + "credentials/credentials.dat";
    std::string goodStore;
    struct Case {
        const char* what;
        std::function<void()> damage, repair;
        const char* says;  // what the failure names, on stdout and stderr
    };
    const Case cases[] = {
        {"store unreadable at the save",
         [&] {
             remove(storeFile.c_str());
             mkdir(storeFile.c_str(), 0700);
         },
         [&] {
             rmdir(storeFile.c_str());
             dir.Write("credentials/credentials.dat", goodStore);
         },
         "could not"},
        {"store full",
         [&] {
             for (int i = 0; store->Put(("other." + std::to_string(i)).c_str(), "v"); ++i) {
             }
         },
         [&] { ASSERT_TRUE(store->Prune("other.", nullptr)); }, "the most it can"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir.Path());
        fs::create_directories(dir.Path());
        profile = std::make_unique<CGameProfile>();
        CommitGoodSet();
        const std::string goodRecord = ReadFile("ZAXCommit.sav");
        goodStore = ReadFile("credentials/credentials.dat");
        auto started = Start();
        ASSERT_EQ(Notices(*started), std::vector<int>{});
        SeatAll(started->msProfile, {kAnn, kBob, kCid});
        strcpy(started->msProfile.msUserData[1].onlinePassword, "pw-bob-new");
        testing::internal::CaptureStderr();
        c.damage();
        testing::internal::CaptureStdout();
        EXPECT_FALSE(started->Flush());
        std::string said = testing::internal::GetCapturedStdout();
        std::string warned = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("online passwords of " + dir.Path()), std::string::npos) << said;
        if (std::string(c.what) == "store full") {
            EXPECT_NE(warned.find(c.says), std::string::npos) << warned;
        }
        EXPECT_EQ(Notices(*started), std::vector<int>{TEXT_SAVE_FAILED});
        EXPECT_EQ(ReadFile("ZAXCommit.sav"), goodRecord);
        EXPECT_EQ(ReadFile(SAVE_SETTING_FILE), goodSetting);
        EXPECT_EQ(Temporaries(dir.Path()), std::vector<std::string>{});
        c.repair();

        auto back = Start();
        EXPECT_EQ(Names(back->msProfile), NamesOf({kAnn, kBob}));
        EXPECT_STREQ(back->msProfile.msUserData[0].onlinePassword, "pw-ann");
        EXPECT_STREQ(back->msProfile.msUserData[1].onlinePassword, "pw-bob");
        ASSERT_TRUE(started->Flush());  // with the store back, the same save goes through
        auto saved = Start();
        EXPECT_EQ(Names(saved->msProfile), NamesOf({kAnn, kBob, kCid}));
        EXPECT_STREQ(saved->msProfile.msUserData[1].onlinePassword, "pw-bob-new");
        EXPECT_STREQ(saved->msProfile.msUserData[2].onlinePassword, "pw-cid");
    }
}

// A profile made in a slot after its player was erased (the menu leaves the
// old record there) starts without the old online login.
TEST_F(SaveFaultTest, ANewProfileInAnErasedSlotHasNoLogin) {
    SeatAll(profile->msProfile, {kAnn, kBob});
    strcpy(profile->msProfile.msUserData[1].onlineName, "bob@net");
    ASSERT_TRUE(profile->Flush());
    profile->msProfile.miUserCount = 1;  // Bob erased; his record stays in slot 1
    ASSERT_TRUE(profile->Flush());
    EXPECT_FALSE(StoreHolds("pw-bob"));
    for (bool reload : {false, true}) {
        SCOPED_TRACE(reload ? "after a start" : "in the same run");
        std::unique_ptr<CGameProfile> started = reload ? Start() : nullptr;
        CGameProfile* p = reload ? started.get() : profile.get();
        if (reload) {
            EXPECT_STREQ(p->msProfile.msUserData[1].onlinePassword, "");
        }
        sUserProfile& added = p->msProfile.msUserData[p->msProfile.miUserCount++];
        added.ResetUserProfile();
        EXPECT_STREQ(added.onlineName, "");
        EXPECT_STREQ(added.onlinePassword, "");
    }
}

TEST_F(SaveFaultTest, FailedSaveIsToldOnce) {
    strcpy(sav_path, (dir.Path() + "missing/").c_str());
    testing::internal::CaptureStdout();
    EXPECT_FALSE(profile->Flush());
    EXPECT_FALSE(profile->Flush());
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(Notices(*profile), std::vector<int>{TEXT_SAVE_FAILED});
}

// A file that cannot be read makes RequestRead answer false; a short one is
// no error.
TEST_F(SaveFaultTest, RequestReadTellsAFailedReadFromAShortFile) {
    char buf[16] = {};
    mkdir((dir.Path() + "folder").c_str(), 0755);
    EXPECT_FALSE(CFileStream::RequestRead((dir.Path() + "folder").c_str(), buf, sizeof(buf)));
    dir.Write("short", "abc");
    EXPECT_TRUE(CFileStream::RequestRead((dir.Path() + "short").c_str(), buf, sizeof(buf)));
    EXPECT_STREQ(buf, "abc");
    EXPECT_FALSE(CFileStream::RequestRead((dir.Path() + "none").c_str(), buf, sizeof(buf)));
}

// A flagged match that the match engine's check refuses is set aside as a
// damaged file is: the flag cleared, the file kept, the player told once.
// Another user's match that passes stays on offer.
TEST_F(SaveFaultTest, AMatchThatCannotBeResumedIsKeptAsideAndNotOffered) {
    SeatAll(profile->msProfile, {kAnn, kBob});
    profile->msProfile.msUserData[0].mbHaveMatchSave = true;
    profile->msProfile.msUserData[1].mbHaveMatchSave = true;
    profile->msProfile.msMatchSave[1].meDifficulty = 2;  // the refused one
    ASSERT_TRUE(profile->Flush());
    const std::string written = ReadFile(SAVE_MATCH_FILE);
    auto* const before = CGameProfile::mpfnMatchResumable;
    CGameProfile::mpfnMatchResumable = [](const sMatch& m) { return m.meDifficulty == 0; };
    auto started = Start();
    auto again = Start();
    CGameProfile::mpfnMatchResumable = before;

    EXPECT_TRUE(started->msProfile.msUserData[0].mbHaveMatchSave);
    EXPECT_FALSE(started->msProfile.msUserData[1].mbHaveMatchSave);
    EXPECT_EQ(Names(started->msProfile), (std::vector<std::string>{"Ann", "Bob"}));
    EXPECT_EQ(Notices(*started), std::vector<int>{TEXT_SAVE_DAMAGED_KEPT});
    EXPECT_EQ(ReadFile("ZAXMatch.sav.damaged1"), written);
    EXPECT_EQ(Notices(*again), std::vector<int>{});
}
